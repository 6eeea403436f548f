#pragma once

// The user ahead of the program: keys, clicks, the close box and a window brought to the front,
// given at once, reach the program one by one as its event loop runs, as the window system hands
// them over (a key to the control that has the focus when it arrives). Those that arrive while a
// handler pumps events, such as a status prompt's pause when a field gets the focus, arrive in the
// middle of that handler.

#include "platform/forms/Form.h"
#include "platform/forms/InputOrder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>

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

// Hands a key over as the window system does: to the control that has the focus. Right after a
// box has closed none has, until the window beneath takes the focus back, which the window system
// gives it: the key goes to that window, the program's window that was active, and the window
// passes it on to its own focus.
template <class Key>
void handOver(Key key, Qt::KeyboardModifiers modifiers, const std::string &what)
{
    if (QWidget *focus = QApplication::focusWidget()) {
        QTest::keyClick(focus, key, modifiers);
        return;
    }
    QWidget *window = QApplication::activeWindow();
    if (!window)
        window = Form::activeForm();
    if (!window || !window->windowHandle()) {
        ADD_FAILURE() << "no control has the focus for " << what;
        return;
    }
    QTest::keyClick(window->windowHandle(), key, modifiers);
}
} // namespace typing_ahead

// Gives the keys: "\t" is Tab, "\r" Enter, "\b" Backspace, any other character itself.
inline void typeAhead(const QString &keys)
{
    for (const QChar ch : keys)
        typing_ahead::later([ch] {
            const std::string what(1, ch.toLatin1());
            if (ch == QLatin1Char('\t'))
                typing_ahead::handOver(Qt::Key_Tab, Qt::NoModifier, what);
            else if (ch == QLatin1Char('\r'))
                typing_ahead::handOver(Qt::Key_Return, Qt::NoModifier, what);
            else if (ch == QLatin1Char('\b'))
                typing_ahead::handOver(Qt::Key_Backspace, Qt::NoModifier, what);
            else
                typing_ahead::handOver(ch.toLatin1(), Qt::NoModifier, what);
        });
}

// Presses each key of the sequence with its modifiers and lets it go, as the user presses a
// shortcut ("Ctrl+S") or a menu's access key and then its item's ("Alt+F, S").
inline void pressAhead(const QKeySequence &keys)
{
    for (int i = 0; i < keys.count(); ++i) {
        const QKeyCombination combination = keys[i];
        typing_ahead::later([combination] {
            typing_ahead::handOver(combination.key(), combination.keyboardModifiers(),
                                   QKeySequence(combination).toString().toStdString());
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

// Clicks the window's close box: the window system asks the window to close, as Qt hands that
// request over (to the window's native window, which asks the window itself).
inline void closeAhead(QWidget *window)
{
    QPointer<QWidget> target(window);
    typing_ahead::later([target] {
        if (!target || !target->windowHandle())
            return;
        QCloseEvent request;
        QSpontaneKeyEvent::setSpontaneous(&request);
        QCoreApplication::sendEvent(target->windowHandle(), &request);
    });
}

namespace typing_ahead {
inline void activateWhen(QPointer<QWidget> target, std::function<bool()> when,
                         std::function<void()> then, int passesLeft)
{
    later([target, when, then, passesLeft] {
        if (!target)
            return;
        if (!when()) {
            if (passesLeft > 0)
                activateWhen(target, when, then, passesLeft - 1);
            else
                ADD_FAILURE() << "the moment to bring the window to the front never came";
            return;
        }
        QApplication::setActiveWindow(target);
        if (then)
            then();
    });
}
} // namespace typing_ahead

// Brings the window to the front, as the user does with Alt+Tab or a click on its title, at the
// first pass of the event loop at which `when` holds: in the middle of a handler that pumps events,
// such as another window's activation loading its records. `then` is what the user gives right
// after (closeAhead, typeAhead, ...).
inline void activateAhead(QWidget *window, std::function<bool()> when,
                          std::function<void()> then = {})
{
    // Fewer passes than letTheProgramTakeIt makes: a moment that never comes is told, not waited
    // for.
    typing_ahead::activateWhen(window, std::move(when), std::move(then), 500);
}

namespace typing_ahead {
class ActivateAsHidden : public QObject
{
public:
    ActivateAsHidden(QWidget *going, QWidget *beneath) : QObject(going), m_beneath(beneath)
    {
        going->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched == parent()) {
            watched->removeEventFilter(this);
            if (m_beneath)
                QApplication::setActiveWindow(m_beneath);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_beneath;
};
} // namespace typing_ahead

// The next time the window goes (is hidden), the window system brings `beneath` to the front at
// once, in the middle of whatever the program is doing, as a window manager gives the focus to the
// window below one that goes.
inline void activateAsHidden(QWidget *going, QWidget *beneath)
{
    new typing_ahead::ActivateAsHidden(going, beneath);
}

// The message box up now, once it takes the keys the user types; null while there is none.
inline QMessageBox *boxTakingKeys()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QWidget *focus = QApplication::focusWidget();
    return box && focus && focus->window() == box ? box : nullptr;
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
