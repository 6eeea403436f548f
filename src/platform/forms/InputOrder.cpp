#include "platform/forms/InputOrder.h"

#include "platform/forms/Form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QWindow>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zentrak {

namespace {

// A mouse event as it was given. Qt keeps the pointer's state in the mouse events it makes and
// brings it up to date with every later one, so a copy kept for later would move with the pointer
// (a click that waits would land where the pointer went since): the event is made anew when its
// turn comes.
struct MouseInput
{
    QEvent::Type type = QEvent::None;
    QPointF position;
    QPointF scenePosition;
    QPointF globalPosition;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    quint64 timestamp = 0;
    const QPointingDevice *device = nullptr;

    explicit MouseInput(const QMouseEvent &e)
        : type(e.type()), position(e.position()), scenePosition(e.scenePosition()),
          globalPosition(e.globalPosition()), button(e.button()), buttons(e.buttons()),
          modifiers(e.modifiers()), timestamp(e.timestamp()), device(e.pointingDevice())
    {}
    std::unique_ptr<QMouseEvent> make() const
    {
        auto e = std::make_unique<QMouseEvent>(
            type, position, scenePosition, globalPosition, button, buttons, modifiers,
            device ? device : QPointingDevice::primaryPointingDevice());
        e->setTimestamp(timestamp);
        return e;
    }
};

struct WaitingInput
{
    QPointer<QObject> receiver;
    QEvent::Type type = QEvent::None;
    // A key as it was given; a mouse event as it was given, made anew when its turn comes.
    std::unique_ptr<QEvent> key;
    std::optional<MouseInput> mouse;
    // The window it was given to; for a keystroke of the program, the window whose control had
    // the focus.
    QPointer<QWidget> window;
    // A keystroke of the program: it goes to the control that has the focus when its turn comes.
    bool toFocus = false;
};

// The holds running now, innermost last, each with the modal window that was up when it began
// (null: none). It is only compared, never used.
std::vector<const QWidget *> &holds()
{
    static std::vector<const QWidget *> list;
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
// A key press given back from the line: Qt first looks it up as a shortcut, in the window and
// with the commands offered now, through a ShortcutOverride of its own, which goes its way (from
// the control up through the controls around it).
bool g_keyGivenBack = false;
const QEvent *g_overrideGivenBack = nullptr;

bool queued()
{
    return !userInput().empty() || !programKeys().empty();
}

bool isMouse(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

bool isKey(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease;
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

// The modal window up now: a dialog of Qt's (a message box, a file dialog) or the window of the
// program shown modally last.
QWidget *modalNow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return Form::modalOnTop();
}

// A handler of the window on top is at work: one that began while the modal window up now was
// on top, or, with none up, any.
bool heldOnTop()
{
    const QWidget *top = modalNow();
    for (const QWidget *level : holds())
        if (level == top)
            return true;
    return false;
}

// A window under the modal window up now, which takes its input from it.
bool beneath(const QWidget *window)
{
    const QWidget *modal = modalNow();
    if (!modal || !window || window == modal)
        return false;
    // Popups and the modal window's own windows are above it.
    if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
        return false;
    for (const QWidget *w = window->parentWidget(); w; w = w->parentWidget())
        if (w == modal)
            return false;
    return true;
}

// The window the input goes to when its turn comes. A key follows the focus, as the keyboard's
// queue hands keys to the window that has it: one given to a window that has gone since goes to
// the window active now. A click is for its window, or, once that has gone, for none.
QWidget *windowOf(const WaitingInput &input)
{
    QWidget *window = input.window;
    if (window && window->isVisible())
        return window;
    if (isKey(input.type))
        return QApplication::activeWindow();
    return nullptr;
}

bool waitsOnTop(const std::deque<WaitingInput> &queue)
{
    for (const WaitingInput &input : queue)
        if (!beneath(windowOf(input)))
            return true;
    return false;
}

// Input for the window on top waits.
bool queuedOnTop()
{
    return waitsOnTop(programKeys()) || waitsOnTop(userInput());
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
    QWidget *window = windowOf(input);
    if (input.toFocus) {
        QWidget *focus = QApplication::focusWidget();
        if (focus && window && focus->window() == window)
            return focus;
        if (window && window->focusWidget())
            return window->focusWidget();
        return input.receiver;
    }
    if (!window)
        return nullptr;
    if (window != input.window)
        return window->windowHandle();
    return input.receiver;
}

void deliver(WaitingInput &input)
{
    QObject *target = targetOf(input);
    if (!target)
        return;
    std::unique_ptr<QMouseEvent> made;
    if (input.mouse)
        made = input.mouse->make();
    QEvent *event = made ? made.get() : input.key.get();
    if (made) {
        QMouseEvent *mouse = made.get();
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
    const bool keyPress = event->type() == QEvent::KeyPress;
    if (keyPress)
        g_keyGivenBack = true;
    QCoreApplication::sendEvent(target, event);
    if (keyPress) {
        g_keyGivenBack = false;
        g_overrideGivenBack = nullptr;
    }
}

// Takes the first input of the queue that is for the window on top.
bool takeNextOnTop(std::deque<WaitingInput> &queue, WaitingInput &next)
{
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!beneath(windowOf(*it))) {
            next = std::move(*it);
            queue.erase(it);
            return true;
        }
    }
    return false;
}

// The input for the window on top goes in its order, as soon as no handler of that window is at
// work; what waits for the windows beneath a modal window stays until the modal window has gone.
// The end of every hold, and a window that goes, ask again.
void deliverWaiting()
{
    g_deliveryPosted = false;
    while (!heldOnTop()) {
        WaitingInput next;
        if (!takeNextOnTop(programKeys(), next) && !takeNextOnTop(userInput(), next))
            return;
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
        const QEvent::Type type = event->type();
        if (type == QEvent::ShortcutOverride)
            return holdShortcut(receiver, static_cast<QKeyEvent *>(event));
        // What the program sends itself, and the input given back from the line, goes its way.
        if (!event->spontaneous()) {
            // The key reaches its control: it has been looked up.
            if (type == QEvent::KeyPress && receiver->isWidgetType()) {
                g_keyGivenBack = false;
                g_overrideGivenBack = nullptr;
            }
            // A window that goes may let what waited for it, or under it, go.
            if (type == QEvent::Hide && receiver->isWidgetType() &&
                static_cast<QWidget *>(receiver)->isWindow() && queued())
                postDelivery();
            return false;
        }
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
        QWidget *window = topLevelOf(receiver);
        // A modal window is up over the window aimed at: it takes that window's input from it.
        if (beneath(window))
            return true;
        if (!heldOnTop() && !queuedOnTop())
            return false;
        // A key goes to the control that has the focus when its turn comes, as the window
        // system hands keys to a window, which passes them to its focus.
        QObject *to = receiver;
        if (isKey(type) && receiver->isWidgetType())
            if (QWindow *handle = static_cast<QWidget *>(receiver)->window()->windowHandle())
                to = handle;
        WaitingInput input{to, type, {}, {}, window, false};
        if (isKey(type))
            input.key.reset(event->clone());
        else
            input.mouse.emplace(*static_cast<QMouseEvent *>(event));
        userInput().push_back(std::move(input));
        postDelivery();
        return true;
    }

private:
    using QObject::QObject;

    // A key is looked up as a shortcut before it reaches any control. While input waits, or under
    // a modal window, the key is taken as a plain key instead, so it waits in line with the others
    // (or is not taken), and it is looked up when its turn comes.
    static bool holdShortcut(QObject *receiver, QKeyEvent *event)
    {
        if (std::exchange(g_keyGivenBack, false))
            g_overrideGivenBack = event;
        if (event == g_overrideGivenBack)
            return false;
        QWidget *window = topLevelOf(receiver);
        if (!beneath(window) && !heldOnTop() && !queuedOnTop())
            return false;
        event->accept();
        return true;
    }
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
    // Whatever waited for this handler, or for its window (the modal window it ran in may be
    // gone), may go now.
    if (queued())
        postDelivery();
}

void SendKeys(QWidget *fallback, std::initializer_list<Qt::Key> keys)
{
    InputLine::install();
    QWidget *window = fallback ? fallback->window() : nullptr;
    for (Qt::Key key : keys)
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            programKeys().push_back({fallback,
                                     type,
                                     std::make_unique<QKeyEvent>(type, key, Qt::NoModifier),
                                     {},
                                     window,
                                     true});
    postDelivery();
}

bool inputWaits()
{
    return !heldOnTop() && queuedOnTop();
}

} // namespace zentrak
