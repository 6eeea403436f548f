/*
 * Implements the shared helpers: telephone-number and amount formatting, dates and the fiscal-year
 * start read from the master database, splitting of delimited text, the registry-style calls
 * mapped onto the settings store, the split of the company text, and picture loading for report
 * image controls. Most helpers answer through their return values; FormatDateMDY also sets
 * gintResponse, and the picture loader can show a message box. The three registry functions share
 * scopeOf, which turns a root key into a settings scope and flags any root the store does not
 * know. ParseCompanyName fills gstrCompanyKey and gstrCompanyInfoParts, so InitCommonRoutines has
 * to run before either is read.
 */
#include "framework/modGeneralHelpers.h"

#include "core/BuildInfo.h"
#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "framework/modFormSetup.h"
#include "platform/data/Recordset.h"
#include "platform/forms/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/services/SettingsStore.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace zentrak {

// Slot 0 is never written by ParseCompanyName; slots 1 to 5 take the parts in order.
std::array<QString, 6> gstrCompanyInfoParts;

namespace {

// The provider's number for a query that names a column the table lacks ("no value given for one
// or more required parameters"), and the numbers the data layer gives the same fault.
constexpr long kMissingParameterValue = -2147217904L; // &H80040E10

// GetFYStartDate uses this to treat a missing FYStartMonth column as "no fiscal month" rather than
// as a fault.
bool isMissingColumn(long number)
{
    return number == kMissingParameterValue || number == vberr::ItemNotInCollection ||
           number == vberr::TooFewParameters;
}

// Only the machine and user roots are known; any other root, the classes root included, sets known
// to false, and callers must check it before using the returned scope.
SettingsScope scopeOf(long root, bool &known)
{
    known = root == HKEY_LOCAL_MACHINE || root == HKEY_CURRENT_USER;
    return root == HKEY_CURRENT_USER ? SettingsScope::User : SettingsScope::Machine;
}

} // namespace

// --- Text, amounts and dates ---

QString FormatPhoneNumber(const Variant &value, bool blnNoParens)
{
    // Null and empty text return "" before any stripping.
    if (value.isNull() || value.str().isEmpty())
        return QString();
    // Example: "(555) 123-4567" loses its brackets, dash and blank and becomes "5551234567", which
    // is 10 characters long.
    QString digits = value.str();
    for (const char *c : {"(", ")", "-", " "})
        digits.remove(QLatin1String(c));
    digits = Trim(digits);

    const QString open = blnNoParens ? QString() : QStringLiteral("(");
    const QString close = blnNoParens ? QString() : QStringLiteral(")");
    switch (digits.size()) {
    // Seven characters have no area code, so "000" stands in its place: "5551234" gives "(000)
    // 555-1234".
    case 7:
        return open + QStringLiteral("000") + close + QLatin1Char(' ') + digits.left(3) +
               QLatin1Char('-') + digits.right(4);
    // Eight characters take a leading digit with no brackets at all, even when blnNoParens is
    // false: "15551234" gives "1-555-1234".
    case 8:
        return digits.left(1) + QLatin1Char('-') + digits.mid(1, 3) + QLatin1Char('-') +
               digits.right(4);
    case 10:
        return open + digits.left(3) + close + QLatin1Char(' ') + digits.mid(3, 3) +
               QLatin1Char('-') + digits.right(4);
    default:
        try {
            // Other lengths are kept as they are only when Val reads a nonzero leading number;
            // "0123" and "abc" both give "".
            return Val(digits) != 0.0 ? digits : QString();
        } catch (const VbError &) {
            return digits; // a number beyond a double is no zero
        }
    }
}

VbCurrency IsDollarAmount(const Variant &value, int intMode)
{
    try {
        // The mode is checked inside the try, so a bad mode goes through the same UnexpectedError
        // path as any other failure.
        if (intMode != 0 && intMode != 1)
            raiseError(vberr::InvalidProcedureCall, QStringLiteral("IsDollarAmount"));
        const QString text = value.str();
        QString kept;
        bool negative = false;
        for (QChar c : text) {
            // The range '.' to '9' also takes '/', which lies between them; that lets isAmount
            // below reject dates such as "1/2".
            if (c >= QLatin1Char('.') && c <= QLatin1Char('9'))
                kept += c;
            // Any "-", "(" or ")" anywhere in the text marks the amount as negative, so
            // "$(1,234.50)" keeps "1234.50" and gives -1234.50.
            if (c == QLatin1Char('-') || c == QLatin1Char('(') || c == QLatin1Char(')'))
                negative = true;
        }
        const bool hasDigit =
            std::any_of(kept.begin(), kept.end(), [](QChar c) { return c.isDigit(); });
        // The text must hold at least one digit, no "/" and at most one period; "1.2.3" and "."
        // are not amounts.
        const bool isAmount =
            hasDigit && !kept.contains(QLatin1Char('/')) && kept.count(QLatin1Char('.')) <= 1;
        // Mode 0 reports True as the currency value -1, the Basic convention for True.
        if (intMode == 0)
            return VbCurrency::fromDouble(isAmount ? -1.0 : 0.0);
        if (!isAmount)
            return VbCurrency{};
        VbCurrency amount = VbCurrency::fromDouble(Val(kept));
        return negative ? -amount : amount;
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("IsDollarAmount"), e);
    }
}

Variant StripNonNumeric(const Variant &value, bool blnAllowNull)
{
    // Null is returned only on request; otherwise the result is the short integer 0 rather than
    // empty text.
    if (value.isNull() || value.str().isEmpty())
        return blnAllowNull ? Variant::null() : Variant(short(0));
    QString kept;
    for (QChar c : Trim(value.str()))
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            kept += c;
    // The result is text even when nothing is kept, so "abc" gives "" and not Null or 0.
    return Variant(kept);
}

Variant FormatDateMDY(const Variant &value)
{
    try {
        // Empty, Null and empty text go straight to the failure result below without calling
        // CDate.
        if (!value.isEmpty() && !value.isNull() && !(value.isString() && value.str().isEmpty())) {
            const VbDate d = CDate(value);
            gintResponse = 0;
            // gintResponse is set to 0 only after CDate has succeeded; a CDate failure is caught
            // and falls through to -1.
            return Variant(Format(Variant(d), QStringLiteral("mm/dd/yyyy")));
        }
    } catch (const VbError &) {
    }
    gintResponse = -1;
    return Variant();
}

QString GetFYStartDate(const Variant &date)
{
    QString result;
    std::unique_ptr<Recordset> rs;
    try {
        const int year = Year(date);
        // The calendar-year answer is stored before the query, so a missing table, column or row
        // still returns it.
        result = QStringLiteral("01/01/") + Format(Variant(year), QStringLiteral("0000"));
        rs = gcnnMaster.OpenRecordset(CleanSQL(QStringLiteral("SELECT FYStartMonth FROM INIFILE")),
                                      {}, adOpenStatic, adLockReadOnly);
        rs->MoveFirst();
        const Variant stored = rs->value(QStringLiteral("FYStartMonth"));
        // A month that is not stored, or not a month, leaves fiscal years as calendar years.
        const double m = stored.isNull() || !IsNumeric(stored) ? 0.0 : CDbl(stored);
        // Only whole months from 1 to 12 move the start; 0, 13 or 6.5 keep January 1.
        if (m >= 1.0 && m <= 12.0 && m == double(int(m))) {
            const int startMonth = int(m);
            // A date before the start month belongs to the fiscal year that began the year before:
            // with start month 7, a March date gives "07/01/" and the previous year.
            const int fyYear = Month(date) < startMonth ? year - 1 : year;
            result = Format(Variant(startMonth), QStringLiteral("00")) + QStringLiteral("/01/") +
                     Format(Variant(fyYear), QStringLiteral("0000"));
        }
        rs->Close();
    } catch (const VbError &e) {
        // A missing column or an already closed recordset is passed over quietly, and the default
        // result stands.
        if (!isMissingColumn(e.number) && e.number != vberr::ObjectClosed)
            UnexpectedError(QStringLiteral("GetFYStartDate"), e);
    }
    return result;
}

// --- Delimited text and paths ---

void ParseDelimitedString(const QString &text, QStringList &pieces, int count,
                          const QString &delimiter)
{
    // Writes through a bounds check so that an index outside the list raises error 9 instead of
    // growing the list.
    auto store = [&pieces](int i, const QString &piece) {
        if (i < 0 || i >= pieces.size())
            raiseError(vberr::SubscriptOutOfRange, QStringLiteral("ParseDelimitedString"));
        pieces[i] = piece;
    };
    int i = 0;
    QString piece;
    for (QChar c : text) {
        // A delimiter longer or shorter than one character never matches, so the whole text ends
        // up as the pending last piece.
        if (delimiter.size() == 1 && c == delimiter.at(0)) {
            // Indexing starts at 1: the text before the first delimiter goes to pieces[1], and
            // pieces[0] is never written.
            store(++i, piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // With "a,b,c" there are two delimiters, so i is 2; "c" is stored in pieces[3] only when count
    // is 3.
    if (i + 1 == count)
        store(i + 1, piece);
}

QString GetShortFilePath(const QString &path)
{
    const QString procedure = QStringLiteral("GetShortFilePath:'") + path + QLatin1Char('\'');
    const QFileInfo fi(path);
    // A directory raises error 75 through UnexpectedError.
    if (fi.isDir())
        UnexpectedError(procedure, VbError(75, errorText(75), procedure));
    if (!fi.exists()) {
        QFile f(path);
        // A file that does not exist is created empty so the path refers to a real file; failure
        // to create it counts as path not found.
        if (!f.open(QIODevice::WriteOnly))
            UnexpectedError(
                procedure, VbError(vberr::PathNotFound, errorText(vberr::PathNotFound), procedure));
        f.close();
    }
    // The path is returned unchanged in every case that gets this far.
    return path;
}

// --- The settings store in the registry's terms ---

bool GetRegValue(long root, const QString &subKey, const QString &valueName, QString &value)
{
    // Cleared first, so every false return leaves the value empty.
    value.clear();
    bool known = false;
    const SettingsScope scope = scopeOf(root, known);
    if (!known)
        return false;
    try {
        if (!settingsStore().readValue(scope, subKey, valueName, value)) {
            value.clear();
            return false;
        }
    } catch (const std::exception &) {
        value.clear();
        return false;
    }
    // The value with its final NUL had to fit a buffer of 1,024 bytes.
    if (value.toLocal8Bit().size() >= 1024) {
        value.clear();
        return false;
    }
    return true;
}

long SetRegValueEx(const RegKey &key, const QString &valueName, int type, const Variant &value)
{
    bool known = false;
    const SettingsScope scope = scopeOf(key.root, known);
    // An unknown root is answered as access denied, not as an invalid parameter.
    if (!known)
        return ERROR_ACCESS_DENIED;
    QString text;
    RegValueKind kind;
    switch (type) {
    case REG_SZ:
        text = value.str();
        kind = RegText;
        break;
    case REG_DWORD:
        text = QString::number(CLng(value));
        kind = RegNumber;
        break;
    // Every type other than REG_SZ and REG_DWORD, REG_EXPAND_SZ included, gives
    // ERROR_INVALID_PARAMETER without writing anything.
    default:
        return ERROR_INVALID_PARAMETER;
    }
    return settingsStore().writeValue(scope, key.subKey, valueName, text, kind)
               ? ERROR_SUCCESS
               : ERROR_ACCESS_DENIED;
}

bool SetRegValue(long root, const QString &subKey, const QString &valueName, const Variant &value,
                 int type)
{
    try {
        // Every result code other than success, and any std::exception thrown while writing,
        // becomes false.
        return SetRegValueEx(RegKey{root, subKey}, valueName, type, value) == ERROR_SUCCESS;
    } catch (const std::exception &) {
        return false;
    }
}

// --- The company text ---

void InitCommonRoutines()
{
    ParseCompanyName();
}

void ParseCompanyName()
{
    ParseCompanyName(QStringLiteral(ZENTRAK_COMPANY));
}

void ParseCompanyName(const QString &companyText)
{
    const qsizetype blank = companyText.indexOf(QLatin1Char(' '));
    // Example: "Acme Corp; 1 Main St; Springfield" sets the key to "Acme".
    gstrCompanyKey = blank < 0 ? companyText : companyText.left(blank);

    const QStringList parts = companyText.split(QLatin1Char(';'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        // A last part shorter than two characters is dropped, so a trailing ";" or "; " adds no
        // empty slot.
        if (last && parts[i].size() < 2)
            break;
        const qsizetype slot = i + 1;
        // Six parts reach slot 6 and raise error 9; the slots already written keep their new text.
        if (slot >= qsizetype(gstrCompanyInfoParts.size()))
            raiseError(vberr::SubscriptOutOfRange, QStringLiteral("ParseCompanyName"));
        gstrCompanyInfoParts[std::size_t(slot)] = Trim(parts[i]);
    }
}

// --- Picture fitting for report image controls ---
// (Kept here rather than with the window set-up: the report engine's control kinds and the
// windows' control kinds share a name, so one source file cannot see both.)

void rtnLoadPicture(const QString &filePath, ReportControl &image, int alignment, int boxHeight,
                    int boxWidth)
{
    Q_UNUSED(alignment); // a zooming control keeps the picture at its top left
    Q_UNUSED(boxHeight);
    Q_UNUSED(boxWidth);
    // Report image controls zoom: they keep the picture's proportions inside their own frame.
    image.setSizing(ImageSizing::Zoom);
    // The control is hidden while the file is checked; a missing file leaves it hidden after the
    // message.
    image.setVisible(false);
    if (filePath.isEmpty()) {
        image.setVisible(true);
        return;
    }
    if (!QFileInfo(filePath).isFile()) {
        gintResponse = MsgBox(
            QStringLiteral("Image was not found at the specified location.  The file may ") +
                QStringLiteral("have been renamed or moved.  Please select a new file name."),
            vbOKOnly | vbExclamation, gstrMsgTitle);
        return;
    }
    const QImage picture(filePath);
    // A file that exists but does not decode leaves the old picture and still shows the control.
    if (!picture.isNull())
        image.setPicture(picture);
    image.setVisible(true);
}

void LoadCompanyLogo(ReportControl &image, int alignment)
{
    const QString logo = CompanyLogoFile();
    if (!logo.isEmpty())
        rtnLoadPicture(logo, image, alignment, image.height(), image.width());
}

} // namespace zentrak
