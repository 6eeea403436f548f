/*
 * Builds the record windows' toolbars and switches them and their menus, all from one table of
 * button groups. SetToolbars fills a window's ImageList1 and Toolbar1 from the groups a bit set
 * selects, taking pictures from imgPicture controls that toolbarPictureControls declares and
 * LoadToolbarPictures fills on a picture source form, so those must exist first. SetToolbarState
 * records a window's pending changes in gblnChangesPending and a window list, then SetToolbarMode
 * switches groups by the tab's edit mode through EnableDisableToolbars. SavedEditState saves the
 * edit globals and pending list, clears the pending state, and restores both when destroyed.
 */
#include "framework/SetToolBar.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "platform/forms/Form.h"
#include "platform/forms/Toolbar.h"
#include "platform/forms/Widgets.h"
#include "platform/vb/Pause.h"
#include "platform/vb/VbError.h"

#include <QAction>
#include <QPointer>

namespace zentrak {

// Table order is toolbar order: SetToolbars adds pictures and buttons group by group in this
// sequence, so each key's image index matches the picture added for it. In each group, keys,
// pictures and toolTips run in parallel, menuShown is made visible when the group is built, and
// switched lists the toolbar keys and menu names that EnableDisableToolbars turns on or off.
const QList<ToolbarButtonGroup> &toolbarButtonGroups()
{
    // clang-format off
    static const QList<ToolbarButtonGroup> groups = {
        {tbr::New, false, {"new"}, {0}, {"New %W"}, "mnuNew", {"new", "mnuNew"}, SwitchValue::AsAsked},
        {tbr::Open, false, {"open"}, {1}, {"Open %W"}, "", {"open", "mnuOpen"}, SwitchValue::AsAsked},
        {tbr::Modify, false, {"modify"}, {21}, {"Modify %W"}, "mnuModify", {"modify", "mnuModify"},
         SwitchValue::RecordLevel},
        {tbr::Save, false, {"save"}, {2}, {"Save %W"}, "mnuSave", {"save", "mnuSave"}, SwitchValue::AsAsked},
        {tbr::Cancel, false, {"cancel"}, {15}, {"Cancel Changes"}, "mnuCancel", {"cancel", "mnuCancel"},
         SwitchValue::AsAsked},
        {tbr::Delete, false, {"delete"}, {3}, {"Delete Record"}, "mnuDelete", {"delete", "mnuDelete"},
         SwitchValue::RecordLevel},
        {tbr::EditGroup, true, {"cut", "copy", "paste"}, {17, 18, 19}, {"Cut Field", "Copy Field", "Paste Field"},
         "mnuEdit", {"cut", "mnuCut", "copy", "mnuCopy", "paste", "mnuPaste"}, SwitchValue::RecordLevel},
        {tbr::Print, true, {"print"}, {4}, {"Print Reports"}, "mnuPrint", {"print", "mnuPrint"},
         SwitchValue::RecordLevel},
        {tbr::Preview, false, {"preview"}, {5}, {"Print Preview"}, "mnuPrintPreview", {"preview", "mnuPreview"},
         SwitchValue::RecordLevel},
        {tbr::Navigate, true, {"movefirst", "moveprior", "movenext", "movelast"}, {6, 7, 8, 9},
         {"Move to First Record", "Move to Prior Record", "Move to Next Record", "Move to Last Record"},
         "mnuNavigation",
         {"movefirst", "mnuNavigateRecord(1)", "moveprior", "mnuNavigateRecord(2)", "movenext",
          "mnuNavigateRecord(3)", "movelast", "mnuNavigateRecord(4)", "mnuNavigation"},
         SwitchValue::Navigation},
        {tbr::Search, true, {"search", "findnext"}, {10, 11}, {"Search for Record", "Find Next Record"}, "",
         {"mnuFind", "search", "mnusearch", "findnext", "mnuFindNext"}, SwitchValue::Navigation},
        {tbr::Return, false, {"return"}, {12}, {"Return"}, "", {"return", "mnuReturn"}, SwitchValue::AsAsked},
        {tbr::Exit, false, {"exit"}, {13}, {"Exit %T"}, "", {"exit", "mnuExit"}, SwitchValue::AsAsked},
        {tbr::Help, true, {"help"}, {14}, {"Help"}, "", {"help", "mnuHelp"}, SwitchValue::AsAsked},
    };
    // clang-format on
    return groups;
}

// Gives the edit mode of a tab as a writable reference; a tab outside gintEditMode raises
// SubscriptOutOfRange instead of reading past the array.
int &editModeSlot(int tab)
{
    if (tab < 0 || tab >= int(gintEditMode.size()))
        raiseError(vberr::SubscriptOutOfRange);
    return gintEditMode[std::size_t(tab)];
}

namespace {

// The error the control lookups give for a name the window lacks, so callers can skip only that
// case and let other errors pass on.
bool isMissingMember(const VbError &e)
{
    return e.number == vberr::PropertyNotSupported;
}

// Menu names may carry an index, as "mnuNavigateRecord(3)"; a name with one is looked up as that
// element of the control array, a plain name as a single control.
Control &menuControl(Form &window, const QString &text)
{
    QString name;
    int index;
    splitControlName(text, name, index);
    return index >= 0 ? window.control(name, index) : window.control(name);
}

} // namespace

// A window without ImageList1 or Toolbar1 raises an error that the outer handler reports, so
// nothing is built.
void SetToolbars(Form &pictureSource, Form &window, long buttonSet, const Variant &imageSize)
{
    try {
        auto *images = window.control(QStringLiteral("ImageList1")).as<ImageList>();
        auto *bar = window.control(QStringLiteral("Toolbar1")).as<Toolbar>();
        if (!images || !bar)
            raiseError(vberr::PropertyNotSupported, QStringLiteral("Toolbar1"));
        int size = imageSize.toInt();
        images->ImageHeight = size;
        images->ImageWidth = size;
        // The %W in tooltips reads "File" when the Open group is chosen, else "Record": New and
        // Save give "New Record" and "Save Record" unless Open is in the set too.
        const QString word =
            (buttonSet & tbr::Open) ? QStringLiteral("File") : QStringLiteral("Record");
        const auto &groups = toolbarButtonGroups();

        for (const auto &g : groups)
            if (buttonSet & g.bit)
                for (int picture : g.pictures)
                    images->add(
                        pictureSource.control(QStringLiteral("imgPicture"), picture).Picture());
        bar->setImageList(images);

        // Image indexes count from 1 in the order the pictures were added above; with New and Save
        // chosen, "new" gets image 1 (picture 0) and "save" image 2 (picture 2).
        int image = 0;
        bar->addButton(QString(), tbrSeparator);
        for (const auto &g : groups) {
            if (buttonSet & g.bit) {
                if (g.separatorFirst)
                    bar->addButton(QString(), tbrSeparator);
                for (int k = 0; k < g.keys.size(); ++k) {
                    ++image;
                    bar->addButton(g.keys[k], tbrDefault, image);
                    QString tip = g.toolTips[k];
                    tip.replace(QLatin1String("%W"), word)
                        .replace(QLatin1String("%T"), gstrAppTitle);
                    bar->setButtonToolTip(g.keys[k], tip);
                    bar->button(g.keys[k]).description = tip;
                }
                if (!g.menuShown.isEmpty()) {
                    // A window lacking the group's menu still gets its buttons; any other error
                    // ends the whole build.
                    try {
                        window.control(g.menuShown).setVisible(true);
                    } catch (const VbError &e) {
                        if (!isMissingMember(e))
                            throw;
                    }
                }
            }
            // This separator follows the Search group's place in the table whether or not Search
            // was chosen, keeping Return, Exit and Help apart from the buttons before them.
            if (g.bit == tbr::Search)
                bar->addButton(QString(), tbrSeparator);
        }
        bar->Wrappable = false;
        bar->AllowCustomize = false;
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("SetToolbars"), e);
    }
}

namespace {
// The windows whose changes are pending, each its own: gblnChangesPending says whether any window
// has unsaved changes. Set with no window in the list (by no window in particular), the flag stands
// for every window; cleared, it stands for none, whatever the list held.
QList<QPointer<Form>> &pendingWindows()
{
    static QList<QPointer<Form>> windows;
    return windows;
}

// The list as the flag says it is: emptied when the flag was cleared, and without the windows that
// are gone (whose changes went with them).
QList<QPointer<Form>> &currentPendingWindows()
{
    auto &windows = pendingWindows();
    if (!gblnChangesPending) {
        windows.clear();
    } else if (!windows.isEmpty()) {
        windows.removeAll(QPointer<Form>());
        if (windows.isEmpty())
            gblnChangesPending = false;
    }
    return windows;
}
} // namespace

// True when the flag is set and either no window is listed, since the flag then stands for every
// window, or this window is in the list.
bool changesPendingFor(const Form &window)
{
    const auto &windows = currentPendingWindows();
    return gblnChangesPending &&
           (windows.isEmpty() || windows.contains(const_cast<Form *>(&window)));
}

// Prefers the given window; otherwise the first listed window, or null when none is listed and the
// flag does not cover the given one.
Form *windowWithChangesPending(Form &first)
{
    if (changesPendingFor(first))
        return &first;
    const auto &windows = currentPendingWindows();
    return windows.isEmpty() ? nullptr : windows.first().data();
}

// Only a listed window changes the flag, which stays set while others remain; with an empty list
// the flag is left as it is.
void forgetChangesPending(const Form &window)
{
    auto &windows = currentPendingWindows();
    if (windows.removeAll(const_cast<Form *>(&window)) > 0)
        gblnChangesPending = !windows.isEmpty();
}

// Clearing for one window when several are listed keeps the flag set for the others; clearing with
// an empty list clears it for all.
void SetToolbarState(Form &window, bool changesPending, int tab)
{
    auto &windows = currentPendingWindows();
    if (changesPending) {
        if (!windows.contains(&window))
            windows.append(&window);
        gblnChangesPending = true;
    } else if (windows.isEmpty()) {
        gblnChangesPending = false;
    } else {
        windows.removeAll(&window);
        gblnChangesPending = !windows.isEmpty();
    }
    DoEvents();
    // The flag is read again by SetToolbarMode: a call made while events ran cannot be undone here.
    int mode = editModeSlot(tab);
    SetToolbarMode(window, mode, tab);
}

void SetToolbarMode(Form &window, int mode, int tab)
{
    try {
        switch (mode) {
        case EditViewing:
            EnableDisableToolbars(window, true, kMaskViewingOn, tab);
            EnableDisableToolbars(window, false, kMaskViewingOff, tab);
            break;
        case EditModifying:
        case EditAdding:
            EnableDisableToolbars(window, true, kMaskEditingOn, tab);
            // Save is switched after the On mask, so it is on only while this window has pending
            // changes, whatever the On mask holds.
            EnableDisableToolbars(window, changesPendingFor(window), tbr::Save, tab);
            EnableDisableToolbars(window, false, kMaskEditingOff, tab);
            break;
        case EditNoRecords:
            EnableDisableToolbars(window, true, kMaskNoRecordsOn, tab);
            EnableDisableToolbars(window, false, kMaskNoRecordsOff, tab);
            break;
        default:
            break;
        }
    } catch (const std::exception &) {
        // A window lacking a piece still gets the rest switched; nothing is reported.
    }
}

// Record level groups go off for a tab outside 0 to 20 or one in EditNoRecords; navigation groups
// go off for a tab outside 0 to 3 or one with fewer than two records. Turning on with tab 2
// holding one record thus leaves Navigate and Search off while AsAsked groups come on.
void EnableDisableToolbars(Form &window, bool value, long mask, int tab)
{
    bool recordLevel = value;
    if (tab < 0 || tab > 20)
        recordLevel = false;
    else if (tab < int(gintEditMode.size()) && gintEditMode[std::size_t(tab)] == EditNoRecords)
        recordLevel = false;
    bool navigation = value;
    if (tab < 0 || tab > 3 || tab >= int(glngRecordCount.size()) ||
        glngRecordCount[std::size_t(tab)] < 2)
        navigation = false;

    Toolbar *bar = window.toolbar();
    for (const auto &g : toolbarButtonGroups()) {
        if (!(mask & g.bit))
            continue;
        bool v = g.value == SwitchValue::AsAsked       ? value
                 : g.value == SwitchValue::RecordLevel ? recordLevel
                                                       : navigation;
        // A group whose button the window hides offers no command through its menus either.
        bool hidden = false;
        // Any hidden button in a group counts: hiding "copy" leaves the Edit group's cut, copy and
        // paste menus all disabled.
        if (bar)
            for (const QString &key : g.keys)
                if (bar->hasButton(key) && bar->button(key).action &&
                    !bar->button(key).action->isVisible())
                    hidden = true;
        for (const QString &item : g.switched) {
            try {
                // Names beginning with "mnu", in either case as given, are menus; the rest are
                // toolbar keys, which take the value even when hidden.
                if (item.startsWith(QLatin1String("mnu")))
                    menuControl(window, item).setEnabled(v && !hidden);
                else if (bar)
                    bar->setButtonEnabled(item, v);
            } catch (const VbError &) {
                // A button or menu that the window lacks is skipped.
            }
        }
    }
}

// Hiding a button disables the menus of each group holding its key; showing it enables no menu,
// which waits for the next EnableDisableToolbars.
void ShowToolbarButton(Form &window, const QString &key, bool visible)
{
    Toolbar *bar = window.toolbar();
    if (!bar || !bar->hasButton(key) || !bar->button(key).action)
        return;
    bar->button(key).action->setVisible(visible);
    for (const auto &g : toolbarButtonGroups()) {
        if (!g.keys.contains(key) || visible)
            continue;
        for (const QString &item : g.switched)
            if (item.startsWith(QLatin1String("mnu")))
                try {
                    menuControl(window, item).setEnabled(false);
                } catch (const VbError &) {
                }
    }
}

// The copies are taken when the object is made; the pending windows are taken from the pruned
// list, so windows already gone are not saved.
struct SavedEditState::Data
{
    decltype(gintEditMode) modes = gintEditMode;
    decltype(gvarBookmark) bookmarks = gvarBookmark;
    decltype(glngRecordCount) counts = glngRecordCount;
    decltype(glngRecordNumber) numbers = glngRecordNumber;
    QList<QPointer<Form>> windows = currentPendingWindows();
    bool pending = gblnChangesPending;
};

// Clears the pending state after saving it, so code run while this object lives starts with no
// changes pending in any window.
SavedEditState::SavedEditState() : d(new Data)
{
    gblnChangesPending = false;
    pendingWindows().clear();
}

// Restores every saved global and the window list, then prunes it again so windows closed
// meanwhile drop out and an emptied list clears the flag.
SavedEditState::~SavedEditState()
{
    gintEditMode = d->modes;
    gvarBookmark = d->bookmarks;
    glngRecordCount = d->counts;
    glngRecordNumber = d->numbers;
    gblnChangesPending = d->pending;
    pendingWindows() = d->windows;
    // A window under the dialog that went meanwhile took its changes with it.
    currentPendingWindows();
    delete d;
}

// One picture box per toolbar picture, each 540 twips square, stepped 60 twips to the right:
// imgPicture(3) sits at left 300, top 240, inside the given container.
QList<ControlDef> toolbarPictureControls(const QString &container)
{
    QList<ControlDef> out;
    for (int i = 0; i < kToolbarPictureCount; ++i)
        out.append(ControlDef{QStringLiteral("imgPicture(%1)").arg(i), ControlKind::PictureBox,
                              QString(), 120 + i * 60, 240, 540, 540, container, 0, false});
    return out;
}

// Gives each imgPicture(i) toolbar picture i; SetToolbars reads these by picture number, so this
// must run before it.
void LoadToolbarPictures(Form &pictureSource)
{
    for (int i = 0; i < kToolbarPictureCount; ++i)
        pictureSource.control(QStringLiteral("imgPicture"), i).setPicture(toolbarPicture(i));
}

} // namespace zentrak
