#pragma once

// Helpers shared by the tests of the reports: time-sheet rows, page texts, PDF text, and a fixture
// that fixes the services the layouts call.

#include "logic/ReportServices.h"
#include "platform/forms/TextViewer.h"
#include "platform/report/ReportDataSource.h"
#include "support/Pdf.h"
#include "support/ProgramFolder.h"
#include "support/ServiceDoubles.h"
#include "support/report/ReportSupport.h"

#include <QDate>
#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>
#include <tuple>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace zentrak {
class Report;
}

namespace zentrak::test {

// A time-log entry as the time-sheet query returns it.
struct Entry
{
    QString client;
    QString project;
    QDate date;
    QString start; // "HH:MM"
    QString end;
    QString activity;
    double projectHours = 0; // contract hours; below 0 leaves the column Null
    long clientID = 1;
    long projectID = 1;
    QString po = {};
    QString accountManager = {};
    Variant rateCode = Variant(short(0)); // the unit of the contract: hours
};

QStringList timeSheetColumns();
std::shared_ptr<MemoryDataSource> timeSheetRows(const QList<Entry> &entries);

// A project's contract of 6 units with 17.25 hours used, by the unit of its rate code.
struct ContractCase
{
    const char *unit;
    Variant rateCode;
    bool inHours;
};
QList<ContractCase> contractCases();
// The notes box of a weekly sheet's page for that contract: the hours used always; the hours
// available and remaining only for a contract in hours.
void expectContractLines(const QMap<QString, QString> &page, bool inHours);

// A weekly comment of the 2,000 characters the comments window takes: numbered words ("c0001"),
// a line broken after every fortieth as the window keeps it, and a run of "z" to fill it up.
// `words` receives its words in order, to find them again in a printed sheet.
QString longComment(QStringList &words);

// pdftotext -layout of a file, each line with its blanks squeezed.
QStringList pdfLines(const QString &file);
// The PNG of a PDF page rendered at `dpi`, written beside it.
QString renderPage(const QString &pdf, int page, int dpi);

// The program folder with the service doubles, the end of the program observable, and fixed
// answers for the time arithmetic: minutes worked come from `minutesWorked` by client and project,
// and every call is recorded.
class ReportsTest : public ProgramFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // True when running `f` ended the program.
    static bool endsProgram(const std::function<void()> &f);

    ServiceDoubles services;
    RecordingTextViewer viewer;

    QMap<std::pair<long, long>, double> minutesWorked;
    QList<std::tuple<long, long, QDate>> minutesWorkedCalls;
};

} // namespace zentrak::test
