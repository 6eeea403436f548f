/*
 * Gives each test a fresh copy of the shipped files in a temporary program folder, plus a
 * temporary home that holds all settings. It also installs the scripted message boxes and points
 * the program's global paths at that folder. SetUp must run before openMasterFile or logText,
 * which read files from the folder. TearDown removes the message box double again.
 */
#include "support/ProgramFolder.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "platform/vb/Pause.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace zentrak::test {

void copyShippedFiles(const QString &dir)
{
    QDir shipped(QStringLiteral(ZENTRAK_SHIPPED_DIR));
    const auto entries = shipped.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : entries) {
        if (fi.fileName() == QLatin1String("Zentrak") || fi.suffix() == QLatin1String("log"))
            continue;
        QString target = QDir(dir).filePath(fi.fileName());
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(target);
        QFile::copy(fi.absoluteFilePath(), target);
        // The permissions always include owner write, whatever the source file had, so the program
        // can write to its copies.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
}

void ProgramFolderTest::SetUp()
{
    // Fatal assertions end SetUp when either temporary directory could not be made.
    ASSERT_TRUE(m_root.isValid());
    ASSERT_TRUE(m_home.isValid());
    // The trailing slash lets path() append a bare name, as in path("ZentrakDB.mdb") giving
    // ".../Zentrak/ZentrakDB.mdb".
    m_programDir = m_root.path() + QStringLiteral("/Zentrak/");
    QDir().mkpath(m_programDir);
    copyShippedFiles(m_programDir);

    // Both user and system scope settings land under the temporary home, so the program never
    // reads or writes the real user's settings.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       m_home.path() + QStringLiteral("/.config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       m_home.path() + QStringLiteral("/.config"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       m_home.path() + QStringLiteral("/etc-xdg"));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                       m_home.path() + QStringLiteral("/etc-xdg"));

    setPauseScale(0.0);
    setMessageBoxService(&boxes);

    // A log or database still open from a test before this one in the same process belongs to
    // another folder: this folder starts as a new start of the program does.
    CloseAllFilesAndDatabases();
    // These are set only after the close, so the program's paths name this test's folder.
    gstrAppPath = m_programDir;
    gstrExeName = QStringLiteral("Zentrak");
    gstrAppTitle = QStringLiteral("Zentrak");
}

void ProgramFolderTest::openMasterFile()
{
    gstrConnectString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                        path(QStringLiteral("ZentrakDB.mdb"));
    SetSQLGlobals();
    gcnnMaster.Open(gstrConnectString);
}

QString ProgramFolderTest::logText() const
{
    QFile f(LogFilePath());
    // The text is empty when the log cannot be opened, for example before the program has written
    // one.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void ProgramFolderTest::TearDown()
{
    // The pointer to the member `boxes` must not outlive this fixture.
    setMessageBoxService(nullptr);
}

} // namespace zentrak::test
