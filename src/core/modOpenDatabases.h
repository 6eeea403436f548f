#pragma once

// The one long-lived connection to the master database and the recordsets the windows share.

#include "core/modOpenControlDB.h"

#include <memory>

namespace zentrak {

extern Connection gcnnMaster;
extern QString gstrDBUpdated; // last update of the master database, "MM/DD/YY"
// Shared recordsets, made anew (unopened) at every open of the master database.
extern std::unique_ptr<Recordset> grsTimeLog;
extern std::unique_ptr<Recordset> grsMileageLog;
extern std::unique_ptr<Recordset> grsLunchLog;
extern std::unique_ptr<Recordset> grsCover;

// 0 when the master database is open; otherwise the error number, after the user chose to try
// again (Cancel ends the program).
long OpenMasterDatabase();
void ReadDatabaseVersion();
void CloseMasterDatabase();

// gstrDBUpdated from a Serial stamp: its characters 10-11, 12-13 and 7-8 joined by "/".
QString DBUpdatedFromSerial(const QString &serial);

} // namespace zentrak
