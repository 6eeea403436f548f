/*
 * Defines the time log's master database globals and a close that ignores std::exception, only
 * when the database module header is absent.
 */
#include "timelog/TimelogDatabase.h"

#if !__has_include("core/modOpenDatabases.h")
namespace zentrak {
std::unique_ptr<Recordset> grsTimeLog;
std::unique_ptr<Recordset> grsMileageLog;
std::unique_ptr<Recordset> grsLunchLog;
QString gstrDatabaseFile;
QString gstrNDir;

void CloseMasterDatabase()
{
    try {
        gcnnMaster.Close();
    } catch (const std::exception &) {
    }
}
} // namespace zentrak
#endif
