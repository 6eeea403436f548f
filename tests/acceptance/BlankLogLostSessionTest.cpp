// The Report Menu's "Printable Blank Time Log" on the MariaDB server: its rows (ReportData) are
// written in one transaction of the program's own before the report is made. The program reaches a
// server of the test's own through a relay that plays the network: the connection goes once the
// month's 10th row has reached the server (the network gone, or the session ended there), with the
// 10th row on its way (a machine paused there: the server ends the session meanwhile), or while
// the rows are being committed. The user gets the retry box once; OK builds the month again on the
// new connection, and the preview shows it whole, each day once, and the menu's status line is
// back to its rest. Cancel ends the program, and the rows of before stay, the server's session let
// go within the connection's time-out.

#include "RelayedProgramFixture.h"

#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/report/ReportPreview.h"
#include "reports/frmReports.h"
#include "reports/modPrintReports.h"
#include "reports/rptTimeSheet1.h"
#include "support/WhenReady.h"
#include "support/report/ReportSupport.h"
#include "timelog/MainMenu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>

namespace zentrak::test {
namespace {

const QString kRowWritten = QStringLiteral("^INSERT INTO ReportData");
const QString kBlankLog = QStringLiteral("Printable Blank Time Log");

class BlankLogLostSessionTest : public RelayedProgramFixture
{
protected:
    void TearDown() override
    {
        setPreviewHook({});
        registerReportLayout(1, {});
        RelayedProgramFixture::TearDown();
    }

    // The program through the relay with a short time-out, ReportData holding a row of an earlier
    // run; the blank log's layout is the program's own, kept in sight while it is previewed.
    void start()
    {
        gintMasterTimeout = 3;
        startThroughRelay(
            [this] { exec(QStringLiteral("INSERT INTO ReportData ([Day]) VALUES ('Earlier')")); });
        registerReportLayout(1, [this] {
            auto layout = std::make_unique<rptTimeSheet1>();
            m_layout = layout.get();
            return layout;
        });
        setPreviewHook([this](ReportPreview &p) {
            Preview shown{p.windowTitle(), {}, {}};
            for (int page = 1; page <= p.pageCount(); ++page) {
                const QMap<QString, QString> texts = pageTexts(*m_layout, page);
                shown.days += texts.value(QStringLiteral("txtDay")).split(QLatin1Char('|'));
                shown.dates += texts.value(QStringLiteral("txtDate")).split(QLatin1Char('|'));
            }
            previews << shown;
        });
    }

    // The main window's Print opens the Report Menu; `inMenu` runs with it up, the blank log picked
    // for `month`. The menu is left with Return afterwards where it is still there.
    void inReportMenu(const QDate &month, const std::function<void(frmReports &)> &inMenu)
    {
        bool ran = false;
        whenReady([] { return frmReports::loaded() && frmReports::instance().isModalShown(); },
                  [&] {
                      frmReports &menu = frmReports::instance();
                      QApplication::setActiveWindow(&menu);
                      QCoreApplication::processEvents();
                      Control &names = menu.control(QStringLiteral("cboReportNames"));
                      for (int i = 0; i < names.ListCount(); ++i) {
                          if (names.List(i) == kBlankLog)
                              names.setListIndex(i);
                      }
                      EXPECT_EQ(names.Text(), kBlankLog);
                      menu.SetCalendarDate(menu.control(QStringLiteral("calStartDate")), month);
                      inMenu(menu);
                      ran = true;
                      if (frmReports::loaded())
                          frmReports::instance().Unload();
                  });
        window().mnuPrint_Click();
        EXPECT_TRUE(ran);
    }

    static QString menuStatus(frmReports &menu)
    {
        auto *bar = menu.findChild<StatusBar *>(QStringLiteral("StatusBar1"));
        return bar ? bar->panelText(1) : QString();
    }

    // Each day of the month, as the report's rows show it and as the other user reads the table.
    static QStringList daysOf(const QDate &month)
    {
        QStringList days;
        for (QDate d = month; d.month() == month.month(); d = d.addDays(1))
            days << QLocale::c().dayName(d.dayOfWeek());
        return days;
    }
    static QStringList datesOf(const QDate &month, const QString &format)
    {
        QStringList dates;
        for (QDate d = month; d.month() == month.month(); d = d.addDays(1))
            dates << d.toString(format);
        return dates;
    }
    QStringList storedDates()
    {
        QStringList dates;
        auto rs = other.OpenRecordset(QStringLiteral("SELECT [Day], [Date] FROM ReportData ORDER "
                                                     "BY [Date]"));
        for (; !rs->EOF_(); rs->MoveNext()) {
            const Variant date = rs->Fields(1).Value();
            dates << (date.isNull() ? rs->Fields(0).Value().str()
                                    : date.toQDate().toString(QStringLiteral("yyyy-MM-dd")));
        }
        return dates;
    }

    struct Preview
    {
        QString title;
        QStringList days, dates;
    };
    QList<Preview> previews;
    Report *m_layout = nullptr;
};

// The network goes, or the session ends, at the month's 10th row, or as the rows are committed:
// one retry box, OK, and the month's report in its preview, every day once; the table holds the
// month alone.
TEST_F(BlankLogLostSessionTest, OkOnTheRetryBoxMakesTheMonthsReport)
{
    ASSERT_NO_FATAL_FAILURE(start());
    using Cut = ServerRelay::Cut;
    struct Case
    {
        const char *what;
        QDate month;
        std::function<void()> networkGoes;
        int cuts; // the connections the relay cuts (a network gone quiet cuts none)
    };
    const Case cases[] = {
        {"the network gone once the 10th row reached the server", QDate(2024, 2, 1),
         [this] { relay->quietAfter(kRowWritten, 10); }, 0},
        {"the 10th row held on the way, the server ending the session meanwhile (a machine "
         "paused)",
         QDate(2024, 5, 1), [this] { relay->quietAt(kRowWritten, 10); }, 0},
        {"the session ended at the 10th row", QDate(2024, 3, 1),
         [this] { relay->cutAt(kRowWritten, Cut::AtItsAnswer, 10); }, 1},
        {"the rows committed, the commit's answer lost", QDate(2024, 4, 1),
         [this] { relay->cutAt(kRowWritten, Cut::WhenCommitted, 10); }, 1},
        {"cut before the commit reached the server", QDate(2023, 9, 1),
         [this] { relay->cutAt(kRowWritten, Cut::BeforeFinal, 10); }, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        previews.clear();
        const qsizetype shown = boxes.shown.size();
        const int cuts = relay->cuts();
        inReportMenu(k.month, [&](frmReports &menu) {
            k.networkGoes();
            boxes.answer(vbOK);
            try {
                menu.toolbar()->click(QStringLiteral("view"));
            } catch (const ProgramEnded &) {
                ADD_FAILURE() << "the program ended";
            }
            EXPECT_EQ(menuStatus(menu), gstrDefaultStatus);
        });
        ASSERT_EQ(boxes.shown.size(), shown + 1)
            << boxes.prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(boxes.shown[shown].prompt.endsWith(kRetry))
            << boxes.shown[shown].prompt.toStdString();
        EXPECT_EQ(boxes.shown[shown].buttonSet(), vbOKCancel);
        EXPECT_EQ(relay->cuts(), cuts + k.cuts);
        ASSERT_EQ(previews.size(), 1);
        EXPECT_EQ(previews[0].title, kBlankLog);
        EXPECT_EQ(previews[0].days, daysOf(k.month));
        EXPECT_EQ(previews[0].dates, datesOf(k.month, QStringLiteral("MM/dd/yy")));
        EXPECT_EQ(storedDates(), datesOf(k.month, QStringLiteral("yyyy-MM-dd")));
    }
    EXPECT_FALSE(logText().contains(QStringLiteral("given up")));
}

// Cancel on the retry box ends the program as the user's choice; nothing of the month is stored:
// once the server has let the given-up session go, within the time-out, the table holds the rows
// of before.
TEST_F(BlankLogLostSessionTest, CancelOnTheRetryBoxLeavesTheRowsOfBefore)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const qsizetype shown = boxes.shown.size();
    bool ended = false;
    QElapsedTimer clock;
    inReportMenu(QDate(2024, 2, 1), [&](frmReports &menu) {
        relay->quietAfter(kRowWritten, 10);
        boxes.answer(vbCancel);
        clock.start();
        try {
            menu.toolbar()->click(QStringLiteral("view"));
        } catch (const ProgramEnded &) {
            ended = true;
        }
    });
    EXPECT_TRUE(ended);
    ASSERT_EQ(boxes.shown.size(), shown + 2)
        << boxes.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.shown[shown].prompt.endsWith(kRetry));
    EXPECT_EQ(boxes.shown[shown + 1].prompt, QStringLiteral("Program terminated by user"));
    EXPECT_TRUE(previews.isEmpty());
    const qint64 timeoutMs = gintMasterTimeout * 1000;
    while (openTransactions() > 0 && clock.elapsed() < timeoutMs + 3 * kMarginMs)
        ;
    EXPECT_EQ(openTransactions(), 0);
    EXPECT_LE(clock.elapsed(), timeoutMs + kMarginMs);
    EXPECT_EQ(storedDates(), QStringList{QStringLiteral("Earlier")});
}

} // namespace
} // namespace zentrak::test
