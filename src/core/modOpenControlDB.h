#pragma once

// The control database with its settings row, the database drivers and connection strings, the
// start-up loop that opens the master database, and the SQL dialect of the master database.

#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/vb/Variant.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

namespace zentrak {

// The settings row in memory, one field per position that the program uses.
struct INIFileRecord
{
    QString Version;
    short ProviderIndex = 0;
    QString dbConnect; // the stored master connection; may carry a password: never log or show it
    bool Opt3 = false; // automatic update checks on
    QString Website;
    QString WebName;
    QString TechSupportEmail;
    QString MDACVersion;
    short Interval = 0; // days between automatic update checks
    QDate LastDate;     // last automatic update check; null when none
    bool IsServerProduct = false;
    short MaxUsers = 0;
    bool UOpt0 = false;
    bool UOpt1 = false;
    bool UOpt2 = false;
    bool UOpt3 = false;
    QString UField0;
    QString UField1;
    QString UField2;
    QString UField3;
    QString WebSite2;
    QString WebName2;
    QString ProductFamily;
};

constexpr int kINIPositions = 35;

extern INIFileRecord gtypINIFile;
extern std::array<QString, kINIPositions> gstrINIFieldNames; // empty at reserved positions

extern QString gstrDatabaseFile; // full path of the control database file
extern Connection gdbControlDB;  // the control database, open for the whole run
extern Connection gcnnControlDB; // a second handle on it, held open; nothing is read through it
extern std::unique_ptr<Recordset> grsINI; // the settings table while it is read or written
extern bool gblnINIFileTable;             // the control database has the older INIFile layout
extern bool gblnUseDefaultDB; // set by start-up (Module1): an empty stored connection may use the
                              // default database

// The master connection and its dialect.
extern long glngProviderType; // DataProviders.ID of the connection in use, -1 when none is known
extern QString gstrConnectString; // the master connection string; may carry a password
extern QString gstrDataSource;    // location of the master database (its folder once open locally)
extern QString gstrNDir;          // network location: server, or share folder
extern QString gstrDBVersion;     // release of the master database
extern QString gstrWeb1;
extern QString gstrWeb1Name;
extern QString gstrWeb2;
extern QString gstrWeb2Name;
extern QString gstrSupportEMail;
extern short gintDBType;     // 0 none yet, 1 other, 2 database file, 4 Oracle, 5 MySQL/MariaDB
extern Variant gvarWildCard; // the server's multi-character wildcard

// Pieces of start-up that later windows and modules supply. Each may be left empty: the routines
// here then go on without it.
struct StartupHooks
{
    std::function<void()> showDatabaseSetup; // the database set-up window, modal
    std::function<void()>
        testDatabaseStatus; // the status check of a database outside the program folder
    // Brings the running instance to the front and ends this process; returns when none answers.
    std::function<void()> activatePrevInstance;
    // Writes the caption of the main window's database label 0 or 1.
    std::function<void(int index, const QString &caption)> showDatabaseLabel;
};
StartupHooks &startupHooks();

// Control database and settings row.
int OpenControlDatabase();
// Starts opening the control database on a worker thread, so that its key derivation runs while
// the start-up makes the application and its first windows; OpenControlDatabase takes it over, or
// meets and reports whatever failed there itself. The control database of `programFile`, or
// without it of the program's folder and name (InitAppGlobals); nothing when that is already
// being opened.
void OpenControlDatabaseAhead(const QString &programFile = {});
void LoadINIFileArrays();
int rtnSaveINIData(int intGroup, int intItem);
bool ToBoolean(int intValue);

// Master connection.
long BuildConnectString(long lngProviderID, QString &strDatabase, const QString &strPassword,
                        const QString &strServer, const QString &strUserID);
QString ParseDBConnect(const QString &strConnect, const QString &strKey);
Variant GetProviderName(long lngProviderID);
void GetDefaultDatabase();
void SaveINIValues();
void WriteRegistryKeys(const QString &strAppName, const QString &strSection);
int rtnOpenNetworkDatabase();

// SQL dialect.
void SetSQLGlobals();
QString CleanSQL(const QString &strSQL);

// The connection string of a provider ID (1 to 5; any other gives the empty text). A value that
// could end its piece or open a new one (";", "{", "}", a quote or blanks at either end) is put in
// braces, so typed text can never add or change a key. `providerName` is the driver of ID 5.
QString ConnectStringFor(long providerID, const QString &database, const QString &password,
                         const QString &server, const QString &userID, const QString &providerName);

// Where a data source lies: an absolute path is a local file, "//server/share/..." (or
// "\\server\share\...") a network share, anything else a server name.
enum class DataSourceKind { LocalFile, NetworkShare, Server };
DataSourceKind dataSourceKind(const QString &dataSource);
// The data source up to and including its last "/" or "\".
QString dataSourceFolder(const QString &dataSource);

// Writes the caption of the main window's database label 0 or 1 (through the start-up hook).
void setDatabaseLabel(int index, const QString &caption);

// Every installation setting the program reads: the keys of the [Installation] section of the
// program folder's Zentrak.ini. The shipped Zentrak.ini lists each of them.
const QStringList &InstallationSettingNames();
// A value of the program folder's installation settings (Zentrak.ini, section [Installation]);
// empty when it is not set. A key that InstallationSettingNames does not hold raises 5.
QString InstallationSetting(const QString &key);

} // namespace zentrak
