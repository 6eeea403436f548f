#pragma once

// The toolbar of a record window and the switching of its buttons and menu commands by edit mode.
//
// A window's toolbar is built once, from a button set (a bit mask whose bits select button groups),
// with pictures taken from the main window's picture array imgPicture. Afterwards the edit cycle
// switches buttons and the matching menu commands together: SetToolbarState whenever the
// unsaved-changes flag changes, SetToolbarMode for a tab's edit mode, EnableDisableToolbars for one
// mask. Return, Exit and Help are never switched by the cycle.

#include "platform/forms/Layout.h"
#include "platform/vb/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zentrak {

class Form;

// Button-set bits, in toolbar order.
namespace tbr {
constexpr long New = 0x2000;
constexpr long Open = 0x1000;
constexpr long Modify = 0x4000;
constexpr long Save = 0x800;
constexpr long Cancel = 0x400;
constexpr long Delete = 0x200;
constexpr long EditGroup = 0x100; // cut, copy, paste
constexpr long Print = 0x80;
constexpr long Preview = 0x40;
constexpr long Navigate = 0x20; // first, prior, next, last
constexpr long Search = 0x10;   // search, find next
constexpr long Return = 0x8;
constexpr long Exit = 0x4;
constexpr long Help = 0x2;
} // namespace tbr

// The button sets of the record windows.
constexpr long kButtonsMainMenu = 0x6EB4;
constexpr long kButtonsClients = 0x6CB8;
constexpr long kButtonsCover = 0x6EB8;
constexpr long kButtonsComments = 0x6E28;
constexpr long kButtonsPOs = 0x4C08;
constexpr long kButtonsSetup = 0x6C08;

// Masks the edit cycle applies per mode.
constexpr long kMaskViewingOn = 0x72F0;
constexpr long kMaskViewingOff = 0xD00;
constexpr long kMaskEditingOn = 0x500;
constexpr long kMaskEditingOff = 0x72F0;
constexpr long kMaskNoRecordsOn = 0x2000;
constexpr long kMaskNoRecordsOff = 0x5FF0;

// Which value a group's buttons and menus receive from EnableDisableToolbars.
enum class SwitchValue {
    AsAsked,     // the value asked for
    RecordLevel, // the value asked for, but off while the tab has no records
    Navigation,  // the value asked for, but off unless the tab holds at least two records
};

// One group of the button table.
struct ToolbarButtonGroup
{
    long bit;
    bool separatorFirst;
    QStringList keys;
    QList<int> pictures;  // numbers in the picture array, one per key
    QStringList toolTips; // "%W" stands for "File" or "Record", "%T" for the program title
    QString menuShown;    // made visible by SetToolbars; empty for none
    // Buttons (by key) and menus ("mnu..." names, "mnuNavigateRecord(1)" for array members) that
    // EnableDisableToolbars switches, in switching order.
    QStringList switched;
    SwitchValue value;
};

// The groups in toolbar order. The fixed separator stands after the search group.
const QList<ToolbarButtonGroup> &toolbarButtonGroups();

// Builds Toolbar1 and ImageList1 of the window from the button set, with the pictures of the
// picture source's imgPicture array; makes the menus of the chosen groups visible.
void SetToolbars(Form &pictureSource, Form &window, long buttonSet, const Variant &imageSize);
// Stores whether the window has unsaved changes, lets pending events run, then applies the tab's
// mode. Each window's changes are its own: a window beside it (the comments beside the main
// window) that saves, cancels or starts a record of its own leaves them pending.
// gblnChangesPending is set while any window has unsaved changes.
void SetToolbarState(Form &window, bool changesPending, int tab);
// Whether this window has unsaved changes (or gblnChangesPending was set by no window in
// particular).
bool changesPendingFor(const Form &window);
// The window whose unsaved changes a question before the program ends is about: `first` when it
// has any, else another window that has; null when none has.
Form *windowWithChangesPending(Form &first);
// The window goes: its changes are pending no more.
void forgetChangesPending(const Form &window);
// Applies the masks of an edit mode; a mode outside 0, 1, 2 and 4 changes nothing.
void SetToolbarMode(Form &window, int mode, int tab);
// Switches Enabled of every button and menu that the mask's bits name.
void EnableDisableToolbars(Form &window, bool value, long mask, int tab);

// The tab's slot of the shared edit mode; 9 (subscript out of range) outside the slots.
int &editModeSlot(int tab);

// Hides or shows a toolbar button by key (a window that lacks it is left alone). While a button is
// hidden, the menu commands of its group stay disabled whatever the edit mode offers.
void ShowToolbarButton(Form &window, const QString &key, bool visible);

// What a modal record dialog shares with the window under it: the edit mode, bookmark, record
// count and number of every slot, and the pending flag with the windows whose changes it stands
// for. Taken when made, with the flag cleared for the dialog; everything is put back when it goes.
class SavedEditState
{
public:
    SavedEditState();
    ~SavedEditState();
    SavedEditState(const SavedEditState &) = delete;
    SavedEditState &operator=(const SavedEditState &) = delete;

private:
    struct Data;
    Data *d;
};

// The hidden picture boxes imgPicture(0) to imgPicture(23) that a picture source carries, for its
// layout table (inside `container`), and the program's pictures loaded into them.
QList<ControlDef> toolbarPictureControls(const QString &container);
void LoadToolbarPictures(Form &pictureSource);

} // namespace zentrak
