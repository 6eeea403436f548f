#pragma once

// Reports run through the builder on rows entered in the master database, the same on the database
// file and on the MariaDB server: each scenario enters its own clients, projects and entries under
// IDs from `base` and in weeks around January 1 of `year`, runs its reports to PDF files and checks
// the text they print.

#include "platform/vb/Variant.h"
#include "support/ServiceDoubles.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace zentrak::test {

class ReportScenarios
{
public:
    // `folder` receives the PDF files; `year` must have its January 1 on a Wednesday, Thursday or
    // Friday (FirstYearFrom finds one).
    ReportScenarios(ServiceDoubles &services, const QString &folder, long base, int year);

    static int FirstYearFrom(int year);

    // IDs and a year of this test process's own on the shared MariaDB server. Test processes run
    // side by side there, and the time log takes one entry per date and start time whoever owns
    // it, so no two processes may share a year: a slot is claimed by a client row of its own,
    // `first` + 9, which the key refuses to a second claimant and the test's clean-up of the IDs
    // from `first` to `first` + 9 removes. Needs the master connection open.
    struct ServerSlot
    {
        long first;
        int year;
    };
    static ServerSlot ClaimServerSlot();

    // Hour totals by day, month and year over the week that holds January 1: two clients named
    // alike in different case, an entry without a project, one that runs backwards, one without
    // times.
    void hourTotals();
    // The weekly sheet with comments for the week that holds January 1, and the sheets of three
    // weeks after it from a start in the middle of the first.
    void weeklySheetsWithComments();
    // A comment of the 2,000 characters the comments window takes, on the weekly sheet of its
    // week and on the sheets of a period: printed whole, its sheet running on over a second page.
    void longComment();
    // The project summary of one client picked in the picker.
    void projectSummary();
    // Two trips with the same readings' difference, and one without a start reading.
    void mileage();
    // The blank log of the month of `start`: returns its PDF lines.
    QStringList blankLog(const QDate &start);

    // The report's PDF, as the user makes it from the chooser, split into lines with blanks
    // squeezed.
    QStringList run(short report, const QDate &start, const QDate &end);
    // The text of each page of the last report's PDF, split into lines with blanks squeezed.
    QList<QStringList> lastPages() const;

    // Who the scenario's rows belong to.
    long base() const { return m_base; }
    // The Monday of the week that holds January 1 of the scenario's year.
    QDate newYearMonday() const { return m_monday; }

private:
    void client(long id, const QString &name);
    void project(long id, long client, const QString &description, const Variant &contractHours,
                 const Variant &rate = Variant(0.0), const Variant &rateCode = Variant(short(0)),
                 long agency = -1, const Variant &start = Variant::null());
    // Start and end "HH:MM"; an empty text stores no time. Project 0 stores none.
    void entry(const QDate &date, const QString &start, const QString &end, long client,
               long project, const QString &activity);
    void comment(long project, const QDate &sunday, const QString &text);
    QString tag() const { return QStringLiteral("T%1").arg(m_base); }

    ServiceDoubles &m_services;
    QString m_folder;
    long m_base;
    QDate m_monday;
    int m_runs = 0;
    QString m_lastFile;
};

} // namespace zentrak::test
