// The report chooser driven as the main window's Print command opens it: the catalogue of the
// calling window, the checks before a report, the presets on the calendars, and the weekly time
// sheet to the preview, the printer and a PDF file.
#include "ReportDatabase.h"

#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/modFormSetup.h"
#include "platform/data/DataErrors.h"
#include "platform/forms/Layout.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/report/PrintQueue.h"
#include "platform/report/ReportPreview.h"
#include "platform/vb/DateTime.h"
#include "reports/frmReports.h"
#include "reports/modPrintReports.h"
#include "reports/modReports.h"
#include "support/QuietPrintServer.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QTest>

using namespace zentrak;
using namespace zentrak::test;

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

class Chooser : public ReportDatabaseTest
{
protected:
    void SetUp() override
    {
        ReportDatabaseTest::SetUp();
        resetReportServices();
        // Wednesday, April 13, 2011.
        setClockForTests(QDateTime(d(2011, 4, 13), QTime(10, 0)));
        gstrReportForm = QStringLiteral("MainMenu");
        setPreviewHook([this](ReportPreview &p) { previews << p.pageCount(); });
    }
    void TearDown() override
    {
        if (frmReports::loaded())
            frmReports::instance().Unload();
        setPreviewHook({});
        setPrinterAccess(nullptr);
        setClockForTests(QDateTime());
        ReportDatabaseTest::TearDown();
    }

    frmReports &chooser() { return frmReports::instance(); }
    Control &ctl(const char *name) { return chooser().control(QLatin1String(name)); }
    QStringList listed()
    {
        QStringList names;
        for (int i = 0; i < ctl("cboReportNames").ListCount(); ++i)
            names << ctl("cboReportNames").List(i);
        return names;
    }
    void pick(const QString &name)
    {
        const int at = listed().indexOf(name);
        ASSERT_GE(at, 0) << name.toStdString();
        ctl("cboReportNames").setListIndex(at);
    }
    bool outputsEnabled()
    {
        bool all = true, none = true;
        for (const char *m : {"mnuPrint", "mnuView", "mnuPDF", "mnuText"}) {
            all = all && ctl(m).Enabled();
            none = none && !ctl(m).Enabled();
        }
        for (const char *k : {"print", "view", "pdf", "text"}) {
            all = all && chooser().toolbar()->buttonEnabled(QLatin1String(k));
            none = none && !chooser().toolbar()->buttonEnabled(QLatin1String(k));
        }
        EXPECT_TRUE(all || none);
        return all;
    }

    void enterWeek()
    {
        addClient(1, "Acme Corp", "Dana Smith");
        addProject(11, 1, "Website", 100, "PO-4471");
        addProject(12, 1, "Support", 0);
        addEntry(d(2011, 4, 4), "09:00", "12:00", 1, 11, "Design");
        addEntry(d(2011, 4, 4), "13:00", "17:30", 1, 11, "Review");
        addEntry(d(2011, 4, 10), "10:00", "11:00", 1, 11, "Deploy");
        addEntry(d(2011, 4, 5), "09:00", "10:30", 1, 12, "Calls");
    }

    QList<int> previews;
};

TEST_F(Chooser, ListsTheActiveReportsOfTheCallingWindowWithNonePicked)
{
    // By name; the client window's project summary is not among them.
    const QStringList names{"Agency Weekly Time Sheet",
                            "Hour Totals by Day",
                            "Hour Totals by Month",
                            "Hour Totals by Year",
                            "Mileage Log",
                            "Printable Blank Time Log",
                            "Weekly Time Sheet",
                            "Weekly Time Sheet with Comments",
                            "Weekly Time Sheets for a Period"};
    EXPECT_EQ(listed(), names);
    EXPECT_EQ(ctl("cboReportNames").ListIndex(), -1);
    EXPECT_FALSE(outputsEnabled());
    EXPECT_EQ(chooser().Height(), 2655);
    EXPECT_EQ(chooser().Caption(), "Zentrak - Report Menu");
    EXPECT_EQ(gstrMsgTitle, "Zentrak - Report Menu");
    // Each entry carries its report number.
    const QList<int> numbers{10, 7, 11, 2, 4, 1, 3, 8, 12};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(ctl("cboReportNames").ItemData(i), numbers[i]) << names[i].toStdString();
}

TEST_F(Chooser, AnOutputWithoutAPickAsksForAReport)
{
    chooser().Show();
    chooser().mnuView_Click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt, "You must Select a report");
    EXPECT_EQ(boxes.shown[0].icon(), int(vbExclamation));
    EXPECT_TRUE(ctl("cboReportNames").hasFocus());
    EXPECT_TRUE(previews.isEmpty());
}

TEST_F(Chooser, PickingTheWeeklySheetShowsTheEndCalendarOnThisWeeksSunday)
{
    pick("Weekly Time Sheet");
    EXPECT_TRUE(outputsEnabled());
    EXPECT_EQ(chooser().Height(), 6450);
    EXPECT_TRUE(ctl("calEndDate").Visible());
    EXPECT_FALSE(ctl("calStartDate").Visible());
    EXPECT_EQ(ctl("lblEndDate").Caption(), "Report for Week ending:");
    EXPECT_EQ(chooser().GetCalendarDate(ctl("calStartDate")), d(2011, 4, 11));
    EXPECT_EQ(chooser().GetCalendarDate(ctl("calEndDate")), d(2011, 4, 17));
}

TEST_F(Chooser, FiscalYearPresetsFollowTheDatabasesFirstMonth)
{
    gcnnMaster.Execute(QStringLiteral("UPDATE INIFile SET FYStartMonth = 7"));
    controlSql(QStringLiteral("UPDATE Reports SET UseStartDate = -1, DateRange = 41 "
                              "WHERE ReportNumber = 3"));
    pick("Weekly Time Sheet");
    EXPECT_EQ(ctl("lblStartDate").Caption(), "Begin Report on:");
    EXPECT_EQ(ctl("lblEndDate").Caption(), "Report on Records Through:");
    EXPECT_TRUE(ctl("calStartDate").Visible());
    EXPECT_EQ(chooser().GetCalendarDate(ctl("calStartDate")), d(2009, 7, 1));
    EXPECT_EQ(chooser().GetCalendarDate(ctl("calEndDate")), d(2010, 6, 30));
}

TEST_F(Chooser, AReportWithDatesNeedsBothCalendarsToHoldADate)
{
    chooser().Show();
    pick("Weekly Time Sheet");
    const struct
    {
        const char *empty;
        const char *message;
    } cases[] = {{"calStartDate", "A Start Date is Required"},
                 {"calEndDate", "An End Date is Required"}};
    for (const auto &c : cases) {
        boxes.shown.clear();
        chooser().SetCalendarDate(ctl("calStartDate"), d(2011, 4, 4));
        chooser().SetCalendarDate(ctl("calEndDate"), d(2011, 4, 10));
        chooser().SetCalendarDate(ctl(c.empty), QDate());
        chooser().mnuPDF_Click();
        ASSERT_EQ(boxes.shown.size(), 1) << c.message;
        EXPECT_EQ(boxes.shown[0].prompt, QLatin1String(c.message));
        EXPECT_EQ(boxes.shown[0].icon(), int(vbExclamation));
    }
    EXPECT_TRUE(services.dialogs.shown.isEmpty());
}

TEST_F(Chooser, TheOnlyReportOfAWindowIsPickedAtOnce)
{
    // The main window's other reports above the user's level leave the weekly sheet alone.
    controlSql(QStringLiteral("UPDATE Reports SET UserLevel = 1 "
                              "WHERE ReportForm = 'MainMenu' AND ReportNumber <> 3"));
    EXPECT_EQ(listed(), QStringList{"Weekly Time Sheet"});
    EXPECT_EQ(ctl("cboReportNames").ListIndex(), 0);
    EXPECT_TRUE(outputsEnabled());
    EXPECT_EQ(chooser().Height(), 6450);
    EXPECT_EQ(chooser().SelectedReport, 3);
}

TEST_F(Chooser, AWindowWithoutReportsIsToldSoAndGetsNoChooser)
{
    EXPECT_FALSE(ShowReportMenu(QStringLiteral("frmComments")));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt, "There are no reports associated with this form");
    EXPECT_EQ(boxes.shown[0].icon(), int(vbInformation));
    EXPECT_FALSE(frmReports::loaded());
}

TEST_F(Chooser, ViewPrintAndPdfOfTheWeeklySheet)
{
    enterWeek();
    PdfPrinter printer(path("printed.pdf"));
    setPrinterAccess(&printer);
    chooser().Show();
    pick("Weekly Time Sheet");
    chooser().SetCalendarDate(ctl("calEndDate"), d(2011, 4, 6));

    chooser().mnuView_Click();
    EXPECT_EQ(previews, QList<int>{2});
    EXPECT_EQ(vbDateToQDate(gdteReportDates[0]), d(2011, 4, 4));
    EXPECT_EQ(vbDateToQDate(gdteReportDates[1]), d(2011, 4, 10));

    chooser().mnuPrint_Click();
    const QStringList printed = pdfLines(path("printed.pdf"));
    EXPECT_TRUE(printed.contains("MON 04/04/11 7.50 Design; Review"))
        << printed.join('\n').toStdString();

    const QString chosen = path("week.pdf");
    services.dialogs.answer(DialogKind::Open, chosen);
    chooser().mnuPDF_Click();
    const QStringList pdf = pdfLines(chosen);
    EXPECT_TRUE(pdf.contains("Weekly Time Sheet"));
    EXPECT_TRUE(pdf.contains("CLIENT NAME: Acme Corp: Support"));
    EXPECT_TRUE(pdf.contains("TUE 04/05/11 1.50 Calls"));
    EXPECT_TRUE(pdf.contains("SUN 04/10/11 1.00 Deploy"));
    EXPECT_TRUE(pdf.contains("WEEK TOTALS 8.50"));
    EXPECT_TRUE(pdf.contains("Total Contract Hours Available: 100.00"));
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(logText().contains("Creating PDF File ZENTRAK.PDF"));
    // The chooser stays open with the same pick.
    EXPECT_TRUE(frmReports::loaded());
    EXPECT_EQ(ctl("cboReportNames").Text(), "Weekly Time Sheet");
}

// A machine without a printer, or a printer that cannot start: a message, and the chooser stays
// open with its pick and dates for the next output.
TEST_F(Chooser, PrintWithoutAWorkingPrinterIsToldAndTheChooserStaysOpen)
{
    enterWeek();
    const QString unreachable = path("no-such-folder/printed.pdf");
    const struct
    {
        PdfPrinter::Fault fault;
        QString printerFile;
        QString message;
    } cases[] = {
        {PdfPrinter::Fault::NoPrinter, path("printed.pdf"),
         "The report could not be printed: No printer is available."},
        {PdfPrinter::Fault::None, unreachable,
         "The report could not be printed: The printer " + unreachable + " cannot print."},
        {PdfPrinter::Fault::FailsToStart, path("printed.pdf"),
         "The report could not be printed: The printer Office Laser cannot print."},
    };
    chooser().Show();
    pick("Weekly Time Sheet");
    chooser().SetCalendarDate(ctl("calEndDate"), d(2011, 4, 6));
    for (const auto &c : cases) {
        boxes.shown.clear();
        PdfPrinter printer(c.printerFile);
        printer.name = QStringLiteral("Office Laser");
        printer.fault = c.fault;
        setPrinterAccess(&printer);
        EXPECT_FALSE(endsProgram([&] { chooser().mnuPrint_Click(); }));
        ASSERT_EQ(boxes.shown.size(), 1) << c.message.toStdString();
        EXPECT_EQ(boxes.shown[0].prompt, c.message);
        EXPECT_EQ(boxes.shown[0].icon(), int(vbExclamation));
        EXPECT_EQ(boxes.shown[0].title, "Zentrak - Report Menu");
        EXPECT_TRUE(logText().contains("Report not printed: ")) << logText().toStdString();
        EXPECT_TRUE(frmReports::loaded());
        EXPECT_TRUE(chooser().Visible());
        EXPECT_EQ(ctl("cboReportNames").Text(), "Weekly Time Sheet");
        EXPECT_EQ(chooser().GetCalendarDate(ctl("calEndDate")), d(2011, 4, 6));
        EXPECT_TRUE(outputsEnabled());
        EXPECT_FALSE(QFile::exists(c.printerFile));
    }
    // A printer that works prints the same choice.
    PdfPrinter printer(path("printed.pdf"));
    setPrinterAccess(&printer);
    boxes.shown.clear();
    chooser().mnuPrint_Click();
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(pdfLines(path("printed.pdf")).contains("MON 04/04/11 7.50 Design; Review"));
}

// A print server that goes quiet, at whichever question of the print (after its first answer, or
// at the printer's description, which the print library may fetch on a connection of its own):
// the weekly time sheet's Print is given up within the print system's wait with its message, not
// minutes later as "No printer is available", nothing reaches the printer, not even once the
// server answers again, and the chooser stays open with its pick.
TEST_F(Chooser, PrintOnAPrintServerThatGoesQuietIsGivenUpWithinTheWait)
{
    enterWeek();
    const std::chrono::milliseconds kept = printSystemWait();
    setPrintSystemWait(std::chrono::milliseconds(200));
    chooser().Show();
    pick("Weekly Time Sheet");
    chooser().SetCalendarDate(ctl("calEndDate"), d(2011, 4, 6));
    for (const auto &quiet : QuietPrintServer::everyWayOfGoingQuiet()) {
        SCOPED_TRACE(quiet.what);
        boxes.shown.clear();
        setPrinterAccess(nullptr); // the system's printer, as the program prints, asked afresh
        QuietPrintServer server(quiet);
        ASSERT_TRUE(server.listening());
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(endsProgram([&] { chooser().mnuPrint_Click(); }));
        const auto took = std::chrono::steady_clock::now() - started;
        // The wait and the library's second for a server's "continue" on the question that went
        // unanswered and on the next one on its connection, with room for a loaded machine; the
        // library's own wait is a minute a question.
        EXPECT_LT(took, printSystemWait() + std::chrono::seconds(5));
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].prompt,
                  "The report could not be printed: The print system did not answer.");
        server.answerAgain();
        QTest::qWait(300);
        EXPECT_FALSE(server.askedToPrint());
        EXPECT_TRUE(frmReports::loaded());
        EXPECT_EQ(ctl("cboReportNames").Text(), "Weekly Time Sheet");
    }
    setPrintSystemWait(kept);
}

// The weekly sheet's copy in the program folder and the proposed file are named as the manual, in
// other letters: neither is taken for the manual, which still shows its menu when it is there.
TEST_F(Chooser, APdfExportIsNotTakenForTheManual)
{
    Form mainWindow(QStringLiteral("frmManual"));
    buildMenus(mainWindow, {{"mnuDocuments", "&Documentation", {}, false}});
    QAction *menu = mainWindow.control(QStringLiteral("mnuDocuments")).as<QAction>();
    ASSERT_NE(menu, nullptr);

    enterWeek();
    chooser().Show();
    pick("Weekly Time Sheet");
    chooser().SetCalendarDate(ctl("calEndDate"), d(2011, 4, 6));
    services.dialogs.answer(DialogKind::Open, path("Zentrak.pdf"));
    chooser().mnuPDF_Click();
    ASSERT_TRUE(pdfLines(path("Zentrak.pdf")).contains("WEEK TOTALS 8.50"));
    EXPECT_TRUE(isReportExport(path("Zentrak.pdf")));
    EXPECT_FALSE(rtnShowDocumentsMenu(mainWindow));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(UserManualFile(), "");
    rtnOpenDocument(gstrExeName + ".PDF");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith("Unable to find doucment file"));

    // The manual beside the export: the menu shows and the command finds the manual.
    QFile manual(path("Zentrak.PDF"));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.write("%PDF-1.4\n1 0 obj\n<<\n/Creator (Manual writer)\n>>\nendobj\n%%EOF\n");
    manual.close();
    EXPECT_FALSE(isReportExport(path("Zentrak.PDF")));
    EXPECT_TRUE(rtnShowDocumentsMenu(mainWindow));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(UserManualFile(), path("Zentrak.PDF"));
    // Found, and handed to the reader (none is registered here, which is said).
    services.launcher.defaultViewer.clear();
    rtnOpenDocument(gstrExeName + ".PDF");
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[1].prompt.startsWith("Adobe Acrobat Reader (r) is required"));
}

// Every caption the presets write fits its label, and the calendars show all seven columns.
TEST_F(Chooser, TheCalendarsAndTheirCaptionsShowWhole)
{
    chooser().Show();
    pick("Hour Totals by Day");
    for (const QString text :
         {"Begin Report on:", "Report on Records Through:", "Report for Week ending:"}) {
        for (const char *name : {"lblStartDate", "lblEndDate"}) {
            auto *label = ctl(name).as<QLabel>();
            ASSERT_NE(label, nullptr);
            EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->width())
                << name << " " << text.toStdString();
        }
    }
    for (const char *name : {"calStartDate", "calEndDate"}) {
        QWidget *calendar = ctl(name).widget();
        EXPECT_LE(calendar->minimumSizeHint().width(), calendar->width()) << name;
    }
}

TEST_F(Chooser, TheTextCommandPreviewsUnderItsOwnStatusText)
{
    enterWeek();
    chooser().Show();
    pick("Weekly Time Sheet");
    chooser().SetCalendarDate(ctl("calEndDate"), d(2011, 4, 10));
    chooser().mnuText_Click();
    EXPECT_EQ(gintReportOutput, 5);
    EXPECT_EQ(previews, QList<int>{2});
    EXPECT_TRUE(logText().contains("Creating Text File ZENTRAK.TXT"));
    EXPECT_FALSE(QFile::exists(path("Zentrak.txt")));
}

TEST_F(Chooser, ActivationForAnotherWindowRebuildsTheList)
{
    chooser().Show();
    pick("Weekly Time Sheet");
    controlSql(QStringLiteral("UPDATE Reports SET ReportForm = 'frmCover', IsActive = -1 "
                              "WHERE ReportNumber IN (5, 6)"));
    gstrReportForm = QStringLiteral("frmCover");
    // Another window comes and goes; the chooser is activated again.
    {
        Form other(QStringLiteral("frmOther"));
        other.Show();
        chooser().Show();
    }
    EXPECT_EQ(listed(), QStringList({"Cover Letters", "Open Job Applications"}));
    EXPECT_EQ(ctl("cboReportNames").ListIndex(), -1);
    chooser().mnuView_Click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt, "You must Select a report");
}

TEST_F(Chooser, AnEmptyWeekSaysNothingToReportOnce)
{
    enterWeek();
    chooser().Show();
    pick("Weekly Time Sheet");
    chooser().SetCalendarDate(ctl("calEndDate"), d(2011, 5, 4));
    chooser().mnuView_Click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt, "Nothing to report");
    EXPECT_TRUE(previews.isEmpty());
}

// A year typed into a calendar's year box as 1 or 20 stops at the first date the program holds, and
// the report runs over what that leaves.
TEST_F(Chooser, TheCalendarsHoldOnlyTheDatesTheProgramHolds)
{
    enterWeek();
    chooser().Show();
    pick("Hour Totals by Day");
    for (const char *name : {"calStartDate", "calEndDate"}) {
        auto *calendar = ctl(name).as<QCalendarWidget>();
        ASSERT_NE(calendar, nullptr);
        calendar->setSelectedDate(d(1, 1, 1));
        EXPECT_EQ(chooser().GetCalendarDate(ctl(name)), d(100, 1, 1)) << name;
        calendar->setSelectedDate(d(12011, 4, 6));
        EXPECT_EQ(chooser().GetCalendarDate(ctl(name)), d(9999, 12, 31)) << name;
    }
    ctl("calStartDate").as<QCalendarWidget>()->setSelectedDate(d(20, 4, 4));
    EXPECT_FALSE(endsProgram([&] { chooser().mnuView_Click(); }));
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(previews.size(), 1);
    EXPECT_EQ(vbDateToQDate(gdteReportDates[0]), d(100, 1, 1));
}

// A step of a report that finds the master connection lost where it cannot go on (here the picker
// before the project summary): once the user has connected again the report is not made, and the
// user is told so in words; the status line no longer says the report is under way.
TEST_F(Chooser, AReportGivenUpAfterALostConnectionIsToldSo)
{
    struct KeptPicker
    {
        std::function<void()> picker = printReportsCallouts().showClientProjectPicker;
        ~KeptPicker() { printReportsCallouts().showClientProjectPicker = picker; }
    } kept;
    printReportsCallouts().showClientProjectPicker = [] {
        throw VbError(dataerr::ConnectionLost, QStringLiteral("Lost connection to the server"));
    };
    gstrReportForm = QStringLiteral("frmClients");
    chooser().Show();
    pick("Project Summary");
    boxes.answer(vbOK);
    EXPECT_FALSE(endsProgram([&] { chooser().toolbar()->click(QStringLiteral("view")); }));
    ASSERT_EQ(boxes.shown.size(), 2) << boxes.prompts().join('|').toStdString();
    EXPECT_TRUE(
        boxes.shown[0].prompt.endsWith("Respond 'OK' to try again, or 'CANCEL' to exit program"));
    EXPECT_EQ(boxes.shown[1].prompt,
              "The report was not made: the connection to the database was lost while it was "
              "being made.\r\nChoose it again to make it.");
    EXPECT_EQ(boxes.shown[1].icon(), int(vbExclamation));
    EXPECT_EQ(boxes.shown[1].buttonSet(), int(vbOKOnly));
    EXPECT_TRUE(previews.isEmpty());
    auto *bar = chooser().findChild<StatusBar *>(QStringLiteral("StatusBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->panelText(1), gstrDefaultStatus);
    EXPECT_TRUE(frmReports::loaded());
}

} // namespace
