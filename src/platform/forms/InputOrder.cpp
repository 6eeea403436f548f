#include "platform/forms/InputOrder.h"

#include "platform/forms/Form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include <deque>
#include <memory>
#include <vector>

namespace zentrak {

namespace {

struct WaitingInput
{
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
    // A keystroke of the program: it goes to the control that has the focus when its turn comes.
    bool toFocus = false;
};

// The holds running now, innermost last, each with the modal window that was up when it began.
std::vector<QPointer<QWidget>> &holds()
{
    static std::vector<QPointer<QWidget>> list;
    return list;
}
// The user's input that waits, and the program's keystrokes, which go first.
std::deque<WaitingInput> &userInput()
{
    static std::deque<WaitingInput> queue;
    return queue;
}
std::deque<WaitingInput> &programKeys()
{
    static std::deque<WaitingInput> queue;
    return queue;
}
bool g_deliveryPosted = false;
// A mouse press moved the focus and has yet to reach its control.
bool g_pressMovedFocus = false;
// A waiting mouse event given to its window: the window hands the control a copy of its own.
struct
{
    bool active = false;
    QEvent::Type type = QEvent::None;
    quint64 timestamp = 0;
} g_givenToWindow;

bool queued()
{
    return !userInput().empty() || !programKeys().empty();
}

bool isMouse(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

// The input that keeps its place in line: keys, and clicks with what the mouse does while a
// button is down. A move with no button down changes nothing but the pointer and goes at once.
bool keepsItsPlace(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent *>(event)->buttons() != Qt::NoButton;
    default:
        return false;
    }
}

QWidget *topLevelOf(QObject *object)
{
    if (auto *w = qobject_cast<QWidget *>(object))
        return w->window();
    if (auto *window = qobject_cast<QWindow *>(object)) {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window)
                return top;
    }
    return nullptr;
}

// The modal window up now: a dialog of Qt's (a message box, a file dialog) or a window of the
// program shown modally.
QWidget *modalNow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    const QList<Form *> forms = Form::forms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if ((*it)->isModalShown() && (*it)->isVisible())
            return *it;
    return nullptr;
}

// Input for a modal window shown since the innermost hold began: the user answers a box that a
// handler put up, while the input for the windows under it waits.
bool forModalShownSince(QObject *receiver)
{
    if (holds().empty())
        return false;
    QWidget *modal = modalNow();
    return modal && modal != holds().back() && topLevelOf(receiver) == modal;
}

void deliverWaiting();

void postDelivery()
{
    if (g_deliveryPosted || !qApp)
        return;
    g_deliveryPosted = true;
    QMetaObject::invokeMethod(qApp, &deliverWaiting, Qt::QueuedConnection);
}

// As a click gives the focus: to the first control from the one clicked outwards that takes the
// focus by a click, unless the focus is already in one of them.
void giveFocusByClick(QWidget *clicked, QPoint position)
{
    for (QWidget *w = clicked; w; w = w->parentWidget()) {
        QWidget *proxy = w;
        while (proxy->focusProxy())
            proxy = proxy->focusProxy();
        const bool takesFocus = (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus &&
                                (proxy->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus;
        if (w->isEnabled() && w->rect().contains(position) && takesFocus) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow() || proxy->hasFocus())
            return;
        position += w->pos();
    }
}

QObject *targetOf(const WaitingInput &input)
{
    if (input.toFocus)
        if (QWidget *focus = QApplication::focusWidget())
            return focus;
    return input.receiver;
}

void deliver(WaitingInput &input)
{
    QObject *target = targetOf(input);
    if (!target)
        return;
    QEvent *event = input.event.get();
    if (isMouse(event->type())) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (target->isWindowType()) {
            // The window finds the control under the pointer (or the one holding the mouse) and
            // moves the focus for a press as for any click.
            const auto saved = g_givenToWindow;
            g_givenToWindow = {true, event->type(), mouse->timestamp()};
            QCoreApplication::sendEvent(target, event);
            g_givenToWindow = saved;
            return;
        }
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick)
            if (auto *clicked = qobject_cast<QWidget *>(target)) {
                QPointer<QObject> still(target);
                giveFocusByClick(clicked, mouse->position().toPoint());
                if (!still)
                    return;
            }
    }
    QCoreApplication::sendEvent(target, event);
}

// The input that waits goes in its order, as soon as no hold runs. Inside a hold only the input
// of a modal window shown since it began goes (and never waited: see the filter below), so a
// hold's end asks again.
void deliverWaiting()
{
    g_deliveryPosted = false;
    while (queued()) {
        std::deque<WaitingInput> &queue = programKeys().empty() ? userInput() : programKeys();
        if (!holds().empty() && !forModalShownSince(targetOf(queue.front())))
            return;
        WaitingInput next = std::move(queue.front());
        queue.pop_front();
        deliver(next);
    }
}

// Sees every event before its receiver does, and keeps in line the input that must wait.
class InputLine : public QObject
{
public:
    static void install()
    {
        static InputLine *line = nullptr;
        if (line || !qApp)
            return;
        line = new InputLine(qApp);
        qApp->installEventFilter(line);
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // What the program sends itself, and the input given back from the line, goes its way.
        if (!event->spontaneous())
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Wheel) {
            // A wheel may move the focus too; the flag belongs to that wheel, not to a later press.
            g_pressMovedFocus = false;
            return false;
        }
        if (!keepsItsPlace(event))
            return false;
        if (isMouse(type) && receiver->isWidgetType()) {
            if (g_givenToWindow.active && g_givenToWindow.type == type &&
                g_givenToWindow.timestamp == static_cast<QMouseEvent *>(event)->timestamp())
                return false;
            if (g_pressMovedFocus &&
                (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
                g_pressMovedFocus = false;
                return false;
            }
        }
        if ((holds().empty() && !queued()) || forModalShownSince(receiver))
            return false;
        // A key goes to the control that has the focus when its turn comes, as the window
        // system hands keys to a window, which passes them to its focus.
        QObject *to = receiver;
        if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && receiver->isWidgetType())
            if (QWindow *window = static_cast<QWidget *>(receiver)->window()->windowHandle())
                to = window;
        userInput().push_back({to, std::unique_ptr<QEvent>(event->clone()), false});
        postDelivery();
        return true;
    }

private:
    using QObject::QObject;
};

} // namespace

InputHold::InputHold(Kind kind) : m_kind(kind)
{
    InputLine::install();
    holds().push_back(modalNow());
}

InputHold::~InputHold()
{
    holds().pop_back();
    if (m_kind == FocusChangeByMouse) {
        // Qt hands the press to its control right after the focus change: it goes, and no other.
        g_pressMovedFocus = true;
        QMetaObject::invokeMethod(
            qApp,
            [] {
                if (holds().empty())
                    g_pressMovedFocus = false;
            },
            Qt::QueuedConnection);
    }
    if (holds().empty() && queued())
        postDelivery();
}

void SendKeys(QWidget *fallback, std::initializer_list<Qt::Key> keys)
{
    InputLine::install();
    for (Qt::Key key : keys)
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            programKeys().push_back(
                {fallback, std::make_unique<QKeyEvent>(type, key, Qt::NoModifier), true});
    postDelivery();
}

bool inputWaits()
{
    return !holds().empty() || queued();
}

} // namespace zentrak
