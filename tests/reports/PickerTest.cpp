// The client and project picker over the database file: its lists, the answer its button leaves
// for the report builder, and what closing it or a failed list leaves.
#include "ReportDatabase.h"

#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "reports/frmSelectClientProject.h"
#include "reports/modPrintReports.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// Each test drives the one picker window. TearDown unloads the window if a test left it loaded,
// and lets pending events run before the base class closes the databases.
class Picker : public ReportDatabaseTest
{
protected:
    void TearDown() override
    {
        if (frmSelectClientProject::loaded())
            frmSelectClientProject::instance().Unload();
        QApplication::processEvents();
        ReportDatabaseTest::TearDown();
    }

    void enterClients()
    {
        addClient(1, "Acme");
        addClient(2, "Bolt");
        addProject(11, 1, "Website", 0);
        addProject(12, 1, "Support", 0);
    }
    frmSelectClientProject &picker() { return frmSelectClientProject::instance(); }
    QComboBox *list(const char *name)
    {
        // Looks the control up on the picker by name and returns it as a combo box.
        return picker().control(QLatin1String(name)).as<QComboBox>();
    }
    QStringList items(const char *name)
    {
        QStringList texts;
        for (int i = 0; i < list(name)->count(); ++i)
            texts << list(name)->itemText(i);
        return texts;
    }
    void choose(const char *name, const QString &text)
    {
        // findText gives -1 when the text is absent; the ASSERT then ends only this helper, and
        // the test goes on with the failure recorded.
        const int at = list(name)->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        list(name)->setCurrentIndex(at);
    }
    void print() { picker().control("cmdPrint").as<QPushButton>()->click(); }
};

// The answer encodes the choice: 0 for all clients, a client's ID such as 2 for the second client,
// and a project's ID negated, so Website with ID 11 gives -11. Picking all clients again shrinks
// the project list back to "<all projects>" and answers 0.
TEST_F(Picker, TheButtonAnswersAClientAProjectOrAll)
{
    enterClients();
    const struct
    {
        QStringList picks; // client, then project; a later client pick replaces the earlier
        QStringList projects;
        int answer;
    } cases[] = {
        {{}, {"<all projects>"}, 0},
        {{"Bolt"}, {"<all projects>"}, 2},
        {{"Acme"}, {"<all projects>", "Support", "Website"}, 1},
        {{"Acme", "Website"}, {"<all projects>", "Support", "Website"}, -11},
        {{"Acme", "Support", "<all clients>"}, {"<all projects>"}, 0},
    };
    for (const auto &c : cases) {
        // Reset before each case, so the answer checked comes from this case's button press.
        gintResponse = 0;
        picker().Show();
        EXPECT_EQ(picker().Caption(), "Select Client and/or Project");
        EXPECT_EQ(items("cboClients"), QStringList({"<all clients>", "Acme", "Bolt"}));
        for (const QString &pick : c.picks)
            choose(items("cboClients").contains(pick) ? "cboClients" : "cboProjects", pick);
        EXPECT_EQ(items("cboProjects"), c.projects) << c.picks.join(',').toStdString();
        print();
        EXPECT_EQ(gintResponse, c.answer) << c.picks.join(',').toStdString();
        QApplication::processEvents();
        // Once the queued events have run, the button has unloaded the picker, so the next case
        // shows it afresh.
        EXPECT_FALSE(frmSelectClientProject::loaded());
    }
}

// Whether there are no clients, the database cannot be reached or the lists are full, closing the
// window by its close box leaves gintResponse at 0 and shows no message box.
TEST_F(Picker, OnlyTheButtonAnswers)
{
    const struct
    {
        bool clients;
        QString connection; // empty: the master database
        QStringList clientItems;
    } cases[] = {
        // No clients: "<all clients>" alone. A database that cannot be reached: empty lists, and
        // nothing selected into them.
        {false, {}, {"<all clients>"}},
        {true, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/folder/none.mdb", {}},
        {true, {}, {"<all clients>", "Acme", "Bolt"}},
    };
    const QString master = gstrConnectString;
    bool entered = false;
    for (const auto &c : cases) {
        // The clients are entered only once, before the first case that needs them, since their
        // IDs are fixed.
        if (c.clients && !entered) {
            enterClients();
            entered = true;
        }
        // An empty connection means the saved master string; the last case uses it, so the global
        // holds the master again when the loop ends.
        gstrConnectString = c.connection.isEmpty() ? master : c.connection;
        // The builder's 0 stays when the window is closed by its close box.
        gintResponse = 0;
        picker().Show();
        EXPECT_EQ(items("cboClients"), c.clientItems);
        EXPECT_EQ(gintResponse, 0);
        picker().close();
        QApplication::processEvents();
        EXPECT_FALSE(frmSelectClientProject::loaded());
        EXPECT_EQ(gintResponse, 0);
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// The project is chosen in the open popup, the popup is hidden and the window is reactivated; the
// choice must outlast all of that, so the button answers -12, the negated ID of Support.
TEST_F(Picker, AProjectPickedFromTheOpenListSurvivesUntilTheButton)
{
    enterClients();
    picker().Show();
    choose("cboClients", "Acme");
    QComboBox *projects = list("cboProjects");
    projects->showPopup();
    QApplication::processEvents();
    projects->view()->setCurrentIndex(projects->model()->index(projects->findText("Support"), 0));
    projects->setCurrentIndex(projects->findText("Support"));
    projects->hidePopup();
    QApplication::processEvents();
    picker().activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(projects->currentText(), "Support");
    print();
    EXPECT_EQ(gintResponse, -12);
}

TEST_F(Picker, TheBuilderAsksBeforeTheProjectSummaryAndReportsEveryProjectWhenClosed)
{
    enterClients();
    gcnnMaster.Execute("UPDATE Projects SET ClientBillRate = 50");
    addEntry(QDate(2011, 4, 4), "09:00", "11:00", 1, 11, "Design");
    addEntry(QDate(2011, 4, 5), "09:00", "10:00", 1, 12, "Calls");
    const QString file = path("summary.pdf");
    services.dialogs.answer(DialogKind::Open, file);
    int shown = 0;
    QTimer closer;
    // Polls every 10 ms while PrintReports waits on the modal picker, and closes the picker the
    // first time it is shown; the shown++ guard keeps later ticks from closing anything.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (frmSelectClientProject::loaded() && picker().isModalShown() && !shown++)
            picker().close();
    });
    closer.start(10);
    // Set to a value other than 0, so the 0 checked afterwards comes from the report builder,
    // which closing the picker leaves in place.
    gintResponse = 9;
    gintReportOutput = 4;
    PrintReports(9, "Project Summary");
    closer.stop();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(gintResponse, 0);
    const QStringList lines = pdfLines(file);
    EXPECT_TRUE(lines.contains("Acme - Support")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Acme - Website"));
    // Closing reports every project: 2 hours on Website and 1 on Support make 3.00 hours, which at
    // the rate of 50 set above gives $150.00.
    EXPECT_TRUE(lines.contains("Report Totals: 3.00 $150.00"));
}

} // namespace
