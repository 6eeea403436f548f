// What every record window inherits from the cycle without writing a line: a refused write keeps
// the entry, positions are counted from the recordset, Return leaves no edit behind, the pending
// flag belongs to its window, a modal dialog gets the shared edit state back, activation brings the
// window's own field rules back, and the options a window can choose instead of overriding a step.
#include "RecordWindowFixture.h"

#include "platform/vb/VbError.h"

#include <QAction>
#include <QTest>

using namespace zentrak;
using namespace zentrak::test;

namespace {

const QString kNoRecords =
    QStringLiteral("There are no matching records in the Database\rBegin by adding new records");

// The test window, with the options each test chooses.
RecordWindowSpec g_spec;

class frmOptions : public FormInstance<frmOptions, RecordWindow>
{
public:
    // Named as the test window, so the rules of the test control database are its own.
    frmOptions() : FormInstance(QStringLiteral("frmPeople"), g_spec) {}

    void activate() { Form_Activate(); }
    // The mode the tab was in when the defaults of a new record were set.
    int defaultsMode = -1;

protected:
    void fillLists(int tab) override
    {
        if (tab != 0)
            return;
        Control &c = control(QStringLiteral("cboKind"));
        c.Clear();
        for (const auto &[text, id] : QList<QPair<QString, long>>{{"Client", 1}, {"Agency", 2}}) {
            c.AddItem(text);
            c.setItemData(c.NewIndex(), id);
        }
    }
    void newRecordDefaults(int tab) override
    {
        defaultsMode = gintEditMode.at(std::size_t(tab));
        if (tab == 0)
            control(QStringLiteral("txtNotes")).setText(QStringLiteral("new"));
    }
};

class RecordDefaultsTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        g_spec = peopleSpec();
    }
    void TearDown() override
    {
        if (frmOptions::loaded())
            delete frmOptions::existing();
        RecordWindowTest::TearDown();
    }

    frmOptions &open()
    {
        frmOptions &w = frmOptions::instance();
        w.Show();
        return w;
    }
    // Fills the required fields of a person, as typed.
    void enterPerson(frmOptions &w, const QString &name, const QString &notes)
    {
        w.control("txtName").setText(name);
        w.control("cboKind").setListIndex(0);
        w.control("txtNotes").setText(notes);
    }
    long people(const QString &where = QStringLiteral("1 = 1"))
    {
        return master
            .OpenRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM People WHERE ") + where)
            ->value("n")
            .toLong();
    }
};

} // namespace

// A write the database refuses never ends the program and never loses the entry: the window's
// duplicate box or the database's own text, the edit mode, the typed values and Save kept, and
// nothing of the refused row written later by a move.
TEST_F(RecordDefaultsTest, ARefusedWriteKeepsTheEntryAndWritesNothing)
{
    master.Execute("CREATE UNIQUE INDEX PeopleName ON People (PersonName)");
    master.Execute("CREATE TRIGGER NoSecrets BEFORE INSERT ON People WHEN NEW.Notes = 'secret' "
                   "BEGIN SELECT RAISE(ABORT, 'Notes may not be secret'); END");
    master.Execute("CREATE TRIGGER NoSecretsLater BEFORE UPDATE ON People WHEN NEW.Notes = "
                   "'secret' BEGIN SELECT RAISE(ABORT, 'Notes may not be secret'); END");
    const struct
    {
        const char *command;
        const char *name;
        const char *notes;
        QString message;
    } cases[] = {
        {"new", "Ann", "again", kDuplicateRecordMessage},
        {"new", "Cy", "secret", "Notes may not be secret"},
        {"modify", "Ann", "renamed", kDuplicateRecordMessage},
        {"modify", "Bob", "secret", "Notes may not be secret"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.notes);
        master.Execute("DELETE FROM People");
        addPeople({"Ann", "Bob"});
        frmOptions &w = open();
        w.toolbar()->click("movelast");
        w.toolbar()->click(c.command);
        const int mode = QLatin1String(c.command) == "new" ? EditAdding : EditModifying;
        enterPerson(w, c.name, c.notes);
        boxes.shown.clear();
        w.toolbar()->click("save");

        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown[0].prompt.contains(c.message))
            << boxes.shown[0].prompt.toStdString();
        EXPECT_EQ(boxes.shown[0].title, "People Information");
        EXPECT_EQ(gintEditMode[0], mode);
        EXPECT_EQ(w.control("txtName").Text(), c.name);
        EXPECT_EQ(w.control("txtNotes").Text(), c.notes);
        EXPECT_TRUE(gblnChangesPending);
        EXPECT_TRUE(enabled(w, "save"));
        EXPECT_FALSE(w.recordset(0)->EditMode());

        // The user gives up: the rows are as they were.
        boxes.answer(vbYes);
        w.toolbar()->click("cancel");
        w.toolbar()->click("movefirst");
        EXPECT_EQ(people(), 2);
        EXPECT_EQ(people("PersonName = 'Bob' AND Notes IS NULL"), 1);
        EXPECT_EQ(w.control("txtName").Text(), "Ann");
        delete frmOptions::existing();
    }
}

// A recordset that is not open refuses the write: never reported as stored.
TEST_F(RecordDefaultsTest, AWriteWithoutAnOpenRecordsetIsRefused)
{
    addPeople({"Ann"});
    frmOptions &w = open();
    w.toolbar()->click("modify");
    enterPerson(w, "Annie", "x");
    w.recordset(0)->Close();
    boxes.shown.clear();
    EXPECT_FALSE(w.cmdSave());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.contains(errorText(vberr::ObjectClosed)));
    EXPECT_EQ(gintEditMode[0], EditModifying);
    EXPECT_EQ(w.control("txtName").Text(), "Annie");
    EXPECT_EQ(people("PersonName = 'Annie'"), 0);
}

// After Save the position comes from the recordset: the new row is counted and the moves reach
// it; a find that lands and a modal dialog count again too.
TEST_F(RecordDefaultsTest, PositionsAreCountedFromTheRecordset)
{
    addPeople({"Ann", "Bob", "Cy"});
    frmOptions &w = open();
    EXPECT_EQ(recordPositionText(0), "Record 1 of 3");
    w.toolbar()->click("new");
    enterPerson(w, "Dee", "");
    w.toolbar()->click("save");
    EXPECT_EQ(recordPositionText(0), "Record 4 of 4");
    EXPECT_EQ(statusText(w), "Record 4 of 4");
    w.toolbar()->click("movefirst");
    w.toolbar()->click("movelast");
    EXPECT_EQ(w.control("txtName").Text(), "Dee");
    EXPECT_EQ(recordPositionText(0), "Record 4 of 4");

    // A search moved the recordset: the find shows the row with its own position.
    w.recordset(0)->MoveFirst();
    w.recordset(0)->MoveNext();
    w.recordFound(0);
    EXPECT_EQ(w.control("txtName").Text(), "Bob");
    EXPECT_EQ(recordPositionText(0), "Record 2 of 4");

    // A modal dialog works on the shared state and moves the window's rows; afterwards the
    // window's state is its own again and its position is counted.
    w.toolbar()->click("modify");
    w.control("txtNotes").setText("typed");
    ASSERT_TRUE(gblnChangesPending);
    bool pendingInside = true;
    w.runModalDialog([&] {
        pendingInside = gblnChangesPending;
        gintEditMode[0] = EditAdding;
        gblnChangesPending = true;
        glngRecordCount[0] = 99;
        gvarBookmark[0] = Variant();
        w.recordset(0)->MoveLast();
    });
    EXPECT_FALSE(pendingInside);
    EXPECT_EQ(gintEditMode[0], EditModifying);
    EXPECT_TRUE(gblnChangesPending);
    EXPECT_FALSE(gvarBookmark[0].isEmpty());
    EXPECT_EQ(recordPositionText(0), "Record 4 of 4");
    EXPECT_TRUE(enabled(w, "save"));
}

// Once the user agreed to abandon, Return and the close box leave no tab adding or modifying.
TEST_F(RecordDefaultsTest, ReturnAndTheCloseBoxLeaveNoEditBehind)
{
    master.Execute("INSERT INTO Places (City) VALUES ('Boston')");
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Return");
        addPeople({"Ann"});
        frmOptions &w = open();
        w.control("SSTab1").setTab(1);
        w.toolbar()->click("new");
        w.control("txtCity").setText("Chicago");
        ASSERT_EQ(gintEditMode[1], EditAdding);
        boxes.answer(vbYes);
        if (closeBox)
            EXPECT_TRUE(w.close());
        else
            w.toolbar()->click("return");
        EXPECT_FALSE(frmOptions::loaded());
        EXPECT_EQ(gintEditMode[1], EditViewing);
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_FALSE(gblnChangesPending);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The field rules in memory are those of the window loaded last; activation makes them this
// window's own again.
TEST_F(RecordDefaultsTest, ActivationBringsTheWindowsOwnFieldRulesBack)
{
    frmOptions &w = open();
    EXPECT_EQ(gintFieldCount, 7);
    Form other(QStringLiteral("frmOther"));
    buildControls(other, {{"txtName", ControlKind::TextBox, "", 0, 0, 1000, 285}});
    LoadFieldsDisabled(other);
    EXPECT_EQ(gintFieldCount, 1);
    EXPECT_EQ(fieldRulesWindow(), &other);
    w.activate();
    EXPECT_EQ(gintFieldCount, 7);
    EXPECT_EQ(fieldRulesWindow(), &w);
    EXPECT_EQ(gstrFieldName[2], "txtName");
}

// The pending flag belongs to the window whose change set it: another window neither clears it nor
// asks about it, and the owner's unload forgets it.
TEST_F(RecordDefaultsTest, ThePendingFlagBelongsToItsWindow)
{
    addPeople({"Ann"});
    frmOptions &w = open();
    w.toolbar()->click("modify");
    w.control("txtNotes").setText("typed");
    ASSERT_TRUE(gblnChangesPending);
    ASSERT_TRUE(changesPendingFor(w));

    Form other(QStringLiteral("frmOther"));
    EXPECT_FALSE(changesPendingFor(other));
    SetToolbarState(other, false, 0);
    EXPECT_TRUE(gblnChangesPending);
    boxes.shown.clear();
    EXPECT_TRUE(rtnAbandonChanges(other, 0, QString()));
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(gblnChangesPending);

    // The owner clears its own.
    boxes.answer(vbYes);
    w.toolbar()->click("cancel");
    EXPECT_FALSE(gblnChangesPending);

    // A window that goes takes its pending changes with it.
    w.toolbar()->click("modify");
    w.control("txtNotes").setText("typed again");
    ASSERT_TRUE(gblnChangesPending);
    w.Unload();
    EXPECT_FALSE(gblnChangesPending);
}

TEST_F(RecordDefaultsTest, TheEditSlotsCoverTabsZeroToTwenty)
{
    EXPECT_EQ(kMaxTabs, 21);
    for (int tab : {0, 3, 20}) {
        editModeSlot(tab) = EditAdding;
        EXPECT_EQ(gintEditMode.at(std::size_t(tab)), EditAdding) << tab;
        editModeSlot(tab) = EditViewing;
    }
    for (int tab : {-1, 21}) {
        try {
            editModeSlot(tab);
            ADD_FAILURE() << tab;
        } catch (const VbError &e) {
            EXPECT_EQ(e.number, vberr::SubscriptOutOfRange) << tab;
        }
    }
}

// --- The options a window chooses ---

TEST_F(RecordDefaultsTest, AnEmptyTabSaysSoInABoxUnlessTheWindowChoosesNot)
{
    for (const bool box : {true, false}) {
        SCOPED_TRACE(box ? "box" : "no box");
        g_spec.noRecordsBox = box;
        boxes.shown.clear();
        open();
        EXPECT_EQ(gintEditMode[0], EditNoRecords);
        EXPECT_EQ(prompts(), box ? QStringList{kNoRecords} : QStringList{});
        delete frmOptions::existing();
    }
}

TEST_F(RecordDefaultsTest, ReturnShowsTheMainWindowUnlessTheWindowChoosesNot)
{
    for (const bool shows : {true, false}) {
        SCOPED_TRACE(shows ? "shows" : "does not show");
        g_spec.returnShowsMainWindow = shows;
        pictures->Hide();
        frmOptions &w = open();
        w.toolbar()->click("return");
        EXPECT_FALSE(frmOptions::loaded());
        EXPECT_EQ(pictures->isVisible(), shows);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Defaults set while the tab still views mark nothing; set once it is adding, they are a change
// and Save is offered at once.
TEST_F(RecordDefaultsTest, TheDefaultsOfNewComeBeforeOrAfterTheTabIsAdding)
{
    const struct
    {
        NewDefaults when;
        int mode;
        bool saveOffered;
    } cases[] = {{NewDefaults::BeforeAdding, EditViewing, false},
                 {NewDefaults::WhileAdding, EditAdding, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        addPeople({"Ann"});
        g_spec.newDefaults = c.when;
        frmOptions &w = open();
        w.toolbar()->click("new");
        EXPECT_EQ(w.defaultsMode, c.mode);
        EXPECT_EQ(w.control("txtNotes").Text(), "new");
        EXPECT_EQ(gintEditMode[0], EditAdding);
        EXPECT_EQ(gblnChangesPending, c.saveOffered);
        EXPECT_EQ(enabled(w, "save"), c.saveOffered);
        boxes.answer(vbYes);
        w.toolbar()->click("cancel");
        delete frmOptions::existing();
    }
}

TEST_F(RecordDefaultsTest, ModifyOverAnEmptySetOnlyWhenTheWindowChoosesIt)
{
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        g_spec.modifyWhenEmpty = allowed;
        g_spec.noRecordsBox = false;
        frmOptions &w = open();
        ASSERT_EQ(gintEditMode[0], EditNoRecords);
        w.cmdModify();
        EXPECT_EQ(gintEditMode[0], allowed ? EditModifying : EditNoRecords);
        EXPECT_EQ(w.control("txtName").Locked(), !allowed);
        delete frmOptions::existing();
        gintEditMode = {};
    }
}

// An ID box shows its value and nothing more: no change mark, its caret left alone.
TEST_F(RecordDefaultsTest, APassiveFieldTakesNoChangeMarkAndNoSelectAll)
{
    for (FieldBinding &b : g_spec.fields)
        if (b.control == QLatin1String("txtNotes"))
            b.options = field::Passive;
    addPeople({"Ann"});
    frmOptions &w = open();
    w.toolbar()->click("modify");
    w.control("txtNotes").setText("12");
    EXPECT_FALSE(gblnChangesPending);
    EXPECT_FALSE(enabled(w, "save"));
    w.control("txtNotes").setSelStart(1);
    w.control("txtNotes").SetFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.control("txtNotes").SelLength(), 0);
    // A field without the option marks and selects.
    w.control("txtName").setText("Annie");
    EXPECT_TRUE(gblnChangesPending);
}

// A tab can hide toolbar buttons while it is in front; their menu commands stay off meanwhile.
TEST_F(RecordDefaultsTest, ATabHidesTheButtonsItDoesNotOffer)
{
    g_spec.tabs[1].hiddenButtons = {QStringLiteral("new"), QStringLiteral("movefirst")};
    master.Execute("INSERT INTO Places (City) VALUES ('Boston')");
    addPeople({"Ann"});
    frmOptions &w = open();
    auto shown = [&](const char *key) { return w.toolbar()->button(key).action->isVisible(); };
    EXPECT_TRUE(shown("new"));
    EXPECT_TRUE(w.control("mnuNew").Enabled());
    w.control("SSTab1").setTab(1);
    EXPECT_FALSE(shown("new"));
    EXPECT_FALSE(shown("movefirst"));
    EXPECT_TRUE(shown("modify"));
    EXPECT_FALSE(w.control("mnuNew").Enabled());
    w.control("SSTab1").setTab(0);
    EXPECT_TRUE(shown("new"));
    EXPECT_TRUE(w.control("mnuNew").Enabled());
}
