/*
 * Reads page texts from a report's display list and implements the test printer. requireReady,
 * beginDocument and endDocument first check that the printer is still a PDF file printer. Then
 * they raise the scripted fault for their stage before handing on to the base behaviour.
 */
#include "support/report/ReportSupport.h"

#include "platform/report/Report.h"

#include <QFile>
#include <gtest/gtest.h>

namespace zentrak::test {

QMap<QString, QString> pageTexts(const Report &report, int page)
{
    QMap<QString, QString> texts;
    const DisplayList &list = report.displayList();
    // Pages count from 1; a page outside the run gives an empty map.
    if (page < 1 || page > int(list.pages.size()))
        return texts;
    for (const DisplayItem &it : list.pages[std::size_t(page - 1)].items) {
        if (it.kind != DisplayItem::Kind::Text)
            continue;
        QString &t = texts[it.control];
        // A control that puts several texts on one page, say "A" then "B", gives "A|B" in
        // display-list order.
        t = t.isEmpty() ? it.text : t + '|' + it.text;
    }
    return texts;
}

PdfPrinter::PdfPrinter(const QString &file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    // An empty name would turn the printer into the system's.
    if (!file.isEmpty())
        printer.setOutputFileName(file);
}

bool PdfPrinter::choosePrinter(QPrinter &p, int pageCount, QWidget *)
{
    ++dialogs;
    dialogPageCount = pageCount;
    // A range applies only when the dialog is accepted and fromPage is set; toPage is taken as
    // given.
    if (accept && fromPage > 0) {
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(fromPage, toPage);
    }
    return accept;
}

void PdfPrinter::requireFilePrinter(const QPrinter &p)
{
    if (p.outputFormat() != QPrinter::PdfFormat) {
        ADD_FAILURE() << "the test's printer became the system's printer";
        throw noPrinterError();
    }
}

void PdfPrinter::requirePrintSystem()
{
    // A file printer needs no print system; the machine's is never asked.
    if (fault == Fault::Silent)
        throw printSystemSilentError();
}

void PdfPrinter::requireReady(const QPrinter &p)
{
    requireFilePrinter(p);
    if (fault == Fault::NoPrinter)
        throw noPrinterError();
    if (fault == Fault::RefusesJobs)
        throw printerNotAcceptingError(name, refusal);
    PrinterAccess::requireReady(p);
}

void PdfPrinter::beginDocument(QPainter &painter, QPrinter &p)
{
    requireFilePrinter(p);
    if (fault == Fault::FailsToStart)
        throw printerFailedError(name);
    PrinterAccess::beginDocument(painter, p);
}

void PdfPrinter::endDocument(QPainter &painter, QPrinter &p)
{
    requireFilePrinter(p);
    ++handedOver;
    // The base ends the document first, so the PDF file exists before a refused job removes it.
    PrinterAccess::endDocument(painter, p);
    if (fault == Fault::RefusesJob) {
        // The queue took nothing: no page of the document is left.
        QFile::remove(p.outputFileName());
        throw printerRefusedJobError(name, refusal);
    }
}

} // namespace zentrak::test
