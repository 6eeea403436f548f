// What the entry fields of the main window do by themselves: the day name, the miles driven,
// completion from stored values, the rules applied when a field is left, and the project list of
// the chosen client. Prompts, keys and the change mark are the framework's, from the fields' data.

#include "timelog/MainMenu.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "framework/SetToolBar.h"
#include "framework/modEntryHelpers.h"
#include "logic/modLogEntry.h"
#include "platform/forms/Screen.h"
#include "platform/vb/Runtime.h"

namespace zentrak {

namespace {

// The fields that complete themselves, with their hidden lists.
const char *const kTypeAhead[][2] = {
    {"txtDestination", "lstDestination"},
    {"txtBusinessPurpose", "lstBusinessPurpose"},
    {"txtMealLocation", "lstMealLocation"},
    {"txtMealPurpose", "lstMealPurpose"},
};

} // namespace

void MainMenu::fillProjectList()
{
    Control &client = ctl(QStringLiteral("cboClient"));
    Control &project = ctl(QStringLiteral("cboProject"));
    project.Clear();
    const int selected = client.ListIndex();
    if (selected < 0)
        return;
    QString sql = QStringLiteral("SELECT ID, ProjectDescription FROM Projects WHERE ClientID = ? ");
    if (gintEditMode.at(std::size_t(gintCurrentTab)) == EditAdding) {
        // While adding, only the projects open on the work date.
        VbDate workDate;
        if (!ParseDateField(ctl(QStringLiteral("txtDateTime")).Text(), workDate))
            return;
        const QString day = QLatin1Char('#') +
                            Format(Variant(workDate), QStringLiteral("MM/DD/YYYY")) +
                            QLatin1Char('#');
        sql += QStringLiteral("AND (EndDate IS NULL OR (StartDate <= ") + day +
               QStringLiteral(" AND EndDate >= ") + day + QStringLiteral(")) ");
    }
    sql += QStringLiteral("ORDER BY ProjectDescription");
    FillComboBox(project, sql, Variant(QStringLiteral("ID")), QStringLiteral("ProjectDescription"),
                 Variant::null(), {Variant(client.ItemData(selected))});
    if (project.ListCount() == 1)
        project.setListIndex(0);
}

void MainMenu::wireFieldEvents()
{
    // The framework shows each field's prompt, selects its text, handles Enter and marks the
    // record changed after the handlers below.

    // The day name follows a date that reads as one, then the mark.
    const char *const dates[] = {"txtDateTime", "txtDateMileage", "txtDateMeal"};
    for (int tab = 0; tab < 3; ++tab) {
        on(QLatin1String(dates[tab]), Event::Change, [this, tab](EventArgs &a) {
            QString day;
            if (WeekdayNameOf(a.control->Text(), day))
                ctl(QStringLiteral("txtDay"), tab).setText(day);
        });
        on(QLatin1String(dates[tab]), Event::LostFocus, [](EventArgs &a) {
            const QString ruled = DateFieldRule(a.control->Text());
            if (ruled != a.control->Text())
                a.control->setText(ruled);
        });
    }

    // The miles driven follow the readings, then the mark.
    for (const char *name : {"txtBeginMileage", "txtEndMileage"}) {
        on(QLatin1String(name), Event::Change, [this](EventArgs &) {
            QString miles;
            if (MilesDriven(ctl(QStringLiteral("txtBeginMileage")).Text(),
                            ctl(QStringLiteral("txtEndMileage")).Text(), miles))
                ctl(QStringLiteral("txtMiles")).setText(miles);
        });
    }
    on(QStringLiteral("txtBeginMileage"), Event::LostFocus, [](EventArgs &a) {
        const QString ruled = ReadingFieldRule(a.control->Text());
        if (ruled != a.control->Text())
            a.control->setText(ruled);
    });
    on(QStringLiteral("txtEndMileage"), Event::LostFocus, [this](EventArgs &a) {
        const QString ruled = ReadingFieldRule(
            CompleteOdometer(ctl(QStringLiteral("txtBeginMileage")).Text(), a.control->Text()));
        if (ruled != a.control->Text())
            a.control->setText(ruled);
    });

    // The time rule when a time field is left.
    for (const char *name : {"txtStartTime", "txtEndTime"}) {
        const bool isEnd = QLatin1String(name) == QLatin1String("txtEndTime");
        on(QLatin1String(name), Event::LostFocus, [isEnd](EventArgs &a) {
            const TimeRuleResult r = TimeFieldRule(a.control->Text(), isEnd);
            if (r.text != a.control->Text())
                a.control->setText(r.text);
            if (r.beep)
                Beep();
        });
    }

    // Completion from the stored values, only while an entry is being edited.
    for (const auto &pair : kTypeAhead) {
        const QString listName = QLatin1String(pair[1]);
        on(QLatin1String(pair[0]), Event::Change, [this, listName](EventArgs &a) {
            if (!canMark())
                return;
            rtnTypeOMatic(*a.control, ctl(listName));
        });
    }

    // The chosen client decides the project list.
    on(QStringLiteral("cboClient"), Event::Click, [this](EventArgs &) { fillProjectList(); });
}

} // namespace zentrak
