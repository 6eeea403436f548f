// What all layouts share: "Page n of N" with thousands separators, and the company logo chosen
// among the program folder's logo files.
#include "ReportsTest.h"

#include "platform/report/Report.h"

#include "platform/report/ReportOutput.h"
#include "reports/ReportFrame.h"

#include <QColor>
#include <QDir>
#include <QImage>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// One line per row, with the standard page footer and a logo.
class rptLines : public Report
{
public:
    // The layout has a page header holding the logo image, a detail line bound to the Line column,
    // and the shared page footer, whose page number FormatPageNumber sets each time the footer is
    // formatted.
    rptLines() : Report(QStringLiteral("rptLines"))
    {
        setPrintWidth(10080);
        auto &ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 800);
        ph.addImage(QStringLiteral("imgCompanyLogo"), {0, 0, 1440, 720});
        auto &det = addSection(SectionKind::Detail, QStringLiteral("Detail"), 270);
        det.addField(QStringLiteral("txtLine"), {0, 0, 4000, 270}, QStringLiteral("Line"));
        auto &pf = addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 630);
        AddPageFooterControls(pf, 10080);
        pf.onFormat = [this] { FormatPageNumber(*this); };
    }

protected:
    void ActiveReport_ReportStart() override { NothingToReport(*this); }
};

std::shared_ptr<MemoryDataSource> lines(int n)
{
    auto rows = std::make_shared<MemoryDataSource>(QStringList{"Line"});
    for (int i = 0; i < n; ++i)
        rows->addRow(QList<Variant>{Variant(QStringLiteral("line %1").arg(i))});
    return rows;
}

class ReportFrame : public ReportsTest
{};

TEST_F(ReportFrame, PageNumbersOfAThousandAndMoreHaveThousandsSeparators)
{
    rptLines r;
    r.control("lblReportName").setCaption("Report - Lines");
    // A top margin that leaves room for two lines a page: 2,002 lines make 1,001 pages.
    r.pageSetup().topMargin = 13400;
    r.pageSetup().bottomMargin = 360;
    r.dataControl().setSource(lines(2002));
    const QString file = path("lines.pdf");
    PdfExport pdf;
    pdf.setFileName(file);
    // The export runs the report here, and the page count is read after it.
    pdf.exportReport(r);
    ASSERT_EQ(r.pageCount(), 1001);

    // The page texts captured for page 1 and page 1,000 end at "of ", while the exported PDF shows
    // the total of 1,001, so the total is filled in after the page count is known.
    EXPECT_EQ(pageTexts(r, 1)["lblPageNumber"], "Page 1 of ");
    EXPECT_EQ(pageTexts(r, 1000)["lblPageNumber"], "Page 1,000 of ");
    const QString first = pdfText(file, 1, 1);
    const QString thousandth = pdfText(file, 1000, 1000);
    EXPECT_TRUE(first.simplified().contains("Report - Lines Page 1 of 1,001")) << first.toStdString();
    EXPECT_TRUE(thousandth.simplified().contains("Page 1,000 of 1,001")) << thousandth.toStdString();
}

TEST_F(ReportFrame, AOnePageReportReadsPageOneOfOne)
{
    rptLines r;
    r.dataControl().setSource(lines(3));
    r.run();
    ASSERT_EQ(r.pageCount(), 1);
    const QString file = path("one.pdf");
    PdfExport pdf;
    pdf.setFileName(file);
    pdf.exportReport(r);
    EXPECT_TRUE(pdfText(file, 1, 1).simplified().contains("Page 1 of 1"));
}

// A one-pixel red GIF (Qt reads GIF files but does not write them).
const QByteArray kRedGif = QByteArray::fromHex(
    "474946383961010001008000"
    "00ff000000000021f90400000000002c00000000010001000002024401003b");

// An 8 by 4 image of one colour, saved below in the format named by the file's extension.
QImage solid(const QColor &c)
{
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// The logo found first wins, in the order GIF, BMP, JPG, whatever the case of the name; with no
// logo file, the black picture set on the control stays.
TEST_F(ReportFrame, TheCompanyLogoIsTheFirstOfGifBmpAndJpg)
{
    const struct
    {
        QStringList files; // colour by extension: GIF red, BMP green, JPG blue
        QColor expected;   // invalid: the stored picture stays
    } cases[] = {
        {{"CompanyLogo.GIF", "CompanyLogo.BMP", "CompanyLogo.JPG"}, Qt::red},
        {{"companylogo.gif", "CompanyLogo.jpg"}, Qt::red},
        {{"CompanyLogo.jpg", "CompanyLogo.bmp"}, Qt::green},
        {{"CompanyLogo.JPG"}, Qt::blue},
        {{}, Qt::black},
    };
    for (const auto &c : cases) {
        // Removes the previous case's logo files, so each case sees only its own files.
        for (const QString &f : QDir(programDir()).entryList({"*ogo.*"}, QDir::Files))
            QFile::remove(path(f));
        for (const QString &f : c.files) {
            const QString ext = f.section('.', -1).toUpper();
            const QColor colour = ext == "GIF" ? Qt::red : ext == "BMP" ? Qt::green : Qt::blue;
            if (ext == "GIF") {
                QFile gif(path(f));
                ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
                gif.write(kRedGif);
            } else {
                ASSERT_TRUE(solid(colour).save(path(f), ext.toLatin1().constData()))
                    << f.toStdString();
            }
        }
        rptLines r;
        ReportControl &image = r.control("imgCompanyLogo");
        // Stands for the picture stored in the layout, which LoadCompanyLogo must either replace
        // or keep.
        image.setPicture(solid(Qt::black)); // the layout's stored picture
        reportServices().LoadCompanyLogo(image, 0);
        const QColor got = image.picture().pixelColor(0, 0);
        // The summed channel difference may be up to 24, since JPG saving is lossy and the blue
        // read back need not be exact.
        EXPECT_LE(std::abs(got.red() - c.expected.red()) + std::abs(got.green() - c.expected.green()) +
                      std::abs(got.blue() - c.expected.blue()),
                  24)
            << c.files.join(',').toStdString() << " gave " << got.name().toStdString();
    }
}

} // namespace
