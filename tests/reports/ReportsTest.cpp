/*
 * Builds what the report tests share: in-memory time-sheet rows laid out in the query's columns,
 * the contract cases and the checks for their notes box, a long weekly comment, and the text and
 * page images of printed PDFs. The fixture's SetUp hooks in the text viewer, an end-of-program
 * handler that throws ProgramEnded, and a GetMinutesWorked answer drawn from minutesWorked;
 * TearDown closes files and databases and then unhooks them.
 */
#include "ReportsTest.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "platform/report/Report.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace zentrak::test {

QStringList timeSheetColumns()
{
    return {"ClientName", "ProjectDescription", "Date",        "ClientID",     "StartTime",
            "EndTime",    "Activity",           "CreditHours", "ProjectHours", "AccountManager",
            "ProjectID",  "PONumber",           "Comments",    "RateCode"};
}

namespace {
Variant timeOfDay(const QString &hhmm)
{
    // A time of day is stored as a date-time on 1899-12-30, VB date zero, so only its time part
    // carries a value.
    return Variant(toVbDate(QDate(1899, 12, 30), QTime::fromString(hhmm, QStringLiteral("HH:mm"))));
}
} // namespace

std::shared_ptr<MemoryDataSource> timeSheetRows(const QList<Entry> &entries)
{
    auto rows = std::make_shared<MemoryDataSource>(timeSheetColumns());
    for (const Entry &e : entries) {
        // Empty texts become Null; CreditHours is always 0 and Comments an empty text, whatever
        // the entry holds.
        rows->addRow(QList<Variant>{
            Variant(e.client), e.project.isEmpty() ? Variant::null() : Variant(e.project),
            Variant(e.date), Variant(e.clientID), timeOfDay(e.start), timeOfDay(e.end),
            e.activity.isEmpty() ? Variant::null() : Variant(e.activity), Variant(0.0),
            e.projectHours < 0 ? Variant::null() : Variant(e.projectHours),
            e.accountManager.isEmpty() ? Variant::null() : Variant(e.accountManager),
            Variant(e.projectID), e.po.isEmpty() ? Variant::null() : Variant(e.po), Variant(""),
            e.rateCode});
    }
    return rows;
}

QList<ContractCase> contractCases()
{
    // Only rate code 0 counts as a contract in hours; the others, including -1 and Null, expect
    // the available and remaining lines hidden.
    return {{"hours", Variant(short(0)), true},    {"days", Variant(short(1)), false},
            {"weeks", Variant(short(2)), false},   {"items", Variant(short(6)), false},
            {"<none>", Variant(short(-1)), false}, {"no rate code", Variant::null(), false}};
}

void expectContractLines(const QMap<QString, QString> &page, bool inHours)
{
    EXPECT_EQ(page.value("lblHoursUsed"), "Total Contract Hours Used:");
    EXPECT_EQ(page.value("txtHoursUsed"), "17.25");
    if (inHours) {
        EXPECT_EQ(page.value("lblProjectHours"), "Total Contract Hours Available:");
        EXPECT_EQ(page.value("txtProjectHours"), "6.00");
        EXPECT_EQ(page.value("lblHoursRemaining"), "Total Contract Hours Remaining:");
        EXPECT_EQ(page.value("txtHoursRemaining"), "-11.25");
    } else {
        // These fields must be absent from the page's map, not merely blank.
        for (const char *hidden :
             {"lblProjectHours", "txtProjectHours", "lblHoursRemaining", "txtHoursRemaining"})
            EXPECT_FALSE(page.contains(hidden)) << hidden;
    }
}

QString longComment(QStringList &words)
{
    words.clear();
    QString text;
    // A word is 5 characters and its separator at most 2, so the text never passes 1,995; the
    // separator before words 41, 81 and so on is a line break.
    for (int i = 1; text.size() + 7 <= 1995; ++i) {
        if (!text.isEmpty())
            text += i % 40 == 1 ? QStringLiteral("\r\n") : QStringLiteral(" ");
        words << QStringLiteral("c%1").arg(i, 4, 10, QLatin1Char('0'));
        text += words.last();
    }
    // The filler and its leading space bring the text to exactly 2,000: a text of 1,990 characters
    // gets 9 z's and a space.
    words << QString(2000 - int(text.size()) - 1, QLatin1Char('z'));
    text += ' ' + words.last();
    return text;
}

QStringList pdfLines(const QString &file)
{
    QStringList lines;
    for (const QString &line : pdfText(file).split('\n'))
        lines << line.simplified();
    return lines;
}

QString renderPage(const QString &pdf, int page, int dpi)
{
    const QString base = QFileInfo(pdf).absolutePath() + QStringLiteral("/page");
    QProcess p;
    // With -singlefile the image is always page.png in the PDF's folder, so each call overwrites
    // the last.
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
             QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
             QString::number(page), QStringLiteral("-singlefile"), pdf, base});
    p.waitForFinished(60000);
    return base + QStringLiteral(".png");
}

void ReportsTest::SetUp()
{
    ProgramFolderTest::SetUp();
    setTextViewerService(&viewer);
    // Throwing stops the code that ended the program at that point; endsProgram catches it.
    setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    resetReportServices();
    gintReportOutput = 2;
    // A client and project pair missing from minutesWorked answers 0, and each call is recorded
    // with its as-of date.
    reportServices().GetMinutesWorked = [this](long client, long project, const Variant &asOf) {
        minutesWorkedCalls.append({client, project, asOf.toQDate()});
        return minutesWorked.value({client, project});
    };
}

void ReportsTest::TearDown()
{
    CloseAllFilesAndDatabases();
    setEndProgramHandler({});
    setTextViewerService(nullptr);
    resetReportServices();
    ProgramFolderTest::TearDown();
}

bool ReportsTest::endsProgram(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ProgramEnded &) {
        return true;
    }
    return false;
}

} // namespace zentrak::test
