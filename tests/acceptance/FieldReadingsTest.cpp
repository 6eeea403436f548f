// What the date, time and amount fields of every window read from their text, on the shipped
// database file and on the MariaDB test server. A text a field cannot read stays in the field and
// is refused at Save with the field's own message and the focus on it, and nothing is written; a
// text it reads is put into the field's form on leaving and stored as read. Every date field takes
// every date form the program reads typed whole, and the logs' range of dates with their message;
// every amount field reads its text one way, the whole text as one amount; an order's amount and a
// bill rate are never below 0. A line break pasted into a field of one line separates its words.

#include "ClientWindowFixture.h"

#include "clients/frmClients.h"
#include "clients/frmPOs.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/SetToolBar.h"
#include "framework/modEntryHelpers.h"
#include "jobsearch/frmCover.h"
#include "logic/modLogEntry.h"
#include "platform/forms/Form.h"
#include "platform/vb/Runtime.h"
#include "timelog/MainMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QTest>
#include <functional>

namespace zentrak::test {
namespace {

// Where a field's case left the window once Save was clicked.
struct Outcome
{
    QStringList said; // the boxes Save showed
    bool editing = false;
    bool focused = false;
    QString shown; // the field's text after Save
};

class FieldReadingsTest : public ClientWindowFixture
{
protected:
    void SetUp() override
    {
        ClientWindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
        showMainWindow();
    }

    void TearDown() override
    {
        if (engine == Engine::Server && gcnnMaster.State() == adStateOpen && clientID != 0) {
            try {
                exec(QStringLiteral("DELETE FROM POs WHERE ClientID = ?"), {Variant(clientID)});
                // The application's company as it is, and as a case pastes it.
                exec(QStringLiteral("DELETE FROM Cover1 WHERE Company = ? OR Company = ?"),
                     {Variant(company()), Variant(pastedCompany())});
            } catch (const std::exception &) {
            }
        }
        ClientWindowFixture::TearDown();
    }

    QString company() const { return QStringLiteral("Readings %1").arg(clientID); }
    QString pastedCompany() const { return company() + QStringLiteral(" Line2 Co"); }

    // Clicks Save on the window and looks at the field.
    Outcome save(Form &f, int tab, const char *field)
    {
        const qsizetype before = boxes.shown.size();
        tool(f, "save");
        Outcome o;
        o.said = boxes.prompts().mid(before);
        o.editing = gintEditMode[std::size_t(tab)] == EditAdding ||
                    gintEditMode[std::size_t(tab)] == EditModifying;
        o.focused = f.control(QLatin1String(field)).hasFocus();
        o.shown = f.control(QLatin1String(field)).Text();
        return o;
    }

    // Cancel, agreeing to drop the changes when the window asks.
    void giveUp(Form &f)
    {
        if (changesPendingFor(f))
            boxes.answer(vbYes);
        tool(f, "cancel");
    }

    // The first stored value of the query, formatted; "<none>" without a row, "" for Null.
    QString stored(const QString &sql, const QList<Variant> &params, const char *pattern) const
    {
        auto rs = gcnnMaster.OpenRecordset(sql, params);
        if (rs->EOF_())
            return QStringLiteral("<none>");
        const Variant v = rs->Fields(0).Value();
        if (v.isNull() || v.isEmpty())
            return QString();
        return pattern ? Format(v, QLatin1String(pattern)) : v.str();
    }

    // The job-application window on the test's own application.
    frmCover &openCover()
    {
        exec(QStringLiteral("INSERT INTO Cover1 (Date, Company, FullName, [Job Closed], InCA) "
                            "VALUES (?, ?, 'Pat Doe', 0, 0)"),
             {Variant(QDate(1990, 1, 2)), Variant(company())});
        window().mnuCover_Click();
        frmCover &w = frmCover::instance();
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
        tool(w, "movefirst");
        for (int i = 0; i < 1000 && w.control(QStringLiteral("txtCompany")).Text() != company();
             ++i)
            tool(w, "movenext");
        EXPECT_EQ(w.control(QStringLiteral("txtCompany")).Text(), company());
        return w;
    }

    // The client window on the test's client, with every project listed.
    void openClientPages()
    {
        openClients();
        ASSERT_TRUE(showClient(clientID));
        page(frmClients::Projects);
        c(QStringLiteral("chkDisplayActiveOnly")).setValue(Variant(short(0)));
        QCoreApplication::processEvents();
    }

    // The test's open project ("Website"), being modified.
    void modifyProject()
    {
        page(frmClients::Projects);
        ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("Website")));
        tool("modify");
        ASSERT_EQ(gintEditMode[frmClients::Projects], EditModifying);
    }

    // The order of the test's client, being modified.
    void modifyOrder(const QString &number)
    {
        page(frmClients::PurchaseOrders);
        ASSERT_TRUE(showRow("txtPONumber", number));
        tool("modify");
        ASSERT_EQ(gintEditMode[frmClients::PurchaseOrders], EditModifying);
    }

    // A new entry of the main window's log on the tab, with valid values in every field; no other
    // entry of the test's week holds "Readings" where it does.
    Form &newLogEntry(int tab);
    // The log entries the cases added.
    void dropLogEntries();
    QList<Variant> ownLogEntry() const
    {
        return {Variant(QStringLiteral("Readings")), Variant(monday), Variant(monday.addDays(6))};
    }

    // Every date field of the program, each with an entry of the test's own to try it on.
    enum class DateWindow { Main, Cover, Clients };
    struct DateField
    {
        const char *field;
        QString name; // what its field rule and its refusal call it
        DateWindow window;
        int tab;
        QDate date;          // a date its entry may be stored with
        const char *shownAs; // the pattern of a date in the field once it is left
        // Starts the entry, with valid values in every other field.
        std::function<Form &()> start;
        // The field's column in the entry's row, in the field's pattern; "<none>" without a row.
        std::function<QString()> storedNow;
    };
    QList<DateField> dateFields();
    // Runs the body for every date field, each window opened in turn as the user opens it; the
    // body leaves its window viewing.
    void forEachDateField(const std::function<void(const DateField &)> &body);
    const QString dateOrder = QStringLiteral("R-1");
};

Form &FieldReadingsTest::newLogEntry(int tab)
{
    selectTab(tab);
    click(QStringLiteral("new"));
    const QString date = md(monday.addDays(2));
    switch (tab) {
    case 0:
        type(QStringLiteral("txtDateTime"), date);
        type(QStringLiteral("txtStartTime"), QStringLiteral("08:00"));
        type(QStringLiteral("txtEndTime"), QStringLiteral("23:00"));
        type(QStringLiteral("cboClient"), QStringLiteral("Acme"));
        type(QStringLiteral("txtActivity"), QStringLiteral("Readings"));
        break;
    case 1:
        type(QStringLiteral("txtDateMileage"), date);
        type(QStringLiteral("txtBeginMileage"), QStringLiteral("100"));
        type(QStringLiteral("txtEndMileage"), QStringLiteral("150"));
        type(QStringLiteral("txtDestination"), QStringLiteral("Readings"));
        type(QStringLiteral("txtBusinessPurpose"), QStringLiteral("Visit"));
        break;
    default:
        type(QStringLiteral("txtDateMeal"), date);
        type(QStringLiteral("txtMealCost"), QStringLiteral("12.50"));
        type(QStringLiteral("txtMealLocation"), QStringLiteral("Readings"));
        type(QStringLiteral("txtMealPurpose"), QStringLiteral("Lunch"));
        break;
    }
    return window();
}

void FieldReadingsTest::dropLogEntries()
{
    for (const char *own :
         {"TimeLog WHERE Activity", "MileageLog WHERE Destination", "LunchLog WHERE LunchPlace"})
        exec(QStringLiteral("DELETE FROM %1 = ? AND Date >= ? AND Date <= ?")
                 .arg(QLatin1String(own)),
             ownLogEntry());
}

QList<FieldReadingsTest::DateField> FieldReadingsTest::dateFields()
{
    auto logged = [this](const char *sql, const char *pattern) {
        return [this, sql, pattern] {
            return stored(QLatin1String(sql) + QStringLiteral(" AND Date >= ? AND Date <= ?"),
                          ownLogEntry(), pattern);
        };
    };
    auto newEntry = [this](int tab) {
        return [this, tab]() -> Form & { return newLogEntry(tab); };
    };
    auto coverDate = [this](const char *column) {
        return [this, column] {
            return stored(QStringLiteral("SELECT %1 FROM Cover1 WHERE Company = ?")
                              .arg(QLatin1String(column)),
                          {Variant(company())}, "Short Date");
        };
    };
    auto modifyCover = [this](int tab) {
        return [this, tab]() -> Form & {
            frmCover &w = frmCover::instance();
            w.control(QStringLiteral("SSTab1")).setTab(tab);
            QCoreApplication::processEvents();
            tool(w, "modify");
            return w;
        };
    };
    auto projectDate = [this](const char *column) {
        return [this, column] {
            return stored(
                QStringLiteral("SELECT %1 FROM Projects WHERE ID = ?").arg(QLatin1String(column)),
                {Variant(openProjectID)}, "MM/DD/YYYY");
        };
    };
    auto orderDate = [this](const char *column) {
        return [this, column] {
            return stored(QStringLiteral("SELECT %1 FROM POs WHERE ClientID = ? AND PONumber = ?")
                              .arg(QLatin1String(column)),
                          {Variant(clientID), Variant(dateOrder)}, "MM/DD/YYYY");
        };
    };
    auto project = [this]() -> Form & {
        modifyProject();
        return cw();
    };
    auto order = [this]() -> Form & {
        modifyOrder(dateOrder);
        return cw();
    };
    // The logs' dates in the test's week; the other rows are the test's own whatever their dates.
    const QDate later = monday.addDays(3), applied(2026, 2, 27), begun = monday.addDays(-29);
    const DateWindow logs = DateWindow::Main, cover = DateWindow::Cover,
                     clients = DateWindow::Clients;
    const QString date = QStringLiteral("Date");
    // clang-format off
    return {
        {"txtDateTime", date, logs, 0, later, "Short Date", newEntry(0),
         logged("SELECT Date FROM TimeLog WHERE Activity = ?", "Short Date")},
        {"txtDateMileage", date, logs, 1, later, "Short Date", newEntry(1),
         logged("SELECT Date FROM MileageLog WHERE Destination = ?", "Short Date")},
        {"txtDateMeal", date, logs, 2, later, "Short Date", newEntry(2),
         logged("SELECT Date FROM LunchLog WHERE LunchPlace = ?", "Short Date")},
        {"txtDate", QStringLiteral("Application Date"), cover, 0, applied, "Short Date",
         modifyCover(0), coverDate("[Date]")},
        {"txtResponseDate", QStringLiteral("Response Date"), cover, 1, applied, "Short Date",
         modifyCover(1), coverDate("ResponseDate")},
        {"txtStartDate", QStringLiteral("Start Date"), clients, frmClients::Projects, begun,
         "MM/DD/YYYY", project, projectDate("StartDate")},
        {"txtEndDate", QStringLiteral("End Date"), clients, frmClients::Projects, later,
         "MM/DD/YYYY", project, projectDate("EndDate")},
        {"txtPODate", QStringLiteral("PO Date"), clients, frmClients::PurchaseOrders, begun,
         "MM/DD/YYYY", order, orderDate("PODate")},
        {"txtPOEndDate", QStringLiteral("PO End Date"), clients, frmClients::PurchaseOrders, later,
         "MM/DD/YYYY", order, orderDate("POEndDate")},
    };
    // clang-format on
}

void FieldReadingsTest::forEachDateField(const std::function<void(const DateField &)> &body)
{
    const QList<DateField> fields = dateFields();
    for (const DateWindow in : {DateWindow::Main, DateWindow::Cover, DateWindow::Clients}) {
        if (in == DateWindow::Cover)
            openCover();
        if (in == DateWindow::Clients) {
            exec(QStringLiteral("INSERT INTO POs (ClientID, PONumber, POType, DollarAmount, "
                                "Description, PODate) VALUES (?, ?, 0, 100, 'Order', ?)"),
                 {Variant(clientID), Variant(dateOrder), Variant(monday)});
            openClientPages();
        }
        for (const DateField &f : fields) {
            if (f.window != in)
                continue;
            SCOPED_TRACE(f.field);
            body(f);
            // Each log's case adds entries of its own: the next one starts without them.
            if (in == DateWindow::Main)
                dropLogEntries();
        }
        if (in == DateWindow::Cover) {
            tool(frmCover::instance(), "return");
            showMainWindow();
        }
    }
}

// Typed as a user types a date: no leading zeros, dashes.
QString loose(const QDate &d)
{
    return d.toString(QStringLiteral("M-d-yyyy"));
}

// --- Dates and times ---

// A field's case: a text it cannot read stays and is named at Save, nothing written; a text it
// reads is put into its form on leaving and stored.
struct ReadingCase
{
    const char *field;
    int tab;
    QString unreadable;
    QString message;
    QString readable; // a text the field reads
    QString shown;    // how the field shows it once left
};

// Every date and time field: a text it cannot read stays and is named at Save; one it reads is put
// into its form on leaving and stored.
TEST_P(FieldReadingsTest, DateAndTimeFieldsKeepWhatTheyCannotReadAndNameItAtSave)
{
    auto tryField = [this](const ReadingCase &f, const std::function<Form &()> &start,
                           const std::function<QString()> &storedNow) {
        SCOPED_TRACE(f.field);
        Form &w = start();
        const QString before = storedNow();
        enter(w, f.field, f.unreadable);
        EXPECT_EQ(w.control(QLatin1String(f.field)).Text(), f.unreadable)
            << "the text was not kept on leaving";
        const Outcome refused = save(w, f.tab, f.field);
        EXPECT_EQ(refused.said, QStringList{f.message});
        EXPECT_TRUE(refused.editing);
        EXPECT_TRUE(refused.focused);
        EXPECT_EQ(refused.shown, f.unreadable);
        EXPECT_EQ(storedNow(), before) << "written although the field does not read";

        enter(w, f.field, f.readable);
        EXPECT_EQ(w.control(QLatin1String(f.field)).Text(), f.shown);
        const Outcome saved = save(w, f.tab, f.field);
        EXPECT_TRUE(saved.said.isEmpty()) << saved.said.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(saved.editing);
        EXPECT_EQ(storedNow(), f.shown);
        if (saved.editing)
            giveUp(w);
    };

    auto loggedTime = [this](const char *column) {
        return [this, column] {
            return stored(QStringLiteral("SELECT %1 FROM TimeLog WHERE Activity = ? AND Date >= ? "
                                         "AND Date <= ?")
                              .arg(QLatin1String(column)),
                          ownLogEntry(), "HH:MM");
        };
    };
    const std::pair<ReadingCase, const char *> times[] = {
        {{"txtStartTime", 0, QStringLiteral("0930"),
          QStringLiteral("Please enter a valid Start Time (HH:MM)"), QStringLiteral("9:5"),
          QStringLiteral("09:05")},
         "StartTime"},
        {{"txtEndTime", 0, QStringLiteral("24:00"),
          QStringLiteral("Please enter a valid End Time (HH:MM)"), QStringLiteral("5 pm"),
          QStringLiteral("17:00")},
         "EndTime"},
    };
    for (const auto &[f, column] : times) {
        tryField(
            f, [this]() -> Form & { return newLogEntry(0); }, loggedTime(column));
        dropLogEntries();
    }

    // A text of each kind the dates cannot read, and a date typed loosely: no leading zeros,
    // dashes.
    const QString unreadable[] = {QStringLiteral("02/30/2026"), QStringLiteral("tomorrow"),
                                  QStringLiteral("ab:cd"), QStringLiteral("13/45/2024"),
                                  QStringLiteral("ab/cd")};
    int next = 0;
    forEachDateField([&](const DateField &f) {
        const ReadingCase c{f.field,
                            f.tab,
                            unreadable[next++ % std::size(unreadable)],
                            EntryDateMessage(f.name),
                            loose(f.date),
                            Format(Variant(f.date), QLatin1String(f.shownAs))};
        tryField(c, f.start, f.storedNow);
    });
}

// Every date field takes a date typed whole in any form the program reads: "Dec 12, 2024" is not
// cut to its field rule's ten characters ("Dec 12, 20", read as 12/12/2020), whether Save is
// clicked with the text as typed or once leaving the field has put it into the field's form.
TEST_P(FieldReadingsTest, EveryDateFieldTakesEveryDateFormTypedWhole)
{
    const QLocale english = QLocale::c();
    forEachDateField([&](const DateField &f) {
        const QDate other = f.date.addDays(-1);
        const struct
        {
            QString typed;
            QDate date;
            bool leave; // the field is left before Save
        } forms[] = {
            {english.toString(f.date, QStringLiteral("dddd, MMMM d, yyyy")), f.date, true},
            {english.toString(other, QStringLiteral("MMM d, yyyy")), other, false},
            {english.toString(f.date, QStringLiteral("MMMM d, yyyy")), f.date, false},
        };
        for (const auto &form : forms) {
            SCOPED_TRACE(form.typed.toStdString());
            Form &w = f.start();
            Control &box = w.control(QLatin1String(f.field));
            box.widget()->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            retype(box, form.typed);
            EXPECT_EQ(box.Text(), form.typed) << "not taken whole";
            const QString shown = Format(Variant(form.date), QLatin1String(f.shownAs));
            if (form.leave) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCoreApplication::processEvents();
                EXPECT_EQ(box.Text(), shown);
            }
            const Outcome o = save(w, f.tab, f.field);
            EXPECT_TRUE(o.said.isEmpty()) << o.said.join(QLatin1Char('|')).toStdString();
            EXPECT_FALSE(o.editing);
            EXPECT_EQ(f.storedNow(), shown);
            if (o.editing)
                giveUp(w);
            if (f.window == DateWindow::Main)
                dropLogEntries();
        }
    });
}

// Every date field takes the logs' range, 01/01/1000 to 12/31/9998: a date beyond it is refused
// with the logs' message naming the field, the focus on it and nothing written; a project's, an
// order's and an application's dates at the range's ends are stored (the logs' own ends are the
// entry tests').
TEST_P(FieldReadingsTest, EveryDateFieldTakesTheLogsRangeOfDates)
{
    forEachDateField([&](const DateField &f) {
        Form &w = f.start();
        const QString before = f.storedNow();
        for (const char *beyond : {"01/01/0100", "12/31/9999", "12/31/0999"}) {
            SCOPED_TRACE(beyond);
            enter(w, f.field, QLatin1String(beyond));
            const Outcome o = save(w, f.tab, f.field);
            EXPECT_EQ(o.said, QStringList{EntryDateMessage(f.name)});
            EXPECT_TRUE(o.editing);
            EXPECT_TRUE(o.focused);
            EXPECT_EQ(f.storedNow(), before) << "written beyond the range";
        }
        giveUp(w);
        if (f.window == DateWindow::Main)
            return;
        for (const QDate &end : {kFirstEntryDate, kLastEntryDate}) {
            SCOPED_TRACE(md(end).toStdString());
            Form &again = f.start();
            enter(again, f.field, md(end));
            const Outcome o = save(again, f.tab, f.field);
            EXPECT_TRUE(o.said.isEmpty()) << o.said.join(QLatin1Char('|')).toStdString();
            EXPECT_FALSE(o.editing);
            EXPECT_EQ(f.storedNow(), Format(Variant(end), QLatin1String(f.shownAs)));
            if (o.editing)
                giveUp(again);
        }
    });
}

// --- Amounts ---

struct AmountField
{
    const char *name;
    QStringList names; // what a refusal calls the field
    bool signs;        // takes an amount below 0
    // Types the text into the field of an entry started with valid values, and saves.
    std::function<Outcome(const QString &typed)> trySave;
    // The amount the entry's row holds; "<none>" without a row.
    std::function<QString()> storedNow;
    // The client window, or the main window; the tab a refused entry is given up on.
    bool clientWindow;
    int tab;
};

// Every amount field reads the whole text as one amount: a text that is none (commas that group no
// thousands, the runtime's other number forms included), or an amount beyond the field, is refused
// with the field's message and the focus on it, and nothing is stored; an order's amount and a bill
// rate below 0 are refused too, never stored without their sign.
TEST_P(FieldReadingsTest, EveryAmountFieldReadsTheWholeTextOrRefusesIt)
{
    const struct
    {
        const char *typed;
        bool reads;
        double value;
    } texts[] = {
        {"5O.00", false, 0},
        {"12abc", false, 0},
        {"1e308", false, 0},
        {"1e400", false, 0},
        {"(3.50)", true, -3.5},
        {"$1,234.50", true, 1234.5},
        // Forms no user means by an amount: a decimal comma, commas that group no thousands, the
        // runtime's hex and its exponent written with a D.
        {"12,50", false, 0},
        {"1,2,3", false, 0},
        {"&H10", false, 0},
        {"1d2", false, 0},
    };
    // Each case of the meal and the dialog writes a row of its own.
    int serial = 0;
    const QString order = QStringLiteral("A-1");
    exec(QStringLiteral("INSERT INTO POs (ClientID, PONumber, POType, DollarAmount, Description, "
                        "PODate) VALUES (?, ?, 0, 100, 'Order', ?)"),
         {Variant(clientID), Variant(order), Variant(monday)});

    auto meal = [&](const QString &typed) {
        selectTab(2);
        click(QStringLiteral("new"));
        type(QStringLiteral("txtDateMeal"), md(monday.addDays(serial % 7)));
        type(QStringLiteral("txtMealCost"), typed);
        type(QStringLiteral("txtMealLocation"), QStringLiteral("Cafe %1").arg(serial));
        return save(window(), 2, "txtMealCost");
    };
    auto mealStored = [&] {
        return stored(QStringLiteral("SELECT [Lunch$] FROM LunchLog WHERE LunchPlace = ?"),
                      {Variant(QStringLiteral("Cafe %1").arg(serial))}, nullptr);
    };
    auto rate = [&](const char *field, const char *other, const char *otherValue) {
        return [this, field, other, otherValue](const QString &typed) {
            modifyProject();
            // The agency's rate, when used, is above the client's.
            enter(other, QLatin1String(otherValue));
            enter(field, typed);
            return save(cw(), frmClients::Projects, field);
        };
    };
    auto rateStored = [&](const char *column) {
        return [this, column] {
            return stored(
                QStringLiteral("SELECT %1 FROM Projects WHERE ID = ?").arg(QLatin1String(column)),
                {Variant(openProjectID)}, nullptr);
        };
    };
    auto pageOrder = [&](int type) {
        return [this, type, order](const QString &typed) {
            modifyOrder(order);
            c(QStringLiteral("optType"), type).setValue(Variant(true));
            enter("txtDollarAmount", typed);
            return save(cw(), frmClients::PurchaseOrders, "txtDollarAmount");
        };
    };
    auto pageStored = [&] {
        return stored(
            QStringLiteral("SELECT DollarAmount FROM POs WHERE ClientID = ? AND PONumber = ?"),
            {Variant(clientID), Variant(order)}, nullptr);
    };
    // The dialog as the user comes to it: a project's number the client has no order for, and the
    // question's Yes.
    auto dialogOrder = [&](int type) {
        return [this, &serial, type](const QString &typed) {
            modifyProject();
            Outcome o;
            dialogRan = false;
            whileDialogUp([&](frmPOs &d) {
                d.control(QStringLiteral("optType"), type).setValue(Variant(true));
                enter(d, "txtDollarAmount", typed);
                enter(d, "txtDescription", QStringLiteral("Order"));
                o = save(d, 0, "txtDollarAmount");
            });
            enter("txtPO", QStringLiteral("D-%1").arg(serial));
            EXPECT_TRUE(dialogRan) << "the dialog never came up";
            return o;
        };
    };
    auto dialogStored = [&] {
        return stored(
            QStringLiteral("SELECT DollarAmount FROM POs WHERE ClientID = ? AND PONumber = ?"),
            {Variant(clientID), Variant(QStringLiteral("D-%1").arg(serial))}, nullptr);
    };
    const QStringList dollarAmount{QStringLiteral("Dollar Amount")};
    const QStringList dialogAmount{QStringLiteral("Purchase Order amount")};
    const QStringList clientRate{QStringLiteral("Client Bill Rate")};
    const QStringList agencyRate{QStringLiteral("Agency Bill Rate")};
    const QStringList mealCost{QStringLiteral("Cost of Meal")};
    // clang-format off
    const AmountField fields[] = {
        {"meal cost", mealCost, true, meal, mealStored, false, 2},
        {"client bill rate", clientRate, false, rate("txtClientRate", "txtAgencyRate", ""),
         rateStored("ClientBillRate"), true, frmClients::Projects},
        {"agency bill rate", agencyRate, false, rate("txtAgencyRate", "txtClientRate", "1"),
         rateStored("AgencyBillRate"), true, frmClients::Projects},
        {"order amount in dollars", dollarAmount, false, pageOrder(0), pageStored, true,
         frmClients::PurchaseOrders},
        {"order amount in hours", dollarAmount, false, pageOrder(1), pageStored, true,
         frmClients::PurchaseOrders},
        {"dialog amount in dollars", dialogAmount, false, dialogOrder(0), dialogStored, true,
         frmClients::Projects},
        {"dialog amount in hours", dialogAmount, false, dialogOrder(1), dialogStored, true,
         frmClients::Projects},
    };
    // clang-format on

    bool clientWindowOpen = false;
    for (const AmountField &f : fields) {
        if (f.clientWindow && !clientWindowOpen) {
            ASSERT_NO_FATAL_FAILURE(openClientPages());
            clientWindowOpen = true;
        }
        for (const auto &t : texts) {
            SCOPED_TRACE(std::string(f.name) + " <- " + t.typed);
            ++serial;
            const QString before = f.storedNow();
            const Outcome o = f.trySave(QLatin1String(t.typed));
            if (t.reads && (f.signs || t.value >= 0)) {
                EXPECT_TRUE(o.said.isEmpty()) << o.said.join(QLatin1Char('|')).toStdString();
                EXPECT_FALSE(o.editing);
                EXPECT_DOUBLE_EQ(f.storedNow().toDouble(), t.value);
            } else {
                EXPECT_EQ(f.storedNow(), before) << "stored what the field does not read";
                EXPECT_EQ(o.said.size(), 1);
                bool named = false;
                for (const QString &name : f.names)
                    named = named || o.said.value(0).contains(name);
                EXPECT_TRUE(named) << o.said.value(0).toStdString();
                EXPECT_TRUE(o.editing);
                EXPECT_TRUE(o.focused);
            }
            const int mode = gintEditMode[std::size_t(f.tab)];
            if (mode == EditAdding || mode == EditModifying)
                giveUp(f.clientWindow ? static_cast<Form &>(cw()) : window());
        }
    }
}

// --- Pasted text ---

// A line break or tab pasted into a field of one line separated words where the text came from: it
// becomes one blank between them (CR LF one break), none at either end, and the row holds what the
// field shows; a box of several lines keeps its line break.
TEST_P(FieldReadingsTest, ALineBreakPastedIntoAOneLineFieldSeparatesItsWords)
{
    // Pastes the text from the clipboard with the keyboard over the field's text, as the user does.
    auto paste = [](Form &w, const char *field, const QString &text) {
        Control &box = w.control(QLatin1String(field));
        box.widget()->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        box.setSelStart(0);
        box.setSelLength(int(box.Text().size()));
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box.widget(), Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
    };
    // Pastes into the field of the entry the start gave, saves, and looks at the field and the row.
    auto tryPaste = [&](Form &w, int tab, const char *field, const QString &pasted,
                        const QString &kept, const std::function<QString()> &storedNow) {
        SCOPED_TRACE(field);
        paste(w, field, pasted);
        EXPECT_EQ(w.control(QLatin1String(field)).Text(), kept);
        const Outcome o = save(w, tab, field);
        EXPECT_TRUE(o.said.isEmpty()) << o.said.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(o.editing);
        EXPECT_EQ(storedNow(), kept);
        if (o.editing)
            giveUp(w);
    };
    auto column = [this](const char *sql, const Variant &key) {
        return [this, sql, key] { return stored(QLatin1String(sql), {key}, nullptr); };
    };

    // The job window's company.
    frmCover &cover = openCover();
    const QList<QStringList> own =
        rows(QStringLiteral("SELECT RowKey FROM Cover1 WHERE Company = ?"), {Variant(company())});
    ASSERT_EQ(own.size(), 1);
    tool(cover, "modify");
    tryPaste(cover, 0, "txtCompany", company() + QStringLiteral("\r\nLine2 Co\t"), pastedCompany(),
             column("SELECT Company FROM Cover1 WHERE RowKey = ?", Variant(own[0][0])));
    tool(cover, "return");
    showMainWindow();

    // The client window's fields.
    openClientPages();
    const struct
    {
        int tab;
        const char *field;
        QString pasted;
        QString kept;
        const char *sql;
        long key;
    } cases[] = {
        {frmClients::Clients, "txtClientName", QStringLiteral("\r\nLine1 Co\r\n\r\nLine2 Co\r\n"),
         QStringLiteral("Line1 Co Line2 Co"), "SELECT ClientName FROM Clients WHERE ID = ?",
         clientID},
        {frmClients::Clients, "txtAddr1", QStringLiteral("1 Main St\nSuite 5"),
         QStringLiteral("1 Main St Suite 5"), "SELECT Address1 FROM Clients WHERE ID = ?",
         clientID},
        {frmClients::Projects, "txtProjectDesc", QStringLiteral("Website\tRedesign"),
         QStringLiteral("Website Redesign"), "SELECT ProjectDescription FROM Projects WHERE ID = ?",
         openProjectID},
        // Notes take lines.
        {frmClients::Projects, "txtNotes", QStringLiteral("Line1 Co\nLine2 Co"),
         QStringLiteral("Line1 Co\nLine2 Co"), "SELECT Notes FROM Projects WHERE ID = ?",
         openProjectID},
    };
    for (const auto &c : cases) {
        page(c.tab);
        if (c.tab == frmClients::Clients) {
            ASSERT_TRUE(showClient(clientID));
        } else {
            ASSERT_TRUE(showRow("txtProjectID", QString::number(openProjectID)));
        }
        tool("modify");
        tryPaste(cw(), c.tab, c.field, c.pasted, c.kept, column(c.sql, Variant(c.key)));
    }
    QGuiApplication::clipboard()->clear();
}

// Words pasted into the time log's Activity keep one blank between them, whether or not a blank
// stood beside the line break, also when the break ended the paste and the user types on; blanks
// typed between words stay as typed, and nothing is stored after a break that nothing followed.
TEST_P(FieldReadingsTest, WordsPastedIntoTheActivityKeepOneBlankBetweenThem)
{
    newLogEntry(0);
    ASSERT_TRUE(save(window(), 0, "txtActivity").said.isEmpty());
    const QList<QStringList> own = rows(
        QStringLiteral("SELECT RowKey FROM TimeLog WHERE Activity = ? AND Date >= ? AND Date <= ?"),
        ownLogEntry());
    ASSERT_EQ(own.size(), 1);
    const Variant key(own[0][0].toLong());

    enum Kind { Paste, Type };
    struct Step
    {
        Kind kind;
        const char *text;
    };
    const struct
    {
        QList<Step> steps;
        const char *kept;
    } cases[] = {
        {{{Paste, "Line1 \nLine2"}}, "Line1 Line2"},
        {{{Paste, "Line1\n Line2"}}, "Line1 Line2"},
        {{{Paste, "Line1 \r\n Line2"}}, "Line1 Line2"},
        {{{Paste, "Line1\n"}, {Type, "Line2"}}, "Line1 Line2"},
        {{{Paste, "Line1 \r\n"}, {Type, "Line2"}}, "Line1 Line2"},
        {{{Paste, "Line1\n"}, {Type, " Line2"}}, "Line1 Line2"},
        {{{Type, "Line1 "}, {Paste, "\nLine2"}}, "Line1 Line2"},
        {{{Paste, "Line1\r\n"}}, "Line1"},
        {{{Type, "Line1  Line2"}}, "Line1  Line2"},
    };
    Control &box = ctl(QStringLiteral("txtActivity"));
    for (const auto &c : cases) {
        QStringList steps;
        for (const Step &s : c.steps)
            steps << (s.kind == Paste ? QStringLiteral("paste ") : QStringLiteral("type ")) +
                         QString::fromLatin1(s.text)
                             .replace(QLatin1Char('\r'), QLatin1String("\\r"))
                             .replace(QLatin1Char('\n'), QLatin1String("\\n"));
        SCOPED_TRACE(steps.join(QLatin1String(", ")).toStdString());
        click(QStringLiteral("modify"));
        ASSERT_EQ(gintEditMode[0], EditModifying);
        box.widget()->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        box.setSelStart(0);
        box.setSelLength(int(box.Text().size()));
        for (const Step &s : c.steps) {
            if (s.kind == Paste) {
                QGuiApplication::clipboard()->setText(QLatin1String(s.text));
                QTest::keyClick(box.widget(), Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(box.widget(), QLatin1String(s.text));
            }
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(box.Text(), QLatin1String(c.kept));
        const Outcome o = save(window(), 0, "txtActivity");
        EXPECT_TRUE(o.said.isEmpty()) << o.said.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(
            stored(QStringLiteral("SELECT Activity FROM TimeLog WHERE RowKey = ?"), {key}, nullptr),
            QLatin1String(c.kept));
        EXPECT_EQ(o.shown, QLatin1String(c.kept));
        if (o.editing)
            giveUp(window());
    }
    QGuiApplication::clipboard()->clear();
    exec(QStringLiteral("DELETE FROM TimeLog WHERE RowKey = ?"), {key});
}

INSTANTIATE_TEST_SUITE_P(Engines, FieldReadingsTest,
                         ::testing::Values(Engine::File, Engine::Server), engineName);

} // namespace
} // namespace zentrak::test
