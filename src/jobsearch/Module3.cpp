#include "jobsearch/Module3.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "jobsearch/Module2.h"
#include "logic/ReportServices.h"
#include "platform/data/Recordset.h"
#include "platform/forms/MessageBox.h"
#include "platform/report/DirectPrinter.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportRenderer.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <cmath>

namespace zentrak {

std::array<QString, 4> gstrReturnAddr;
std::array<QString, 6> gstrAddrLine;
QString gstrZipCode;
std::optional<EnvelopeLayout> grsEnvelope;
QString gstrBarCode;
// The character 179 of the Windows code page, a vertical bar.
const QString gstrFullBar = QString(QChar(0x00B3));
const QString gstrFrameBar = QString(QChar(0x00B3));
const QString gstrHalfBar = QStringLiteral(".");
bool gblnPrintBarCode = false;
bool gblnPrintFIM = false;
float gsngRowOffset = 0;
short gintColOffset = 0;
float gsngBarTop = 0;

namespace {

constexpr int kTwipsPerTenth = 144;
constexpr long kPrinterError = 482;

QString text(const Variant &v)
{
    return v.str();
}

double number(const Variant &v)
{
    return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble();
}

// Reads the "Standard #10" row; false when there is none.
bool LoadEnvelopeLayout()
{
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Envelopes WHERE Name = ?"), gcnnMaster, adOpenStatic,
            adLockReadOnly, {Variant(QStringLiteral("Standard #10"))});
    if (rs.EOF_()) {
        rs.Close();
        return false;
    }
    EnvelopeLayout e;
    e.height = number(rs.value(QStringLiteral("height")));
    e.width = number(rs.value(QStringLiteral("width")));
    e.RAddrRow = number(rs.value(QStringLiteral("RAddrRow")));
    e.RAddrCol = number(rs.value(QStringLiteral("RAddrCol")));
    e.AddrRow = number(rs.value(QStringLiteral("AddrRow")));
    e.AddrCol = number(rs.value(QStringLiteral("AddrCol")));
    e.BarCodeRow = number(rs.value(QStringLiteral("BarCodeRow")));
    e.BarCodeCol = number(rs.value(QStringLiteral("BarCodeCol")));
    e.FIMCodeRow = number(rs.value(QStringLiteral("FIMCodeRow")));
    e.FIMCodeCol = number(rs.value(QStringLiteral("FIMCodeCol")));
    rs.Close();
    grsEnvelope = e;
    return true;
}

// The address lines cut at the edge on the envelope being printed, whole.
QStringList cutLines;
// The letters whose printed envelopes have a line cut, each with its lines, for the one message at
// the end.
QStringList cutLetters;
// The letter of the envelope being printed, as the messages name it.
QString envelopeLetter;

// Prints the envelope of gstrAddrLine; false when the run must stop (no layout, no printer).
bool PrintEnvelope()
{
    if (!grsEnvelope && !LoadEnvelopeLayout()) {
        gstrMsg =
            QStringLiteral("The envelope layout 'Standard #10' is missing from the database.") +
            vbCrLf + QStringLiteral("No envelopes can be printed.");
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrMsgTitle);
        return false;
    }
    gstrMsg = QStringLiteral("Load Envelope into Printer");
    gintResponse = MsgBox(gstrMsg, vbOKCancel | vbInformation | vbDefaultButton1, gstrMsgTitle);
    if (gintResponse == vbCancel)
        return true;

    DirectPrinter &printer = Printer();
    printer.documentName = QStringLiteral("Envelope");
    printer.setOrientation(PageOrientation::Landscape);
    // The paper is the envelope (held in portrait, its width is the envelope's height).
    printer.setPaperSize(int(std::lround(grsEnvelope->height * 1440)),
                         int(std::lround(grsEnvelope->width * 1440)));
    BuildPostnetBarcode();
    cutLines.clear();
    PrintEnvelopeAddresses();
    try {
        printer.endDoc();
        if (!cutLines.isEmpty())
            cutLetters << QStringLiteral("the cover letter to ") + envelopeLetter +
                              QStringLiteral(": \"") + cutLines.join(QStringLiteral("\", \"")) +
                              '"';
    } catch (const VbError &e) {
        if (e.number != kPrinterError)
            throw;
        gstrMsg = QStringLiteral("The envelope could not be printed: ") + e.description + '.' +
                  vbCrLf + QStringLiteral("The remaining envelopes were not printed.");
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrMsgTitle);
        return false;
    }
    return true;
}

// Whether the printer can take envelopes; when it cannot the user is told once, before any
// envelope is asked for.
bool EnvelopePrinterReady()
{
    try {
        requireCurrentPrinter();
        return true;
    } catch (const VbError &e) {
        if (e.number != kPrinterError)
            throw;
        gstrMsg = QStringLiteral("The envelopes could not be printed: ") + e.description + '.';
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrMsgTitle);
        return false;
    }
}

bool keepRunning = true;

// A quarter inch along either side of the envelope is taken as out of the printer's reach.
constexpr double kUnprintableEdge = 360;
// An address line is made no smaller than this; what still does not fit is cut at the edge.
constexpr double kSmallestLineSize = 10;

double textWidth(const ReportFont &font, const QString &text)
{
    return QFontMetricsF(reportQFont(font)).horizontalAdvance(text);
}

// Prints one line of an address block at the column, inside the envelope's printable width: a line
// too long for the block's font is printed in a smaller one, down to 10 points, so nothing of the
// address is lost, and only a line still too long then is cut at the edge. The next line stands
// one line of the block's font further down, as after any line.
void PrintAddressLine(const QString &line, const ReportFont &font, float column)
{
    DirectPrinter &printer = Printer();
    SetPrintCol(column);
    const double top = printer.currentY;
    const double width = grsEnvelope ? grsEnvelope->width : 0;
    const double room = width * kTwipsPerInch - 2 * kUnprintableEdge - printer.currentX;
    ReportFont fitted = font;
    QString text = line;
    if (width > 0 && !text.isEmpty() && textWidth(font, text) > room) {
        fitted.size = std::max(kSmallestLineSize,
                               std::floor(font.size * room / textWidth(font, text) * 2) / 2);
        while (fitted.size > kSmallestLineSize && textWidth(fitted, text) > room)
            fitted.size -= 0.5;
        while (!text.isEmpty() && textWidth(fitted, text) > room)
            text.chop(1);
        if (text.size() < line.size())
            cutLines << line;
    }
    printer.font = fitted;
    printer.print(text);
    printer.font = font;
    printer.currentY = top + std::ceil(QFontMetricsF(reportQFont(font)).lineSpacing());
}

} // namespace

QString PostnetPattern(int digit)
{
    static const char *const patterns[10] = {"FFHHH", "HHHFF", "HHFHF", "HHFFH", "HFHHF",
                                             "HFHFH", "HFFHH", "FHHHF", "FHHFH", "FHFHH"};
    return QLatin1String(patterns[std::clamp(digit, 0, 9)]);
}

void PrintEnvelopes()
{
    try {
        Recordset user;
        user.Open(QStringLiteral("SELECT UserName, UserAddress, UserCityStZip FROM UserInfo"),
                  gcnnMaster, adOpenStatic, adLockReadOnly);
        if (user.EOF_()) {
            user.Close();
            return;
        }
        // A sender column left empty takes no line.
        gstrReturnAddr = {};
        int line = 1;
        for (const char *column : {"UserName", "UserAddress", "UserCityStZip"}) {
            const QString value = text(user.value(QLatin1String(column)));
            if (!value.isEmpty())
                gstrReturnAddr[std::size_t(line++)] = value;
        }
        user.Close();

        Recordset post;
        post.Open(QStringLiteral("SELECT FullName, Company, Address1, Address2, City, State, ZIP, "
                                 "JobTitle FROM Cover1 WHERE [Date] >= ? AND [Date] <= ? AND "
                                 "SendVia = 3 ORDER BY [Date], Company, RowKey"),
                  gcnnMaster, adOpenStatic, adLockReadOnly,
                  {Variant(vbDateToQDate(gdteReportDates[0])),
                   Variant(vbDateToQDate(gdteReportDates[1]))});
        keepRunning = post.EOF_() || EnvelopePrinterReady();
        cutLetters.clear();
        for (; keepRunning && !post.EOF_(); post.MoveNext()) {
            gstrAddrLine = {};
            std::size_t n = 1;
            for (const char *column : {"FullName", "Company", "Address1", "Address2"}) {
                const QString value = text(post.value(QLatin1String(column)));
                if (!value.isEmpty())
                    gstrAddrLine[n++] = value;
            }
            const QString city = text(post.value(QStringLiteral("City")));
            const QString state = text(post.value(QStringLiteral("State")));
            const QString zip = text(post.value(QStringLiteral("ZIP")));
            QString cityLine;
            if (!city.isEmpty())
                cityLine += city + QStringLiteral(", ");
            if (!state.isEmpty())
                cityLine += state + QStringLiteral("  ");
            if (!zip.isEmpty())
                cityLine += zip;
            gstrAddrLine[n] = cityLine;
            gstrZipCode = zip;
            const QString company = text(post.value(QStringLiteral("Company")));
            envelopeLetter = LetterName(
                company.isEmpty() ? text(post.value(QStringLiteral("FullName"))) : company,
                text(post.value(QStringLiteral("JobTitle"))) + QStringLiteral(" Position"));
            PrintOneEnvelope();
        }
        post.Close();
        gstrZipCode.clear();
        // What a cut line lost is told once, when the envelopes are done.
        if (!cutLetters.isEmpty()) {
            gstrMsg = QStringLiteral("An address line too long for the envelope was cut at its "
                                     "edge on the envelope of:") +
                      vbCrLf + cutLetters.join(vbCrLf);
            gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrMsgTitle);
            cutLetters.clear();
        }
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("PrintEnvelopes"), e);
    }
}

void PrintOneEnvelope()
{
    keepRunning = PrintEnvelope();
}

void BuildPostnetBarcode()
{
    gblnPrintFIM = false;
    gblnPrintBarCode = false;

    QString source;
    for (std::size_t i = 5; i >= 1; --i) {
        if (!gstrAddrLine[i].trimmed().isEmpty()) {
            source = gstrAddrLine[i];
            break;
        }
    }

    std::array<int, 11> slot{}; // 1 to 10; -1 is empty
    slot.fill(-1);
    gstrBarCode.clear();
    int next = 9;
    for (qsizetype i = source.size() - 1; i >= 0; --i) {
        const QChar c = source[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        if (next < 1) {
            gstrMsg = QStringLiteral("Invalid Zip Code Specified in address");
            gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrMsgTitle);
            return;
        }
        slot[std::size_t(next--)] = c.digitValue();
    }
    const int digits = 9 - next;
    // A ZIP code is digits: one with letters in it would print its envelope without a bar code
    // and without a word.
    static const QRegularExpression notZip(QStringLiteral("[^0-9 -]"));
    if ((digits != 0 && digits != 5 && digits != 9) || gstrZipCode.trimmed().contains(notZip)) {
        gstrMsg = QStringLiteral("Invalid Zip Code Specified!") + vbCrLf +
                  QStringLiteral("If present, zip code must be either") + vbCrLf +
                  QStringLiteral("5 or 9-digits in length") + vbCrLf;
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbCritical, gstrMsgTitle);
        return;
    }
    const EnvelopeLayout layout = grsEnvelope.value_or(EnvelopeLayout{});
    gblnPrintBarCode = digits > 0 && layout.BarCodeRow > 0 && layout.BarCodeCol > 0;
    gblnPrintFIM = digits == 9 && layout.FIMCodeRow > 0 && layout.FIMCodeCol > 0;

    int sum = 0;
    for (std::size_t i = 1; i <= 9; ++i)
        sum += std::max(0, slot[i]);
    slot[10] = (10 - sum % 10) % 10;

    gstrBarCode = gstrFrameBar;
    for (std::size_t i = 1; i <= 10; ++i) {
        if (slot[i] < 0)
            continue;
        for (const QChar bar : PostnetPattern(slot[i]))
            gstrBarCode += bar == QLatin1Char('F') ? gstrFullBar : gstrHalfBar;
    }
    gstrBarCode += gstrFrameBar;
}

void PrintEnvelopeAddresses()
{
    DirectPrinter &printer = Printer();
    const EnvelopeLayout layout = grsEnvelope.value_or(EnvelopeLayout{});
    gsngRowOffset = 0;
    gintColOffset = 0;
    if (printer.deviceName().left(5).toUpper() == QLatin1String("EPSON")) {
        gintColOffset = short(-std::nearbyint((11 - layout.width) / 0.1 - 0.05));
        // The printer's envelope feed height; without it the rows stay where the layout has them.
        bool ok = false;
        const double feed = reportServices()
                                .InstallationSetting(QStringLiteral("EnvelopeFeedHeight"))
                                .trimmed()
                                .toDouble(&ok);
        if (ok)
            gsngRowOffset = float(-((feed - layout.height) / 0.2 - 0.5));
    }

    const ReportFont returnFont{QStringLiteral("Arial"), 12};
    SetPrintRow(float(layout.RAddrRow) + gsngRowOffset);
    for (std::size_t i = 1; i <= 3; ++i)
        PrintAddressLine(gstrReturnAddr[i], returnFont, float(layout.RAddrCol) + gintColOffset);

    const ReportFont addressFont{QStringLiteral("Arial"), 14};
    SetPrintRow(float(layout.AddrRow) + gsngRowOffset);
    for (std::size_t i = 1; i <= 5; ++i)
        PrintAddressLine(gstrAddrLine[i], addressFont, float(layout.AddrCol) + gintColOffset);

    if (gblnPrintFIM)
        PrintFIMCode();
    if (gblnPrintBarCode)
        PrintBarCode();
}

void PrintFIMCode()
{
    DirectPrinter &printer = Printer();
    const EnvelopeLayout layout = grsEnvelope.value_or(EnvelopeLayout{});
    SetPrintRow(float(layout.FIMCodeRow) + gsngRowOffset);
    gsngBarTop = float(printer.currentY);
    SetPrintCol(float(layout.FIMCodeCol) + gintColOffset);
    const double x = printer.currentX;
    printer.drawWidth = 8;
    for (int dx : {0, 80, 360, 640, 720})
        printer.line(x + dx, gsngBarTop, x + dx, gsngBarTop + 860);
}

void PrintBarCode()
{
    DirectPrinter &printer = Printer();
    const EnvelopeLayout layout = grsEnvelope.value_or(EnvelopeLayout{});
    SetPrintRow(float(layout.BarCodeRow) + gsngRowOffset);
    gsngBarTop = float(printer.currentY);
    SetPrintCol(float(layout.BarCodeCol) + gintColOffset);
    double x = printer.currentX;
    printer.drawWidth = 5;
    for (const QChar bar : gstrBarCode) {
        if (QString(bar) == gstrHalfBar)
            printer.line(x, gsngBarTop + 160, x, gsngBarTop + 100);
        else
            printer.line(x, gsngBarTop, x, gsngBarTop + 160);
        x += 68;
    }
}

void SetPrintRow(float row)
{
    Printer().currentX = 0;
    Printer().currentY = double(row) * kTwipsPerTenth;
}

void SetPrintCol(float col)
{
    Printer().currentX = double(col) * kTwipsPerTenth;
}

} // namespace zentrak
