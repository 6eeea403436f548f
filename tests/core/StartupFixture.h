#pragma once

#include "ControlDbSupport.h"
#include "support/ProgramFolder.h"

#include <QMap>
#include <QString>

namespace zentrak::test {

// A temporary program folder with the freshly built shipped databases, the database routines'
// state reset and endings observable.
class StartupTest : public ProgramFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString controlFile() const { return path(QStringLiteral("Zentrak.CFG")); }
    QString masterFile() const { return path(QStringLiteral("ZentrakDB.mdb")); }
    QString password() const;

    // A value of the settings row as stored: Null, or the unscrambled text.
    QString storedSetting(int pos);
    // Stores a value of the settings row directly (scrambled); a null QString stores Null.
    void storeSetting(int pos, const QString &plain);
    bool execControl(const QString &sql);
    bool execMaster(const QString &sql, const QString &file = {});

    // Ends the run's hold on the databases and starts the next run from fresh module state, as a
    // new start of the program would.
    void restart();

    QString storedRegistryValue(const QString &key) const;
    // The captions of the main window's database labels; empty while the window is not loaded.
    QString label(int index) const;

    int statusChecks = 0;
    int setupShown = 0; // the database set-up window; a start-up that keeps asking is stopped
};

} // namespace zentrak::test
