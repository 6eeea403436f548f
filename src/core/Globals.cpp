/*
 * Defines the shared globals with their start-up values and registers, during static
 * initialization, the function message boxes use to read the shared title. The title is read from
 * gstrMsgTitle at each call, so later changes are seen.
 */
#include "core/Globals.h"

#include "platform/forms/MessageBox.h"

namespace zentrak {

QString gstrAppPath;
QString gstrExeName;
QString gstrAppTitle;
QString gstrVersion;
QString gstrExeDate;
QString gstrCompanyInfo;
QString gstrCompanyKey;
QString gstrHelpFile;
bool gblnDebugMode = false;
QString gstrDefaultStatus;

QString gstrMsgTitle;

namespace {
// Message boxes given the shared title take the active window's own title instead.
const bool g_sharedTitleKnown = [] {
    setSharedMessageTitle([] { return gstrMsgTitle; });
    return true;
}();
} // namespace
QString gstrMsg;
int gintResponse = 0;

long glngColorNormal = 0xFFFFFF;
long glngColorOptional = 0xC0FFFF;
long glngColorLocked = 0xE6D8C1;

std::array<int, kMaxTabs> gintEditMode{};
std::array<Variant, kMaxTabs> gvarBookmark{};
std::array<long, kMaxTabs> glngRecordCount{};
std::array<long, kMaxTabs> glngRecordNumber{};
bool gblnChangesPending = false;

std::array<VbDate, 4> gdteReportDates{};
int gintReportOutput = 0;
QString gstrReportForm;

// FormatVersion(1, 2, 3) gives "1.02.0003".
QString FormatVersion(int major, int minor, int revision)
{
    return QStringLiteral("%1.%2.%3")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 4, 10, QLatin1Char('0'));
}

} // namespace zentrak
