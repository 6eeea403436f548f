// Search and Find Next of the client window, on the program's one search: per page the dialog's
// options and the criterion each builds; the Purchase Orders page has no options.

#include "clients/frmClients.h"

#include "framework/RecordSearch.h"

#include <array>

namespace zentrak {

namespace {

struct PageSearch
{
    std::array<QString, 3> captions;
    std::array<const char *, 3> columns; // nullptr: the option searches a start date
};

const PageSearch &searchOf(int tab)
{
    static const PageSearch pages[] = {
        {{QStringLiteral("Search for Client Name"), QStringLiteral("Search for Account Manager"),
          QStringLiteral("Search for Client Contact Name")},
         {"ClientName", "AccountManager", "ClientContact"}},
        {{QStringLiteral("Search for Project Description"),
          QStringLiteral("Search for P.O. Number"),
          QStringLiteral("Search for Project Start Date")},
         {"ProjectDescription", "PONumber", nullptr}},
        {{QStringLiteral("Search for Agency Name"), QStringLiteral("Search for Account Manager"),
          QString()},
         {"AgencyName", "AccountManager", "AgencyName"}},
        {{QString(), QString(), QString()}, {"", "", ""}},
    };
    return pages[tab >= 0 && tab < 4 ? tab : 3];
}

} // namespace

RecordSearchSpec frmClients::pageSearch()
{
    RecordSearchSpec s;
    s.captions = [](int tab) { return searchOf(tab).captions; };
    s.criterion = [](int tab, int option, const QString &text) -> std::optional<QString> {
        const char *column =
            searchOf(tab).columns[std::size_t(option >= 0 && option < 3 ? option : 0)];
        if (!column)
            return DateOnOrAfter(QStringLiteral("StartDate"), text);
        return Contains(QLatin1String(column), text);
    };
    s.findNext = {.beepOnUnusable = true, .wrapFromEnd = true};
    return s;
}

} // namespace zentrak
