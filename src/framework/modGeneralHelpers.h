#pragma once

// Small helpers shared by windows and modules of several subsystems: telephone numbers, amounts,
// dates and fiscal years, delimited text, file paths, the settings store in the registry's terms,
// and the split of the program's company text.

#include "platform/vb/Variant.h"

#include <QString>
#include <QStringList>
#include <array>

#include "core/modOpenDatabases.h"

namespace zentrak {

// --- Text, amounts and dates ---

// The telephone number in display form: 7 characters "(000) abc-defg", 8 "a-bcd-efgh", 10
// "(abc) def-ghij" (without the brackets when blnNoParens), counted after "(", ")", "-" and blanks
// are removed; any other length gives the text itself when it begins with a number other than 0,
// else "". Null or empty gives "".
QString FormatPhoneNumber(const Variant &value, bool blnNoParens = false);
// Mode 0: whether the text is an amount (-1) or not (0). Mode 1: the amount, rounded to four
// places and negative when the text holds "-", "(" or ")"; 0 when it is no amount. Currency signs,
// thousands separators, blanks and letters are ignored; a "/" makes the text no amount. Any other
// mode is an unexpected error.
VbCurrency IsDollarAmount(const Variant &value, int intMode);
// Only the digits and periods of the trimmed text (possibly empty text). Null or empty gives Null
// when blnAllowNull, else the number 0.
Variant StripNonNumeric(const Variant &value, bool blnAllowNull);
// The value as a date "MM/DD/YYYY" with gintResponse 0, or Empty with gintResponse -1 when it is no
// date (Null and empty text included). Shows nothing.
Variant FormatDateMDY(const Variant &value);
// "MM/01/YYYY": the first day of the fiscal year that holds the date, by FYStartMonth of the master
// database's INIFile row. Without that column, or with a month outside 1 to 12, fiscal years are
// calendar years ("01/01/" and the date's year).
QString GetFYStartDate(const Variant &date);

// --- Delimited text and paths ---

// Splits the text at each occurrence of the one-character delimiter into pieces(1), pieces(2), ...
// The text after the last delimiter is stored only when the pieces found (delimiters plus one)
// number `count`. Entries not written keep their values; an entry beyond the list raises 9.
void ParseDelimitedString(const QString &text, QStringList &pieces, int count,
                          const QString &delimiter);
// The path to write into files for other programs. Creates an empty file there when none exists
// (the form of the path itself needs no shortening on this system). A path that cannot be a file
// is an unexpected error.
QString GetShortFilePath(const QString &path);

// --- The settings store in the registry's terms ---

// Root keys, with the registry's values. The machine root holds the program's per-version values;
// the classes root (file associations) belongs to the desktop here and holds nothing.
constexpr long HKEY_CLASSES_ROOT = 0x80000000L;
constexpr long HKEY_CURRENT_USER = 0x80000001L;
constexpr long HKEY_LOCAL_MACHINE = 0x80000002L;
// Value types.
constexpr int REG_SZ = 1;
constexpr int REG_EXPAND_SZ = 2;
constexpr int REG_DWORD = 4;
// Result codes of SetRegValueEx.
constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_ACCESS_DENIED = 5;
constexpr long ERROR_INVALID_PARAMETER = 87;

// An open key: a root and the path of the key below it.
struct RegKey
{
    long root = HKEY_LOCAL_MACHINE;
    QString subKey;
};

// True with the value's text (expandable text expanded, a number in decimal) when it was read;
// False with empty text when the key or value is missing or the value is longer than 1,024 bytes.
bool GetRegValue(long root, const QString &subKey, const QString &valueName, QString &value);
// True when the value was written (the key is created when needed). Shows nothing.
bool SetRegValue(long root, const QString &subKey, const QString &valueName, const Variant &value,
                 int type);
// Writes one value of an open key: REG_SZ the text, REG_DWORD the value as a 32-bit number.
// ERROR_SUCCESS, or the code of the failure.
long SetRegValueEx(const RegKey &key, const QString &valueName, int type, const Variant &value);

// --- The company text ---

// The parts of the company text of the program's version information (the maker's name, address
// lines and web address), in slots 1 to 5; slot 0 stays empty. (The shared gstrCompanyInfo holds
// the whole text.)
extern std::array<QString, 6> gstrCompanyInfoParts;
// Runs ParseCompanyName on the program's company text.
void InitCommonRoutines();
// gstrCompanyKey := the text up to its first blank; the parts split at ";" and trimmed into
// gstrCompanyInfoParts(1..). The text after the last ";" counts only when it holds two characters
// or more. More than five parts raise 9.
void ParseCompanyName(const QString &companyText);
void ParseCompanyName();

} // namespace zentrak
