#pragma once

// State shared between the program's windows and modules. Each module keeps its own state in its
// own header; what lives here is read across subsystems.

#include "platform/vb/Variant.h"

#include <QString>
#include <array>

namespace zentrak {

// Program identity, set once at start-up.
extern QString gstrAppPath;   // program folder, real case, trailing "/"
extern QString gstrExeName;   // program file name without folder
extern QString gstrAppTitle;  // program title
extern QString gstrVersion;   // "#0.00.0000"
extern QString gstrExeDate;   // "MM/DD/YYYY"
extern QString gstrCompanyInfo; // company text of the version information (";"-separated)
extern QString gstrCompanyKey;  // its first word
extern QString gstrHelpFile;    // the help file found at start-up, or empty
extern bool gblnDebugMode;
extern QString gstrDefaultStatus;

// "#0.00.0000"
QString FormatVersion(int major, int minor, int revision);

// Message-box buffers shared by every window.
extern QString gstrMsgTitle;
extern QString gstrMsg;
extern int gintResponse;

// Field colours (&HBBGGRR).
extern long glngColorNormal;
extern long glngColorOptional;
extern long glngColorLocked;

// Edit state shared by the record windows, by tab number (tabs 0 to 20).
constexpr int kMaxTabs = 21;
enum EditMode { EditViewing = 0, EditModifying = 1, EditAdding = 2, EditNoRecords = 4 };
extern std::array<int, kMaxTabs> gintEditMode;
extern std::array<Variant, kMaxTabs> gvarBookmark;
extern std::array<long, kMaxTabs> glngRecordCount;
extern std::array<long, kMaxTabs> glngRecordNumber;
extern bool gblnChangesPending;

// Report state shared by the main window and the report builder.
extern std::array<VbDate, 4> gdteReportDates;
extern int gintReportOutput;
extern QString gstrReportForm;

} // namespace zentrak
