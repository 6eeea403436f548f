// Print, Search and Find Next as every record window inherits them from the toolbar and the menus:
// the window states what Print opens and what each tab's search looks for; the framework runs them
// on the current tab's recordset.
#include "RecordWindowFixture.h"
#include "support/framework/SearchDialog.h"

#include "framework/SearchScreen.h"
#include "platform/vb/VbError.h"

using namespace zentrak;
using namespace zentrak::test;

namespace {

RecordWindowSpec g_spec;

class frmCommands : public FormInstance<frmCommands, RecordWindow>
{
public:
    // Named as the test window, so the rules of the test control database are its own.
    frmCommands() : FormInstance(QStringLiteral("frmPeople"), g_spec) {}
};

struct CriterionCall
{
    int tab, option;
    QString text;
    bool operator==(const CriterionCall &) const = default;
};

class RecordCommandsTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        g_spec = peopleSpec();
        g_spec.menus += {{"mnuNavigation", "&Navigation"},
                         {"mnuFind", "&Find", "mnuNavigation"},
                         {"mnuFindNext", "Find &Next", "mnuNavigation"}};
        gstrFindCriteria.clear();
        gstrMsgTitle = QStringLiteral("People Information");
        addPeople({"Ann", "Bob", "Cy", "Dee", "Eve"});
    }
    void TearDown() override
    {
        if (frmCommands::loaded())
            delete frmCommands::existing();
        if (SearchScreen::loaded())
            SearchScreen::instance().Unload();
        gstrFindCriteria.clear();
        RecordWindowTest::TearDown();
    }

    frmCommands &open()
    {
        frmCommands &w = frmCommands::instance();
        w.Show();
        return w;
    }
    // A toolbar button, as a click on it raises it (enabled or not).
    void press(frmCommands &w, const char *key)
    {
        EventArgs args;
        args.key = QLatin1String(key);
        w.raiseEvent(w.control(QStringLiteral("Toolbar1")), Event::ButtonClick, args);
    }
    void menu(frmCommands &w, const char *name)
    {
        EventArgs args;
        w.raiseEvent(w.control(QLatin1String(name)), Event::Click, args);
    }
    // A search whose option 0 finds the first name at or after the text; every call is recorded.
    void searchByName()
    {
        g_spec.search.captions = [](int tab) -> std::array<QString, 3> {
            return {QStringLiteral("Search for Name ") + QString::number(tab),
                    QStringLiteral("Search for Kind"), QString()};
        };
        g_spec.search.criterion = [this](int tab, int option,
                                         const QString &text) -> std::optional<QString> {
            calls.append({tab, option, text});
            return QStringLiteral("PersonName >= '") + text + QLatin1Char('\'');
        };
    }
    // Runs the toolbar's Search, answering the dialog with the text and option 0; what the dialog
    // offered is kept.
    void search(frmCommands &w, const QString &typed)
    {
        answerSearchDialog(typed, 0, &offered);
        press(w, "search");
        QCoreApplication::processEvents();
    }

    QList<CriterionCall> calls;
    QStringList offered;
};

} // namespace

// Print runs what the window says it opens, from the toolbar and from the File menu; whatever
// fails there is passed over; a window that says nothing prints nothing.
TEST_F(RecordCommandsTest, PrintRunsWhatTheWindowOpens)
{
    int printed = 0;
    bool fail = false;
    g_spec.print = [&] {
        ++printed;
        if (fail)
            throw VbError(5, QStringLiteral("no printer"));
    };
    frmCommands &w = open();
    press(w, "print");
    EXPECT_EQ(printed, 1);
    menu(w, "mnuPrint");
    EXPECT_EQ(printed, 2);

    fail = true;
    press(w, "print");
    EXPECT_EQ(printed, 3);
    EXPECT_TRUE(frmCommands::loaded());
    EXPECT_TRUE(boxes.shown.isEmpty());
    delete frmCommands::existing();

    g_spec.print = {};
    frmCommands &plain = open();
    press(plain, "print");
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(frmCommands::loaded());
}

// Search offers the current tab's captions and finds with the criterion the option builds; Find
// Next goes on from the row shown and beeps past the last match. Showing the position counted
// again on a find is the window's choice.
TEST_F(RecordCommandsTest, SearchAndFindNextUseTheTabsSearch)
{
    for (const bool showsPosition : {false, true}) {
        SCOPED_TRACE(showsPosition ? "counting the position" : "only showing the row");
        searchByName();
        g_spec.search.showsPosition = showsPosition;
        calls.clear();
        frmCommands &w = open();
        ASSERT_EQ(w.control("txtName").Text(), "Ann");
        search(w, QStringLiteral("C"));
        EXPECT_EQ(offered, QStringList({"Search for Name 0", "Search for Kind", ""}));
        EXPECT_EQ(calls, QList<CriterionCall>({{0, 0, "C"}}));
        EXPECT_EQ(gstrFindCriteria, "PersonName >= 'C'");
        EXPECT_EQ(w.control("txtName").Text(), "Cy");
        EXPECT_EQ(glngRecordNumber[0], 3);

        beeps = 0;
        w.statusBar()->setPanelText(1, QStringLiteral("before"));
        press(w, "findnext");
        EXPECT_EQ(w.control("txtName").Text(), "Dee");
        EXPECT_EQ(statusText(w), showsPosition ? "Record 4 of 5" : "before");
        menu(w, "mnuFindNext");
        EXPECT_EQ(w.control("txtName").Text(), "Eve");
        press(w, "findnext");
        EXPECT_EQ(w.control("txtName").Text(), "Eve");
        EXPECT_EQ(beeps, 1);
        delete frmCommands::existing();
        gstrFindCriteria.clear();
    }
}

// A tab that does not move through the rows only beeps on Find Next; without a search so far, Find
// Next does nothing on any tab.
TEST_F(RecordCommandsTest, FindNextBeepsOnATabThatDoesNotMove)
{
    searchByName();
    g_spec.tabs[1].findNextBeeps = true;
    master.Execute("INSERT INTO Places (City) VALUES ('Boston')");
    frmCommands &w = open();
    w.control("SSTab1").setTab(1);
    beeps = 0;
    press(w, "findnext");
    EXPECT_EQ(beeps, 0);

    w.control("SSTab1").setTab(0);
    search(w, QStringLiteral("B"));
    EXPECT_EQ(w.control("txtName").Text(), "Bob");
    w.control("SSTab1").setTab(1);
    press(w, "findnext");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(w.control("txtCity").Text(), "Boston");
    w.control("SSTab1").setTab(0);
    EXPECT_EQ(w.control("txtName").Text(), "Bob");
    EXPECT_EQ(calls, QList<CriterionCall>({{0, 0, "B"}}));
}

// A failure of Find Next goes to the central handler under the window's name and the routine the
// window names (mnuFindNext_Click unless it says otherwise).
TEST_F(RecordCommandsTest, FindNextReportsAFailureUnderTheRoutineTheWindowNames)
{
    const struct
    {
        const char *routine;
        const char *reported;
    } cases[] = {{nullptr, "frmPeople:mnuFindNext_Click"}, {"FindNext", "frmPeople:FindNext"}};
    const RecordWindowSpec plain = g_spec;
    for (const auto &c : cases) {
        g_spec = plain;
        searchByName();
        if (c.routine)
            g_spec.search.findNextProcedure = QLatin1String(c.routine);
        frmCommands &w = open();
        gstrFindCriteria = QStringLiteral("PersonName >= 'C'");
        boxes.shown.clear();
        // The recordset gone from under the window: no criterion's fault.
        w.recordset(0)->Close();
        EXPECT_THROW(w.cmdFindNext(), ProgramEnded) << c.reported;
        ASSERT_EQ(boxes.shown.size(), 1) << c.reported;
        EXPECT_TRUE(boxes.shown[0].prompt.startsWith(QStringLiteral("Unexpected Error in ") +
                                                     QLatin1String(c.reported) + "\r\n"))
            << boxes.shown[0].prompt.toStdString();
        delete frmCommands::existing();
    }
}

// A window that states no search offers no dialog: Search and Find Next change nothing, even with
// a criterion left by another window.
TEST_F(RecordCommandsTest, AWindowWithoutASearchDoesNotSearch)
{
    frmCommands &w = open();
    press(w, "search");
    menu(w, "mnuFind");
    EXPECT_FALSE(SearchScreen::loaded() && SearchScreen::instance().isVisible());
    gstrFindCriteria = QStringLiteral("PersonName >= 'C'");
    beeps = 0;
    press(w, "findnext");
    EXPECT_EQ(w.control("txtName").Text(), "Ann");
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(gstrFindCriteria, "PersonName >= 'C'");
}
