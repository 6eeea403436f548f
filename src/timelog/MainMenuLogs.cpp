// The main window's three logs: loading and showing them with their weekly grids, the moves, and
// the record commands New, Modify, Save, Cancel and Delete.

#include "timelog/MainMenu.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/SetToolBar.h"
#include "framework/modDataControls.h"
#include "framework/modEntryHelpers.h"
#include "framework/modFormControls.h"
#include "logic/modLogEntry.h"
#include "platform/data/Recordset.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Screen.h"
#include "platform/vb/Runtime.h"
#include "timelog/WeeklyGrid.h"

#include <QApplication>
#include <QKeyEvent>

namespace zentrak {

namespace {

constexpr long kDataAccessError = 6160;

// The date field of each tab.
const char *const kDateField[] = {"txtDateTime", "txtDateMileage", "txtDateMeal"};

const char *const kLogSource[] = {
    "SELECT * From TimeLog ORDER BY Date",
    "SELECT * From MileageLog ORDER BY Date",
    "SELECT * From LunchLog ORDER BY Date",
};

std::unique_ptr<Recordset> &logSlot(int tab)
{
    switch (tab) {
    case 0:
        return grsTimeLog;
    case 1:
        return grsMileageLog;
    default:
        return grsLunchLog;
    }
}

bool hasRow(Recordset *rs)
{
    return rs && rs->State() == adStateOpen && !rs->BOF() && !rs->EOF_();
}

QString dateLiteral(VbDate d)
{
    return QLatin1Char('#') + Format(Variant(d), QStringLiteral("MM/DD/YYYY")) + QLatin1Char('#');
}

QString weekSql(int tab)
{
    const QString range = QStringLiteral("WHERE Date >= ") + dateLiteral(gdteReportDates[0]) +
                          QStringLiteral(" AND Date <= ") + dateLiteral(gdteReportDates[1]) +
                          QLatin1Char(' ');
    switch (tab) {
    case 0:
        // Entries whose client or project no longer exists are listed with empty names.
        return QStringLiteral("SELECT Date, StartTime, EndTime, ClientName, "
                              "Projects.ProjectDescription, Activity "
                              "FROM TimeLog LEFT JOIN Projects ON Projects.ID = TimeLog.ProjectID "
                              "LEFT JOIN Clients ON Clients.ID = TimeLog.ClientID ") +
               range + QStringLiteral("ORDER BY Date, StartTime");
    case 1:
        return QStringLiteral("SELECT Date, StartMileage, EndMileage, Destination, "
                              "BusinessPurpose FROM MileageLog ") +
               range + QStringLiteral("ORDER BY Date, StartMileage ");
    default:
        return QStringLiteral("SELECT Date, [Lunch$], LunchPlace, MealPurpose FROM LunchLog ") +
               range + QStringLiteral("ORDER BY Date");
    }
}

QString shown(const Variant &v, const char *pattern)
{
    return v.isNull() || v.isEmpty() ? QString() : Format(v, QLatin1String(pattern));
}

QStringList gridRow(int tab, Recordset &rs)
{
    auto v = [&rs](const char *column) { return rs.value(QLatin1String(column)); };
    switch (tab) {
    case 0:
        return {shown(v("Date"), "MM/dd/yyyy"),    shown(v("StartTime"), "h:nn AM/PM"),
                shown(v("EndTime"), "h:nn AM/PM"), v("ClientName").str(),
                v("ProjectDescription").str(),     v("Activity").str()};
    case 1:
        return {shown(v("Date"), "MM/dd/yyyy"), shown(v("StartMileage"), "0.0"),
                shown(v("EndMileage"), "0.0"), v("Destination").str(), v("BusinessPurpose").str()};
    default:
        return {shown(v("Date"), "Short Date"), shown(v("Lunch$"), "$#,##0.00;($#,##0.00)"),
                v("LunchPlace").str(), v("MealPurpose").str()};
    }
}

bool isDuplicate(const VbError &e)
{
    return e.number == vberr::DuplicateKey ||
           e.description.contains(QLatin1String("duplicate"), Qt::CaseInsensitive);
}

} // namespace

Recordset *MainMenu::logRecordset(int tab)
{
    return tab >= 0 && tab <= 2 ? logSlot(tab).get() : nullptr;
}

// --- Loading and showing ---

void MainMenu::LoadFields()
{
    const int remembered = gintCurrentTab;
    try {
        QString position;
        for (int tab = 0; tab <= 2; ++tab) {
            gintCurrentTab = tab;
            auto rs = std::make_unique<Recordset>();
            bool open = true;
            try {
                rs->Open(QLatin1String(kLogSource[tab]), gcnnMaster, adOpenKeyset,
                         adLockOptimistic);
            } catch (const VbError &e) {
                if (e.number != vberr::ObjectClosed)
                    throw;
                open = false;
            }
            logSlot(tab) = std::move(rs);
            Recordset *log = logSlot(tab).get();
            // A log that cannot be read (the database is not open) shows as an empty one.
            if (!open || log->EOF_()) {
                gintEditMode[std::size_t(tab)] = EditNoRecords;
                glngRecordCount[std::size_t(tab)] = 0;
                glngRecordNumber[std::size_t(tab)] = 0;
                continue;
            }
            log->MoveFirst();
            DataControl(daLoad, log, tab);
            position = DataControl(daLast, log, tab);
            rtnStatusMessage(this, position);
            DisplayFields(tab);
        }
        gintCurrentTab = remembered;
        rtnStatusMessage(this, position);
        DisplayFields(gintCurrentTab);
    } catch (const VbError &e) {
        gintCurrentTab = remembered;
        UnexpectedError(QStringLiteral("MainMenu:LoadFields"), e);
    }
}

void MainMenu::DisplayFields(int tab)
{
    try {
        setMousePointer(vbHourglass);
        ClearFormFields(*this, tab);
        int &mode = gintEditMode.at(std::size_t(tab));
        if (tab >= 0 && tab <= 2 && mode != EditNoRecords) {
            Recordset *rs = logRecordset(tab);
            bool copied = false;
            // The fields are filled with the tab viewing, so that nothing marks the record changed
            // and the completing fields show what is stored.
            const int held = mode;
            mode = EditViewing;
            try {
                if (!hasRow(rs))
                    throw VbError(vberr::NoCurrentRecord, errorText(vberr::NoCurrentRecord));
                auto put = [&](const char *field, const char *column, const char *pattern,
                               int index = -1) {
                    const Variant v = rs->value(QLatin1String(column));
                    if (v.isNull() || v.isEmpty())
                        return; // a Null leaves the field empty
                    ctl(QLatin1String(field), index)
                        .setText(pattern ? Format(v, QLatin1String(pattern)) : v.str());
                };
                switch (tab) {
                case 0:
                    put("txtDateTime", "Date", "MM/DD/YYYY");
                    put("txtStartTime", "StartTime", "HH:MM");
                    put("txtEndTime", "EndTime", "HH:MM");
                    gintResponse = SetComboElement(ctl(QStringLiteral("cboClient")),
                                                   rs->value(QStringLiteral("ClientID")), 0);
                    gintResponse = SetComboElement(ctl(QStringLiteral("cboProject")),
                                                   rs->value(QStringLiteral("ProjectID")), 0);
                    put("txtActivity", "Activity", nullptr);
                    put("txtDay", "Date", "DDDD", 0);
                    break;
                case 1:
                    put("txtDateMileage", "Date", "MM/DD/YYYY");
                    put("txtBeginMileage", "StartMileage", "#0.0");
                    put("txtEndMileage", "EndMileage", "#0.0");
                    put("txtDestination", "Destination", nullptr);
                    put("txtBusinessPurpose", "BusinessPurpose", nullptr);
                    put("txtDay", "Date", "DDDD", 1);
                    break;
                default:
                    put("txtDateMeal", "Date", "MM/DD/YYYY");
                    put("txtMealCost", "Lunch$", "$#,##0.00;($#,##0.00)");
                    put("txtMealPurpose", "MealPurpose", nullptr);
                    put("txtMealLocation", "LunchPlace", nullptr);
                    put("txtDay", "Date", "DDDD", 2);
                    break;
                }
                copied = true;
            } catch (const VbError &e) {
                mode = held;
                if (e.number != vberr::NoCurrentRecord || mode != EditAdding)
                    throw;
                mode = EditNoRecords;
            }
            if (copied) {
                // A row without a date has no week: its grid stays as it was.
                const QString date = ctl(QLatin1String(kDateField[tab])).Text();
                if (!date.isEmpty()) {
                    SetWeekDates(Variant(date));
                    refreshGrid(tab);
                }
                mode = EditViewing;
            }
        }
        SetToolbarState(*this, false, tab);
        EnableDisableFormFields(*this, false, tab, false);
        rtnShowRecordPosition(*this, tab);
        update();
        setMousePointer(vbDefault);
        // One Tab keystroke to the active window.
        if (QWidget *w = QApplication::focusWidget();
            w && w->window() == this && isActiveWindow()) {
            QKeyEvent tabKey(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &tabKey);
        }
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("MainMenu:DisplayFields"), e);
    }
}

void MainMenu::SetWeekDates(const Variant &date)
{
    const VbDate day = DateValue(date);
    const int w = Weekday(Variant(day), vbMonday);
    gdteReportDates[0] = DateAdd(QStringLiteral("d"), 1 - w, Variant(day));
    gdteReportDates[1] = DateAdd(QStringLiteral("d"), 6, Variant(gdteReportDates[0]));
}

void MainMenu::refreshGrid(int tab)
{
    WeeklyGrid *grid = weeklyGrid(tab);
    Recordset rs;
    rs.Open(weekSql(tab), gcnnMaster, adOpenStatic, adLockReadOnly);
    if (rs.EOF_() || !isVisible()) {
        rs.Close();
        grid->setRows({});
        grid->setVisible(false);
        return;
    }
    QList<QStringList> rows;
    while (!rs.EOF_()) {
        rows.append(gridRow(tab, rs));
        rs.MoveNext();
    }
    rs.Close();
    grid->setRows(rows);
    grid->setVisible(true);
}

void MainMenu::RecordData(int move)
{
    try {
        setMousePointer(vbDefault);
        if (!rtnAbandonChanges(*this, gintCurrentTab, QString()))
            return;
        const QString text = DataControl(move, logRecordset(gintCurrentTab), gintCurrentTab);
        if (!text.isEmpty())
            DisplayFields(gintCurrentTab);
        rtnStatusMessage(this, text);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("MainMenu: RecordData"), e);
    }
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

// --- The record commands ---

void MainMenu::mnuNew_Click()
{
    const int tab = gintCurrentTab;
    try {
        if (!rtnAbandonChanges(*this, tab, QString()))
            return;
        ClearFormFields(*this, tab);
        gintEditMode.at(std::size_t(tab)) = EditAdding;
        EnableDisableFormFields(*this, true, tab, false);
        Recordset *rs = logRecordset(tab);
        // Each of these steps is skipped when the log has no current row.
        auto step = [](auto f) {
            try {
                f();
            } catch (const VbError &e) {
                if (e.number != kDataAccessError && e.number != vberr::NoCurrentRecord)
                    throw;
            }
        };
        step([&] {
            if (hasRow(rs))
                gvarBookmark.at(std::size_t(tab)) = rs->Bookmark();
        });
        if (tab == 1) {
            step([&] {
                if (!hasRow(rs))
                    return;
                const Variant end = rs->value(QStringLiteral("EndMileage"));
                if (!end.isNull() && !end.isEmpty())
                    ctl(QStringLiteral("txtBeginMileage"))
                        .setText(Format(end, QStringLiteral("#0.0")));
            });
        }
        ctl(QLatin1String(kDateField[tab])).setText(mstrLastDate.at(std::size_t(tab + 1)));
        focusField(QLatin1String(kDateField[tab]));
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("MainMenu:mnuNew_Click"), e);
    }
}

void MainMenu::mnuModify_Click()
{
    const int tab = gintCurrentTab;
    try {
        if (!rtnAbandonChanges(*this, tab, QString()))
            return;
        gintEditMode.at(std::size_t(tab)) = EditModifying;
        EnableDisableFormFields(*this, true, tab, false);
        try {
            Recordset *rs = logRecordset(tab);
            if (hasRow(rs))
                gvarBookmark.at(std::size_t(tab)) = rs->Bookmark();
        } catch (const VbError &e) {
            if (e.number != kDataAccessError && e.number != vberr::NoCurrentRecord)
                throw;
        }
        focusField(QLatin1String(kDateField[tab]));
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("MainMenu:mnuModify_Click"), e);
    }
}

void MainMenu::focusField(const QString &name)
{
    try {
        ctl(name).SetFocus();
    } catch (const VbError &e) {
        if (e.number != vberr::InvalidProcedureCall)
            throw;
    }
}

void MainMenu::refuse(const QString &message, const QString &field)
{
    gstrMsg = message;
    gintResponse = MsgBox(gstrMsg, vbOKOnly + vbExclamation, gstrMsgTitle);
    if (!field.isEmpty())
        focusField(field);
}

bool MainMenu::saveCheck(int tab)
{
    if (tab == 0) {
        // The times are compared as times: the field rules have not run when Save is clicked
        // without leaving the field, so the texts may not be in their "HH:MM" form yet.
        Control &start = ctl(QStringLiteral("txtStartTime"));
        Control &end = ctl(QStringLiteral("txtEndTime"));
        const QString order = QStringLiteral("End Time must be greater than Start Time");
        if (start.Text().isEmpty() || end.Text().isEmpty()) {
            refuse(order, QStringLiteral("txtStartTime"));
            return false;
        }
        VbDate startTime, endTime;
        if (!ParseTimeField(start.Text(), startTime)) {
            refuse(QStringLiteral("Please enter a valid Start Time (HH:MM)"),
                   QStringLiteral("txtStartTime"));
            return false;
        }
        if (!ParseTimeField(end.Text(), endTime)) {
            refuse(QStringLiteral("Please enter a valid End Time (HH:MM)"),
                   QStringLiteral("txtEndTime"));
            return false;
        }
        start.setText(Format(Variant(startTime), QStringLiteral("HH:MM")));
        end.setText(Format(Variant(endTime), QStringLiteral("HH:MM")));
        if (!(startTime < endTime)) {
            refuse(order, QStringLiteral("txtStartTime"));
            return false;
        }
    } else if (tab == 1) {
        if (Val(ctl(QStringLiteral("txtBeginMileage")).Text()) >=
            Val(ctl(QStringLiteral("txtEndMileage")).Text())) {
            refuse(QStringLiteral("End Mileage must be greater than Start Mileage"),
                   QStringLiteral("txtBeginMileage"));
            return false;
        }
    }
    return true;
}

void MainMenu::mnuSave_Click()
{
    const int tab = gintCurrentTab;
    const int mode = gintEditMode.at(std::size_t(tab));
    if (mode != EditModifying && mode != EditAdding)
        return;
    if (!saveCheck(tab))
        return;
    if (!ValidFields(*this, tab))
        return;
    UpdateFields();
}

bool MainMenu::UpdateFields()
{
    const int tab = gintCurrentTab;
    const bool adding = gintEditMode.at(std::size_t(tab)) == EditAdding;
    auto textOf = [this](const char *name) { return ctl(QLatin1String(name)).Text(); };
    auto textOrNull = [&](const char *name) {
        const QString t = textOf(name);
        return t.isEmpty() ? Variant::null() : Variant(t);
    };

    // Every value is converted before anything is written; one that does not convert is refused.
    QList<QPair<QString, Variant>> columns;
    VbDate date;
    if (!ParseDateField(textOf(kDateField[tab]), date)) {
        refuse(QStringLiteral("Please enter a valid Date (MM/DD/YYYY)"),
               QLatin1String(kDateField[tab]));
        return false;
    }
    columns.append({QStringLiteral("Date"), Variant(date)});
    switch (tab) {
    case 0: {
        VbDate start, end;
        if (!ParseTimeField(textOf("txtStartTime"), start)) {
            refuse(QStringLiteral("Please enter a valid Start Time (HH:MM)"),
                   QStringLiteral("txtStartTime"));
            return false;
        }
        if (!ParseTimeField(textOf("txtEndTime"), end)) {
            refuse(QStringLiteral("Please enter a valid End Time (HH:MM)"),
                   QStringLiteral("txtEndTime"));
            return false;
        }
        auto id = [this](const char *combo) {
            const Variant v = GetComboValue(ctl(QLatin1String(combo)));
            return v.isEmpty() ? Variant::null() : v;
        };
        columns.append({QStringLiteral("StartTime"), Variant(start)});
        columns.append({QStringLiteral("EndTime"), Variant(end)});
        columns.append({QStringLiteral("ClientID"), id("cboClient")});
        columns.append({QStringLiteral("ProjectID"), id("cboProject")});
        columns.append({QStringLiteral("Activity"), textOrNull("txtActivity")});
        break;
    }
    case 1: {
        double begin = 0, end = 0;
        if (!ParseReadingField(textOf("txtBeginMileage"), begin)) {
            refuse(QStringLiteral("Please enter the Beginning Mileage as a number"),
                   QStringLiteral("txtBeginMileage"));
            return false;
        }
        if (!ParseReadingField(textOf("txtEndMileage"), end)) {
            refuse(QStringLiteral("Please enter the End Mileage as a number"),
                   QStringLiteral("txtEndMileage"));
            return false;
        }
        columns.append({QStringLiteral("StartMileage"), Variant(begin)});
        columns.append({QStringLiteral("EndMileage"), Variant(end)});
        columns.append({QStringLiteral("Destination"), textOrNull("txtDestination")});
        columns.append({QStringLiteral("BusinessPurpose"), textOrNull("txtBusinessPurpose")});
        break;
    }
    default: {
        Variant cost = Variant::null();
        if (!textOf("txtMealCost").trimmed().isEmpty()) {
            VbCurrency amount;
            if (!ParseMealCost(textOf("txtMealCost"), amount)) {
                refuse(QStringLiteral("Please enter the Cost of Meal as an amount, such as 12.50"),
                       QStringLiteral("txtMealCost"));
                return false;
            }
            cost = Variant(amount);
        }
        columns.append({QStringLiteral("Lunch$"), cost});
        columns.append({QStringLiteral("MealPurpose"), textOrNull("txtMealPurpose")});
        columns.append({QStringLiteral("LunchPlace"), textOrNull("txtMealLocation")});
        break;
    }
    }

    Recordset *rs = logRecordset(tab);
    try {
        if (!rs || rs->State() != adStateOpen)
            raiseError(vberr::ObjectClosed);
        if (adding) {
            rs->AddNew();
            mstrLastDate.at(std::size_t(tab + 1)) =
                Format(Variant(date), QStringLiteral("MM/DD/YYYY"));
        }
        for (const auto &[column, value] : columns)
            rs->Fields(column).setValue(value);
        rs->Update();
    } catch (const VbError &e) {
        // The entry stays as typed, in its edit mode, and nothing of it is kept in the log.
        try {
            if (rs && rs->State() == adStateOpen && rs->EditMode())
                rs->CancelUpdate();
        } catch (const VbError &) {
        }
        if (isDuplicate(e)) {
            refuse(QStringLiteral("A record for this date and time has already been entered"),
                   QLatin1String(kDateField[tab]));
        } else {
            WriteLog(QStringLiteral("MainMenu:UpdateFields: ") + e.description);
            refuse(QStringLiteral("The entry could not be saved:") + vbCrLf + e.description,
                   QLatin1String(kDateField[tab]));
        }
        return false;
    }
    try {
        if (adding)
            ++glngRecordCount.at(std::size_t(tab));
        // The written row is current: its place is the record number.
        const long position = rs->AbsolutePosition();
        if (position > 0)
            glngRecordNumber.at(std::size_t(tab)) = position;
        Sleep(500);
        DisplayFields(tab);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("MainMenu:UpdateFields"), e);
    }
    return true;
}

void MainMenu::mnuCancel_Click()
{
    const int tab = gintCurrentTab;
    try {
        if (!rtnAbandonChanges(*this, tab, QString()))
            return;
        Recordset *rs = logRecordset(tab);
        if (!rs || rs->State() != adStateOpen || rs->RecordCount() < 1)
            gintEditMode.at(std::size_t(tab)) = EditNoRecords;
        DisplayFields(tab);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("MainMenu:mnuCancel_Click"), e);
    }
}

void MainMenu::mnuDelete_Click()
{
    const int tab = gintCurrentTab;
    try {
        rtnDeleteRecord(logRecordset(tab), tab, QString());
        DisplayFields(tab);
        rtnShowRecordPosition(*this, tab);
    } catch (const VbError &e) {
        UnexpectedError(QStringLiteral("MainMenu:mnuDelete_Click"), e);
    }
}

} // namespace zentrak
