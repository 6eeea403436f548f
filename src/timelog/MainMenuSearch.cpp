#include "timelog/MainMenu.h"

#include "framework/RecordSearch.h"

namespace zentrak {

// Search and Find Next of the logs: the date of every log, and the odometer of the travel log. The
// steps are the framework's; the entry on display is shown again when nothing later matches.
RecordSearchSpec MainMenu::logSearch()
{
    RecordSearchSpec s;
    s.captions = [](int tab) -> std::array<QString, 3> {
        return {QStringLiteral("Search for Date"),
                tab == 1 ? QStringLiteral("Search for Odometer Reading") : QString(), QString()};
    };
    s.criterion = [](int, int option, const QString &text) {
        return option == 1 ? NumberAtLeast(QStringLiteral("StartMileage"), text)
                           : DateOnOrAfter(QStringLiteral("Date"), text);
    };
    s.findNext = {.redisplayOnMiss = true};
    s.findNextProcedure = QStringLiteral("FindNext");
    return s;
}

} // namespace zentrak
