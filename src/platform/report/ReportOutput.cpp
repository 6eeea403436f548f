#include "platform/report/ReportOutput.h"

#include "platform/report/PrintQueue.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRenderer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>
#include <utility>
#include <vector>

namespace zentrak {

namespace {

// Qt's stand-in for no printer: a printer it found none for, or a file printer without a file.
bool isNoPrinter(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName().isEmpty()
                                                         : !printer.isValid();
}

class SystemPrinterAccess : public PrinterAccess
{
public:
    QPrinter &currentPrinter() override
    {
        // Qt keeps in a printer what it found as the printer was made or set up: no printer at
        // all, or, while the print system did not answer, the printer taken for one that is not
        // there, a printer without its description, or a file to print to (the printer dialog
        // offers nothing else then). A printer that is none, or that was in use when the print
        // system went silent, is asked for again by the next print that finds the print system
        // answering: the printer it was set to, else the default one.
        if (m_printer && !printSystemWentSilent() &&
            (isNoPrinter(*m_printer) || m_giveUps != printSystemGiveUps()))
            m_printer.reset();
        // Made when first needed, after the print system has been found to answer: Qt asks it for
        // the printer.
        if (!m_printer) {
            const QPrinterInfo set =
                m_name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(m_name);
            m_printer = set.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                     : std::make_unique<QPrinter>(set, QPrinter::HighResolution);
        }
        if (!printSystemWentSilent()) {
            m_giveUps = printSystemGiveUps();
            m_name = m_printer->printerName();
        }
        return *m_printer;
    }
    bool choosePrinter(QPrinter &printer, int pageCount, QWidget *parent) override
    {
        QPrintDialog dialog(&printer, parent);
        // The dialog asked the print system for its printers as it was made: one that did not
        // answer is told instead of a dialog without them.
        requirePrintSystem();
        dialog.setMinMax(1, pageCount);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // And again for each printer the user looked at.
        requirePrintSystem();
        return true;
    }

    // Back to the printer the system names, asked for at the next print.
    void forget()
    {
        m_printer.reset();
        m_name.clear();
    }

private:
    std::unique_ptr<QPrinter> m_printer;
    // The give-ups counted and the printer's name when the print system last answered as the
    // printer was handed out.
    int m_giveUps = 0;
    QString m_name;
};

PrinterAccess *g_access = nullptr;

// The system's printer, made when first used and kept until the process ends: a printer must not
// be torn down after the application object.
SystemPrinterAccess *g_system = nullptr;

// The work of the layout that an output is running, held until its pages are out.
std::vector<std::function<void()>> *g_heldWork = nullptr;

// Holds what the layouts do for their pages in `work` while it lives.
class HoldWork
{
public:
    explicit HoldWork(std::vector<std::function<void()>> &work)
        : m_outer(std::exchange(g_heldWork, &work))
    {}
    ~HoldWork() { g_heldWork = m_outer; }
    HoldWork(const HoldWork &) = delete;
    HoldWork &operator=(const HoldWork &) = delete;

private:
    std::vector<std::function<void()>> *m_outer;
};

// The creator named in every exported report.
const QString kExportCreator = QStringLiteral("Zentrak");

// The creator as Qt's PDF writer stores it in the file's information, near its start: a string of
// UTF-16 (big-endian, with its byte order mark).
QByteArray storedCreator()
{
    QByteArray bytes("/Creator (\xFE\xFF");
    for (const QChar c : kExportCreator) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes + ')';
}

bool hasPages(Report &report)
{
    report.run();
    return !report.isCancelled() && !report.displayList().pages.empty();
}

// Runs the report with what its layout does for its pages held in `held`.
bool hasPages(Report &report, std::vector<std::function<void()>> &held)
{
    const HoldWork hold(held);
    return hasPages(report);
}

// Does the held work once, and lets go of it.
void deliver(std::vector<std::function<void()>> &held)
{
    const std::vector<std::function<void()>> work = std::exchange(held, {});
    for (const std::function<void()> &w : work)
        w();
}

} // namespace

PrinterSetupKeeper::PrinterSetupKeeper(QPrinter &printer)
    : m_printer(printer), m_layout(printer.pageLayout()), m_fullPage(printer.fullPage())
{}

PrinterSetupKeeper::~PrinterSetupKeeper()
{
    m_printer.setFullPage(m_fullPage);
    m_printer.setPageLayout(m_layout);
}

QString PrinterAccess::printerName()
{
    return currentPrinter().printerName();
}

void setPrinterAccess(PrinterAccess *access)
{
    g_access = access;
    if (!access && g_system)
        g_system->forget();
}

PrinterAccess &printerAccess()
{
    if (g_access)
        return *g_access;
    if (!g_system)
        g_system = new SystemPrinterAccess;
    return *g_system;
}

VbError noPrinterError()
{
    return VbError(482, QStringLiteral("No printer is available"), QStringLiteral("Printer"));
}

VbError printerFailedError(const QString &printerName)
{
    return VbError(482,
                   printerName.isEmpty()
                       ? QStringLiteral("The printer cannot print")
                       : QStringLiteral("The printer %1 cannot print").arg(printerName),
                   QStringLiteral("Printer"));
}

VbError printerNotAcceptingError(const QString &printerName, const QString &reason)
{
    return VbError(482,
                   QStringLiteral("The printer %1 is not accepting jobs").arg(printerName) +
                       (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason),
                   QStringLiteral("Printer"));
}

VbError printerRefusedJobError(const QString &printerName, const QString &reason)
{
    return VbError(482,
                   QStringLiteral("The printer %1 refused the job").arg(printerName) +
                       (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason),
                   QStringLiteral("Printer"));
}

VbError printSystemSilentError()
{
    return VbError(482, QStringLiteral("The print system did not answer"),
                   QStringLiteral("Printer"));
}

void PrinterAccess::requirePrintSystem()
{
    if (!printSystemAnswers())
        throw printSystemSilentError();
}

void PrinterAccess::requireReady(const QPrinter &printer)
{
    // Qt found no printer, or a stand-in for none, where the print system did not answer.
    if (printSystemWentSilent())
        throw printSystemSilentError();
    if (isNoPrinter(printer))
        throw noPrinterError();
    if (printer.outputFormat() != QPrinter::PdfFormat) {
        // A queue that takes no jobs would lose whatever is printed on it without a word.
        const std::optional<QString> refusal = printQueueRefusal(printer.printerName());
        if (printSystemWentSilent())
            throw printSystemSilentError();
        if (refusal)
            throw printerNotAcceptingError(printer.printerName(), *refusal);
        return;
    }
    const QString file = printer.outputFileName();
    // A file printer can print when its folder takes a new file; the file itself is written only
    // when the document starts.
    const QFileInfo folder(QFileInfo(file).absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        throw printerFailedError(file);
}

void PrinterAccess::beginDocument(QPainter &painter, QPrinter &printer)
{
    if (painter.begin(&printer))
        return;
    if (printSystemWentSilent())
        throw printSystemSilentError();
    throw printerFailedError(printer.outputFormat() == QPrinter::PdfFormat
                                 ? printer.outputFileName()
                                 : printer.printerName());
}

void PrinterAccess::endDocument(QPainter &painter, QPrinter &printer)
{
    const bool ended = painter.end();
    // The system's printer hands the document to its queue as the painter ends, and the queue may
    // still refuse it there, or not answer.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        if (printSystemWentSilent())
            throw printSystemSilentError();
        if (const std::optional<QString> refusal = printHandOverRefusal())
            throw printerRefusedJobError(printer.printerName(), *refusal);
    }
    if (!ended)
        throw printerFailedError(printer.outputFormat() == QPrinter::PdfFormat
                                     ? printer.outputFileName()
                                     : printer.printerName());
}

void whenPrinted(std::function<void()> work)
{
    if (g_heldWork)
        g_heldWork->push_back(std::move(work));
    else
        work();
}

void requireCurrentPrinter()
{
    const PrintSystemBound bound;
    PrinterAccess &access = printerAccess();
    // Before the printer is touched: Qt asks the print system for it, within the bound once the
    // print system has answered.
    access.requirePrintSystem();
    access.requireReady(access.currentPrinter());
}

bool printReport(Report &report, bool withDialog, QWidget *parent)
{
    const PrintSystemBound bound;
    PrinterAccess &access = printerAccess();
    requireCurrentPrinter();
    std::vector<std::function<void()>> held;
    if (!hasPages(report, held))
        return false;
    const DisplayList &list = report.displayList();
    const int count = int(list.pages.size());
    QPrinter &printer = access.currentPrinter();
    // The report brings its own paper and orientation; the printer keeps its set-up afterwards.
    const PrinterSetupKeeper keep(printer);

    printer.setPageLayout(displayPageLayout(list));
    printer.setFullPage(true);
    printer.setDocName(report.caption());
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    if (withDialog) {
        const QString asked = printer.printerName();
        const QString askedFile = printer.outputFileName();
        if (!access.choosePrinter(printer, count, parent))
            return false;
        // The printer asked before the run has its answer; another one picked here is asked now.
        if (printer.printerName() != asked || printer.outputFileName() != askedFile)
            access.requireReady(printer);
    }

    int first = 0;
    int last = count - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage() - 1, 0, count - 1);
        last =
            std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : count - 1, first, count - 1);
    }
    QPainter painter;
    printerAccess().beginDocument(painter, printer);
    paintDisplayPages(painter, printer, list, first, last);
    printerAccess().endDocument(painter, printer);
    // The pages are the printer's: what the layout does for them goes out now.
    deliver(held);
    return true;
}

bool isReportExport(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The information comes first, after the title, which is a report's caption.
    const QByteArray head = file.read(16384);
    return head.startsWith("%PDF-") && head.contains(storedCreator());
}

void PdfExport::runReport(Report &report)
{
    hasPages(report, m_held);
}

void PdfExport::exportReport(Report &report)
{
    // Whatever ends the export before the file is written leaves nothing held for later.
    std::vector<std::function<void()>> held = std::exchange(m_held, {});
    if (!hasPages(report, held))
        return;
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw VbError(75, QStringLiteral("Path/File access error"), m_fileName);
    // Drawing the pages and embedding their fonts is most of the work; a run written once is
    // written again from the same bytes.
    if (report.m_pdf.isEmpty() || report.m_pdfTitle != report.caption()) {
        const DisplayList &list = report.displayList();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(1440);
        writer.setPageLayout(displayPageLayout(list));
        writer.setTitle(report.caption());
        writer.setCreator(kExportCreator);
        QPainter painter;
        if (!painter.begin(&writer))
            throw VbError(75, QStringLiteral("Path/File access error"), m_fileName);
        paintDisplayPages(painter, writer, list, 0, int(list.pages.size()) - 1);
        painter.end();
        report.m_pdf = std::move(bytes);
        report.m_pdfTitle = report.caption();
    }
    if (file.write(report.m_pdf) != report.m_pdf.size() || !file.flush())
        throw VbError(75, QStringLiteral("Path/File access error"), m_fileName);
    file.close();
    // The file is written: what the layout does for its pages goes out now.
    deliver(held);
}

} // namespace zentrak
