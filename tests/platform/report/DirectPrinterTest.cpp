// The printer object for direct drawing: text that moves the position down a line, lines in pens
// of a fixed physical width, and documents that leave the printer's page set-up as it was.
#include "platform/report/DirectPrinter.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportRenderer.h"
#include "platform/vb/VbError.h"
#include "support/report/ReportSupport.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace zentrak;

namespace {

class DirectDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
    test::PdfPrinter access{dir.filePath("out.pdf")};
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

// No printer, a file printer whose folder is missing, a printer that refuses the document when it
// starts, a queue that is not accepting jobs and one that refuses the document as it is handed
// over: the printer error, and nothing printed.
TEST_F(DirectDrawing, APrinterThatCannotPrintRaisesPrinterError)
{
    const QString missing = dir.filePath("missing/out.pdf");
    const struct
    {
        test::PdfPrinter::Fault fault;
        QString file;
        QString description;
    } cases[] = {
        {test::PdfPrinter::Fault::NoPrinter, dir.filePath("out.pdf"), "No printer is available"},
        {test::PdfPrinter::Fault::None, missing, "The printer " + missing + " cannot print"},
        {test::PdfPrinter::Fault::FailsToStart, dir.filePath("out.pdf"),
         "The printer Office Laser cannot print"},
        {test::PdfPrinter::Fault::RefusesJobs, dir.filePath("out.pdf"),
         "The printer Office Laser is not accepting jobs: Rejecting Jobs"},
        {test::PdfPrinter::Fault::RefusesJob, dir.filePath("out.pdf"),
         "The printer Office Laser refused the job: Rejecting Jobs"},
    };
    access.name = QStringLiteral("Office Laser");
    for (const auto &c : cases) {
        access.fault = c.fault;
        access.printer.setOutputFileName(c.file);
        Printer().print(QStringLiteral("Text"));
        try {
            Printer().endDoc();
            ADD_FAILURE() << "no error for " << c.description.toStdString();
        } catch (const VbError &e) {
            EXPECT_EQ(e.number, 482);
            EXPECT_EQ(e.description, c.description);
        }
        EXPECT_FALSE(QFile::exists(c.file)) << c.description.toStdString();
    }
}

} // namespace
