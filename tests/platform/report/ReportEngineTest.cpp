// The layout run: events, group breaks, hidden sections, pagination and the display list.
#include "TestLayout.h"

#include "platform/report/ReportRenderer.h"

#include <QFontMetricsF>
#include <QImage>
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
