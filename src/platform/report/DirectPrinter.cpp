/*
 * Records the printer object's drawing as a display list and sends that list to the current
 * printer when the document ends. print and line add items to the last page, which page() creates
 * on the first drawing, and fontIndex keeps one font-table entry per distinct font. endDoc works
 * out the paper and orientation, shows the document to the test hook, then paints it within a
 * print-system bound while PrinterSetupKeeper holds the printer's own set-up.
 */
#include "platform/report/DirectPrinter.h"

#include "platform/report/PrintQueue.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportRenderer.h"
#include "platform/vb/VbError.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace zentrak {

namespace {

PrinterDocumentHook &documentHook()
{
    // An empty hook means no test is watching, which endDoc checks before calling it.
    static PrinterDocumentHook hook;
    return hook;
}

} // namespace

void setPrinterDocumentHook(PrinterDocumentHook hook)
{
    documentHook() = std::move(hook);
}

DirectPrinter &Printer()
{
    static DirectPrinter printer;
    return printer;
}

QString DirectPrinter::deviceName() const
{
    return printerAccess().printerName();
}

void DirectPrinter::setPaperSize(int widthTwips, int heightTwips)
{
    m_paperWidth = std::max(0, widthTwips);
    m_paperHeight = std::max(0, heightTwips);
}

int DirectPrinter::penTwips(int drawWidth)
{
    // A pixel of a 300 dpi printer is 4.8 twips.
    return std::max(1, int(std::lround(std::max(1, drawWidth) * 1440.0 / 300.0)));
}

DisplayList &DirectPrinter::page()
{
    // Ensures there is a page, so callers can use pages.back() without a check.
    if (m_doc.pages.empty())
        m_doc.pages.emplace_back();
    return m_doc;
}

int DirectPrinter::fontIndex()
{
    // Equal fonts share one index: a linear search by ReportFont equality, with a new font
    // appended at the end.
    for (std::size_t i = 0; i < m_doc.fonts.size(); ++i) {
        if (m_doc.fonts[i] == font)
            return int(i);
    }
    m_doc.fonts.push_back(font);
    return int(m_doc.fonts.size() - 1);
}

void DirectPrinter::print(const QString &text)
{
    DisplayList &doc = page();
    // Fonts are sized in twips, so the metrics are twips as well.
    const QFontMetricsF fm(reportQFont(font));
    // Rounded up to whole twips and used even for empty text, so print("") only moves the position
    // down one line.
    const int lineHeight = int(std::ceil(fm.lineSpacing()));
    if (!text.isEmpty()) {
        DisplayItem it;
        it.kind = DisplayItem::Kind::Text;
        it.box = QRect(int(std::lround(currentX)), int(std::lround(currentY)),
                       int(std::ceil(fm.horizontalAdvance(text))), lineHeight);
        it.font = fontIndex();
        it.text = text;
        doc.pages.back().items.push_back(std::move(it));
    }
    currentX = 0;
    currentY += lineHeight;
}

void DirectPrinter::line(double x1, double y1, double x2, double y2)
{
    DisplayItem it;
    it.kind = DisplayItem::Kind::Line;
    it.line = QLine(int(std::lround(x1)), int(std::lround(y1)), int(std::lround(x2)),
                    int(std::lround(y2)));
    it.pen = penTwips(drawWidth);
    it.flatCap = true;
    page().pages.back().items.push_back(std::move(it));
    currentX = x2;
    currentY = y2;
}

void DirectPrinter::endDoc()
{
    if (m_doc.pages.empty())
        return; // nothing drawn: no page
    // The recorded page is emptied before anything below can raise, so a failed print does not
    // carry it into the next document.
    DisplayList doc = std::move(m_doc);
    m_doc = DisplayList{};

    // One bound for the printer and the hand-over alike.
    const PrintSystemBound bound;
    requireCurrentPrinter();
    PrinterAccess &access = printerAccess();
    QPrinter &printer = access.currentPrinter();

    // The paper as laid out: the document's own, or the printer's.
    int w = m_paperWidth;
    int h = m_paperHeight;
    if (w <= 0 || h <= 0) {
        const QSizeF points = printer.pageLayout().pageSize().size(QPageSize::Point);
        // Points times 20 give twips: Letter, 612 by 792 points, becomes 12240 by 15840.
        w = int(std::lround(points.width() * 20));
        h = int(std::lround(points.height() * 20));
    }
    doc.landscape = m_orientation == PageOrientation::Landscape;
    // The paper is given in portrait, so landscape swaps the sides: 12240 by 15840 becomes a page
    // 15840 wide.
    doc.pageWidth = doc.landscape ? h : w;
    doc.pageHeight = doc.landscape ? w : h;

    if (documentHook())
        documentHook()(doc);

    // The printer keeps the page set-up it had, whatever happens here.
    const PrinterSetupKeeper keep(printer);
    printer.setPageLayout(displayPageLayout(doc));
    // Positions count from the printable area's corner, as on the printer's own device.
    const QPageLayout set = printer.pageLayout();
    printer.setPageMargins(set.minimumMargins(), set.units());
    printer.setFullPage(false);
    printer.setDocName(documentName);

    QPainter painter;
    access.beginDocument(painter, printer);
    // Paints from the first page to the last index, one page here.
    paintDisplayPages(painter, printer, doc, 0, int(doc.pages.size()) - 1);
    access.endDocument(painter, printer);
}

} // namespace zentrak
