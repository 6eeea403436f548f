#pragma once

// The program started as a user starts it, up to the main window: the shipped control database
// opened and read, the master database opened (the shipped database file, or the private MariaDB
// test server), the field rules wired, and MainMenu loaded and shown. Tests then drive the window
// with keys and toolbar clicks and look at the window, the message boxes and the database.

#include "support/ProgramFolder.h"

#include "platform/vb/Variant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zentrak {
class Control;
class MainMenu;
} // namespace zentrak

// Readable QString values in failure messages.
void PrintTo(const QString &s, std::ostream *os);

namespace zentrak::test {

enum class Engine { File, Server };

// The engine in a test's name: "DatabaseFile" or "MariaDB".
std::string engineName(const ::testing::TestParamInfo<Engine> &info);

// A date as the windows show it.
inline QString md(const QDate &d)
{
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

class MainWindowTest : public ProgramFolderTest, public ::testing::WithParamInterface<Engine>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the databases and seeds the rows every test uses; false when the server is missing.
    void startProgram(Engine engine);
    // Set before startProgram: on the server the test works in a database of its own, made afresh
    // from the server's script and dropped afterwards, for a test that looks at a whole log (its
    // first or last entry, a row's place), which the other tests' weeks on the shared database
    // would move while it runs.
    bool ownServerDatabase = false;
    // Loads and shows the main window (its activation loads the logs).
    MainMenu &showMainWindow();

    MainMenu &window() const;
    Control &ctl(const QString &name, int index = -1) const;
    // Puts the focus on the field, replaces its text by typing, and leaves it with Tab.
    void type(const QString &field, const QString &text, bool leave = true);
    // Replaces the text of the text box, which has the focus, by typing (Delete when it is empty).
    static void retype(Control &box, const QString &text);
    void click(const QString &toolbarKey);
    // Shows the main window's page (0 time, 1 mileage, 2 meals).
    void selectTab(int tab);
    QString status() const;
    QStringList gridRow(int tab, int row) const;
    int gridRows(int tab) const;
    bool gridVisible(int tab) const;

    // Rows through the program's own connection.
    long count(const QString &sql, const QList<Variant> &params = {}) const;
    QList<QStringList> rows(const QString &sql, const QList<Variant> &params = {}) const;
    void exec(const QString &sql, const QList<Variant> &params = {}) const;
    // A time entry of the seeded client's open project, its times as typed ("09:00").
    void addTime(const QDate &date, const char *start, const char *end, const char *activity) const;

    // The seeded client and its projects (IDs distinct per test process on the shared server).
    long clientID = 0;
    long otherClientID = 0;
    long openProjectID = 0;
    long closedProjectID = 0;
    // Dates the test's entries use: a week of their own on the shared server.
    QDate monday;
    int beeps = 0;
    Engine engine = Engine::File;

private:
    void makeOwnServerDatabase();
    // The database of the test's own on the server; "" when it has none.
    QString m_ownDatabase;
};

} // namespace zentrak::test
