// The control database: opening it at start-up, and reading and writing its settings row.

#include "core/modOpenControlDB.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modSecurity.h"
#include "platform/data/ConnectionString.h"
#include "platform/forms/MessageBox.h"
#include "platform/services/DataProtection.h"
#include "platform/vb/Conversions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

namespace zentrak {

INIFileRecord gtypINIFile;
std::array<QString, kINIPositions> gstrINIFieldNames;
QString gstrDatabaseFile;
Connection gdbControlDB;
Connection gcnnControlDB;
std::unique_ptr<Recordset> grsINI;
bool gblnINIFileTable = false;
bool gblnUseDefaultDB = false;

QString gstrDBVersion;
QString gstrWeb1;
QString gstrWeb1Name;
QString gstrWeb2;
QString gstrWeb2Name;
QString gstrSupportEMail;

namespace {

// E_FAIL from the engine, as a signed 32-bit number.
constexpr long kEFail = -2147467259L;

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

// Set when the stored connection could not be opened at this start-up.
bool g_storedConnectionLost = false;

// A sealed value that cannot be opened (this user's key lost or another's, a damaged value) counts
// as no stored connection: the user chooses the database again and gives its password again.
QString unprotectConnection(const QString &text)
{
    try {
        return unprotectText(text);
    } catch (const VbError &e) {
        WriteLog(QStringLiteral("Stored database connection not readable: ") + e.description);
        g_storedConnectionLost = true;
        return QString();
    }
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

// Whether the row already holds what `storeSetting(pos)` would write, read back as the program
// reads it. Every start records the connection it opened, nearly always the one it read: writing
// it again would cost the control file a synced commit per start and nothing else. A connection
// stored before protection existed is not taken as the same, so it gets protected.
bool settingUnchanged(int pos)
{
    const Variant raw = gblnINIFileTable ? grsINI->Fields(gstrINIFieldNames[pos]).Value()
                                         : grsINI->Fields(pos).Value();
    if (raw.isNull())
        return false;
    if (pos == kPosDbConnect) {
        const QString stored =
            gblnINIFileTable ? raw.toString() : ScrambleText(raw.toString(), 1, 1);
        if (!isProtectedText(stored))
            return false;
        try {
            return unprotectText(stored) == gtypINIFile.dbConnect;
        } catch (const VbError &) {
            return false; // what cannot be opened is written anew
        }
    }
    if (!gblnINIFileTable)
        return ScrambleText(raw.toString(), 1, 1) == settingText(pos);
    const Variant value = settingValue(pos);
    const bool comparable = raw.type() == value.type() || (raw.isNumeric() && value.isNumeric());
    return comparable && raw == value;
}

void storeSetting(int pos)
{
    if (settingUnchanged(pos))
        return;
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

// Ends a start-up that cannot go on, in words the user can act on: logs the message, shows it and
// ends the program (exit code 1), never through the unexpected-error box.
[[noreturn]] void EndStartup(const QString &message)
{
    WriteLog(message);
    setDefaultPointer();
    MsgBox(message, vbCritical | vbOKOnly, gstrMsgTitle);
    EndProgram(1);
}

// The program keeps its settings and its log in its own folder.
bool canCreateFileIn(const QString &folder)
{
    QTemporaryFile probe(folder + QStringLiteral("write-check-XXXXXX"));
    return probe.open();
}

QString freshCopyAdvice(const QString &name)
{
    const QString shipped = QDir::cleanPath(gstrAppPath + QStringLiteral("../shipped"));
    if (QFileInfo(shipped + QLatin1Char('/') + name).isFile())
        return QStringLiteral("A fresh copy of %1 is in '%2': copy it into the program folder, "
                              "then start the program again.")
            .arg(name, shipped);
    return QStringLiteral("Copy a fresh %1 from the program's installation into the program "
                          "folder, then start the program again.")
        .arg(name);
}

[[noreturn]] void controlFileFault(const QString &file, const QString &fault)
{
    EndStartup(QStringLiteral("The control file '%1' %2.").arg(file, fault) +
               QStringLiteral("\r\n") + freshCopyAdvice(QFileInfo(file).fileName()));
}

// The connection is stored under the user's own key at every start; in a home folder the user
// cannot write (another user's, say) the key could be neither read nor made, and the first save
// would end the start-up with the unexpected-error box.
void checkProtectionKeyFolder()
{
    const QFileInfo key(protectionKeyPath());
    if (key.isFile() && key.isReadable())
        return;
    const QString folder = key.absolutePath();
    if (!key.exists() && QDir().mkpath(folder) && canCreateFileIn(folder + QLatin1Char('/')))
        return;
    EndStartup(QStringLiteral("The folder '%1' must be writable for you: the program keeps the key "
                              "that protects your stored database connection there.")
                   .arg(folder) +
               QStringLiteral("\r\n") +
               QStringLiteral("Please start the program with your own home folder, or allow "
                              "changes to that folder, then start the program again."));
}

// Before the control file is opened: a folder or control file that cannot be written would fail
// at the first save deep inside the start-up, and a missing one would be looked for under
// another name.
void checkProgramFolderAndControlFile()
{
    if (!canCreateFileIn(gstrAppPath))
        EndStartup(QStringLiteral("The program folder '%1' must be writable: the program keeps "
                                  "its settings and its log there.")
                       .arg(gstrAppPath) +
                   QStringLiteral("\r\n") +
                   QStringLiteral("Please allow changes to the folder, or install the program in a "
                                  "folder of your own, then start the program again."));
    if (!QFileInfo(gstrDatabaseFile).isFile())
        controlFileFault(gstrAppPath + gstrExeName + QStringLiteral(".CFG"),
                         QStringLiteral("is missing"));
    QFile file(gstrDatabaseFile);
    if (!file.open(QIODevice::ReadWrite))
        EndStartup(QStringLiteral("The control file '%1' must be writable.").arg(gstrDatabaseFile) +
                   QStringLiteral("\r\n") +
                   QStringLiteral("Please allow changes to it, then start the program again."));
    checkProtectionKeyFolder();
}

// The one handler of OpenControlDatabase: tolerated errors skip the step, a control file that is
// not a database ends the start-up with a word on it, everything else ends the program (a database
// held by a running instance first hands over to that instance).
void handleOpenControlDatabaseError(const VbError &e)
{
    if (e.number == vberr::InvalidUseOfNull || e.number == 91 || e.number == 3420)
        return;
    if (e.number == vberr::UnrecognizedFormat || e.number == vberr::NotValidPassword) {
        // A damaged encrypted file and a wrong installation password look alike to the engine.
        WriteLog(QStringLiteral("Control file not readable: ") + e.description);
        controlFileFault(gstrDatabaseFile, QStringLiteral("is damaged and cannot be read"));
    }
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

QString installationSettingIn(const QString &programFolder, const QString &key)
{
    // Only a setting the shipped file names can be set by the user.
    if (!InstallationSettingNames().contains(key))
        throw VbError(vberr::InvalidProcedureCall,
                      QStringLiteral("'%1' is not an installation setting").arg(key),
                      QStringLiteral("InstallationSetting"));
    QString file = findExistingFile(programFolder, QStringLiteral("Zentrak.ini"));
    if (file.isEmpty())
        return QString();
    QSettings settings(file, QSettings::IniFormat);
    const QVariant value = settings.value(QStringLiteral("Installation/") + key);
    // The file's reader splits a text at each comma that is not in quotes ("Springfield, IL");
    // it is one text all the same, written with a blank after each comma.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

QString controlConnectString(const QString &file, const QString &programFolder = gstrAppPath)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") +
           QStringLiteral("Persist Security Info=False;") + QStringLiteral("Data Source=") +
           quoteConnectionValue(file) + QStringLiteral(";") +
           QStringLiteral("JET OLEDB:Database Password=") +
           quoteConnectionValue(
               installationSettingIn(programFolder, QStringLiteral("ControlDatabasePassword"))) +
           QStringLiteral(";") + QStringLiteral("Mode=ReadWrite;");
}

QString controlDatabaseFile(const QString &programFolder = gstrAppPath,
                            const QString &programName = gstrExeName)
{
    const QString file = findExistingFile(programFolder, programName + QStringLiteral(".CFG"));
    return file.isEmpty() ? programFolder + programName + QStringLiteral(".mdb") : file;
}

} // namespace

const QStringList &InstallationSettingNames()
{
    static const QStringList names{
        QStringLiteral("ControlDatabasePassword"),
        QStringLiteral("MakerWebSite"),
        QStringLiteral("MakerName"),
        QStringLiteral("SystemInfoProgram"),
        QStringLiteral("UpdatePublicKey"),
        QStringLiteral("ResumePdfAddress"),
        QStringLiteral("ResumeWordAddress"),
        QStringLiteral("SignaturePicture"),
        QStringLiteral("MailProfile"),
        QStringLiteral("EnvelopeFeedHeight"),
        QStringLiteral("ZipPlus4Address"),
        QStringLiteral("TimeSheetLogo"),
        QStringLiteral("TimeSheetAddress"),
        QStringLiteral("TimeSheetCityStZip"),
        QStringLiteral("TimeSheetPhone"),
        QStringLiteral("TimeSheetFAX"),
        QStringLiteral("TimeSheetNote"),
        QStringLiteral("ContractorName"),
        QStringLiteral("ContractorFAX"),
    };
    return names;
}

QString InstallationSetting(const QString &key)
{
    return installationSettingIn(gstrAppPath, key);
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

void OpenControlDatabaseAhead(const QString &programFile)
{
    try {
        QString folder = gstrAppPath, name = gstrExeName;
        if (programFile.isEmpty() && folder.isEmpty())
            return;
        if (!programFile.isEmpty()) {
            const QFileInfo program(programFile);
            folder = program.absolutePath() + QLatin1Char('/');
            name = program.fileName();
        }
        const QString file = controlDatabaseFile(folder, name);
        if (QFileInfo(file).isFile())
            Connection::OpenAhead(controlConnectString(file, folder));
    } catch (const std::exception &) {
        // Opened in its turn, where any fault is reported.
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
    openStep([] { gstrDatabaseFile = controlDatabaseFile(); });
    checkProgramFolderAndControlFile();
    g_storedConnectionLost = false;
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
        if (g_storedConnectionLost)
            MsgBox(QStringLiteral("The stored database connection could not be read and must be "
                                  "chosen again."),
                   vbOKOnly | vbExclamation, gstrMsgTitle);
    });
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

} // namespace zentrak
