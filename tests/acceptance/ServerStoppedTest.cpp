// The MariaDB server stops while the program runs. Whatever finds the master connection gone gets
// the retry box, never the unexpected-error box: a display, a move, a save, a window's load, the
// periodic status check, the update check, a transaction's work. OK while the server is still down
// asks again; OK once it is back connects again, and the step goes on where it was, in the main
// window, the client window and the job window, while viewing and while an entry is typed: the
// row on display stays, a window opens, and the entry being typed is saved. Cancel ends the program
// as the user's choice. A write whose answer the connection lost is stored once. A server that
// stops answering with the connection open (it hangs) is given up within the connection's
// time-out, the same way. The test runs on a server of its own, stopped by its process id and
// started again, or paused and let go on, or reached through a relay that cuts the connection
// once the server has done a statement.

#include "ClientWindowFixture.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/RecordWindow.h"
#include "jobsearch/frmCover.h"
#include "platform/data/Connection.h"
#include "platform/forms/Form.h"
#include "platform/forms/Toolbar.h"
#include "support/PrivateServer.h"
#include "support/ServerRelay.h"
#include "timelog/MainMenu.h"

#include <QApplication>
#include <QElapsedTimer>

namespace zentrak::test {
namespace {

const QString kRetry = QStringLiteral("Respond 'OK' to try again, or 'CANCEL' to exit program");

class ServerStoppedTest : public ClientWindowFixture
{
protected:
    void TearDown() override
    {
        // A paused server is let go on first: the clean-up reads and writes it.
        server.resume();
        ClientWindowFixture::TearDown();
        gintMasterTimeout = m_masterTimeout;
    }

    // The program on the private server, its main window shown once `seed` has written the rows
    // the test needs; the shared server's settings give way to the private server's for the start
    // only. `relayed`: the program reaches the server through `relay`.
    void startOnPrivateServer(const std::function<void()> &seed = {}, bool relayed = false)
    {
        const QByteArray sharedPort = qgetenv("ZENTRAK_TEST_MARIADB_PORT");
        const QByteArray sharedPassword = qgetenv("ZENTRAK_TEST_MARIADB_PASSWORD");
        ASSERT_FALSE(sharedPort.isEmpty()) << "run the tests through tools/test";
        ASSERT_TRUE(server.start());
        QString port = server.port;
        if (relayed) {
            relay = std::make_unique<ServerRelay>(server.port.toUShort());
            ASSERT_TRUE(relay->listening());
            port = QString::number(relay->port);
        }
        qputenv("ZENTRAK_TEST_MARIADB_PORT", port.toUtf8());
        qputenv("ZENTRAK_TEST_MARIADB_PASSWORD", server.password.toUtf8());
        startProgram(Engine::Server);
        qputenv("ZENTRAK_TEST_MARIADB_PORT", sharedPort);
        qputenv("ZENTRAK_TEST_MARIADB_PASSWORD", sharedPassword);
        ASSERT_FALSE(HasFatalFailure());
        if (seed)
            seed();
        showMainWindow();
    }

    // The boxes said from `shown` on: at least `retries` boxes, the first `retries` of them the
    // retry box with OK and Cancel, and never the unexpected-error box.
    void expectRetryBoxes(qsizetype shown, int retries) const
    {
        const QList<RecordedBox> said = boxes.shown.mid(shown);
        ASSERT_GE(said.size(), retries);
        for (const RecordedBox &b : said)
            EXPECT_FALSE(b.prompt.contains(QStringLiteral("Unexpected Error")))
                << b.prompt.toStdString();
        for (int i = 0; i < retries; ++i) {
            EXPECT_TRUE(said[i].prompt.endsWith(kRetry)) << said[i].prompt.toStdString();
            EXPECT_EQ(said[i].buttonSet(), vbOKCancel);
        }
    }

    // The server stops; `step` then finds it gone (after the user gave `question`'s answer, when
    // it asks one first). The user answers the retry box with OK while the server is still down
    // (the box comes again), starts the server, and answers OK: the step goes on. Exactly those
    // two boxes are said: the main window's timer, ticking while the first one waits, checks
    // nothing.
    void stopAndStartAgainAround(const std::function<void()> &step, int question = 0)
    {
        server.stop();
        qsizetype shown = boxes.shown.size();
        if (question != 0) {
            // The step asks first, before it reaches the server.
            boxes.answer(question);
            ++shown;
        }
        boxes.answer(vbOK, [] { MainMenu::Timer1Hook(); });
        boxes.answer(vbOK, [this] { EXPECT_TRUE(server.restart()); });
        try {
            step();
        } catch (const ProgramEnded &) {
            ADD_FAILURE() << "the program ended";
        }
        EXPECT_EQ(boxes.shown.size(), shown + 2)
            << boxes.prompts().join(QLatin1Char('|')).toStdString();
        expectRetryBoxes(shown, 2);
        EXPECT_TRUE(server.running());
    }

    // The relay cuts the connection at `statement` as `when` says while `step` runs (after the
    // user gave `question`'s answer, when it asks one first): the user gets the retry box, answers
    // OK, and the step goes on. Only that box is said.
    void cutAround(const QString &statement, ServerRelay::Cut when,
                   const std::function<void()> &step, int question = 0)
    {
        const int cuts = relay->cuts();
        relay->cutAt(statement, when);
        qsizetype shown = boxes.shown.size();
        if (question != 0) {
            boxes.answer(question);
            ++shown;
        }
        boxes.answer(vbOK);
        try {
            step();
        } catch (const ProgramEnded &) {
            ADD_FAILURE() << "the program ended";
        }
        EXPECT_EQ(relay->cuts(), cuts + 1);
        EXPECT_EQ(boxes.shown.size(), shown + 1)
            << boxes.prompts().join(QLatin1Char('|')).toStdString();
        expectRetryBoxes(shown, 1);
    }

    frmCover &openJobs()
    {
        window().mnuCover_Click();
        frmCover &w = frmCover::instance();
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
        return w;
    }

    PrivateServer server;
    std::unique_ptr<ServerRelay> relay;

private:
    const int m_masterTimeout = gintMasterTimeout;
};

TEST_F(ServerStoppedTest, EveryWindowGoesOnWhereItWasOnceTheServerIsBack)
{
    ASSERT_NO_FATAL_FAILURE(startOnPrivateServer([this] {
        addTime(monday, "08:00", "09:00", "Shown before the server went");
        addTime(monday.addDays(1), "08:00", "09:00", "The last entry");
        for (const char *company : {"Acme Widgets", "Beta Labs"})
            exec(QStringLiteral("INSERT INTO Cover1 (Date, Company, JobTitle) VALUES (?, ?, "
                                "'Engineer')"),
                 {Variant(monday), Variant(QLatin1String(company))});
    }));
    const auto timeEntries = [this](const char *activity) {
        return count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE Activity = ?"),
                     {Variant(QLatin1String(activity))});
    };

    struct Case
    {
        const char *what;
        std::function<void()> before; // with the server up: the window, an entry begun
        std::function<void()> step;   // what finds the server gone
        std::function<void()> after;  // what the user sees once it went on
        int question = 0;             // the answer to what the step asks first
    };
    const Case cases[] = {
        {"main window, viewing: another page and back", [this] { selectTab(0); },
         [this] {
             selectTab(1);
             selectTab(0);
         },
         [this] {
             EXPECT_EQ(gintCurrentTab, 0);
             EXPECT_EQ(gintEditMode[0], EditViewing);
             EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("The last entry"));
         }},
        {"main window, viewing: the previous entry", [] {},
         [this] { click(QStringLiteral("moveprior")); },
         [this] {
             EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(),
                       QStringLiteral("Shown before the server went"));
             EXPECT_EQ(gridRows(0), 2);
         }},
        {"main window, typing: Save",
         [this] {
             click(QStringLiteral("new"));
             type(QStringLiteral("txtDateTime"), monday.toString(QStringLiteral("MM/dd/yyyy")));
             type(QStringLiteral("txtStartTime"), QStringLiteral("10:00"));
             type(QStringLiteral("txtEndTime"), QStringLiteral("11:30"));
             type(QStringLiteral("cboClient"), QStringLiteral("Acme"));
             type(QStringLiteral("txtActivity"), QStringLiteral("Typed while the server went"));
         },
         [this] { click(QStringLiteral("save")); },
         [&] {
             EXPECT_EQ(gintEditMode[0], EditViewing);
             EXPECT_FALSE(gblnChangesPending);
             EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(),
                       QStringLiteral("Typed while the server went"));
             EXPECT_EQ(timeEntries("Typed while the server went"), 1);
         }},
        {"client window, viewing: the next client",
         [this] {
             openClients();
             ASSERT_TRUE(showClient(clientID));
         },
         [] { tool("movenext"); },
         [this] { EXPECT_EQ(text("txtClientID"), QString::number(otherClientID)); }},
        {"client window, typing: Save",
         [] {
             tool("modify");
             enter("txtClientName", QStringLiteral("Zenith Renamed"));
         },
         [] { tool("save"); },
         [this] {
             EXPECT_EQ(gintEditMode[0], EditViewing);
             EXPECT_EQ(text("txtClientName"), QStringLiteral("Zenith Renamed"));
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Clients WHERE ID = ? AND "
                                            "ClientName = 'Zenith Renamed'"),
                             {Variant(otherClientID)}),
                       1);
             tool("return");
         }},
        {"job window: opened from the main window", [] {}, [this] { openJobs(); },
         [] {
             frmCover &w = frmCover::instance();
             EXPECT_TRUE(w.isVisible());
             EXPECT_EQ(gintEditMode[0], EditViewing);
             EXPECT_EQ(w.control(QStringLiteral("txtCompany")).Text(),
                       QStringLiteral("Acme Widgets"));
             EXPECT_GT(w.control(QStringLiteral("cboSendVia")).ListCount(), 0);
         }},
        {"job window, viewing: Delete", [] {},
         [] { frmCover::instance().toolbar()->click(QStringLiteral("delete")); },
         [this] {
             EXPECT_EQ(frmCover::instance().control(QStringLiteral("txtCompany")).Text(),
                       QStringLiteral("Beta Labs"));
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Cover1 WHERE Company = 'Acme "
                                            "Widgets'")),
                       0);
         },
         vbYes},
        {"job window, typing: Save",
         [] {
             frmCover &w = frmCover::instance();
             w.toolbar()->click(QStringLiteral("modify"));
             enter(w, "txtJobTitle", QStringLiteral("Senior Engineer"));
         },
         [] { frmCover::instance().toolbar()->click(QStringLiteral("save")); },
         [this] {
             EXPECT_EQ(gintEditMode[0], EditViewing);
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Cover1 WHERE JobTitle = "
                                            "'Senior Engineer'")),
                       1);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        ASSERT_FALSE(HasFatalFailure());
        stopAndStartAgainAround(c.step, c.question);
        c.after();
    }
}

// The connection goes after the server has done a write and before its answer reaches the
// program: once the server committed an entry's save or a delete, or between a new entry's
// insert and the read of its key. The user gets the retry box, OK connects again, and the log
// holds exactly the rows one save or delete leaves, as the window shows them.
TEST_F(ServerStoppedTest, AWriteWhoseAnswerWasLostIsStoredOnceAndShown)
{
    ASSERT_NO_FATAL_FAILURE(startOnPrivateServer(
        [this] {
            addTime(monday, "08:00", "09:00", "First");
            addTime(monday.addDays(1), "08:00", "09:00", "Second");
        },
        true));
    using Cut = ServerRelay::Cut;
    const auto newEntry = [this](int tab, const QString &text) {
        return [this, tab, text] {
            selectTab(tab);
            click(QStringLiteral("new"));
            switch (tab) {
            case 0:
                type(QStringLiteral("txtDateTime"), md(monday));
                type(QStringLiteral("txtStartTime"), QStringLiteral("10:00"));
                type(QStringLiteral("txtEndTime"), QStringLiteral("11:30"));
                type(QStringLiteral("cboClient"), QStringLiteral("Acme"));
                type(QStringLiteral("txtActivity"), text);
                break;
            case 1:
                type(QStringLiteral("txtDateMileage"), md(monday));
                type(QStringLiteral("txtBeginMileage"), QStringLiteral("100"));
                type(QStringLiteral("txtEndMileage"), QStringLiteral("150"));
                type(QStringLiteral("txtDestination"), text);
                type(QStringLiteral("txtBusinessPurpose"), QStringLiteral("Visit"));
                break;
            default:
                type(QStringLiteral("txtDateMeal"), md(monday));
                type(QStringLiteral("txtMealCost"), QStringLiteral("12.50"));
                type(QStringLiteral("txtMealLocation"), text);
                type(QStringLiteral("txtMealPurpose"), QStringLiteral("Lunch"));
                break;
            }
        };
    };
    const char *const tables[] = {"TimeLog", "MileageLog", "LunchLog"};
    const char *const columns[] = {"Activity", "Destination", "LunchPlace"};
    const char *const fields[] = {"txtActivity", "txtDestination", "txtMealLocation"};
    // The rows of the page's log holding `text`; the window shows `shown`, in viewing, and counts
    // the log's rows as the server holds them, each of them in the week's grid.
    const auto expectLog = [&](int tab, const QString &text, long rowsWithText,
                               const QString &shown) {
        const QString table = QLatin1String(tables[tab]);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                            .arg(table, QLatin1String(columns[tab])),
                        {Variant(text)}),
                  rowsWithText);
        const long all = count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        EXPECT_EQ(gintEditMode[tab], EditViewing);
        EXPECT_FALSE(gblnChangesPending);
        EXPECT_EQ(ctl(QLatin1String(fields[tab])).Text(), shown);
        EXPECT_TRUE(status().endsWith(QStringLiteral(" of %1").arg(all))) << status().toStdString();
        EXPECT_EQ(gridRows(tab), all);
    };

    struct Case
    {
        const char *what;
        QString statement; // where the relay cuts
        Cut when;
        std::function<void()> before; // with the connection whole: the entry typed
        std::function<void()> step;   // what the cut meets
        std::function<void()> after;  // what the user sees once it went on
        int question = 0;             // the answer to what the step asks first
    };
    const auto save = [this] { click(QStringLiteral("save")); };
    const Case cases[] = {
        {"a new time entry, its save committed", QStringLiteral("^INSERT INTO `TimeLog`"),
         Cut::WhenCommitted, newEntry(0, QStringLiteral("Typed once")), save,
         [&] { expectLog(0, QStringLiteral("Typed once"), 1, QStringLiteral("Typed once")); }},
        {"a new trip, its save committed", QStringLiteral("^INSERT INTO `MileageLog`"),
         Cut::WhenCommitted, newEntry(1, QStringLiteral("Driven once")), save,
         [&] { expectLog(1, QStringLiteral("Driven once"), 1, QStringLiteral("Driven once")); }},
        {"a new meal, its save committed", QStringLiteral("^INSERT INTO `LunchLog`"),
         Cut::WhenCommitted, newEntry(2, QStringLiteral("Eaten once")), save,
         [&] { expectLog(2, QStringLiteral("Eaten once"), 1, QStringLiteral("Eaten once")); }},
        {"a new meal, cut at the read of its key", QStringLiteral("LAST_INSERT_ID"),
         Cut::AtItsAnswer, newEntry(2, QStringLiteral("Keyed once")), save,
         [&] { expectLog(2, QStringLiteral("Keyed once"), 1, QStringLiteral("Keyed once")); }},
        {"a changed time entry, its save committed", QStringLiteral("^UPDATE `TimeLog`"),
         Cut::WhenCommitted,
         [this] {
             selectTab(0);
             click(QStringLiteral("modify"));
             type(QStringLiteral("txtActivity"), QStringLiteral("Changed once"));
         },
         save,
         [&] {
             expectLog(0, QStringLiteral("Changed once"), 1, QStringLiteral("Changed once"));
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE Activity = "
                                            "'Typed once'")),
                       0);
         }},
        {"a deleted meal, its delete committed", QStringLiteral("^DELETE FROM `LunchLog`"),
         Cut::WhenCommitted, [this] { selectTab(2); }, [this] { click(QStringLiteral("delete")); },
         [&] { expectLog(2, QStringLiteral("Keyed once"), 0, QStringLiteral("Eaten once")); },
         vbYes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        ASSERT_FALSE(HasFatalFailure());
        cutAround(c.statement, c.when, c.step, c.question);
        c.after();
    }
}

// Another user writes the row while the answer to the user's write is lost, before the user answers
// the retry box: a changed time entry (B changes its end time, which the window writes unchanged
// with every other field), cut before the change reached the server or once it was stored (c); a
// meal's delete cut before it reached the server (its number, made by the server, is never given
// again: it was not deleted); a new meal stored, its answer lost (a); a new client stored, its
// answer lost (b). Nothing is written over B's row and nothing is stored twice: the user is told
// only what is known, in plain words, and the window shows the record as stored, in viewing. A new
// meal, its number made by the server for the user, is the user's own and counts as stored, with
// nothing more said; a new client, under a number the program chose, shows what is stored under
// that number now, which may be another user's.
TEST_F(ServerStoppedTest, AnotherUsersWorkMeanwhileIsToldAndShownNeverOverwritten)
{
    ASSERT_NO_FATAL_FAILURE(startOnPrivateServer(
        [this] {
            addTime(monday, "08:00", "10:00", "First entry");
            addTime(monday.addDays(1), "08:00", "10:00", "Second entry");
            exec(QStringLiteral("INSERT INTO LunchLog (Date, LunchPlace, MealPurpose) VALUES (?, "
                                "'Diner', 'Meal to delete')"),
                 {Variant(monday)});
        },
        true));
    // Another user: straight to the server, past the relay.
    QString direct = gstrConnectString;
    direct.replace(relay->server(), server.server());
    ASSERT_NE(direct, gstrConnectString);
    Connection other;
    other.Open(direct);
    const auto byOther = [&](const QString &sql) { return [&other, sql] { other.Execute(sql); }; };
    using Cut = ServerRelay::Cut;
    const QString newClient = QStringLiteral("Added by A %1").arg(clientID);

    struct Case
    {
        const char *what;
        QString statement; // where the relay cuts
        Cut when;
        std::function<void()> before; // the entry typed, with the connection whole
        std::function<void()> step;
        std::function<void()> meanwhile; // another user, while the retry box is up
        QString told;                    // after the retry box; none: nothing more
        std::function<void()> after;
        int question = 0; // the answer to what the step asks first
    };
    // The entry shown, `activity`, changed to "Changed by A".
    const auto changeEntry = [this](const char *activity) {
        return [this, activity] {
            selectTab(0);
            if (ctl(QStringLiteral("txtActivity")).Text() != QLatin1String(activity))
                click(QStringLiteral("moveprior"));
            ASSERT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QLatin1String(activity));
            click(QStringLiteral("modify"));
            type(QStringLiteral("txtActivity"), QStringLiteral("Changed by A"));
        };
    };
    const auto save = [this] { click(QStringLiteral("save")); };
    // The entry of `day` as stored and as shown: `activity`, and the end time B gave it.
    const auto entryIs = [this](const QDate &day, const QString &activity) {
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE Date = ?"), {Variant(day)}),
            1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE Date = ? AND "
                                       "Activity = ? AND EndTime = '11:45:00'"),
                        {Variant(day), Variant(activity)}),
                  1);
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_FALSE(gblnChangesPending);
        EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), activity);
        EXPECT_EQ(ctl(QStringLiteral("txtEndTime")).Text(), QStringLiteral("11:45"));
    };
    // What is known, and no more: whether the change or the new client was stored is not.
    const QString changedMeanwhile =
        QStringLiteral("Another user changed this record while the connection to the database was "
                       "lost.\r\nWhether your changes were saved before that cannot be told. The "
                       "record is shown as it is stored now.");
    const QString writtenMeanwhile = QStringLiteral(
        "Another user saved a record under the number of your entry, or changed your entry, while "
        "the connection to the database was lost.\r\nWhether your entry was saved cannot be told. "
        "The record stored under that number now is shown; if it is not yours, add your entry "
        "again.");
    const Case cases[] = {
        {"c: a changed time entry, cut before it reached the server",
         QStringLiteral("^UPDATE `TimeLog`"), Cut::BeforeFinal, changeEntry("Second entry"), save,
         byOther(QStringLiteral("UPDATE TimeLog SET EndTime = '11:45' WHERE Activity = 'Second "
                                "entry'")),
         changedMeanwhile, [&] { entryIs(monday.addDays(1), QStringLiteral("Second entry")); }},
        {"c: a changed time entry, its answer lost once stored",
         QStringLiteral("^UPDATE `TimeLog`"), Cut::WhenCommitted, changeEntry("First entry"), save,
         byOther(QStringLiteral("UPDATE TimeLog SET EndTime = '11:45' WHERE Activity = "
                                "'Changed by A'")),
         changedMeanwhile, [&] { entryIs(monday, QStringLiteral("Changed by A")); }},
        {"a deleted meal, cut before it reached the server",
         QStringLiteral("^DELETE FROM `LunchLog`"), Cut::BeforeFinal, [this] { selectTab(2); },
         [this] { click(QStringLiteral("delete")); },
         byOther(QStringLiteral("UPDATE LunchLog SET LunchPlace = 'Cafe' WHERE MealPurpose = "
                                "'Meal to delete'")),
         kDeleteChangedMeanwhileMessage,
         [this] {
             EXPECT_EQ(rows(QStringLiteral("SELECT LunchPlace FROM LunchLog")),
                       QList<QStringList>{{QStringLiteral("Cafe")}});
             EXPECT_EQ(gintEditMode[2], EditViewing);
             EXPECT_EQ(ctl(QStringLiteral("txtMealLocation")).Text(), QStringLiteral("Cafe"));
             EXPECT_EQ(ctl(QStringLiteral("txtMealPurpose")).Text(),
                       QStringLiteral("Meal to delete"));
             const long meals = count(QStringLiteral("SELECT COUNT(*) FROM LunchLog"));
             EXPECT_TRUE(status().endsWith(QStringLiteral(" of %1").arg(meals)))
                 << status().toStdString();
         },
         vbYes},
        {"a: a new meal, its answer lost once stored", QStringLiteral("^INSERT INTO `LunchLog`"),
         Cut::WhenCommitted,
         [this] {
             selectTab(2);
             click(QStringLiteral("new"));
             type(QStringLiteral("txtDateMeal"), md(monday));
             type(QStringLiteral("txtMealCost"), QStringLiteral("12.50"));
             type(QStringLiteral("txtMealLocation"), QStringLiteral("Diner"));
             type(QStringLiteral("txtMealPurpose"), QStringLiteral("Meal of A's"));
         },
         save,
         byOther(QStringLiteral("UPDATE LunchLog SET LunchPlace = 'Cafe' WHERE MealPurpose = "
                                "'Meal of A''s'")),
         QString(),
         [this] {
             EXPECT_EQ(rows(QStringLiteral("SELECT LunchPlace FROM LunchLog WHERE MealPurpose = "
                                           "'Meal of A''s'")),
                       QList<QStringList>{{QStringLiteral("Cafe")}});
             EXPECT_EQ(gintEditMode[2], EditViewing);
             EXPECT_FALSE(gblnChangesPending);
             EXPECT_EQ(ctl(QStringLiteral("txtMealPurpose")).Text(), QStringLiteral("Meal of A's"));
             EXPECT_EQ(ctl(QStringLiteral("txtMealLocation")).Text(), QStringLiteral("Cafe"));
         }},
        {"b: a new client, its answer lost once stored", QStringLiteral("^INSERT INTO `Clients`"),
         Cut::WhenCommitted,
         [&] {
             openClients();
             tool("new");
             enter("txtClientName", newClient);
             enter("txtCity", QStringLiteral("Albany"));
         },
         [] { tool("save"); },
         byOther(QStringLiteral("UPDATE Clients SET City = 'Boston' WHERE ClientName = '%1'")
                     .arg(newClient)),
         writtenMeanwhile,
         [&] {
             EXPECT_EQ(rows(QStringLiteral("SELECT City FROM Clients WHERE ClientName = ?"),
                            {Variant(newClient)}),
                       QList<QStringList>{{QStringLiteral("Boston")}});
             // Shown as stored under its number: no Save is left to store it a second time.
             EXPECT_EQ(gintEditMode[0], EditViewing);
             EXPECT_FALSE(gblnChangesPending);
             EXPECT_EQ(text("txtClientName"), newClient);
             EXPECT_EQ(text("txtCity"), QStringLiteral("Boston"));
             EXPECT_EQ(text("txtClientID"),
                       rows(QStringLiteral("SELECT ID FROM Clients WHERE ClientName = ?"),
                            {Variant(newClient)})
                           .value(0)
                           .value(0));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        ASSERT_FALSE(HasFatalFailure());
        const int cuts = relay->cuts();
        relay->cutAt(c.statement, c.when);
        qsizetype shown = boxes.shown.size();
        if (c.question != 0) {
            boxes.answer(c.question);
            ++shown;
        }
        boxes.answer(vbOK, c.meanwhile);
        try {
            c.step();
        } catch (const ProgramEnded &) {
            ADD_FAILURE() << "the program ended";
        }
        EXPECT_EQ(relay->cuts(), cuts + 1);
        ASSERT_EQ(boxes.shown.size(), shown + (c.told.isEmpty() ? 1 : 2))
            << boxes.prompts().join(QLatin1Char('|')).toStdString();
        expectRetryBoxes(shown, 1);
        if (!c.told.isEmpty()) {
            EXPECT_EQ(boxes.shown[shown + 1].prompt, c.told);
        }
        c.after();
    }
    tool("return");
}

// The server stops answering, the connection open (paused, as a server that hangs), just as the
// save of an entry reaches it: the retry box comes within the master connection's time-out (short
// here, for the test), never sooner and never the unexpected-error box. The server goes on while
// the box shows, or after an OK that found it still paused, when the box comes again within the
// time-out. OK then stores the entry exactly once, and the window shows it as stored.
TEST_F(ServerStoppedTest, ASaveThatTheServerStopsAnsweringGetsTheRetryBoxWithinTheTimeOut)
{
    gintMasterTimeout = 3;
    const qint64 timeoutMs = gintMasterTimeout * 1000;
    const qint64 marginMs = 2000; // a busy machine's share beyond the time-out
    ASSERT_NO_FATAL_FAILURE(startOnPrivateServer(
        [this] {
            addTime(monday, "08:00", "09:00", "First");
            addTime(monday.addDays(1), "08:00", "09:00", "Second");
        },
        true));
    const auto change = [this](const char *activity) {
        return [this, activity] {
            selectTab(0);
            click(QStringLiteral("modify"));
            type(QStringLiteral("txtActivity"), QLatin1String(activity));
        };
    };
    const auto add = [this](const char *activity) {
        return [this, activity] {
            selectTab(0);
            click(QStringLiteral("new"));
            type(QStringLiteral("txtDateTime"), md(monday));
            type(QStringLiteral("txtStartTime"), QStringLiteral("10:00"));
            type(QStringLiteral("txtEndTime"), QStringLiteral("11:30"));
            type(QStringLiteral("cboClient"), QStringLiteral("Acme"));
            type(QStringLiteral("txtActivity"), QLatin1String(activity));
        };
    };
    struct Case
    {
        const char *what;
        std::function<void()> before; // the entry typed, the server answering
        QString pausedAt;             // the statement the server is paused with, unread
        const char *activity;         // what the entry's save stores
        long entries;                 // in the log once it is stored
        bool okWhilePaused = false;   // the user's OK finds the server still paused
    };
    const Case cases[] = {
        {"a changed entry, the server goes on while the box shows", change("Changed once"),
         QStringLiteral("^UPDATE `TimeLog`"), "Changed once", 2},
        {"a changed entry, OK while the server is paused", change("Changed again"),
         QStringLiteral("^UPDATE `TimeLog`"), "Changed again", 2, true},
        {"a new entry, the server paused at its insert", add("Added once"),
         QStringLiteral("^INSERT INTO `TimeLog`"), "Added once", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        ASSERT_FALSE(HasFatalFailure());
        relay->whenSent(c.pausedAt, [this] { server.pause(); });
        const qsizetype shown = boxes.shown.size();
        QElapsedTimer clock;
        QList<qint64> boxAfterMs; // since the Save, then since the OK before
        const auto boxShows = [&] {
            boxAfterMs << clock.restart();
            EXPECT_TRUE(server.paused);
        };
        if (c.okWhilePaused)
            boxes.answer(vbOK, boxShows);
        boxes.answer(vbOK, [&] {
            boxShows();
            server.resume();
        });
        clock.start();
        try {
            click(QStringLiteral("save"));
        } catch (const ProgramEnded &) {
            ADD_FAILURE() << "the program ended";
        }
        server.resume();
        const int retries = c.okWhilePaused ? 2 : 1;
        EXPECT_EQ(boxes.shown.size(), shown + retries)
            << boxes.prompts().join(QLatin1Char('|')).toStdString();
        expectRetryBoxes(shown, retries);
        ASSERT_EQ(boxAfterMs.size(), retries);
        for (const qint64 ms : std::as_const(boxAfterMs)) {
            EXPECT_GE(ms, timeoutMs - 100);
            EXPECT_LE(ms, timeoutMs + marginMs);
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE Activity = ?"),
                        {Variant(QLatin1String(c.activity))}),
                  1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog")), c.entries);
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_FALSE(gblnChangesPending);
        EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QLatin1String(c.activity));
        EXPECT_EQ(gridRows(0), c.entries);
    }
}

TEST_F(ServerStoppedTest, TheStatusCheckOffersTheRetryBoxAndCancelEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(startOnPrivateServer());

    server.stop();
    clientID = 0; // nothing to clean up on a server that is gone

    // The next status check finds the server gone: the retry box, OK tries again (still gone:
    // the box again), Cancel ends the program as the user's choice.
    const qsizetype shown = boxes.shown.size();
    boxes.answer(vbOK);
    boxes.answer(vbCancel);
    bool ended = false;
    try {
        MainMenu::Timer1Hook();
    } catch (const ProgramEnded &) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    expectRetryBoxes(shown, 2);
    ASSERT_EQ(boxes.shown.size(), shown + 3);
    EXPECT_EQ(boxes.shown.last().prompt, QStringLiteral("Program terminated by user"));
}

TEST_F(ServerStoppedTest, CheckForUpdatesOffersTheRetryBoxInsteadOfEndingWithAnError)
{
    ASSERT_NO_FATAL_FAILURE(startOnPrivateServer());

    server.stop();
    clientID = 0; // nothing to clean up on a server that is gone

    // Help, Check for updates: its status check reads from the server, which is gone. The user
    // gets the retry box as at the timer's check (OK tries again, Cancel ends as the user's
    // choice), never the unexpected-error box.
    const qsizetype shown = boxes.shown.size();
    boxes.answer(vbOK);
    boxes.answer(vbCancel);
    bool ended = false;
    try {
        window().mnuUpdateCheck_Click();
    } catch (const ProgramEnded &) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    expectRetryBoxes(shown, 2);
}

TEST_F(ServerStoppedTest, WorkOfATransactionLostWithTheServerGivesTheCommandUp)
{
    ASSERT_NO_FATAL_FAILURE(startOnPrivateServer(
        [this] { exec(QStringLiteral("INSERT INTO ReportData ([Day]) VALUES ('Kept')")); }, true));
    const auto reportDays = [this] {
        return rows(QStringLiteral("SELECT [Day] FROM ReportData ORDER BY [Date]"));
    };
    const QDate month(2024, 2, 1);
    // A command whose rows are written in a transaction begun and committed by hand, which the
    // data layer cannot make again on a new connection (the blank log's builder has one that is
    // made again: BlankLogLostSessionTest); whether it went on after its rows.
    const auto writeMonth = [&] {
        bool wentOn = false;
        runEventHandler(QStringLiteral("frmReports:mnuPrint_Click"), [&] {
            try {
                gcnnMaster.BeginTrans();
                gcnnMaster.Execute(QStringLiteral("DELETE FROM ReportData"));
                for (QDate d = month; d.month() == month.month(); d = d.addDays(1))
                    gcnnMaster.Execute(
                        QStringLiteral("INSERT INTO ReportData ([Day], [Date]) VALUES (?, ?)"),
                        {Variant(d.toString(QStringLiteral("dddd"))), Variant(d)});
                gcnnMaster.CommitTrans();
            } catch (const VbError &e) {
                try {
                    gcnnMaster.RollbackTrans();
                } catch (const VbError &) {
                }
                UnexpectedError(QStringLiteral("WriteMonth"), e);
            }
            wentOn = true;
        });
        return wentOn;
    };

    // The connection goes after the old rows' delete and the first new row: the work cannot be
    // written again on a new connection, so the command is given up once the user has connected
    // again, without the unexpected-error box, and the rows of before stay.
    relay->cutAt(QStringLiteral("^INSERT INTO ReportData"), ServerRelay::Cut::AtItsAnswer);
    const qsizetype shown = boxes.shown.size();
    boxes.answer(vbOK);
    EXPECT_FALSE(writeMonth());
    EXPECT_EQ(relay->cuts(), 1);
    ASSERT_EQ(boxes.shown.size(), shown + 1)
        << boxes.prompts().join(QLatin1Char('|')).toStdString();
    expectRetryBoxes(shown, 1);
    EXPECT_EQ(reportDays(), QList<QStringList>{{QStringLiteral("Kept")}});
    EXPECT_TRUE(logText().contains(QStringLiteral("WriteMonth given up")));

    // Given again, the command writes the month on the new connection.
    EXPECT_TRUE(writeMonth());
    EXPECT_EQ(boxes.shown.size(), shown + 1);
    const QList<QStringList> days = reportDays();
    EXPECT_EQ(days.size(), month.daysInMonth());
    EXPECT_FALSE(days.contains(QStringList{QStringLiteral("Kept")}));
}

} // namespace
} // namespace zentrak::test
