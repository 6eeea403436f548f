#pragma once

// The user ahead of the program: keys and clicks given at once reach the program one by one as
// its event loop runs, as the window system hands them over (a key to the control that has the
// focus when it arrives). Those that arrive while a handler pumps events, such as a status
// prompt's pause when a field gets the focus, arrive in the middle of that handler.

#include "platform/forms/InputOrder.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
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

// Presses the left button on the control and lets it go.
inline void clickAhead(QWidget *control)
{
    QPointer<QWidget> target(control);
    typing_ahead::later([target] {
        if (target)
            QTest::mousePress(target, Qt::LeftButton);
    });
    typing_ahead::later([target] {
        if (target)
            QTest::mouseRelease(target, Qt::LeftButton);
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
