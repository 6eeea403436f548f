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

// Whether a write to the master database can reach it. A database file that was removed or made
// read-only while the program runs keeps taking writes into nothing, or refuses them with a
// message that names no file; the caller refuses the write instead, with `problem` telling the
// user which file and what to do. A server database always counts as reachable here: its own
// refusal comes back from the write.
bool MasterDatabaseWritable(QString &problem);

// Makes sure the master connection still answers before the periodic status check uses it. A
// server that went away while the program runs gets the retry box of the open: OK connects again
// (and asks again while that fails), Cancel ends the program as the user's choice. Nothing is
// pending when the check runs, so nothing typed is lost. True when it connected again: the
// recordsets opened on the lost connection are closed, and the windows read theirs anew.
bool EnsureMasterConnection();

// gstrDBUpdated from a Serial stamp: its characters 10-11, 12-13 and 7-8 joined by "/".
QString DBUpdatedFromSerial(const QString &serial);

} // namespace zentrak
