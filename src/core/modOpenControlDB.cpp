#include "core/modOpenControlDB.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "core/modSecurity.h"
#include "platform/data/ConnectionString.h"
#include "platform/forms/MessageBox.h"
#include "platform/services/DataProtection.h"
#include "platform/services/SettingsStore.h"
#include "platform/vb/Conversions.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace zentrak {

INIFileRecord gtypINIFile;
std::array<QString, kINIPositions> gstrINIFieldNames;
QString gstrDatabaseFile;
Connection gdbControlDB;
Connection gcnnControlDB;
std::unique_ptr<Recordset> grsINI;
bool gblnINIFileTable = false;
bool gblnUseDefaultDB = false;

long glngProviderType = -1;
QString gstrConnectString;
QString gstrDataSource;
QString gstrNDir;
QString gstrDBVersion;
QString gstrWeb1;
QString gstrWeb1Name;
QString gstrWeb2;
QString gstrWeb2Name;
QString gstrSupportEMail;
short gintDBType = 0;
Variant gvarWildCard;

StartupHooks &startupHooks()
{
    static StartupHooks hooks;
    return hooks;
}

namespace {

// E_FAIL from the engine, as a signed 32-bit number.
constexpr long kEFail = -2147467259L;
// Positions in the 16-bit arithmetic of the SQL rewriting end at this length.
constexpr int kMaxRewriteLength = 32767;

// ---------------------------------------------------------------------------------------------
// The settings row: which positions are read, how, and into which field.

enum class IniType { Text, Short, Boolean, Date };
enum class ReadWhen { Always, NonEmpty, NotNull };

struct IniPosition
{
    int pos;
    const char *name;
    IniType type;
    ReadWhen when;
};

constexpr int kPosVersion = 3;
constexpr int kPosProviderIndex = 6;
constexpr int kPosDbConnect = 7;
constexpr int kPosOpt3 = 11;
constexpr int kPosInterval = 17;
constexpr int kPosLastDate = 18;
constexpr int kPosIsServerProduct = 19;

const IniPosition kIniPositions[] = {
    {3, "Version", IniType::Text, ReadWhen::Always},
    {6, "ProviderIndex", IniType::Short, ReadWhen::NonEmpty},
    {7, "dbConnect", IniType::Text, ReadWhen::NonEmpty},
    {11, "Opt3", IniType::Boolean, ReadWhen::Always},
    {13, "Website", IniType::Text, ReadWhen::NonEmpty},
    {14, "WebName", IniType::Text, ReadWhen::NonEmpty},
    {15, "TechSupportEmail", IniType::Text, ReadWhen::NonEmpty},
    {16, "MDACVersion", IniType::Text, ReadWhen::NonEmpty},
    {17, "Interval", IniType::Short, ReadWhen::Always},
    {18, "LastDate", IniType::Date, ReadWhen::NonEmpty},
    {19, "IsServerProduct", IniType::Boolean, ReadWhen::NotNull},
    {20, "MaxUsers", IniType::Short, ReadWhen::Always},
    {21, "UOpt0", IniType::Boolean, ReadWhen::Always},
    {22, "UOpt1", IniType::Boolean, ReadWhen::Always},
    {23, "UOpt2", IniType::Boolean, ReadWhen::Always},
    {24, "UOpt3", IniType::Boolean, ReadWhen::Always},
    {25, "UField0", IniType::Text, ReadWhen::Always},
    {26, "UField1", IniType::Text, ReadWhen::Always},
    {27, "UField2", IniType::Text, ReadWhen::Always},
    {28, "UField3", IniType::Text, ReadWhen::Always},
    {32, "WebSite2", IniType::Text, ReadWhen::Always},
    {33, "WebName2", IniType::Text, ReadWhen::Always},
    {34, "ProductFamily", IniType::Text, ReadWhen::Always},
};

// The stored connection may carry the user's database password: it is kept under the user's own
// protection in either layout; a value stored before that is read as it stands.
QString protectConnection(const QString &text)
{
    return protectText(text);
}

QString unprotectConnection(const QString &text)
{
    return unprotectText(text);
}

// Puts a value, already of its field's type, into the record.
void setField(int pos, const Variant &v)
{
    INIFileRecord &r = gtypINIFile;
    switch (pos) {
    case 3:
        r.Version = v.toString();
        break;
    case 6:
        r.ProviderIndex = short(v.toInt());
        break;
    case 7:
        r.dbConnect = unprotectConnection(v.toString());
        break;
    case 11:
        r.Opt3 = ToBoolean(v.toBool() ? -1 : 0);
        break;
    case 13:
        r.Website = v.toString();
        break;
    case 14:
        r.WebName = v.toString();
        break;
    case 15:
        r.TechSupportEmail = v.toString();
        break;
    case 16:
        r.MDACVersion = v.toString();
        break;
    case 17:
        r.Interval = short(v.toInt());
        break;
    case 18:
        r.LastDate = v.toQDate();
        break;
    case 19:
        r.IsServerProduct = ToBoolean(v.toBool() ? -1 : 0);
        break;
    case 20:
        r.MaxUsers = short(v.toInt());
        break;
    case 21:
        r.UOpt0 = ToBoolean(v.toBool() ? -1 : 0);
        break;
    case 22:
        r.UOpt1 = ToBoolean(v.toBool() ? -1 : 0);
        break;
    case 23:
        r.UOpt2 = ToBoolean(v.toBool() ? -1 : 0);
        break;
    case 24:
        r.UOpt3 = ToBoolean(v.toBool() ? -1 : 0);
        break;
    case 25:
        r.UField0 = v.toString();
        break;
    case 26:
        r.UField1 = v.toString();
        break;
    case 27:
        r.UField2 = v.toString();
        break;
    case 28:
        r.UField3 = v.toString();
        break;
    case 32:
        r.WebSite2 = v.toString();
        break;
    case 33:
        r.WebName2 = v.toString();
        break;
    case 34:
        r.ProductFamily = v.toString();
        break;
    default:
        break;
    }
}

// Text of the settings row to a field's type (the conversions of the INI layout). An empty or
// non-numeric text is a type mismatch for numbers and Booleans, a number out of range an overflow.
Variant fromSettingText(IniType type, const QString &text)
{
    switch (type) {
    case IniType::Text:
        return Variant(text);
    case IniType::Short:
        return Variant(short(Variant(text).toInt()));
    case IniType::Boolean:
        return Variant(Variant(text).toBool());
    case IniType::Date: {
        VbDate d;
        if (!parseVbDate(text, d))
            raiseError(vberr::TypeMismatch);
        return Variant(d);
    }
    }
    return Variant();
}

// The values written by the groups, as text for the INI layout...
QString settingText(int pos)
{
    const INIFileRecord &r = gtypINIFile;
    switch (pos) {
    case kPosProviderIndex:
        return QString::number(r.ProviderIndex);
    case kPosDbConnect:
        return protectConnection(r.dbConnect);
    case kPosOpt3:
        return ToBoolean(r.Opt3 ? -1 : 0) ? QStringLiteral("-1") : QStringLiteral("0");
    case kPosInterval:
        return QString::number(r.Interval);
    // One fixed form, read back the same whatever the machine's regional settings.
    case kPosLastDate:
        return r.LastDate.isValid() ? r.LastDate.toString(QStringLiteral("MM/dd/yyyy")) : QString();
    default:
        return QString();
    }
}

// ... and typed for the INIFile layout.
Variant settingValue(int pos)
{
    const INIFileRecord &r = gtypINIFile;
    switch (pos) {
    case kPosProviderIndex:
        return Variant(r.ProviderIndex);
    case kPosDbConnect:
        return Variant(protectConnection(r.dbConnect));
    case kPosOpt3:
        return Variant(ToBoolean(r.Opt3 ? -1 : 0));
    case kPosInterval:
        return Variant(r.Interval);
    case kPosLastDate:
        return r.LastDate.isValid() ? Variant(r.LastDate) : Variant::null();
    default:
        return Variant::null();
    }
}

void storeSetting(int pos)
{
    if (gblnINIFileTable)
        grsINI->Fields(gstrINIFieldNames[pos]).setValue(settingValue(pos));
    else
        grsINI->Fields(pos).setValue(Variant(ScrambleText(settingText(pos), 0, 1)));
}

void readINILayout()
{
    for (const IniPosition &p : kIniPositions) {
        const Variant raw = grsINI->Fields(p.pos).Value();
        if (raw.isNull())
            continue; // a Null leaves the field as it was
        const QString text = ScrambleText(raw.toString(), 1, 1);
        if (p.when == ReadWhen::NonEmpty && text.isEmpty())
            continue;
        setField(p.pos, fromSettingText(p.type, text));
    }
}

void readINIFileLayout()
{
    for (const IniPosition &p : kIniPositions) {
        Variant v;
        try {
            v = grsINI->Fields(gstrINIFieldNames[p.pos]).Value();
        } catch (const VbError &e) {
            // Older tables lack the later columns; those fields keep their values.
            if (e.number == vberr::ItemNotInCollection && p.pos >= kPosIsServerProduct)
                continue;
            throw;
        }
        if (v.isNull())
            continue;
        switch (p.type) {
        case IniType::Text:
            setField(p.pos, Variant(v.toString()));
            break;
        case IniType::Short:
            setField(p.pos, Variant(short(v.toInt())));
            break;
        case IniType::Boolean:
            setField(p.pos, Variant(v.toBool()));
            break;
        case IniType::Date:
            setField(p.pos, Variant(v.toDate()));
            break;
        }
    }
}

bool heldByRunningInstance(const VbError &e)
{
    return e.number == kEFail || e.number == vberr::CouldNotLock || e.number == vberr::TableLocked;
}

// The one handler of OpenControlDatabase: tolerated errors skip the step, everything else ends
// the program (a database held by a running instance first hands over to that instance).
void handleOpenControlDatabaseError(const VbError &e)
{
    if (e.number == vberr::InvalidUseOfNull || e.number == 91 || e.number == 3420)
        return;
    if (heldByRunningInstance(e) && startupHooks().activatePrevInstance)
        startupHooks().activatePrevInstance();
    UnexpectedError(QStringLiteral("OpenControlDatabase"), e);
}

template <typename F> void openStep(F &&step)
{
    try {
        step();
    } catch (const VbError &e) {
        handleOpenControlDatabaseError(e);
    }
}

// A shipped file the program looks for, matched without regard to case; empty when missing.
QString findProgramFile(const QString &folder, const QString &name)
{
    const QString exact = folder + name;
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + entry;
    }
    return QString();
}

// ---------------------------------------------------------------------------------------------
// Connection strings: pieces "key=value" joined by ";". A value may be quoted in braces ({...},
// "}}" for "}"), as every value typed by a user is when it holds anything special, or in double or
// single quotes (doubled inside).

struct Piece
{
    int start = 0;      // first character of the key
    int valueStart = 0; // first character after "="
    int valueEnd = 0;   // the ";" that ends the value, or the end of the text
    bool terminated = false;
};

QList<Piece> splitPieces(const QString &s)
{
    QList<Piece> pieces;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        Piece p;
        p.start = i;
        while (p.start < n && s.at(p.start) == QLatin1Char(' '))
            ++p.start;
        int j = p.start;
        while (j < n && s.at(j) != QLatin1Char('=') && s.at(j) != QLatin1Char(';'))
            ++j;
        if (j >= n || s.at(j) == QLatin1Char(';')) {
            p.valueStart = p.valueEnd = j;
            p.terminated = j < n;
            pieces.append(p);
            i = j + 1;
            continue;
        }
        p.valueStart = j + 1;
        int k = p.valueStart;
        const QChar open = k < n ? s.at(k) : QChar();
        if (open == QLatin1Char('{') || open == QLatin1Char('"') || open == QLatin1Char('\'')) {
            const QChar close = open == QLatin1Char('{') ? QLatin1Char('}') : open;
            ++k;
            while (k < n) {
                if (s.at(k) == close) {
                    if (k + 1 < n && s.at(k + 1) == close) {
                        k += 2;
                        continue;
                    }
                    ++k;
                    break;
                }
                ++k;
            }
        }
        while (k < n && s.at(k) != QLatin1Char(';'))
            ++k;
        p.valueEnd = k;
        p.terminated = k < n;
        pieces.append(p);
        i = k + 1;
    }
    return pieces;
}

QString unquoteValue(const QString &value)
{
    if (value.size() >= 2) {
        const QChar open = value.front();
        const QChar close = value.back();
        if (open == QLatin1Char('{') && close == QLatin1Char('}'))
            return value.mid(1, value.size() - 2).replace(QLatin1String("}}"), QLatin1String("}"));
        if ((open == QLatin1Char('"') || open == QLatin1Char('\'')) && close == open)
            return value.mid(1, value.size() - 2).replace(QString(2, open), QString(open));
    }
    return value;
}

QString controlConnectString(const QString &file)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") +
           QStringLiteral("Persist Security Info=False;") + QStringLiteral("Data Source=") +
           quoteConnectionValue(file) + QStringLiteral(";") +
           QStringLiteral("JET OLEDB:Database Password=") +
           quoteConnectionValue(InstallationSetting(QStringLiteral("ControlDatabasePassword"))) +
           QStringLiteral(";") + QStringLiteral("Mode=ReadWrite;");
}

// ---------------------------------------------------------------------------------------------
// SQL rewriting helpers.

QString replaceNoCase(QString text, const QString &find, const QString &with)
{
    return text.replace(find, with, Qt::CaseInsensitive);
}

// Rewrites the concatenations of one SQL text for MySQL/MariaDB, one item at a time.
QString rewriteConcatenations(QString t)
{
    for (;;) {
        // An operator with no "," before it stands in the first select item (as in
        // "SELECT MAX(ID) + 1 AS MaxID"); there it is arithmetic and is left as it is.
        const int firstComma = int(t.indexOf(QLatin1Char(',')));
        if (firstComma < 0)
            break;
        int op = int(t.indexOf(QLatin1Char('+'), firstComma + 1));
        if (op < 0)
            op = int(t.indexOf(QLatin1Char('&'), firstComma + 1));
        if (op < 0)
            break;

        const int itemStart = int(t.lastIndexOf(QLatin1Char(','), op)) + 1;
        const int as = int(t.indexOf(QLatin1String(" as "), op + 1, Qt::CaseInsensitive));
        int itemEnd;
        QString item;
        if (as >= 0) {
            itemEnd = as + 4;
            QString body = t.mid(itemStart, itemEnd - itemStart);
            int lead = 0;
            while (lead < body.size() && body.at(lead) == QLatin1Char(' '))
                ++lead;
            item = QStringLiteral(" concat(") + body.mid(lead);
            item.replace(QLatin1Char('+'), QLatin1Char(','));
            item.replace(QLatin1Char('&'), QLatin1Char(','));
            item = replaceNoCase(item, QStringLiteral(" as "), QStringLiteral(") AS "));
        } else {
            itemEnd = int(t.size());
            item = t.mid(itemStart);
            item.replace(QLatin1Char('+'), QLatin1Char(','));
            item.replace(QLatin1Char('&'), QLatin1Char(','));
            // A quoted piece between two commas (a separator such as ' ') drops out of the list.
            while (item.contains(QLatin1Char('\''))) {
                const int quote = int(item.indexOf(QLatin1Char('\'')));
                const int a = int(item.lastIndexOf(QLatin1Char(','), quote));
                const int b = int(item.indexOf(QLatin1Char(','), quote + 1));
                if (b < 0)
                    break;
                item = item.left(a + 1) + item.mid(b + 1);
            }
        }
        t = t.left(itemStart) + item + t.mid(itemEnd);
        t = replaceNoCase(t, QStringLiteral(" concat(trim ("), QStringLiteral(" trim(concat("));
        t = replaceNoCase(t, QStringLiteral(" concat(trim("), QStringLiteral(" trim(concat("));
    }
    return t;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void setDatabaseLabel(int index, const QString &caption)
{
    if (startupHooks().showDatabaseLabel)
        startupHooks().showDatabaseLabel(index, caption);
}

QString InstallationSetting(const QString &key)
{
    QString file = findProgramFile(gstrAppPath, QStringLiteral("Zentrak.ini"));
    if (file.isEmpty())
        return QString();
    QSettings settings(file, QSettings::IniFormat);
    return settings.value(QStringLiteral("Installation/") + key).toString();
}

bool ToBoolean(int intValue)
{
    return intValue != 0;
}

void LoadINIFileArrays()
{
    try {
        gstrINIFieldNames.fill(QString());
        for (const IniPosition &p : kIniPositions)
            gstrINIFieldNames[p.pos] = QString::fromLatin1(p.name);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("modOpenControlDB:LoadINIFileArrays"), e);
    }
}

int OpenControlDatabase()
{
    static bool closerRegistered = false;
    if (!closerRegistered) {
        closerRegistered = true;
        addDatabaseCloser([] {
            try {
                grsINI.reset();
                gdbControlDB.Close();
                gcnnControlDB.Close();
            } catch (const std::exception &) {
            }
        });
    }

    openStep([] { WriteLog(QStringLiteral("Opening Control Database")); });
    openStep([] { LoadINIFileArrays(); });
    openStep([] { gstrMsgTitle = gstrAppTitle + QStringLiteral(" - Initialization"); });
    openStep([] {
        gstrDatabaseFile = findProgramFile(gstrAppPath, gstrExeName + QStringLiteral(".CFG"));
        if (gstrDatabaseFile.isEmpty())
            gstrDatabaseFile = gstrAppPath + gstrExeName + QStringLiteral(".mdb");
    });
    openStep([] { gcnnControlDB.Open(controlConnectString(gstrDatabaseFile), 30); });
    openStep([] {
        // At start-up there is no database to close yet.
        try {
            gdbControlDB.Close();
        } catch (const VbError &e) {
            if (e.number != vberr::ObjectClosed)
                throw;
        }
    });
    openStep([] { gdbControlDB.Open(controlConnectString(gstrDatabaseFile), 30); });
    openStep([] {
        if (!gblnINIFileTable) {
            try {
                grsINI = std::make_unique<Recordset>();
                grsINI->Open(QStringLiteral("INI"), gdbControlDB, adOpenKeyset, adLockOptimistic);
            } catch (const VbError &e) {
                if (e.number == vberr::TableNotFound &&
                    e.description.contains(QLatin1String("'INI'"), Qt::CaseInsensitive))
                    gblnINIFileTable = true;
                else
                    throw;
            }
        }
        if (gblnINIFileTable) {
            grsINI = std::make_unique<Recordset>();
            grsINI->Open(QStringLiteral("INIFile"), gdbControlDB, adOpenKeyset, adLockOptimistic);
        }
    });
    openStep([] {
        glngProviderType = -1;
        grsINI->MoveFirst();
        if (grsINI->EOF_())
            raiseError(vberr::NoCurrentRecord);
    });
    openStep([] {
        if (gblnINIFileTable)
            readINIFileLayout();
        else
            readINILayout();
    });
    openStep([] {
        grsINI->Close();
        grsINI.reset();
    });
    openStep([] {
        gstrDBVersion = gtypINIFile.Version;
        gstrWeb1 = gtypINIFile.Website;
        gstrWeb1Name = gtypINIFile.WebName;
        gstrWeb2 = gtypINIFile.WebSite2;
        gstrWeb2Name = gtypINIFile.WebName2;
        gstrSupportEMail = gtypINIFile.TechSupportEmail;
    });
    openStep([] {
        if (gstrWeb2.isEmpty()) {
            gstrWeb2 = InstallationSetting(QStringLiteral("MakerWebSite"));
            gstrWeb2Name = InstallationSetting(QStringLiteral("MakerName"));
        }
    });
    openStep([] { gstrDataSource.clear(); });
    openStep([] {
        if (!gtypINIFile.dbConnect.isEmpty()) {
            gstrConnectString = gtypINIFile.dbConnect;
            glngProviderType = gtypINIFile.ProviderIndex;
        } else {
            gstrConnectString.clear();
            if (!gtypINIFile.IsServerProduct)
                gblnUseDefaultDB = true;
            if (gblnUseDefaultDB)
                GetDefaultDatabase();
        }
    });
    openStep([] {
        const QString source = ParseDBConnect(gstrConnectString, QStringLiteral("Data Source="));
        if (!source.isEmpty())
            gstrDataSource = source;
        const QString database = ParseDBConnect(gstrConnectString, QStringLiteral("database="));
        if (!database.isEmpty())
            gstrDataSource = database;
    });
    openStep([] { SetSQLGlobals(); });
    openStep([] { WriteLog(QStringLiteral("Control Database Opened Successfully")); });
    return 0;
}

int rtnSaveINIData(int intGroup, int intItem)
{
    try {
        grsINI = std::make_unique<Recordset>();
        grsINI->Open(gblnINIFileTable ? QStringLiteral("SELECT * FROM INIFIle")
                                      : QStringLiteral("SELECT * FROM INI"),
                     gdbControlDB, adOpenKeyset, adLockOptimistic);
        grsINI->MoveFirst();
        grsINI->Edit();
        switch (intGroup) {
        case 1:
            storeSetting(kPosProviderIndex);
            storeSetting(kPosDbConnect);
            break;
        case 2:
            if (intItem == 3)
                storeSetting(kPosOpt3);
            break;
        case 4:
            storeSetting(kPosInterval);
            storeSetting(kPosLastDate);
            break;
        default:
            break;
        }
        grsINI->Update();
        grsINI->Close();
        grsINI.reset();
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("modOpenControlDB:rtnSaveINIData"), e);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------

QString ConnectStringFor(long providerID, const QString &database, const QString &password,
                         const QString &server, const QString &userID, const QString &providerName)
{
    switch (providerID) {
    case 1:
    case 2: {
        QString s =
            providerID == 1
                ? QStringLiteral("Provider=Microsoft.Jet.OLEDB.3.51;Persist Security Info=False;")
                : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;");
        s += QStringLiteral("Data Source=") + quoteConnectionValue(database);
        if (!password.isEmpty())
            s += QStringLiteral(";JET OLEDB:Database Password=") + quoteConnectionValue(password);
        s += QStringLiteral(";Mode=ReadWrite");
        return s;
    }
    case 3:
        return QStringLiteral("UID=") + quoteConnectionValue(userID) + QStringLiteral(";") +
               QStringLiteral("PWD=") + quoteConnectionValue(password) + QStringLiteral(";") +
               QStringLiteral("DRIVER={SQL Server};") + QStringLiteral("SERVER=") +
               quoteConnectionValue(server) + QStringLiteral(";") + QStringLiteral("DATABASE=") +
               quoteConnectionValue(database) + QStringLiteral(";");
    case 4:
        return QStringLiteral("Provider=MSDAORA.1;") + QStringLiteral("Password=") +
               quoteConnectionValue(password) + QStringLiteral(";") + QStringLiteral("User ID=") +
               quoteConnectionValue(userID) + QStringLiteral(";") + QStringLiteral("Data Source=") +
               quoteConnectionValue(server) + QStringLiteral(";") +
               QStringLiteral("Persist Security Info=True");
    case 5:
        return QStringLiteral("DRIVER=") + providerName + QStringLiteral(";") +
               QStringLiteral("SERVER=") + quoteConnectionValue(server) + QStringLiteral(";") +
               QStringLiteral("DATABASE=") + quoteConnectionValue(database) + QStringLiteral(";") +
               QStringLiteral("UID=") + quoteConnectionValue(userID) + QStringLiteral(";") +
               QStringLiteral("PWD=") + quoteConnectionValue(password) + QStringLiteral(";") +
               QStringLiteral("OPTION=") + QStringLiteral("165932");
    default:
        return QString();
    }
}

long BuildConnectString(long lngProviderID, QString &strDatabase, const QString &strPassword,
                        const QString &strServer, const QString &strUserID)
{
    if (lngProviderID == 4)
        strDatabase = strServer;
    const QString providerName = lngProviderID == 5 ? GetProviderName(5).str() : QString();
    gstrConnectString = ConnectStringFor(lngProviderID, strDatabase, strPassword, strServer,
                                         strUserID, providerName);
    gtypINIFile.ProviderIndex = short(lngProviderID);
    gtypINIFile.dbConnect = gstrConnectString;
    rtnSaveINIData(1, 0);
    return OpenMasterDatabase();
}

QString ParseDBConnect(const QString &strConnect, const QString &strKey)
{
    try {
        if (strKey.isEmpty())
            return QString();
        const QList<Piece> pieces = splitPieces(strConnect);
        for (const Piece &p : pieces) {
            if (QStringView(strConnect)
                    .mid(p.start, strKey.size())
                    .compare(strKey, Qt::CaseInsensitive) != 0)
                continue;
            const int from = p.start + int(strKey.size());
            if (from > p.valueEnd)
                continue; // the key runs past this piece's value
            if (!p.terminated)
                raiseError(vberr::InvalidProcedureCall); // no ";" after the value
            return unquoteValue(strConnect.mid(from, p.valueEnd - from));
        }
        return QString();
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("ParseDBConnect"), e);
    }
}

Variant GetProviderName(long lngProviderID)
{
    try {
        auto rs = gdbControlDB.OpenRecordset(QStringLiteral("SELECT * FROM DataProviders ") +
                                             QStringLiteral("WHERE ID = ") +
                                             QString::number(lngProviderID));
        rs->MoveFirst();
        return rs->Fields(QStringLiteral("ProviderName")).Value();
    } catch (const VbError &e) {
        if (e.number == vberr::NoCurrentRecord)
            return Variant(QString());
        UnexpectedError(QStringLiteral("GetProviderName"), e);
    }
}

void GetDefaultDatabase()
{
    try {
        auto rs = gdbControlDB.OpenRecordset(QStringLiteral("SELECT ID ") +
                                             QStringLiteral("FROM DataProviders ") +
                                             QStringLiteral("WHERE IsSupported=True"));
        rs->MoveLast();
        if (rs->EOF_())
            raiseError(vberr::NoCurrentRecord);
        if (rs->RecordCount() != 1)
            return;
        const long id = long(rs->Fields(QStringLiteral("ID")).Value().toLong());
        if (id != 1 && id != 2)
            return;
        QString database = findProgramFile(gstrAppPath, QStringLiteral("ZentrakDB.mdb"));
        if (database.isEmpty())
            return;
        if (BuildConnectString(id, database, QString(), QString(), QString()) == 0) {
            glngProviderType = id;
            rtnSaveINIData(1, 0);
        }
    } catch (const VbError &e) {
        if (e.number == vberr::NoCurrentRecord)
            return;
        UnexpectedError(QStringLiteral("GetDefaultDatabase"), e);
    }
}

DataSourceKind dataSourceKind(const QString &dataSource)
{
    if (dataSource.startsWith(QLatin1String("//")) || dataSource.startsWith(QLatin1String("\\\\")))
        return DataSourceKind::NetworkShare;
    if (dataSource.startsWith(QLatin1Char('/')))
        return DataSourceKind::LocalFile;
    return DataSourceKind::Server;
}

QString dataSourceFolder(const QString &dataSource)
{
    const int slash = int(std::max(dataSource.lastIndexOf(QLatin1Char('/')),
                                   dataSource.lastIndexOf(QLatin1Char('\\'))));
    return dataSource.left(slash + 1);
}

void SaveINIValues()
{
    try {
        gtypINIFile.dbConnect = gstrConnectString;
        gtypINIFile.ProviderIndex = short(glngProviderType);
        rtnSaveINIData(1, 0);
        SetSQLGlobals();

        QString v = ParseDBConnect(gstrConnectString, QStringLiteral("Server="));
        if (!v.isEmpty()) {
            gstrNDir = v;
            setDatabaseLabel(0, QStringLiteral("Using Network Database"));
        } else {
            v = ParseDBConnect(gstrConnectString, QStringLiteral("Data Source="));
            switch (dataSourceKind(v)) {
            case DataSourceKind::LocalFile:
                gstrDataSource = dataSourceFolder(v);
                setDatabaseLabel(0, QStringLiteral("Using Local Database"));
                break;
            case DataSourceKind::NetworkShare:
                gstrNDir = dataSourceFolder(v);
                setDatabaseLabel(0, QStringLiteral("Using Network Database"));
                break;
            case DataSourceKind::Server:
                gstrNDir = v;
                setDatabaseLabel(0, QStringLiteral("Using Network Database"));
                break;
            }
        }
        setDatabaseLabel(1, v.toUpper());
        WriteRegistryKeys(gstrExeName, QStringLiteral("Directories"));
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("SaveINIValues"), e);
    }
}

void WriteRegistryKeys(const QString &strAppName, const QString &strSection)
{
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("ADIR"), gstrDataSource},
        {QStringLiteral("DDIR"), gstrAppPath},
        {QStringLiteral("NDIR"), gstrNDir},
    };
    for (const auto &[key, value] : values) {
        try {
            if (value.isEmpty())
                continue;
            bool write = false;
            try {
                write = GetSetting(strAppName, strSection, key) != value;
            } catch (const VbError &e) {
                if (e.number != vberr::InvalidProcedureCall)
                    throw;
                write = true; // what cannot be read is stored
            }
            if (write)
                SaveSetting(strAppName, strSection, key, value);
        } catch (const VbError &e) {
            if (e.number == vberr::InvalidProcedureCall)
                continue;
            UnexpectedError(QStringLiteral("WriteRegistryKeys"), e);
        }
    }
}

int rtnOpenNetworkDatabase()
{
    try {
        WriteLog(QStringLiteral("Opening Network Database..."));
        for (;;) {
            if (!gstrDataSource.isEmpty()) {
                if (OpenMasterDatabase() == 0)
                    break;
                if (!gstrConnectString.isEmpty()) {
                    gstrMsg = QStringLiteral("Network Database is not available") +
                              QStringLiteral("\r\n") +
                              QStringLiteral("Please supply the database connection information");
                    gintResponse = MsgBox(gstrMsg, vbOKOnly | vbCritical, gstrMsgTitle);
                }
            }
            if (startupHooks().showDatabaseSetup)
                startupHooks().showDatabaseSetup();
            if (gstrDataSource.isEmpty()) {
                gstrMsg = QStringLiteral("You have not selected a database location") +
                          QStringLiteral("\r\n") +
                          QStringLiteral("Respond 'OK' to try again or 'CANCEL' to exit program");
                gintResponse = MsgBox(gstrMsg, vbOKCancel | vbQuestion, gstrMsgTitle);
                if (gintResponse == vbCancel)
                    TerminatedByUser(2);
            }
        }
        SaveINIValues();
        if (gstrDataSource.compare(gstrAppPath, Qt::CaseInsensitive) != 0 &&
            startupHooks().testDatabaseStatus)
            startupHooks().testDatabaseStatus();
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("modOpenControlDB:rtnOpenNetworkDatabase"), e);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------

void SetSQLGlobals()
{
    QString v = ParseDBConnect(gstrConnectString, QStringLiteral("provider="));
    if (v.isEmpty())
        v = ParseDBConnect(gstrConnectString, QStringLiteral("driver="));

    if (v.isEmpty()) {
        gintDBType = 1;
        gvarWildCard = Variant(QStringLiteral("%"));
    } else if (v.startsWith(QLatin1String("MSDAORA"))) {
        gintDBType = 4;
        gvarWildCard = Variant(QStringLiteral("%"));
    } else if (v.startsWith(QLatin1String("Microsoft.Jet"))) {
        gintDBType = 2;
        gvarWildCard = Variant(QStringLiteral("%"));
    } else if (v.contains(QLatin1String("MySQL"), Qt::CaseInsensitive)) {
        // The search dialog needs the server's wildcard; MySQL and MariaDB use "%" as well.
        gintDBType = 5;
        gvarWildCard = Variant(QStringLiteral("%"));
    } else if (v.compare(QLatin1String("SQL Server"), Qt::CaseInsensitive) == 0) {
        // The SQL Server driver of provider 3: SQL text is sent as written.
        gintDBType = 1;
        gvarWildCard = Variant(QStringLiteral("%"));
    } else {
        UnexpectedError(QStringLiteral("SetSQLGlobals"),
                        VbError(vberr::InvalidProcedureCall,
                                QStringLiteral("Unsupported database provider or driver '") + v +
                                    QStringLiteral("'")));
    }
}

QString CleanSQL(const QString &strSQL)
{
    switch (gintDBType) {
    case 1:
    case 2:
        return strSQL;
    case 4:
    case 5:
        if (strSQL.size() > kMaxRewriteLength)
            UnexpectedError(QStringLiteral("CleanSQL"),
                            VbError(vberr::Overflow, errorText(vberr::Overflow)));
        if (gintDBType == 4) {
            QString t = strSQL;
            t.remove(QLatin1Char('['));
            t.remove(QLatin1Char(']'));
            t.remove(QLatin1Char(';'));
            return t;
        } else {
            QString t = strSQL;
            t.remove(QLatin1Char('['));
            t.remove(QLatin1Char(']'));
            t = replaceNoCase(t, QStringLiteral("true"), QStringLiteral("-1"));
            t = replaceNoCase(t, QStringLiteral("false"), QStringLiteral("0"));
            return rewriteConcatenations(t);
        }
    default:
        return QString();
    }
}

} // namespace zentrak
