#pragma once

// The printer object for drawing on the page directly, without a report layout: a current
// position, text that moves the position down one line, straight lines with a pen width, and the
// end of the document that sends the page to the program's current printer. What is drawn is
// recorded as a display list, so a document can be looked at before (or instead of) printing.

#include "platform/report/DisplayList.h"
#include "platform/report/Report.h"

#include <QString>
#include <functional>

namespace zentrak {

class DirectPrinter
{
public:
    // The current printer's name ("" for none or for a file printer).
    QString deviceName() const;

    // Paper as held in portrait, in twips; without one the document takes the printer's paper.
    void setPaperSize(int widthTwips, int heightTwips);
    PageOrientation orientation() const { return m_orientation; }
    void setOrientation(PageOrientation orientation) { m_orientation = orientation; }

    // The name the print queue shows.
    QString documentName;

    // The font of the text printed from now on.
    ReportFont font;

    // The drawing position in twips from the top left corner of the printable area.
    double currentX = 0;
    double currentY = 0;

    // Pen width of lines, in the pixels of a 300 dpi printer: 1 draws a hairline of 5 twips, and
    // the same number gives the same physical width on any printer and in a PDF.
    int drawWidth = 1;
    static int penTwips(int drawWidth);

    // Prints the text at the current position; the position moves to the start of the next line
    // (x 0, y one line of the font further down).
    void print(const QString &text);
    // A straight line in the current pen width, cut square at its ends, so a line is exactly as
    // long as its end points say.
    void line(double x1, double y1, double x2, double y2);

    // The page drawn so far (one page; empty before the first drawing of a document).
    const DisplayList &document() const { return m_doc; }

    // Ends the document: the page goes to the program's current printer (PrinterAccess) in the
    // document's paper and orientation, and the printer gets back the page set-up it had before,
    // so the next report is not printed on this paper. Starts the next document afresh (position,
    // pen and font stay). Nothing drawn prints nothing. Raises 482 when the print system does not
    // answer (the whole end of the document is one bound, PrintSystemBound), there is no printer,
    // it cannot print or it refuses the document (PrinterAccess).
    void endDoc();

private:
    DisplayList &page();
    int fontIndex();

    DisplayList m_doc;
    int m_paperWidth = 0; // twips, portrait; 0 takes the printer's
    int m_paperHeight = 0;
    PageOrientation m_orientation = PageOrientation::Portrait;
};

// The program's printer object.
DirectPrinter &Printer();

// Tests look at every document as it ends, before it goes to the printer.
using PrinterDocumentHook = std::function<void(const DisplayList &)>;
void setPrinterDocumentHook(PrinterDocumentHook hook);

} // namespace zentrak
