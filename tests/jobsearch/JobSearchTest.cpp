/*
 * Provides the shared fixture for the job-search tests and the helpers they call. SetUp opens the
 * master database and installs test doubles: a text viewer, a PDF printer whose documents are all
 * kept in `documents`, an end-program handler that throws, and installation settings that the test
 * can override. It also resets the globals that would otherwise carry over between tests, and
 * TearDown removes the same hooks again. Helpers add Cover1 and UserInfo rows through gcnnMaster,
 * run the cover-letter report or the envelope callout over a date range, and catch a program end.
 * renderPage rasterises one PDF page with pdftoppm.
 */
#include "JobSearchTest.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "framework/modSendEMail.h"
#include "jobsearch/JobSearchReports.h"
#include "jobsearch/Module3.h"
#include "jobsearch/rptCoverLetter.h"
#include "logic/ReportQueries.h"
#include "logic/ReportServices.h"
#include "platform/report/DirectPrinter.h"
#include "platform/report/Report.h"
#include "reports/modPrintReports.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace zentrak::test {

void JobSearchTest::SetUp()
{
    ProgramFolderTest::SetUp();
    setTextViewerService(&viewer);
    // Throwing ProgramEnded turns an end of the program into an exception that endsProgram can
    // catch, so the test process keeps running.
    setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    resetReportServices();
    // A key the test put into `settings` wins. Any other key falls through to InstallationSetting,
    // so a test only overrides what it names.
    reportServices().InstallationSetting = [this](const QString &key) {
        return settings.contains(key) ? settings.value(key) : InstallationSetting(key);
    };
    openMasterFile();
    gstrMsgTitle = QStringLiteral("Cover Letter Information");
    printer = std::make_unique<PdfPrinter>(path("printer.pdf"));
    setPrinterAccess(printer.get());
    // Every DisplayList sent to the printer is appended to `documents`. The lambda captures
    // `this`, so TearDown clears the hook first.
    setPrinterDocumentHook([this](const DisplayList &doc) { documents.push_back(doc); });
    RegisterJobSearchReports();
    // What the program keeps for its whole run starts afresh with each test.
    MAPISignOff();
    // These globals keep their values across calls, so each is reset here; otherwise the envelope
    // layout or résumé folder of one test would leak into the next.
    grsEnvelope.reset();
    gstrResumeDir.clear();
}

void JobSearchTest::TearDown()
{
    setPrinterDocumentHook({});
    setPrinterAccess(nullptr);
    printReportsCallouts().printEnvelopes = {};
    CloseAllFilesAndDatabases();
    // Close is called only when the connection is still open.
    if (gcnnMaster.State() == adStateOpen)
        gcnnMaster.Close();
    setEndProgramHandler({});
    setTextViewerService(nullptr);
    resetReportServices();
    ProgramFolderTest::TearDown();
}

void JobSearchTest::execute(const QString &sql, const QList<Variant> &params)
{
    gcnnMaster.Execute(sql, params);
}

long JobSearchTest::addApplication(const Application &a)
{
    // An id of 0 becomes Null, as the Application fields describe. Any other value, including -1
    // for mergeFile, is stored as given.
    auto idOrNull = [](long id) { return id == 0 ? Variant::null() : Variant(id); };
    // a.fullName fills both FullName and ContactName. Booleans are stored as -1 or 0, and an
    // invalid responseDate becomes Null.
    execute(QStringLiteral(
                "INSERT INTO Cover1 ([Date], Company, Address1, Address2, City, State, ZIP, "
                "JobTitle, MergeFile, JobSource, SendVia, PhoneNumber, Extension, FAXNumber, "
                "Salutation, FullName, ContactName, EMail, ResumeID, ResponseDate, Memo, "
                "[Job Closed], InCA) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Variant(a.date),
             Variant(a.company),
             Variant(a.address1),
             Variant(a.address2),
             Variant(a.city),
             Variant(a.state),
             Variant(a.zip),
             Variant(a.jobTitle),
             idOrNull(a.mergeFile),
             idOrNull(a.jobSource),
             idOrNull(a.sendVia),
             Variant(a.phone),
             Variant(a.extension),
             Variant(a.fax),
             Variant(a.salutation),
             Variant(a.fullName),
             Variant(a.fullName),
             Variant(a.email),
             idOrNull(a.resumeID),
             a.responseDate.isValid() ? Variant(a.responseDate) : Variant::null(),
             Variant(a.memo),
             Variant(a.closed ? -1 : 0),
             Variant(a.inCA ? -1 : 0)});
    // The new row's key is read back as the highest RowKey in Cover1.
    auto rs = gcnnMaster.OpenRecordset(QStringLiteral("SELECT MAX(RowKey) AS k FROM Cover1"));
    return long(rs->value(QStringLiteral("k")).toLong());
}

void JobSearchTest::setUser(const QMap<QString, Variant> &values)
{
    // Each map key is bracketed as a column name. The UPDATE has no WHERE, so it sets every
    // UserInfo row.
    for (auto it = values.begin(); it != values.end(); ++it)
        execute(QStringLiteral("UPDATE UserInfo SET [%1] = ?").arg(it.key()), {it.value()});
}

std::unique_ptr<rptCoverLetter> JobSearchTest::runLetters(const QDate &from, const QDate &to)
{
    auto r = std::make_unique<rptCoverLetter>();
    PageSetup &page = r->pageSetup();
    page.leftMargin = page.rightMargin = 720;
    page.topMargin = 360;
    page.bottomMargin = 720;
    // The margins are set before the data source is attached and run() is called.
    r->dataControl().setSource(OpenReportRows(BuildReportQuery(5, from, to)));
    r->run();
    return r;
}

void JobSearchTest::printEnvelopes(const QDate &from, const QDate &to)
{
    // printEnvelopes() takes no arguments, so the date range is handed over through
    // gdteReportDates, converted to the VB date form.
    gdteReportDates[0] = toVbDate(from);
    gdteReportDates[1] = toVbDate(to);
    printReportsCallouts().printEnvelopes();
}

// Returns true only when f throws ProgramEnded. Any other exception propagates to the test.
bool JobSearchTest::endsProgram(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ProgramEnded &) {
        return true;
    }
    return false;
}

QString renderPage(const QString &pdf, int dpi, int page)
{
    // For example, /t/out.pdf gives /t/out for page 1 and /t/out-3 for page 3.
    const QString base = QFileInfo(pdf).absolutePath() + '/' + QFileInfo(pdf).completeBaseName() +
                         (page > 1 ? QStringLiteral("-%1").arg(page) : QString());
    QProcess p;
    // -f and -l limit the output to the one page, and -singlefile makes pdftoppm write exactly
    // base.png without a page suffix.
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
             QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
             QString::number(page), QStringLiteral("-singlefile"), pdf, base});
    // Waits up to 60 s. The PNG path is returned whether or not pdftoppm succeeded, so a caller
    // finds out only when it opens the file.
    p.waitForFinished(60000);
    return base + QStringLiteral(".png");
}

QString renderFirstPage(const QString &pdf, int dpi)
{
    return renderPage(pdf, dpi, 1);
}

} // namespace zentrak::test
