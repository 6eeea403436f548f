// The printer object for direct drawing: text that moves the position down a line, lines in pens
// of a fixed physical width, and documents that leave the printer's page set-up as it was.
#include "platform/report/DirectPrinter.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportRenderer.h"
#include "platform/vb/VbError.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace zentrak;

namespace {

class FilePrinter : public PrinterAccess
{
public:
    QPrinter &currentPrinter() override { return printer; }
    bool choosePrinter(QPrinter &, int, QWidget *) override { return true; }
    QPrinter printer{QPrinter::HighResolution};
};

class DirectDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        access.printer.setOutputFormat(QPrinter::PdfFormat);
        access.printer.setOutputFileName(dir.filePath("out.pdf"));
        setPrinterAccess(&access);
        setPrinterDocumentHook([this](const DisplayList &d) { documents.push_back(d); });
        Printer() = DirectPrinter{};
    }
    void TearDown() override
    {
        setPrinterDocumentHook({});
        setPrinterAccess(nullptr);
    }
    QTemporaryDir dir;
    FilePrinter access;
    std::vector<DisplayList> documents;
};

TEST_F(DirectDrawing, TextGoesDownALineOfItsFontAndLinesKeepTheirLengthAndPen)
{
    DirectPrinter &p = Printer();
    p.font = ReportFont{QStringLiteral("Arial"), 14};
    p.currentX = 700;
    p.currentY = 300;
    p.print(QStringLiteral("First"));
    EXPECT_EQ(p.currentX, 0);
    const double line = QFontMetricsF(reportQFont(p.font)).lineSpacing();
    EXPECT_NEAR(p.currentY, 300 + line, 1.0);
    p.drawWidth = 5;
    p.line(1000, 2000, 1000, 2160);
    p.setOrientation(PageOrientation::Landscape);
    p.setPaperSize(5940, 13680);
    p.endDoc();

    ASSERT_EQ(documents.size(), 1u);
    const DisplayList &d = documents[0];
    EXPECT_TRUE(d.landscape);
    EXPECT_EQ(d.pageWidth, 13680);
    EXPECT_EQ(d.pageHeight, 5940);
    ASSERT_EQ(d.pages.size(), 1u);
    ASSERT_EQ(d.pages[0].items.size(), 2u);
    const DisplayItem &text = d.pages[0].items[0];
    EXPECT_EQ(text.text, QStringLiteral("First"));
    EXPECT_EQ(text.box.topLeft(), QPoint(700, 300));
    const DisplayItem &bar = d.pages[0].items[1];
    EXPECT_EQ(bar.line, QLine(1000, 2000, 1000, 2160));
    EXPECT_TRUE(bar.flatCap);
    // Five pixels of a 300 dpi printer, in twips.
    EXPECT_EQ(bar.pen, int(std::lround(5 * 1440.0 / 300)));
}

TEST_F(DirectDrawing, EachDocumentLeavesThePrinterAsItFoundItAndNothingDrawnPrintsNothing)
{
    const QPageLayout before = access.printer.pageLayout();
    DirectPrinter &p = Printer();
    p.endDoc();
    EXPECT_TRUE(documents.empty());
    EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf")));

    p.setOrientation(PageOrientation::Landscape);
    p.setPaperSize(5940, 13680);
    p.print(QStringLiteral("Envelope"));
    p.endDoc();
    EXPECT_TRUE(QFile::exists(dir.filePath("out.pdf")));
    EXPECT_TRUE(access.printer.pageLayout().isEquivalentTo(before));

    // The next document starts afresh.
    p.print(QStringLiteral("Second"));
    p.endDoc();
    ASSERT_EQ(documents.size(), 2u);
    ASSERT_EQ(documents[1].pages[0].items.size(), 1u);
    EXPECT_EQ(documents[1].pages[0].items[0].text, QStringLiteral("Second"));
}

TEST_F(DirectDrawing, APrinterThatCannotPrintRaisesPrinterError)
{
    for (const QString &target : {QString(), dir.filePath("missing/out.pdf")}) {
        access.printer.setOutputFileName(target);
        Printer().print(QStringLiteral("Text"));
        try {
            Printer().endDoc();
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const VbError &e) {
            EXPECT_EQ(e.number, 482);
        }
    }
}

} // namespace
