// The layout run: events, group breaks, hidden sections, pagination and the display list.
#include "TestLayout.h"

#include "platform/report/ReportRenderer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <climits>
#include <gtest/gtest.h>

using namespace zentrak;
using namespace zentrak::test;

namespace {

QStringList texts(const DisplayList &list, const QString &control)
{
    QStringList out;
    for (const DisplayPage &page : list.pages) {
        for (const DisplayItem *it : itemsOf(page, control)) {
            if (it->kind == DisplayItem::Kind::Text)
                out << it->text;
        }
    }
    return out;
}

} // namespace

TEST(ReportRun, GroupsBreakOnFieldChangeAndEveryEventRunsOnce)
{
    rptHours r;
    r.dataControl().setSource(smallHourRows());
    r.run();
    r.run(); // a second call lays nothing out again

    const QStringList expected{
        "ReportStart", "ReportHeader", "PageHeader", "ClientHeader:Acme", "ProjectHeader:P1",
        "Detail:3.5", "Detail:4", "ProjectFooter:P1", "ProjectHeader:P2", "Detail:1.25",
        "ProjectFooter:P2", "ClientFooter:Acme",
        // A new client restarts the inner group even though the project name is the same.
        "ClientHeader:Bolt", "ProjectHeader:P1", "Detail:2", "ProjectFooter:P1",
        // After the last group the data control is already at its end.
        "ClientFooter:Bolt:eof", "ReportFooter", "PageFooter:1", "ReportEnd"};
    EXPECT_EQ(r.events, expected);
    EXPECT_EQ(r.runState(), Report::RunState::Done);

    const DisplayList &list = r.displayList();
    ASSERT_EQ(list.pages.size(), 1u);
    EXPECT_EQ(texts(list, "txtClient"), QStringList({"Acme", "Bolt"}));
    EXPECT_EQ(texts(list, "txtDate"),
              QStringList({"12/05/2011", "12/06/2011", "12/05/2011", "12/07/2011"}));
    EXPECT_EQ(texts(list, "lblProjectTotal"), QStringList({"Total P1", "Total P2", "Total P1"}));
    EXPECT_EQ(texts(list, "txtProjectHours"), QStringList({"7.50", "1.25", "2.00"}));
    EXPECT_EQ(texts(list, "txtClientHours"), QStringList({"8.75", "2.00"}));
    EXPECT_EQ(texts(list, "txtTotalHours"), QStringList({"10.75"}));
    EXPECT_EQ(texts(list, "lblPageNumber"), QStringList({"Page 1 of "}));
}

TEST(ReportRun, HiddenSectionsStillFormatAndBelowHeightControlsNeverPrint)
{
    rptHours r;
    r.dataControl().setSource(smallHourRows());
    r.section("Detail").setVisible(false);
    r.hideClient = "Bolt"; // switched off inside its own Format event, for that instance only
    r.run();

    EXPECT_EQ(r.events.filter("Detail:").size(), 4);
    EXPECT_EQ(r.events.filter("ClientHeader:").size(), 2);
    const DisplayList &list = r.displayList();
    EXPECT_TRUE(texts(list, "txtDate").isEmpty());
    EXPECT_TRUE(texts(list, "txtHours").isEmpty());
    // The hidden detail still adds up.
    EXPECT_EQ(texts(list, "txtProjectHours"), QStringList({"7.50", "1.25", "2.00"}));
    EXPECT_EQ(texts(list, "txtClient"), QStringList({"Acme"}));

    // Zero-height sections and controls below their section's height print nothing, yet the code
    // reads their bound values.
    EXPECT_TRUE(texts(list, "txtProject").isEmpty());
    EXPECT_TRUE(texts(list, "txtClientBelow").isEmpty());
    EXPECT_EQ(r.control("txtClientBelow").text(), "Bolt");
    EXPECT_EQ(r.control("txtProject").text(), "P1");
}

TEST(ReportRun, SectionsThatDoNotFitStartANewPageWithHeaderAndFooter)
{
    std::vector<HourRow> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back({"Acme", "P1", QDate(2011, 1, 1).addDays(i), 1.0});
    rptHours r;
    r.dataControl().setSource(hourRows(rows));
    r.run();

    const DisplayList &list = r.displayList();
    ASSERT_EQ(list.pages.size(), 2u);
    EXPECT_EQ(list.pageWidth, 12240);
    EXPECT_EQ(list.pageHeight, 15840);
    // Page 1: report header 720..1440, page header 1440..1800, client header 1800..2100, then
    // rows of 270 while they end by 15080 (paper 15840 - bottom margin 360 - page footer 400).
    const auto page1 = itemsOf(list.pages[0], "txtDate");
    ASSERT_EQ(page1.size(), 48u);
    EXPECT_EQ(page1[0]->box, QRect(1080 + 90, 2100, 1500, 270));
    EXPECT_EQ(page1[1]->box.top(), 2370);
    EXPECT_EQ(page1[47]->box.top(), 2100 + 47 * 270);
    // Page 2 starts with the page header at the top margin and the 49th row below it.
    const auto header2 = itemsOf(list.pages[1], "lblDate");
    ASSERT_EQ(header2.size(), 1u);
    EXPECT_EQ(header2[0]->box.top(), 720 + 30);
    const auto page2 = itemsOf(list.pages[1], "txtDate");
    ASSERT_EQ(page2.size(), 12u);
    EXPECT_EQ(page2[0]->box.top(), 1080);
    EXPECT_EQ(page2[0]->text, "02/18/2011");
    EXPECT_EQ(itemsOf(list.pages[1], "Shape1")[0]->box, QRect(1080, 720, 10080, 300));

    for (int p = 0; p < 2; ++p) {
        const auto number = itemsOf(list.pages[std::size_t(p)], "lblPageNumber");
        ASSERT_EQ(number.size(), 1u);
        EXPECT_EQ(number[0]->text, QString("Page %1 of ").arg(p + 1));
        EXPECT_EQ(number[0]->box.top(), 15080 + 90);
        const auto count = itemsOf(list.pages[std::size_t(p)], "txtPageCount");
        ASSERT_EQ(count.size(), 1u);
        EXPECT_EQ(count[0]->kind, DisplayItem::Kind::PageCount);
        EXPECT_EQ(count[0]->text, "#,##0");
        // Nothing of the body runs into the page footer.
        for (const DisplayItem &it : list.pages[std::size_t(p)].items) {
            if (it.kind == DisplayItem::Kind::Text && it.control != "lblPageNumber") {
                EXPECT_LE(it.box.bottom() + 1, 15080) << it.control.toStdString();
            }
        }
    }
    EXPECT_EQ(r.events.filter("PageHeader").size(), 2);
    EXPECT_EQ(r.events.filter("PageFooter").size(), 2);
}

TEST(ReportRun, LandscapeAndMarginsPlaceTheBody)
{
    rptHours r;
    r.dataControl().setSource(smallHourRows());
    r.pageSetup().orientation = PageOrientation::Landscape;
    r.pageSetup().leftMargin = 360;
    r.pageSetup().topMargin = 1440;
    r.pageSetup().bottomMargin = 720;
    r.run();
    const DisplayList &list = r.displayList();
    EXPECT_TRUE(list.landscape);
    EXPECT_EQ(list.pageWidth, 15840);
    EXPECT_EQ(list.pageHeight, 12240);
    EXPECT_EQ(itemsOf(list.pages[0], "lblReportHeader")[0]->box, QRect(360, 1440, 10080, 540));
    EXPECT_EQ(itemsOf(list.pages[0], "lblPageNumber")[0]->box.top(), 12240 - 720 - 400 + 90);
}

TEST(ReportRun, PageBreakAfterASectionAndThousandsOfPages)
{
    std::vector<HourRow> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back({"Acme", "P1", QDate(2011, 1, 1), 1.0});
    rptHours r;
    r.dataControl().setSource(hourRows(rows));
    r.section("Detail").setNewPage(NewPage::After);
    r.run();
    const DisplayList &list = r.displayList();
    // One row a page; the footers that follow the last row go to a page of their own.
    ASSERT_EQ(list.pages.size(), 1001u);
    EXPECT_EQ(itemsOf(list.pages[999], "txtDate").size(), 1u);
    EXPECT_TRUE(itemsOf(list.pages[1000], "txtDate").empty());
    EXPECT_EQ(itemsOf(list.pages[1000], "txtTotalHours")[0]->text, "1,000.00");
    EXPECT_EQ(itemsOf(list.pages[999], "lblPageNumber")[0]->text, "Page 1,000 of ");
    EXPECT_EQ(r.events.filter("PageFooter").size(), 1001);
    EXPECT_EQ(r.events.filter("ReportEnd").size(), 1);
}

TEST(ReportRun, CancelAtReportStartLeavesNoPages)
{
    class rptEmpty : public rptHours
    {
    protected:
        void ActiveReport_ReportStart() override
        {
            rptHours::ActiveReport_ReportStart();
            if (dataControl().eof())
                cancel();
        }
    };
    rptEmpty r;
    r.dataControl().setSource(hourRows({}));
    r.run();
    EXPECT_TRUE(r.isCancelled());
    EXPECT_TRUE(r.displayList().pages.empty());
    EXPECT_EQ(r.events, QStringList({"ReportStart"}));
}

TEST(ReportRun, ReportWithoutRowsStillPrintsItsHeaders)
{
    rptHours r; // no cancel: report header, page header and footers print once
    r.dataControl().setSource(hourRows({}));
    r.run();
    EXPECT_EQ(r.events, QStringList({"ReportStart", "ReportHeader", "PageHeader", "ReportFooter",
                                     "PageFooter:1", "ReportEnd"}));
    EXPECT_EQ(r.displayList().pages.size(), 1u);
}

TEST(ReportRun, ErrorsInFormatReachTheCallerAndAnUnknownColumnIs3265)
{
    {
        rptHours r;
        r.dataControl().setSource(smallHourRows());
        r.section("Detail").onFormat = [] { raiseError(vberr::TypeMismatch); };
        try {
            r.run();
            FAIL() << "no error";
        } catch (const VbError &e) {
            EXPECT_EQ(e.number, vberr::TypeMismatch);
        }
        EXPECT_TRUE(r.isCancelled());
    }
    {
        rptHours r;
        r.dataControl().setSource(smallHourRows());
        r.control("txtHours").setDataField("Minutes");
        try {
            r.run();
            FAIL() << "no error";
        } catch (const VbError &e) {
            EXPECT_EQ(e.number, vberr::ItemNotInCollection);
            EXPECT_TRUE(e.source.contains("minutes"));
        }
    }
}

TEST(ReportRun, FieldsGrowWithTheirTextAndPushDownWhatLiesBelow)
{
    Report r("rptGrow");
    r.pageSetup().leftMargin = 0;
    r.pageSetup().topMargin = 0;
    auto &d = r.addSection(SectionKind::Detail, "Detail", 600);
    d.addField("txtBody", {720, 0, 2880, 270}, "Body").setCanGrow(true);
    d.addLabel("lblBelow", {720, 300, 2880, 270}, "Sincerely,");
    d.addField("txtCut", {4000, 0, 1000, 270}, "Body").setWordWrap(false);
    d.addLine("Line1", 0, 590, 8000, 590);
    auto src = std::make_shared<MemoryDataSource>(QStringList{"Body"});
    const QString longText = QString("word ").repeated(60).trimmed();
    src->addRow(QList<Variant>{Variant(longText)});
    src->addRow(QList<Variant>{Variant("short")});
    r.dataControl().setSource(src);
    r.run();

    const DisplayPage &page = r.displayList().pages[0];
    const auto body = itemsOf(page, "txtBody");
    ASSERT_EQ(body.size(), 2u);
    const int grownBy = body[0]->box.height() - 270;
    EXPECT_GT(grownBy, 270 * 3); // several lines at 2880 twips
    EXPECT_TRUE(body[0]->wrap);
    const auto below = itemsOf(page, "lblBelow");
    EXPECT_EQ(below[0]->box.top(), 300 + grownBy);
    const auto lines = itemsOf(page, "Line1");
    EXPECT_EQ(lines[0]->line.y1(), 590 + grownBy);
    // The second row starts where the grown first one ended; it did not grow itself.
    EXPECT_EQ(body[1]->box, QRect(720, 600 + grownBy, 2880, 270));
    EXPECT_EQ(below[1]->box.top(), 600 + grownBy + 300);
    // A field that does not wrap keeps one line and cuts off the rest.
    const auto cut = itemsOf(page, "txtCut");
    EXPECT_TRUE(longText.startsWith(cut[0]->text));
    EXPECT_LT(cut[0]->text.size(), 12);
    EXPECT_FALSE(cut[0]->text.isEmpty());
}

// A memo list: a page header, a page footer and one entry per row whose memo may grow, ruled at its
// left, with a label below it. Paper 15840 high, margins 720: the body ends at 14720.
class rptMemos : public Report
{
public:
    static constexpr int kFooterTop = 15840 - 720 - 400;
    QStringList events;

    explicit rptMemos(bool memoGrows) : Report(QStringLiteral("rptMemos"))
    {
        pageSetup().topMargin = pageSetup().bottomMargin = 720;
        auto &ph = addSection(SectionKind::PageHeader, "PageHeader", 300);
        ph.addLabel("lblHeading", {0, 0, 4000, 270}, "Notes");
        auto &det = addSection(SectionKind::Detail, "Detail", 600);
        det.addField("txtName", {0, 0, 1800, 270}, "Name");
        det.addField("txtMemo", {2000, 0, 4000, 270}, "Memo")
            .setCanGrow(memoGrows)
            .setBorders(BorderLeft);
        det.addLine("lnMemo", 1950, 0, 1950, 300);
        det.addLabel("lblBelow", {2000, 300, 4000, 270}, "End of entry");
        auto &pf = addSection(SectionKind::PageFooter, "PageFooter", 400);
        pf.addLine("lnFooter", 0, 0, 9000, 0);
        pf.addLabel("lblPage", {0, 60, 3000, 270});
        ph.onFormat = [this] { events << "PageHeader"; };
        det.onFormat = [this] { events << "Detail:" + dataControl().field("Name").str(); };
        pf.onFormat = [this] {
            events << "PageFooter";
            control("lblPage").setCaption("Page " + QString::number(pageNumber()));
        };
    }
};

std::shared_ptr<MemoryDataSource> memoRows(const QString &longMemo)
{
    auto src = std::make_shared<MemoryDataSource>(QStringList{"Name", "Memo"});
    src->addRow(QList<Variant>{Variant("Acme"), Variant("Short note")});
    src->addRow(QList<Variant>{Variant("Bolt"), Variant(longMemo)});
    src->addRow(QList<Variant>{Variant("Dyno"), Variant("Another short note")});
    return src;
}

// Numbered words, so the order and the completeness of a text printed in parts can be checked.
QString numberedWords(int count)
{
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words << QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'));
    return words.join(' ');
}

std::vector<const DisplayItem *> textsOf(const DisplayPage &page, const QString &control)
{
    std::vector<const DisplayItem *> out;
    for (const DisplayItem *it : itemsOf(page, control)) {
        if (it->kind == DisplayItem::Kind::Text)
            out.push_back(it);
    }
    return out;
}

// Every page has its header at the top margin and its footer, and nothing else reaches into the
// footer.
void expectPagesFramed(const DisplayList &list)
{
    for (std::size_t p = 0; p < list.pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const DisplayPage &page = list.pages[p];
        const auto heading = itemsOf(page, "lblHeading");
        ASSERT_EQ(heading.size(), 1u);
        EXPECT_EQ(heading[0]->box.top(), 720);
        const auto number = itemsOf(page, "lblPage");
        ASSERT_EQ(number.size(), 1u);
        EXPECT_EQ(number[0]->text, QString("Page %1").arg(p + 1));
        for (const DisplayItem &it : page.items) {
            if (it.control == "lblPage" || it.control == "lnFooter")
                continue;
            const int bottom = it.kind == DisplayItem::Kind::Line
                                   ? std::max(it.line.y1(), it.line.y2())
                                   : it.box.top() + it.box.height();
            EXPECT_LE(bottom, rptMemos::kFooterTop) << it.control.toStdString();
            EXPECT_GE(it.kind == DisplayItem::Kind::Line ? std::min(it.line.y1(), it.line.y2())
                                                         : it.box.top(),
                      720)
                << it.control.toStdString();
        }
    }
}

TEST(ReportRun, ASectionThatMayGrowRunsOnOverPagesBetweenTheirHeadersAndFooters)
{
    const QString memo = numberedWords(1000); // more than two pages at 4000 twips
    rptMemos r(true);
    r.dataControl().setSource(memoRows(memo));
    r.run();

    const DisplayList &list = r.displayList();
    ASSERT_GE(list.pages.size(), 3u);
    expectPagesFramed(list);
    // The memo's parts, page by page: each line once, in order, nothing left out.
    QStringList printed;
    int lastPage = -1;
    for (std::size_t p = 0; p < list.pages.size(); ++p) {
        for (const DisplayItem *it : textsOf(list.pages[p], "txtMemo")) {
            if (it->text.startsWith("w")) {
                printed << it->text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
                lastPage = int(p);
                EXPECT_TRUE(it->wrap);
            }
        }
    }
    EXPECT_EQ(printed.join(' '), memo);
    EXPECT_EQ(lastPage, int(list.pages.size()) - 1);
    // The entry starts on the first page, right below the one before it, and its parts fill each
    // page to within a line of the footer.
    const auto first = textsOf(list.pages[0], "txtMemo");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1]->box.top(), 720 + 300 + 600);
    EXPECT_GT(first[1]->box.top() + first[1]->box.height(), rptMemos::kFooterTop - 300);
    const auto middle = textsOf(list.pages[1], "txtMemo");
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_EQ(middle[0]->box.top(), 720 + 300);
    // The memo's rule runs on with it, and what lies below the memo follows its end.
    for (std::size_t p = 0; p + 1 < list.pages.size(); ++p) {
        int ruleEnd = 0;
        for (const DisplayItem *it : itemsOf(list.pages[p], "txtMemo")) {
            if (it->kind == DisplayItem::Kind::Line)
                ruleEnd = std::max(ruleEnd, it->line.y2());
        }
        EXPECT_GT(ruleEnd, rptMemos::kFooterTop - 300) << p;
    }
    const DisplayPage &last = list.pages.back();
    const auto below = itemsOf(last, "lblBelow");
    ASSERT_EQ(below.size(), 2u); // Bolt's, then Dyno's
    const auto tail = textsOf(last, "txtMemo");
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_GE(below[0]->box.top(), tail[0]->box.top() + tail[0]->box.height());
    EXPECT_EQ(tail[1]->text, "Another short note");
    EXPECT_GE(tail[1]->box.top(), below[0]->box.top() + 270);
    // Every event once per section instance: the details once, header and footer once a page.
    EXPECT_EQ(r.events.filter("Detail:"),
              QStringList({"Detail:Acme", "Detail:Bolt", "Detail:Dyno"}));
    EXPECT_EQ(r.events.filter("PageHeader").size(), int(list.pages.size()));
    EXPECT_EQ(r.events.filter("PageFooter").size(), int(list.pages.size()));
}

// A memo that ends at the foot of a page, last in the report: the room its section keeps below the
// memo ends with the page, and no page of header and footer alone follows. The memo's lengths run
// over a whole page of lines, so that one of them ends at the foot.
TEST(ReportRun, NoReportEndsWithAPageOfItsHeaderAndFooterAlone)
{
    for (int lines = 60; lines <= 140; ++lines) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        QStringList memo;
        for (int i = 1; i <= lines; ++i)
            memo << QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0'));
        auto rows = std::make_shared<MemoryDataSource>(QStringList{"Name", "Memo"});
        rows->addRow(QList<Variant>{Variant("Acme"), Variant("Short note")});
        rows->addRow(QList<Variant>{Variant("Bolt"), Variant(memo.join('\n'))});
        rptMemos r(true);
        // The memo is the section's lowest text; its rule and some room lie below it.
        r.control("lblBelow").setVisible(false);
        r.dataControl().setSource(rows);
        r.run();

        const DisplayList &list = r.displayList();
        ASSERT_GE(list.pages.size(), 2u);
        expectPagesFramed(list);
        QStringList printed;
        for (std::size_t p = 0; p < list.pages.size(); ++p) {
            const auto parts = textsOf(list.pages[p], "txtMemo");
            EXPECT_FALSE(parts.empty()) << "page " << p + 1 << " of " << list.pages.size();
            for (const DisplayItem *it : parts)
                if (it->text.startsWith('L'))
                    printed << it->text.split('\n');
        }
        EXPECT_EQ(printed, memo);
        EXPECT_EQ(r.events.filter("PageFooter").size(), int(list.pages.size()));
    }
}

// Below a report header, an entry whose memo just does not fit the rest of the first page begins
// there and runs on: no page holds the headings and the footer alone. The memo's lengths run from
// one that fits the first page to one that fills a whole second one; an entry that may not grow
// but would fit a page of its own runs on from the first page too.
TEST(ReportRun, NoPageHoldsItsHeadingsAlone)
{
    const struct
    {
        bool grows;
        int firstLines, lastLines; // memo lengths
        int detailHeight;          // 600 as designed
    } cases[] = {
        {true, 40, 130, 600},
        {false, 1, 1, 12000},
    };
    for (const auto &c : cases) {
        for (int lines = c.firstLines; lines <= c.lastLines; ++lines) {
            SCOPED_TRACE(std::to_string(lines) + " lines" + (c.grows ? "" : ", may not grow"));
            QStringList memo;
            for (int i = 1; i <= lines; ++i)
                memo << QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0'));
            auto rows = std::make_shared<MemoryDataSource>(QStringList{"Name", "Memo"});
            rows->addRow(QList<Variant>{Variant("Acme"), Variant(memo.join('\n'))});
            rptMemos r(c.grows);
            // The title takes 3000 of the first page: 14720 - 1020 - 3000 = 10700 are left.
            r.addSection(SectionKind::ReportHeader, "ReportHeader", 3000)
                .addLabel("lblTitle", {0, 0, 6000, 540}, "Open notes");
            r.section("Detail").setHeight(c.detailHeight);
            r.control("lblBelow").setTop(c.detailHeight - 300);
            r.dataControl().setSource(rows);
            r.run();

            const DisplayList &list = r.displayList();
            ASSERT_FALSE(list.pages.empty());
            EXPECT_EQ(textsOf(list.pages[0], "lblTitle").size(), 1u);
            QStringList printed;
            for (std::size_t p = 0; p < list.pages.size(); ++p) {
                const auto parts = textsOf(list.pages[p], "txtMemo");
                const auto below = textsOf(list.pages[p], "lblBelow");
                EXPECT_FALSE(parts.empty() && below.empty())
                    << "page " << p + 1 << " of " << list.pages.size() << " holds headings alone";
                for (const DisplayItem *it : parts)
                    printed << it->text.split('\n');
            }
            // The entry starts on the first page, under the title and the page header.
            const auto name = textsOf(list.pages[0], "txtName");
            ASSERT_EQ(name.size(), 1u);
            EXPECT_EQ(name[0]->box.top(), 720 + 3000 + 300);
            EXPECT_EQ(printed, memo);
            EXPECT_EQ(textsOf(list.pages.back(), "lblBelow").size(), 1u);
            EXPECT_EQ(r.events.filter("PageFooter").size(), int(list.pages.size()));
        }
    }
}

// A word wider than its box breaks inside the box: every line of it within the box's width, the
// whole word printed in order, and a box that may grow grows to hold it, on over the next page.
// Nothing runs past the right edge of the paper.
TEST(ReportRun, AWordLongerThanItsBoxBreaksInsideTheBox)
{
    const QString word = QString(3000, QLatin1Char('x')) + QStringLiteral("END");
    const struct
    {
        const char *name;
        QString memo;
        bool grows;
    } cases[] = {
        {"one long word", word, true},
        {"between words", QStringLiteral("Before ") + word + QStringLiteral(" after"), true},
        {"in a box that may not grow", word, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rptMemos r(c.grows);
        r.dataControl().setSource(memoRows(c.memo));
        r.run();
        const DisplayList &list = r.displayList();
        QString printed;
        for (std::size_t p = 0; p < list.pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            for (const DisplayItem &it : list.pages[p].items) {
                if (it.kind != DisplayItem::Kind::Text)
                    continue;
                const QFontMetricsF fm(reportQFont(list.fonts[std::size_t(it.font)]));
                const QString &shown = it.drawn.isEmpty() ? it.text : it.drawn;
                for (const QString &line : shown.split('\n')) {
                    EXPECT_LE(fm.horizontalAdvance(line), it.box.width())
                        << it.control.toStdString() << ": " << line.size() << " characters";
                    EXPECT_LE(it.box.left() + fm.horizontalAdvance(line), list.pageWidth);
                }
                if (it.control == "txtMemo" && it.text.contains('x'))
                    printed += (printed.isEmpty() ? QString() : QStringLiteral("\n")) + shown;
            }
        }
        const QStringList lines = printed.split('\n');
        EXPECT_GT(lines.size(), 10);
        if (c.grows) {
            EXPECT_GE(list.pages.size(), 2u);
            EXPECT_EQ(printed.remove('\n').remove(' '), QString(c.memo).remove(' '));
        } else {
            // Cut at the foot of its box, on the line it was given.
            EXPECT_EQ(list.pages.size(), 1u);
            EXPECT_TRUE(word.startsWith(lines[0]));
        }
    }
}

TEST(ReportRun, ASectionThatMayNotGrowIsCutAboveThePageFooter)
{
    // A memo that may grow but keeps to its one line changes nothing: only text that grew runs on.
    for (bool memoGrows : {false, true}) {
        SCOPED_TRACE(memoGrows ? "memo may grow" : "memo may not grow");
        rptMemos r(memoGrows);
        // Taller than a page by design: what lies below the body's foot is left out.
        r.section("Detail").setHeight(20000);
        r.control("lblBelow").setTop(16000);
        r.control("lnMemo").setLine(1950, 0, 1950, 19000);
        r.dataControl().setSource(memoRows("A note that keeps to its one line"));
        r.run();

        const DisplayList &list = r.displayList();
        ASSERT_EQ(list.pages.size(), 3u); // one page per entry
        expectPagesFramed(list);
        for (const DisplayPage &page : list.pages) {
            EXPECT_EQ(itemsOf(page, "txtName").size(), 1u);
            EXPECT_TRUE(itemsOf(page, "lblBelow").empty());
            const auto rule = itemsOf(page, "lnMemo");
            ASSERT_EQ(rule.size(), 1u);
            EXPECT_EQ(rule[0]->line.y2(), rptMemos::kFooterTop);
        }
    }
}

// Notes in a box: a heading and a name above a ruled box around a memo that may grow, an upright
// beside the box, a small band in it beside the memo, and a label below. Paper 15840 high, margins
// 720, a header of 300 and a footer of 400: the body runs from 1020 to 14720.
class rptBoxedNotes : public Report
{
public:
    rptBoxedNotes() : Report(QStringLiteral("rptBoxedNotes"))
    {
        pageSetup().topMargin = pageSetup().bottomMargin = 720;
        pageSetup().leftMargin = 0;
        addSection(SectionKind::PageHeader, "PageHeader", 300)
            .addLabel("lblHeading", {0, 0, 4000, 270}, "Notes");
        auto &det = addSection(SectionKind::Detail, "Detail", 3700);
        det.addLabel("lblTitle", {0, 0, 4000, 270}, "Notes for");
        det.addField("txtName", {0, 300, 4000, 270}, "Name");
        det.addShape("shpBox", {0, 2400, 6000, 900}, 0xFFFFFF)
            .setTransparent()
            .setBorders(BorderAll);
        det.addLine("lnSide", 6200, 2400, 6200, 3300);
        det.addShape("shpBeside", {5000, 2450, 900, 300}, 0xE0E0E0);
        det.addField("txtMemo", {90, 2490, 4800, 720}, "Memo").setCanGrow(true);
        det.addLabel("lblBelow", {0, 3400, 4000, 270}, "End of notes");
        auto &pf = addSection(SectionKind::PageFooter, "PageFooter", 400);
        pf.addLabel("lblPage", {0, 60, 3000, 270});
        pf.onFormat = [this] {
            control("lblPage").setCaption("Page " + QString::number(pageNumber()));
        };
    }
};

// The rows of the boxed notes: short ones, then one with the memo given.
std::shared_ptr<MemoryDataSource> boxedRows(int shortRows, const QString &memo)
{
    auto rows = std::make_shared<MemoryDataSource>(QStringList{"Name", "Memo"});
    for (int i = 1; i <= shortRows; ++i)
        rows->addRow(QList<Variant>{Variant(QStringLiteral("Short %1").arg(i)), Variant("A line")});
    rows->addRow(QList<Variant>{Variant("Long"), Variant(memo)});
    return rows;
}

// Where a control's items lie on a page, from their tops to their bottoms.
std::pair<int, int> spanOf(const DisplayPage &page, const QString &control)
{
    int top = INT_MAX, bottom = INT_MIN;
    for (const DisplayItem *it : itemsOf(page, control)) {
        const QRect r = it->kind == DisplayItem::Kind::Line
                            ? QRect(it->line.p1(), it->line.p2()).normalized()
                            : it->box;
        top = std::min(top, r.top());
        bottom = std::max(bottom,
                          it->kind == DisplayItem::Kind::Line ? r.bottom() : r.top() + r.height());
    }
    return {top, bottom};
}

// A box or an upright that spans a growing text grows with it, and what lies below moves down; a
// band beside the text that does not span it keeps its size.
TEST(ReportRun, ABoxAroundAGrowingTextGrowsWithIt)
{
    rptBoxedNotes r;
    r.dataControl().setSource(boxedRows(0, numberedWords(150)));
    r.run();
    ASSERT_EQ(r.displayList().pages.size(), 1u);
    const DisplayPage &page = r.displayList().pages[0];
    const auto memo = textsOf(page, "txtMemo");
    ASSERT_EQ(memo.size(), 1u);
    const int grownBy = memo[0]->box.height() - 720;
    EXPECT_GT(grownBy, 1000);
    const int top = 1020;
    EXPECT_EQ(spanOf(page, "shpBox"), std::make_pair(top + 2400, top + 3300 + grownBy));
    EXPECT_EQ(spanOf(page, "lnSide"), std::make_pair(top + 2400, top + 3300 + grownBy));
    EXPECT_EQ(spanOf(page, "shpBeside"), std::make_pair(top + 2450, top + 2750));
    EXPECT_EQ(spanOf(page, "lblBelow").first, top + 3400 + grownBy);
}

// A boxed memo that runs on over pages: it starts on a page of its own when the rest of the page
// would hold what leads up to the memo but no line of it; where a page cuts the box, the box stays
// open, its sides running on, and no rule of it runs across the memo's lines.
TEST(ReportRun, ABoxedTextThatRunsOnStartsWithItsTextAndStaysOpenAtTheCuts)
{
    const QString memo = numberedWords(1200);
    rptBoxedNotes r;
    // Three short entries end at 1020 + 3 * 3700 = 12120: the 2600 left hold the heading and the
    // name of the long entry, but not the first line of its memo at 2490.
    r.dataControl().setSource(boxedRows(3, memo));
    r.run();
    const DisplayList &list = r.displayList();
    ASSERT_GE(list.pages.size(), 3u);
    EXPECT_EQ(textsOf(list.pages[0], "txtName").size(), 3u);
    QStringList printed;
    for (std::size_t p = 1; p < list.pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const DisplayPage &page = list.pages[p];
        const auto parts = textsOf(page, "txtMemo");
        ASSERT_EQ(parts.size(), 1u);
        printed << parts[0]->text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        const int textTop = parts[0]->box.top(), textBottom = textTop + parts[0]->box.height();
        // The box and the upright run from above the memo's part to below it.
        for (const char *control : {"shpBox", "lnSide"}) {
            const auto [top, bottom] = spanOf(page, control);
            EXPECT_LE(top, textTop) << control;
            EXPECT_GE(bottom, textBottom) << control;
        }
        for (const DisplayItem *it : itemsOf(page, "shpBox")) {
            const bool across =
                it->kind == DisplayItem::Kind::Box ||
                (it->kind == DisplayItem::Kind::Line && it->line.y1() == it->line.y2());
            if (!across)
                continue;
            for (int y : it->kind == DisplayItem::Kind::Box
                             ? QList<int>{it->box.top(), it->box.top() + it->box.height()}
                             : QList<int>{it->line.y1()})
                EXPECT_TRUE(y < textTop || y > textBottom)
                    << "a rule across the memo at " << y << ", memo " << textTop << ".."
                    << textBottom;
        }
    }
    // The long entry begins on the second page, its heading with the memo's first line.
    EXPECT_EQ(textsOf(list.pages[1], "txtName").size(), 1u);
    EXPECT_EQ(textsOf(list.pages[1], "lblTitle").size(), 1u);
    EXPECT_EQ(printed.join(' '), memo);
    EXPECT_EQ(textsOf(list.pages.back(), "lblBelow").size(), 1u);
}

TEST(ReportRun, ControlsChangedAtFormatTimePrintAsChanged)
{
    Report r("rptMove");
    r.pageSetup().leftMargin = 0;
    r.pageSetup().topMargin = 0;
    auto &d = r.addSection(SectionKind::Detail, "Detail", 300);
    d.addField("txtName", {0, 0, 2000, 270}, "Name");
    d.addImage("imgLogo", {3000, 0, 1000, 300}, [] {
        QImage img(200, 100, QImage::Format_RGB32);
        img.fill(Qt::red);
        return img;
    }());
    d.addShape("Shape1", {0, 0, 5000, 300}, 0xC0C0C0).setBorders(BorderAll);
    d.addLine("LineBottom", 0, 300, 5000, 300); // on the bottom edge: prints
    d.addLine("LineBelow", 0, 301, 5000, 301);  // below the section: does not
    auto src = std::make_shared<MemoryDataSource>(QStringList{"Name"});
    src->addRow(QList<Variant>{Variant("first")});
    src->addRow(QList<Variant>{Variant("second")});
    r.dataControl().setSource(src);
    d.onFormat = [&r] {
        const bool second = r.control("txtName").text() == "second";
        r.control("txtName").setLeft(second ? 500 : 0);
        r.control("imgLogo").setVisible(!second);
    };
    r.run();

    const DisplayPage &page = r.displayList().pages[0];
    const auto names = itemsOf(page, "txtName");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0]->box.left(), 0);
    EXPECT_EQ(names[1]->box.left(), 500);
    const auto logos = itemsOf(page, "imgLogo");
    ASSERT_EQ(logos.size(), 1u);
    EXPECT_EQ(logos[0]->box, QRect(3000, 0, 600, 300)); // scaled into the box, proportions kept
    EXPECT_EQ(itemsOf(page, "LineBottom").size(), 2u);
    EXPECT_TRUE(itemsOf(page, "LineBelow").empty());
    // Shapes go first so the band lies under the text drawn on it.
    EXPECT_EQ(page.items.front().control, "Shape1");
    EXPECT_EQ(page.items.front().fill, qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(page.items.front().pen, 15);
}

TEST(ReportRun, FontsMapToTheInstalledFaces)
{
    const struct
    {
        const char *windows;
        const char *here;
    } cases[] = {{"Times New Roman", "Liberation Serif"},
                 {"Arial", "Liberation Sans"},
                 {"Courier New", "Liberation Mono"},
                 {"MS Sans Serif", "DejaVu Sans"},
                 {"Times New Roman MT Extra Bold", "Times New Roman MT Extra Bold"}};
    for (const auto &c : cases)
        EXPECT_EQ(mapFontFamily(c.windows), c.here) << c.windows;
    ReportFont f;
    f.name = "Arial";
    f.size = 11.5;
    f.weight = 800;
    const QFont q = reportQFont(f);
    EXPECT_EQ(q.pixelSize(), 230);
    EXPECT_EQ(q.weight(), QFont::ExtraBold);
}

TEST(ReportRun, ControlValuesTextsAndKinds)
{
    Report r("rptValues");
    auto &d = r.addSection(SectionKind::Detail, "Detail", 300);
    auto &money = d.addField("txtMoney", {0, 0, 1000, 270}).setOutputFormat("$#,##0.00");
    money.setValue(1234.5);
    EXPECT_EQ(money.text(), "$1,234.50");
    EXPECT_DOUBLE_EQ(money.value().toDouble(), 1234.5);
    money.setText("-0-"); // a text is shown as given
    EXPECT_EQ(money.text(), "-0-");
    auto &label = d.addLabel("lblCaption", {0, 0, 1000, 270}, "Hours");
    EXPECT_EQ(label.value().toString(), "Hours");
    auto &line = d.addLine("Line1", 0, 0, 10, 0);
    try {
        (void)line.text();
        FAIL() << "no error";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number, vberr::PropertyNotSupported);
    }
    try {
        (void)r.control("txtMissing");
        FAIL() << "no error";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number, vberr::SubscriptOutOfRange);
    }
}

TEST(ReportRun, RowsComeFromTheOpenerAndPageNumberFieldsShowThePage)
{
    QString askedConnection;
    QString askedSql;
    setReportDataSourceOpener([&](const QString &connection, const QString &sql) {
        askedConnection = connection;
        askedSql = sql;
        return std::static_pointer_cast<ReportDataSource>(smallHourRows());
    });
    rptHours r;
    r.section("Detail").setNewPage(NewPage::After);
    r.section("PageFooter")
        .addField("txtPageNumber", {7000, 90, 1000, 270})
        .setSummary(FieldSummary::PageNumber)
        .setOutputFormat("#,##0");
    r.dataControl().setConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x.mdb");
    r.dataControl().setSql("SELECT * FROM TimeLog");
    r.run();
    setReportDataSourceOpener({});

    EXPECT_EQ(askedConnection, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x.mdb");
    EXPECT_EQ(askedSql, "SELECT * FROM TimeLog");
    EXPECT_EQ(r.events.filter("Detail:").size(), 4);
    const DisplayList &list = r.displayList();
    ASSERT_EQ(list.pages.size(), 5u);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(itemsOf(list.pages[std::size_t(p)], "txtPageNumber")[0]->text,
                  QString::number(p + 1));
}

TEST(ReportText, WhetherATextFitsOnOneLineIsWhatItsMeasureSays)
{
    const QFont serif = reportQFont({QStringLiteral("Times New Roman"), 12, 700});
    const QFont mono = reportQFont({QStringLiteral("Courier New"), 10, 700});
    const QString texts[] = {
        QStringLiteral("CONTRACTOR NAME:"),
        QStringLiteral("04/04/11"),
        QStringLiteral("Design; Review; Testing of the new release"),
        QStringLiteral("WWWWWWWWWW"),
        QStringLiteral("Caf\u00e9 na\u00efve"),
        QStringLiteral(
            "\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8"), // drawn by a fallback face
        QStringLiteral("a\tb"),
        QString(),
    };
    for (const QFont &font : {serif, mono}) {
        const QFontMetricsF fm(font);
        for (const QString &text : texts) {
            const double advance = fm.horizontalAdvance(text);
            // Just too narrow, exactly wide enough, and with room to spare; twice each, so a
            // remembered width answers as a measured one.
            for (int pass = 0; pass < 2; ++pass) {
                for (const double width : {advance - 1, advance, advance * 2 + 100}) {
                    SCOPED_TRACE(text.toStdString() + " in " + font.family().toStdString() +
                                 " at " + std::to_string(width));
                    EXPECT_EQ(fitsOnOneLine(font, text, width), advance <= width);
                }
            }
        }
    }
}
