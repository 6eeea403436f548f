#pragma once

#include "support/Doubles.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace zentrak::test {

// Lays out a temporary program folder with the freshly built shipped files, points the settings
// store at a temporary home, sets pauses to zero and installs the scripted doubles.
class ProgramFolderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The program folder, ending in "/".
    QString programDir() const { return m_programDir; }
    QString homeDir() const { return m_home.path(); }
    QString path(const QString &name) const { return m_programDir + name; }
    // The program log as it stands.
    QString logText() const;
    // Opens the folder's master database file as the program's master connection, with the SQL
    // dialect of a database file.
    void openMasterFile();

    ScriptedMessageBoxes boxes;

private:
    QTemporaryDir m_root;
    QTemporaryDir m_home;
    QString m_programDir;
};

// Copies the freshly built shipped files (never the program folder's own, which the program
// writes to) into `dir`.
void copyShippedFiles(const QString &dir);

} // namespace zentrak::test
