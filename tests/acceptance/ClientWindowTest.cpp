// The client window driven as a user drives it, opened from the main window's Clients command, on
// the shipped database file and on the MariaDB test server: its pages, the project figures, the
// readings of typed amounts, the agency-rate rule, the active-projects filter, adding clients and
// purchase orders, and activations over another page.
//
// On the shared server the window lists every test's clients, so a test goes to its own rows by
// their IDs. The rows a test adds get IDs above a sentinel row of its own (the largest ID plus
// one), held under a server lock while the test runs, so no other test's IDs are ever taken.

#include "ClientWindowFixture.h"
#include "support/TypingAhead.h"

#include "clients/frmClients.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/modEntryHelpers.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/forms/Widgets.h"
#include "platform/vb/Runtime.h"
#include "timelog/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <functional>

namespace zentrak::test {
namespace {

// ID of the sentinel client, agency and project that each test inserts on the server.
// removeOwnRows deletes every row whose ID or client ID is at or above it. Projects seeded on the
// server start at kSentinel + 100, and a client the program adds there gets kSentinel + 1.
constexpr long kSentinel = 1900000000L;

class ClientWindowTest : public ClientWindowFixture
{
protected:
    void SetUp() override
    {
        ClientWindowFixture::SetUp();
        // The program is started on the engine the test is instantiated with.
        // ASSERT_NO_FATAL_FAILURE ends SetUp if the start failed.
        ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
        if (engine == Engine::Server) {
            // GET_LOCK returns 1 only when it gets the named lock within 100 seconds. m_locked is
            // set after the assertion, so TearDown releases only a lock that is actually held.
            ASSERT_EQ(count(QStringLiteral("SELECT GET_LOCK('zentrak-client-window', 100)")), 1);
            m_locked = true;
            // Rows left by an earlier run that stopped early are removed first; a leftover row
            // with kSentinel as its ID would make the inserts below collide.
            removeOwnRows();
            // The sentinel client is inactive. As the largest ID, it makes the next client ID the
            // program assigns kSentinel + 1.
            exec(QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName) VALUES (?, 0, "
                                "'~ sentinel')"),
                 {Variant(kSentinel)});
            exec(QStringLiteral("INSERT INTO Agencies (ID, IsActive, AgencyName) VALUES (?, 0, "
                                "'~ sentinel')"),
                 {Variant(kSentinel)});
            // The sentinel project belongs to the sentinel client, so both the ID and the ClientID
            // conditions in removeOwnRows remove it.
            exec(QStringLiteral("INSERT INTO Projects (ID, ClientID, ProjectDescription) VALUES "
                                "(?, ?, '~ sentinel')"),
                 {Variant(kSentinel), Variant(kSentinel)});
        } else {
            // The database file holds this test's rows only.
            exec(QStringLiteral("DELETE FROM Agencies"));
        }
        // The main window is shown only after the data is in place, so it starts on the seeded
        // state.
        showMainWindow();
    }

    void TearDown() override
    {
        // Clean-up runs only while the lock is held. Any exception is swallowed so that the base
        // TearDown still runs.
        if (m_locked) {
            try {
                removeOwnRows();
                // RELEASE_LOCK is sent through count, and its result is ignored.
                count(QStringLiteral("SELECT RELEASE_LOCK('zentrak-client-window')"));
            } catch (const std::exception &) {
            }
        }
        ClientWindowFixture::TearDown();
    }

    void removeOwnRows()
    {
        // Purchase orders are also removed for the fixture's clientID and otherClientID, which lie
        // below the sentinel, because the tests add orders for them. Orders and projects are
        // deleted before agencies and clients.
        const QList<Variant> ids{Variant(kSentinel), Variant(clientID), Variant(otherClientID)};
        exec(QStringLiteral("DELETE FROM POs WHERE ClientID >= ? OR ClientID = ? OR ClientID = ?"),
             ids);
        // Projects go by their own ID or by their client's ID at or above the sentinel.
        exec(QStringLiteral("DELETE FROM Projects WHERE ID >= ? OR ClientID >= ?"),
             {Variant(kSentinel), Variant(kSentinel)});
        exec(QStringLiteral("DELETE FROM Agencies WHERE ID >= ?"), {Variant(kSentinel)});
        exec(QStringLiteral("DELETE FROM Clients WHERE ID >= ?"), {Variant(kSentinel)});
    }

    // A time entry of the project on day `day` of the test's week, `hours` long from 08:00.
    void addTime(long project, int day, double hours)
    {
        // The end time is 08:00 plus the hours; 12.5 hours is 45000 seconds, giving 20:30:00. The
        // calls here pass at most 12.5 hours.
        const QTime end = QTime(8, 0).addSecs(int(hours * 3600));
        // Every entry is logged for clientID with no credit hours, so it counts toward the fixture
        // client's project figures.
        exec(QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, ClientID, ProjectID, "
                            "CreditHours) VALUES (?, ?, ?, ?, ?, 0)"),
             {Variant(monday.addDays(day)), Variant("08:00:00"),
              Variant(end.toString(QStringLiteral("HH:mm:ss"))), Variant(clientID),
              Variant(project)});
    }

    // IDs of the projects a test seeds: on the shared server above the sentinel, where no other
    // test's IDs ever are (the server lock keeps this test alone there).
    long projectBase() const { return engine == Engine::Server ? kSentinel + 100 : clientID * 10; }

    // Set only once GET_LOCK has succeeded on the server; it tells TearDown to clean up and
    // release the lock.
    bool m_locked = false;
};

// --- An empty database: the file engine only, since the shared server always holds clients. ---

class ClientWindowFileTest : public ClientWindowTest
{
};

TEST_P(ClientWindowFileTest, AnEmptyDatabaseOffersOnlyNewAndRefusesAnOrphanProject)
{
    // Projects are deleted before clients, so no project is left without its client.
    exec(QStringLiteral("DELETE FROM Projects"));
    exec(QStringLiteral("DELETE FROM Clients"));
    frmClients &w = openClients();
    // Opening the client window hides the main window; Return shows it again, as the last
    // activation test checks.
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(w.Caption(), QStringLiteral("Zentrak - Client/Agent/Project Information"));
    EXPECT_TRUE(boxes.prompts().isEmpty());
    // gintEditMode holds one mode per page; index 0 is the clients page.
    EXPECT_EQ(gintEditMode[0], EditNoRecords);
    EXPECT_EQ(clientStatus(), QStringLiteral("Dataset is Empty"));
    EXPECT_TRUE(enabled("new"));
    // On an empty dataset every button but New is disabled. The streamed name tells which button
    // failed.
    for (const char *k : {"modify", "save", "cancel", "print", "movefirst", "search"})
        EXPECT_FALSE(enabled(k)) << k;
    EXPECT_EQ(text("txtClientID"), QString());

    // On the projects and purchase-order pages New is refused with a message, and the page stays
    // without records.
    for (int tab : {1, 3}) {
        page(tab);
        EXPECT_EQ(gintEditMode[std::size_t(tab)], EditNoRecords);
        EXPECT_EQ(clientStatus(), QStringLiteral("Dataset is Empty"));
        // The list is cleared so that the count covers only the boxes shown by New.
        boxes.shown.clear();
        tool("new");
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown[0].prompt.startsWith("Please add or select a client first"));
        EXPECT_EQ(gintEditMode[std::size_t(tab)], EditNoRecords);
    }
    // The refused New wrote no project.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Projects")), 0);

    // The first client ever gets ID 1 and is shown after its save.
    page(0);
    tool("new");
    EXPECT_TRUE(enabled("save")); // the Active box was ticked
    enter("txtClientName", QStringLiteral("First Client"));
    tool("save");
    EXPECT_EQ(gintEditMode[0], EditViewing);
    // The first client in an empty table gets ID 1.
    EXPECT_EQ(text("txtClientID"), QStringLiteral("1"));
    EXPECT_EQ(text("txtClientName"), QStringLiteral("First Client"));
    EXPECT_EQ(clientStatus(), QStringLiteral("Record 1 of 1"));
    // The purchase-order heading takes the client's name.
    EXPECT_EQ(c(QStringLiteral("lblClientName")).Caption(),
              QStringLiteral("First Client Purchase Orders"));
}

TEST_P(ClientWindowFileTest, AnIDBelowOneIsNeverStored)
{
    exec(QStringLiteral("DELETE FROM Projects"));
    exec(QStringLiteral("DELETE FROM Clients"));
    // The only client has ID -10, so the largest ID plus one is -9, below one. Save is refused,
    // the page stays in adding with the name still typed, and no second row appears.
    exec(QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName) VALUES (-10, -1, 'Odd')"));
    openClients();
    tool("new");
    enter("txtClientName", QStringLiteral("Next"));
    boxes.shown.clear();
    tool("save");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith(QStringLiteral("No new ID could be made")));
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_EQ(text("txtClientName"), QStringLiteral("Next"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Clients")), 1);
}

// --- Both engines ---

TEST_P(ClientWindowTest, ProjectFiguresFromTheProjectItsOrderAndTheTimeLog)
{
    const long p = projectBase();
    const Variant start(QDate(2001, 1, 1));
    const Variant null = Variant::null();
    // The extra values are: 40 project hours, a rate of 100, rate code 0, no order and a start
    // date.
    addProject(p + 1, clientID, QStringLiteral("F1 plain"),
               {Variant(40.0), Variant(100.0), Variant(short(0)), null, start});
    addProject(p + 2, clientID, QStringLiteral("F2 over"),
               {Variant(10.0), Variant(100.0), Variant(short(0)), null, start});
    // F3 and F4 have zero hours but name the orders D-1 and H-1 added below, so their units come
    // from those orders.
    addProject(p + 3, clientID, QStringLiteral("F3 dollar order"),
               {Variant(0.0), Variant(125.0), Variant(short(0)), Variant("D-1"), start});
    addProject(p + 4, clientID, QStringLiteral("F4 hours order"),
               {Variant(0.0), Variant(50.0), Variant(short(0)), Variant("H-1"), start});
    // Rate codes 3, 6 and -1 give the units labels Bi-Weeks, Item and a blank; with no hours the
    // units box is blank.
    addProject(p + 5, clientID, QStringLiteral("F5 bi-weeks"),
               {Variant(0.0), Variant(0.0), Variant(short(3)), null, start});
    addProject(p + 6, clientID, QStringLiteral("F6 items"),
               {Variant(0.0), Variant(0.0), Variant(short(6)), null, start});
    addProject(p + 7, clientID, QStringLiteral("F7 none"),
               {Variant(0.0), Variant(0.0), Variant(short(-1)), null, start});
    // Order "100" is added for otherClientID, so F8 names an order that is not one of this
    // client's.
    addProject(p + 8, clientID, QStringLiteral("F8 other client's order"),
               {Variant(40.0), Variant(10.0), Variant(short(0)), Variant("100"), start});
    addOrder(clientID, QStringLiteral("D-1"), 0, 10000);
    addOrder(clientID, QStringLiteral("H-1"), 1, 120);
    addOrder(otherClientID, QStringLiteral("100"), 1, 500);
    // F1 and F2 each get 12.5 hours on their own day.
    addTime(p + 1, 0, 12.5);
    addTime(p + 2, 1, 12.5);

    openClients();
    // On the server the window also lists other tests' clients, so the test moves to its own
    // client by ID.
    ASSERT_TRUE(showClient(clientID));
    page(1);
    EXPECT_TRUE(c(QStringLiteral("mnuSortOptions")).Enabled());
    // F1: 40 hours at 100 gives a total of $4,000.00; 12.50 hours used leaves 27.50, and 12.5 ×
    // 100 billed is $1,250.00. F2: 10 less 12.5 shows (2.50). F3: the $10,000 order at 125 gives
    // 80.00 hours, with the order's amount as the total. F8: 40 × 10 gives $400.00, and it alone
    // shows the add-order button.
    const struct
    {
        const char *project, *label, *units, *used, *remaining, *total, *billed, *po;
        bool addButton;
    } cases[] = {
        {"F1 plain", "Project Hours:", "40.00", "12.50", "27.50", "$4,000.00", "$1,250.00", "",
         false},
        {"F2 over", "Project Hours:", "10.00", "12.50", "(2.50)", "$1,000.00", "$1,250.00", "",
         false},
        {"F3 dollar order", "Project Hours:", "80.00", "0.00", "", "$10,000.00", "$0.00", "D-1",
         false},
        {"F4 hours order", "Project Hours:", "120.00", "0.00", "", "$0.00", "$0.00", "H-1", false},
        {"F5 bi-weeks", "Project Bi-Weeks:", "", "0.00", "", "$0.00", "$0.00", "", false},
        {"F6 items", "Project Item:", "", "0.00", "", "$0.00", "$0.00", "", false},
        {"F7 none", "Project :", "", "0.00", "", "$0.00", "$0.00", "", false},
        {"F8 other client's order", "Project Hours:", "40.00", "0.00", "40.00", "$400.00", "$0.00",
         "100", true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.project);
        // Each project is found on the projects page by its description.
        ASSERT_TRUE(showRow("txtProjectDesc", QLatin1String(k.project)));
        EXPECT_EQ(c(QStringLiteral("lblProjectUnits")).Caption(), QLatin1String(k.label));
        EXPECT_EQ(text("txtProjectHours"), QLatin1String(k.units));
        EXPECT_EQ(text("txtUsed"), QLatin1String(k.used));
        EXPECT_EQ(text("txtRemainingHours"), QLatin1String(k.remaining));
        EXPECT_EQ(text("txtContractTotalDollar"), QLatin1String(k.total));
        EXPECT_EQ(text("txtTotalBilled"), QLatin1String(k.billed));
        EXPECT_EQ(text("txtPO"), QLatin1String(k.po));
        EXPECT_EQ(text("txtCreditHours"), QStringLiteral("0.00"));
        // Element 1 of the cmdAddPO array is the button on the projects page.
        EXPECT_EQ(c(QStringLiteral("cmdAddPO"), 1).Visible(), k.addButton);
        EXPECT_EQ(text("txtStartDate"), QStringLiteral("01/01/2001"));
        EXPECT_EQ(text("txtEndDate"), QString());
        EXPECT_EQ(gintEditMode[1], EditViewing);
        // Only viewing is going on, so Save stays disabled for every project.
        EXPECT_FALSE(enabled("save"));
    }
    // A client display hides the button again.
    page(0);
    EXPECT_FALSE(c(QStringLiteral("cmdAddPO"), 1).Visible());
    // The sort menu is enabled only while the projects page is shown.
    EXPECT_FALSE(c(QStringLiteral("mnuSortOptions")).Enabled());

    // The purchase orders of the client, by number, under its heading.
    page(3);
    EXPECT_EQ(c(QStringLiteral("lblClientName")).Caption(),
              text("txtClientName") + QStringLiteral(" Purchase Orders"));
    // Only this client's two orders are counted; otherClientID's order "100" is not listed.
    EXPECT_EQ(glngRecordCount[3], 2);
    EXPECT_EQ(text("txtPONumber"), QStringLiteral("D-1"));
    EXPECT_EQ(text("txtDollarAmount"), QStringLiteral("$10,000.00"));
    // optType(0) is selected for D-1, stored with type 0; optType(1) is selected for H-1, stored
    // with type 1.
    EXPECT_TRUE(c(QStringLiteral("optType"), 0).Value().toBool());
    tool("movenext");
    EXPECT_EQ(text("txtPONumber"), QStringLiteral("H-1"));
    EXPECT_EQ(text("txtDollarAmount"), QStringLiteral("$120.00"));
    EXPECT_TRUE(c(QStringLiteral("optType"), 1).Value().toBool());
    // Even with the hours type selected, the amount's label reads Dollar Amount.
    EXPECT_EQ(c(QStringLiteral("lblType")).Caption(), QStringLiteral("Dollar Amount:"));
}

// Typed on without waiting for the window: a phone number's first digits come while the window
// still shows the field's prompt, the rest after; the number is stored whole.
TEST_P(ClientWindowTest, APhoneTypedRightAfterTabIsStoredWhole)
{
    openClients();
    ASSERT_TRUE(showClient(clientID));
    tool("modify");
    // The focus starts in ZIP, so the Tab at the start of the first keys moves on to Phone before
    // the digits arrive.
    c(QStringLiteral("txtZIP")).SetFocus();
    letTheProgramTakeIt();
    for (const char *keys : {"\t(55", "5) 123-4567"}) {
        typeAhead(QLatin1String(keys));
        letTheProgramTakeIt();
    }
    tool("save");
    // rows gives each result row as a list of strings.
    EXPECT_EQ(rows(QStringLiteral("SELECT Phone FROM Clients WHERE ID = ?"), {Variant(clientID)}),
              (QList<QStringList>{{QStringLiteral("(555) 123-4567")}}));
}

TEST_P(ClientWindowTest, TypedAmountsAreStoredInFullOrRefused)
{
    const long p = projectBase();
    // The project starts with 1 hour at a rate of 10.
    addProject(p, clientID, QStringLiteral("Readings"),
               {Variant(1.0), Variant(10.0), Variant(short(0)), Variant::null(),
                Variant(QDate(2001, 1, 1))});
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(1);
    ASSERT_EQ(text("txtProjectDesc"), QStringLiteral("Readings"));
    // A thousands separator, parentheses for a negative value and a dollar sign are all read:
    // "1,000" gives 1000, "(3.50)" gives -3.5 and "$1,234.50" gives 1234.5. Text that is not a
    // number, such as the letter O in "5O.00" or "12 per hour", is refused. An empty field is
    // stored as 0.
    const struct
    {
        const char *field, *typed, *column;
        bool stored;
        double value;
    } cases[] = {
        {"txtProjectHours", "1,000", "ProjectHours", true, 1000},
        {"txtProjectHours", "5O.00", "ProjectHours", false, 0},
        {"txtRemainingHours", "(3.50)", "RemainingHours", true, -3.5},
        {"txtClientRate", "$1,234.50", "ClientBillRate", true, 1234.5},
        {"txtClientRate", "12 per hour", "ClientBillRate", false, 0},
        {"txtProjectHours", "", "ProjectHours", true, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.field) + " " + k.typed);
        // Every case starts with Modify, because the previous save or cancel left the page
        // viewing.
        tool("modify");
        ASSERT_EQ(gintEditMode[1], EditModifying);
        enter(k.field, QLatin1String(k.typed));
        boxes.shown.clear();
        tool("save");
        if (k.stored) {
            EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join("|").toStdString();
            EXPECT_EQ(gintEditMode[1], EditViewing);
            auto stored = rows(QStringLiteral("SELECT ") + QLatin1String(k.column) +
                                   QStringLiteral(" FROM Projects WHERE ID = ?"),
                               {Variant(p)});
            ASSERT_EQ(stored.size(), 1);
            EXPECT_DOUBLE_EQ(stored[0][0].toDouble(), k.value);
        } else {
            // A refused value raises one box that quotes the typed text. The page keeps modifying,
            // with the focus and the text still in the field.
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_TRUE(boxes.shown[0].prompt.contains(QLatin1String(k.typed)));
            EXPECT_EQ(gintEditMode[1], EditModifying);
            EXPECT_TRUE(c(QLatin1String(k.field)).hasFocus());
            EXPECT_EQ(text(k.field), QLatin1String(k.typed));
            // The Yes answers Cancel's question about the discarded edit; the boxes get their
            // answers before the action that raises them.
            boxes.answer(vbYes);
            tool("cancel");
            EXPECT_EQ(gintEditMode[1], EditViewing);
        }
    }
}

// A new project: the units come from the order named or from what is typed, the remainder and the
// total follow them, and the row holds what the page showed at Save, which it shows again.
TEST_P(ClientWindowTest, ANewProjectStoresTheFiguresItShows)
{
    addOrder(clientID, QStringLiteral("H-120"), 1, 120);
    addOrder(clientID, QStringLiteral("D-10K"), 0, 10000);
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(1);
    // N1 takes 120 hours from the order, and 120 × 50 gives $6,000.00. N2: 10,000 / 125 = 80. N5:
    // 10,000 / 90 = 111.111…, shown and stored as 111.11. N3's typed 40 × 20 gives $800.00. N4 has
    // no units, so it shows blanks and $0.00 and stores 0. With nothing used, the remainder always
    // equals the units.
    const struct
    {
        const char *name, *po, *units, *rate;
        const char *shownUnits, *shownRemaining, *shownTotal;
        double storedUnits;
    } cases[] = {
        {"N1 hours order", "H-120", nullptr, "50", "120.00", "120.00", "$6,000.00", 120},
        {"N2 dollar order", "D-10K", nullptr, "125", "80.00", "80.00", "$10,000.00", 80},
        {"N5 dollar order at 90", "D-10K", nullptr, "90", "111.11", "111.11", "$10,000.00", 111.11},
        {"N3 units typed", "", "40.00", "20", "40.00", "40.00", "$800.00", 40},
        {"N4 no units", "", nullptr, "20", "", "", "$0.00", 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        tool("new");
        ASSERT_EQ(gintEditMode[1], EditAdding);
        enter("txtProjectDesc", QLatin1String(k.name));
        // N3 and N4 pass an empty order number, so the field is only entered and left.
        enter("txtPO", QLatin1String(k.po));
        if (k.units)
            enter("txtProjectHours", QLatin1String(k.units));
        enter("txtStartDate", QStringLiteral("01/01/2001"));
        // The rate is typed last, so the expectations below read the figures once every input is
        // in.
        enter("txtClientRate", QLatin1String(k.rate));
        EXPECT_EQ(text("txtProjectHours"), QLatin1String(k.shownUnits));
        EXPECT_EQ(text("txtRemainingHours"), QLatin1String(k.shownRemaining));
        EXPECT_EQ(text("txtContractTotalDollar"), QLatin1String(k.shownTotal));
        EXPECT_EQ(text("txtUsed"), QStringLiteral("0.00"));
        boxes.shown.clear();
        tool("save");
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join("|").toStdString();
        // The row is looked up by its description, because the program assigns the new project's
        // ID.
        const auto stored = rows(QStringLiteral("SELECT ProjectHours, RemainingHours FROM Projects "
                                                "WHERE ClientID = ? AND ProjectDescription = ?"),
                                 {Variant(clientID), Variant(QLatin1String(k.name))});
        ASSERT_EQ(stored.size(), 1);
        EXPECT_DOUBLE_EQ(stored[0][0].toDouble(), k.storedUnits);
        EXPECT_DOUBLE_EQ(stored[0][1].toDouble(), k.storedUnits);
        // Displayed again, the project shows the figures it was saved with.
        ASSERT_TRUE(showRow("txtProjectDesc", QLatin1String(k.name)));
        EXPECT_EQ(text("txtProjectHours"), QLatin1String(k.shownUnits));
        EXPECT_EQ(text("txtRemainingHours"), QLatin1String(k.shownRemaining));
        EXPECT_EQ(text("txtContractTotalDollar"), QLatin1String(k.shownTotal));
    }
}

// A project at $90 an hour given an order: a dollar order's contract total is the order's amount,
// however its units round, once the number is typed, after Save and whenever the project is shown
// again; the units stored are the rounded ones. An hours order's total is the rate times its hours.
TEST_P(ClientWindowTest, ADollarOrdersContractTotalIsTheOrdersAmount)
{
    const long p = projectBase();
    const Variant start(QDate(2001, 1, 1));
    addOrder(clientID, QStringLiteral("PO-D10K"), 0, 10000);
    addOrder(clientID, QStringLiteral("PO-D15K"), 0, 15000);
    addOrder(clientID, QStringLiteral("PO-H120"), 1, 120);
    addProject(p + 1, clientID, QStringLiteral("T1 at ninety"),
               {Variant(0.0), Variant(90.0), Variant(short(0)), Variant::null(), start});
    // T2 is only somewhere to move to and back from, so that T1 is redisplayed from the database.
    addProject(p + 2, clientID, QStringLiteral("T2 elsewhere"),
               {Variant(1.0), Variant(10.0), Variant(short(0)), Variant::null(), start});
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(1);
    // At 90 an hour, 10,000 / 90 = 111.111… rounds to 111.11, and the total stays $10,000.00, not
    // 111.11 × 90 = $9,999.90. 15,000 / 90 rounds to 166.67, and the total stays $15,000.00, not
    // $15,000.30. The hours order gives 120 × 90 = $10,800.00.
    const struct
    {
        const char *po, *units, *total;
        double stored;
    } cases[] = {
        {"PO-D10K", "111.11", "$10,000.00", 111.11},
        {"PO-D15K", "166.67", "$15,000.00", 166.67},
        {"PO-H120", "120.00", "$10,800.00", 120},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.po);
        // Each case starts from T1 holding the order saved by the case before.
        ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("T1 at ninety")));
        tool("modify");
        ASSERT_EQ(gintEditMode[1], EditModifying);
        enter("txtPO", QLatin1String(k.po));
        EXPECT_EQ(text("txtProjectHours"), QLatin1String(k.units));
        EXPECT_EQ(text("txtContractTotalDollar"), QLatin1String(k.total));
        boxes.shown.clear();
        tool("save");
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join("|").toStdString();
        EXPECT_EQ(gintEditMode[1], EditViewing);
        EXPECT_EQ(text("txtContractTotalDollar"), QLatin1String(k.total));
        const auto stored =
            rows(QStringLiteral("SELECT ProjectHours, PONumber FROM Projects WHERE ID = ?"),
                 {Variant(p + 1)});
        ASSERT_EQ(stored.size(), 1);
        EXPECT_DOUBLE_EQ(stored[0][0].toDouble(), k.stored);
        // rows returns text, so the stored order number is compared as a string.
        EXPECT_EQ(stored[0][1], QLatin1String(k.po));
        ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("T2 elsewhere")));
        ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("T1 at ninety")));
        EXPECT_EQ(text("txtProjectHours"), QLatin1String(k.units));
        EXPECT_EQ(text("txtContractTotalDollar"), QLatin1String(k.total));
    }
}

// A project being modified: the remainder follows a rate that changes a dollar order's units and a
// rate code that counts the time used in other units; Save stores the remainder shown, and the
// page shows it again afterwards.
TEST_P(ClientWindowTest, TheRemainderStoredIsTheRemainderShown)
{
    const long p = projectBase();
    const Variant start(QDate(2001, 1, 1));
    addOrder(clientID, QStringLiteral("D-10K"), 0, 10000);
    // R1 has 100 hours at 100 on the D-10K order; R2 has 40 hours at 10 with no order.
    addProject(p + 1, clientID, QStringLiteral("R1 on an order"),
               {Variant(100.0), Variant(100.0), Variant(short(0)), Variant("D-10K"), start});
    addProject(p + 2, clientID, QStringLiteral("R2 by the hour"),
               {Variant(40.0), Variant(10.0), Variant(short(0)), Variant::null(), start});
    // Each 12.5 hours over two days of one week.
    for (int day : {0, 2}) {
        // Day 0 goes to R1 (days 0 and 1) and day 2 to R2 (days 2 and 3); each gets 10 hours, then
        // 2.5 the next day, 12.5 in all.
        const long project = p + 1 + day / 2;
        addTime(project, day, 10);
        addTime(project, day + 1, 2.5);
    }
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(1);
    const struct
    {
        const char *project, *field, *typed;
        const char *label, *used, *units, *remaining;
        double storedRemaining;
        int storedRateCode;
    } cases[] = {
        // 10,000 over 80 is 125 units, less the 12.5 used.
        {"R1 on an order", "txtClientRate", "80", "Project Hours:", "12.50", "125.00", "112.50",
         112.5, 0},
        // Counted in days, the two days of entries leave 38 of the 40.
        {"R2 by the hour", "cboRateCode", "1", "Project Days:", "2.00", "40.00", "38.00", 38, 1},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.project);
        ASSERT_TRUE(showRow("txtProjectDesc", QLatin1String(k.project)));
        // Before the change both projects show their 12.5 hours used, counted in hours.
        EXPECT_EQ(text("txtUsed"), QStringLiteral("12.50"));
        tool("modify");
        // The rate code is chosen by selecting the list entry whose item data equals the code, not
        // by typing.
        if (QLatin1String(k.field) == QLatin1String("cboRateCode")) {
            Control &list = c(QStringLiteral("cboRateCode"));
            for (int i = 0; i < list.ListCount(); ++i)
                if (list.ItemData(i) == QString(k.typed).toLong())
                    list.setListIndex(i);
            QCoreApplication::processEvents();
        } else {
            enter(k.field, QLatin1String(k.typed));
        }
        EXPECT_EQ(c(QStringLiteral("lblProjectUnits")).Caption(), QLatin1String(k.label));
        EXPECT_EQ(text("txtUsed"), QLatin1String(k.used));
        EXPECT_EQ(text("txtProjectHours"), QLatin1String(k.units));
        EXPECT_EQ(text("txtRemainingHours"), QLatin1String(k.remaining));
        boxes.shown.clear();
        tool("save");
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join("|").toStdString();
        EXPECT_EQ(gintEditMode[1], EditViewing);
        const auto stored =
            rows(QStringLiteral("SELECT RemainingHours, RateCode FROM Projects WHERE ClientID = ? "
                                "AND ProjectDescription = ?"),
                 {Variant(clientID), Variant(QLatin1String(k.project))});
        ASSERT_EQ(stored.size(), 1);
        EXPECT_DOUBLE_EQ(stored[0][0].toDouble(), k.storedRemaining);
        EXPECT_EQ(stored[0][1].toInt(), k.storedRateCode);
        // After Save the page shows the same label and figures it showed before.
        EXPECT_EQ(c(QStringLiteral("lblProjectUnits")).Caption(), QLatin1String(k.label));
        EXPECT_EQ(text("txtUsed"), QLatin1String(k.used));
        EXPECT_EQ(text("txtRemainingHours"), QLatin1String(k.remaining));
    }
}

// A project with time logged keeps its client: another client chosen is refused with the reason
// and put back, so the page keeps the project's own figures and Save stores no move; a project
// without time moves.
TEST_P(ClientWindowTest, AProjectWithLoggedTimeKeepsItsClient)
{
    const long p = projectBase();
    const Variant start(QDate(2001, 1, 1));
    const Variant null = Variant::null();
    // Rate code 1 counts in days.
    addProject(p + 1, clientID, QStringLiteral("Audit Days"),
               {Variant(10.0), Variant(100.0), Variant(short(1)), null, start});
    addProject(p + 2, clientID, QStringLiteral("Not started"),
               {Variant(10.0), Variant(100.0), Variant(short(1)), null, start});
    // Three 8-hour entries on three days count as 3.00 days used, which leaves 7.00 of 10.
    for (int day : {0, 1, 2})
        addTime(p + 1, day, 8);
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(1);
    const struct
    {
        long project;
        const char *name;
        bool moves;
        const char *used, *remaining;
    } cases[] = {
        {p + 1, "Audit Days", false, "3.00", "7.00"},
        {p + 2, "Not started", true, "0.00", "10.00"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(showRow("txtProjectDesc", QLatin1String(k.name)));
        tool("modify");
        Control &list = c(QStringLiteral("cboClient"));
        boxes.shown.clear();
        for (int i = 0; i < list.ListCount(); ++i)
            if (list.ItemData(i) == otherClientID)
                list.setListIndex(i);
        QCoreApplication::processEvents();
        if (k.moves) {
            EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join("|").toStdString();
        } else {
            ASSERT_EQ(boxes.shown.size(), 1);
            // The fixture names its clients with their ID at the end.
            const QString client = QStringLiteral("Acme Corp %1").arg(clientID);
            EXPECT_EQ(boxes.shown[0].prompt,
                      QStringLiteral("This project cannot be moved to another client: it has "
                                     "time logged for %1.\r\nIts time entries would stay with %1 "
                                     "and no longer count for the project.")
                          .arg(client));
            // After the refusal the list is back on the project's own client.
            EXPECT_EQ(list.Text(), client);
        }
        EXPECT_EQ(text("txtUsed"), QLatin1String(k.used));
        EXPECT_EQ(text("txtRemainingHours"), QLatin1String(k.remaining));
        boxes.shown.clear();
        tool("save");
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join("|").toStdString();
        EXPECT_EQ(gintEditMode[1], EditViewing);
        const auto stored =
            rows(QStringLiteral("SELECT ClientID, RemainingHours FROM Projects WHERE ID = ?"),
                 {Variant(k.project)});
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0][0].toLong(), k.moves ? otherClientID : clientID);
        EXPECT_DOUBLE_EQ(stored[0][1].toDouble(), QString::fromLatin1(k.remaining).toDouble());
    }
    // All three entries still belong to clientID, whatever happened to the project.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE ProjectID = ? AND "
                                   "ClientID = ?"),
                    {Variant(p + 1), Variant(clientID)}),
              3);
}

// Time logged for a project after another client was picked for it, by the main window on a
// connection of its own: Save refuses the move with the pick's reason and stores nothing; the page
// stays modifying with everything typed. With its own client picked again the project is saved.
TEST_P(ClientWindowTest, TimeLoggedAfterThePickKeepsTheClientAtSave)
{
    const long p = projectBase();
    addProject(p + 2, clientID, QStringLiteral("Not started"),
               {Variant(10.0), Variant(100.0), Variant(short(1)), Variant::null(),
                Variant(QDate(2001, 1, 1))});
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(1);
    ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("Not started")));
    tool("modify");
    Control &list = c(QStringLiteral("cboClient"));
    auto pick = [&list](long client) {
        for (int i = 0; i < list.ListCount(); ++i)
            if (list.ItemData(i) == client)
                list.setListIndex(i);
        QCoreApplication::processEvents();
    };
    boxes.shown.clear();
    // The other client is picked while the project has no time yet, so no box appears; the rename
    // is typed as well.
    pick(otherClientID);
    enter("txtProjectDesc", QStringLiteral("Renamed"));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join("|").toStdString();
    // The list text after the pick, which must survive the refused Save.
    const QString moved = list.Text();

    // An hour is logged for the project meanwhile: on the database file through the engine the
    // program shares (as its main window logs it), on the server through a connection of its own
    // (as another user logs it).
    Connection mainWindows;
    // On the server a parameter is appended to the connection string, and the check below asserts
    // that this connection does not share gcnnMaster's provider.
    mainWindows.Open(gcnnMaster.ConnectionString() + (engine == Engine::Server
                                                          ? QStringLiteral(";APP=Zentrak time log")
                                                          : QString()));
    if (engine == Engine::Server) {
        ASSERT_NE(mainWindows.provider(), gcnnMaster.provider());
    }
    mainWindows.Execute(
        QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, ClientID, ProjectID, "
                       "CreditHours) VALUES (?, ?, ?, ?, ?, 0)"),
        {Variant(monday), Variant("08:00:00"), Variant("09:00:00"), Variant(clientID),
         Variant(p + 2)});
    // The connection is closed before Save, so Save finds the entry already in place.
    mainWindows.Close();

    const auto storedProject = [this, p] {
        return rows(
            QStringLiteral("SELECT ClientID, ProjectDescription FROM Projects WHERE ID = ?"),
            {Variant(p + 2)});
    };
    const QString client = QStringLiteral("Acme Corp %1").arg(clientID);
    boxes.shown.clear();
    tool("save");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("This project cannot be moved to another client: it has time logged "
                             "for %1.\r\nIts time entries would stay with %1 and no longer count "
                             "for the project.")
                  .arg(client));
    // Nothing was stored: the project keeps its client and its old description.
    EXPECT_EQ(storedProject(),
              (QList<QStringList>{{QString::number(clientID), QStringLiteral("Not started")}}));
    EXPECT_EQ(gintEditMode[1], EditModifying);
    // The edit survives the refusal: changes are still pending, the pick and the rename are kept,
    // and the focus is back in the client list.
    EXPECT_TRUE(gblnChangesPending);
    EXPECT_EQ(list.Text(), moved);
    EXPECT_EQ(text("txtProjectDesc"), QStringLiteral("Renamed"));
    EXPECT_TRUE(list.hasFocus());

    // With its own client picked again, Save stores the rename and keeps the client.
    pick(clientID);
    boxes.shown.clear();
    tool("save");
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join("|").toStdString();
    EXPECT_EQ(gintEditMode[1], EditViewing);
    EXPECT_EQ(storedProject(),
              (QList<QStringList>{{QString::number(clientID), QStringLiteral("Renamed")}}));
    // The hour logged meanwhile is still counted for clientID.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE ProjectID = ? AND "
                                   "ClientID = ?"),
                    {Variant(p + 2), Variant(clientID)}),
              1);
}

// The units label names the units the page shows: those chosen for a new project from the start,
// and those chosen while the units typed are no number yet.
TEST_P(ClientWindowTest, TheUnitsLabelFollowsTheUnitsOfThePage)
{
    addProject(projectBase(), clientID, QStringLiteral("In days"),
               {Variant(10.0), Variant(100.0), Variant(short(1)), Variant::null(),
                Variant(QDate(2001, 1, 1))});
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(1);
    ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("In days")));
    EXPECT_EQ(c(QStringLiteral("lblProjectUnits")).Caption(), QStringLiteral("Project Days:"));
    Control &units = c(QStringLiteral("cboRateCode"));
    auto choose = [&units](long code) {
        for (int i = 0; i < units.ListCount(); ++i)
            if (units.ItemData(i) == code)
                units.setListIndex(i);
        QCoreApplication::processEvents();
    };
    // New replaces the shown project's days with code 0, hours. Choosing 2 gives weeks. Typing
    // "ten", which is no number, leaves code 2 and its label. Choosing 1 gives days. The page
    // stays adding throughout.
    const struct
    {
        const char *step;
        std::function<void()> act;
        long units;
        const char *label;
    } steps[] = {
        {"New", [] { tool("new"); }, 0, "Project Hours:"},
        {"weeks chosen", [&] { choose(2); }, 2, "Project Weeks:"},
        {"units no number", [] { enter("txtProjectHours", QStringLiteral("ten")); }, 2,
         "Project Weeks:"},
        {"days chosen", [&] { choose(1); }, 1, "Project Days:"},
    };
    for (const auto &k : steps) {
        SCOPED_TRACE(k.step);
        k.act();
        EXPECT_EQ(gintEditMode[1], EditAdding);
        // GetComboValue reads the code of the selected entry.
        EXPECT_EQ(GetComboValue(units).toLong(), k.units);
        EXPECT_EQ(c(QStringLiteral("lblProjectUnits")).Caption(), QLatin1String(k.label));
    }
    // Yes answers Cancel's question, so the unsaved new project is dropped.
    boxes.answer(vbYes);
    tool("cancel");
}

TEST_P(ClientWindowTest, TheAgencyRateMustExceedTheClientRate)
{
    const long p = projectBase();
    addProject(p, clientID, QStringLiteral("Rates"),
               {Variant(1.0), Variant(10.0), Variant(short(0)), Variant::null(),
                Variant(QDate(2001, 1, 1))});
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(1);
    // Saved with the focus still in the agency rate, its text is not yet rounded to cents: the
    // rule compares the rates as they are stored, to four places.
    const struct
    {
        // 55 over 50 saves; an equal or lower agency rate is refused. An empty agency rate, and 0
        // against 950, save as well. To four places, 50.00001 equals 50 and is refused, while
        // 50.0001 exceeds it and saves.
        const char *agency, *client;
        bool saves;
        bool stillInField = false;
    } cases[] = {{"55", "50", true},
                 {"50", "50", false},
                 {"45", "50", false},
                 {"", "50", true},
                 {"0", "950", true},
                 {"50.00001", "50", false, true},
                 {"50.0001", "50", true, true},
                 {"1,200.00", "950", true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.agency) + " vs " + k.client);
        tool("modify");
        enter("txtClientRate", QLatin1String(k.client));
        if (k.stillInField) {
            // Without a Tab the typed text stays as it is, for example 50.00001, instead of the
            // two-place text that leaving the field would give.
            c(QStringLiteral("txtAgencyRate")).widget()->setFocus();
            QCoreApplication::processEvents();
            retype(c(QStringLiteral("txtAgencyRate")), QLatin1String(k.agency));
        } else {
            enter("txtAgencyRate", QLatin1String(k.agency));
        }
        boxes.shown.clear();
        tool("save");
        if (k.saves) {
            EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join("|").toStdString();
            EXPECT_EQ(gintEditMode[1], EditViewing);
        } else {
            ASSERT_EQ(boxes.prompts(),
                      QStringList{QStringLiteral(
                          "The Agency Bill Rate (if used) must be greater than the Client Bill "
                          "Rate used by Tovel Zeridererad")});
            // The box shows an exclamation icon with an OK button only.
            EXPECT_EQ(boxes.shown[0].buttons, vbExclamation + vbOKOnly);
            EXPECT_EQ(gintEditMode[1], EditModifying);
            boxes.answer(vbYes);
            tool("cancel");
        }
    }
    // The last saving case, 1,200.00 against 950, is the one left in the row.
    auto stored =
        rows(QStringLiteral("SELECT AgencyBillRate, ClientBillRate FROM Projects WHERE ID = ?"),
             {Variant(p)});
    ASSERT_EQ(stored.size(), 1);
    EXPECT_DOUBLE_EQ(stored[0][0].toDouble(), 1200);
    EXPECT_DOUBLE_EQ(stored[0][1].toDouble(), 950);
}

TEST_P(ClientWindowTest, ActiveProjectsOnlyByTheirDatesAndTheirOrder)
{
    // The program's clock is fixed to 10:00 on the day B ends, so which projects are active
    // depends only on their dates.
    setClockForTests(QDateTime(QDate(2004, 3, 15), QTime(10, 0)));
    const long p = projectBase();
    const Variant null = Variant::null();
    auto dated = [&](long id, const char *name, QDate from, QDate to) {
        addProject(id, clientID, QLatin1String(name),
                   {Variant(0.0), Variant(0.0), Variant(short(0)), null, Variant(from),
                    to.isValid() ? Variant(to) : null});
    };
    dated(p + 1, "A open-ended", QDate(2010, 1, 1), QDate());
    dated(p + 2, "B ends today", QDate(2004, 1, 1), QDate(2004, 3, 15));
    dated(p + 3, "C ended yesterday", QDate(2003, 1, 1), QDate(2004, 3, 14));
    dated(p + 4, "D starts later", QDate(2004, 4, 1), QDate(2004, 12, 31));
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(1);
    EXPECT_TRUE(IsChecked(c(QStringLiteral("chkDisplayActiveOnly"))));
    // Of the four dated projects, A and B are listed and C and D are not.
    EXPECT_EQ(glngRecordCount[1], 2);
    EXPECT_EQ(text("txtProjectDesc"), QStringLiteral("A open-ended"));
    EXPECT_EQ(clientStatus(), QStringLiteral("Record 1 of 2"));

    // By start date: the project that began in 2004 comes first.
    c(QStringLiteral("mnuSort"), 1).as<QAction>()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(text("txtProjectDesc"), QStringLiteral("B ends today"));
    EXPECT_TRUE(c(QStringLiteral("mnuSort"), 1).Checked());
    EXPECT_FALSE(c(QStringLiteral("mnuSort"), 0).Checked());

    // All of the client's projects: the four and the two the fixture seeds.
    c(QStringLiteral("chkDisplayActiveOnly")).setValue(Variant(short(0)));
    QCoreApplication::processEvents();
    // The two seeded projects come from the fixture.
    EXPECT_EQ(glngRecordCount[1], 6);

    // A change of filter or order in the middle of an edit asks first; No keeps the edit, the
    // tick and the check mark.
    tool("modify");
    enter("txtProjectDesc", QStringLiteral("Typed"));
    ASSERT_TRUE(gblnChangesPending);
    // No is queued for the question the tick raises; the tick is put back, and the edit goes on.
    boxes.answer(vbNo);
    c(QStringLiteral("chkDisplayActiveOnly")).setValue(Variant(short(1)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(IsChecked(c(QStringLiteral("chkDisplayActiveOnly"))));
    // A second No, for the sort change, keeps the check mark on the start-date sort.
    boxes.answer(vbNo);
    c(QStringLiteral("mnuSort"), 0).as<QAction>()->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(c(QStringLiteral("mnuSort"), 1).Checked());
    EXPECT_FALSE(c(QStringLiteral("mnuSort"), 0).Checked());
    EXPECT_EQ(gintEditMode[1], EditModifying);
    EXPECT_EQ(text("txtProjectDesc"), QStringLiteral("Typed"));
    // Exactly two questions were asked, one for the filter and one for the sort.
    EXPECT_EQ(boxes.shown.size(), 2);
}

TEST_P(ClientWindowTest, ASecondClientIsCountedAndReachable)
{
    frmClients &w = openClients();
    const long before = glngRecordCount[0];
    // At least the two fixture clients are listed.
    ASSERT_GE(before, 2);
    ASSERT_TRUE(showClient(clientID));
    // The fixture client's position, which the status bar must show again after Save.
    const long shownAt = glngRecordNumber[0];
    tool("new");
    // A new client starts active, with the focus in its name.
    EXPECT_TRUE(IsChecked(c(QStringLiteral("chkActive"))));
    EXPECT_TRUE(c(QStringLiteral("txtClientName")).hasFocus());
    enter("txtClientName", QStringLiteral("Beta Added"));
    enter("txtState", QStringLiteral("nv"));
    EXPECT_EQ(text("txtState"), QStringLiteral("NV"));
    tool("save");
    // The client shown before New is shown again; the list counts the new one.
    EXPECT_EQ(text("txtClientID"), QString::number(clientID));
    EXPECT_EQ(glngRecordCount[0], before + 1);
    EXPECT_EQ(clientStatus(), QStringLiteral("Record %1 of %2").arg(shownAt).arg(before + 1));
    // movelast reaches the client just added.
    tool("movelast");
    EXPECT_EQ(text("txtClientName"), QStringLiteral("Beta Added"));
    EXPECT_EQ(text("txtState"), QStringLiteral("NV"));
    const long id = text("txtClientID").toLong();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Clients WHERE ID = ? AND ClientName = "
                                   "'Beta Added' AND IsActive <> 0"),
                    {Variant(id)}),
              1);
    // The new ID is one above the largest ID present: the sentinel on the server and otherClientID
    // on the file.
    if (engine == Engine::Server)
        EXPECT_EQ(id, kSentinel + 1);
    else
        EXPECT_EQ(id, otherClientID + 1);
    // The client list of the Projects page has it in name order.
    Control &list = c(QStringLiteral("cboClient"));
    bool listed = false;
    // Only the presence of the new client's ID among the item data is checked.
    for (int i = 0; i < list.ListCount(); ++i)
        listed = listed || list.ItemData(i) == id;
    EXPECT_TRUE(listed);
    Q_UNUSED(w);
}

TEST_P(ClientWindowTest, ADuplicatePurchaseOrderIsRefusedAndTheNumberNeverChanges)
{
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(3);
    // The fixture client starts with no purchase orders.
    EXPECT_EQ(gintEditMode[3], EditNoRecords);
    auto addPO = [&](const char *number) {
        tool("new");
        EXPECT_EQ(gintEditMode[3], EditAdding);
        enter("txtPONumber", QLatin1String(number));
        c(QStringLiteral("optType"), 1).setValue(Variant(true));
        // A date typed with one-digit parts is shown padded to two digits.
        enter("txtPODate", QStringLiteral("3/1/2024"));
        EXPECT_EQ(text("txtPODate"), QStringLiteral("03/01/2024"));
        enter("txtDollarAmount", QStringLiteral("50"));
        enter("txtDescription", QStringLiteral("Support hours"));
        boxes.shown.clear();
        tool("save");
    };
    // Neither type chosen: refused before anything is written.
    tool("new");
    enter("txtPONumber", QStringLiteral("P-0"));
    enter("txtPODate", QStringLiteral("3/1/2024"));
    boxes.shown.clear();
    tool("save");
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("Please select a PO Type")});
    EXPECT_EQ(gintEditMode[3], EditAdding);
    boxes.answer(vbYes);
    tool("cancel");
    EXPECT_EQ(gintEditMode[3], EditNoRecords);

    addPO("P-1");
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join("|").toStdString();
    EXPECT_EQ(gintEditMode[3], EditViewing);
    EXPECT_EQ(text("txtPONumber"), QStringLiteral("P-1"));
    EXPECT_EQ(text("txtDollarAmount"), QStringLiteral("$50.00"));
    // A second P-1 is refused as a duplicate. The page stays adding with the typed values, and
    // only one order exists.
    addPO("P-1");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith(
        QStringLiteral("This record already exists in the database.")));
    EXPECT_EQ(gintEditMode[3], EditAdding);
    EXPECT_EQ(text("txtDescription"), QStringLiteral("Support hours"));
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM POs WHERE ClientID = ?"), {Variant(clientID)}),
        1);
    boxes.answer(vbYes);
    // Cancel returns to viewing the saved P-1.
    tool("cancel");
    EXPECT_EQ(gintEditMode[3], EditViewing);

    // Modify: the number is locked; the order keeps its number and client.
    tool("modify");
    // In modify the number is locked, and the focus starts in the date.
    EXPECT_TRUE(c(QStringLiteral("txtPONumber")).Locked());
    EXPECT_TRUE(c(QStringLiteral("txtPODate")).hasFocus());
    enter("txtDescription", QStringLiteral("Changed"));
    tool("save");
    // Only the number and type of the first row are compared; the amount and the description are
    // checked in SQL below.
    EXPECT_EQ(rows(QStringLiteral("SELECT PONumber, POType, DollarAmount, Description FROM POs "
                                  "WHERE ClientID = ?"),
                   {Variant(clientID)})
                  .value(0)
                  .mid(0, 2),
              (QStringList{QStringLiteral("P-1"), QStringLiteral("1")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM POs WHERE ClientID = ? AND Description "
                                   "= 'Changed' AND DollarAmount = 50"),
                    {Variant(clientID)}),
              1);
}

TEST_P(ClientWindowTest, ActivationOverAnotherPageKeepsThatPage)
{
    openClients();
    // Another window of the program comes and goes over the client window.
    auto comeBack = [this] {
        // Another form is shown and made active, and the message title is changed while it is up;
        // then it is hidden, and the client window is activated again.
        Form other(QStringLiteral("frmOther"));
        other.Show();
        QApplication::setActiveWindow(&other);
        QCoreApplication::processEvents();
        gstrMsgTitle = QStringLiteral("Other");
        other.Hide();
        QApplication::setActiveWindow(&cw());
        QCoreApplication::processEvents();
    };
    // Over the Clients page the focus goes to the client's ID.
    c(QStringLiteral("txtClientName")).SetFocus();
    comeBack();
    // Back over the clients page, activation puts the focus in the client ID.
    EXPECT_TRUE(c(QStringLiteral("txtClientID")).hasFocus());
    // Over the Agencies page it stays on that page.
    page(2);
    ASSERT_EQ(cw().CurrentTab(), 2);
    comeBack();
    EXPECT_FALSE(c(QStringLiteral("txtClientID")).hasFocus());
    // Activation sets the message title back to the window's own.
    EXPECT_EQ(gstrMsgTitle, QStringLiteral("Client/Agent/Project Information"));
    EXPECT_EQ(cw().CurrentTab(), 2);
    EXPECT_EQ(c(QStringLiteral("SSTab1")).Tab(), 2);
    // Print over the same page opens the report chooser of this window; it is looked at and
    // closed from inside its own loop.
    QString listed;
    // The timer checks every 10 ms for a visible report chooser and gives up after 10 seconds. It
    // records gstrReportForm before unloading the chooser, so a chooser that never appears leaves
    // `listed` empty instead of hanging the test.
    QTimer watch;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&watch, &QTimer::timeout, [&] {
        Form *chooser = Form::findLoaded(QStringLiteral("frmReports"));
        if ((chooser && chooser->isVisible()) || waited.elapsed() > 10000) {
            watch.stop();
            if (chooser) {
                listed = gstrReportForm;
                chooser->Unload();
            }
        }
    });
    watch.start(10);
    cw().mnuPrint_Click();
    // Events keep being processed until the timer stops, whether it found the chooser or ran out
    // of time.
    while (watch.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(listed, QStringLiteral("frmClients"));
    QCoreApplication::processEvents();
    EXPECT_EQ(cw().CurrentTab(), 2);
    EXPECT_TRUE(frmClients::loaded());
    // Return shows the main window again.
    tool("return");
    // Return unloads the client window.
    EXPECT_FALSE(frmClients::loaded());
    EXPECT_TRUE(window().isVisible());
}

// --- A database of the test's own on the server: the rate codes offered change. ---

class ClientWindowOwnDatabaseTest : public ClientWindowTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which starts the program on that database.
        ownServerDatabase = true;
        ClientWindowTest::SetUp();
    }
};

// A project counted in weeks, after weeks are no longer offered: its list shows no code, and a
// modify that leaves the list blank keeps the stored code, with its label and its units used; a
// code chosen is stored.
TEST_P(ClientWindowOwnDatabaseTest, AModifiedProjectKeepsARateCodeNoLongerOffered)
{
    const long p = projectBase();
    // Code 2 is made inactive, so the list no longer offers it.
    exec(QStringLiteral("UPDATE RateCodes SET IsActive = 0 WHERE RateCode = 2"));
    addProject(p, clientID, QStringLiteral("Weekly"),
               {Variant(40.0), Variant(500.0), Variant(short(2)), Variant::null(),
                Variant(QDate(2001, 1, 1))});
    // 3 and 2 hours on two days of one week count as 1.00 week used, leaving 39 of 40.
    addTime(p, 0, 3);
    addTime(p, 1, 2);
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(1);
    ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("Weekly")));
    auto storedCode = [&] {
        return rows(QStringLiteral("SELECT RateCode, RemainingHours FROM Projects WHERE ID = ?"),
                    {Variant(p)})
            .value(0);
    };
    auto expectWeeks = [&] {
        EXPECT_EQ(c(QStringLiteral("lblProjectUnits")).Caption(), QStringLiteral("Project Weeks:"));
        // No list entry is selected, because code 2 is not among them.
        EXPECT_EQ(c(QStringLiteral("cboRateCode")).ListIndex(), -1);
        EXPECT_EQ(text("txtUsed"), QStringLiteral("1.00"));
        EXPECT_EQ(text("txtRemainingHours"), QStringLiteral("39.00"));
    };
    expectWeeks();

    tool("modify");
    enter("txtProjectDesc", QStringLiteral("Weekly, renamed"));
    // The same 40 is typed again, so the figures are worked out afresh while the list is blank.
    enter("txtProjectHours", QStringLiteral("40"));
    expectWeeks();
    boxes.shown.clear();
    tool("save");
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join("|").toStdString();
    // The stored code stays 2, with 39 remaining.
    EXPECT_EQ(storedCode(), (QStringList{QStringLiteral("2"), QStringLiteral("39")}));
    expectWeeks();

    // "<none>" chosen is a choice, and is stored.
    tool("modify");
    c(QStringLiteral("cboRateCode")).setListIndex(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(c(QStringLiteral("lblProjectUnits")).Caption(), QStringLiteral("Project :"));
    tool("save");
    EXPECT_EQ(storedCode().value(0), QStringLiteral("-1"));
    EXPECT_EQ(c(QStringLiteral("lblProjectUnits")).Caption(), QStringLiteral("Project :"));
}

// The window's size and its pages: every control of a page lies inside the page. On a real
// display (tools/screenshot) the page named by ZENTRAK_CLIENTS_PAGE stays up to be captured.
TEST_P(ClientWindowFileTest, ThePagesFitTheWindow)
{
    addProject(projectBase(), clientID, QStringLiteral("Website relaunch"),
               {Variant(40.0), Variant(100.0), Variant(short(0)), Variant("100"),
                Variant(QDate(2024, 1, 2))});
    addOrder(clientID, QStringLiteral("100"), 1, 120);
    addTime(projectBase(), 0, 12.5);
    exec(QStringLiteral("UPDATE Clients SET AccountManager = 'Pat Doe', City = 'Reno', State = "
                        "'NV', ZIP = '89501', Phone = '775-555-0100' WHERE ID = ?"),
         {Variant(clientID)});
    frmClients &w = openClients();
    EXPECT_EQ(w.Width(), 9630);
    EXPECT_EQ(w.Height(), 7260);
    auto *tabs = c(QStringLiteral("SSTab1")).as<TabControlWidget>();
    ASSERT_EQ(tabs->count(), 4);
    // The tab control must end within the window's client area.
    EXPECT_LE(tabs->geometry().bottom(), w.clientArea()->height());
    // Menus and controls without a widget are skipped; only direct children of a page widget are
    // checked against that page.
    for (Control *ctl : w.Controls()) {
        QWidget *widget = ctl->widget();
        if (!widget || ctl->kind() == ControlKind::Menu)
            continue;
        for (int t = 0; t < tabs->count(); ++t) {
            QWidget *pageWidget = tabs->page(t);
            if (widget->parentWidget() != pageWidget)
                continue;
            SCOPED_TRACE(ctl->displayName().toStdString());
            EXPECT_TRUE(QRect(QPoint(0, 0), pageWidget->size()).contains(widget->geometry()))
                << "page " << t;
        }
    }
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so the
        // clients page is shown by default; a local loop keeps it up for 5 seconds.
        page(qEnvironmentVariableIntValue("ZENTRAK_CLIENTS_PAGE"));
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// The shared tests run on both engines, the empty-database tests on the file only, and the
// own-database tests on both.
INSTANTIATE_TEST_SUITE_P(Engines, ClientWindowTest, ::testing::Values(Engine::File, Engine::Server),
                         engineName);
INSTANTIATE_TEST_SUITE_P(Engines, ClientWindowFileTest, ::testing::Values(Engine::File),
                         engineName);
INSTANTIATE_TEST_SUITE_P(Engines, ClientWindowOwnDatabaseTest,
                         ::testing::Values(Engine::File, Engine::Server), engineName);

} // namespace
} // namespace zentrak::test
