/*
 * Gives each test a fresh temporary home. SetUp points HOME, XDG_CONFIG_HOME and the QSettings
 * paths for both scopes into one QTemporaryDir, which is removed along with the fixture.
 */
#pragma once

#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zentrak::test {

// A temporary home: HOME, XDG_CONFIG_HOME and both settings scopes point into it.
class TempHomeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", configDir().toUtf8());
        // Both formats are set so that the store finds the same folders whichever QSettings format
        // it uses.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, configDir());
            QSettings::setPath(format, QSettings::SystemScope, systemDir());
        }
    }

    QString homeDir() const { return m_home.path(); }
    QString configDir() const { return m_home.path() + QStringLiteral("/.config"); }
    QString systemDir() const { return m_home.path() + QStringLiteral("/etc-xdg"); }

private:
    QTemporaryDir m_home;
};

} // namespace zentrak::test
