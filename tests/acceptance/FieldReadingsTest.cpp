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

QString md(const QDate &d)
{
    return d.toString(QStringLiteral("MM/dd/yyyy"));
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
        {"5O.00", false, 0},    {"12abc", false, 0},         {"1e308", false, 0},
        {"(3.50)", true, -3.5}, {"$1,234.50", true, 1234.5},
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
