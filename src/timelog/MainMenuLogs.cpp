// The main window's three logs, each described once: its table and order, its recordset, its date
// field, its columns with their fields and conversions, its weekly grid, the value a new entry
// carries over and its own check on Save. The record cycle itself is the framework's; what is here
// is what the logs add to it.

#include "timelog/MainMenu.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/SetToolBar.h"
#include "framework/modEntryHelpers.h"
#include "logic/modLogEntry.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Widgets.h"
#include "platform/vb/Pause.h"
#include "platform/vb/Runtime.h"
#include "timelog/WeeklyGrid.h"

#include <QApplication>
#include <QKeyEvent>

namespace zentrak {

namespace {

constexpr long kDataAccessError = 6160;

// A column of a weekly grid's row: the query's column and the pattern it is shown with (none: as
// stored).
struct GridCell
{
    const char *column;
    const char *pattern;
};

struct LogDef
{
    const char *table;
    const char *order;
    std::unique_ptr<Recordset> *recordset;
    const char *dateField;
    // The weekly grid below the entry frame: where it stands, its caption and columns, and the
    // query of a week (the range goes between the select and the order).
    const char *grid;
    int gridTop;
    int gridHeight;
    const char *gridCaption;
    QList<DataGridWidget::Column> gridColumns;
    const char *weekSelect;
    const char *weekOrder;
    QList<GridCell> gridRow;
    // A column of the entry on display that a new entry starts with, the field it goes into and
    // its pattern (the next trip starts where the last one ended).
    const char *carriedColumn;
    const char *carriedField;
    const char *carriedPattern;
    // The log's own check on Save, before the field rules.
    bool (MainMenu::*check)();
};

const QList<LogDef> &logs()
{
    static const QList<LogDef> table = {
        {"TimeLog",
         "Date",
         &grsTimeLog,
         "txtDateTime",
         "grdTimeLog",
         2280,
         1815,
         "WEEKLY TIME LOG ACTIVITY (Mon. - Sun.)",
         {{QStringLiteral("Date"), 1095},
          {QStringLiteral("Start Time"), 945, Qt::AlignRight | Qt::AlignVCenter},
          {QStringLiteral("End Time"), 945, Qt::AlignRight | Qt::AlignVCenter},
          {QStringLiteral("Client Name"), 1935},
          {QStringLiteral("Project Description"), 1935},
          {QStringLiteral("Activity"), 1830}},
         // Entries whose client or project no longer exists are listed with empty names.
         "SELECT Date, StartTime, EndTime, ClientName, Projects.ProjectDescription, Activity "
         "FROM TimeLog LEFT JOIN Projects ON Projects.ID = TimeLog.ProjectID "
         "LEFT JOIN Clients ON Clients.ID = TimeLog.ClientID ",
         "ORDER BY Date, StartTime",
         {{"Date", "MM/dd/yyyy"},
          {"StartTime", "h:nn AM/PM"},
          {"EndTime", "h:nn AM/PM"},
          {"ClientName", nullptr},
          {"ProjectDescription", nullptr},
          {"Activity", nullptr}},
         nullptr,
         nullptr,
         nullptr,
         &MainMenu::checkTimes},
        {"MileageLog",
         "Date",
         &grsMileageLog,
         "txtDateMileage",
         "grdMileage",
         1800,
         2295,
         "WEEKLY TRAVEL  ACTIVITY (Mon. - Sun.)",
         {{QStringLiteral("Date"), 1095},
          {QStringLiteral("Start Mileage"), 1155, Qt::AlignRight | Qt::AlignVCenter},
          {QStringLiteral("End Mileage"), 1155, Qt::AlignRight | Qt::AlignVCenter},
          {QStringLiteral("Destination"), 2655},
          {QStringLiteral("Business Purpose"), 2895}},
         "SELECT Date, StartMileage, EndMileage, Destination, BusinessPurpose FROM MileageLog ",
         "ORDER BY Date, StartMileage ",
         {{"Date", "MM/dd/yyyy"},
          {"StartMileage", "0.0"},
          {"EndMileage", "0.0"},
          {"Destination", nullptr},
          {"BusinessPurpose", nullptr}},
         "EndMileage",
         "txtBeginMileage",
         "#0.0",
         &MainMenu::checkReadings},
        {"LunchLog",
         "Date",
         &grsLunchLog,
         "txtDateMeal",
         "grdMeals",
         1800,
         2295,
         "WEEKLY BUSINESS MEALS (Mon. - Sun.)",
         {{QStringLiteral("Date"), 1095},
          {QStringLiteral("Meal Cost"), 1155, Qt::AlignRight | Qt::AlignVCenter},
          {QStringLiteral("Meal Location"), 3255},
          {QStringLiteral("Meal Purpose"), 3495}},
         "SELECT Date, [Lunch$], LunchPlace, MealPurpose FROM LunchLog ",
         "ORDER BY Date",
         {{"Date", "Short Date"},
          {"Lunch$", "$#,##0.00;($#,##0.00)"},
          {"LunchPlace", nullptr},
          {"MealPurpose", nullptr}},
         nullptr,
         nullptr,
         nullptr,
         nullptr},
    };
    return table;
}

// --- How the logs' values are read back from their fields ---

bool readDate(const QString &text, Variant &value)
{
    VbDate date;
    if (!ParseEntryDate(text, date))
        return false;
    value = Variant(date);
    return true;
}

bool readTime(const QString &text, Variant &value)
{
    VbDate time;
    if (!ParseTimeField(text, time))
        return false;
    value = Variant(time);
    return true;
}

bool readReading(const QString &text, Variant &value)
{
    double reading = 0;
    if (!ParseReadingField(text, reading))
        return false;
    value = Variant(reading);
    return true;
}

// A cost as shown ("$1,234.50", "($12.50)") or as typed; none at all is no cost.
bool readCost(const QString &text, Variant &value)
{
    if (text.trimmed().isEmpty()) {
        value = Variant::null();
        return true;
    }
    VbCurrency cost;
    if (!ParseMealCost(text, cost))
        return false;
    value = Variant(cost);
    return true;
}

FieldBinding dateField(const char *control, int tab, const char *prompt)
{
    return {QLatin1String(control),
            tab,
            QStringLiteral("Date"),
            Bind::Date,
            QLatin1String(prompt),
            QStringLiteral("MM/DD/YYYY"),
            readDate,
            EntryDateMessage()};
}

// The day of the week beside each date field: shown, never entered.
FieldBinding dayField(int tab)
{
    return {QStringLiteral("txtDay(%1)").arg(tab),
            tab,
            QStringLiteral("Date"),
            Bind::DisplayOnly,
            QStringLiteral("Day of Week"),
            QStringLiteral("DDDD"),
            {},
            {},
            field::Passive};
}

QString dateLiteral(VbDate d)
{
    return QLatin1Char('#') + Format(Variant(d), QStringLiteral("MM/DD/YYYY")) + QLatin1Char('#');
}

QString shown(const Variant &v, const char *pattern)
{
    if (v.isNull() || v.isEmpty())
        return QString();
    return pattern ? Format(v, QLatin1String(pattern)) : v.str();
}

} // namespace

// The fields of the three logs, in the order they are shown and stored.
QList<FieldBinding> MainMenu::logFields()
{
    const QString text = QString();
    return {
        dateField("txtDateTime", 0, "Please enter the Date of Work"),
        {QStringLiteral("txtStartTime"), 0, QStringLiteral("StartTime"), Bind::Time,
         QStringLiteral("Please enter the Start Time (HH:MM)"), QStringLiteral("HH:MM"), readTime,
         QStringLiteral("Please enter a valid Start Time (HH:MM)")},
        {QStringLiteral("txtEndTime"), 0, QStringLiteral("EndTime"), Bind::Time,
         QStringLiteral("Please enter the End Time (HH:MM)"), QStringLiteral("HH:MM"), readTime,
         QStringLiteral("Please enter a valid End Time (HH:MM)")},
        {QStringLiteral("cboClient"), 0, QStringLiteral("ClientID"), Bind::ItemData,
         QStringLiteral("Please select a Client Name")},
        {QStringLiteral("cboProject"), 0, QStringLiteral("ProjectID"), Bind::ItemData,
         QStringLiteral("Please select a Project Name")},
        {QStringLiteral("txtActivity"), 0, QStringLiteral("Activity"), Bind::Text,
         QStringLiteral("Please enter the Activity")},
        dayField(0),

        dateField("txtDateMileage", 1, "Please enter the Date of Travel"),
        {QStringLiteral("txtBeginMileage"), 1, QStringLiteral("StartMileage"), Bind::Number,
         QStringLiteral("Please enter the Beginning Mileage"), QStringLiteral("#0.0"), readReading,
         QStringLiteral("Please enter the Beginning Mileage as a number up to 9999999.9")},
        {QStringLiteral("txtEndMileage"), 1, QStringLiteral("EndMileage"), Bind::Number,
         QStringLiteral("Please enter the End Mileage"), QStringLiteral("#0.0"), readReading,
         QStringLiteral("Please enter the End Mileage as a number up to 9999999.9")},
        {QStringLiteral("txtDestination"), 1, QStringLiteral("Destination"), Bind::Text,
         QStringLiteral("Please enter the Travel Destination")},
        {QStringLiteral("txtBusinessPurpose"), 1, QStringLiteral("BusinessPurpose"), Bind::Text,
         QStringLiteral("Please enter the Business Purpose")},
        dayField(1),

        dateField("txtDateMeal", 2, "Please enter the Date of Meal"),
        // Nothing fills the meal list and nothing stores it.
        {QStringLiteral("cboMeal"),
         2,
         text,
         Bind::DisplayOnly,
         QStringLiteral("?"),
         text,
         {},
         text,
         field::NoMark},
        {QStringLiteral("txtMealCost"), 2, QStringLiteral("Lunch$"), Bind::Number,
         QStringLiteral("Please enter the Cost of Meal"), QStringLiteral("$#,##0.00;($#,##0.00)"),
         readCost,
         QStringLiteral("Please enter the Cost of Meal as an amount up to 9,999,999.99, such as "
                        "12.50")},
        {QStringLiteral("txtMealPurpose"),
         2,
         QStringLiteral("MealPurpose"),
         Bind::Text,
         QStringLiteral("Business Purpose for Meal"),
         text,
         {},
         text,
         field::NoSelectAll},
        {QStringLiteral("txtMealLocation"), 2, QStringLiteral("LunchPlace"), Bind::Text,
         QStringLiteral("Please enter the Restaruant Name")},
        dayField(2),
    };
}

QList<TabSpec> MainMenu::logTabs()
{
    QList<TabSpec> tabs;
    for (const LogDef &log : logs())
        tabs.append({QStringLiteral("SELECT * From ") + QLatin1String(log.table) +
                         QStringLiteral(" ORDER BY ") + QLatin1String(log.order),
                     log.recordset});
    // Time is logged for a client's project.
    tabs[0].references = {
        {QStringLiteral("ClientID"), QStringLiteral("Clients"), QStringLiteral("ID"),
         QStringLiteral("client"), QString(), QStringLiteral("ClientName")},
        {QStringLiteral("ProjectID"), QStringLiteral("Projects"), QStringLiteral("ID"),
         QStringLiteral("project"), QString(), QStringLiteral("ProjectDescription")},
    };
    return tabs;
}

Recordset *MainMenu::logRecordset(int tab)
{
    return tab >= 0 && tab < logs().size() ? logs()[tab].recordset->get() : nullptr;
}

void MainMenu::buildWeeklyGrids()
{
    // The weekly grids stand below the entry frames on the tabs.
    auto *tabs = control(QStringLiteral("SSTab1")).as<TabControlWidget>();
    for (int tab = 0; tab < logs().size(); ++tab) {
        const LogDef &log = logs()[tab];
        auto *grid = new WeeklyGrid(tabs->page(tab));
        grid->setObjectName(QLatin1String(log.grid));
        grid->setCaption(QLatin1String(log.gridCaption));
        grid->setColumns(log.gridColumns);
        grid->setGeometry(twipsToPixels(120), twipsToPixels(log.gridTop), twipsToPixels(9255),
                          twipsToPixels(log.gridHeight));
        grid->setVisible(false);
        addControl(ControlKind::DataGrid, QLatin1String(log.grid), -1, grid);
    }
}

WeeklyGrid *MainMenu::weeklyGrid(int tab) const
{
    if (tab < 0 || tab >= logs().size())
        return nullptr;
    return control(QLatin1String(logs()[tab].grid)).as<WeeklyGrid>();
}

// --- What a display adds: the week of the entry and its grid ---

void MainMenu::recordDisplayed(int tab, bool shown)
{
    if (shown && tab >= 0 && tab < logs().size()) {
        // A row without a date has no week: its grid stays as it was. A row dated where its week
        // leaves the calendar is shown all the same, with an empty week.
        const QString date = ctl(QLatin1String(logs()[tab].dateField)).Text();
        if (!date.isEmpty()) {
            if (SetWeekDates(Variant(date))) {
                refreshGrid(tab);
            } else {
                WriteLog(QStringLiteral("Entry of ") + date +
                         QStringLiteral(" has no week within the calendar: its weekly grid "
                                        "is left empty"));
                weeklyGrid(tab)->setRows({});
                weeklyGrid(tab)->setVisible(false);
            }
        }
    } else if (!shown && tab >= 0 && tab < logs().size() &&
               gintEditMode.at(std::size_t(tab)) == EditNoRecords) {
        // A log left empty (its last entry deleted, or a new entry given up on an empty log)
        // shows no day name and lists no week: what they showed belongs to no stored entry.
        ctl(QStringLiteral("txtDay"), tab).setText(QString());
        weeklyGrid(tab)->setRows({});
        weeklyGrid(tab)->setVisible(false);
    }
    // The fields and the grid repaint themselves where they changed; no whole-window repaint.
    // One Tab keystroke to the active window.
    if (QWidget *w = QApplication::focusWidget(); w && w->window() == this && isActiveWindow()) {
        QKeyEvent tabKey(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &tabKey);
    }
}

bool MainMenu::SetWeekDates(const Variant &date)
{
    VbDate monday, sunday;
    if (!WeekOfDate(date, monday, sunday))
        return false;
    gdteReportDates[0] = monday;
    gdteReportDates[1] = sunday;
    return true;
}

void MainMenu::refreshGrid(int tab)
{
    const LogDef &log = logs()[tab];
    WeeklyGrid *grid = weeklyGrid(tab);
    const QString sql = QLatin1String(log.weekSelect) + QStringLiteral("WHERE Date >= ") +
                        dateLiteral(gdteReportDates[0]) + QStringLiteral(" AND Date <= ") +
                        dateLiteral(gdteReportDates[1]) + QLatin1Char(' ') +
                        QLatin1String(log.weekOrder);
    Recordset rs;
    rs.Open(sql, gcnnMaster, adOpenStatic, adLockReadOnly);
    if (rs.EOF_() || !isVisible()) {
        rs.Close();
        grid->setRows({});
        grid->setVisible(false);
        return;
    }
    QList<QStringList> rows;
    for (; !rs.EOF_(); rs.MoveNext()) {
        QStringList row;
        for (const GridCell &cell : log.gridRow)
            row << shown(rs.value(QLatin1String(cell.column)), cell.pattern);
        rows.append(row);
    }
    rs.Close();
    grid->setRows(rows);
    grid->setVisible(true);
}

// --- What an activation refreshes before the logs are read again ---

void MainMenu::reloadStarting()
{
    LoadComboLists();
    const QString today = Format(Variant(Date()), QStringLiteral("MM/DD/YYYY"));
    for (int i = 1; i <= 3; ++i)
        mstrLastDate[std::size_t(i)] = today;
}

void MainMenu::LoadComboLists()
{
    gintResponse =
        FillComboBox(ctl(QStringLiteral("cboClient")),
                     QStringLiteral("SELECT ID, ClientName FROM Clients ORDER BY ClientName"),
                     Variant(QStringLiteral("ID")), QStringLiteral("ClientName"), Variant::null());
    LoadDistinctList(QStringLiteral("MileageLog"), QStringLiteral("Destination"),
                     ctl(QStringLiteral("lstDestination")));
    LoadDistinctList(QStringLiteral("MileageLog"), QStringLiteral("BusinessPurpose"),
                     ctl(QStringLiteral("lstBusinessPurpose")));
    LoadDistinctList(QStringLiteral("LunchLog"), QStringLiteral("LunchPlace"),
                     ctl(QStringLiteral("lstMealLocation")));
    LoadDistinctList(QStringLiteral("LunchLog"), QStringLiteral("MealPurpose"),
                     ctl(QStringLiteral("lstMealPurpose")));
}

// --- What a new entry starts with ---

void MainMenu::newRecordDefaults(int tab)
{
    if (tab < 0 || tab >= logs().size())
        return;
    const LogDef &log = logs()[tab];
    // Each step is skipped when the log has no current row.
    auto step = [](auto f) {
        try {
            f();
        } catch (const VbError &e) {
            if (e.number != kDataAccessError && e.number != vberr::NoCurrentRecord)
                throw;
        }
    };
    if (log.carriedColumn) {
        step([&] {
            Recordset *rs = logRecordset(tab);
            if (!rs || rs->State() != adStateOpen || rs->BOF() || rs->EOF_())
                return;
            const Variant value = rs->value(QLatin1String(log.carriedColumn));
            if (!value.isNull() && !value.isEmpty())
                ctl(QLatin1String(log.carriedField))
                    .setText(Format(value, QLatin1String(log.carriedPattern)));
        });
    }
    ctl(QLatin1String(log.dateField)).setText(mstrLastDate.at(std::size_t(tab + 1)));
}

// --- Saving ---

bool MainMenu::windowChecks(int tab)
{
    if (tab < 0 || tab >= logs().size() || !logs()[tab].check)
        return true;
    return (this->*logs()[tab].check)();
}

bool MainMenu::checkTimes()
{
    // The times are compared as times: the field rules have not run when Save is clicked without
    // leaving the field, so the texts may not be in their "HH:MM" form yet.
    Control &start = ctl(QStringLiteral("txtStartTime"));
    Control &end = ctl(QStringLiteral("txtEndTime"));
    // A start that is missing or no time is named as the start, never as the order of the two.
    VbDate startTime, endTime;
    switch (CheckTimePair(start.Text(), end.Text(), startTime, endTime)) {
    case TimePair::StartMissing:
        refuse(QStringLiteral("Start Time is a required field"), &start);
        return false;
    case TimePair::StartInvalid:
        refuse(QStringLiteral("Please enter a valid Start Time (HH:MM)"), &start);
        return false;
    case TimePair::EndInvalid:
        refuse(QStringLiteral("Please enter a valid End Time (HH:MM)"), &end);
        return false;
    case TimePair::OutOfOrder:
    case TimePair::InOrder:
        break;
    }
    if (end.Text().trimmed().isEmpty() || !(startTime < endTime)) {
        if (!end.Text().trimmed().isEmpty()) {
            start.setText(Format(Variant(startTime), QStringLiteral("HH:MM")));
            end.setText(Format(Variant(endTime), QStringLiteral("HH:MM")));
        }
        refuse(QStringLiteral("End Time must be greater than Start Time"), &start);
        return false;
    }
    start.setText(Format(Variant(startTime), QStringLiteral("HH:MM")));
    end.setText(Format(Variant(endTime), QStringLiteral("HH:MM")));
    return true;
}

bool MainMenu::checkReadings()
{
    Control &begin = ctl(QStringLiteral("txtBeginMileage"));
    bool inOrder = true;
    try {
        inOrder = Val(begin.Text()) < Val(ctl(QStringLiteral("txtEndMileage")).Text());
    } catch (const VbError &) {
        // A reading beyond any number is refused by the save with the field's own message.
    }
    if (!inOrder) {
        refuse(QStringLiteral("End Mileage must be greater than Start Mileage"), &begin);
        return false;
    }
    return true;
}

void MainMenu::rowWriting(int tab, bool adding)
{
    // The next New proposes the date of the entry added last, also when the database refuses it.
    VbDate date;
    if (adding && tab >= 0 && tab < logs().size() &&
        ParseDateField(ctl(QLatin1String(logs()[tab].dateField)).Text(), date))
        mstrLastDate.at(std::size_t(tab + 1)) = Format(Variant(date), QStringLiteral("MM/DD/YYYY"));
}

void MainMenu::afterSave(int tab)
{
    Sleep(500);
    RecordWindow::afterSave(tab);
}

} // namespace zentrak
