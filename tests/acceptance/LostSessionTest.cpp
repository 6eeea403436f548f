// The network goes for the program's connection only, while new connections still pass (a VPN or
// Wi-Fi that connects again), in the middle of a purchase order's save with its projects' figures:
// the order's UPDATE reaches the server and nothing more passes on that connection, or the UPDATE
// itself is held on the way. The retry box comes within the connection's time-out (short here).
// Cancel ends the program at once; the server, which never heard of the loss, ends the given-up
// session within the time-out: no transaction of the program stays open, the order's and its
// projects' rows are free for the next save, and they hold the order as it was, never a mix. OK
// stores the save once. The program reaches a server of the test's own through a relay that
// plays the network.

#include "RelayedProgramFixture.h"

#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/RecordWindow.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "support/PrivateServer.h"
#include "support/ServerRelay.h"

#include <QElapsedTimer>

namespace zentrak::test {
namespace {

const QString kOrderUpdate = QStringLiteral("^UPDATE `POs`");

class LostSessionTest : public RelayedProgramFixture
{
protected:
    // The program on the private server through the relay, with the order PO-LOST of $10,000 and
    // two projects on it, each of 10 units; the client window shows the order.
    void startWithAnOrder()
    {
        gintMasterTimeout = 3;
        startThroughRelay([this] {
            addOrder(clientID, QStringLiteral("PO-LOST"), 0, 10000, QStringLiteral("First phase"));
            for (const long project : {clientID * 10 + 1, clientID * 10 + 2})
                addProject(project, clientID, QStringLiteral("Project %1").arg(project),
                           {Variant(10.0), Variant(50.0), Variant(short(0)),
                            Variant(QStringLiteral("PO-LOST")), Variant(QDate(2024, 1, 2))});
        });
        ASSERT_FALSE(HasFatalFailure());
        openClients();
        ASSERT_TRUE(showClient(clientID));
        page(3);
        ASSERT_TRUE(showRow("txtPONumber", QStringLiteral("PO-LOST")));
    }

    // The order's amount and each project's units, as another user reads them.
    QString stored()
    {
        QStringList out;
        auto order = other.OpenRecordset(
            QStringLiteral("SELECT DollarAmount FROM POs WHERE ClientID = ? AND PONumber = ?"),
            {Variant(clientID), Variant(QStringLiteral("PO-LOST"))});
        for (; !order->EOF_(); order->MoveNext())
            out << QString::number(order->Fields(0).Value().toDouble());
        auto projects = other.OpenRecordset(
            QStringLiteral("SELECT ProjectHours FROM Projects WHERE ClientID = ? AND PONumber = ? "
                           "ORDER BY ID"),
            {Variant(clientID), Variant(QStringLiteral("PO-LOST"))});
        for (; !projects->EOF_(); projects->MoveNext())
            out << QString::number(projects->Fields(0).Value().toDouble());
        return out.join(QLatin1Char(' '));
    }

    // The order's amount changed to $20,000 and saved while the network goes as `networkGoes`
    // says; the user answers the retry box with `answer`. Returns whether the program ended; the
    // times since the save of the box and of the end go to `boxAfterMs` and `endAfterMs`.
    bool saveWhileTheNetworkGoes(const std::function<void()> &networkGoes, int answer,
                                 qint64 &boxAfterMs, qint64 &endAfterMs)
    {
        tool("modify");
        enter("txtPODate", QStringLiteral("1/2/2024"));
        enter("txtDollarAmount", QStringLiteral("20000"));
        networkGoes();
        const qsizetype shown = boxes.shown.size();
        QElapsedTimer clock;
        boxAfterMs = -1;
        boxes.answer(answer, [&] { boxAfterMs = clock.elapsed(); });
        bool ended = false;
        clock.start();
        try {
            tool("save");
        } catch (const ProgramEnded &) {
            ended = true;
        }
        endAfterMs = clock.elapsed();
        EXPECT_GE(boxes.shown.size(), shown + 1);
        if (boxes.shown.size() > shown) {
            EXPECT_TRUE(boxes.shown[shown].prompt.endsWith(kRetry))
                << boxes.shown[shown].prompt.toStdString();
            EXPECT_EQ(boxes.shown[shown].buttonSet(), vbOKCancel);
        }
        const qint64 timeoutMs = gintMasterTimeout * 1000;
        EXPECT_GE(boxAfterMs, timeoutMs - 100);
        EXPECT_LE(boxAfterMs, timeoutMs + kMarginMs);
        // The server lets go of the given-up session within the time-out.
        while (openTransactions() > 0 && clock.elapsed() < timeoutMs + 3 * kMarginMs)
            ;
        EXPECT_EQ(openTransactions(), 0);
        EXPECT_LE(clock.elapsed(), timeoutMs + kMarginMs);
        // The rows are free: another user changes them without waiting.
        other.Execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        QElapsedTimer writing;
        writing.start();
        try {
            other.Execute(QStringLiteral("UPDATE POs SET Description = Description WHERE "
                                         "ClientID = ?"),
                          {Variant(clientID)});
            other.Execute(QStringLiteral("UPDATE Projects SET ProjectHours = ProjectHours WHERE "
                                         "ClientID = ?"),
                          {Variant(clientID)});
        } catch (const VbError &e) {
            ADD_FAILURE() << e.number << " " << e.description.toStdString();
        }
        EXPECT_LT(writing.elapsed(), 500);
        return ended;
    }

    // Cancel at the retry box: the program ends at once, and the order stays as it was.
    void cancelWhileTheNetworkGoes(const std::function<void()> &networkGoes)
    {
        ASSERT_NO_FATAL_FAILURE(startWithAnOrder());
        qint64 boxAfterMs = 0, endAfterMs = 0;
        const qsizetype shown = boxes.shown.size();
        EXPECT_TRUE(saveWhileTheNetworkGoes(networkGoes, vbCancel, boxAfterMs, endAfterMs));
        EXPECT_EQ(boxes.shown.last().prompt, QStringLiteral("Program terminated by user"));
        EXPECT_EQ(boxes.shown.size(), shown + 2)
            << boxes.prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_LE(endAfterMs - boxAfterMs, 1000);
        EXPECT_EQ(stored(), QStringLiteral("10000 10 10"));
    }
};

TEST_F(LostSessionTest, CancelOnceTheOrdersUpdateReachedTheServerLeavesNoTransactionThere)
{
    cancelWhileTheNetworkGoes([this] { relay->quietAfter(kOrderUpdate); });
}

TEST_F(LostSessionTest, CancelWithTheOrdersUpdateHeldOnTheWayLeavesNoTransactionThere)
{
    cancelWhileTheNetworkGoes([this] { relay->quietAt(kOrderUpdate); });
}

// OK connects again and makes the whole save once: the order and its projects hold the new
// figures, and the page shows the order saved.
TEST_F(LostSessionTest, OkOnceTheOrdersUpdateReachedTheServerStoresTheSaveOnce)
{
    ASSERT_NO_FATAL_FAILURE(startWithAnOrder());
    qint64 boxAfterMs = 0, endAfterMs = 0;
    const qsizetype shown = boxes.shown.size();
    EXPECT_FALSE(saveWhileTheNetworkGoes([this] { relay->quietAfter(kOrderUpdate); }, vbOK,
                                         boxAfterMs, endAfterMs));
    EXPECT_EQ(boxes.shown.size(), shown + 1)
        << boxes.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored(), QStringLiteral("20000 400 400"));
    EXPECT_EQ(gintEditMode[3], EditViewing);
    EXPECT_FALSE(gblnChangesPending);
    EXPECT_EQ(text("txtDollarAmount"), QStringLiteral("$20,000.00"));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM POs WHERE ClientID = ?"), {Variant(clientID)}),
        QList<QStringList>{{QStringLiteral("1")}});
}

} // namespace
} // namespace zentrak::test
