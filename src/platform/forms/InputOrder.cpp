#include "platform/forms/InputOrder.h"

#include "platform/forms/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QWindow>
#include <algorithm>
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
    // A key, a mouse event, or the window system's request to close the window (Close).
    QEvent::Type type = QEvent::None;
    // A key as it was given; a mouse event as it was given, made anew when its turn comes.
    std::unique_ptr<QEvent> key;
    std::optional<MouseInput> mouse;
    // The window it was given to; for a keystroke of the program, the window whose control had
    // the focus.
    QPointer<QWidget> window;
    // A keystroke of the program: it goes to the control that has the focus when its turn comes.
    bool toFocus = false;
    // A key of the user's that goes where the keyboard's focus is when its turn comes, whatever
    // window it was given to.
    bool followsFocus = false;
};

// The holds running now, innermost last, each with the modal window that was up when it began
// (null: none), which is only compared, never used, and the count of modal windows come up by
// then.
struct Hold
{
    const QWidget *level;
    quint64 modalsBefore;
};
std::vector<Hold> &holds()
{
    static std::vector<Hold> list;
    return list;
}
// Modal windows come up so far.
quint64 g_modalsUp = 0;
// The modal windows that have had the keyboard since they came up (their activation is done, so
// their focus stands where their handlers put it).
std::vector<QPointer<QWidget>> &modalsTakingKeys()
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
    for (const Hold &hold : holds())
        if (hold.level == top)
            return true;
    return false;
}

// A modal window has come up since the outermost handler of the window on top began: the user
// has answered a box of that handler (or is at one), and types for what comes next.
bool answeredOnTop()
{
    const QWidget *top = modalNow();
    for (const Hold &hold : holds())
        if (hold.level == top)
            return g_modalsUp != hold.modalsBefore;
    return false;
}

// A window under the modal window `modal`, which takes its input from it.
bool under(const QWidget *window, const QWidget *modal)
{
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

// A window under the modal window up now.
bool beneath(const QWidget *window)
{
    return under(window, modalNow());
}

// The window the input goes to when its turn comes. A key follows the focus, as the keyboard's
// queue hands keys to the window that has it: one given to a window that has gone since goes to
// the window active now, and one typed for what comes next goes to the window that has the focus
// then. A click is for its window, or, once that has gone, for none.
QWidget *windowOf(const WaitingInput &input)
{
    if (input.followsFocus) {
        // The keyboard's focus: on the modal window on top, else in the active window, or in
        // the program's window that the window system gives it back to.
        if (QWidget *modal = modalNow())
            return modal;
        if (QWidget *active = QApplication::activeWindow())
            return active;
        if (Form *form = Form::activeForm(); form && form->isVisible())
            return form;
    }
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
    if (input.type == QEvent::Close) {
        // Asked as the window system asks it: the window's QueryUnload decides.
        if (QWidget *window = windowOf(input))
            window->close();
        return;
    }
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

// The first input of the queue that is for the window on top.
std::deque<WaitingInput>::iterator nextOnTop(std::deque<WaitingInput> &queue)
{
    return std::find_if(queue.begin(), queue.end(),
                        [](const WaitingInput &input) { return !beneath(windowOf(input)); });
}

// The modal window on top has taken the keyboard since it came up: its activation has run, and
// its focus stands where its handlers put it.
bool keyboardTakenOnTop()
{
    QWidget *modal = modalNow();
    auto &taking = modalsTakingKeys();
    if (!modal || std::find(taking.begin(), taking.end(), modal) != taking.end())
        return true;
    QWidget *active = QApplication::activeWindow();
    if (!active || under(active, modal))
        return false;
    taking.push_back(modal);
    return true;
}

// The input for the window on top goes in its order, as soon as no handler of that window is at
// work; what waits for the windows beneath a modal window stays until the modal window has gone.
// A key that follows the focus onto a modal window that has yet to take the keyboard waits for
// it, and what was given after it waits behind it. The end of every hold, a window that goes and
// a window that takes the keyboard ask again.
void deliverWaiting()
{
    g_deliveryPosted = false;
    while (!heldOnTop()) {
        std::deque<WaitingInput> *queue = &programKeys();
        auto it = nextOnTop(*queue);
        if (it == queue->end()) {
            queue = &userInput();
            it = nextOnTop(*queue);
        }
        if (it == queue->end() || (it->followsFocus && !keyboardTakenOnTop()))
            return;
        WaitingInput next = std::move(*it);
        queue->erase(it);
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
        if (type == QEvent::Shortcut)
            return clickByAccessKey(receiver, static_cast<QShortcutEvent *>(event));
        if (type == QEvent::WindowActivate && receiver->isWidgetType()) {
            // A window that takes the keyboard may let the keys that wait for it go.
            if (queued())
                postDelivery();
            return false;
        }
        // What the program sends itself, and the input given back from the line, goes its way.
        if (!event->spontaneous()) {
            // A dialog of Qt's shown modally (a message box) comes up over the windows.
            if (type == QEvent::Show && receiver->isWidgetType() &&
                static_cast<QWidget *>(receiver)->isWindow() &&
                static_cast<QWidget *>(receiver)->isModal())
                modalWindowCameUp(static_cast<QWidget *>(receiver));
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
        if (type == QEvent::Close)
            return holdCloseRequest(receiver, static_cast<QCloseEvent *>(event));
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
        bool followsFocus = false;
        if (beneath(window)) {
            // A modal window is up over the window aimed at: it takes that window's input from
            // it. A click there is not taken. A key is the keyboard's, which is the modal
            // window's: the window system handed it to the window beneath before the modal window
            // took the keyboard.
            if (!isKey(type))
                return true;
            followsFocus = true;
        } else if (!heldOnTop() && !queuedOnTop()) {
            return false;
        } else {
            // Typed after the user answered a box that the handler at work showed: meant for
            // what comes next, which may be a dialog the handler opens, as keys on any desktop go
            // to the control that has the focus when they are taken. Keys typed before the
            // handler showed any box were typed into their window, and wait for it.
            followsFocus = isKey(type) && answeredOnTop();
        }
        // A key goes to the control that has the focus when its turn comes, as the window
        // system hands keys to a window, which passes them to its focus.
        QObject *to = receiver;
        if (isKey(type) && receiver->isWidgetType())
            if (QWindow *handle = static_cast<QWidget *>(receiver)->window()->windowHandle())
                to = handle;
        WaitingInput input{to, type, {}, {}, window, false, followsFocus};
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

    // The window system's request to close a window (its close box) is a click on the window's
    // frame: it takes its turn behind the input given before it, so the window is asked with
    // that input in place, and it is not taken by a window under a modal window.
    static bool holdCloseRequest(QObject *receiver, QCloseEvent *event)
    {
        // Qt hands the request to the window's native window, which asks the window itself.
        if (!receiver->isWidgetType() || !static_cast<QWidget *>(receiver)->isWindow())
            return false;
        auto *window = static_cast<QWidget *>(receiver);
        if (!beneath(window) && !heldOnTop() && !queuedOnTop())
            return false;
        // Refused for now: the window stays up.
        event->ignore();
        if (beneath(window))
            return true;
        userInput().push_back({window, QEvent::Close, {}, {}, window, false, false});
        postDelivery();
        return true;
    }

    // A button's access key clicks it at once, as Return and the mouse do. Qt shows the button
    // pressed and clicks it a moment later, and the keys typed meanwhile reached its window ahead
    // of the click: a box answered by its access key took them with it as it closed.
    static bool clickByAccessKey(QObject *receiver, QShortcutEvent *event)
    {
        auto *button = qobject_cast<QAbstractButton *>(receiver);
        if (!button || event->isAmbiguous() || !button->isEnabled() ||
            event->key() != button->shortcut())
            return false;
        // An option button or a check box takes the focus, as Qt gives it.
        if (button->isCheckable() && (button->focusPolicy() & Qt::TabFocus))
            button->setFocus(Qt::ShortcutFocusReason);
        if (button->isEnabled())
            button->click();
        return true;
    }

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
    holds().push_back({modalNow(), g_modalsUp});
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

void modalWindowCameUp(const QWidget *modal)
{
    ++g_modalsUp;
    auto &taking = modalsTakingKeys();
    taking.erase(std::remove_if(taking.begin(), taking.end(),
                                [modal](const QPointer<QWidget> &w) { return !w || w == modal; }),
                 taking.end());
    // A click (or a close request) that waits for a window this one now covers was given before
    // this window came up, and was not aimed at it: it is dropped, as one given to the covered
    // window now would be, rather than landing there on whatever lies under it once this window
    // has gone. Keys wait for their window.
    auto &queue = userInput();
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [modal](const WaitingInput &input) {
                                   return !isKey(input.type) && under(windowOf(input), modal);
                               }),
                queue.end());
}

bool inputWaits()
{
    return !heldOnTop() && queuedOnTop();
}

} // namespace zentrak
