#pragma once

// The one long-lived connection to the master database and the recordsets the windows share.

#include "core/modOpenControlDB.h"

#include <functional>
#include <memory>

namespace zentrak {

extern Connection gcnnMaster;
// Seconds the master connection waits for its server at any step (connecting, each statement and
// fetch, connecting again) before it counts as gone: 30. The look-ups' connections on the same
// string share it.
extern int gintMasterTimeout;
extern QString gstrDBUpdated; // last update of the master database, "MM/DD/YY"
// Shared recordsets, made anew (unopened) at every open of the master database.
extern std::unique_ptr<Recordset> grsTimeLog;
extern std::unique_ptr<Recordset> grsMileageLog;
extern std::unique_ptr<Recordset> grsLunchLog;
extern std::unique_ptr<Recordset> grsCover;

// 0 when the master database is open; otherwise the error number, after the user chose to try
// again (Cancel ends the program).
long OpenMasterDatabase();
// The open once more, as the user's OK to the open's retry box asks: a failure is logged, not
// asked about again, and its number returned.
long TryMasterDatabaseAgain();
void ReadDatabaseVersion();
void CloseMasterDatabase();

// Whether a write to the master database can reach it. A database file that was removed or made
// read-only while the program runs keeps taking writes into nothing, or refuses them with a
// message that names no file; the caller refuses the write instead, with `problem` telling the
// user which file and what to do. A server database always counts as reachable here: its own
// refusal comes back from the write.
bool MasterDatabaseWritable(QString &problem);

// The master connection found gone (its server stopped, the network failed) on any use of it: the
// retry box of the open, with the server's words. OK runs `reconnect` (the box comes again while
// that fails), and the step that found the loss goes on where it was, on the new connection: the
// windows keep their recordsets and the rows they show, and an entry being typed stays as it is.
// Cancel ends the program as the user's choice; what was saved stays saved. OpenMasterDatabase
// makes this the data layer's answer to a server connection that went away.
void RestoreMasterConnection(const VbError &lost, const std::function<void()> &reconnect);
// True while the retry box of a lost connection waits for its answer.
bool RestoringMasterConnection();

// gstrDBUpdated from a Serial stamp: its characters 10-11, 12-13 and 7-8 joined by "/".
QString DBUpdatedFromSerial(const QString &serial);

} // namespace zentrak
