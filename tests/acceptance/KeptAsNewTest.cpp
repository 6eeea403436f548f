// Entries of a record that another user deleted while the user changed it, saved as a new record
// on Yes, in every record window that offers it, on the database file and on the MariaDB test
// server. The new record holds every column the deleted one held as the window read it (those the
// window does not show, those a change never writes, a list whose stored item is no longer
// offered, the job window's other tab), with the user's change over them and the figures the
// window works out as it showed them; the window then shows it, in viewing, at its place among
// the stored rows, and it is changed and saved again at once, as any record. Where a record the
// entries refer to is gone as well (a client, a project, an agency, a billing rate, the lists of
// a job application), nothing is stored: the user is told which record is gone, and the entries
// stay on the screen until Cancel.

#include "AnotherUserFixture.h"

#include "app/frmSetup.h"
#include "clients/frmClients.h"
#include "clients/frmPOs.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/RecordWindow.h"
#include "framework/SetToolBar.h"
#include "framework/modEntryHelpers.h"
#include "jobsearch/frmCover.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/vb/DateTime.h"
#include "timelog/MainMenu.h"
#include "timelog/frmComments.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSet>
#include <QTest>
#include <functional>

namespace zentrak::test {
namespace {

// A row as the database holds it: its columns by name, in the table's order.
using Row = QList<QPair<QString, Variant>>;

QString shownValue(const Variant &v)
{
    return v.isNull() ? QStringLiteral("<Null>") : v.str();
}

Variant column(const Row &row, const QString &name)
{
    for (const auto &[n, v] : row)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    ADD_FAILURE() << "no column " << name.toStdString();
    return Variant();
}

Variant at(const char *time)
{
    return Variant(TimeValue(Variant(QLatin1String(time))));
}

class KeptAsNewTest : public AnotherUserFixture
{
protected:
    // A host opens a window, runs the body on it once it is up, and leaves it afterwards.
    using Body = std::function<void(RecordWindow &)>;
    using Host = std::function<void(const Body &)>;

    // Where a record is changed: how its window is reached, the tab, and the fields that tell its
    // records apart.
    struct Place
    {
        Host host;
        int tab;
        QStringList identifiedBy;
    };

    static QString identity(RecordWindow &w, const Place &p)
    {
        QStringList parts;
        for (const QString &name : p.identifiedBy) {
            Control &c = w.control(name);
            parts << (c.kind() == ControlKind::MonthView ? md(c.Value().toQDate()) : c.Text());
        }
        return parts.join(QLatin1Char(' '));
    }
    static bool moves(RecordWindow &w)
    {
        return w.toolbar()->hasButton(QStringLiteral("movefirst"));
    }
    // The records First and Next reach, in the window's order (a window without moves shows one).
    static QStringList walk(RecordWindow &w, const Place &p)
    {
        if (!moves(w))
            return {identity(w, p)};
        QStringList reached;
        press(w, "movefirst");
        const std::size_t tab = std::size_t(p.tab);
        for (long i = 0; i <= glngRecordCount[tab]; ++i) {
            reached << identity(w, p);
            const long before = glngRecordNumber[tab];
            press(w, "movenext");
            if (glngRecordNumber[tab] == before)
                break;
        }
        return reached;
    }
    static bool reach(RecordWindow &w, const Place &p, const QString &wanted)
    {
        if (!moves(w))
            return identity(w, p) == wanted;
        press(w, "movefirst");
        const std::size_t tab = std::size_t(p.tab);
        for (long i = 0; i <= glngRecordCount[tab]; ++i) {
            if (identity(w, p) == wanted)
                return true;
            const long before = glngRecordNumber[tab];
            press(w, "movenext");
            if (glngRecordNumber[tab] == before)
                break;
        }
        return identity(w, p) == wanted;
    }
    // A window left: whatever it still holds unsaved is abandoned.
    void leave(RecordWindow &w)
    {
        if (&w == &window())
            return;
        if (changesPendingFor(w))
            boxes.answer(vbYes);
        press(w, "return");
    }
    static void pick(Control &list, long id)
    {
        for (int i = 0; i < list.ListCount(); ++i)
            if (list.ItemData(i) == id)
                list.setListIndex(i);
        QCoreApplication::processEvents();
    }

    QList<Row> read(const QString &sql, const QList<Variant> &params = {}) const
    {
        QList<Row> out;
        auto rs = gcnnMaster.OpenRecordset(sql, params);
        for (; !rs->EOF_(); rs->MoveNext()) {
            Row row;
            for (int i = 0; i < rs->FieldCount(); ++i)
                row.append(qMakePair(rs->Fields(i).Name(), rs->Fields(i).Value()));
            out << row;
        }
        return out;
    }
    QList<Row> tableRows(const char *table) const
    {
        return read(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
    }
    QSet<QString> keys(const char *table, const char *key) const
    {
        QSet<QString> out;
        for (const Row &r : tableRows(table))
            out << shownValue(column(r, QLatin1String(key)));
        return out;
    }
    // The first column of the first row.
    Variant first(const QString &sql, const QList<Variant> &params = {}) const
    {
        auto rs = gcnnMaster.OpenRecordset(sql, params);
        return rs->EOF_() ? Variant() : rs->Fields(0).Value();
    }
    long rowCount(const char *table) const
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
    }
    void deleteByOther(const char *table, const char *key, const Variant &value) const
    {
        byOther(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                    .arg(QLatin1String(table), QLatin1String(key)),
                {value});
    }

    // --- The windows ---

    Place log(int tab, QStringList identifiedBy)
    {
        return {[this, tab](const Body &body) {
                    if (!window().isVisible())
                        showMainWindow();
                    selectTab(tab);
                    body(window());
                },
                tab, std::move(identifiedBy)};
    }
    // A page of the client window, on the client's records where given.
    Place clientPage(int pg, long client, QStringList identifiedBy)
    {
        return {[this, pg, client](const Body &body) {
                    if (!window().isVisible())
                        showMainWindow();
                    frmClients &w = openClients();
                    if (client) {
                        EXPECT_TRUE(showClient(client));
                    }
                    page(pg);
                    body(w);
                    leave(w);
                },
                pg, std::move(identifiedBy)};
    }
    // The purchase-order dialog, opened from the client's project that names an order the
    // client did not have when the project was shown: `added` stores it meanwhile.
    Place orderDialog(long client, const QString &project, std::function<void()> added)
    {
        return {[this, client, project, added](const Body &body) {
                    if (!window().isVisible())
                        showMainWindow();
                    frmClients &w = openClients();
                    EXPECT_TRUE(showClient(client));
                    page(1);
                    ASSERT_TRUE(showRow("txtProjectDesc", project));
                    Control &addOrder = c(QStringLiteral("cmdAddPO"), 1);
                    ASSERT_TRUE(addOrder.Visible());
                    added();
                    whileDialogUp([&body](frmPOs &d) { body(d); });
                    dialogRan = false;
                    QTest::mouseClick(addOrder.widget(), Qt::LeftButton);
                    QCoreApplication::processEvents();
                    EXPECT_TRUE(dialogRan);
                    leave(w);
                },
                0,
                {QStringLiteral("txtClientID"), QStringLiteral("txtPONumber")}};
    }
    // A window the main window's command opens, brought to the front.
    Place opened(std::function<RecordWindow &()> open, QStringList identifiedBy)
    {
        return {[this, open](const Body &body) {
                    if (!window().isVisible())
                        showMainWindow();
                    RecordWindow &w = open();
                    QApplication::setActiveWindow(&w);
                    QCoreApplication::processEvents();
                    body(w);
                    leave(w);
                },
                0, std::move(identifiedBy)};
    }
    Place comments()
    {
        return opened(
            [this]() -> RecordWindow & {
                window().mnuComments_Click();
                QCoreApplication::processEvents();
                return frmComments::instance();
            },
            {QStringLiteral("CalEndDate")});
    }
    Place applications()
    {
        return opened(
            [this]() -> RecordWindow & {
                window().mnuCover_Click();
                return frmCover::instance();
            },
            {QStringLiteral("txtDate"), QStringLiteral("txtCompany")});
    }
    Place senderDetails()
    {
        return opened(
            [this]() -> RecordWindow & {
                window().mnuSetup_Click();
                QCoreApplication::processEvents();
                return frmSetup::instance();
            },
            {QStringLiteral("txtUserName")});
    }

    // The window on the record named `name`, and the record's key: the seeded one, or, for the
    // dialog's order (stored once its project is shown), the key of the client's order that the
    // window names.
    void reachRecord(RecordWindow &w, const Place &p, const QString &name, const Variant &seeded,
                     const Variant &client, Variant &key)
    {
        showTab(w, p.tab);
        ASSERT_TRUE(reach(w, p, name)) << identity(w, p).toStdString();
        key = seeded;
        if (!key.isNull() && !key.isEmpty())
            return;
        const auto found =
            rows(QStringLiteral("SELECT RowKey FROM POs WHERE ClientID = ? AND PONumber = ?"),
                 {client, Variant(w.control(QStringLiteral("txtPONumber")).Text())});
        ASSERT_EQ(found.size(), 1);
        key = Variant(found[0][0].toLongLong());
    }

    // Every case seeded first, so that the main window reads its logs with them all, then each
    // run in its window.
    template <class Case, class Run> void runCases(const QList<Case> &cases, Run run)
    {
        QList<Variant> seeded;
        for (const Case &k : cases)
            seeded << k.seed();
        showMainWindow();
        for (int i = 0; i < cases.size(); ++i) {
            const Case &k = cases[i];
            SCOPED_TRACE(k.what);
            k.place.host([&](RecordWindow &w) { run(w, k, seeded[i]); });
            if (HasFatalFailure())
                return;
            QCoreApplication::processEvents();
        }
    }

    // --- Kept whole, and shown ---

    // A column the window writes as it shows it: what the field showed when Save was clicked.
    struct AsShown
    {
        const char *column;
        const char *field;
        bool amount; // read as an amount ("$85.50", "160.00"); else as text
    };
    struct Kept
    {
        const char *what;
        Place place;
        const char *table;
        const char *key;
        // Seeds the record among others of its window; its key (none for the dialog's order,
        // stored once its project is shown).
        std::function<Variant()> seed;
        // How the window names it (identifiedBy).
        QString name;
        const char *changes;
        const char *changedColumn;
        QString typed;
        QList<AsShown> asShown = {};
        // The stored rows the window lists.
        std::function<long()> listed;
        // What the user types in the same field once the record is kept, to change it again.
        QString typedAgain = {};
    };
    QList<Kept> keptCases();
    void keptWhole(RecordWindow &w, const Kept &k, const Variant &key);
    // What the window showed, at a save, in the fields of the columns it writes as shown.
    static QList<QString> shownAsWritten(RecordWindow &w, const Kept &k);
    // `now` holds, besides its key, what `was` held, with `typed` in the column the user changed
    // and what the window showed (`shown`) in those it writes as shown.
    static void expectStored(const Kept &k, const Row &now, const Row &was, const QString &typed,
                             const QList<QString> &shown);

    // --- Never under a record that is gone ---

    enum class Goes {
        BeforeSave,     // the referred record goes with the record being changed
        WhileAsked,     // it goes while the Yes box is up
        ChosenOther,    // it goes, but the user chose another one in the edit: kept under that
        ChosenOnceTold, // it goes; told so, the user chooses another one: kept under that
        Stays,          // it stays, but the user chose another one in the edit: kept under that
    };
    struct Gone
    {
        const char *what;
        Place place;
        const char *table;
        const char *key;
        // Seeds the record, the record it refers to and another record of the window; its key.
        std::function<Variant()> seed;
        QString name;
        const char *changes;
        QString typed;
        // The record referred to, what the user is told it is, and the control that names it.
        const char *referredTable;
        const char *referredKey;
        Variant referred;
        QString referredWhat;
        const char *shownBy;
        Goes goes = Goes::BeforeSave;
        // ChosenOther: the column that refers, the record chosen in its list, and the column
        // the change writes.
        const char *refersBy = nullptr;
        long chosen = 0;
        const char *changedColumn = nullptr;
        // Whether the window still lists a record once this one is gone.
        bool leavesRows = true;
        // The name the user is told, where the control shows the record otherwise.
        QString knownAs = {};
    };
    QList<Gone> goneCases();
    void neverUnderGone(RecordWindow &w, const Gone &k, const Variant &key);
};

QList<KeptAsNewTest::Kept> KeptAsNewTest::keptCases()
{
    const QDate d = monday;
    const long pj = otherClientID * 10;
    const long agency = clientID + 20;
    // clang-format off
    return {
        {"a time entry", log(0, {QStringLiteral("txtDateTime"), QStringLiteral("txtStartTime")}),
         "TimeLog", "RowKey",
         [this, d] {
             const auto entry = [this](const QDate &date, const char *start, const char *end,
                                       const char *activity, double credit) {
                 exec(QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, ClientID, "
                                     "ProjectID, Activity, CreditHours) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {Variant(date), at(start), at(end), Variant(clientID), Variant(openProjectID),
                       Variant(QLatin1String(activity)), Variant(credit)});
             };
             entry(d, "08:00", "09:00", "Before", 0);
             entry(d.addDays(1), "13:15", "16:45", "Seeded activity", 2.75);
             entry(d.addDays(2), "08:00", "09:00", "After", 0);
             return first(QStringLiteral("SELECT RowKey FROM TimeLog WHERE Date = ?"),
                                  {Variant(d.addDays(1))});
         },
         md(d.addDays(1)) + QStringLiteral(" 13:15"), "txtActivity", "Activity",
         QStringLiteral("Kept activity"), {},
         [this] { return rowCount("TimeLog"); },
         QStringLiteral("Activity again")},
        {"a mileage entry", log(1, {QStringLiteral("txtDateMileage")}), "MileageLog", "RowKey",
         [this, d] {
             const auto trip = [this](const QDate &date, double start, double end,
                                      const char *destination, const char *purpose) {
                 exec(QStringLiteral("INSERT INTO MileageLog (Date, StartMileage, EndMileage, "
                                     "Destination, BusinessPurpose) VALUES (?, ?, ?, ?, ?)"),
                      {Variant(date), Variant(start), Variant(end),
                       Variant(QLatin1String(destination)), Variant(QLatin1String(purpose))});
             };
             trip(d, 1000.5, 1010.5, "Depot A", "Trip before");
             trip(d.addDays(1), 2100.5, 2187.3, "Seeded depot", "Seeded delivery");
             trip(d.addDays(2), 2200.5, 2210.5, "Depot B", "Trip after");
             return first(QStringLiteral("SELECT RowKey FROM MileageLog WHERE Date = ?"),
                                  {Variant(d.addDays(1))});
         },
         md(d.addDays(1)), "txtBusinessPurpose", "BusinessPurpose", QStringLiteral("Kept purpose"),
         {}, [this] { return rowCount("MileageLog"); }, QStringLiteral("Purpose again")},
        {"a meal entry", log(2, {QStringLiteral("txtDateMeal")}), "LunchLog", "RowKey",
         [this, d] {
             const auto meal = [this](const QDate &date, double cost, const char *place,
                                      const char *purpose) {
                 exec(QStringLiteral("INSERT INTO LunchLog (Date, [Lunch$], LunchPlace, "
                                     "MealPurpose) VALUES (?, ?, ?, ?)"),
                      {Variant(date), Variant(cost), Variant(QLatin1String(place)),
                       Variant(QLatin1String(purpose))});
             };
             meal(d, 11.5, "Cafe A", "Meal before");
             meal(d.addDays(1), 23.45, "Seeded bistro", "Seeded client lunch");
             meal(d.addDays(2), 12.5, "Cafe B", "Meal after");
             return first(QStringLiteral("SELECT RowKey FROM LunchLog WHERE Date = ?"),
                                  {Variant(d.addDays(1))});
         },
         md(d.addDays(1)), "txtMealPurpose", "MealPurpose", QStringLiteral("Kept lunch"), {},
         [this] { return rowCount("LunchLog"); }, QStringLiteral("Lunch again")},
        {"a client", clientPage(0, 0, {QStringLiteral("txtClientName")}), "Clients", "ID",
         [this] {
             const long id = clientID + 10;
             exec(QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName, AccountManager, "
                                 "ClientContact, Address1, Address2, City, State, ZIP, Phone, Ext, "
                                 "FAX, EMail) VALUES (?, -1, 'Kept Client Co', 'Ann Manager', "
                                 "'Carl Contact', '12 Elm St', 'Suite 4', 'Portland', 'OR', "
                                 "'97201', '503-555-0100', '42', '503-555-0199', "
                                 "'office@kept.example')"),
                  {Variant(id)});
             return Variant(id);
         },
         QStringLiteral("Kept Client Co"), "txtPhone", "Phone", QStringLiteral("503-555-0111"), {},
         [this] { return rowCount("Clients"); }, QStringLiteral("503-555-0122")},
        {"a project", clientPage(1, otherClientID, {QStringLiteral("txtProjectDesc")}), "Projects",
         "ID",
         [this, pj, agency] {
             addProject(pj + 1, otherClientID, QStringLiteral("Alpha project"));
             addProject(pj + 3, otherClientID, QStringLiteral("Zulu project"));
             exec(QStringLiteral("INSERT INTO Agencies (ID, IsActive, AgencyName) VALUES "
                                 "(?, -1, 'Placement Partners')"),
                  {Variant(agency)});
             // The order the project names: its hours are the project's from then on.
             exec(QStringLiteral("INSERT INTO POs (ClientID, PONumber, POType, DollarAmount, "
                                 "Description, PODate, POEndDate) VALUES (?, 'PO-77', 1, 160, "
                                 "'Hours order', ?, ?)"),
                  {Variant(otherClientID), Variant(QDate(2024, 1, 2)), Variant(QDate(2024, 12, 31))});
             exec(QStringLiteral("INSERT INTO Projects (ID, ClientID, Agency, ProjectDescription, "
                                 "PONumber, ProjectHours, RemainingHours, StartDate, EndDate, "
                                 "ClientBillRate, AgencyBillRate, QBItemCode, Notes, RateCode) "
                                 "VALUES (?, ?, ?, 'Kept project', 'PO-77', 120.5, 77.25, ?, ?, "
                                 "85.5, 95.25, 'QB-77', 'Seeded notes', 2)"),
                  {Variant(pj + 2), Variant(otherClientID), Variant(agency),
                   Variant(QDate(2024, 1, 2)), Variant(QDate(2024, 12, 31))});
             // Its billing rate is no longer offered: the list shows none, and a change keeps it.
             exec(QStringLiteral("UPDATE RateCodes SET IsActive = 0 WHERE RateCode = 2"));
             return Variant(pj + 2);
         },
         QStringLiteral("Kept project"), "txtNotes", "Notes", QStringLiteral("Kept notes"),
         {{"ProjectHours", "txtProjectHours", true},
          {"RemainingHours", "txtRemainingHours", true},
          {"ClientBillRate", "txtClientRate", true},
          {"AgencyBillRate", "txtAgencyRate", true}},
         [this] {
             const Variant today(Date());
             return count(QStringLiteral("SELECT COUNT(*) FROM Projects WHERE ClientID = ? AND "
                                         "(EndDate IS NULL OR (StartDate <= ? AND EndDate >= ?))"),
                          {Variant(otherClientID), today, today});
         },
         QStringLiteral("Notes again")},
        {"an agency", clientPage(2, 0, {QStringLiteral("txtAgencyName")}), "Agencies", "ID",
         [this] {
             const long id = clientID + 21;
             for (const auto &[other, name] : {std::pair{22L, "Agency Alpha"},
                                               std::pair{23L, "Agency Zulu"}})
                 exec(QStringLiteral("INSERT INTO Agencies (ID, IsActive, AgencyName) VALUES "
                                     "(?, -1, ?)"),
                      {Variant(clientID + other), Variant(QLatin1String(name))});
             exec(QStringLiteral("INSERT INTO Agencies (ID, IsActive, AgencyName, AccountManager, "
                                 "Address1, Address2, City, State, ZIP, Phone, Ext, FAX, EMail) "
                                 "VALUES (?, -1, 'Kept Agency', 'Amy Agent', '7 Pine Rd', "
                                 "'Unit 9', 'Eugene', 'OR', '97401', '541-555-0100', '7', "
                                 "'541-555-0199', 'desk@agency.example')"),
                  {Variant(id)});
             return Variant(id);
         },
         QStringLiteral("Kept Agency"), "txtAgencyPhone", "Phone", QStringLiteral("541-555-0111"),
         {}, [this] { return rowCount("Agencies"); }, QStringLiteral("541-555-0122")},
        {"a purchase order", clientPage(3, clientID, {QStringLiteral("txtPONumber")}), "POs",
         "RowKey",
         [this] {
             addOrder(clientID, QStringLiteral("PO-1"), 0, 1000, QStringLiteral("First"));
             addOrder(clientID, QStringLiteral("PO-3"), 0, 3000, QStringLiteral("Third"));
             exec(QStringLiteral("INSERT INTO POs (ClientID, PONumber, POType, DollarAmount, "
                                 "Description, PODate, POEndDate) VALUES (?, 'PO-2', 1, 480, "
                                 "'Seeded order', ?, ?)"),
                  {Variant(clientID), Variant(QDate(2024, 2, 1)), Variant(QDate(2024, 8, 31))});
             return first(QStringLiteral("SELECT RowKey FROM POs WHERE ClientID = ? AND "
                                                 "PONumber = 'PO-2'"),
                                  {Variant(clientID)});
         },
         QStringLiteral("PO-2"), "txtDescription", "Description", QStringLiteral("Kept order"), {},
         [this] {
             return count(QStringLiteral("SELECT COUNT(*) FROM POs WHERE ClientID = ?"),
                          {Variant(clientID)});
         },
         QStringLiteral("Order again")},
        {"a purchase order in its dialog",
         orderDialog(clientID, QStringLiteral("Dialog project"),
                     [this] {
                         exec(QStringLiteral("INSERT INTO POs (ClientID, PONumber, POType, "
                                             "DollarAmount, Description, PODate, POEndDate) "
                                             "VALUES (?, 'PO-DLG', 1, 240, 'Dialog order', ?, ?)"),
                              {Variant(clientID), Variant(QDate(2024, 3, 1)),
                               Variant(QDate(2024, 9, 30))});
                     }),
         "POs", "RowKey",
         [this] {
             addProject(clientID * 10 + 1, clientID, QStringLiteral("Dialog project"),
                        {Variant(10.0), Variant(50.0), Variant(short(0)),
                         Variant(QStringLiteral("PO-DLG")), Variant(QDate(2024, 1, 2))});
             // The order is stored once the project is shown (see orderDialog).
             return Variant();
         },
         QStringLiteral("%1 PO-DLG").arg(clientID), "txtDescription", "Description",
         QStringLiteral("Kept dialog order"), {},
         [this] {
             return count(QStringLiteral("SELECT COUNT(*) FROM POs WHERE ClientID = ? AND "
                                         "PONumber = 'PO-DLG'"),
                          {Variant(clientID)});
         },
         QStringLiteral("Dialog order again")},
        {"a comment", comments(), "Comments", "RowKey",
         [this, d] {
             exec(QStringLiteral("DELETE FROM Comments"));
             for (int week = 0; week < 3; ++week)
                 exec(QStringLiteral("INSERT INTO Comments (CommentDate, ProjectID, Comment) "
                                     "VALUES (?, ?, ?)"),
                      {Variant(d.addDays(6 + 7 * week)), Variant(openProjectID),
                       Variant(week == 1 ? QStringLiteral("Seeded comment")
                                         : QStringLiteral("Week %1").arg(week))});
             return first(QStringLiteral("SELECT RowKey FROM Comments WHERE "
                                                 "CommentDate = ?"),
                                  {Variant(d.addDays(13))});
         },
         md(d.addDays(13)), "txtComments", "Comment", QStringLiteral("Kept comment"), {},
         [this] { return rowCount("Comments"); }, QStringLiteral("Comment again")},
        {"a job application, the oldest", applications(), "Cover1", "RowKey",
         [this] {
             exec(QStringLiteral("DELETE FROM Cover1"));
             // Its letter type and resume are no longer offered: their lists show none.
             exec(QStringLiteral("INSERT INTO MergeFile (ID, Description, IsActive, FileName) "
                                 "VALUES (3, 'Retired Letter', 0, 'Retired.doc')"));
             exec(QStringLiteral("INSERT INTO Resumes (ID, ResumeName, IsActive) VALUES "
                                 "(3, 'Retired.pdf', 0)"));
             for (const auto &[date, company] : {std::pair{QDate(2024, 3, 1), "Beta Labs"},
                                                 std::pair{QDate(2024, 2, 20), "Gamma Works"}})
                 exec(QStringLiteral("INSERT INTO Cover1 (Date, Company, JobTitle, MergeFile, "
                                     "ResumeID, JobSource, SendVia) VALUES (?, ?, 'Tester', 1, 1, "
                                     "1, 1)"),
                      {Variant(date), Variant(QLatin1String(company))});
             exec(QStringLiteral(
                      "INSERT INTO Cover1 (Date, Company, Address1, Address2, City, State, ZIP, "
                      "JobTitle, MergeFile, JobSource, SendVia, PhoneNumber, Extension, "
                      "FAXNumber, Salutation, FullName, ContactName, EMail, ResumeID, "
                      "ResponseDate, Memo, [Job Closed], InCA) VALUES (?, 'Acme Widgets', "
                      "'1 Main St', 'Floor 2', 'Springfield', 'IL', '62701', 'Engineer', 3, 4, "
                      "2, '217-555-0100', '12', '217-555-0199', 'Ms. Roe', 'Ms. Jane Roe', "
                      "'Pat Contact', 'jobs@acme.example', 3, ?, 'Called back', -1, -1)"),
                  {Variant(QDate(2024, 1, 15)), Variant(QDate(2024, 1, 29))});
             return first(QStringLiteral("SELECT RowKey FROM Cover1 WHERE Company = "
                                                 "'Acme Widgets'"));
         },
         md(QDate(2024, 1, 15)) + QStringLiteral(" Acme Widgets"), "txtJobTitle", "JobTitle",
         QStringLiteral("Dev A"), {}, [this] { return rowCount("Cover1"); },
         QStringLiteral("Dev A2")},
        {"the sender details", senderDetails(), "UserInfo", "SingleRow",
         [this] {
             exec(QStringLiteral("UPDATE UserInfo SET UserName = 'Pat Sender', UserAddress = "
                                 "'9 Oak Ave', UserCityStZip = 'Salem, OR 97301', Company = "
                                 "'Sender Co', Phone = '(503) 555-0101', Mobile = '5035550102', "
                                 "Email = 'pat@sender.example', Web = 'www.sender.example', "
                                 "FAX = '5035550103'"));
             return first(QStringLiteral("SELECT SingleRow FROM UserInfo"));
         },
         QStringLiteral("Pat Sender"), "txtCompany", "Company", QStringLiteral("Kept Consulting"),
         // Shown as telephone numbers, and written as shown.
         {{"Mobile", "txtMobile", false}, {"FAX", "txtFAX", false}},
         [this] { return rowCount("UserInfo"); }, QStringLiteral("Kept Consulting 2")},
    };
    // clang-format on
}

void KeptAsNewTest::keptWhole(RecordWindow &w, const Kept &k, const Variant &seededKey)
{
    const Place &p = k.place;
    const std::size_t tab = std::size_t(p.tab);
    Variant key;
    ASSERT_NO_FATAL_FAILURE(reachRecord(w, p, k.name, seededKey, Variant(clientID), key));
    const QList<Row> held = read(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                     .arg(QLatin1String(k.table), QLatin1String(k.key)),
                                 {key});
    ASSERT_EQ(held.size(), 1);
    const Row deleted = held[0];
    // Every column holds a value of its own, so a column lost on the way shows.
    for (const auto &[name, value] : deleted)
        EXPECT_FALSE(value.isNull() || value.str().isEmpty())
            << "seeded empty: " << name.toStdString();

    press(w, "modify");
    ASSERT_EQ(gintEditMode[tab], EditModifying);
    enter(w, k.changes, k.typed);
    ASSERT_EQ(w.control(QLatin1String(k.changes)).Text(), k.typed);
    const QList<QString> shown = shownAsWritten(w, k);

    deleteByOther(k.table, k.key, key);
    const QSet<QString> others = keys(k.table, k.key);
    boxes.shown.clear();
    boxes.answer(vbYes);
    press(w, "save");
    ASSERT_EQ(boxes.prompts(), QStringList{kDeletedMeanwhileMessage});
    EXPECT_EQ(boxes.shown[0].buttons, vbYesNo + vbExclamation + vbDefaultButton2);

    // Shown, in viewing, with the change.
    EXPECT_EQ(gintEditMode[tab], EditViewing);
    EXPECT_FALSE(gblnChangesPending);
    EXPECT_EQ(identity(w, p), k.name);
    EXPECT_EQ(w.control(QLatin1String(k.changes)).Text(), k.typed);
    const QString told = position(w);

    // Stored once, whole.
    QList<Row> added;
    for (const Row &r : tableRows(k.table))
        if (!others.contains(shownValue(column(r, QLatin1String(k.key)))))
            added << r;
    ASSERT_EQ(added.size(), 1);
    const Row &kept = added[0];
    ASSERT_EQ(kept.size(), deleted.size());
    // A number the program chose (a client's, a project's, an agency's) is taken back, as no
    // other record took it meanwhile; a key the engine numbers is a new one.
    if (QLatin1String(k.key) == QLatin1String("ID")) {
        EXPECT_EQ(shownValue(column(kept, QLatin1String(k.key))),
                  shownValue(column(deleted, QLatin1String(k.key))));
    }
    expectStored(k, kept, deleted, k.typed, shown);

    // Counted among the stored rows, at the place the window's moves reach it.
    const QStringList reached = walk(w, p);
    EXPECT_EQ(long(reached.size()), k.listed()) << reached.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(reached.count(k.name), 1) << reached.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(
        told,
        QStringLiteral("Record %1 of %2").arg(reached.indexOf(k.name) + 1).arg(reached.size()));

    // A record like any other from now on: changed and saved again at once, with no box, in the
    // row it was kept as.
    ASSERT_FALSE(k.typedAgain.isEmpty());
    ASSERT_TRUE(reach(w, p, k.name)) << identity(w, p).toStdString();
    const long listed = k.listed();
    boxes.shown.clear();
    press(w, "modify");
    ASSERT_EQ(gintEditMode[tab], EditModifying);
    enter(w, k.changes, k.typedAgain);
    const QList<QString> shownAgain = shownAsWritten(w, k);
    press(w, "save");
    EXPECT_EQ(boxes.prompts(), QStringList());
    EXPECT_EQ(gintEditMode[tab], EditViewing);
    EXPECT_FALSE(gblnChangesPending);
    EXPECT_EQ(k.listed(), listed);
    // Shown with the change where the moves reach it (the comments window shows its latest week
    // after any save).
    EXPECT_TRUE(reach(w, p, k.name)) << identity(w, p).toStdString();
    EXPECT_EQ(w.control(QLatin1String(k.changes)).Text(), k.typedAgain);
    const QList<Row> changed = read(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                        .arg(QLatin1String(k.table), QLatin1String(k.key)),
                                    {column(kept, QLatin1String(k.key))});
    ASSERT_EQ(changed.size(), 1);
    ASSERT_EQ(changed[0].size(), kept.size());
    expectStored(k, changed[0], kept, k.typedAgain, shownAgain);
}

QList<QString> KeptAsNewTest::shownAsWritten(RecordWindow &w, const Kept &k)
{
    QList<QString> shown;
    for (const AsShown &s : k.asShown)
        shown << w.control(QLatin1String(s.field)).Text();
    return shown;
}

void KeptAsNewTest::expectStored(const Kept &k, const Row &now, const Row &was,
                                 const QString &typed, const QList<QString> &shown)
{
    for (int i = 0; i < was.size(); ++i) {
        const QString &name = was[i].first;
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(now[i].first, name);
        const Variant value = now[i].second;
        if (name.compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0)
            continue;
        if (name.compare(QLatin1String(k.changedColumn), Qt::CaseInsensitive) == 0) {
            EXPECT_EQ(shownValue(value), typed);
            continue;
        }
        bool asShown = false;
        for (int s = 0; s < k.asShown.size(); ++s) {
            if (name.compare(QLatin1String(k.asShown[s].column), Qt::CaseInsensitive) != 0)
                continue;
            asShown = true;
            if (k.asShown[s].amount) {
                double figure = 0;
                ASSERT_TRUE(ReadAmount(shown[s], figure)) << shown[s].toStdString();
                EXPECT_DOUBLE_EQ(value.toDouble(), figure) << shown[s].toStdString();
            } else {
                EXPECT_EQ(shownValue(value), shown[s]);
            }
        }
        if (!asShown) {
            EXPECT_EQ(shownValue(value), shownValue(was[i].second));
        }
    }
}

TEST_P(KeptAsNewTest, KeepsTheWholeRecordAndShowsIt)
{
    runCases(keptCases(),
             [this](RecordWindow &w, const Kept &k, const Variant &key) { keptWhole(w, k, key); });
}

QList<KeptAsNewTest::Gone> KeptAsNewTest::goneCases()
{
    const long c = clientID + 100; // the clients of the cases
    const long p = clientID * 100; // their projects
    const QDate d = monday;
    const auto client = [this](long id, const QString &name) {
        exec(QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName) VALUES (?, -1, ?)"),
             {Variant(id), Variant(name)});
    };
    const auto project = [this](long id, long owner, const QString &name,
                                const QList<Variant> &more = {}) {
        // More: Agency, RateCode.
        const Variant agency = more.size() > 0 ? more[0] : Variant::null();
        const Variant rate = more.size() > 1 ? more[1] : Variant(short(0));
        exec(
            QStringLiteral("INSERT INTO Projects (ID, ClientID, Agency, ProjectDescription, "
                           "ProjectHours, ClientBillRate, RateCode, StartDate) VALUES (?, ?, ?, ?, "
                           "10, 50, ?, ?)"),
            {Variant(id), Variant(owner), agency, Variant(name), rate,
             Variant(monday.addDays(-30))});
    };
    // A time entry of its own client and project, on a day of its own, beside one that stays.
    const auto timeEntry = [=, this](int n) {
        return [=, this] {
            client(c + n, QStringLiteral("Gone Client %1").arg(n));
            project(p + n, c + n, QStringLiteral("Gone Work %1").arg(n));
            exec(QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, ClientID, "
                                "ProjectID, Activity) VALUES (?, ?, ?, ?, ?, 'Logged')"),
                 {Variant(d.addDays(n)), at("09:00"), at("10:00"), Variant(c + n), Variant(p + n)});
            const Variant key = first(QStringLiteral("SELECT RowKey FROM TimeLog WHERE Date = ?"),
                                      {Variant(d.addDays(n))});
            addTime(d.addDays(n), "14:00", "15:00", "Stays");
            return key;
        };
    };
    const auto timeName = [d](int n) { return md(d.addDays(n)) + QStringLiteral(" 09:00"); };
    // A project of its own client, beside another project that stays; `more` as for project.
    const auto projectOf = [=, this](int n, const QList<Variant> &more = {}) {
        return [=, this] {
            client(c + n, QStringLiteral("Gone Client %1").arg(n));
            project(p + n, c + n, QStringLiteral("Gone Project %1").arg(n), more);
            project(p + 50 + n, c + n, QStringLiteral("Staying Project %1").arg(n));
            return Variant(p + n);
        };
    };
    const auto order = [this](long owner, const char *number) {
        exec(QStringLiteral("INSERT INTO POs (ClientID, PONumber, POType, DollarAmount, PODate) "
                            "VALUES (?, ?, 0, 1000, ?)"),
             {Variant(owner), Variant(QLatin1String(number)), Variant(QDate(2024, 1, 2))});
    };
    const auto agencyOf = [this, c](int n) {
        exec(QStringLiteral("INSERT INTO Agencies (ID, IsActive, AgencyName) VALUES (?, -1, ?)"),
             {Variant(c + n), Variant(QStringLiteral("Gone Agency %1").arg(n))});
        return Variant(c + n);
    };
    // A job application with lists of its own, beside one that stays; its type of job no
    // longer offered where asked.
    const auto application = [this, d](int n, bool offered = true) {
        return [=, this] {
            const long id = 20 + n;
            exec(QStringLiteral("INSERT INTO MergeFile (ID, Description, IsActive, FileName) "
                                "VALUES (?, ?, ?, 'Letter.doc')"),
                 {Variant(id), Variant(QStringLiteral("Letter %1").arg(n)),
                  Variant(short(offered ? -1 : 0))});
            exec(QStringLiteral("INSERT INTO Resumes (ID, ResumeName, IsActive) VALUES (?, ?, -1)"),
                 {Variant(id), Variant(QStringLiteral("Resume %1.pdf").arg(n))});
            exec(QStringLiteral("INSERT INTO JobSource (ID, Source) VALUES (?, ?)"),
                 {Variant(id), Variant(QStringLiteral("Source %1").arg(n))});
            exec(QStringLiteral("INSERT INTO SendVia (ID, Description) VALUES (?, ?)"),
                 {Variant(id), Variant(QStringLiteral("Via %1").arg(n))});
            exec(QStringLiteral("INSERT INTO Cover1 (Date, Company, JobTitle, MergeFile, ResumeID, "
                                "JobSource, SendVia) VALUES (?, ?, 'Tester', ?, ?, ?, ?)"),
                 {Variant(d.addDays(n)), Variant(QStringLiteral("Company %1").arg(n)), Variant(id),
                  Variant(id), Variant(id), Variant(id)});
            exec(QStringLiteral("INSERT INTO Cover1 (Date, Company, JobTitle, MergeFile, ResumeID, "
                                "JobSource, SendVia) VALUES (?, ?, 'Tester', 1, 1, 1, 1)"),
                 {Variant(d.addDays(n)), Variant(QStringLiteral("Staying %1").arg(n))});
            return first(QStringLiteral("SELECT RowKey FROM Cover1 WHERE Company = ?"),
                         {Variant(QStringLiteral("Company %1").arg(n))});
        };
    };
    // A comment of a project of its own, in week n + 1, beside one that stays in week n.
    const auto comment = [=, this](int n) {
        return [=, this] {
            project(p + n, clientID, QStringLiteral("Gone Work %1").arg(n));
            exec(QStringLiteral("INSERT INTO Comments (CommentDate, ProjectID, Comment) VALUES "
                                "(?, ?, 'Stays')"),
                 {Variant(d.addDays(6 + 7 * n)), Variant(openProjectID)});
            exec(QStringLiteral("INSERT INTO Comments (CommentDate, ProjectID, Comment) VALUES "
                                "(?, ?, 'Goes')"),
                 {Variant(d.addDays(6 + 7 * (n + 1))), Variant(p + n)});
            return first(QStringLiteral("SELECT RowKey FROM Comments WHERE ProjectID = ?"),
                         {Variant(p + n)});
        };
    };
    const auto appName = [d](int n) {
        return md(d.addDays(n)) + QStringLiteral(" Company %1").arg(n);
    };
    const auto clientsProjects = [this, c](int n) {
        return clientPage(1, c + n, {QStringLiteral("txtProjectDesc")});
    };
    const Place times = log(0, {QStringLiteral("txtDateTime"), QStringLiteral("txtStartTime")});
    const QString typedNote = QStringLiteral("Typed note");
    const QString client_ = QStringLiteral("client");
    const QString project_ = QStringLiteral("project");
    const QString agency_ = QStringLiteral("agency");
    // clang-format off
    return {
        {"a time entry's client", times, "TimeLog", "RowKey", timeEntry(1), timeName(1),
         "txtActivity", typedNote, "Clients", "ID", Variant(c + 1), client_, "cboClient"},
        {"a time entry's project", times, "TimeLog", "RowKey", timeEntry(2), timeName(2),
         "txtActivity", typedNote, "Projects", "ID", Variant(p + 2), project_, "cboProject"},
        {"a time entry's project, while the user is asked", times, "TimeLog", "RowKey",
         timeEntry(3), timeName(3), "txtActivity", typedNote, "Projects", "ID", Variant(p + 3),
         project_, "cboProject", Goes::WhileAsked},
        {"a project's client", clientsProjects(4), "Projects", "ID", projectOf(4),
         QStringLiteral("Gone Project 4"), "txtNotes", typedNote, "Clients", "ID", Variant(c + 4),
         client_, "cboClient"},
        {"a project's agency", clientsProjects(5), "Projects", "ID",
         [=] { return projectOf(5, {agencyOf(5)})(); },
         QStringLiteral("Gone Project 5"), "txtNotes", typedNote, "Agencies", "ID", Variant(c + 5),
         agency_, "cboAgency"},
        {"a project's billing rate", clientsProjects(6), "Projects", "ID",
         projectOf(6, {Variant::null(), Variant(short(3))}),
         QStringLiteral("Gone Project 6"), "txtNotes", typedNote, "RateCodes", "RateCode",
         Variant(short(3)), QStringLiteral("billing rate"), "cboRateCode"},
        {"a project's agency, while the user is asked", clientsProjects(7), "Projects", "ID",
         [=] { return projectOf(7, {agencyOf(7)})(); },
         QStringLiteral("Gone Project 7"), "txtNotes", typedNote, "Agencies", "ID", Variant(c + 7),
         agency_, "cboAgency", Goes::WhileAsked},
        {"a project's client, another one chosen", clientsProjects(8), "Projects", "ID",
         projectOf(8), QStringLiteral("Gone Project 8"), "txtNotes", typedNote, "Clients", "ID",
         Variant(c + 8), client_, "cboClient", Goes::ChosenOther, "ClientID", clientID, "Notes"},
        {"a purchase order's client", clientPage(3, c + 9, {QStringLiteral("txtPONumber")}), "POs",
         "RowKey",
         [=, this] {
             client(c + 9, QStringLiteral("Gone Client 9"));
             order(c + 9, "PO-A");
             order(c + 9, "PO-B");
             return first(QStringLiteral("SELECT RowKey FROM POs WHERE ClientID = ? AND "
                                                 "PONumber = 'PO-B'"),
                                  {Variant(c + 9)});
         },
         QStringLiteral("PO-B"), "txtDescription", typedNote, "Clients", "ID", Variant(c + 9),
         client_, "txtClientName"},
        {"a purchase order's client, in its dialog",
         orderDialog(c + 10, QStringLiteral("Gone Project 10"),
                     [=] { order(c + 10, "PO-D"); }),
         "POs", "RowKey",
         [=, this] {
             client(c + 10, QStringLiteral("Gone Client 10"));
             exec(QStringLiteral("INSERT INTO Projects (ID, ClientID, ProjectDescription, "
                                 "PONumber, ProjectHours, ClientBillRate, RateCode, StartDate) "
                                 "VALUES (?, ?, 'Gone Project 10', 'PO-D', 10, 50, 0, ?)"),
                  {Variant(p + 10), Variant(c + 10), Variant(monday.addDays(-30))});
             return Variant();
         },
         QStringLiteral("%1 PO-D").arg(c + 10), "txtDescription", typedNote, "Clients", "ID",
         Variant(c + 10), client_, "txtClientID", Goes::BeforeSave, nullptr, 0, nullptr,
         // The dialog lists the one order of its client and number: none once it is gone. It
         // shows the client's number; the user knows the client by its name.
         false, QStringLiteral("Gone Client 10")},
        {"a comment's project", comments(), "Comments", "RowKey", comment(11),
         md(d.addDays(6 + 7 * 12)), "txtComments", typedNote, "Projects", "ID", Variant(p + 11),
         project_, "cboProject"},
        // The rows have moved on to a project with time logged: the one being changed has none.
        {"a project's client, another one chosen once told", clientsProjects(16), "Projects", "ID",
         [=, this] {
             const Variant key = projectOf(16)();
             exec(QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, ClientID, "
                                 "ProjectID, Activity) VALUES (?, ?, ?, ?, ?, 'Logged')"),
                  {Variant(d.addDays(16)), at("09:00"), at("10:00"), Variant(c + 16),
                   Variant(p + 50 + 16)});
             return key;
         },
         QStringLiteral("Gone Project 16"), "txtQBItemCode", typedNote, "Clients", "ID",
         Variant(c + 16), client_, "cboClient", Goes::ChosenOnceTold, "ClientID", clientID,
         "QBItemCode"},
        {"a comment's project, another one chosen once told", comments(), "Comments", "RowKey",
         comment(17), md(d.addDays(6 + 7 * 18)), "txtComments", typedNote, "Projects", "ID",
         Variant(p + 17), project_, "cboProject", Goes::ChosenOnceTold, "ProjectID",
         openProjectID, "Comment"},
        {"a comment's project stays, another one chosen", comments(), "Comments", "RowKey",
         comment(19), md(d.addDays(6 + 7 * 20)), "txtComments", typedNote, "Projects", "ID",
         Variant(p + 19), project_, "cboProject", Goes::Stays, "ProjectID", openProjectID,
         "Comment"},
        {"a job application's type of job", applications(), "Cover1", "RowKey", application(12),
         appName(12), "txtJobTitle", typedNote, "MergeFile", "ID", Variant(32L),
         QStringLiteral("type of job"), "cboMergeFile"},
        // The list offers it no more, and shows none: the box still names it.
        {"a job application's type of job, no longer offered", applications(), "Cover1",
         "RowKey", application(18, false), appName(18), "txtJobTitle", typedNote, "MergeFile",
         "ID", Variant(38L), QStringLiteral("type of job"), "cboMergeFile", Goes::BeforeSave,
         nullptr, 0, nullptr, true, QStringLiteral("Letter 18")},
        {"a job application's resume", applications(), "Cover1", "RowKey", application(13),
         appName(13), "txtJobTitle", typedNote, "Resumes", "ID", Variant(33L),
         QStringLiteral("resume"), "cboResume"},
        {"a job application's job source", applications(), "Cover1", "RowKey", application(14),
         appName(14), "txtJobTitle", typedNote, "JobSource", "ID", Variant(34L),
         QStringLiteral("job source"), "cboJobSource"},
        {"a job application's method of application", applications(), "Cover1", "RowKey",
         application(15), appName(15), "txtJobTitle", typedNote, "SendVia", "ID", Variant(35L),
         QStringLiteral("method of application"), "cboSendVia"},
    };
    // clang-format on
}

void KeptAsNewTest::neverUnderGone(RecordWindow &w, const Gone &k, const Variant &seededKey)
{
    const Place &p = k.place;
    const std::size_t tab = std::size_t(p.tab);
    Variant key;
    ASSERT_NO_FATAL_FAILURE(reachRecord(w, p, k.name, seededKey, k.referred, key));

    press(w, "modify");
    ASSERT_EQ(gintEditMode[tab], EditModifying);
    enter(w, k.changes, k.typed);
    Control &list = w.control(QLatin1String(k.shownBy));
    if (k.goes == Goes::ChosenOther || k.goes == Goes::Stays)
        pick(list, k.chosen);
    const QString name = k.knownAs.isEmpty() ? list.Text() : k.knownAs;
    ASSERT_FALSE(name.trimmed().isEmpty());
    const QString gone =
        deletedWithReferencesMessage({goneReferenceSentence(k.referredWhat, name)});

    deleteByOther(k.table, k.key, key);
    if (k.goes != Goes::WhileAsked && k.goes != Goes::Stays)
        deleteByOther(k.referredTable, k.referredKey, k.referred);
    const long stored = rowCount(k.table);
    boxes.shown.clear();

    if (k.goes == Goes::ChosenOnceTold) {
        press(w, "save");
        ASSERT_EQ(boxes.prompts(), QStringList{gone});
        // The list is open to another choice, which is checked against the record being
        // changed, not the one the rows moved on to.
        EXPECT_TRUE(list.Enabled() && !list.Locked());
        boxes.shown.clear();
        pick(list, k.chosen);
        EXPECT_EQ(boxes.prompts(), QStringList{});
        EXPECT_EQ(GetComboValue(list).toLong(), k.chosen);
        EXPECT_EQ(rowCount(k.table), stored);
    }
    if (k.goes == Goes::ChosenOther || k.goes == Goes::ChosenOnceTold || k.goes == Goes::Stays) {
        // Kept once, under the record chosen, which is there.
        const QSet<QString> others = keys(k.table, k.key);
        boxes.answer(vbYes);
        press(w, "save");
        EXPECT_EQ(boxes.prompts(), QStringList{kDeletedMeanwhileMessage});
        EXPECT_EQ(gintEditMode[tab], EditViewing);
        EXPECT_FALSE(gblnChangesPending);
        QList<Row> added;
        for (const Row &r : tableRows(k.table))
            if (!others.contains(shownValue(column(r, QLatin1String(k.key)))))
                added << r;
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(column(added[0], QLatin1String(k.refersBy)).toLong(), k.chosen);
        EXPECT_EQ(shownValue(column(added[0], QLatin1String(k.changedColumn))), k.typed);
        // Shown, with the change, among the rows the window moves through now.
        EXPECT_EQ(identity(w, p), k.name);
        EXPECT_EQ(w.control(QLatin1String(k.changes)).Text(), k.typed);
        EXPECT_EQ(walk(w, p).count(k.name), 1) << walk(w, p).join(QLatin1Char('|')).toStdString();
        return;
    }

    QStringList told;
    if (k.goes == Goes::WhileAsked) {
        boxes.answer(vbYes, [&] { deleteByOther(k.referredTable, k.referredKey, k.referred); });
        press(w, "save");
        told << kDeletedMeanwhileMessage << gone;
    } else {
        press(w, "save");
        told << gone;
    }
    ASSERT_EQ(boxes.prompts(), told);
    EXPECT_EQ(boxes.shown.first().buttons, k.goes == Goes::WhileAsked
                                               ? vbYesNo + vbExclamation + vbDefaultButton2
                                               : vbOKOnly + vbExclamation);
    EXPECT_EQ(boxes.shown.last().buttons, vbOKOnly + vbExclamation);
    // Nothing stored; the entries stay in the edit (adding, once the user said Yes).
    const int editing = k.goes == Goes::WhileAsked ? EditAdding : EditModifying;
    const auto entriesStay = [&] {
        EXPECT_EQ(rowCount(k.table), stored);
        EXPECT_EQ(gintEditMode[tab], editing);
        EXPECT_TRUE(gblnChangesPending);
        EXPECT_EQ(w.control(QLatin1String(k.changes)).Text(), k.typed);
    };
    entriesStay();

    // Save again: the same, told again.
    boxes.shown.clear();
    press(w, "save");
    ASSERT_EQ(boxes.prompts(), QStringList{gone});
    EXPECT_EQ(boxes.shown[0].buttons, vbOKOnly + vbExclamation);
    entriesStay();

    // Cancel shows what is stored.
    boxes.shown.clear();
    boxes.answer(vbYes);
    press(w, "cancel");
    EXPECT_EQ(boxes.prompts(), QStringList{kAbandon});
    EXPECT_FALSE(gblnChangesPending);
    EXPECT_EQ(rowCount(k.table), stored);
    if (!k.leavesRows) {
        EXPECT_EQ(gintEditMode[tab], EditNoRecords);
        return;
    }
    EXPECT_EQ(gintEditMode[tab], EditViewing);
    EXPECT_NE(w.control(QLatin1String(k.changes)).Text(), k.typed);
    const QString shownNow = identity(w, p);
    const QStringList reached = walk(w, p);
    EXPECT_TRUE(reached.contains(shownNow)) << shownNow.toStdString();
    EXPECT_FALSE(reached.contains(k.name)) << reached.join(QLatin1Char('|')).toStdString();
}

TEST_P(KeptAsNewTest, IsNeverKeptUnderARecordThatIsGone)
{
    runCases(goneCases(), [this](RecordWindow &w, const Gone &k, const Variant &key) {
        neverUnderGone(w, k, key);
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, KeptAsNewTest, ::testing::Values(Engine::File, Engine::Server),
                         engineName);

} // namespace
} // namespace zentrak::test
