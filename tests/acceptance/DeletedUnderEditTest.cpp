// Another user deletes the record the user is changing, between Modify and Save, with no
// connection trouble, in every kind of record window (a time entry, each page of the client
// window, a comment, a job application on each tab of the job window), on the database file and
// on the MariaDB test server. Save writes nothing and asks whether to save the entries as a new
// record (on the job window's response tab, which adds no applications, it says the entries stay
// until the changes are cancelled); No keeps them on the screen, and Save asks the same again.
// Cancel then shows the stored rows: the status bar counts them, no move reaches the deleted
// one, and Modify and Save of what is shown meet no box. Yes stores the entries once, as a new
// record, which the window shows. The purchase-order dialog, which saves through the same cycle,
// and a project deleted while the dialog adds its order, have a test of their own.

#include "AnotherUserFixture.h"

#include "clients/frmClients.h"
#include "clients/frmPOs.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "framework/RecordWindow.h"
#include "jobsearch/frmCover.h"
#include "platform/data/ConnectionString.h"
#include "platform/data/Provider.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/vb/DateTime.h"
#include "timelog/MainMenu.h"
#include "timelog/frmComments.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <tuple>

namespace zentrak::test {
namespace {

class DeletedUnderEditTest : public AnotherUserFixture
{
protected:
    // A kind of record window, with three records of its own, the first and the last of its rows.
    struct Kind
    {
        const char *what;
        std::function<void()> seed;
        // Opens the window; it shows its first tab.
        std::function<RecordWindow &()> open;
        int tab;             // the tab whose record is changed
        int movesOn;         // the tab whose moves go through the rows
        const char *names;   // the field of `movesOn` that names the record shown
        const char *changes; // the field of `tab` that Modify changes
        // The record as stored: its table, the column `names` shows, the column `changes` writes.
        const char *table;
        const char *nameColumn;
        const char *changedColumn;
        // What else a record kept as a new one holds as the deleted one did.
        QString whole;
        // The name as stored.
        std::function<Variant(const QString &)> key = [](const QString &n) { return Variant(n); };
        bool adds = true;
    };

    static QString shownName(RecordWindow &w, const Kind &k)
    {
        Control &c = w.control(QLatin1String(k.names));
        if (c.kind() == ControlKind::MonthView)
            return c.Value().toQDate().toString(QStringLiteral("MM/dd/yyyy"));
        return c.Text();
    }
    // The records First and Next (or Last and Previous) reach, in the window's order.
    static QStringList walk(RecordWindow &w, const Kind &k, bool forward)
    {
        QStringList reached;
        press(w, forward ? "movefirst" : "movelast");
        const std::size_t tab = std::size_t(k.movesOn);
        for (long i = 0; i <= glngRecordCount[tab]; ++i) {
            const QString name = shownName(w, k);
            forward ? reached.append(name) : reached.prepend(name);
            const long before = glngRecordNumber[tab];
            press(w, forward ? "movenext" : "moveprior");
            if (glngRecordNumber[tab] == before)
                break;
        }
        return reached;
    }

    // Stored rows whose changed column holds `text`, of the record named `name` where given, and
    // holding what a whole record of the kind holds where asked.
    long storedWith(const Kind &k, const QString &text, const QString &name = {},
                    bool whole = false) const
    {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                          .arg(QLatin1String(k.table), QLatin1String(k.changedColumn));
        QList<Variant> params{Variant(text)};
        if (!name.isEmpty()) {
            sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(k.nameColumn));
            params << k.key(name);
        }
        if (whole)
            sql += QStringLiteral(" AND ") + k.whole;
        return count(sql, params);
    }
    long storedNamed(const Kind &k, const QString &name) const
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                         .arg(QLatin1String(k.table), QLatin1String(k.nameColumn)),
                     {k.key(name)});
    }
    void deleteByOther(const Kind &k, const QString &name) const
    {
        byOther(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                    .arg(QLatin1String(k.table), QLatin1String(k.nameColumn)),
                {k.key(name)});
    }

    QList<Kind> kinds();
    // Runs `scenario` in each kind of record window in turn, on its own records; a window other
    // than the main one is then left by Return, which finds nothing unsaved.
    void forEachKind(const std::function<void(const Kind &, RecordWindow &)> &scenario);
    void deletedUnderEdit(const Kind &k, RecordWindow &w);
    // Modify on the last of `names`, "Not kept" typed, and the other user deletes it.
    void changeTheLastWhileDeleted(const Kind &k, RecordWindow &w, const QStringList &names)
    {
        press(w, "movelast");
        showTab(w, k.tab);
        press(w, "modify");
        ASSERT_EQ(gintEditMode[std::size_t(k.tab)], EditModifying);
        enter(w, k.changes, QStringLiteral("Not kept"));
        deleteByOther(k, names.last());
    }
    // The record named `name`, shown on the tab that moves, is changed and saved without a word.
    void savesWithoutAWord(const Kind &k, RecordWindow &w, const QString &name)
    {
        ASSERT_EQ(shownName(w, k), name);
        showTab(w, k.tab);
        press(w, "modify");
        enter(w, k.changes, QStringLiteral("Saved"));
        boxes.shown.clear();
        press(w, "save");
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(gintEditMode[std::size_t(k.tab)], EditViewing);
        EXPECT_EQ(storedWith(k, QStringLiteral("Saved"), name), 1);
    }
};

QList<DeletedUnderEditTest::Kind> DeletedUnderEditTest::kinds()
{
    const auto clients = [this](int page) -> RecordWindow & {
        frmClients &w = openClients();
        // The projects of the client without any but the test's own; the orders of the other.
        if (page == 1) {
            EXPECT_TRUE(showClient(otherClientID));
        } else if (page == 3) {
            EXPECT_TRUE(showClient(clientID));
        }
        ClientWindowFixture::page(page);
        return w;
    };
    const auto cover = [this]() -> RecordWindow & {
        window().mnuCover_Click();
        frmCover &w = frmCover::instance();
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
        return w;
    };
    const auto applications = [this] {
        exec(QStringLiteral("DELETE FROM Cover1"));
        const char *companies[] = {"Acme Widgets", "Beta Labs", "Gamma Works"};
        const char *contacts[] = {"Pat", "Sam", "Lee"};
        for (int i = 0; i < 3; ++i)
            exec(QStringLiteral(
                     "INSERT INTO Cover1 (Date, Company, Address1, City, State, ZIP, JobTitle, "
                     "FullName, Salutation, ContactName, Memo, MergeFile, ResumeID, JobSource, "
                     "SendVia, [Job Closed], InCA) VALUES (?, ?, '1 Main St', 'Springfield', "
                     "'IL', '62701', 'Engineer', 'Ms. Jane Roe', 'Ms. Roe', ?, 'first call', 1, "
                     "2, 3, 3, 0, 0)"),
                 {Variant(QDate(2024, 3, 1).addDays(-7 * i)), Variant(QLatin1String(companies[i])),
                  Variant(QLatin1String(contacts[i]))});
    };
    // clang-format off
    return {
        {"a time entry",
         [this] {
             addTime(monday, "09:00", "10:00", "First");
             addTime(monday, "10:00", "11:00", "Second");
             addTime(monday, "11:00", "12:00", "Third");
         },
         [this]() -> RecordWindow & { selectTab(0); return window(); },
         0, 0, "txtStartTime", "txtActivity", "TimeLog", "StartTime", "Activity",
         QStringLiteral("EndTime IS NOT NULL AND ClientID = %1 AND ProjectID = %2")
             .arg(clientID).arg(openProjectID),
         [](const QString &n) { return Variant(TimeValue(Variant(n))); }},
        {"a client",
         [this] {
             for (const char *name : {"AA Client First", "AB Client Middle", "ZZ Client Last"})
                 exec(QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName) VALUES "
                                     "(?, -1, ?)"),
                      {Variant(clientID + 10 + long(name[1])), Variant(QLatin1String(name))});
         },
         [clients]() -> RecordWindow & { return clients(0); },
         0, 0, "txtClientName", "txtPhone", "Clients", "ClientName", "Phone",
         QStringLiteral("IsActive <> 0")},
        {"a project",
         [this] {
             long id = otherClientID * 10;
             for (const char *name : {"Project First", "Project Middle", "Project Last"})
                 addProject(++id, otherClientID, QLatin1String(name),
                            {Variant(10.0), Variant(50.0), Variant(short(0)), Variant::null(),
                             Variant(QDate(2024, 1, 2))});
         },
         [clients]() -> RecordWindow & { return clients(1); },
         1, 1, "txtProjectDesc", "txtNotes", "Projects", "ProjectDescription", "Notes",
         QStringLiteral("ClientID = %1 AND StartDate IS NOT NULL AND ClientBillRate = 50")
             .arg(otherClientID)},
        {"an agency",
         [this] {
             long id = clientID;
             for (const char *name : {"Agency First", "Agency Middle", "Agency Last"})
                 exec(QStringLiteral("INSERT INTO Agencies (ID, IsActive, AgencyName) VALUES "
                                     "(?, -1, ?)"),
                      {Variant(++id), Variant(QLatin1String(name))});
         },
         [clients]() -> RecordWindow & { return clients(2); },
         2, 2, "txtAgencyName", "txtAgencyPhone", "Agencies", "AgencyName", "Phone",
         QStringLiteral("IsActive <> 0")},
        {"a purchase order",
         [this] {
             for (const char *number : {"PO-1", "PO-2", "PO-3"})
                 exec(QStringLiteral("INSERT INTO POs (ClientID, PONumber, POType, DollarAmount, "
                                     "Description, PODate) VALUES (?, ?, 0, 1000, 'Phase', ?)"),
                      {Variant(clientID), Variant(QLatin1String(number)),
                       Variant(QDate(2024, 1, 2))});
         },
         [clients]() -> RecordWindow & { return clients(3); },
         3, 3, "txtPONumber", "txtDescription", "POs", "PONumber", "Description",
         QStringLiteral("ClientID = %1 AND PODate IS NOT NULL AND DollarAmount = 1000")
             .arg(clientID)},
        {"a comment",
         [this] {
             exec(QStringLiteral("DELETE FROM Comments"));
             for (int week = 0; week < 3; ++week)
                 exec(QStringLiteral("INSERT INTO Comments (CommentDate, ProjectID, Comment) "
                                     "VALUES (?, ?, 'Week')"),
                      {Variant(monday.addDays(6 + 7 * week)), Variant(openProjectID)});
         },
         [this]() -> RecordWindow & {
             window().mnuComments_Click();
             QCoreApplication::processEvents();
             QApplication::setActiveWindow(&frmComments::instance());
             QCoreApplication::processEvents();
             return frmComments::instance();
         },
         0, 0, "CalEndDate", "txtComments", "Comments", "CommentDate", "Comment",
         QStringLiteral("ProjectID = %1").arg(openProjectID),
         [](const QString &n) {
             return Variant(QDate::fromString(n, QStringLiteral("MM/dd/yyyy")));
         }},
        {"a job application", applications, cover,
         0, 0, "txtCompany", "txtJobTitle", "Cover1", "Company", "JobTitle",
         QStringLiteral("City = 'Springfield' AND FullName = 'Ms. Jane Roe' AND SendVia = 3")},
        {"a job application's response", applications, cover,
         1, 0, "txtCompany", "txtNotes", "Cover1", "Company", "Memo", {},
         [](const QString &n) { return Variant(n); }, false},
    };
    // clang-format on
}

void DeletedUnderEditTest::forEachKind(
    const std::function<void(const Kind &, RecordWindow &)> &scenario)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.what);
        k.seed();
        // The main window reads its logs as it is shown.
        if (!window().isVisible())
            showMainWindow();
        RecordWindow &w = k.open();
        scenario(k, w);
        if (HasFatalFailure())
            return;
        if (&w != &window()) {
            boxes.shown.clear();
            press(w, "return");
            EXPECT_TRUE(boxes.shown.isEmpty())
                << boxes.prompts().join(QLatin1Char('|')).toStdString();
        }
        QCoreApplication::processEvents();
    }
}

void DeletedUnderEditTest::deletedUnderEdit(const Kind &k, RecordWindow &w)
{
    const std::size_t tab = std::size_t(k.tab);
    showTab(w, k.movesOn);
    const QStringList names = walk(w, k, true);
    ASSERT_GE(names.size(), 3) << names.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(walk(w, k, false), names);
    const long n = long(names.size());
    const QStringList left = names.mid(0, n - 1);
    const QString told = k.adds ? kDeletedMeanwhileMessage : kDeletedMeanwhileNoAddMessage;

    {
        SCOPED_TRACE("the last record deleted: No, then Cancel");
        ASSERT_NO_FATAL_FAILURE(changeTheLastWhileDeleted(k, w, names));
        boxes.shown.clear();
        press(w, "save");
        ASSERT_EQ(boxes.prompts(), QStringList{told});
        EXPECT_EQ(boxes.shown[0].buttons,
                  k.adds ? vbYesNo + vbExclamation + vbDefaultButton2 : vbOKOnly + vbExclamation);
        // Save again meets the same box; the entries stay in the edit, and nothing is written.
        press(w, "save");
        EXPECT_EQ(boxes.prompts(), (QStringList{told, told}));
        EXPECT_EQ(gintEditMode[tab], EditModifying);
        EXPECT_TRUE(gblnChangesPending);
        EXPECT_EQ(w.control(QLatin1String(k.changes)).Text(), QStringLiteral("Not kept"));
        EXPECT_EQ(storedWith(k, QStringLiteral("Not kept")), 0);
        EXPECT_EQ(storedNamed(k, names.last()), 0);

        boxes.shown.clear();
        boxes.answer(vbYes);
        press(w, "cancel");
        EXPECT_EQ(boxes.prompts(), QStringList{kAbandon});
        EXPECT_EQ(gintEditMode[tab], EditViewing);
        EXPECT_FALSE(gblnChangesPending);
        showTab(w, k.movesOn);
        EXPECT_EQ(shownName(w, k), names[n - 2]);
        EXPECT_EQ(position(w), QStringLiteral("Record %1 of %1").arg(n - 1));
        EXPECT_EQ(walk(w, k, true), left);
        EXPECT_EQ(walk(w, k, false), left);

        // What is shown now saves without a word.
        ASSERT_NO_FATAL_FAILURE(savesWithoutAWord(k, w, names[0]));
    }

    if (k.adds) {
        SCOPED_TRACE("the first record deleted: Yes");
        showTab(w, k.movesOn);
        press(w, "movefirst");
        ASSERT_EQ(shownName(w, k), names[0]);
        showTab(w, k.tab);
        press(w, "modify");
        enter(w, k.changes, QStringLiteral("Kept"));
        deleteByOther(k, names[0]);
        boxes.shown.clear();
        boxes.answer(vbYes);
        press(w, "save");
        EXPECT_EQ(boxes.prompts(), QStringList{told});
        EXPECT_EQ(gintEditMode[tab], EditViewing);
        EXPECT_FALSE(gblnChangesPending);
        // Stored once, whole: the record's name with the entries.
        EXPECT_EQ(storedWith(k, QStringLiteral("Kept")), 1);
        EXPECT_EQ(storedWith(k, QStringLiteral("Kept"), names[0], true), 1);
        EXPECT_EQ(shownName(w, k), names[0]);
        EXPECT_EQ(w.control(QLatin1String(k.changes)).Text(), QStringLiteral("Kept"));
        // Among the others, where the window puts a new record until it reads its rows again.
        QStringList reached = walk(w, k, true);
        reached.sort();
        QStringList stored = left;
        stored.sort();
        EXPECT_EQ(reached, stored);
    }
}

TEST_P(DeletedUnderEditTest, IsNeverLeftOnTheScreenAsStored)
{
    forEachKind([this](const Kind &k, RecordWindow &w) { deletedUnderEdit(k, w); });
}

// Another user deletes the first record while the user only views the rows, then the last while
// the user changes it: once Save has found the record gone, the window moves through the records
// stored now, counted as stored, and never reaches either of them again.
TEST_P(DeletedUnderEditTest, OnceASaveFindsItsRecordGoneOnlyStoredRowsAreReached)
{
    forEachKind([this](const Kind &k, RecordWindow &w) {
        const std::size_t tab = std::size_t(k.tab);
        showTab(w, k.movesOn);
        const QStringList names = walk(w, k, true);
        ASSERT_GE(names.size(), 3) << names.join(QLatin1Char('|')).toStdString();
        const QStringList left = names.mid(1, names.size() - 2);

        // Gone while the user only looks: the window still holds it.
        deleteByOther(k, names.first());
        ASSERT_NO_FATAL_FAILURE(changeTheLastWhileDeleted(k, w, names));
        boxes.shown.clear();
        boxes.answer(vbNo);
        press(w, "save");
        EXPECT_EQ(boxes.prompts(),
                  QStringList{k.adds ? kDeletedMeanwhileMessage : kDeletedMeanwhileNoAddMessage});
        EXPECT_EQ(gintEditMode[tab], EditModifying);
        EXPECT_EQ(w.control(QLatin1String(k.changes)).Text(), QStringLiteral("Not kept"));

        boxes.shown.clear();
        boxes.answer(vbYes);
        press(w, "cancel");
        EXPECT_EQ(boxes.prompts(), QStringList{kAbandon});
        EXPECT_EQ(gintEditMode[tab], EditViewing);
        showTab(w, k.movesOn);
        EXPECT_EQ(shownName(w, k), left.last());
        EXPECT_EQ(position(w), QStringLiteral("Record %1 of %1").arg(left.size()));
        EXPECT_EQ(walk(w, k, true), left);
        EXPECT_EQ(walk(w, k, false), left);

        // Last reaches a stored record, and its change is saved without a word.
        press(w, "movelast");
        ASSERT_NO_FATAL_FAILURE(savesWithoutAWord(k, w, left.last()));
        EXPECT_EQ(storedNamed(k, names.first()) + storedNamed(k, names.last()), 0);
    });
}

// Another user deletes, with the record the user changes, records of the window's other tabs: a
// project with its client, a time entry with a trip of the mileage log. Once Save has found the
// record gone, the other tabs too move through the records stored now, counted as stored.
TEST_P(DeletedUnderEditTest, RecordsDeletedWithItAreNotReachedOnTheOtherTabs)
{
    const auto stored = [this](const char *sql) {
        QStringList names;
        for (const QStringList &row : rows(QLatin1String(sql)))
            names << row.value(0);
        return names;
    };
    {
        SCOPED_TRACE("a project deleted with its client");
        const long gone = clientID + 100;
        exec(QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName) VALUES (?, -1, "
                            "'AAA Gone Client')"),
             {Variant(gone)});
        addProject(gone * 10, gone, QStringLiteral("Gone Project"),
                   {Variant(10.0), Variant(50.0), Variant(short(0)), Variant::null(),
                    Variant(QDate(2024, 1, 2))});
        showMainWindow();
        RecordWindow &w = openClients();
        ASSERT_TRUE(showClient(gone));
        page(1);
        ASSERT_EQ(text("txtProjectDesc"), QStringLiteral("Gone Project"));
        tool("modify");
        enter("txtQBItemCode", QStringLiteral("QB-NEW"));
        byOther(QStringLiteral("DELETE FROM Projects WHERE ClientID = ?"), {Variant(gone)});
        byOther(QStringLiteral("DELETE FROM Clients WHERE ID = ?"), {Variant(gone)});
        boxes.shown.clear();
        tool("save");
        EXPECT_EQ(boxes.shown.size(), 1);
        boxes.answer(vbYes);
        tool("cancel");
        EXPECT_EQ(gintEditMode[1], EditNoRecords);
        page(0);
        Kind clients{};
        clients.names = "txtClientName";
        const QStringList left = stored("SELECT ClientName FROM Clients ORDER BY ClientName");
        EXPECT_EQ(clientStatus(), QStringLiteral("Record 1 of %1").arg(left.size()));
        EXPECT_EQ(walk(w, clients, true), left);
        EXPECT_EQ(walk(w, clients, false), left);
        tool("return");
    }
    {
        SCOPED_TRACE("a time entry deleted with a trip");
        exec(QStringLiteral("DELETE FROM MileageLog"));
        for (int trip = 1; trip <= 3; ++trip)
            exec(QStringLiteral("INSERT INTO MileageLog (Date, StartMileage, EndMileage, "
                                "Destination) VALUES (?, ?, ?, ?)"),
                 {Variant(monday.addDays(trip)), Variant(100.0 * trip), Variant(100.0 * trip + 50),
                  Variant(QStringLiteral("Trip %1").arg(trip))});
        addTime(monday, "09:00", "10:00", "First");
        addTime(monday, "10:00", "11:00", "Second");
        window().Hide();
        showMainWindow();
        selectTab(0);
        click("movelast");
        click("modify");
        type(QStringLiteral("txtActivity"), QStringLiteral("Not kept"));
        byOther(QStringLiteral("DELETE FROM TimeLog WHERE Activity = 'Second'"));
        byOther(QStringLiteral("DELETE FROM MileageLog WHERE Destination = 'Trip 3'"));
        boxes.answer(vbNo);
        click("save");
        boxes.answer(vbYes);
        click("cancel");
        EXPECT_EQ(gintEditMode[0], EditViewing);
        selectTab(1);
        Kind trips{};
        trips.names = "txtDestination";
        trips.movesOn = 1;
        const QStringList left = stored("SELECT Destination FROM MileageLog ORDER BY Date");
        ASSERT_EQ(left, (QStringList{QStringLiteral("Trip 1"), QStringLiteral("Trip 2")}));
        // The log stood on its last trip, which is gone: it stands on the one before.
        EXPECT_EQ(status(), QStringLiteral("Record 2 of 2"));
        EXPECT_EQ(walk(window(), trips, true), left);
        EXPECT_EQ(walk(window(), trips, false), left);
    }
}

// Another user adds the first record of one tab, deletes the last of another, and then the record
// the user changes on a third. Once Save has found that record gone (No, then Cancel), each of the
// other tabs is as a load leaves it: the one that had no records shows the new one, counted, and
// Modify and Save store a change of it; the one whose records are gone shows that it has none.
TEST_P(DeletedUnderEditTest, EveryTabWorksOnItsStoredRowsOnceTheyAreReadAgain)
{
    // A tab of the window, the field that names its record, and where a change of it is stored.
    struct Filled
    {
        int tab;
        const char *names;
        QString name;
        const char *changes;
        const char *table;
        const char *nameColumn;
        const char *changedColumn;
    };
    struct Case
    {
        const char *what;
        std::function<void()> seed;
        // Opens the window on the record to change, on its tab.
        std::function<RecordWindow &()> open;
        int tab;
        const char *changes;
        // The other user's work: a record added, the last of a tab deleted, then the record
        // being changed.
        std::function<void()> otherUser;
        Filled filled;
        int emptied;
    };
    const long agency = clientID + 30;
    // clang-format off
    const QList<Case> cases = {
        {"the main window's logs",
         [this] {
             exec(QStringLiteral("DELETE FROM LunchLog"));
             exec(QStringLiteral("DELETE FROM MileageLog"));
             exec(QStringLiteral("INSERT INTO MileageLog (Date, StartMileage, EndMileage, "
                                 "Destination) VALUES (?, 100, 150, 'Only trip')"),
                  {Variant(monday)});
             addTime(monday, "09:00", "10:00", "First");
             addTime(monday, "10:00", "11:00", "Second");
         },
         [this]() -> RecordWindow & {
             showMainWindow();
             selectTab(0);
             press(window(), "movelast");
             return window();
         },
         0, "txtActivity",
         [this] {
             byOther(QStringLiteral("INSERT INTO LunchLog (Date, [Lunch$], LunchPlace, "
                                    "MealPurpose) VALUES (?, 12.5, 'Other Bistro', 'Lunch')"),
                     {Variant(monday)});
             byOther(QStringLiteral("DELETE FROM MileageLog"));
             byOther(QStringLiteral("DELETE FROM TimeLog WHERE Activity = 'Second'"));
         },
         {2, "txtMealLocation", QStringLiteral("Other Bistro"), "txtMealPurpose", "LunchLog",
          "LunchPlace", "MealPurpose"},
         1},
        {"the client window's pages",
         [this] {
             exec(QStringLiteral("DELETE FROM Agencies"));
             addProject(otherClientID * 10 + 1, otherClientID, QStringLiteral("Project Changed"),
                        {Variant(10.0), Variant(50.0), Variant(short(0)), Variant::null(),
                         Variant(QDate(2024, 1, 2))});
             exec(QStringLiteral("INSERT INTO POs (ClientID, PONumber, POType, DollarAmount, "
                                 "PODate) VALUES (?, 'PO-ONLY', 0, 1000, ?)"),
                  {Variant(otherClientID), Variant(QDate(2024, 1, 2))});
         },
         [this]() -> RecordWindow & {
             showMainWindow();
             frmClients &w = openClients();
             EXPECT_TRUE(showClient(otherClientID));
             page(1);
             EXPECT_TRUE(showRow("txtProjectDesc", QStringLiteral("Project Changed")));
             return w;
         },
         1, "txtNotes",
         [this, agency] {
             byOther(QStringLiteral("INSERT INTO Agencies (ID, IsActive, AgencyName) VALUES "
                                    "(?, -1, 'Other Agency')"),
                     {Variant(agency)});
             byOther(QStringLiteral("DELETE FROM POs WHERE ClientID = ?"),
                     {Variant(otherClientID)});
             byOther(QStringLiteral("DELETE FROM Projects WHERE ID = ?"),
                     {Variant(otherClientID * 10 + 1)});
         },
         {2, "txtAgencyName", QStringLiteral("Other Agency"), "txtAgencyPhone", "Agencies",
          "AgencyName", "Phone"},
         3},
    };
    // clang-format on
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        k.seed();
        RecordWindow &w = k.open();
        const Filled &f = k.filled;
        showTab(w, f.tab);
        ASSERT_EQ(gintEditMode[std::size_t(f.tab)], EditNoRecords);
        showTab(w, k.emptied);
        ASSERT_EQ(gintEditMode[std::size_t(k.emptied)], EditViewing);

        showTab(w, k.tab);
        press(w, "modify");
        ASSERT_EQ(gintEditMode[std::size_t(k.tab)], EditModifying);
        enter(w, k.changes, QStringLiteral("Not kept"));
        k.otherUser();
        boxes.shown.clear();
        boxes.answer(vbNo);
        press(w, "save");
        EXPECT_EQ(boxes.prompts(), QStringList{kDeletedMeanwhileMessage});
        boxes.answer(vbYes);
        press(w, "cancel");
        EXPECT_FALSE(gblnChangesPending);

        // The tab that had none shows the other user's record, and works on it.
        boxes.shown.clear();
        showTab(w, f.tab);
        EXPECT_EQ(gintEditMode[std::size_t(f.tab)], EditViewing);
        EXPECT_EQ(w.control(QLatin1String(f.names)).Text(), f.name);
        EXPECT_EQ(position(w), QStringLiteral("Record 1 of 1"));
        press(w, "movefirst");
        EXPECT_EQ(w.control(QLatin1String(f.names)).Text(), f.name);
        press(w, "modify");
        ASSERT_EQ(gintEditMode[std::size_t(f.tab)], EditModifying);
        enter(w, f.changes, QStringLiteral("Saved"));
        press(w, "save");
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(gintEditMode[std::size_t(f.tab)], EditViewing);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = 'Saved'")
                            .arg(QLatin1String(f.table), QLatin1String(f.nameColumn),
                                 QLatin1String(f.changedColumn)),
                        {Variant(f.name)}),
                  1);

        // The tab whose records are gone says so.
        showTab(w, k.emptied);
        EXPECT_EQ(gintEditMode[std::size_t(k.emptied)], EditNoRecords);
        EXPECT_EQ(position(w), QStringLiteral("Dataset is Empty"));
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
        if (&w != &window())
            press(w, "return");
        QCoreApplication::processEvents();
    }
}

// The purchase-order dialog, which the Projects page opens for an order the project names and the
// client does not have yet: an order deleted by another user while the user changes it in the
// dialog is kept, on Yes, as a new order with its projects' figures; a project deleted while the
// dialog added its order ends nothing, and its own save then finds it gone.
TEST_P(DeletedUnderEditTest, ThePurchaseOrderDialogAndItsProject)
{
    const long p = clientID * 10;
    const auto project = [this](long id) {
        return rows(
            QStringLiteral("SELECT ProjectHours, RemainingHours FROM Projects WHERE ID = ?"),
            {Variant(id)});
    };
    const auto orders = [this](const char *number) {
        return rows(QStringLiteral("SELECT DollarAmount FROM POs WHERE ClientID = ? AND "
                                   "PONumber = ?"),
                    {Variant(clientID), Variant(QLatin1String(number))});
    };
    for (const auto &[id, name, number] :
         {std::tuple{p + 1, "On NEW-1", "NEW-1"}, std::tuple{p + 2, "On NEW-2", "NEW-2"}})
        addProject(id, clientID, QLatin1String(name),
                   {Variant(10.0), Variant(50.0), Variant(short(0)), Variant(QLatin1String(number)),
                    Variant(QDate(2024, 1, 2))});
    showMainWindow();
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(1);
    Control &addOrder = c(QStringLiteral("cmdAddPO"), 1);
    const auto openDialog = [&] {
        dialogRan = false;
        QTest::mouseClick(addOrder.widget(), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(dialogRan);
    };

    {
        SCOPED_TRACE("the order deleted while changed in the dialog");
        ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("On NEW-1")));
        ASSERT_TRUE(addOrder.Visible());
        QStringList told;
        whileDialogUp([&](frmPOs &d) {
            enter(d, "txtDollarAmount", QStringLiteral("1000"));
            tool(d, "save");
            tool(d, "modify");
            enter(d, "txtDollarAmount", QStringLiteral("2000"));
            byOther(QStringLiteral("DELETE FROM POs WHERE PONumber = 'NEW-1'"));
            boxes.shown.clear();
            boxes.answer(vbYes);
            tool(d, "save");
            told = boxes.prompts();
            EXPECT_EQ(gintEditMode[0], EditViewing);
            EXPECT_EQ(d.control(QStringLiteral("txtDollarAmount")).Text(),
                      QStringLiteral("$2,000.00"));
        });
        ASSERT_NO_FATAL_FAILURE(openDialog());
        EXPECT_EQ(told, QStringList{kDeletedMeanwhileMessage});
        EXPECT_EQ(orders("NEW-1"), QList<QStringList>{{QStringLiteral("2000")}});
        EXPECT_EQ(project(p + 1),
                  (QList<QStringList>{{QStringLiteral("40"), QStringLiteral("40")}}));
    }
    {
        SCOPED_TRACE("the project deleted while the dialog added its order");
        ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("On NEW-2")));
        byOther(QStringLiteral("DELETE FROM Projects WHERE ID = ?"), {Variant(p + 2)});
        whileDialogUp([](frmPOs &d) {
            enter(d, "txtDollarAmount", QStringLiteral("1000"));
            tool(d, "save");
        });
        ASSERT_NO_FATAL_FAILURE(openDialog());
        EXPECT_EQ(orders("NEW-2"), QList<QStringList>{{QStringLiteral("1000")}});
        tool("modify");
        enter("txtNotes", QStringLiteral("Gone"));
        boxes.shown.clear();
        tool("save");
        EXPECT_EQ(boxes.prompts(), QStringList{kDeletedMeanwhileMessage});
        boxes.answer(vbYes);
        tool("cancel");
        EXPECT_EQ(gintEditMode[1], EditViewing);
        // The page lists the client's open projects: the test's own one left.
        EXPECT_EQ(text("txtProjectDesc"), QStringLiteral("On NEW-1"));
        EXPECT_EQ(clientStatus(), QStringLiteral("Record 1 of 1"));
        EXPECT_TRUE(project(p + 2).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DeletedUnderEditTest,
                         ::testing::Values(Engine::File, Engine::Server), engineName);

} // namespace
} // namespace zentrak::test
