// What the date, time and amount fields of every window read from their text, on the shipped
// database file and on the MariaDB test server. A text a field cannot read stays in the field and
// is refused at Save with the field's own message and the focus on it, and nothing is written; a
// text it reads is put into the field's form on leaving and stored as read. Every amount field
// reads its text one way, the whole text as one number; an order's amount and a bill rate are never
// below 0.

#include "ClientWindowFixture.h"

#include "clients/frmClients.h"
#include "clients/frmPOs.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/SetToolBar.h"
#include "jobsearch/frmCover.h"
#include "logic/modLogEntry.h"
#include "platform/forms/Form.h"
#include "platform/vb/Runtime.h"
#include "timelog/MainMenu.h"

#include <QApplication>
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
                exec(QStringLiteral("DELETE FROM Cover1 WHERE Company = ?"), {Variant(company())});
            } catch (const std::exception &) {
            }
        }
        ClientWindowFixture::TearDown();
    }

    QString company() const { return QStringLiteral("Readings %1").arg(clientID); }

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
};

// Typed as a user types a date: no leading zeros, dashes.
QString loose(const QDate &d)
{
    return d.toString(QStringLiteral("M-d-yyyy"));
}

// --- Dates and times ---

struct DateTimeField
{
    const char *field;
    int tab;
    const char *unreadable;
    QString message;
    QString readable; // a text the field reads
    QString shown;    // how the field shows it once left
    // Starts the entry the field is tried on, with valid values in every other field.
    std::function<Form &()> start;
    // What the row holds in the field's column, in the field's form.
    std::function<QString()> storedNow;
};

// Every date and time field: a text it cannot read stays and is named at Save; one it reads is put
// into its form on leaving and stored.
TEST_P(FieldReadingsTest, DateAndTimeFieldsKeepWhatTheyCannotReadAndNameItAtSave)
{
    const QDate day = monday.addDays(2);
    const QString validDate = EntryDateMessage();
    auto newEntry = [this, day](int tab) -> Form & {
        selectTab(tab);
        click(QStringLiteral("new"));
        const QString date = md(day);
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
    };
    // The row the log's case added, by what no other entry of the test's week holds.
    const QList<Variant> ownEntry{Variant(QStringLiteral("Readings")), Variant(monday),
                                  Variant(monday.addDays(6))};
    auto logged = [this, ownEntry](const char *sql, const char *pattern) {
        return [this, sql, pattern, ownEntry] {
            return stored(QLatin1String(sql) + QStringLiteral(" AND Date >= ? AND Date <= ?"),
                          ownEntry, pattern);
        };
    };
    const QDate later = day.addDays(1);
    const DateTimeField mainFields[] = {
        {"txtDateTime", 0, "02/30/2026", validDate, loose(later),
         Format(Variant(later), QStringLiteral("Short Date")),
         [&]() -> Form & { return newEntry(0); },
         logged("SELECT Date FROM TimeLog WHERE Activity = ?", "Short Date")},
        {"txtStartTime", 0, "0930", QStringLiteral("Please enter a valid Start Time (HH:MM)"),
         QStringLiteral("9:5"), QStringLiteral("09:05"), [&]() -> Form & { return newEntry(0); },
         logged("SELECT StartTime FROM TimeLog WHERE Activity = ?", "HH:MM")},
        {"txtEndTime", 0, "24:00", QStringLiteral("Please enter a valid End Time (HH:MM)"),
         QStringLiteral("5 pm"), QStringLiteral("17:00"), [&]() -> Form & { return newEntry(0); },
         logged("SELECT EndTime FROM TimeLog WHERE Activity = ?", "HH:MM")},
        {"txtDateMileage", 1, "tomorrow", validDate, loose(later),
         Format(Variant(later), QStringLiteral("Short Date")),
         [&]() -> Form & { return newEntry(1); },
         logged("SELECT Date FROM MileageLog WHERE Destination = ?", "Short Date")},
        {"txtDateMeal", 2, "ab:cd", validDate, loose(later),
         Format(Variant(later), QStringLiteral("Short Date")),
         [&]() -> Form & { return newEntry(2); },
         logged("SELECT Date FROM LunchLog WHERE LunchPlace = ?", "Short Date")},
    };

    auto coverDate = [this](const char *column) {
        return [this, column] {
            return stored(QStringLiteral("SELECT %1 FROM Cover1 WHERE Company = ?")
                              .arg(QLatin1String(column)),
                          {Variant(company())}, "Short Date");
        };
    };
    auto modifyCover = [this](int tab) -> Form & {
        frmCover &w = frmCover::instance();
        w.control(QStringLiteral("SSTab1")).setTab(tab);
        QCoreApplication::processEvents();
        tool(w, "modify");
        return w;
    };
    const QDate applied(2026, 2, 27);
    const DateTimeField coverFields[] = {
        {"txtDate", 0, "02/30/2026",
         QStringLiteral("Please enter the Application Date as MM/DD/YYYY"), loose(applied),
         Format(Variant(applied), QStringLiteral("Short Date")),
         [&]() -> Form & { return modifyCover(0); }, coverDate("[Date]")},
        {"txtResponseDate", 1, "tomorrow",
         QStringLiteral("Please enter the Response Date as MM/DD/YYYY"), loose(applied),
         Format(Variant(applied), QStringLiteral("Short Date")),
         [&]() -> Form & { return modifyCover(1); }, coverDate("ResponseDate")},
    };

    const QString order = QStringLiteral("R-1");
    auto projectDate = [this](const char *column) {
        return [this, column] {
            return stored(
                QStringLiteral("SELECT %1 FROM Projects WHERE ID = ?").arg(QLatin1String(column)),
                {Variant(openProjectID)}, "MM/DD/YYYY");
        };
    };
    auto orderDate = [this, order](const char *column) {
        return [this, column, order] {
            return stored(QStringLiteral("SELECT %1 FROM POs WHERE ClientID = ? AND PONumber = ?")
                              .arg(QLatin1String(column)),
                          {Variant(clientID), Variant(order)}, "MM/DD/YYYY");
        };
    };
    const QDate begun = monday.addDays(-29);
    const DateTimeField clientFields[] = {
        {"txtStartDate", frmClients::Projects, "tomorrow",
         QStringLiteral("Start Date must be a date (MM/DD/YYYY): 'tomorrow'"), loose(begun),
         md(begun),
         [&]() -> Form & {
             modifyProject();
             return cw();
         },
         projectDate("StartDate")},
        {"txtEndDate", frmClients::Projects, "02/30/2026",
         QStringLiteral("End Date must be a date (MM/DD/YYYY): '02/30/2026'"), loose(later),
         md(later),
         [&]() -> Form & {
             modifyProject();
             return cw();
         },
         projectDate("EndDate")},
        {"txtPODate", frmClients::PurchaseOrders, "ab/cd",
         QStringLiteral("PO Date must be a date (MM/DD/YYYY): 'ab/cd'"), loose(begun), md(begun),
         [&]() -> Form & {
             modifyOrder(order);
             return cw();
         },
         orderDate("PODate")},
        {"txtPOEndDate", frmClients::PurchaseOrders, "13/45/2024",
         QStringLiteral("PO End Date must be a date (MM/DD/YYYY): '13/45/2024'"), loose(later),
         md(later),
         [&]() -> Form & {
             modifyOrder(order);
             return cw();
         },
         orderDate("POEndDate")},
    };

    auto tryField = [this](const DateTimeField &f) {
        SCOPED_TRACE(f.field);
        Form &w = f.start();
        const QString before = f.storedNow();
        enter(w, f.field, QLatin1String(f.unreadable));
        EXPECT_EQ(w.control(QLatin1String(f.field)).Text(), QLatin1String(f.unreadable))
            << "the text was not kept on leaving";
        const Outcome refused = save(w, f.tab, f.field);
        EXPECT_EQ(refused.said, QStringList{f.message});
        EXPECT_TRUE(refused.editing);
        EXPECT_TRUE(refused.focused);
        EXPECT_EQ(refused.shown, QLatin1String(f.unreadable));
        EXPECT_EQ(f.storedNow(), before) << "written although the field does not read";

        enter(w, f.field, f.readable);
        EXPECT_EQ(w.control(QLatin1String(f.field)).Text(), f.shown);
        const Outcome saved = save(w, f.tab, f.field);
        EXPECT_TRUE(saved.said.isEmpty()) << saved.said.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(saved.editing);
        EXPECT_EQ(f.storedNow(), f.shown);
        if (saved.editing)
            giveUp(w);
    };

    for (const DateTimeField &f : mainFields) {
        tryField(f);
        // Each log's case adds its own entry: the next one starts without it.
        for (const char *own : {"TimeLog WHERE Activity", "MileageLog WHERE Destination",
                                "LunchLog WHERE LunchPlace"})
            exec(QStringLiteral("DELETE FROM %1 = ? AND Date >= ? AND Date <= ?")
                     .arg(QLatin1String(own)),
                 ownEntry);
    }

    openCover();
    for (const DateTimeField &f : coverFields)
        tryField(f);
    tool(frmCover::instance(), "return");
    showMainWindow();

    exec(QStringLiteral("INSERT INTO POs (ClientID, PONumber, POType, DollarAmount, Description, "
                        "PODate) VALUES (?, ?, 0, 100, 'Order', ?)"),
         {Variant(clientID), Variant(order), Variant(monday)});
    openClientPages();
    for (const DateTimeField &f : clientFields)
        tryField(f);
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

// Every amount field reads the whole text as one number: a text that is none, or an amount beyond
// the field, is refused with the field's message and the focus on it, and nothing is stored; an
// order's amount and a bill rate below 0 are refused too, never stored without their sign.
TEST_P(FieldReadingsTest, EveryAmountFieldReadsTheWholeTextOrRefusesIt)
{
    const struct
    {
        const char *typed;
        bool reads;
        double value;
    } texts[] = {
        {"5O.00", false, 0}, {"12abc", false, 0},    {"1e308", false, 0},
        {"1e400", false, 0}, {"(3.50)", true, -3.5}, {"$1,234.50", true, 1234.5},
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

INSTANTIATE_TEST_SUITE_P(Engines, FieldReadingsTest,
                         ::testing::Values(Engine::File, Engine::Server), engineName);

} // namespace
} // namespace zentrak::test
