#pragma once

// The weekly project sheet that rptTimeSheet3, rptTimeSheet5 and rptTimeSheet4 print: the parts of
// its project footer (day grid, week totals, notes box with the contract block, signature band),
// the hidden detail that adds the rows up, and the day slots of one project's week.

#include "platform/report/Report.h"

#include <QDate>
#include <QFont>
#include <QString>
#include <array>
#include <optional>

namespace zentrak::weeklysheet {

// Colours, &HBBGGRR.
constexpr long kBlack = 0x000000;
constexpr long kRed = 0x0000FF;
constexpr long kBlue = 0xFF0000;
constexpr long kLightGrey = 0xE0E0E0;

constexpr int kWidth = 10080;
constexpr double kHeavy = 3.0;
constexpr int kBold = 700;
constexpr int kExtraBold = 800;

inline const QString kSerif = QStringLiteral("Times New Roman");
inline const QString kMono = QStringLiteral("Courier New");

// Thin rules of a section, named Rule1, Rule2, ... in the order they are added.
class Rules
{
public:
    explicit Rules(ReportSection &section) : m_section(section) {}
    void add(int x1, int y1, int x2, int y2, double weight = 1.0);

private:
    ReportSection &m_section;
    int m_count = 0;
};

// The sections of one project's sheet, added after the letterhead and the outer groups: the
// project group on ProjectDescription (zero height), the detail that never prints with its bound
// date and times and the rule Line33, and the project footer that holds the sheet.
struct SheetSections
{
    ReportSection &projectHeader;
    ReportSection &detail;
    ReportSection &projectFooter;
};
SheetSections AddSheetSections(Report &report, int detailHeight);
// The day grid from 1260 to 5580: the grey heading band, then one row per day from Monday with its
// name, date, hours and activities.
void AddDayGrid(ReportSection &footer, Rules &rules);
// The week total row from 5580 to 6120.
void AddWeekTotals(ReportSection &footer, Rules &rules);
// The notes box from 6300 to 8010 with the contract block and the comments box at `commentsLeft`.
void AddNotesBox(ReportSection &footer, int commentsLeft);
// The contractor's signature band from 8730 with its rule at 9000, and the grey client box at 9540,
// `clientBoxWidth` wide.
void AddSignatureBand(ReportSection &footer, Rules &rules, int clientBoxWidth);

// One project's week: the seven day slots, Monday first, and the week's hours.
class Week
{
public:
    // Empties the hours and activity cells and the slots; the slots take the seven days from
    // `monday`.
    void clear(Report &report, const QDate &monday);
    // The current row added to the slot of its day: its hours (a row without times counts 0) and
    // its activity, joined to the day's by "; " unless the day's text ends in a ";". A row of
    // another week changes nothing. Returns the row's minutes.
    double addRow(const ReportDataControl &row);
    // The footer's cells: dates, hours ("-0-" for none), trimmed activities on one line or two,
    // and the week's total.
    void fill(Report &report);
    // Shows the available and remaining contract hours only for a project with contract hours.
    static void showContract(Report &report);

    const QDate &day(int slot) const { return DayDate[std::size_t(slot)]; }
    double weekHours() const { return WeekHours; }

private:
    // The day cells of the report, looked up once: every page sets them.
    struct Cells
    {
        std::array<ReportControl *, 7> date{}, hours{}, activity{};
    };
    const Cells &cells(Report &report);

    const Report *m_cellsOf = nullptr;
    Cells m_cells;
    std::array<QDate, 7> DayDate{};
    std::array<double, 7> DayHours{};
    std::array<QString, 7> DayActivity{};
    double WeekHours = 0;
    std::optional<QFont> m_activityFont;
};

// The contract hours of the current row's project (0 when it has none, or when its rate code
// counts the contract in another unit) and the sheet's "client:  project" line (the client alone
// for a row without a project description).
void SetProjectHeading(Report &report, const ReportDataControl &row);

// The minutes worked for a sheet up to a date: those of the row's project, or, for a row without a
// project, those of the client's entries without one. A row without a client has none.
double MinutesWorked(const Variant &clientID, const Variant &projectID, const QDate &asOf);

} // namespace zentrak::weeklysheet
