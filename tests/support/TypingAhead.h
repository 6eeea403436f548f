#pragma once

// The user ahead of the program: keys and clicks given at once reach the program one by one as
// its event loop runs, as the window system hands them over (a key to the control that has the
// focus when it arrives). Those that arrive while a handler pumps events, such as a status
// prompt's pause when a field gets the focus, arrive in the middle of that handler.

#include "platform/forms/InputOrder.h"

#include <QApplication>
#include <QKeySequence>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace zentrak::test {

namespace typing_ahead {
inline int &pending()
{
    static int count = 0;
    return count;
}
inline void later(std::function<void()> input)
{
    ++pending();
    QMetaObject::invokeMethod(
        qApp,
        [input = std::move(input)] {
            --pending();
            input();
        },
        Qt::QueuedConnection);
}
} // namespace typing_ahead

// Gives the keys: "\t" is Tab, "\r" Enter, "\b" Backspace, any other character itself.
inline void typeAhead(const QString &keys)
{
    for (const QChar ch : keys)
        typing_ahead::later([ch] {
            QWidget *focus = QApplication::focusWidget();
            if (!focus) {
                ADD_FAILURE() << "no control has the focus for " << ch.toLatin1();
                return;
            }
            if (ch == QLatin1Char('\t'))
                QTest::keyClick(focus, Qt::Key_Tab);
            else if (ch == QLatin1Char('\r'))
                QTest::keyClick(focus, Qt::Key_Return);
            else if (ch == QLatin1Char('\b'))
                QTest::keyClick(focus, Qt::Key_Backspace);
            else
                QTest::keyClick(focus, ch.toLatin1());
        });
}

// Presses each key of the sequence with its modifiers and lets it go, as the user presses a
// shortcut ("Ctrl+S") or a menu's access key and then its item's ("Alt+F, S").
inline void pressAhead(const QKeySequence &keys)
{
    for (int i = 0; i < keys.count(); ++i) {
        const QKeyCombination combination = keys[i];
        typing_ahead::later([combination] {
            QWidget *focus = QApplication::focusWidget();
            if (!focus) {
                ADD_FAILURE() << "no control has the focus for "
                              << QKeySequence(combination).toString().toStdString();
                return;
            }
            QTest::keyClick(focus, combination.key(), combination.keyboardModifiers());
        });
    }
}

// Presses the left button on the control and lets it go. As the window system does, the press
// and the release go to the control's window, which passes them to the control under the pointer
// (and moves the focus for the press) when it takes them.
inline void clickAhead(QWidget *control)
{
    QPointer<QWidget> target(control);
    for (bool press : {true, false})
        typing_ahead::later([target, press] {
            if (!target)
                return;
            QWindow *window = target->window()->windowHandle();
            const QPoint at = target->mapTo(target->window(), target->rect().center());
            if (press)
                QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
            else
                QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
        });
}

// Runs the event loop until the program has taken everything given ahead.
inline void letTheProgramTakeIt()
{
    for (int pass = 0; pass < 1000 && (typing_ahead::pending() > 0 || inputWaits()); ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(typing_ahead::pending(), 0);
    EXPECT_FALSE(inputWaits());
}

} // namespace zentrak::test
