#include "timelog/MainMenu.h"

#include "framework/RecordSearch.h"

namespace zentrak {

// Search and Find Next of the logs: the date of every log, and the odometer of the travel log.

namespace {
RecordSearchTarget logSearchTarget(MainMenu &window)
{
    const int tab = gintCurrentTab;
    return {window, tab, MainMenu::logRecordset(tab),
            [&window, tab] { window.DisplayFields(tab); }};
}
} // namespace

void MainMenu::FindRecords()
{
    const bool travel = gintCurrentTab == 1;
    SearchRecords(
        logSearchTarget(*this),
        {QStringLiteral("Search for Date"),
         travel ? QStringLiteral("Search for Odometer Reading") : QString(), QString()},
        [](int option, const QString &text) {
            return option == 1 ? NumberAtLeast(QStringLiteral("StartMileage"), text)
                               : DateOnOrAfter(QStringLiteral("Date"), text);
        },
        QStringLiteral("MainMenu:FindRecords"));
}

void MainMenu::FindNext()
{
    // The entry on display is shown again when nothing later matches.
    FindNextRecord(logSearchTarget(*this), {.redisplayOnMiss = true},
                   QStringLiteral("MainMenu:FindNext"));
}

} // namespace zentrak
