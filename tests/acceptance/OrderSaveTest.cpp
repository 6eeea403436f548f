// An order's save on the MariaDB server writes the order and its projects' figures in one
// transaction. The program reaches a server of the test's own through a relay that cuts the
// connection once the server has answered a chosen statement: the user gets the retry box as at
// any other save, OK connects again, and the save is told as it ended: stored once, shown saved,
// never "not saved" for what the server holds and never "already exists" for the user's own
// order. Where the connection goes while the save reads a project's time, OK makes the whole save
// again. Where another user changed the order between the cut and the check, or before the save
// made again, nothing is written over it: the user is told, and the page shows the order as
// stored. An order saved as it was stands for nothing of its projects: the save is made again.

#include "RelayedProgramFixture.h"

#include "clients/frmClients.h"
#include "clients/frmPOs.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/RecordWindow.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "support/PrivateServer.h"
#include "support/ServerRelay.h"

#include <QCoreApplication>

namespace zentrak::test {
namespace {

class OrderSaveTest : public RelayedProgramFixture
{
protected:
    // The relay cuts the connection at `statement` as `when` says while `step` runs; the user
    // answers the retry box with OK once `meanwhile` has run. Exactly that box is said, and then
    // `thenTold` where it is given.
    void cutAround(const QString &statement, ServerRelay::Cut when,
                   const std::function<void()> &step, const std::function<void()> &meanwhile = {},
                   const QString &thenTold = {})
    {
        const int cuts = relay->cuts();
        relay->cutAt(statement, when);
        const qsizetype shown = boxes.shown.size();
        boxes.answer(vbOK, meanwhile);
        try {
            step();
        } catch (const ProgramEnded &) {
            ADD_FAILURE() << "the program ended";
        }
        EXPECT_EQ(relay->cuts(), cuts + 1);
        ASSERT_EQ(boxes.shown.size(), shown + (thenTold.isEmpty() ? 1 : 2))
            << boxes.prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(boxes.shown[shown].prompt.endsWith(kRetry))
            << boxes.shown[shown].prompt.toStdString();
        EXPECT_EQ(boxes.shown[shown].buttonSet(), vbOKCancel);
        if (!thenTold.isEmpty()) {
            EXPECT_EQ(boxes.shown[shown + 1].prompt, thenTold);
        }
    }

    // "amount description" of each order of the test's client with the number.
    QStringList orders(const QString &number) const
    {
        QStringList out;
        for (const QStringList &r : rows(QStringLiteral("SELECT DollarAmount, Description FROM "
                                                        "POs WHERE ClientID = ? AND PONumber = ?"),
                                         {Variant(clientID), Variant(number)}))
            out << QString::number(r[0].toDouble()) + QLatin1Char(' ') + r[1];
        return out;
    }
    double storedUnits(long project) const
    {
        const auto r = rows(QStringLiteral("SELECT ProjectHours FROM Projects WHERE ID = ?"),
                            {Variant(project)});
        return r.size() == 1 ? r[0][0].toDouble() : -1;
    }
    // A project of the test's client from 2 January 2024 at $50 an unit, on the order `number`.
    void projectOn(long id, const QString &name, const QString &number, short rateCode = 0) const
    {
        addProject(id, clientID, name,
                   {Variant(10.0), Variant(50.0), Variant(rateCode), Variant(number),
                    Variant(QDate(2024, 1, 2))});
    }
    // The purchase-order dialog, as a project without an order opens it when PO-DLG is typed as
    // its order: `step` runs in it with the new order's amount and description typed, then the
    // dialog returns.
    void inTheOrderDialog(const std::function<void(frmPOs &)> &step)
    {
        page(1);
        ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("Without an order")));
        tool("modify");
        boxes.answer(vbYes);
        whileDialogUp([&](frmPOs &d) {
            enter(d, "txtDollarAmount", QStringLiteral("20000"));
            enter(d, "txtDescription", QStringLiteral("Phase one"));
            step(d);
            tool(d, "return");
        });
        enter("txtPO", QStringLiteral("PO-DLG"));
        EXPECT_TRUE(dialogRan);
    }
    bool orderPending() const
    {
        const Recordset *rs = cw().recordset(3);
        return rs && rs->EditMode();
    }
};

// The Purchase Orders page: a changed order and a new one, the connection cut once the server has
// committed the save or before its COMMIT. Each save is stored once with the values typed, with
// its project's figures, and the page shows it saved.
TEST_F(OrderSaveTest, ThePageTellsAnOrderSaveAsItEnded)
{
    const long p = clientID * 10;
    ASSERT_NO_FATAL_FAILURE(startThroughRelay([&] {
        addOrder(clientID, QStringLiteral("PO-D10K"), 0, 10000);
        addOrder(clientID, QStringLiteral("PO-BEFORE"), 0, 10000);
        projectOn(p + 1, QStringLiteral("On D10K"), QStringLiteral("PO-D10K"));
        projectOn(p + 2, QStringLiteral("On BEFORE"), QStringLiteral("PO-BEFORE"));
        projectOn(p + 3, QStringLiteral("On NEW"), QStringLiteral("PO-NEW"));
    }));
    using Cut = ServerRelay::Cut;
    const QString changed = QStringLiteral("^UPDATE `POs`");
    const QString added = QStringLiteral("^INSERT INTO `POs`");
    const auto change = [](const char *number) {
        return [number] {
            ASSERT_TRUE(showRow("txtPONumber", QLatin1String(number)));
            tool("modify");
            enter("txtPODate", QStringLiteral("1/2/2024"));
            enter("txtDollarAmount", QStringLiteral("20000"));
        };
    };
    struct Case
    {
        const char *what;
        const char *number;
        long project;
        QString statement;
        Cut when;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"a changed order, the commit's answer lost", "PO-D10K", p + 1, changed, Cut::WhenCommitted,
         change("PO-D10K")},
        {"a changed order, cut before the commit", "PO-BEFORE", p + 2, changed, Cut::AtItsAnswer,
         change("PO-BEFORE")},
        {"a new order, the commit's answer lost", "PO-NEW", p + 3, added, Cut::WhenCommitted,
         [] {
             tool("new");
             enter("txtPONumber", QStringLiteral("PO-NEW"));
             c(QStringLiteral("optType"), 0).setValue(Variant(true));
             enter("txtPODate", QStringLiteral("1/2/2024"));
             enter("txtDollarAmount", QStringLiteral("20000"));
         }},
    };
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(3);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        k.before();
        ASSERT_FALSE(HasFatalFailure());
        cutAround(k.statement, k.when, [] { tool("save"); });
        EXPECT_EQ(gintEditMode[3], EditViewing);
        EXPECT_FALSE(gblnChangesPending);
        EXPECT_FALSE(orderPending());
        EXPECT_EQ(orders(QLatin1String(k.number)), QStringList{QStringLiteral("20000 ")});
        EXPECT_DOUBLE_EQ(storedUnits(k.project), 400);
        ASSERT_TRUE(showRow("txtPONumber", QLatin1String(k.number)));
        EXPECT_EQ(text("txtDollarAmount"), QStringLiteral("$20,000.00"));
    }
}

// The purchase-order dialog, opened for a project's number that has no order: the save's commit
// answered, the answer lost. The dialog shows the order saved; the order is stored once, and the
// project that named it has its figures.
TEST_F(OrderSaveTest, TheDialogTellsAnOrderSaveAsItEnded)
{
    const long p = clientID * 10;
    ASSERT_NO_FATAL_FAILURE(startThroughRelay([&] {
        projectOn(p + 1, QStringLiteral("Named first"), QStringLiteral("PO-DLG"));
        projectOn(p + 2, QStringLiteral("Without an order"), QString());
    }));
    openClients();
    ASSERT_TRUE(showClient(clientID));
    inTheOrderDialog([&](frmPOs &d) {
        cutAround(QStringLiteral("^INSERT INTO `POs`"), ServerRelay::Cut::WhenCommitted,
                  [&] { tool(d, "save"); });
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_TRUE(d.control(QStringLiteral("txtDollarAmount")).Locked());
        EXPECT_EQ(d.control(QStringLiteral("txtDollarAmount")).Text(),
                  QStringLiteral("$20,000.00"));
        EXPECT_EQ(orders(QStringLiteral("PO-DLG")), QStringList{QStringLiteral("20000 Phase one")});
        EXPECT_DOUBLE_EQ(storedUnits(p + 1), 400);
    });
    EXPECT_EQ(orders(QStringLiteral("PO-DLG")), QStringList{QStringLiteral("20000 Phase one")});
}

// Another user changes the order while the connection is gone: after the save was committed and
// its answer lost, before its commit reached the server, or while the save made again after a cut
// at the read of a project's time or at a project's figures waits for the retry box. Nothing is
// written over the other user's order, nor are its projects' figures worked out from the order as
// the window read it; the user is told what is known, and the page shows the order as stored, in
// viewing.
TEST_F(OrderSaveTest, AnotherUsersChangeOfTheOrderIsShownNeverOverwritten)
{
    const long p = clientID * 10;
    using Cut = ServerRelay::Cut;
    struct Case
    {
        const char *what;
        const char *number;
        QString statement;
        Cut when;
        const char *change; // the other user's
        QString told;
        const char *stored; // the order's amount and description as stored
        double units;       // its project's units as stored
        const char *amountShown;
        const char *descriptionShown;
    };
    const Case cases[] = {
        {"the commit's answer lost, the amount changed after", "PO-AFTER",
         QStringLiteral("^UPDATE `POs`"), Cut::WhenCommitted, "DollarAmount = 15000",
         kChangedMeanwhileMessage, "15000 First phase", 400, "$15,000.00", "First phase"},
        {"cut before the commit, the amount changed before", "PO-BEFORE",
         QStringLiteral("^UPDATE `POs`"), Cut::BeforeFinal, "DollarAmount = 15000",
         kChangedMeanwhileMessage, "15000 First phase", 10, "$15,000.00", "First phase"},
        {"cut at the read of a project's time, the description changed", "PO-READ",
         QStringLiteral("FROM TimeLog WHERE ProjectID"), Cut::AtItsAnswer,
         "Description = 'Changed by B'", kWriteConflictMessage, "10000 Changed by B", 10,
         "$10,000.00", "Changed by B"},
        {"cut at a project's figures, the description changed", "PO-FIGURES",
         QStringLiteral("^UPDATE Projects"), Cut::AtItsAnswer, "Description = 'Changed by B'",
         kWriteConflictMessage, "10000 Changed by B", 10, "$10,000.00", "Changed by B"},
    };
    ASSERT_NO_FATAL_FAILURE(startThroughRelay([&] {
        long project = p;
        for (const Case &k : cases) {
            addOrder(clientID, QLatin1String(k.number), 0, 10000, QStringLiteral("First phase"));
            projectOn(++project, QLatin1String(k.number) + QStringLiteral(" project"),
                      QLatin1String(k.number));
        }
    }));
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(3);
    long project = p;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ++project;
        const QString number = QLatin1String(k.number);
        ASSERT_TRUE(showRow("txtPONumber", number));
        tool("modify");
        enter("txtPODate", QStringLiteral("1/2/2024"));
        enter("txtDollarAmount", QStringLiteral("20000"));
        cutAround(
            k.statement, k.when, [] { tool("save"); },
            [&] {
                other.Execute(
                    QStringLiteral("UPDATE POs SET %1 WHERE ClientID = ? AND PONumber = ?")
                        .arg(QLatin1String(k.change)),
                    {Variant(clientID), Variant(number)});
            },
            k.told);
        EXPECT_EQ(orders(number), QStringList{QLatin1String(k.stored)});
        EXPECT_DOUBLE_EQ(storedUnits(project), k.units);
        EXPECT_EQ(gintEditMode[3], EditViewing);
        EXPECT_FALSE(gblnChangesPending);
        EXPECT_FALSE(orderPending());
        EXPECT_EQ(text("txtPONumber"), number);
        EXPECT_EQ(text("txtDescription"), QLatin1String(k.descriptionShown));
        EXPECT_EQ(text("txtDollarAmount"), QLatin1String(k.amountShown));
    }
}

// e: an order saved as it was, after time was logged on its project, the connection cut before
// the commit reached the server: the order's row holds what the save wrote either way, so it tells
// nothing of the project's figures, and the save is made again: the project's remainder counts
// the time logged.
TEST_F(OrderSaveTest, AnOrderSavedAsItWasIsMadeAgainAfterALoss)
{
    const long p = clientID * 10;
    ASSERT_NO_FATAL_FAILURE(startThroughRelay([&] {
        addOrder(clientID, QStringLiteral("PO-SAME"), 0, 10000, QStringLiteral("First phase"));
        exec(QStringLiteral("UPDATE POs SET PODate = ? WHERE ClientID = ?"),
             {Variant(QDate(2024, 1, 2)), Variant(clientID)});
        projectOn(p + 1, QStringLiteral("On SAME"), QStringLiteral("PO-SAME"));
        exec(QStringLiteral("UPDATE Projects SET ProjectHours = 200, RemainingHours = 200 WHERE "
                            "ID = ?"),
             {Variant(p + 1)});
        // Three hours logged since the order's figures were stored.
        exec(QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, ClientID, ProjectID, "
                            "CreditHours) VALUES (?, '08:00:00', '11:00:00', ?, ?, 0)"),
             {Variant(monday), Variant(clientID), Variant(p + 1)});
    }));
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(3);
    ASSERT_TRUE(showRow("txtPONumber", QStringLiteral("PO-SAME")));
    tool("modify");
    // Typed again as it was.
    enter("txtDescription", QStringLiteral("First phase"));
    cutAround(QStringLiteral("^UPDATE `POs`"), ServerRelay::Cut::BeforeFinal, [] { tool("save"); });
    EXPECT_EQ(orders(QStringLiteral("PO-SAME")), QStringList{QStringLiteral("10000 First phase")});
    EXPECT_EQ(rows(QStringLiteral("SELECT ProjectHours, RemainingHours FROM Projects WHERE ID = ?"),
                   {Variant(p + 1)}),
              (QList<QStringList>{{QStringLiteral("200"), QStringLiteral("197")}}));
    EXPECT_EQ(gintEditMode[3], EditViewing);
    EXPECT_FALSE(orderPending());
}

// The connection goes while the save reads the time of the order's second project, after the first
// project's figures were written: the user gets the retry box, and OK makes the whole save again,
// as at every other cut: the order is stored once with its projects' figures and shown saved. On
// the page and in the dialog, a new order and a changed one; and with the server stopped at that
// read, where OK while it is still down asks again.
TEST_F(OrderSaveTest, ALossWhileAProjectsTimeIsReadMakesTheWholeSaveAgain)
{
    const long p = clientID * 10;
    // The first project of each number counts no units, so its figures are written before any
    // time is read.
    ASSERT_NO_FATAL_FAILURE(startThroughRelay([&] {
        addOrder(clientID, QStringLiteral("PO-CHG"), 0, 10000);
        addOrder(clientID, QStringLiteral("PO-STOP"), 0, 10000);
        long id = p + 1;
        projectOn(id, QStringLiteral("Without an order"), QString());
        for (const char *number : {"PO-NEW", "PO-CHG", "PO-STOP", "PO-DLG"}) {
            const QString n = QLatin1String(number);
            projectOn(++id, n + QStringLiteral(" first"), n, -1);
            projectOn(++id, n + QStringLiteral(" in hours"), n);
        }
    }));
    const QString timeRead = QStringLiteral("FROM TimeLog WHERE ProjectID");
    // The save given while the relay cuts at the time read; `stopped`: the user finds the server
    // stopped at the first OK and starts it before the second.
    const auto saveThroughTheCut = [&](const std::function<void()> &save, bool stopped) {
        const int cuts = relay->cuts();
        relay->cutAt(timeRead, ServerRelay::Cut::AtItsAnswer);
        const qsizetype shown = boxes.shown.size();
        if (stopped) {
            boxes.answer(vbOK, [&] { server.stop(); });
            boxes.answer(vbOK, [&] { EXPECT_TRUE(server.restart()); });
        } else {
            boxes.answer(vbOK);
        }
        try {
            save();
        } catch (const ProgramEnded &) {
            ADD_FAILURE() << "the program ended";
        }
        EXPECT_EQ(relay->cuts(), cuts + 1);
        ASSERT_EQ(boxes.shown.size(), shown + (stopped ? 2 : 1))
            << boxes.prompts().join(QLatin1Char('|')).toStdString();
        for (qsizetype i = shown; i < boxes.shown.size(); ++i)
            EXPECT_TRUE(boxes.shown[i].prompt.endsWith(kRetry))
                << boxes.shown[i].prompt.toStdString();
    };
    // Both projects of the number hold the order's units at $50 an unit.
    const auto figuresStored = [&](const QString &number, double amount) {
        for (const QStringList &r :
             rows(QStringLiteral("SELECT ProjectDescription, ProjectHours FROM Projects WHERE "
                                 "ClientID = ? AND PONumber = ?"),
                  {Variant(clientID), Variant(number)}))
            EXPECT_DOUBLE_EQ(r[1].toDouble(), amount / 50) << r[0].toStdString();
    };
    struct Case
    {
        const char *what;
        const char *number;
        bool adds;
        bool stopped;
    };
    const Case cases[] = {
        {"a new order", "PO-NEW", true, false},
        {"a changed order", "PO-CHG", false, false},
        {"a changed order, the server stopped", "PO-STOP", false, true},
    };
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(3);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const QString number = QLatin1String(k.number);
        if (k.adds) {
            tool("new");
            enter("txtPONumber", number);
            c(QStringLiteral("optType"), 0).setValue(Variant(true));
        } else {
            ASSERT_TRUE(showRow("txtPONumber", number));
            tool("modify");
        }
        enter("txtPODate", QStringLiteral("1/2/2024"));
        enter("txtDollarAmount", QStringLiteral("20000"));
        ASSERT_NO_FATAL_FAILURE(saveThroughTheCut([] { tool("save"); }, k.stopped));
        EXPECT_EQ(gintEditMode[3], EditViewing);
        EXPECT_FALSE(gblnChangesPending);
        EXPECT_FALSE(orderPending());
        EXPECT_EQ(orders(number), QStringList{QStringLiteral("20000 ")});
        figuresStored(number, 20000);
        ASSERT_TRUE(showRow("txtPONumber", number));
        EXPECT_EQ(text("txtDollarAmount"), QStringLiteral("$20,000.00"));
    }

    // The dialog, opened for a project's number that has no order: its new order, then the same
    // order changed.
    inTheOrderDialog([&](frmPOs &d) {
        ASSERT_NO_FATAL_FAILURE(saveThroughTheCut([&] { tool(d, "save"); }, false));
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_EQ(orders(QStringLiteral("PO-DLG")), QStringList{QStringLiteral("20000 Phase one")});
        figuresStored(QStringLiteral("PO-DLG"), 20000);
        tool(d, "modify");
        enter(d, "txtDollarAmount", QStringLiteral("30000"));
        ASSERT_NO_FATAL_FAILURE(saveThroughTheCut([&] { tool(d, "save"); }, false));
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_EQ(d.control(QStringLiteral("txtDollarAmount")).Text(),
                  QStringLiteral("$30,000.00"));
        EXPECT_EQ(orders(QStringLiteral("PO-DLG")), QStringList{QStringLiteral("30000 Phase one")});
        figuresStored(QStringLiteral("PO-DLG"), 30000);
    });
    EXPECT_FALSE(logText().contains(QStringLiteral("given up")));
}

} // namespace
} // namespace zentrak::test
