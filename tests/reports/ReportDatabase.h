#pragma once

// The shipped control and master databases of the program folder, open as the program holds them,
// with the report catalogue's rows and helpers to enter clients, projects and time entries.

#include "ReportsTest.h"
#include "platform/report/ReportOutput.h"
#include "support/report/ReportSupport.h"

#include <QPrinter>

namespace zentrak::test {

class ReportDatabaseTest : public ReportsTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    void addClient(long id, const QString &name, const QString &accountManager = {});
    void addProject(long id, long client, const QString &description, double contractHours,
                    const QString &po = {});
    void addEntry(const QDate &date, const QString &start, const QString &end, long client,
                  long project, const QString &activity);
    // Runs a statement on the control database (the catalogue).
    void controlSql(const QString &sql);
};

} // namespace zentrak::test
