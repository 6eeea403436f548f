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

// A printer that writes a PDF file, with a scripted printer dialog and the name the test gives.
class PdfPrinter : public PrinterAccess
{
public:
    explicit PdfPrinter(const QString &file);
    QPrinter &currentPrinter() override { return printer; }
    bool choosePrinter(QPrinter &p, int pageCount, QWidget *parent) override;
    QString printerName() override { return name; }

    QPrinter printer{QPrinter::HighResolution};
    QString name;
    bool accept = true;
    int fromPage = 0; // a page range picked in the dialog, when set
    int toPage = 0;
    int dialogs = 0;
    int dialogPageCount = 0;
};

} // namespace zentrak::test
