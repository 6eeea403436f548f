#pragma once

#include "platform/vb/Variant.h"

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QWidget;

namespace zentrak {

class Form;

// The kinds of control a window can hold. The framework classifies controls by kind (which of them
// are entry fields, which are switched through Enabled rather than Locked, which take the field
// colours), so every control of a window is one of these.
enum class ControlKind {
    Label,
    TextBox,  // single-line, or multi-line with style 1
    ComboBox, // style 0 drop-down combo (editable), style 2 drop-down list
    ListBox,
    CheckBox,
    OptionButton,
    CommandButton,
    Frame,
    PictureBox,
    Image,
    TabControl, // tabbed pages: current tab, captions, Click with the previous tab
    DataGrid,   // read-only table view with fixed columns
    MonthView,  // month calendar
    Timer,
    ProgressBar,
    Menu, // a menu title or menu item
    Toolbar,
    StatusBar,
    ImageList,
};

QString controlKindName(ControlKind kind);

// The events a window's code can handle, with the original meaning: Change and Click fire when
// code sets a value too; GotFocus and LostFocus ignore focus moves caused by a message box.
enum class Event { Click, DblClick, Change, GotFocus, LostFocus, KeyPress, Timer, ButtonClick };

QString eventName(Event e);

class Control;

struct EventArgs
{
    Control *control = nullptr;
    int index = -1;   // the member of a control array, else -1
    int keyAscii = 0; // KeyPress: the character; set 0 to swallow the key, or another to replace it
    int previousTab = -1; // tab control Click: the tab selected before
    QString key;          // toolbar ButtonClick: the button's key
};

// Uniform access to one control of a window, by the properties the original code used. A property
// that the control's kind lacks raises 438; Index of a control outside a control array raises 343.
// Visible and Enabled are the control's own flags, not whether it can be seen right now (a field on
// a tab page that is not in front is still Visible).
class Control
{
public:
    Control(Form *form, ControlKind kind, const QString &name, int index, QObject *object);

    Form *form() const { return m_form; }
    ControlKind kind() const { return m_kind; }
    QString Name() const { return m_name; }
    bool isArrayMember() const { return m_index >= 0; }
    int Index() const; // 343 outside a control array
    QObject *object() const { return m_object.data(); }
    QWidget *widget() const;
    template <class T> T *as() const { return qobject_cast<T *>(m_object.data()); }
    // "txtDay(1)" for array members, else the name.
    QString displayName() const;

    bool Visible() const;
    void setVisible(bool v);
    bool Enabled() const;
    void setEnabled(bool v);
    bool Locked() const; // text box, combo box, data grid
    void setLocked(bool v);
    long BackColor() const; // &HBBGGRR, reads back exactly what was set
    void setBackColor(long color);
    bool TabStop() const;
    void setTabStop(bool v);
    QString ToolTipText() const;
    void setToolTipText(const QString &text);
    int HelpContextID() const;
    void setHelpContextID(int id);
    int MaxLength() const; // text box; 0 = no limit
    void setMaxLength(int n);

    QString Text() const; // text box, combo box, list box (the selected item)
    void setText(const QString &text);
    QString Caption() const; // label, frame, buttons, menu, form-like containers
    void setCaption(const QString &text);

    // Lists: combo box and list box.
    int ListIndex() const;
    void setListIndex(int i);
    int ListCount() const;
    QString List(int i) const;
    void AddItem(const QString &text, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int NewIndex() const { return m_newIndex; }
    long ItemData(int i) const;
    void setItemData(int i, long data);

    // Check box 0/1/2, option button True/False, command button (setting True clicks it), month
    // view (a date).
    Variant Value() const;
    void setValue(const Variant &v);

    // Selection in a text box or an editable combo box.
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;

    int TabAction() const; // data grid: 0 leaves the grid, 2 moves between cells
    void setTabAction(int action);

    // Tab control.
    int Tab() const;
    void setTab(int tab);
    int Tabs() const;

    // Timer.
    int Interval() const;
    void setInterval(int ms);

    // Menu item.
    bool Checked() const;
    void setChecked(bool v);

    // Picture box and image.
    QPixmap Picture() const;
    void setPicture(const QPixmap &picture);

    // Position and size in twips, relative to the container.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void Move(int left, int top, int width = -1, int height = -1);

    // Whether the last key the user pressed in this control deletes text (Backspace, Delete,
    // Cut), so a change it brings is a removal rather than typing.
    bool lastKeyDeletes() const { return m_lastKeyDeletes; }
    void setLastKeyDeletes(bool deletes) { m_lastKeyDeletes = deletes; }

    // Moves the focus here; 5 when the control cannot take it (hidden or disabled).
    void SetFocus();
    // Whether this control holds its window's focus (the window need not be active).
    bool hasFocus() const;

private:
    [[noreturn]] void unsupported() const;
    void applyBackColor();

    Form *m_form;
    ControlKind m_kind;
    QString m_name;
    int m_index;
    QPointer<QObject> m_object;
    long m_backColor = -1;
    bool m_backColorSet = false;
    bool m_tabStop = true;
    int m_helpContextID = 0;
    int m_tabAction = 0;
    int m_newIndex = -1;
    bool m_lastKeyDeletes = false;
};

// Twips per pixel at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;
inline int twipsToPixels(int twips)
{
    return (twips + (twips >= 0 ? 7 : -7)) / kTwipsPerPixel;
}
inline int pixelsToTwips(int px)
{
    return px * kTwipsPerPixel;
}
// &HBBGGRR to a colour; system colours (&H80000000 and above) give an invalid colour.
QColor colorFromVb(long color);

} // namespace zentrak
