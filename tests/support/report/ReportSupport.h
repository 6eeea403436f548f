#pragma once

// What the tests of the report engine and of the windows that print share: the texts a run put on
// a page, and a printer that writes PDF files.

#include "platform/report/ReportOutput.h"

#include <QMap>
#include <QPrinter>
#include <QString>

namespace zentrak {
class Report;
} // namespace zentrak

namespace zentrak::test {

// The texts of a page of a run, by control ("|" between the texts of one control).
QMap<QString, QString> pageTexts(const Report &report, int page);

// The printer of a test: it writes a PDF file, has a scripted printer dialog and the name the test
// gives, and can be told to be no printer at all, a printer that fails when a document starts, or
// a queue that refuses jobs, known before anything is laid out or only when the job is handed
// over. It never reaches the machine's printers: a printer that is not a file printer (Qt takes a
// printer without a file name for the system's) fails the test and prints nothing.
class PdfPrinter : public PrinterAccess
{
public:
    enum class Fault {
        None,
        NoPrinter,    // none installed: "No printer is available" before anything is laid out
        FailsToStart, // found ready, but refuses the document when it starts
        RefusesJobs,  // a queue that is not accepting jobs, known before anything is laid out
        RefusesJob,   // a queue that takes the document and refuses it as it is handed over: the
                      // printer's file is not left behind
        Silent        // a print system that does not answer in time, known before the printer is
                      // asked
    };

    explicit PdfPrinter(const QString &file);
    QPrinter &currentPrinter() override { return printer; }
    bool choosePrinter(QPrinter &p, int pageCount, QWidget *parent) override;
    QString printerName() override { return name; }
    void requirePrintSystem() override;
    void requireReady(const QPrinter &p) override;
    void beginDocument(QPainter &painter, QPrinter &p) override;
    void endDocument(QPainter &painter, QPrinter &p) override;

    QPrinter printer{QPrinter::HighResolution};
    QString name;
    Fault fault = Fault::None;
    // What the queue gives as its reason for refusing jobs.
    QString refusal = QStringLiteral("Rejecting Jobs");
    // Documents handed over, refused ones included.
    int handedOver = 0;
    bool accept = true;
    int fromPage = 0; // a page range picked in the dialog, when set
    int toPage = 0;
    int dialogs = 0;
    int dialogPageCount = 0;

private:
    static void requireFilePrinter(const QPrinter &p);
};

} // namespace zentrak::test
