#pragma once

#include "framework/RecordWindow.h"
#include "platform/forms/Form.h"
#include "platform/vb/Variant.h"

#include <QString>
#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace zentrak {

class Recordset;
class WeeklyGrid;

// The main window's current tab (0 time log, 1 mileage log, 2 meal log): the tab number of every
// framework call the main window makes.
extern int gintCurrentTab;

// Windows and routines of other parts of the program that the main window's commands start. Each is
// set where that part is wired in; a command whose link is empty does nothing.
struct MainMenuLinks
{
    std::function<void()> showClients;  // frmClients, without blocking
    std::function<void()> showComments; // frmComments, without blocking
    std::function<void()> showCover;    // frmCover, without blocking
    std::function<void()> showReports;  // the report chooser of the main window's reports
    std::function<void()> showSetup;    // frmSetup
    // The Help menu's update check, and the automatic-update item: its caption and a due silent
    // check when the window loads, and switching automatic updates on or off.
    std::function<void()> checkForUpdates;
    std::function<void(QAction *item)> checkAutoUpdates;
    std::function<void(QAction *item)> setAutoUpdates;
};
MainMenuLinks &mainMenuLinks();

// The main window: the time, mileage and meal logs on three tabs with their weekly grids, and the
// hub that opens every other window. It also hosts the database location labels and the timer of
// the periodic database check. The logs run on the record-window framework; each is described once,
// as data, in MainMenuLogs.cpp, and what its fields do by themselves is in MainMenuFields.cpp.
class MainMenu : public FormInstance<MainMenu, RecordWindow>
{
    Q_OBJECT
public:
    MainMenu();
    ~MainMenu() override;

    // At the foot of the window: the kind of database location, and the location.
    std::array<QLabel *, 2> lblDatabase{};
    // Fires every 65,535 ms, also while the window is hidden.
    QTimer *Timer1 = nullptr;

    QMenu *mnuHelp = nullptr;
    QAction *mnuContents = nullptr;
    QAction *mnuIndex = nullptr;
    QAction *mnuSearchHelp = nullptr;
    QAction *mnuD30 = nullptr;
    QAction *mnuUpdateCheck = nullptr;
    QAction *mnuAutoUpdate = nullptr;
    QAction *mnuSupport = nullptr;
    QAction *mnuWeb1 = nullptr;
    QAction *mnuWeb2 = nullptr;
    QAction *mnuD31 = nullptr;
    QAction *mnuAbout = nullptr;

    // What a tick of Timer1 runs while no record has unsaved changes (the database status check,
    // set where the program is wired).
    static inline std::function<void()> Timer1Hook;

    // The date New proposes per log, "MM/DD/YYYY": 1 time log, 2 mileage log, 3 meal log.
    std::array<QString, 4> mstrLastDate;

    // --- The window's own commands (the record commands, Print, Search, Find Next and Help Topics
    // are the framework's) ---
    void mnuPrint_Click() { cmdPrint(); }
    // False when the user kept unsaved changes; otherwise the program ends.
    bool mnuExit_Click();
    void mnuComments_Click();
    void mnuClients_Click();
    void mnuCover_Click();
    void mnuSetup_Click();
    void mnuDocuments_Click();
    void mnuUpdateCheck_Click();
    void mnuAutoUpdate_Click();
    void mnuWeb_Click(int web);
    void mnuSupport_Click();
    void mnuAbout_Click();
    void mnuDatabaseOption_Click(int index);
    void Timer1_Timer();

    // --- The logs ---
    // False (the dates untouched) when the date's week leaves the calendar or there is no date.
    bool SetWeekDates(const Variant &date);
    void LoadComboLists();

    // The open recordset of a log (grsTimeLog, grsMileageLog, grsLunchLog).
    static Recordset *logRecordset(int tab);
    // The weekly grid of a tab.
    WeeklyGrid *weeklyGrid(int tab) const;
    // A control by name ("txtDay", 1 for an array member).
    Control &ctl(const QString &name, int index = -1) const;

    // The logs' own checks on Save: the end time after the start time, the end reading above the
    // begin reading. False when refused (the user has been told, the focus is on the field).
    bool checkTimes();
    bool checkReadings();

protected:
    void Form_Load() override;

    // What the logs add to the framework's cycle.
    void newRecordDefaults(int tab) override;
    bool windowChecks(int tab) override;
    void rowWriting(int tab, bool adding) override;
    void afterSave(int tab) override;
    void recordDisplayed(int tab, bool shown) override;
    void reloadStarting() override;
    bool exitCommand() override { return mnuExit_Click(); }

private:
    static RecordWindowSpec windowSpec();
    void buildWindow();
    // The logs: their fields, their tabs (recordsets) and their weekly grids.
    static QList<FieldBinding> logFields();
    static QList<TabSpec> logTabs();
    // What Search and Find Next look for in the current tab's log.
    static RecordSearchSpec logSearch();
    void buildWeeklyGrids();
    void wireEvents();
    void wireFieldEvents();
    void refreshGrid(int tab);
    void fillProjectList();
    // The abandon-changes question before another window opens; an entry the user gives up is
    // shown as stored. False when the user kept it.
    bool abandonForWindow();
};

} // namespace zentrak
