// The toolbar of a record window: buttons, separators, pictures and tool tips per button set, and
// the switching of buttons and menus by edit mode.
#include "platform/forms/Toolbar.h"
#include "core/Globals.h"
#include "framework/SetToolBar.h"
#include "platform/forms/Form.h"
#include "platform/forms/Layout.h"
#include "platform/forms/Widgets.h"
#include "platform/vb/Pause.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace zentrak;

namespace {

// Every menu the button table names, hidden as the windows design them.
// clang-format off
const QList<MenuDef> kAllMenus = {
    {"mnuFile", "&File"},
    {"mnuNew", "&New", "mnuFile", false},
    {"mnuOpen", "&Open", "mnuFile"},
    {"mnuModify", "&Modify", "mnuFile", false},
    {"mnuSave", "&Save", "mnuFile", false},
    {"mnuCancel", "&Cancel", "mnuFile", false},
    {"mnuDelete", "Delete", "mnuFile", false},
    {"mnuPrint", "&Print", "mnuFile", false},
    {"mnuPrintPreview", "Pre&view", "mnuFile", false},
    {"mnuPreview", "Preview", "mnuPrintPreview"},
    {"mnuReturn", "&Return", "mnuFile"},
    {"mnuExit", "E&xit", "mnuFile"},
    {"mnuEdit", "&Edit", "", false},
    {"mnuCut", "Cu&t", "mnuEdit"},
    {"mnuCopy", "&Copy", "mnuEdit"},
    {"mnuPaste", "&Paste", "mnuEdit"},
    {"mnuNavigation", "&Records", "", false},
    {"mnuNavigateRecord(1)", "&First", "mnuNavigation"},
    {"mnuNavigateRecord(2)", "&Prior", "mnuNavigation"},
    {"mnuNavigateRecord(3)", "&Next", "mnuNavigation"},
    {"mnuNavigateRecord(4)", "&Last", "mnuNavigation"},
    {"mnuFind", "&Find", "mnuNavigation"},
    {"mnusearch", "&Search", "mnuNavigation"},
    {"mnuFindNext", "Find &Next", "mnuNavigation"},
    {"mnuHelp", "&Help"},
    {"mnuAbout", "&About", "mnuHelp"},
};
// clang-format on

std::unique_ptr<Form> makeWindow(const QString &name, long set,
                                 const QList<MenuDef> &menus = kAllMenus)
{
    // Builds a window with a toolbar, an image list and a frame of source pictures.
    // LoadToolbarPictures and SetToolbars then fill the toolbar for the given button set, with an
    // image size of 32.
    auto f = std::make_unique<Form>(name);
    QList<ControlDef> table = {
        {"Toolbar1", ControlKind::Toolbar, "", 0, 0, 0, 630},
        {"ImageList1", ControlKind::ImageList, ""},
        {"fraICONs", ControlKind::Frame, "", 0, 2000, 9000, 900, "", 0, false}};
    // Adds the picture controls that the toolbar images are copied from.
    table += toolbarPictureControls("fraICONs");
    buildControls(*f, table);
    buildMenus(*f, menus);
    LoadToolbarPictures(*f);
    SetToolbars(*f, *f, set, Variant(short(32)));
    return f;
}

// "sep" for a separator, else the key with its image number.
QStringList layout(Form &f)
{
    QStringList out;
    Toolbar *t = f.toolbar();
    // Toolbar buttons are numbered from 1.
    for (int i = 1; i <= t->buttonCount(); ++i) {
        const auto &b = t->button(i);
        out << (b.style == tbrSeparator ? QStringLiteral("sep")
                                        : QStringLiteral("%1:%2").arg(b.key).arg(b.image));
    }
    return out;
}

// File and Help are visible by design and so are left out. Menu arrays share one name, so
// duplicates are removed.
QStringList visibleMenus(Form &f)
{
    QStringList out;
    for (Control *c : f.Controls())
        if (c->kind() == ControlKind::Menu && c->Visible() && c->Name() != "mnuFile" &&
            c->Name() != "mnuHelp")
            out << c->Name();
    out.removeDuplicates();
    return out;
}

} // namespace

// Images are numbered in toolbar order, so the image list holds one picture per keyed button,
// counted by the colons in the expected string.
TEST(SetToolbars, EachWindowsSetGivesItsButtonsSeparatorsAndPictures)
{
    gstrAppTitle = "Zentrak";
    struct Case
    {
        long set;
        QString expected;
    };
    // clang-format off
    const Case cases[] = {
        {kButtonsMainMenu, "sep new:1 modify:2 save:3 cancel:4 delete:5 sep print:6 sep movefirst:7 moveprior:8 "
                           "movenext:9 movelast:10 sep search:11 findnext:12 sep exit:13"},
        {kButtonsClients, "sep new:1 modify:2 save:3 cancel:4 sep print:5 sep movefirst:6 moveprior:7 movenext:8 "
                          "movelast:9 sep search:10 findnext:11 sep return:12"},
        {kButtonsCover, "sep new:1 modify:2 save:3 cancel:4 delete:5 sep print:6 sep movefirst:7 moveprior:8 "
                        "movenext:9 movelast:10 sep search:11 findnext:12 sep return:13"},
        {kButtonsComments, "sep new:1 modify:2 save:3 cancel:4 delete:5 sep movefirst:6 moveprior:7 movenext:8 "
                           "movelast:9 sep return:10"},
        {kButtonsPOs, "sep modify:1 save:2 cancel:3 sep return:4"},
        {kButtonsSetup, "sep new:1 modify:2 save:3 cancel:4 sep return:5"},
        // Preview without print follows without a separator; help has one of its own.
        {tbr::Save | tbr::Preview | tbr::Help, "sep save:1 preview:2 sep sep help:3"},
    };
    // clang-format on
    for (const Case &c : cases) {
        auto f = makeWindow("frmTool", c.set);
        EXPECT_EQ(layout(*f).join(' '), c.expected) << std::hex << c.set;
        EXPECT_EQ(f->control("ImageList1").as<ImageList>()->count(), c.expected.count(':'));
        // SetToolbars leaves wrapping off for each set.
        EXPECT_FALSE(f->toolbar()->Wrappable);
    }
}

TEST(SetToolbars, PicturesFollowTheToolbarOrderAndToolTipsNameTheRecordOrFile)
{
    gstrAppTitle = "Zentrak";
    auto f = makeWindow("frmTool", kButtonsMainMenu);
    auto *images = f->control("ImageList1").as<ImageList>();
    // The size passed to SetToolbars in makeWindow.
    EXPECT_EQ(images->ImageWidth, 32);
    // modify is picture 21 of the source, the second picture of this toolbar.
    EXPECT_EQ(images->image(2).toImage(), toolbarPicture(21).toImage());
    // Exit is picture 13 both in this toolbar and in the source.
    EXPECT_EQ(images->image(13).toImage(), toolbarPicture(13).toImage());
    Toolbar *t = f->toolbar();
    EXPECT_EQ(t->button("new").toolTipText, "New Record");
    EXPECT_EQ(t->button("save").description, "Save Record");
    EXPECT_EQ(t->button("cancel").toolTipText, "Cancel Changes");
    // The exit tip includes gstrAppTitle, set at the start of the test.
    EXPECT_EQ(t->button("exit").toolTipText, "Exit Zentrak");
    EXPECT_EQ(t->button("findnext").toolTipText, "Find Next Record");
    // The tip also reaches the button's QAction.
    EXPECT_EQ(t->button("new").action->toolTip(), "New Record");

    // With an Open button in the set, the tips speak of files instead of records.
    auto withOpen = makeWindow("frmTool", tbr::New | tbr::Open | tbr::Modify | tbr::Save);
    EXPECT_EQ(withOpen->toolbar()->button("new").toolTipText, "New File");
    EXPECT_EQ(withOpen->toolbar()->button("open").toolTipText, "Open File");
    EXPECT_EQ(withOpen->toolbar()->button("modify").toolTipText, "Modify File");
}

TEST(SetToolbars, MenusOfTheChosenGroupsAreShownAndMissingOnesSkipped)
{
    auto f = makeWindow("frmTool", kButtonsMainMenu);
    // mnuEdit is absent from the expected list although its items are shown.
    EXPECT_EQ(visibleMenus(*f).join(' '),
              "mnuNew mnuOpen mnuModify mnuSave mnuCancel mnuDelete mnuPrint mnuPreview "
              "mnuReturn mnuExit mnuCut mnuCopy mnuPaste mnuNavigation mnuNavigateRecord "
              "mnuFind mnusearch mnuFindNext mnuAbout");
    auto pos = makeWindow("frmPOs", kButtonsPOs);
    // Delete and Print stay hidden: not in the set.
    EXPECT_FALSE(pos->control("mnuDelete").Visible());
    EXPECT_FALSE(pos->control("mnuPrint").Visible());
    EXPECT_TRUE(pos->control("mnuModify").Visible());
    // A window without most menus still gets all its buttons.
    auto bare = makeWindow("frmBare", kButtonsCover,
                           {{"mnuFile", "&File"}, {"mnuSave", "&Save", "mnuFile", false}});
    // 18 entries, buttons and separators together, as in the kButtonsCover row of the first test.
    EXPECT_EQ(bare->toolbar()->buttonCount(), 18);
    EXPECT_TRUE(bare->control("mnuSave").Visible());
}

// Which buttons and menus each mode enables, with the tab's record count and the changes flag.
TEST(SetToolbarMode, MasksPerModeSwitchButtonsAndMenusTogether)
{
    // Used both as the button set and as the mask that enables everything.
    const long all = 0x7FFE;
    auto f = makeWindow("frmTool", all);
    Toolbar *t = f->toolbar();
    // clang-format off
    const QStringList keys = {"new", "open", "modify", "save", "cancel", "delete", "cut", "copy", "paste", "print",
                              "preview", "movefirst", "moveprior", "movenext", "movelast", "search", "findnext"};
    // clang-format off
    const QStringList menus = {"mnuNew", "mnuOpen", "mnuModify", "mnuSave", "mnuCancel", "mnuDelete", "mnuCut",
                               "mnuCopy", "mnuPaste", "mnuPrint", "mnuPreview", "mnuNavigateRecord(1)",
                               "mnuNavigateRecord(2)", "mnuNavigateRecord(3)", "mnuNavigateRecord(4)", "mnuFind",
                               "mnuFindNext"};
    // For example, mode 0 with one record enables no navigation or search, while two records add
    // them; mode 1 enables save only when changes are pending.
    struct Case
    {
        int mode;
        bool pending;
        long count;
        QString enabled; // the keys left enabled, in the order of `keys`
    };
    // clang-format on
    // clang-format on
    // clang-format off
    const Case cases[] = {
        {0, false, 1, "new open modify delete print preview"},
        {0, false, 2, "new open modify delete print preview movefirst moveprior movenext movelast search findnext"},
        {1, false, 5, "cancel cut copy paste"},
        {1, true, 5, "save cancel cut copy paste"},
        {2, true, 0, "save cancel cut copy paste"},
        {4, false, 0, "new"},
        {4, false, 3, "new"},
    };
    // clang-format on
    for (const Case &c : cases) {
        // Start from everything enabled, and Return/Exit/Help disabled: the cycle never touches
        // them.
        EnableDisableToolbars(*f, true, all, 0);
        for (const char *k : {"return", "exit", "help"})
            t->setButtonEnabled(k, false);
        // SetToolbarMode reads the tab's mode, record count and pending flag from these globals.
        gintEditMode[1] = c.mode;
        glngRecordCount[1] = c.count;
        gblnChangesPending = c.pending;
        SetToolbarMode(*f, c.mode, 1);
        QStringList on;
        for (int i = 0; i < keys.size(); ++i) {
            QString name;
            int index;
            // Menu arrays are named like mnuNavigateRecord(1), so the name is split to fetch the
            // indexed control.
            splitControlName(menus[i], name, index);
            Control &m = index >= 0 ? f->control(name, index) : f->control(name);
            // Each button must match its menu's enabled state.
            EXPECT_EQ(t->buttonEnabled(keys[i]), m.Enabled())
                << keys[i].toStdString() << " mode " << c.mode;
            if (t->buttonEnabled(keys[i]))
                on << keys[i];
        }
        EXPECT_EQ(on.join(' '), c.enabled)
            << "mode " << c.mode << " pending " << c.pending << " count " << c.count;
        for (const char *k : {"return", "exit", "help"})
            EXPECT_FALSE(t->buttonEnabled(k)) << k;
    }
}

TEST(SetToolbarMode, ModesOutsideTheCycleAndTabsOutOfRangeChangeNothing)
{
    auto f = makeWindow("frmTool", kButtonsMainMenu);
    Toolbar *t = f->toolbar();
    EnableDisableToolbars(*f, true, 0x7FFE, 0);
    // These modes fall outside the cycle, so nothing that was enabled is turned off.
    for (int mode : {-1, 3, 5}) {
        SetToolbarMode(*f, mode, 0);
        EXPECT_TRUE(t->buttonEnabled("save")) << mode;
        EXPECT_TRUE(t->buttonEnabled("new")) << mode;
    }
    // Navigation is off outside tabs 0-3; record-level commands outside 0-20.
    glngRecordCount[0] = 9;
    // Tab 5 is past 3, so navigation stays off while modify is on.
    EnableDisableToolbars(*f, true, kMaskViewingOn, 5);
    EXPECT_TRUE(t->buttonEnabled("modify"));
    EXPECT_FALSE(t->buttonEnabled("movenext"));
    // Tab 21 is past 20, so modify is off too while new stays on.
    EnableDisableToolbars(*f, true, kMaskViewingOn, 21);
    EXPECT_FALSE(t->buttonEnabled("modify"));
    EXPECT_TRUE(t->buttonEnabled("new"));
}

TEST(SetToolbarState, StoresTheFlagThenAppliesTheTabsMode)
{
    setPauseScale(0);
    auto f = makeWindow("frmTool", kButtonsMainMenu);
    gintEditMode[0] = EditModifying;
    // Stores the flag and reapplies the modifying mode of tab 0, so pending changes enable save.
    SetToolbarState(*f, true, 0);
    EXPECT_TRUE(gblnChangesPending);
    EXPECT_TRUE(f->toolbar()->buttonEnabled("save"));
    // Without pending changes save is off, but cancel stays on.
    SetToolbarState(*f, false, 0);
    EXPECT_FALSE(gblnChangesPending);
    EXPECT_FALSE(f->toolbar()->buttonEnabled("save"));
    EXPECT_TRUE(f->toolbar()->buttonEnabled("cancel"));
    // Tab 21 must raise VbError number 9.
    try {
        SetToolbarState(*f, true, 21);
        FAIL();
    } catch (const VbError &e) {
        EXPECT_EQ(e.number, 9);
    }
    // The flag is stored before the failure, so it stays true.
    EXPECT_TRUE(gblnChangesPending);
}
