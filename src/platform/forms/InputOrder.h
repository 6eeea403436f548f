#pragma once

// Keys and clicks reach the program in the order the user gave them, each handled to its end
// before the next.
//
// A control's focus handlers show a prompt and pause, its Change handlers pump events (the
// toolbar follows the change mark), and so do the commands (Save pauses after the write, and the
// toolbar is set again only after events have run). Pumping events lets input that arrived
// meanwhile run inside them. A key typed right after Tab then reached the field before the
// field's own focus handling was done (the selection made on entry took it, and the next key
// replaced it), a key typed into a completing field arrived while the completion held the field
// read-only and was lost, the release of a click on a button came before the button had its
// press, so the click did nothing, a shortcut pressed behind typed text ran its command before
// the text had arrived, and a click on New given while Save was still at work met a disabled
// button and was lost. So while a control handles a focus change or a key, and while any handler
// of the program runs (a command, a tab switch, an activation, a timer), input that arrives
// waits; it is delivered in order once that is done, and input that arrives while some waits,
// waits behind it. A shortcut or a menu's access key that has to wait is a key like any other:
// it is looked up when its turn comes, in the window and with the commands offered then.
//
// A modal window that comes up meanwhile (a message box, a dialog) gets its own input at once,
// in order, and waits only for the handlers that run inside it; what waits for the windows
// beneath it stays waiting until it is gone and never reaches it. A click given to a window that
// a modal window then covers was not aimed at the modal window, nor at whatever lies at that spot
// of the covered window once the modal window has gone: it is dropped as the modal window comes
// up, as a click given to a covered window is not taken. Keys are the keyboard's, not a window's:
// those the user types while a handler runs go to its window when the handler has ended, unless
// the handler has meanwhile shown a modal window (the user answered a box and typed on, for what
// comes next): then they go where the focus is when their turn comes, on the modal window the
// handler opens next, or back in the window. So do keys the window system hands to a window
// under a modal window before the modal window has taken the keyboard.
//
// The window system's request to close a window (its close box) is a click on the window's frame:
// it takes its turn behind the input given before it. A button's access key clicks the button at
// once, as Return does, so the keys typed after it come after the click.

#include <Qt>
#include <initializer_list>

class QWidget;

namespace zentrak {

// Held by the forms layer while a control handles a focus change (its GotFocus or LostFocus) or a
// key (its KeyPress, the control's own handling of the key, and whatever that sets off), and
// while any event handler of the program runs.
class InputHold
{
public:
    enum Kind {
        Key,
        FocusChange,
        // A mouse press moved the focus: the press itself reaches its control once the change is
        // done, ahead of what waits.
        FocusChangeByMouse,
        Handler,
    };
    explicit InputHold(Kind kind);
    ~InputHold();
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

private:
    Kind m_kind;
};

// Keystrokes typed by the program, as the runtime's SendKeys puts them in the keyboard's queue:
// each reaches the control of `fallback`'s window that has the focus when its turn comes
// (`fallback` when none has), once the input being handled is done, and before any input the
// user gave after it.
void SendKeys(QWidget *fallback, std::initializer_list<Qt::Key> keys);

// A window of the program shown modally has come up over the others (Form::Show tells; a dialog
// of Qt's is seen as it shows).
void modalWindowCameUp(const QWidget *modal);

// True while input for the window on top waits and its turn may come from the event loop running
// now. Input that waits for a handler still at work beneath the loop (a command that opened a
// dialog and goes on once it has closed) comes after that handler, not before.
bool inputWaits();

} // namespace zentrak
