#pragma once

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "platform/forms/Form.h"
#include "platform/forms/TextViewer.h"
#include "support/ProgramFolder.h"
#include "support/ServiceDoubles.h"
#include "support/WhenReady.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace zentrak::test {

// A program folder with the identity and field colours of a started program, the service doubles
// installed, the database globals at their start values, and a data folder outside the program
// folder.
class WindowsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(m_data.isValid());
        gstrMsgTitle = QStringLiteral("Zentrak - Initialization");
        gstrDefaultStatus.clear();
        gstrHelpFile.clear();
        gblnDebugMode = false;
        gintResponse = 0;
        glngColorLocked = 0xE6D8C1;
        glngColorNormal = 0xFFFFFF;
        glngColorOptional = 0xC0FFFF;
        resetDatabaseGlobals();
        setTextViewerService(&viewer);
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    }

    void TearDown() override
    {
        for (Form *f : Form::forms())
            f->Unload();
        QCoreApplication::processEvents();
        CloseAllFilesAndDatabases();
        try {
            gcnnMaster.Close();
        } catch (const std::exception &) {
        }
        try {
            gdbControlDB.Close();
        } catch (const std::exception &) {
        }
        setEndProgramHandler({});
        setTextViewerService(nullptr);
        ProgramFolderTest::TearDown();
    }

    // The settings and connection globals as at program start.
    static void resetDatabaseGlobals()
    {
        gtypINIFile = INIFileRecord();
        gblnINIFileTable = false;
        gblnUseDefaultDB = false;
        glngProviderType = -1;
        gstrConnectString.clear();
        gstrDataSource.clear();
        gstrNDir.clear();
        gstrDBVersion.clear();
        gstrDBUpdated.clear();
        gintDBType = 0;
        gvarWildCard = Variant();
        startupHooks() = StartupHooks();
    }

    // A folder outside the program folder, ending in "/".
    QString dataDir() const { return m_data.path() + QLatin1Char('/'); }

    // Moves the shipped master database out of the program folder (so start-up finds no default
    // database) and returns its new path.
    QString moveShippedDatabase(const QString &newName = QStringLiteral("ZentrakDB.mdb"))
    {
        const QString target = dataDir() + newName;
        EXPECT_TRUE(QFile::rename(path(QStringLiteral("ZentrakDB.mdb")), target));
        return target;
    }

    // Opens the control database as start-up does.
    void openControlDatabase()
    {
        gblnUseDefaultDB = true;
        ASSERT_EQ(OpenControlDatabase(), 0);
    }

    // Offers exactly these drivers in the set-up window.
    static void supportDrivers(const QList<long> &ids)
    {
        gdbControlDB.Execute(QStringLiteral("UPDATE DataProviders SET IsSupported = False"));
        for (long id : ids)
            gdbControlDB.Execute(
                QStringLiteral("UPDATE DataProviders SET IsSupported = True WHERE ID = ?"),
                {Variant(id)});
    }

    // Adds a line to the program folder's installation settings.
    void setInstallationSetting(const QString &key, const QString &value)
    {
        QFile ini(path(QStringLiteral("Zentrak.ini")));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(ini.readAll());
        ini.close();
        // The shipped file may name the key already: the test's value replaces it.
        QStringList lines = text.split(QLatin1Char('\n'));
        lines.removeIf([&](const QString &l) { return l.startsWith(key + QLatin1Char('=')); });
        text = lines.join(QLatin1Char('\n'));
        text.replace(QStringLiteral("[Installation]\n"), QStringLiteral("[Installation]\n") + key +
                                                             QLatin1Char('=') + value +
                                                             QLatin1Char('\n'));
        writeInstallationSettings(text);
    }

    // Replaces the program folder's installation settings. Each write gets a later file time, so
    // settings read back within the same second see the change.
    void writeInstallationSettings(const QString &text)
    {
        QFile ini(path(QStringLiteral("Zentrak.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
        ini.flush();
        ASSERT_TRUE(ini.setFileTime(QDateTime::currentDateTime().addSecs(++m_iniWrites),
                                    QFileDevice::FileModificationTime));
    }

    QString installationSettings() const
    {
        QFile ini(path(QStringLiteral("Zentrak.ini")));
        return ini.open(QIODevice::ReadOnly) ? QString::fromUtf8(ini.readAll()) : QString();
    }

    ServiceDoubles doubles;
    RecordingTextViewer viewer;

private:
    QTemporaryDir m_data;
    int m_iniWrites = 0;
};

} // namespace zentrak::test
