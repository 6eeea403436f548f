/*
 * Base fixture for record window tests. SetUp creates both databases in a temporary folder, resets
 * the per-window globals and hooks the message box, beep, pause and end-of-program services to
 * test doubles. It also hands the window framework callables that return the fixture's master
 * connection and its picture form. TearDown deletes any open test window, flushes deferred
 * deletes, then clears every hook in turn. Tests seed data with addPeople and addRules and open
 * the window with openWindow.
 */
#pragma once

// A test control database with the field-rules table, a master database with the test window's
// tables, the picture source every toolbar takes its pictures from, scripted message boxes, counted
// beeps, no pauses, and an end of program that unwinds instead of ending the process.

#include "PeopleWindow.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StatusBar.h"
#include "platform/vb/Pause.h"
#include "support/Doubles.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zentrak::test {

// The question every record window asks before unsaved changes are dropped.
inline const QString kAbandon =
    QStringLiteral("The changes that you are currently working on have not been saved\r\n"
                   "Do you want to abandon the changes that you have made?");

class RecordWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT here stops the test before any hook is installed when the temporary folder
        // could not be made.
        ASSERT_TRUE(dir.isValid());
        setPauseScale(0);
        setMessageBoxService(&boxes);
        setBeepHandler([this] { ++beeps; });
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
        gintEditMode = {};
        glngRecordCount = {};
        glngRecordNumber = {};
        gvarBookmark = {};
        gblnChangesPending = false;
        gstrAppTitle = QStringLiteral("Zentrak");
        // The log of an unexpected error goes to the temporary folder.
        gstrAppPath = dir.path() + QLatin1Char('/');
        gstrExeName = QStringLiteral("Zentrak");

        const QString controlPath = dir.filePath(QStringLiteral("Zentrak.CFG"));
        // The control database is created with a password and opened with that same password in
        // the connect string.
        Connection::CreateDatabase(controlPath, QStringLiteral("secret"));
        control.OpenDatabase(controlPath, false, false, QStringLiteral(";PWD=secret;"));
        // Field rules are looked up by form and field name; COLLATE NOCASE makes those names match
        // regardless of case.
        control.Execute(
            QStringLiteral("CREATE TABLE FormFieldsDisabled (FormName TEXT(50) COLLATE NOCASE, "
                           "FieldName TEXT(50) COLLATE NOCASE NOT NULL, TabNumber SHORT, "
                           "DisableOn SHORT NOT NULL, FieldSize SHORT, FieldSequence LONG, "
                           "Description TEXT(100) COLLATE NOCASE, HelpContextID SHORT, "
                           "ToolTipText TEXT(255) COLLATE NOCASE, ID INTEGER PRIMARY KEY)"));
        addRules(peopleRules());
        setFieldRulesDatabase(&control);

        const QString masterPath = dir.filePath(QStringLiteral("ZentrakDB.mdb"));
        Connection::CreateDatabase(masterPath);
        master.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + masterPath);
        master.Execute(QStringLiteral(
            "CREATE TABLE People (ID INTEGER PRIMARY KEY, PersonName TEXT(20) COLLATE NOCASE, "
            "KindID LONG, Active YESNO NOT NULL DEFAULT 0, Notes TEXT(30) COLLATE NOCASE)"));
        master.Execute(QStringLiteral(
            "CREATE TABLE Places (ID INTEGER PRIMARY KEY, City TEXT(15) COLLATE NOCASE)"));
        // The callables capture this, so they must be cleared in TearDown before the fixture's
        // connection is destroyed.
        RecordWindow::setMasterDatabase([this]() -> Connection & { return master; });

        // The toolbar picture controls sit in a frame on a form named MainMenu;
        // LoadToolbarPictures reads them once, and setMainWindow lets each toolbar find the form
        // later.
        pictures = std::make_unique<Form>(QStringLiteral("MainMenu"));
        QList<ControlDef> table = {
            {"fraICONs", ControlKind::Frame, "", 0, 0, 9000, 900, "", 0, false}};
        table += toolbarPictureControls(QStringLiteral("fraICONs"));
        buildControls(*pictures, table);
        LoadToolbarPictures(*pictures);
        RecordWindow::setMainWindow([this]() -> Form & { return *pictures; });
    }

    void TearDown() override
    {
        if (frmPeople::loaded())
            delete frmPeople::existing();
        // Windows unloaded during the test go before the databases they read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RecordWindow::setMainWindow(nullptr);
        RecordWindow::setMasterDatabase(nullptr);
        setFieldRulesDatabase(nullptr);
        setMessageBoxService(nullptr);
        setBeepHandler(nullptr);
        setEndProgramHandler(nullptr);
    }

    void addRules(const QList<RuleRow> &rows)
    {
        for (const RuleRow &r : rows)
            control.Execute(
                QStringLiteral(
                    "INSERT INTO FormFieldsDisabled (FormName, FieldName, TabNumber, DisableOn, "
                    "FieldSize, FieldSequence, Description, HelpContextID, ToolTipText) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.form, r.field, r.tab, r.code, r.size, r.sequence, r.description, r.help,
                 r.toolTip});
    }

    void addPeople(const QStringList &names)
    {
        // Each person gets KindID 1 and Active -1 (true), and the primary key assigns IDs in
        // insertion order.
        for (const QString &n : names)
            master.Execute(
                QStringLiteral("INSERT INTO People (PersonName, KindID, Active) VALUES (?, 1, -1)"),
                {n});
    }

    frmPeople &openWindow()
    {
        frmPeople &w = frmPeople::instance();
        // The window is pointed at the fixture's master connection before Show, so its first load
        // reads these tables.
        w.master = &master;
        w.Show();
        return w;
    }

    // Returns an empty string for a window without a status bar instead of dereferencing null.
    QString statusText(Form &w) { return w.statusBar() ? w.statusBar()->panelText(1) : QString(); }
    bool enabled(Form &w, const QString &key) { return w.toolbar()->buttonEnabled(key); }
    QStringList prompts() const { return boxes.prompts(); }

    QTemporaryDir dir;
    Connection control;
    Connection master;
    std::unique_ptr<Form> pictures;
    ScriptedMessageBoxes boxes;
    int beeps = 0;
};

} // namespace zentrak::test
