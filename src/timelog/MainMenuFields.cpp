// What the entry fields of the main window do by themselves: prompts, keys, the change mark, the
// day name, the miles driven, completion from stored values, the rules applied when a field is
// left, and the project list of the chosen client.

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

enum class Keys { Text, List, None };

struct FieldDef
{
    const char *name;
    int tab;
    const char *prompt;
    bool selectAll;
    Keys keys;
};

const FieldDef kFields[] = {
    {"txtDateTime", 0, "Please enter the Date of Work", true, Keys::Text},
    {"txtStartTime", 0, "Please enter the Start Time (HH:MM)", true, Keys::Text},
    {"txtEndTime", 0, "Please enter the End Time (HH:MM)", true, Keys::Text},
    {"cboClient", 0, "Please select a Client Name", false, Keys::List},
    {"cboProject", 0, "Please select a Project Name", false, Keys::List},
    {"txtActivity", 0, "Please enter the Activity", true, Keys::Text},
    {"txtDateMileage", 1, "Please enter the Date of Travel", true, Keys::Text},
    {"txtBeginMileage", 1, "Please enter the Beginning Mileage", true, Keys::Text},
    {"txtEndMileage", 1, "Please enter the End Mileage", true, Keys::Text},
    {"txtDestination", 1, "Please enter the Travel Destination", true, Keys::Text},
    {"txtBusinessPurpose", 1, "Please enter the Business Purpose", true, Keys::Text},
    {"txtDateMeal", 2, "Please enter the Date of Meal", true, Keys::Text},
    {"cboMeal", 2, "?", false, Keys::List},
    {"txtMealCost", 2, "Please enter the Cost of Meal", true, Keys::Text},
    {"txtMealLocation", 2, "Please enter the Restaruant Name", true, Keys::Text},
    {"txtMealPurpose", 2, "Business Purpose for Meal", false, Keys::Text},
    {"txtDay", -1, "Day of Week", false, Keys::None},
};

// The fields that complete themselves, with their hidden lists.
const char *const kTypeAhead[][2] = {
    {"txtDestination", "lstDestination"},
    {"txtBusinessPurpose", "lstBusinessPurpose"},
    {"txtMealLocation", "lstMealLocation"},
    {"txtMealPurpose", "lstMealPurpose"},
};

} // namespace

bool MainMenu::canMark() const
{
    const int mode = gintEditMode.at(std::size_t(gintCurrentTab));
    return isVisible() && mode != EditViewing && mode != EditNoRecords;
}

void MainMenu::markChanged()
{
    if (canMark())
        SetToolbarState(*this, true, gintCurrentTab);
}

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
    for (const FieldDef &f : kFields) {
        const QString name = QLatin1String(f.name);
        const QString prompt = QLatin1String(f.prompt);
        const bool selectAll = f.selectAll;
        on(name, Event::GotFocus, [this, prompt, selectAll](EventArgs &) {
            if (selectAll)
                rtnSelectAllText();
            rtnStatusMessage(this, prompt);
        });
        if (f.keys == Keys::Text)
            on(name, Event::KeyPress,
               [](EventArgs &a) { rtnTextKeyPress(a.keyAscii, *a.control); });
        else if (f.keys == Keys::List)
            on(name, Event::KeyPress,
               [](EventArgs &a) { rtnComboKeyPress(*a.control, a.keyAscii); });
    }

    // The change mark alone.
    for (const char *name : {"txtStartTime", "txtEndTime", "txtActivity", "txtMealCost"})
        on(QLatin1String(name), Event::Change, [this](EventArgs &) { markChanged(); });
    on(QStringLiteral("cboProject"), Event::Click, [this](EventArgs &) { markChanged(); });

    // The day name follows a date that reads as one, then the mark.
    const char *const dates[] = {"txtDateTime", "txtDateMileage", "txtDateMeal"};
    for (int tab = 0; tab < 3; ++tab) {
        on(QLatin1String(dates[tab]), Event::Change, [this, tab](EventArgs &a) {
            QString day;
            if (WeekdayNameOf(a.control->Text(), day))
                ctl(QStringLiteral("txtDay"), tab).setText(day);
            markChanged();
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
            markChanged();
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
            markChanged();
        });
    }

    // The chosen client decides the project list.
    on(QStringLiteral("cboClient"), Event::Click, [this](EventArgs &) {
        fillProjectList();
        markChanged();
    });
}

} // namespace zentrak
