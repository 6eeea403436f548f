#pragma once

// Keys and clicks reach the program in the order the user gave them, each handled to its end
// before the next.
//
// A control's focus handlers show a prompt and pause, and its Change handlers pump events (the
// toolbar follows the change mark); pumping events lets input that arrived meanwhile run inside
// them. A key typed right after Tab then reached the field before the field's own focus handling
// was done (the selection made on entry took it, and the next key replaced it), a key typed into
// a completing field arrived while the completion held the field read-only and was lost, and the
// release of a click on a button came before the button had its press, so the click did nothing.
// So while a control handles a focus change or a key, input that arrives waits; it is delivered in
// order once that is done, and input that arrives while some waits, waits behind it. A modal
// window that comes up meanwhile (a message box, a dialog) gets its own input at once.

#include <Qt>
#include <initializer_list>

class QWidget;

namespace zentrak {

// Held by the forms layer while a control handles a focus change (its GotFocus or LostFocus) or a
// key (its KeyPress, the control's own handling of the key, and whatever that sets off).
class InputHold
{
public:
    enum Kind {
        Key,
        FocusChange,
        // A mouse press moved the focus: the press itself reaches its control once the change is
        // done, ahead of what waits.
        FocusChangeByMouse,
    };
    explicit InputHold(Kind kind);
    ~InputHold();
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

private:
    Kind m_kind;
};

// Keystrokes typed by the program, as the runtime's SendKeys puts them in the keyboard's queue:
// each reaches the control that has the focus when its turn comes (`fallback` when none has),
// once the input being handled is done, and before any input the user gave after it.
void SendKeys(QWidget *fallback, std::initializer_list<Qt::Key> keys);

// True while input waits for its turn, or a focus change or a key is being handled.
bool inputWaits();

} // namespace zentrak
