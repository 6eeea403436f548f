#pragma once

// The master database's globals that the time log uses: the master connection, its dialect, the
// three log recordsets and the database locations. They belong to the database modules; until
// those are part of the build the same names are kept here, and they give way to the real ones by
// themselves.

#include "framework/modGeneralHelpers.h"

#if __has_include("core/modOpenDatabases.h")
#include "core/modOpenDatabases.h"
#else
#include "data/Recordset.h"

#include <memory>

namespace zentrak {
extern std::unique_ptr<Recordset> grsTimeLog;
extern std::unique_ptr<Recordset> grsMileageLog;
extern std::unique_ptr<Recordset> grsLunchLog;
extern QString gstrDatabaseFile;
extern QString gstrNDir;
void CloseMasterDatabase();
} // namespace zentrak
#endif
