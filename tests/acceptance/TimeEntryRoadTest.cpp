// The first road through the program: start on the shipped databases, land in the main window,
// add a time entry with the keyboard and the toolbar, and see it in the log and the weekly grid.
// The same test runs against the shipped database file and against the MariaDB test server; the
// server run fails, never skips, without the server.

#include "MainWindowFixture.h"

#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Toolbar.h"
#include "platform/vb/Runtime.h"
#include "timelog/MainMenu.h"

#include <QLabel>

namespace zentrak::test {
namespace {

// The stored time entries of the test's week, as the program reads them back.
QList<QStringList> storedEntries(const QDate &monday)
{
    QList<QStringList> out;
    auto rs = gcnnMaster.OpenRecordset(
        QStringLiteral(
            "SELECT Date, StartTime, EndTime, ClientID, ProjectID, Activity, CreditHours "
            "FROM TimeLog WHERE Date >= ? AND Date <= ? ORDER BY Date, StartTime"),
        {Variant(monday), Variant(monday.addDays(6))});
    while (!rs->EOF_()) {
        auto v = [&](const char *c) { return rs->value(QLatin1String(c)); };
        out << QStringList{Format(v("Date"), QStringLiteral("MM/DD/YYYY")),
                           Format(v("StartTime"), QStringLiteral("HH:MM")),
                           Format(v("EndTime"), QStringLiteral("HH:MM")),
                           v("ClientID").str(),
                           v("ProjectID").str(),
                           v("Activity").str(),
                           v("CreditHours").str()};
        rs->MoveNext();
    }
    return out;
}

} // namespace

TEST_P(MainWindowTest, AddsATimeEntryAndRefusesADuplicate)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
    MainMenu &w = showMainWindow();

    // The window as it opens on an empty time log.
    EXPECT_EQ(w.Caption(), QStringLiteral("Zentrak - Main Menu"));
    EXPECT_EQ(ctl(QStringLiteral("SSTab1")).Tab(), 0);
    EXPECT_EQ(w.lblDatabase[0]->text(), engine == Engine::File
                                            ? QStringLiteral("Using Local Database")
                                            : QStringLiteral("Using Network Database"));
    if (engine == Engine::File) {
        EXPECT_EQ(gintEditMode[0], EditNoRecords);
    }
    EXPECT_TRUE(w.toolbar()->buttonEnabled(QStringLiteral("new")));
    EXPECT_FALSE(w.toolbar()->buttonEnabled(QStringLiteral("save")));

    const QDate wednesday = monday.addDays(2);
    const QString client = QStringLiteral("Acme Corp %1").arg(clientID);

    click(QStringLiteral("new"));
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_EQ(ctl(QStringLiteral("txtDateTime")).Text(), QStringLiteral("03/20/2024")); // today
    EXPECT_TRUE(w.toolbar()->buttonEnabled(QStringLiteral("save")));

    type(QStringLiteral("txtDateTime"), md(wednesday));
    EXPECT_EQ(ctl(QStringLiteral("txtDay"), 0).Text(), QStringLiteral("Wednesday"));
    type(QStringLiteral("txtStartTime"), QStringLiteral("9"));
    EXPECT_EQ(ctl(QStringLiteral("txtStartTime")).Text(), QStringLiteral("09:00"));
    type(QStringLiteral("txtEndTime"), QStringLiteral("17:3"));
    EXPECT_EQ(ctl(QStringLiteral("txtEndTime")).Text(), QStringLiteral("17:03"));
    // Typing in the client list finds the client; its only project open that day is selected.
    type(QStringLiteral("cboClient"), client);
    EXPECT_EQ(ctl(QStringLiteral("cboClient")).Text(), client);
    ASSERT_EQ(ctl(QStringLiteral("cboProject")).ListCount(), 1);
    EXPECT_EQ(ctl(QStringLiteral("cboProject")).Text(), QStringLiteral("Website"));
    // The last field is saved without leaving it: Save takes no focus.
    type(QStringLiteral("txtActivity"), QStringLiteral("Design review"), false);
    click(QStringLiteral("save"));

    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.value(0).prompt.toStdString();
    const QStringList stored{md(wednesday),
                             QStringLiteral("09:00"),
                             QStringLiteral("17:03"),
                             QString::number(clientID),
                             QString::number(openProjectID),
                             QStringLiteral("Design review"),
                             QStringLiteral("0")};
    EXPECT_EQ(storedEntries(monday), QList<QStringList>{stored});
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_FALSE(gblnChangesPending);
    EXPECT_TRUE(ctl(QStringLiteral("txtDateTime")).Locked());
    EXPECT_EQ(vbDateToQDate(gdteReportDates[0]), monday);
    EXPECT_EQ(vbDateToQDate(gdteReportDates[1]), monday.addDays(6));
    ASSERT_TRUE(gridVisible(0));
    ASSERT_EQ(gridRows(0), 1);
    EXPECT_EQ(gridRow(0, 0),
              (QStringList{md(wednesday), QStringLiteral("9:00 AM"), QStringLiteral("5:03 PM"),
                           client, QStringLiteral("Website"), QStringLiteral("Design review")}));
    const long total = glngRecordCount[0];
    if (engine == Engine::File) {
        EXPECT_EQ(total, 1); // the first entry of an empty log
    }
    EXPECT_EQ(status(), QStringLiteral("Record %1 of %1").arg(total));

    // A second entry for the same date and start time is refused and stays in adding.
    click(QStringLiteral("new"));
    EXPECT_EQ(ctl(QStringLiteral("txtDateTime")).Text(), md(wednesday)); // the last date added
    type(QStringLiteral("txtStartTime"), QStringLiteral("09:00"));
    type(QStringLiteral("txtEndTime"), QStringLiteral("10:00"));
    type(QStringLiteral("cboClient"), client);
    type(QStringLiteral("txtActivity"), QStringLiteral("Standup"), false);
    click(QStringLiteral("save"));

    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("A record for this date and time has already been entered"));
    EXPECT_EQ(boxes.shown[0].buttons, vbOKOnly | vbExclamation);
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_TRUE(gblnChangesPending);
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Standup"));
    EXPECT_EQ(storedEntries(monday), QList<QStringList>{stored});
    EXPECT_EQ(glngRecordCount[0], total);

    // Changed to a free start time, the same entry is saved and joins the week's grid in order.
    type(QStringLiteral("txtStartTime"), QStringLiteral("8:15"));
    type(QStringLiteral("txtEndTime"), QStringLiteral("8:45"), false);
    click(QStringLiteral("save"));
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(storedEntries(monday).size(), 2);
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_EQ(glngRecordCount[0], total + 1);
    EXPECT_EQ(status(), QStringLiteral("Record %1 of %1").arg(total + 1));
    ASSERT_EQ(gridRows(0), 2);
    EXPECT_EQ(gridRow(0, 0).mid(1, 2),
              (QStringList{QStringLiteral("8:15 AM"), QStringLiteral("8:45 AM")}));
    EXPECT_EQ(gridRow(0, 1).mid(1, 2),
              (QStringList{QStringLiteral("9:00 AM"), QStringLiteral("5:03 PM")}));
}

INSTANTIATE_TEST_SUITE_P(Engines, MainWindowTest, ::testing::Values(Engine::File, Engine::Server),
                         engineName);

} // namespace zentrak::test
