// Layouts that other subsystems register with the report builder by report number.
#include "ReportDatabase.h"

#include "core/Globals.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "reports/modPrintReports.h"

using namespace zentrak;
using namespace zentrak::test;

namespace {

// A layout of another subsystem: the labels the builder fills, and a detail line.
class rptRegistered : public Report
{
public:
    rptRegistered() : Report(QStringLiteral("rptRegistered"))
    {
        ReportSection &header =
            addSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 1440);
        int top = 0;
        for (const char *label :
             {"lblReportHeader", "lblReportPeriod", "lblReportDate", "lblReportName"}) {
            header.addLabel(QLatin1String(label), {0, top, 8000, 270});
            top += 300;
        }
        addSection(SectionKind::Detail, QStringLiteral("Detail"), 270);
    }
};

QString layoutName(int reportNumber)
{
    const std::unique_ptr<Report> layout = CreateReportLayout(reportNumber);
    return layout ? layout->name() : QString();
}

class LayoutRegistry : public ReportDatabaseTest
{
protected:
    void SetUp() override
    {
        ReportDatabaseTest::SetUp();
        resetReportServices();
        setPreviewHook([this](ReportPreview &p) { previews << p.windowTitle(); });
    }
    void TearDown() override
    {
        setPreviewHook({});
        ReportDatabaseTest::TearDown();
    }

    QStringList previews;
};

TEST_F(LayoutRegistry, TheBuilderRunsTheLayoutRegisteredForANumberUntilItIsRemoved)
{
    // A number without a layout of the builder's own (the open applications, which the job search
    // registers) and one with a layout of the builder's own.
    const struct
    {
        short number;
        bool registered;
    } cases[] = {{6, true}, {6, false}, {3, true}, {3, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << (c.registered ? " registered" : ""));
        const QString own = layoutName(c.number);
        int made = 0;
        if (c.registered) {
            registerReportLayout(c.number, [&made] {
                ++made;
                return std::make_unique<rptRegistered>();
            });
        }
        previews.clear();
        const QString title = QStringLiteral("Report %1").arg(c.number);
        gdteReportDates[0] = toVbDate(QDate(2011, 4, 4));
        gdteReportDates[1] = toVbDate(QDate(2011, 4, 10));
        gintReportOutput = 2;

        PrintReports(c.number, title);

        // A registered layout is built once, filled and shown; without one the number does what
        // it did before (nothing without a layout, the builder's own layout otherwise).
        EXPECT_EQ(made, c.registered ? 1 : 0);
        EXPECT_EQ(previews, c.registered ? QStringList{title} : QStringList{});
        EXPECT_EQ(layoutName(c.number), c.registered ? QStringLiteral("rptRegistered") : own);
        registerReportLayout(c.number, {});
        EXPECT_EQ(layoutName(c.number), own);
    }
}

} // namespace
