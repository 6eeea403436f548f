// The open job applications, from the shipped database file and from the MariaDB test server:
// which applications are listed, their order, the two-line entry, columns cut and grown.
#include "JobSearchTest.h"
#include "support/ServerDatabase.h"

#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "jobsearch/rptCurrentSearch.h"
#include "logic/ReportQueries.h"
#include "platform/report/ReportOutput.h"
#include "reports/modPrintReports.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

using namespace zentrak;
using namespace zentrak::test;

namespace {

using Entry = QMap<QString, QString>; // the texts of one application's entry, by control

struct Listing
{
    QList<Entry> entries;
    QList<int> tops; // where each entry starts on its page
    int pages = 0;
};

class CurrentSearch : public JobSearchTest
{
protected:
    // The one application of the list, on `day`, whose note has `lines` numbered lines; returns
    // them.
    QStringList onlyApplicationWithANoteOf(QDate day, int lines)
    {
        QStringList note;
        for (int i = 1; i <= lines; ++i)
            note << QStringLiteral("Line %1 of the note").arg(i);
        gcnnMaster.Execute(QStringLiteral("DELETE FROM Cover1"));
        Application app;
        app.date = day;
        app.company = QStringLiteral("Acme Corp");
        app.memo = note.join(QStringLiteral("\r\n"));
        addApplication(app);
        return note;
    }

    // The same applications on either database; `tag` keeps the names of one run apart.
    void enterApplications(const QString &tag, const QDate &monday)
    {
        auto app = [&](int day, const QString &company, long source, long sendVia) {
            Application a;
            a.date = monday.addDays(day);
            a.company = company + tag;
            a.jobTitle = "Analyst";
            a.fullName = "Jane Roe";
            a.phone = "512-555-0100";
            a.extension = "12";
            a.jobSource = source;
            a.sendVia = sendVia;
            return a;
        };
        addApplication(app(0, "Bolt Inc", 1, 3));
        addApplication(app(0, "Acme Corp", 2, 2));
        Application open = app(2, "Dyno LLC", 0, 0); // no source, no send method
        open.responseDate = monday.addDays(4);
        addApplication(open);
        Application closed = app(3, "Closed Co", 1, 1);
        closed.closed = true;
        addApplication(closed);
        Application longOne = app(1,
                                  "Consolidated Amalgamated International Holdings of North "
                                  "America and Elsewhere",
                                  3, 4);
        longOne.jobTitle = "Senior Principal Staff Enterprise Solutions Architect for Cloud "
                           "Migration Programmes";
        longOne.memo = QStringLiteral("Called twice. ").repeated(40);
        addApplication(longOne);
        addApplication(app(10, "Later Co", 1, 1)); // outside the range
    }

    // The report as the builder sets its page up, run over the range.
    std::unique_ptr<rptCurrentSearch> run(const QDate &from, const QDate &to)
    {
        auto r = std::make_unique<rptCurrentSearch>();
        r->pageSetup().orientation = PageOrientation::Landscape;
        r->pageSetup().leftMargin = r->pageSetup().rightMargin = 360;
        r->pageSetup().topMargin = 720;
        r->pageSetup().bottomMargin = 360;
        r->dataControl().setSource(OpenReportRows(BuildReportQuery(6, from, to)));
        r->run();
        return r;
    }

    Listing list(const QDate &from, const QDate &to)
    {
        const auto report = run(from, to);
        rptCurrentSearch &r = *report;
        Listing l;
        l.pages = r.pageCount();
        for (const DisplayPage &page : r.displayList().pages) {
            for (const DisplayItem &it : page.items) {
                if (it.kind != DisplayItem::Kind::Text)
                    continue;
                if (it.control == QLatin1String("txtDate")) {
                    l.entries << Entry{};
                    l.tops << it.box.top();
                }
                if (it.control.startsWith(QLatin1String("txt")) && !l.entries.isEmpty() &&
                    it.control != QLatin1String("txtPageCount"))
                    l.entries.last()[it.control] = it.text;
            }
        }
        if (l.pages > 0 && qEnvironmentVariableIsSet("ZENTRAK_KEEP_PNG")) {
            PdfExport pdf;
            pdf.setFileName(path("search.pdf"));
            pdf.exportReport(r);
            QFile::copy(renderFirstPage(path("search.pdf"), 100),
                        qEnvironmentVariable("ZENTRAK_KEEP_PNG") + "/search.png");
        }
        return l;
    }

    // What every listing of enterApplications() must show.
    void checkListing(const Listing &l, const QString &tag, const QDate &monday)
    {
        QStringList companies;
        for (const Entry &e : l.entries)
            companies << e.value("txtCompany");
        ASSERT_EQ(l.entries.size(), 4) << companies.join(", ").toStdString();
        const QString mdy = QStringLiteral("MM/dd/yyyy");
        // Newest first; one date's applications by company.
        EXPECT_EQ(l.entries[0].value("txtCompany"), "Dyno LLC" + tag);
        EXPECT_EQ(l.entries[0].value("txtDate"), monday.addDays(2).toString(mdy));
        EXPECT_TRUE(l.entries[1].value("txtCompany").startsWith("Consolidated"));
        EXPECT_EQ(l.entries[2].value("txtCompany"), "Acme Corp" + tag);
        EXPECT_EQ(l.entries[3].value("txtCompany"), "Bolt Inc" + tag);
        EXPECT_EQ(l.entries[3].value("txtDate"), monday.toString(mdy));
        // The two lines of an entry.
        const Entry &acme = l.entries[2];
        EXPECT_EQ(acme.value("txtJobTitle"), "Analyst");
        EXPECT_EQ(acme.value("txtFullName"), "Jane Roe");
        EXPECT_EQ(acme.value("txtPhoneNumber"), "512-555-0100");
        EXPECT_EQ(acme.value("txtExtension"), "12");
        EXPECT_EQ(acme.value("txtSource"), "an Internet job board");
        EXPECT_EQ(acme.value("txtSentVia"), "E-Mail");
        EXPECT_FALSE(acme.contains("txtResponseDate"));
        // No source or send method: those columns stay empty; a response date shows.
        const Entry &dyno = l.entries[0];
        EXPECT_FALSE(dyno.contains("txtSource"));
        EXPECT_FALSE(dyno.contains("txtSentVia"));
        EXPECT_EQ(dyno.value("txtResponseDate"), monday.addDays(4).toString(mdy));
        // Company and job title are cut at their width; the memo grows the entry.
        const Entry &longOne = l.entries[1];
        const QString company = "Consolidated Amalgamated International Holdings of North "
                                "America and Elsewhere" +
                                tag;
        EXPECT_TRUE(company.startsWith(longOne.value("txtCompany")));
        EXPECT_LT(longOne.value("txtCompany").size(), company.size());
        EXPECT_FALSE(longOne.value("txtJobTitle").contains('\n'));
        const QString title =
            QStringLiteral("Senior Principal Staff Enterprise Solutions Architect "
                           "for Cloud Migration Programmes");
        EXPECT_TRUE(title.startsWith(longOne.value("txtJobTitle")));
        EXPECT_LT(longOne.value("txtJobTitle").size(), title.size());
        EXPECT_GT(l.tops[2] - l.tops[1], l.tops[1] - l.tops[0]);
        EXPECT_EQ(l.tops[1] - l.tops[0], l.tops[3] - l.tops[2]);
    }
};

TEST_F(CurrentSearch, OpenApplicationsOfTheRangeNewestFirst)
{
    const QDate monday(2011, 4, 4);
    enterApplications(QString(), monday);
    checkListing(list(monday, monday.addDays(6)), QString(), monday);
}

TEST_F(CurrentSearch, OnlyClosedApplicationsIsNothingToReport)
{
    Application a;
    a.date = QDate(2011, 4, 4);
    a.company = "Closed Co";
    a.closed = true;
    addApplication(a);
    EXPECT_EQ(list(QDate(2011, 4, 1), QDate(2011, 4, 30)).pages, 0);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Nothing to report"));
}

TEST_F(CurrentSearch, TheBuilderPrintsTheListWithItsTitlePeriodAndFooter)
{
    enterApplications(QString(), QDate(2011, 4, 4));
    const QString pdf = path("search.pdf");
    services.dialogs.answer(DialogKind::Open, pdf);
    gdteReportDates[0] = toVbDate(QDate(2011, 4, 1));
    gdteReportDates[1] = toVbDate(QDate(2011, 4, 30));
    gintReportOutput = 4;
    PrintReports(6, QStringLiteral("Open Job Applications"));

    QStringList lines;
    for (const QString &line : pdfText(pdf).split('\n'))
        lines << line.simplified();
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    for (const QString &want :
         {QStringLiteral("Open Job Applications"), QStringLiteral("04/01/2011 Through 04/30/2011"),
          QStringLiteral(
              "Date Company/Job Title Contact Name/Phone/Ext Source/Sent Via Response Notes"),
          QStringLiteral("04/04/2011 Acme Corp Jane Roe an Internet job board"),
          QStringLiteral("Report - Open Job Applications Page 1 of 1 Report Printed on ") + today})
        EXPECT_TRUE(lines.contains(want)) << want.toStdString() << "\n"
                                          << lines.join('\n').toStdString();
    if (qEnvironmentVariableIsSet("ZENTRAK_KEEP_PNG"))
        QFile::copy(renderFirstPage(pdf, 100),
                    qEnvironmentVariable("ZENTRAK_KEEP_PNG") + "/search-built.png");
}

TEST_F(CurrentSearch, AMemoOfTwoPagesRunsOnOverThemBetweenHeadingsAndFooters)
{
    const QDate day(2011, 4, 6);
    QStringList words;
    for (int i = 1; i <= 900; ++i)
        words << QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0'));
    const struct
    {
        int day;
        const char *company;
        QString memo;
    } applications[] = {
        {1, "Acme Corp", QStringLiteral("Call back on Monday")},
        {0, "Bolt Inc", words.join(' ')},
        {-1, "Dyno LLC", QStringLiteral("Sent samples")},
    };
    for (const auto &a : applications) {
        Application app;
        app.date = day.addDays(a.day);
        app.company = QLatin1String(a.company);
        app.memo = a.memo;
        addApplication(app);
    }
    const auto r = run(day.addDays(-1), day.addDays(1));
    const DisplayList &list = r->displayList();
    ASSERT_GE(list.pages.size(), 2u);
    const int footerTop = list.pageHeight - 360 - 600;
    QStringList printed;
    QStringList companies;
    for (std::size_t p = 0; p < list.pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const QMap<QString, QString> texts = pageTexts(*r, int(p) + 1);
        // Every page has the column headings and its own footer.
        EXPECT_EQ(texts.value("Label11"), "Notes");
        EXPECT_EQ(texts.value("lblPageNumber"), QStringLiteral("Page %1 of ").arg(p + 1));
        for (const DisplayItem &it : list.pages[p].items) {
            if (it.kind != DisplayItem::Kind::Text)
                continue;
            if (it.control == "txtMemo" && it.text.startsWith('n'))
                printed << it.text.split(QRegularExpression(QStringLiteral("\\s+")),
                                         Qt::SkipEmptyParts);
            if (it.control == "txtCompany")
                companies << it.text;
            // Nothing of the entries reaches into the footer.
            if (it.control.startsWith("txt") && it.control != "txtPageCount") {
                EXPECT_LE(it.box.top() + it.box.height(), footerTop) << it.control.toStdString();
            }
        }
    }
    EXPECT_EQ(printed, words);
    EXPECT_EQ(companies, QStringList({"Acme Corp", "Bolt Inc", "Dyno LLC"}));
    const QString keep = qEnvironmentVariable("ZENTRAK_KEEP_PNG");
    if (!keep.isEmpty()) {
        PdfExport pdf;
        pdf.setFileName(path("memo.pdf"));
        pdf.exportReport(*r);
        for (int page = 1; page <= 2; ++page)
            QFile::copy(renderPage(path("memo.pdf"), 100, page),
                        keep + QStringLiteral("/search-memo-%1.png").arg(page));
    }
}

// A note of some 160 lines, the last application of the list: the report ends with the page that
// holds the note's last line, never with a page of headings and footer alone. The note's lengths
// run over a whole page of lines, so that one of them ends at the page's foot.
TEST_F(CurrentSearch, ALongNoteLastInTheListLeavesNoPageOfHeadingsAlone)
{
    const QDate day(2011, 4, 6);
    for (int lines = 130; lines <= 190; ++lines) {
        SCOPED_TRACE(lines);
        const QStringList note = onlyApplicationWithANoteOf(day, lines);
        const auto r = run(day, day);
        const DisplayList &list = r->displayList();
        QStringList printed;
        for (std::size_t p = 0; p < list.pages.size(); ++p) {
            bool own = false;
            for (const DisplayItem &it : list.pages[p].items) {
                if (it.control != QLatin1String("txtMemo") || it.kind != DisplayItem::Kind::Text)
                    continue;
                own = true;
                printed << it.text.split('\n');
            }
            EXPECT_TRUE(own) << "page " << p + 1 << " of " << list.pages.size();
        }
        EXPECT_EQ(printed, note);
    }
}

// One application of a day with a note of some forty to a hundred and fifty lines, to PDF: the
// application begins on the first page, under the title, the period and the column headings, and
// no page holds the headings and the footer alone. The lengths are those where the note just fits
// the first page, just does not, fills the second page to its foot, and runs on to the third.
TEST_F(CurrentSearch, ANoteOfAnyLengthBeginsOnTheFirstPageAndNoPageHoldsHeadingsAlone)
{
    const QDate day(2011, 4, 6);
    for (const int lines : {41, 42, 43, 94, 95, 96, 148}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        const QStringList note = onlyApplicationWithANoteOf(day, lines);
        const auto r = run(day, day);
        const QString file = path(QStringLiteral("note-%1.pdf").arg(lines));
        PdfExport pdf;
        pdf.setFileName(file);
        pdf.exportReport(*r);

        QStringList printed;
        const int pages = r->pageCount();
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE("page " + std::to_string(page) + " of " + std::to_string(pages));
            QStringList own;
            bool headings = false;
            for (const QString &line : pdfText(file, page, page).split('\n')) {
                const QString text = line.simplified();
                headings = headings || text.startsWith(QLatin1String("Date Company/Job Title"));
                const qsizetype at = text.indexOf(QLatin1String("Line "));
                if (at >= 0 && text.endsWith(QLatin1String("of the note")))
                    own << text.mid(at);
            }
            EXPECT_TRUE(headings);
            EXPECT_FALSE(own.isEmpty()) << "a page of headings alone";
            if (page == 1) {
                EXPECT_EQ(own.value(0), note[0]);
            }
            printed << own;
        }
        EXPECT_EQ(printed, note);
        if (lines == 43 && qEnvironmentVariableIsSet("ZENTRAK_KEEP_PNG")) {
            for (int page = 1; page <= pages; ++page)
                QFile::copy(renderPage(file, 100, page),
                            qEnvironmentVariable("ZENTRAK_KEEP_PNG") +
                                QStringLiteral("/search-note-%1.png").arg(page));
        }
    }
}

// The same on the MariaDB test server that tools/test starts.
class ServerCurrentSearch : public CurrentSearch
{
protected:
    void SetUp() override
    {
        CurrentSearch::SetUp();
        ASSERT_NO_FATAL_FAILURE(requireMariaDbTestServer());
        ASSERT_EQ(OpenControlDatabase(), 0);
        ASSERT_NO_FATAL_FAILURE(openMariaDbTestDatabase());
        // A week and names of this test process's own, so tests can share the server.
        const long base = long(QCoreApplication::applicationPid() % 300000);
        tag = QStringLiteral(" #%1").arg(base);
        monday = QDate(2301, 1, 7).addDays(7 * (base % 3000)); // a Monday
    }
    void TearDown() override
    {
        if (gcnnMaster.State() == adStateOpen) {
            try {
                gcnnMaster.Execute(
                    QStringLiteral("DELETE FROM Cover1 WHERE [Date] >= ? AND [Date] <= ?"),
                    {Variant(monday), Variant(monday.addDays(13))});
            } catch (const std::exception &) {
            }
        }
        gintDBType = 0;
        CurrentSearch::TearDown();
    }
    QString tag;
    QDate monday;
};

TEST_F(ServerCurrentSearch, OpenApplicationsOfTheRangeNewestFirst)
{
    ASSERT_EQ(monday.dayOfWeek(), 1);
    enterApplications(tag, monday);
    checkListing(list(monday, monday.addDays(6)), tag, monday);
}

} // namespace
