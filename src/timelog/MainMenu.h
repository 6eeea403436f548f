#pragma once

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

// The main window: the time, mileage and meal logs on three tabs with their weekly grids, the
// record commands, and the hub that opens every other window. It also hosts the database location
// labels and the timer of the periodic database check.
class MainMenu : public FormInstance<MainMenu>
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

    // --- Menu commands ---
    void mnuNew_Click();
    void mnuModify_Click();
    void mnuSave_Click();
    void mnuCancel_Click();
    void mnuDelete_Click();
    void mnuPrint_Click();
    // False when the user kept unsaved changes; otherwise the program ends.
    bool mnuExit_Click();
    void mnuComments_Click();
    void mnuClients_Click();
    void mnuCover_Click();
    void mnuSetup_Click();
    void mnuDocuments_Click();
    void mnuContents_Click();
    void mnuUpdateCheck_Click();
    void mnuAutoUpdate_Click();
    void mnuWeb_Click(int web);
    void mnuSupport_Click();
    void mnuAbout_Click();
    void mnuDatabaseOption_Click(int index);
    void Toolbar1_ButtonClick(const QString &key);
    void SSTab1_Click(int previousTab);
    void Timer1_Timer();

    // --- The logs ---
    void LoadFields();
    void DisplayFields(int tab);
    void SetWeekDates(const Variant &date);
    void RecordData(int move);
    void LoadComboLists();
    // Writes the entry of the current tab; false when it was refused and stays in its edit mode.
    bool UpdateFields();

    // The open recordset of a log (grsTimeLog, grsMileageLog, grsLunchLog).
    static Recordset *logRecordset(int tab);
    // The weekly grid of a tab.
    WeeklyGrid *weeklyGrid(int tab) const;
    // A control by name ("txtDay", 1 for an array member).
    Control &ctl(const QString &name, int index = -1) const;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel, UnloadMode mode) override;

private:
    void buildWindow();
    void wireEvents();
    void wireFieldEvents();
    void ShowLoadingMessage();
    void loadFieldRules();
    void refreshGrid(int tab);
    // The tab's own check of Save.
    bool saveCheck(int tab);
    // The change mark of the entry fields.
    void markChanged();
    bool canMark() const;
    void refuse(const QString &message, const QString &focusField);
    void focusField(const QString &name);
    void fillProjectList();

    bool m_reloading = false;
};

} // namespace zentrak
