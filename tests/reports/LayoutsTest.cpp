// The report layouts fed with rows in memory, read back from the display list: the hour totals'
// sums against a model of their groups, the project summary's lines and money, the mileage
// figures, the weekly sheet with comments (return address, comments, hours used to date) and the
// weekly sheet's rows without a project or times.
#include "ReportsTest.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "logic/ReportQueries.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportRenderer.h"
#include "reports/modPrintReports.h"
#include "reports/rptMileage.h"
#include "reports/rptProjectSummary.h"
#include "reports/rptTimeSheet2.h"
#include "reports/rptTimeSheet3.h"
#include "reports/rptTimeSheet4.h"

#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QRegularExpression>
#include <map>
#include <random>

using namespace zentrak;
using namespace zentrak::test;

namespace {

Variant at(const QString &hhmm)
{
    return hhmm.isEmpty() ? Variant::null()
                          : Variant(toVbDate(QDate(1899, 12, 30),
                                             QTime::fromString(hhmm, QStringLiteral("HH:mm"))));
}

QString figure(double v)
{
    return QLocale(QLocale::English).toString(v, 'f', 2);
}

// The texts of one control over all pages, in print order.
QStringList textsOf(const Report &r, const QString &control)
{
    QStringList texts;
    for (const DisplayPage &page : r.displayList().pages)
        for (const DisplayItem &it : page.items)
            if (it.kind == DisplayItem::Kind::Text && it.control == control)
                texts << it.text;
    return texts;
}

using HourTotals = ReportsTest;

TEST_F(HourTotals, EverySumCloseWithItsDayMonthYearProjectAndClient)
{
    // Two years of entries for three clients, two of them one name in different case; a few
    // entries without times.
    std::mt19937 random(7);
    auto pick = [&random](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    struct Row
    {
        QString client, project;
        QDate date;
        QString start, end;
    };
    QList<Row> rows;
    const QStringList clients{"Acme", "ACME", "Bolt"};
    for (QDate day(2010, 11, 1); day < QDate(2011, 3, 1); day = day.addDays(pick(1, 4))) {
        for (int n = pick(1, 3); n > 0; --n) {
            const QString start = QTime(pick(7, 12), pick(0, 59)).toString("HH:mm");
            const QString end =
                pick(0, 20) ? QTime(pick(12, 18), pick(0, 59)).toString("HH:mm") : QString();
            rows.append({clients[pick(0, 2)], pick(0, 1) ? "Website" : "", day, start, end});
        }
    }
    // In query order: client and project without regard to case, then date.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        const int c = a.client.compare(b.client, Qt::CaseInsensitive);
        if (c)
            return c < 0;
        if (a.project != b.project)
            return a.project < b.project;
        return a.date < b.date;
    });

    // The model: minutes summed per period, each closed in print order.
    QStringList days, months, years, projects, clientTotals;
    double day = 0, month = 0, year = 0, project = 0, client = 0, total = 0;
    std::vector<std::vector<Variant>> data;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        data.push_back({Variant(r.client),
                        r.project.isEmpty() ? Variant::null() : Variant(r.project), Variant(r.date),
                        at(r.start), at(r.end)});
        const double hours = r.end.isEmpty()
                                 ? 0
                                 : (QTime::fromString(r.end, "HH:mm").msecsSinceStartOfDay() -
                                    QTime::fromString(r.start, "HH:mm").msecsSinceStartOfDay()) /
                                       3600000.0;
        for (double *s : {&day, &month, &year, &project, &client, &total})
            *s += hours;
        const Row *next = i + 1 < rows.size() ? &rows[i + 1] : nullptr;
        const bool newClient = !next || next->client.compare(r.client, Qt::CaseInsensitive) != 0;
        const bool newProject = newClient || next->project != r.project;
        const bool newYear = newProject || next->date.year() != r.date.year();
        const bool newMonth = newYear || next->date.month() != r.date.month();
        const bool newDay = newMonth || next->date != r.date;
        auto close = [](bool now, QStringList &list, double &sum) {
            if (now) {
                list << figure(sum);
                sum = 0;
            }
        };
        close(newDay, days, day);
        close(newMonth, months, month);
        close(newYear, years, year);
        close(newProject, projects, project);
        close(newClient, clientTotals, client);
    }

    rptTimeSheet2 r;
    r.dataControl().setSource(
        MakeReportRows({"ClientName", "ProjectDescription", "Date", "StartTime", "EndTime"}, data,
                       ReportQuery::Keys::MonthAndYear));
    r.run();
    ASSERT_GT(r.pageCount(), 1);
    EXPECT_EQ(textsOf(r, "txtDailyHours"), days);
    EXPECT_EQ(textsOf(r, "txtMonthlyHours"), months);
    EXPECT_EQ(textsOf(r, "txtYearlyHours"), years);
    EXPECT_EQ(textsOf(r, "txtProjectHours"), projects);
    EXPECT_EQ(textsOf(r, "txtClientHours"), clientTotals);
    EXPECT_EQ(textsOf(r, "txtTotalHours"), QStringList{figure(total)});
    // "Acme" and "ACME" are one client; a client's entries without a project head with its name.
    EXPECT_EQ(clientTotals.size(), 2);
    EXPECT_TRUE(textsOf(r, "txtHeader").contains("Bolt"));
    EXPECT_TRUE(textsOf(r, "txtHeader").contains("Bolt - Website"));
    EXPECT_TRUE(logText().contains("has no start or end time; counted as 0 minutes"));
}

class ProjectSummary : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        reportServices().GetProjectUnitsUsed = [this](long project, long client, short unit) {
            unitCalls.append({project, client, unit});
            return units.value(project);
        };
    }
    QMap<long, float> units;
    QList<std::tuple<long, long, short>> unitCalls;
};

TEST_F(ProjectSummary, OneLinePerProjectWithUnitsAndTheirValue)
{
    const QDate start(2011, 3, 1), end(2011, 6, 30);
    const struct
    {
        long id;
        Variant client;
        QString clientName, description, agency;
        Variant rate, rateCode, contractEnd;
        float units;
        const char *header; // nullptr: the project prints nothing
        const char *dollars;
    } cases[] = {
        {1, Variant(7), "Acme", "Website", "Staffing Co", Variant(100.0), Variant(short(0)),
         Variant(end), 10.0f, "Acme - Website  (Staffing Co)", "$1,000.00"},
        // A rate as some drivers hand a decimal column over, as text.
        {2, Variant(7), "Acme", "Support", "", Variant("80.0000"), Variant(short(0)),
         Variant::null(), 5.5f, "Acme - Support", "$440.00"},
        // Days, at the day rate.
        {3, Variant(8), "Bolt", "", "Agency B", Variant(650.0), Variant(short(1)), Variant(end),
         3.0f, "Bolt  (Agency B)", "$1,950.00"},
        // Nothing logged; no rate code; no client.
        {4, Variant(8), "Bolt", "Idle", "", Variant(90.0), Variant(short(0)), Variant(end), 0.0f,
         nullptr, nullptr},
        {5, Variant(8), "Bolt", "Unmeasured", "", Variant(90.0), Variant::null(), Variant(end),
         4.0f, nullptr, nullptr},
        {6, Variant::null(), "", "Orphan", "", Variant(10.0), Variant(short(0)), Variant(end), 2.0f,
         " - Orphan", "$20.00"},
    };
    auto rows = std::make_shared<MemoryDataSource>(
        QStringList{"ProjectID", "ClientID", "ClientName", "ProjectDescription", "AgencyName",
                    "ContractStart", "ContractEnd", "OpenContract", "ClientBillRate", "RateCode"});
    QStringList headers, dollars;
    double totalUnits = 0, totalDollars = 0;
    for (const auto &c : cases) {
        units[c.id] = c.units;
        rows->addRow(
            QList<Variant>{Variant(c.id), c.client, Variant(c.clientName),
                           c.description.isEmpty() ? Variant::null() : Variant(c.description),
                           c.agency.isEmpty() ? Variant::null() : Variant(c.agency), Variant(start),
                           c.contractEnd, Variant(-1), c.rate, c.rateCode});
        if (c.header) {
            headers << c.header;
            dollars << c.dollars;
            totalUnits += c.units;
            totalDollars += c.units * c.rate.toDouble();
        }
    }
    rptProjectSummary r;
    r.dataControl().setSource(rows);
    r.run();
    EXPECT_EQ(textsOf(r, "txtHeader"), headers);
    EXPECT_EQ(textsOf(r, "txtProjectDollars"), dollars);
    EXPECT_EQ(textsOf(r, "txtContractStart").size(), headers.size());
    // The open-ended project prints no end date.
    EXPECT_EQ(textsOf(r, "txtContractEnd").size(), headers.size() - 1);
    EXPECT_EQ(textsOf(r, "txtTotalHours"), QStringList{figure(totalUnits)});
    EXPECT_EQ(textsOf(r, "txtTotalDollars"), QStringList{"$" + figure(totalDollars)});
    // Every project with a rate code was counted in its own unit, a missing client as 0.
    const QList<std::tuple<long, long, short>> calls{
        {1, 7, 0}, {2, 7, 0}, {3, 8, 1}, {4, 8, 0}, {6, 0, 0}};
    EXPECT_EQ(unitCalls, calls);
}

using Mileage = ReportsTest;

TEST_F(Mileage, MilesOfEachTripAndTheirTotal)
{
    const struct
    {
        Variant start, end;
        const char *miles;
        double counted;
    } cases[] = {
        {Variant(12345.6), Variant(12401.2), "55.6", 55.6},
        {Variant(12401.2), Variant(12456.8), "55.6", 55.6},
        // A reading below the start lowers the total; a missing reading drives nothing.
        {Variant(500.0), Variant(490.5), "-9.5", -9.5},
        {Variant::null(), Variant(700.0), "", 0},
        {Variant(700.0), Variant::null(), "", 0},
    };
    auto rows = std::make_shared<MemoryDataSource>(QStringList{
        "Date", "StartMileage", "EndMileage", "Destination", "BusinessPurpose", "RowKey"});
    QStringList printed;
    double total = 0;
    for (const auto &c : cases) {
        rows->addRow(QList<Variant>{Variant(QDate(2011, 4, 4)), c.start, c.end,
                                    Variant("Springfield"), Variant("Visit"), Variant(1)});
        if (*c.miles)
            printed << c.miles;
        total += c.counted;
    }
    rptMileage r;
    r.dataControl().setSource(rows);
    r.run();
    EXPECT_EQ(textsOf(r, "txtMiles"), printed);
    EXPECT_EQ(textsOf(r, "txtTotalMiles"),
              QStringList{QLocale(QLocale::English).toString(total, 'f', 1)});
    EXPECT_EQ(textsOf(r, "txtDate").size(), 5);
    EXPECT_EQ(logText().count("has no start or end mileage"), 2);
}

// The weekly sheet with comments over rows in memory, the services answering from the test.
class CommentsSheet : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        reportServices().GetComments = [this](const QString &project, const QString &date) {
            commentCalls << project + ' ' + date;
            return comments.value(project + ' ' + date);
        };
        reportServices().GetReturnAddress = [this] { return address; };
        reportServices().GetMinutesWithoutProject = [](long, const Variant &) { return 0.0; };
    }

    struct Row
    {
        QDate date;
        QString start, end, activity;
        long client = 1;
        Variant project = Variant(11);
        QString description = "Website";
        Variant rateCode = Variant(short(0));
        double contractHours = 100;
    };
    // `report` > 0: the page as the builder sets it up for that report.
    std::unique_ptr<rptTimeSheet4> run(QList<Row> rows, int report = 0)
    {
        std::vector<std::vector<Variant>> data;
        for (const Row &r : rows)
            data.push_back({Variant("Acme"),
                            r.description.isEmpty() ? Variant::null() : Variant(r.description),
                            Variant(r.date), Variant(r.client), at(r.start), at(r.end),
                            Variant(r.activity), Variant(0.0), Variant(r.contractHours),
                            Variant::null(), r.project, Variant("PO-1"), Variant(""), r.rateCode,
                            Variant("QB-7")});
        QStringList columns = timeSheetColumns();
        columns << "QBItemCode";
        auto sheet = std::make_unique<rptTimeSheet4>();
        if (report > 0)
            SetReportPage(*sheet, report);
        sheet->dataControl().setSource(
            MakeReportRows(columns, data, ReportQuery::Keys::ReportWeek));
        sheet->run();
        return sheet;
    }

    ReturnAddress address;
    QMap<QString, QString> comments;
    QStringList commentCalls;
};

TEST_F(CommentsSheet, TheReturnAddressOnEveryPage)
{
    const struct
    {
        bool found;
        Variant phone, fax;
        const char *phoneLine, *faxLine;
    } cases[] = {
        {true, Variant("555-0100"), Variant("555-0199"), "Phone:  555-0100", "FAX: 555-0199"},
        {true, Variant("555-0100"), Variant::null(), "Phone:  555-0100", ""},
        {true, Variant(""), Variant("555-0199"), "", "FAX: 555-0199"},
        {false, Variant("555-0100"), Variant("555-0199"), "", ""},
    };
    for (const auto &c : cases) {
        address = {c.found, Variant("12 Main St"), Variant("Springfield, IL 62701"), c.phone,
                   c.fax};
        auto r = run({{QDate(2011, 4, 4), "09:00", "10:00", "Design"},
                      {QDate(2011, 4, 5), "09:00", "10:00", "Calls", 1, Variant(12), "Support"}});
        ASSERT_EQ(r->pageCount(), 2);
        for (int page = 1; page <= 2; ++page) {
            auto p = pageTexts(*r, page);
            EXPECT_EQ(p["lblPhone"], QLatin1String(c.phoneLine)) << page;
            EXPECT_EQ(p["lblFAX"], QLatin1String(c.faxLine));
            EXPECT_EQ(p["lblReturnAddress"], c.found ? "12 Main St" : "");
            EXPECT_EQ(p["lblReturnCityState"], c.found ? "Springfield, IL 62701" : "");
        }
    }
}

TEST_F(CommentsSheet, EachWeeksSheetHasItsCommentAndTheHoursUsedUpToItsSunday)
{
    // Ten hours before the first week; entries in three weeks, a Sunday among them.
    minutesWorked[{1, 11}] = 600;
    comments["11 04/10/2011"] = "First week";
    comments["11 04/24/2011"] = "Third week";
    comments["11 04/17/2011 "] = "never asked";
    auto r = run({
        {QDate(2011, 4, 4), "09:00", "12:00", "Design"},
        {QDate(2011, 4, 10), "10:00", "11:00", "Sunday work"},
        {QDate(2011, 4, 13), "09:00", "11:30", "Build"},
        {QDate(2011, 4, 19), "13:00", "17:00", "Test"},
        // A row without a project: its own sheet, no comment asked.
        {QDate(2011, 4, 20), "13:00", "14:00", "Advice", 1, Variant::null(), ""},
    });
    ASSERT_EQ(r->pageCount(), 4);
    const QStringList used{"14.00", "16.50", "20.50", "1.00"};
    const QStringList comment{"First week", "", "Third week", ""};
    const QStringList sundays{"04/10/11", "04/17/11", "04/24/11", "04/24/11"};
    for (int page = 1; page <= 4; ++page) {
        auto p = pageTexts(*r, page);
        EXPECT_EQ(p["txtHoursUsed"], used[page - 1]) << page;
        EXPECT_EQ(p["txtComments"], comment[page - 1]) << page;
        EXPECT_EQ(p["txtDateSun"], sundays[page - 1]) << page;
        EXPECT_EQ(p["txtQBItemCode"], "QB-7");
    }
    // The Sunday entry prints on the Sunday row of the week whose Monday is six days earlier.
    EXPECT_EQ(pageTexts(*r, 1)["txtDateMon"], "04/04/11");
    EXPECT_EQ(pageTexts(*r, 1)["txtActSun"], "Sunday work");
    EXPECT_EQ(pageTexts(*r, 4)["txtClientName"], "Acme");
    // What was worked before the run is asked once, up to the Sunday before the project's first
    // week.
    const QList<std::tuple<long, long, QDate>> asked{{1, 11, QDate(2011, 4, 3)}};
    EXPECT_EQ(minutesWorkedCalls, asked);
    EXPECT_EQ(commentCalls, QStringList({"11 04/10/2011", "11 04/17/2011", "11 04/24/2011"}));
}

// A comment of the 2,000 characters the comments window takes, its lines broken here and there,
// prints whole: the notes box grows with it, and the sheet runs on over the next page under the
// letterhead, what lies below the box following the comment's end. The next project's sheet starts
// on a page of its own.
TEST_F(CommentsSheet, ALongCommentPrintsWholeInItsGrownBoxAndTheSheetRunsOnOverTheNextPage)
{
    QStringList words;
    const QString comment = longComment(words);
    ASSERT_EQ(comment.size(), 2000);
    comments["11 04/10/2011"] = comment;
    auto r = run({{QDate(2011, 4, 4), "09:00", "12:00", "Design"},
                  {QDate(2011, 4, 5), "09:00", "10:00", "Calls", 1, Variant(12), "Support"}},
                 8);

    const DisplayList &list = r->displayList();
    ASSERT_EQ(list.pages.size(), 3u);
    const int top = r->pageSetup().topMargin;
    const int foot = list.pageHeight - r->pageSetup().bottomMargin;
    auto items = [&](std::size_t page, const char *control) {
        std::vector<const DisplayItem *> found;
        for (const DisplayItem &it : list.pages[page].items)
            if (it.control == QLatin1String(control))
                found.push_back(&it);
        return found;
    };
    QStringList printed;
    int commentEnd = 0;
    for (std::size_t page = 0; page < 2; ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        // The letterhead heads both pages; nothing runs past the foot of the page.
        ASSERT_EQ(items(page, "lblReportHeader").size(), 1u);
        for (const DisplayItem &it : list.pages[page].items) {
            const int bottom = it.kind == DisplayItem::Kind::Line
                                   ? std::max(it.line.y1(), it.line.y2())
                                   : it.box.top() + it.box.height();
            EXPECT_LE(bottom, foot) << it.control.toStdString();
        }
        // The page's part of the comment, inside the page's part of the notes box, which stays
        // open where the page cuts it: no rule of the box runs across the comment's lines.
        const auto parts = items(page, "txtComments");
        ASSERT_EQ(parts.size(), 1u);
        const QRect text = parts[0]->box;
        QRect box;
        QList<int> across;
        for (const DisplayItem *it : items(page, "Shape2")) {
            if (it->kind == DisplayItem::Kind::Box) {
                box |= it->box;
                if (it->pen > 0)
                    across << it->box.top() << it->box.top() + it->box.height();
            } else if (it->kind == DisplayItem::Kind::Line) {
                box |= QRect(it->line.p1(), it->line.p2()).normalized();
                if (it->line.y1() == it->line.y2())
                    across << it->line.y1();
            }
        }
        EXPECT_TRUE(box.contains(text)) << "box " << box.top() << ".." << box.bottom()
                                        << ", comment " << text.top() << ".." << text.bottom();
        for (int rule : across)
            EXPECT_TRUE(rule < text.top() - 45 || rule > text.top() + text.height() + 45)
                << "a rule of the box at " << rule << ", comment " << text.top() << ".."
                << text.top() + text.height();
        printed << parts[0]->text.split(QRegularExpression(QStringLiteral("\\s+")),
                                        Qt::SkipEmptyParts);
        commentEnd = parts[0]->box.top() + parts[0]->box.height();
        // The first page is filled down to within a line or two of its foot.
        if (page == 0) {
            EXPECT_GT(commentEnd, foot - 500);
        }
    }
    EXPECT_EQ(printed, words);
    // The first page holds the sheet down to the comment; the signatures follow the comment's end
    // on the second.
    EXPECT_EQ(items(0, "txtClientName")[0]->text, QStringLiteral("Acme:  Website"));
    EXPECT_TRUE(items(0, "Label52").empty());
    EXPECT_TRUE(items(1, "txtClientName").empty());
    ASSERT_EQ(items(1, "Label52").size(), 1u);
    EXPECT_GT(items(1, "Label52")[0]->box.top(), commentEnd);
    EXPECT_EQ(items(1, "txtQBItemCode").size(), 1u);
    // The next sheet starts at the head of its own page, below the letterhead.
    ASSERT_EQ(items(2, "txtClientName").size(), 1u);
    EXPECT_EQ(items(2, "txtClientName")[0]->text, QStringLiteral("Acme:  Support"));
    EXPECT_EQ(items(2, "Label56")[0]->box.top(), top + 2130 + 270);
}

// A comment of 2,000 characters without a blank breaks inside its box, which grows with it as with
// any long comment: every text of the sheet's pages lies inside the paper, the comment's lines
// inside the notes box, and the file holds the whole comment, in order.
TEST_F(CommentsSheet, ACommentOfOneLongWordBreaksInsideItsGrownBox)
{
    QString word;
    while (word.size() < 2000)
        word += QStringLiteral("abcdefghijklmnopqrstuvwxyz").left(2000 - int(word.size()));
    comments["11 04/10/2011"] = word;
    auto r = run({{QDate(2011, 4, 4), "09:00", "12:00", "Design"}}, 8);

    const DisplayList &list = r->displayList();
    ASSERT_GE(list.pages.size(), 2u);
    for (std::size_t page = 0; page < list.pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        QRect box;
        for (const DisplayItem &it : list.pages[page].items) {
            if (it.control == QLatin1String("Shape2"))
                box |= it.kind == DisplayItem::Kind::Line
                           ? QRect(it.line.p1(), it.line.p2()).normalized()
                           : it.box;
        }
        for (const DisplayItem &it : list.pages[page].items) {
            if (it.kind != DisplayItem::Kind::Text)
                continue;
            // The room the text takes as it is drawn: its lines in its font, in its box.
            const QFontMetricsF fm(reportQFont(list.fonts.at(std::size_t(it.font))));
            const int flags = int(Qt::AlignTop) | (it.wrap ? int(Qt::TextWordWrap) : 0) |
                              (it.align == TextAlign::Right    ? int(Qt::AlignRight)
                               : it.align == TextAlign::Center ? int(Qt::AlignHCenter)
                                                               : int(Qt::AlignLeft));
            const QRectF area =
                fm.boundingRect(QRectF(it.box), flags, it.drawn.isEmpty() ? it.text : it.drawn);
            EXPECT_GE(area.left(), 0) << it.control.toStdString();
            EXPECT_LE(area.right(), list.pageWidth) << it.control.toStdString();
            EXPECT_LE(area.bottom(), list.pageHeight) << it.control.toStdString();
            if (it.control == QLatin1String("txtComments")) {
                EXPECT_GE(area.left(), box.left());
                EXPECT_LE(area.right(), box.right());
                EXPECT_GE(area.top(), box.top());
                EXPECT_LE(area.bottom(), box.bottom() + 1);
            }
        }
    }

    const QString pdf = path("word.pdf");
    PdfExport out;
    out.setFileName(pdf);
    out.exportReport(*r);
    QString printed;
    const QRegularExpression part(QStringLiteral("^[a-z]+$"));
    for (const QString &line : pdfLines(pdf))
        for (const QString &token : line.split(' '))
            if (part.match(token).hasMatch())
                printed += token;
    EXPECT_EQ(printed, word);
    if (qEnvironmentVariableIsSet("ZENTRAK_KEEP_PNG")) {
        for (int page = 1; page <= int(list.pages.size()); ++page)
            QFile::copy(renderPage(pdf, page, 100),
                        qEnvironmentVariable("ZENTRAK_KEEP_PNG") +
                            QStringLiteral("/sheet-word-%1.png").arg(page));
    }
}

// The sheet counts hours: only a contract in hours shows the hours available and remaining; one
// in days, weeks or no unit shows the hours used alone.
TEST_F(CommentsSheet, OnlyAContractInHoursShowsTheHoursAvailableAndRemaining)
{
    // 14.25 hours before the sheet's week and its 3 hours.
    minutesWorked[{1, 11}] = 14.25 * 60;
    for (const ContractCase &c : contractCases()) {
        SCOPED_TRACE(c.unit);
        Row row{QDate(2011, 4, 5), "09:00", "12:00", "Design"};
        row.rateCode = c.rateCode;
        row.contractHours = 6;
        auto r = run({row});
        ASSERT_EQ(r->pageCount(), 1);
        expectContractLines(pageTexts(*r, 1), c.inHours);
    }
}

TEST_F(CommentsSheet, AFailingCommentLookUpEndsInTheCentralHandlerUnderTheHandlersName)
{
    reportServices().GetComments = [](const QString &, const QString &) -> QString {
        throw VbError(3078, "The table 'Comments' does not exist", "GetComments");
    };
    EXPECT_TRUE(endsProgram([&] { run({{QDate(2011, 4, 4), "09:00", "12:00", "Design"}}); }));
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown[0].prompt.contains("rptTimeSheet4:ProjectFooter_Format"))
        << boxes.shown[0].prompt.toStdString();
}

// The weekly sheet by project over rows without a project or without times.
TEST_F(CommentsSheet, AWeeklySheetOfEntriesWithoutAProjectCountsTheClientsOwnSuchEntries)
{
    gdteReportDates[0] = toVbDate(QDate(2011, 4, 4));
    gdteReportDates[1] = toVbDate(QDate(2011, 4, 10));
    QList<std::pair<long, QDate>> asked;
    reportServices().GetMinutesWithoutProject = [&asked](long client, const Variant &asOf) {
        asked.append({client, asOf.toQDate()});
        return 150.0;
    };
    auto rows = std::make_shared<MemoryDataSource>(timeSheetColumns());
    for (const auto &[start, end] : {std::pair<QString, QString>{"09:00", "10:30"}, {"", ""}})
        rows->addRow(QMap<QString, Variant>{{"ClientName", Variant("Acme")},
                                            {"Date", Variant(QDate(2011, 4, 5))},
                                            {"ClientID", Variant(1)},
                                            {"StartTime", at(start)},
                                            {"EndTime", at(end)},
                                            {"Activity", Variant("Advice")}});
    rptTimeSheet3 r;
    r.dataControl().setSource(rows);
    r.run();
    ASSERT_EQ(r.pageCount(), 1);
    auto p = pageTexts(r, 1);
    EXPECT_EQ(p["txtClientName"], "Acme");
    EXPECT_EQ(p["txtHrsTue"], "1.50");
    EXPECT_EQ(p["txtHoursUsed"], "2.50");
    EXPECT_TRUE(minutesWorkedCalls.isEmpty());
    EXPECT_EQ(asked, (QList<std::pair<long, QDate>>{{1, QDate(2011, 4, 10)}}));
    EXPECT_TRUE(logText().contains("Time entry of 04/05/2011 has no start or end time"));
}

} // namespace
