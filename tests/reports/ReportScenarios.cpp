/*
 * Runs whole report scenarios against the shared master database and checks the text of the PDF
 * files they produce. A process first claims a slot with ClaimServerSlot, which gives it a block
 * of ten IDs and a year that no other slot uses. The constructor turns that year into m_monday,
 * the Monday of the week holding its January 1, and every scenario dates its rows from it. Each
 * scenario inserts clients, projects, entries and comments through the small insert helpers and
 * then calls run, which answers the file dialog with a new PDF path, sets the report dates and
 * prints; lastPages reads the last file back page by page.
 */
#include "ReportScenarios.h"

#include "ReportsTest.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "platform/data/Connection.h"
#include "reports/frmSelectClientProject.h"
#include "reports/modPrintReports.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace zentrak::test {

namespace {

// An empty time becomes null, as in an entry without start or end times; otherwise seconds are
// added, so 09:00 becomes 09:00:00.
Variant timeOrNull(const QString &hhmm)
{
    return hhmm.isEmpty() ? Variant::null() : Variant(hhmm + QStringLiteral(":00"));
}

// Dates as the reports print them, such as 04/05/2011 for 5 April 2011.
QString mdy(const QDate &d)
{
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

QString joined(const QStringList &lines)
{
    return lines.join('\n');
}

// The lines that hold `text`, in order.
QStringList linesWith(const QStringList &lines, const QString &text)
{
    QStringList found;
    for (const QString &l : lines)
        if (l.contains(text))
            found << l;
    return found;
}

} // namespace

// Keeps a reference to the services, so they must outlive the object; folder is joined straight to
// each file name, so it needs its trailing separator.
ReportScenarios::ReportScenarios(ServiceDoubles &services, const QString &folder, long base,
                                 int year)
    : m_services(services), m_folder(folder), m_base(base)
{
    const QDate jan1(year, 1, 1);
    // Steps back to the Monday of January 1's week: when January 1 is a Thursday, dayOfWeek is 4,
    // so 1 - 4 moves three days back to 29 December of the year before.
    m_monday = jan1.addDays(1 - jan1.dayOfWeek());
}

// Returns the first year, from the given one on, whose January 1 falls on a Wednesday, Thursday or
// Friday, so the Monday of that week lies in December and the week spans both years.
int ReportScenarios::FirstYearFrom(int year)
{
    while (QDate(year, 1, 1).dayOfWeek() < 3 || QDate(year, 1, 1).dayOfWeek() > 5)
        ++year;
    return year;
}

ReportScenarios::ServerSlot ReportScenarios::ClaimServerSlot()
{
    // Slot n has the n-th year from 4000 that FirstYearFrom accepts: years of their own, far from
    // the weeks the other server tests use, and never one year for two slots.
    constexpr int kSlots = 600;
    // The first slot tried comes from the process ID, so processes whose IDs differ modulo 600
    // start at different slots; the index wraps, so every slot is tried once.
    const int start = int(QCoreApplication::applicationPid() % kSlots);
    for (int i = 0; i < kSlots; ++i) {
        const int slot = (start + i) % kSlots;
        // Slot 3, for example, owns IDs 5000030 to 5000039; the marker client takes the last of
        // them and leaves the lower IDs for the scenarios' rows.
        const long first = 5000000 + long(slot) * 10;
        try {
            gcnnMaster.Execute(QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName) "
                                              "VALUES (?, 0, 'Report scenarios slot')"),
                               {Variant(first + 9)});
        } catch (const VbError &e) {
            // A duplicate key means the slot's marker row is already there; any other error is
            // rethrown.
            if (e.number == vberr::DuplicateKey)
                continue; // another process's slot
            throw;
        }
        int year = FirstYearFrom(4000);
        // Slot 0 takes FirstYearFrom(4000) itself, and each further slot moves on to the next
        // accepted year after the last.
        for (int n = 0; n < slot; ++n)
            year = FirstYearFrom(year + 1);
        return {first, year};
    }
    // Reached only when the marker insert failed as a duplicate for all 600 slots.
    throw VbError(vberr::DuplicateKey, QStringLiteral("every report scenario slot is taken"));
}

// Clients are inserted as active, all with the same account manager.
void ReportScenarios::client(long id, const QString &name)
{
    gcnnMaster.Execute(
        QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName, AccountManager) "
                       "VALUES (?, -1, ?, 'Dana Smith')"),
        {Variant(id), Variant(name)});
}

// Every project gets a PO number and an item code built from its ID, such as PO-5000030 and
// QB-5000030, which the weekly sheets print.
void ReportScenarios::project(long id, long client, const QString &description,
                              const Variant &contractHours, const Variant &rate,
                              const Variant &rateCode, long agency, const Variant &start)
{
    gcnnMaster.Execute(
        QStringLiteral("INSERT INTO Projects (ID, ClientID, Agency, ProjectDescription, PONumber, "
                       "ProjectHours, ClientBillRate, RateCode, StartDate, QBItemCode) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {Variant(id), Variant(client), Variant(agency), Variant(description),
         Variant(QStringLiteral("PO-%1").arg(id)), contractHours, rate, rateCode, start,
         Variant(QStringLiteral("QB-%1").arg(id))});
}

void ReportScenarios::entry(const QDate &date, const QString &start, const QString &end,
                            long client, long project, const QString &activity)
{
    gcnnMaster.Execute(
        QStringLiteral("INSERT INTO TimeLog ([Date], StartTime, EndTime, ClientID, "
                       "ProjectID, Activity, CreditHours) VALUES (?, ?, ?, ?, ?, ?, 0)"),
        {Variant(date), timeOrNull(start), timeOrNull(end), Variant(client),
         project ? Variant(project) : Variant::null(), Variant(activity)});
}

// The date passed is the Sunday that ends the comment's week; the weekly sheets show the comment
// on that week's sheet.
void ReportScenarios::comment(long project, const QDate &sunday, const QString &text)
{
    gcnnMaster.Execute(
        QStringLiteral("INSERT INTO Comments (CommentDate, ProjectID, Comment) VALUES (?, ?, ?)"),
        {Variant(sunday), Variant(project), Variant(text)});
}

QStringList ReportScenarios::run(short report, const QDate &start, const QDate &end)
{
    // The counter gives each run a new file, for example report8-1.pdf and then report12-2.pdf.
    const QString file = m_folder + QStringLiteral("report%1-%2.pdf").arg(report).arg(++m_runs);
    m_services.dialogs.answer(DialogKind::Open, file);
    gdteReportDates[0] = toVbDate(start);
    gdteReportDates[1] = toVbDate(end);
    gintReportOutput = 4;
    PrintReports(report, QStringLiteral("Report %1").arg(report));
    // The path is kept so that lastPages reads the same file again.
    m_lastFile = file;
    return pdfLines(file);
}

QList<QStringList> ReportScenarios::lastPages() const
{
    QList<QStringList> pages;
    // Pages are split at form feeds; blank lines are dropped, the rest are simplified, and a page
    // with nothing left is not returned.
    for (QString page : pdfText(m_lastFile).split('\f')) {
        QStringList lines;
        for (const QString &line : page.split('\n'))
            if (!line.simplified().isEmpty())
                lines << line.simplified();
        if (!lines.isEmpty())
            pages << lines;
    }
    return pages;
}

void ReportScenarios::hourTotals()
{
    const long b = m_base;
    const QDate m = m_monday;
    // January 1 of the year the week's Sunday falls in, so it lies inside the week that begins on
    // m.
    const QDate jan1(m.addDays(6).year(), 1, 1);
    client(b, "Acme " + tag());
    // Differs from the first client's name only in case.
    client(b + 1, "ACME " + tag());
    client(b + 2, "Bolt " + tag());
    project(b, b, "Website", Variant(100.0));
    project(b + 1, b + 1, "Website", Variant(0.0));
    // On m, 3 hours plus 4.5 hours make the 7.50 of that day.
    entry(m, "09:00", "12:00", b, b, "Design");
    entry(m, "13:00", "17:30", b, b, "Review");
    entry(m.addDays(1), "10:00", "11:00", b + 1, b + 1, "Calls");
    entry(jan1, "08:00", "09:15", b, b, "Deploy");
    // The third client's entries have no project; one has no times and counts nothing, and one
    // ends before it starts and counts -1.00.
    entry(jan1.addDays(1), "14:00", "16:00", b + 2, 0, "Advice");
    entry(jan1.addDays(1), "", "", b + 2, 0, "Forgot the times");
    entry(jan1.addDays(2), "09:00", "08:00", b + 2, 0, "Backwards");

    const QString acme = "Acme " + tag() + " - Website";
    const QString bolt = "Bolt " + tag();
    // By day: the two clients of one name in any case are one group, their days in date order.
    const QStringList days = run(7, m, m.addDays(6));
    const QString text = joined(days);
    EXPECT_EQ(linesWith(days, tag()), QStringList({acme, bolt})) << text.toStdString();
    // The Website group's day lines run 7.50 on m, 1.00 on the next day from the second client,
    // and 1.25 on January 1, 9.75 in all; the third client's 2.00 and -1.00 make 1.00, and the
    // report total is 10.75.
    EXPECT_LT(text.indexOf("7.50 " + mdy(m)), text.indexOf("1.00 " + mdy(m.addDays(1))));
    EXPECT_LT(text.indexOf("1.00 " + mdy(m.addDays(1))), text.indexOf("1.25 " + mdy(jan1)));
    EXPECT_TRUE(days.contains("2.00 " + mdy(jan1.addDays(1)))) << text.toStdString();
    EXPECT_TRUE(days.contains("-1.00 " + mdy(jan1.addDays(2))));
    EXPECT_EQ(linesWith(days, "Project Total:"),
              QStringList({"Project Total: 9.75", "Project Total: 1.00"}));
    EXPECT_EQ(linesWith(days, "Client Total:"),
              QStringList({"Client Total: 9.75", "Client Total: 1.00"}));
    EXPECT_TRUE(days.contains("Report Total: 10.75"));
    EXPECT_TRUE(days.contains(mdy(m) + " Through " + mdy(m.addDays(6))));
    EXPECT_TRUE(days.contains("Client - Project Name Year Hours"));
    EXPECT_EQ(linesWith(days, "Report - Report 7").size(), 1);
    EXPECT_EQ(linesWith(days, "Page 1 of 1").size(), 1);

    // By month and by year: the December days and the January days apart.
    const QStringList months = run(11, m, m.addDays(6));
    // December holds the 7.50 and 1.00 of the two days before January 1, which make 8.50; January
    // holds 1.25 and 1.00 on separate lines, one per group.
    EXPECT_TRUE(months.contains("8.50 December")) << joined(months).toStdString();
    EXPECT_EQ(linesWith(months, "January"), QStringList({"1.25 January", "1.00 January"}));
    EXPECT_TRUE(months.contains("Report Total: 10.75"));
    EXPECT_FALSE(months.contains("7.50 " + mdy(m))); // no day lines
    const QStringList years = run(2, m, m.addDays(6));
    const QString oldYear = QString::number(jan1.year() - 1),
                  newYear = QString::number(jan1.year());
    // Two lines hold the new year, one per group, while the old year's hours form a single line of
    // 8.50.
    EXPECT_EQ(linesWith(years, newYear + ' ').size(), 2) << joined(years).toStdString();
    EXPECT_TRUE(years.contains(oldYear + " 8.50"));
    EXPECT_TRUE(years.contains(newYear + " 1.25"));
    EXPECT_TRUE(years.contains(newYear + " 1.00"));
    EXPECT_TRUE(years.contains("Report Total: 10.75"));
}

void ReportScenarios::weeklySheetsWithComments()
{
    const long b = m_base;
    const QDate m = m_monday;
    const QDate sunday = m.addDays(6);
    // As in hourTotals, January 1 falls inside the week from m to its Sunday.
    const QDate jan1(sunday.year(), 1, 1);
    client(b, "Acme " + tag());
    client(b + 2, "Bolt " + tag());
    project(b, b, "Website", Variant(100.0));
    // A contract of six weeks: no number of hours to subtract the hours used from.
    project(b + 2, b, "Support", Variant(6.0), Variant(0.0), Variant(short(2)));
    // A week before: hours used before the sheets.
    entry(m.addDays(-7), "08:00", "16:00", b, b, "Earlier");
    entry(m, "09:00", "12:00", b, b, "Design");
    entry(m, "13:00", "17:30", b, b, "Review");
    entry(jan1, "08:00", "09:15", b, b, "Deploy");
    entry(jan1.addDays(1), "14:00", "16:00", b + 2, 0, "Advice");
    entry(jan1.addDays(1), "", "", b + 2, 0, "Forgot the times");
    comment(b, sunday, "Across the new year");

    // The week that holds January 1 is one sheet per project.
    const QStringList week = run(8, jan1, jan1);
    const QString weekText = joined(week);
    EXPECT_EQ(linesWith(week, "PROJECT:"),
              QStringList({"PROJECT: Acme " + tag() + ": Website", "PROJECT: Bolt " + tag()}))
        << weekText.toStdString();
    EXPECT_TRUE(week.contains("MON " + m.toString("MM/dd/yy") + " 7.50 Design; Review"));
    EXPECT_TRUE(weekText.contains(jan1.toString("MM/dd/yy") + " 1.25 Deploy"));
    // The Website week total is 7.50 plus 1.25.
    EXPECT_TRUE(week.contains("WEEK TOTALS 8.75"));
    EXPECT_EQ(linesWith(week, "Across the new year").size(), 1);
    // Hours used count from before the sheets: 8 a week earlier, then 7.50 on Monday and 1.25 on
    // January 1 make 16.75, which leaves 83.25 of the 100.
    EXPECT_TRUE(weekText.contains("Total Contract Hours Used: 16.75"));
    EXPECT_TRUE(weekText.contains("Total Contract Hours Remaining: 83.25"));
    // The client's entries without a project: their own hours, no comment; the entry without
    // times (sorted first) counts nothing.
    EXPECT_TRUE(
        weekText.contains(jan1.addDays(1).toString("MM/dd/yy") + " 2.00 Forgot the times; Advice"))
        << weekText.toStdString();
    EXPECT_TRUE(week.contains("WEEK TOTALS 2.00"));
    EXPECT_TRUE(weekText.contains("Total Contract Hours Used: 2.00"));
    EXPECT_EQ(linesWith(week, "PO Number: PO-" + QString::number(b)).size(), 1);
    EXPECT_EQ(linesWith(week, "QB-" + QString::number(b)).size(), 1);

    // Three weeks after it, from the Wednesday before: the sheets begin on the next Monday, and the
    // week of that Wednesday is left out; each sheet has its own week's comment and the hours used
    // up to its Sunday.
    const QDate w1 = m.addDays(7), w2 = m.addDays(14), w3 = m.addDays(21);
    // The later week totals: w1 has 2 plus 1 hours, w2 has 3 hours on Website and 1.5 on Support,
    // and w3 has 4 plus 1.
    entry(w1, "09:00", "11:00", b, b, "Kick-off");
    entry(w1.addDays(3), "09:00", "10:00", b, b, "Build");
    entry(w2.addDays(1), "09:00", "12:00", b, b, "Test");
    entry(w2.addDays(2), "14:00", "15:30", b, b + 2, "Support call");
    entry(w3, "13:00", "17:00", b, b, "Release");
    entry(w3.addDays(4), "09:00", "10:00", b, b, "Wrap-up");
    comment(b, w1.addDays(6), "Week one notes");
    comment(b + 2, w2.addDays(6), "Phone support");
    comment(b, w3.addDays(6), "Week three notes");
    comment(b, w3.addDays(13), "A later week");

    // Runs from the Wednesday m+2 to the Wednesday w3+2; the sheets found are Website for w1,
    // Support and then Website for w2, and Website for w3.
    const QStringList weeks = run(12, m.addDays(2), w3.addDays(2));
    const QString text = joined(weeks);
    EXPECT_EQ(linesWith(weeks, "PROJECT:"),
              QStringList(
                  {"PROJECT: Acme " + tag() + ": Website", "PROJECT: Acme " + tag() + ": Support",
                   "PROJECT: Acme " + tag() + ": Website", "PROJECT: Acme " + tag() + ": Website"}))
        << text.toStdString();
    EXPECT_TRUE(weeks.contains("MON " + w1.toString("MM/dd/yy") + " 2.00 Kick-off"));
    EXPECT_EQ(linesWith(weeks, "WEEK TOTALS"),
              QStringList({"WEEK TOTALS 3.00", "WEEK TOTALS 1.50", "WEEK TOTALS 3.00",
                           "WEEK TOTALS 5.00"}));
    // Website's hours used keep growing, 16.75 plus 3 is 19.75, plus 3 is 22.75, plus 5 is 27.75,
    // while Support's 1.50 are its own.
    EXPECT_EQ(
        linesWith(weeks, "Hours Used:"),
        QStringList({"Total Contract Hours Used: 19.75", "Total Contract Hours Used: 1.50",
                     "Total Contract Hours Used: 22.75", "Total Contract Hours Used: 27.75"}));
    // Only the sheets of the contract in hours show the hours available and remaining.
    EXPECT_EQ(linesWith(weeks, "Hours Available:"),
              QStringList(3, "Total Contract Hours Available: 100.00"));
    // Each remaining figure is 100 less the hours used: 80.25, 77.25 and 72.25.
    EXPECT_EQ(linesWith(weeks, "Hours Remaining:"),
              QStringList({"Total Contract Hours Remaining: 80.25",
                           "Total Contract Hours Remaining: 77.25",
                           "Total Contract Hours Remaining: 72.25"}));
    // The same on the weekly sheet of the week with both projects.
    const QStringList second = run(3, w2, w2);
    // Run for week w2 alone, the weekly sheet gives the same hours used as the weekly series
    // above.
    EXPECT_EQ(linesWith(second, "Hours Used:"),
              QStringList({"Total Contract Hours Used: 1.50", "Total Contract Hours Used: 22.75"}))
        << joined(second).toStdString();
    EXPECT_EQ(linesWith(second, "Hours Available:"),
              QStringList{"Total Contract Hours Available: 100.00"});
    EXPECT_EQ(linesWith(second, "Hours Remaining:"),
              QStringList{"Total Contract Hours Remaining: 77.25"});
    EXPECT_LT(text.indexOf("Week one notes"), text.indexOf("Phone support"));
    EXPECT_LT(text.indexOf("Phone support"), text.indexOf("Week three notes"));
    // The comment dated the Sunday a week after w3 lies past the range, and the one for m's week
    // lies in the week left out.
    EXPECT_FALSE(text.contains("A later week"));
    EXPECT_FALSE(text.contains("Across the new year"));
}

void ReportScenarios::longComment()
{
    const long b = m_base;
    const QDate w1 = m_monday.addDays(7), w2 = m_monday.addDays(14);
    client(b, "Acme " + tag());
    project(b, b, "Website", Variant(100.0));
    project(b + 2, b, "Support", Variant(40.0));
    entry(w1, "09:00", "12:00", b, b, "Design");
    entry(w1.addDays(1), "09:00", "10:00", b, b + 2, "Calls");
    entry(w2.addDays(2), "13:00", "15:00", b, b, "Review");
    QStringList words;
    // Both the comment text and the word list it is compared with come from longComment.
    const QString text = test::longComment(words);
    ASSERT_EQ(text.size(), 2000);
    comment(b, w1.addDays(6), text);
    comment(b, w2.addDays(6), "A short one");

    const QRegularExpression word(QStringLiteral("^(c\\d{4}|z+)$"));
    // Collects, in page order, every space-separated token that is a c followed by four digits or
    // a run of z, so the printed comment can be compared with the word list, order and repeats
    // included.
    auto commentWords = [&](const QStringList &lines) {
        QStringList found;
        for (const QString &line : lines)
            for (const QString &token : line.split(' '))
                if (word.match(token).hasMatch())
                    found << token;
        return found;
    };
    const QString website = "PROJECT: Acme " + tag() + ": Website";
    const QString support = "PROJECT: Acme " + tag() + ": Support";
    // Report 8 for w1's Wednesday gives Support's sheet, then Website's sheet running onto a third
    // page under the long comment; report 12 also adds w2's Website sheet after that run-on page.
    const struct
    {
        short report;
        QDate start, end;
        QStringList sheets; // the sheet each page begins, or "" where a sheet runs on
    } cases[] = {
        {8, w1.addDays(2), w1.addDays(2), {support, website, ""}},
        {12, w1.addDays(-1), w2, {support, website, "", website}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("report " + std::to_string(c.report));
        const QStringList lines = run(c.report, c.start, c.end);
        EXPECT_EQ(commentWords(lines), words) << joined(lines).toStdString();
        const QList<QStringList> pages = lastPages();
        ASSERT_EQ(pages.size(), c.sheets.size()) << joined(lines).toStdString();
        for (qsizetype p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const QStringList &page = pages[p];
            // The letterhead heads every page.
            EXPECT_EQ(linesWith(page, QStringLiteral("Report %1").arg(c.report)).size(), 1);
            EXPECT_EQ(linesWith(page, "PROJECT:"),
                      c.sheets[p].isEmpty() ? QStringList() : QStringList{c.sheets[p]});
            // A sheet's signatures print once, on its last page, below the whole comment.
            const bool last = p + 1 == pages.size() || !c.sheets[p + 1].isEmpty();
            EXPECT_EQ(linesWith(page, "CONTRACTOR SIGNATURE").size(), last ? 1 : 0);
        }
        // The run-on page is the first page that begins no sheet; it must still hold a signature,
        // with a line ending in a run of z before the first signature line.
        const QStringList runOn = pages[c.sheets.indexOf(QString())];
        EXPECT_GT(linesWith(runOn, "CONTRACTOR SIGNATURE").size(), 0);
        EXPECT_LT(runOn.indexOf(QRegularExpression(QStringLiteral(".*\\bz+$"))),
                  runOn.indexOf(QRegularExpression(QStringLiteral(".*CONTRACTOR SIGNATURE.*"))));
        // Only report 12's range reaches w2, whose Sunday has the short comment.
        EXPECT_EQ(linesWith(lines, "A short one").size(), c.report == 12 ? 1 : 0);
    }
}

void ReportScenarios::projectSummary()
{
    const long b = m_base;
    const QDate day = m_monday.addDays(35);
    client(b + 3, "Summit " + tag());
    gcnnMaster.Execute(
        QStringLiteral("INSERT INTO Agencies (ID, IsActive, AgencyName) VALUES (?, -1, ?)"),
        {Variant(b), Variant("Staffing " + tag())});
    // Alpha is placed with the agency inserted above, so its line shows the agency name in
    // brackets; Beta's agency of -1 shows none.
    project(b + 3, b + 3, "Alpha", Variant(0.0), Variant(100.0), Variant(short(0)), b,
            Variant(day));
    project(b + 4, b + 3, "Beta", Variant(0.0), Variant(80.0), Variant(short(0)), -1, Variant(day));
    // No rate code: nothing to count. No bill rate: not billed.
    project(b + 5, b + 3, "Gamma", Variant(0.0), Variant(50.0), Variant::null());
    project(b + 6, b + 3, "Delta", Variant(0.0), Variant(0.0));
    entry(day, "08:00", "18:00", b + 3, b + 3, "Alpha work");
    entry(day.addDays(1), "09:00", "14:30", b + 3, b + 4, "Beta work");
    entry(day.addDays(2), "09:00", "10:00", b + 3, b + 5, "Gamma work");
    entry(day.addDays(3), "09:00", "10:00", b + 3, b + 6, "Delta work");

    // The picker narrows the report to the client; its button answers.
    const QString client = "Summit " + tag();
    QTimer picker;
    int picked = 0;
    // Polls every 10 ms; once the picker is shown modally, it selects this client and presses the
    // button, and only the first time.
    QObject::connect(&picker, &QTimer::timeout, [&] {
        frmSelectClientProject *p = frmSelectClientProject::existing();
        if (!p || !p->isModalShown() || picked)
            return;
        ++picked;
        auto *clients = p->control("cboClients").as<QComboBox>();
        clients->setCurrentIndex(clients->findText(client));
        p->control("cmdPrint").as<QPushButton>()->click();
    });
    picker.start(10);
    const QStringList lines = run(9, QDate(1900, 1, 1), QDate(2011, 4, 13));
    picker.stop();
    EXPECT_EQ(picked, 1);
    // The button leaves the chosen client's ID as the answer.
    EXPECT_EQ(gintResponse, b + 3);

    const QString text = joined(lines);
    EXPECT_EQ(linesWith(lines, client),
              QStringList({client + " - Alpha (Staffing " + tag() + ")", client + " - Beta"}))
        << text.toStdString();
    // Alpha runs 10 hours at 100, which is $1,000.00, and Beta 5.5 hours at 80, which is $440.00;
    // together they make 15.50 hours and $1,440.00.
    EXPECT_TRUE(lines.contains(mdy(day) + " - 10.00 $1,000.00"));
    EXPECT_TRUE(lines.contains(mdy(day) + " - 5.50 $440.00"));
    EXPECT_TRUE(lines.contains("Report Totals: 15.50 $1,440.00"));
    EXPECT_TRUE(
        lines.contains("Client - Project (Agency) Project Dates Project Hours Project Dollars"));
    EXPECT_FALSE(text.contains("Gamma"));
    EXPECT_FALSE(text.contains("Delta"));
}

void ReportScenarios::mileage()
{
    const QDate day = m_monday.addDays(42);
    const QString insert = QStringLiteral(
        "INSERT INTO MileageLog ([Date], StartMileage, EndMileage, Destination, BusinessPurpose) "
        "VALUES (?, ?, ?, ?, ?)");
    // The first two trips cover 12401.2 less 12345.6 and 12345.6 less 12290.0, 55.6 each, for the
    // total of 111.2.
    gcnnMaster.Execute(insert, {Variant(day), Variant(12345.6), Variant(12401.2),
                                Variant("Springfield " + tag()), Variant("Client visit")});
    gcnnMaster.Execute(insert, {Variant(day), Variant(12290.0), Variant(12345.6),
                                Variant("Decatur " + tag()), Variant("Supplies")});
    // Without a start reading, the trip shows no mileage and adds nothing to the total.
    gcnnMaster.Execute(insert, {Variant(day.addDays(1)), Variant::null(), Variant(12500.0),
                                Variant("Peoria " + tag()), Variant("Meeting")});

    const QStringList lines = run(4, day, day.addDays(1));
    const QString text = joined(lines);
    EXPECT_EQ(linesWith(lines, tag()),
              QStringList({mdy(day) + " Decatur " + tag() + " Supplies 55.6",
                           mdy(day) + " Springfield " + tag() + " Client visit 55.6",
                           mdy(day.addDays(1)) + " Peoria " + tag() + " Meeting"}))
        << text.toStdString();
    EXPECT_TRUE(lines.contains("TOTALS: 111.2"));
    EXPECT_TRUE(lines.contains("Travel Date Destination Business Purpose Mileage"));
    EXPECT_TRUE(lines.contains(mdy(day) + " Through " + mdy(day.addDays(1))));
}

// Prints report 1 for the one day and returns its lines; no rows are inserted here.
QStringList ReportScenarios::blankLog(const QDate &start)
{
    return run(1, start, start);
}

} // namespace zentrak::test
