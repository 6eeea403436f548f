/*
 * Test helpers for the start-up tests. endProgramByThrowing installs an end-of-program handler
 * that throws ProgramEnded, and endsProgram catches it to report whether a call ended the program.
 * resetDatabaseGlobals puts the database module globals back to their start values between
 * simulated starts. RawDatabase opens a database file with the sqlite engine directly, optionally
 * applies a key, and then runs statements or reads a single text value.
 */
#include "ControlDbSupport.h"

#include "core/CommonRoutines.h"
#include "core/modOpenDatabases.h"

#include <sqlite3.h>

namespace zentrak::test {

void endProgramByThrowing()
{
    // The exit code travels in the exception, so the code under test unwinds back to endsProgram
    // instead of the process stopping.
    setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
}

// Only ProgramEnded counts as ending the program; any other exception passes through to the test
// unchanged.
bool endsProgram(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ProgramEnded &) {
        return true;
    }
    return false;
}

void resetDatabaseGlobals()
{
    gtypINIFile = INIFileRecord();
    gstrINIFieldNames.fill(QString());
    gstrDatabaseFile.clear();
    gblnINIFileTable = false;
    gblnUseDefaultDB = false;
    // -1 is the provider type the tests expect whenever no default database could be chosen, so
    // each start begins from "nothing chosen".
    glngProviderType = -1;
    gstrConnectString.clear();
    gstrDataSource.clear();
    gstrNDir.clear();
    gstrDBVersion.clear();
    gstrDBUpdated.clear();
    gstrWeb1.clear();
    gstrWeb1Name.clear();
    gstrWeb2.clear();
    gstrWeb2Name.clear();
    gstrSupportEMail.clear();
    gintDBType = 0;
    gvarWildCard = Variant();
    startupHooks() = StartupHooks();
}

RawDatabase::RawDatabase(const QString &path, const QString &key)
{
    // The file is opened read-write without the create flag, so a missing file fails here instead
    // of producing an empty database, and m_ok stays false with the engine's message.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return;
    }
    if (!key.isEmpty() &&
        !exec(QStringLiteral("PRAGMA key = '") +
              QString(key).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'')))
        return;
    // The count forces a read of the schema, so a wrong key or a file that is not a database shows
    // up here as not ok rather than on the first later query.
    m_ok = exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

RawDatabase::~RawDatabase()
{
    sqlite3_close(m_db);
}

bool RawDatabase::exec(const QString &sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // The engine may fail without giving a message, so a fixed "error" text keeps error()
    // non-empty on every failure.
    m_error = QString::fromUtf8(message ? message : "error");
    sqlite3_free(message);
    return false;
}

QString RawDatabase::text(const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    QString result;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return result;
    }
    // Only the first row is read. No row, a Null value or a failed step all leave result as a null
    // QString.
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
        result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return result;
}

} // namespace zentrak::test
