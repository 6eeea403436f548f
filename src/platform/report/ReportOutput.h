#pragma once

#include <QPageLayout>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace zentrak {

class Report;

// The program's current printer and the printer dialog. The program uses the system's; tests and
// the printer set-up install their own.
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

// Installs `access` (not owned; nullptr goes back to the system's printer).
void setPrinterAccess(PrinterAccess *access);
PrinterAccess &printerAccess();

// The printer error 482 when a printer cannot take a document: "No printer is available" when there
// is none (without an installed printer the system's falls back to a file printer without a file),
// and "The printer <name> cannot print" when it refuses to start. Raised before anything printed.
void requirePrinter(const QPrinter &printer);
void beginPrinting(QPainter &painter, QPrinter &printer);

// Prints the report on the current printer, runs it first when it has not run. With the dialog the
// user picks printer, copies and pages; cancelling it prints nothing. False when nothing printed
// (dialog cancelled, or a run that closed itself without pages). No printer, or one that cannot
// start the job, raises 482 (requirePrinter, beginPrinting).
bool printReport(Report &report, bool withDialog, QWidget *parent = nullptr);

// Whether a file is a report's PDF written by PdfExport (its creator is this program's): such a
// file is never a document the program was shipped with, whatever its name.
bool isReportExport(const QString &fileName);

// Writes a report's pages to a PDF file; the text stays text.
class PdfExport
{
public:
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    // Runs the report first when it has not run (also from inside the report's own end event,
    // where every page is already laid out). A run without pages writes no file. A file that cannot
    // be written raises 75.
    void exportReport(Report &report);

private:
    QString m_fileName;
};

} // namespace zentrak
