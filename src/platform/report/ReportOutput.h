#pragma once

#include "platform/vb/VbError.h"

#include <QPageLayout>
#include <QString>
#include <functional>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;

namespace zentrak {

class Report;

// The program's current printer and the printer dialog, and whether a printer can take a
// document. The program uses the system's; tests install their own, a file printer that a test can
// make missing or failing.
class PrinterAccess
{
public:
    virtual ~PrinterAccess() = default;
    // The printer that reports print on, kept for the whole run of the program.
    virtual QPrinter &currentPrinter() = 0;
    // Shows the printer dialog for `printer` (pages 1 to pageCount); false when cancelled.
    virtual bool choosePrinter(QPrinter &printer, int pageCount, QWidget *parent) = 0;
    // The current printer's name as the system lists it ("" for a file printer).
    virtual QString printerName();
    // Raises the printer error 482 ("The print system did not answer") when the print system takes
    // the connection but gives no answer within its wait (printSystemWait): asked first in every
    // print, before the printer, the printer dialog or anything else of Qt's asks the print system,
    // and again after Qt has asked it (within a print's bound, PrintSystemBound, that asks nothing
    // more: it tells whether a question of the print has gone unanswered). No print system at all
    // passes (the printer then finds none).
    virtual void requirePrintSystem();
    // Raises the printer error 482 when `printer` cannot take a document: "The print system did
    // not answer" when a question of the print went unanswered (Qt then found no printer), "No
    // printer is available" when there is none (without an installed printer the system's falls
    // back to a file printer without a file), "The printer <name> cannot print" when it is known to
    // fail (a file printer whose folder cannot be written), "The printer <name> is not accepting
    // jobs" and the queue's reason when the print system's queue refuses new jobs. Asked before
    // anything is laid out for it.
    virtual void requireReady(const QPrinter &printer);
    // Starts a document on `printer`; raises 482 ("The printer <name> cannot print") when the
    // printer refuses it. Nothing has printed then.
    virtual void beginDocument(QPainter &painter, QPrinter &printer);
    // Ends the document, which hands it to the printer; raises 482 ("The printer <name> refused
    // the job" and the print system's reason) when the printer does not take it, "The print system
    // did not answer" when the print system did not answer the hand-over. Nothing has printed then.
    virtual void endDocument(QPainter &painter, QPrinter &printer);
};

// Keeps a printer's page set-up (paper, orientation, margins, full page) and gives it back when it
// goes out of scope, so a document on its own paper leaves the printer as it found it.
class PrinterSetupKeeper
{
public:
    explicit PrinterSetupKeeper(QPrinter &printer);
    ~PrinterSetupKeeper();
    PrinterSetupKeeper(const PrinterSetupKeeper &) = delete;
    PrinterSetupKeeper &operator=(const PrinterSetupKeeper &) = delete;

private:
    QPrinter &m_printer;
    QPageLayout m_layout;
    bool m_fullPage;
};

// Installs `access` (not owned; nullptr goes back to the system's printer, which the next print
// asks the print system for afresh).
void setPrinterAccess(PrinterAccess *access);
PrinterAccess &printerAccess();

// The printer error 482: "No printer is available", and "The printer <name> cannot print" ("The
// printer cannot print" without a name); a queue that takes no jobs ("The printer <name> is not
// accepting jobs", then ": " and the queue's reason when it gives one) and a job the printer
// refused when it was handed over ("The printer <name> refused the job", the same way).
VbError noPrinterError();
VbError printerFailedError(const QString &printerName);
VbError printerNotAcceptingError(const QString &printerName, const QString &reason);
VbError printerRefusedJobError(const QString &printerName, const QString &reason);
// The printer error 482 of a print system that did not answer in time.
VbError printSystemSilentError();

// Raises the printer error 482 when the print system does not answer or the program's current
// printer cannot take a document (PrinterAccess::requirePrintSystem, requireReady), Qt's questions
// for the printer bounded as a print's (PrintSystemBound). A caller that does more than print (the
// envelopes, each asked for before it prints) asks first, so nothing happens for a print that
// cannot be.
void requireCurrentPrinter();

// Prints the report on the current printer, runs it first when it has not run. The print system
// is asked first whether it answers, then the printer once whether it can print, before anything
// is laid out; a printer picked in the dialog is asked after the dialog instead. With the dialog
// the user picks printer, copies and pages; cancelling it prints nothing. False when nothing
// printed (dialog cancelled, or a run that closed itself without pages). A print system that does
// not answer, no printer, or one that cannot start the job or refuses it, raises 482
// (PrinterAccess::requirePrintSystem, requireReady, beginDocument, endDocument). The whole print,
// the printer dialog's questions and the hand-over included, is one bound (PrintSystemBound): a
// print server that stops answering partway gives it up within the print system's wait.
bool printReport(Report &report, bool withDialog, QWidget *parent = nullptr);

// Work that a layout does for its pages besides laying them out (the cover letters hand their
// e-mails to the mail client and show their web texts). While printReport or a PdfExport runs the
// layout, the work waits until the pages are out (the printer has taken them, the PDF file is
// written), and is dropped when they are not (the printer dialog cancelled, a printer that cannot
// print or refuses the job, the file dialog cancelled, a file that cannot be written): nothing goes
// out for pages that were not made. Any other run (a preview, a run without output) does it at
// once.
void whenPrinted(std::function<void()> work);

// Whether a file is a report's PDF written by PdfExport (its creator is this program's): such a
// file is never a document the program was shipped with, whatever its name.
bool isReportExport(const QString &fileName);

// Writes a report's pages to a PDF file; the text stays text. What the layout does for its pages
// (whenPrinted) goes out once the file is written; an export object that goes without writing its
// file drops it.
class PdfExport
{
public:
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    // Runs the report to its end (when it has not run) before the file is named, holding what the
    // layout does for its pages until exportReport has written them.
    void runReport(Report &report);
    // Runs the report first when it has not run (also from inside the report's own end event,
    // where every page is already laid out). A run without pages writes no file. A file that cannot
    // be written raises 75, and what the run held is dropped.
    void exportReport(Report &report);

private:
    QString m_fileName;
    std::vector<std::function<void()>> m_held;
};

} // namespace zentrak
