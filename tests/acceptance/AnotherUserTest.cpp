// Another user changes a record between the user's Modify and Save, on the database file and on
// the MariaDB test server, with no connection trouble at all: the save writes nothing over it. The
// user gets the write-conflict box, and the window shows the record as stored, in viewing: a time
// entry, a client, an order, and an order shown as it was before another user's new amount, whose
// projects keep the figures the other user's save gave them. What the program itself wrote while
// a window showed the record is no other user's: a project whose figures the purchase-order
// dialog wrote while the project was being modified, the order the dialog saved changed on the
// Purchase Orders page, and a project whose figures an order's save on that page wrote, each saved
// as before, without a word.

#include "AnotherUserFixture.h"

#include "clients/frmClients.h"
#include "clients/frmPOs.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "framework/RecordWindow.h"
#include "platform/data/ConnectionString.h"
#include "platform/data/Provider.h"
#include "platform/vb/DateTime.h"
#include "timelog/MainMenu.h"

#include <QCoreApplication>
#include <QTest>
#include <memory>

namespace zentrak::test {
namespace {

// Helpers for the tests below: two save checks, and two reads of stored rows as lists of strings
// that the tests compare with expected values.
class AnotherUserTest : public AnotherUserFixture
{
protected:
    // The user saves; the one box said is the write-conflict box, and the tab shows its record
    // in viewing with nothing pending.
    void saveMeetsAConflict(const std::function<void()> &save, int tab)
    {
        // Cleared first, so only the boxes this save brings up are compared.
        boxes.shown.clear();
        save();
        // Exactly one prompt, the write-conflict message; any second box fails the comparison.
        EXPECT_EQ(boxes.prompts(), QStringList{kWriteConflictMessage});
        // The tests pass the slot of the page they saved on: 0 for the time log and the client
        // page, 1 for projects, 3 for orders.
        EXPECT_EQ(gintEditMode[tab], EditViewing);
        // The user's edits are dropped, not kept as pending changes.
        EXPECT_FALSE(gblnChangesPending);
    }
    // The user saves and nothing is said.
    void savesQuietly(const std::function<void()> &save, int tab)
    {
        boxes.shown.clear();
        save();
        // On failure, the message lists every prompt shown, joined by bars.
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
        // Unlike saveMeetsAConflict, pending changes are not checked here.
        EXPECT_EQ(gintEditMode[tab], EditViewing);
    }
    // The test client's orders with that number, amount and description as text; an empty list
    // when there is none.
    QList<QStringList> order(const QString &number) const
    {
        return rows(QStringLiteral("SELECT DollarAmount, Description FROM POs WHERE ClientID = ? "
                                   "AND PONumber = ?"),
                    {Variant(clientID), Variant(number)});
    }
    // The project's two figures as text, compared with what the program or the other user wrote.
    QList<QStringList> figures(long project) const
    {
        return rows(
            QStringLiteral("SELECT ProjectHours, RemainingHours FROM Projects WHERE ID = ?"),
            {Variant(project)});
    }
};

// One scenario per kind of record, run in order on the same program: a time entry, then a client,
// then two orders on page 3.
TEST_P(AnotherUserTest, ASaveNeverWritesOverAnotherUsersChange)
{
    // Project IDs are built from the client ID; e.g. client 7 gives 70, and the project below is
    // 71.
    const long p = clientID * 10;
    addTime(monday, "09:00", "10:00", "Entry");
    addOrder(clientID, QStringLiteral("PO-A"), 0, 10000, QStringLiteral("First phase"));
    addOrder(clientID, QStringLiteral("PO-B"), 0, 10000, QStringLiteral("Second phase"));
    // Its values name PO-B, the order whose amount the other user changes in the last scenario.
    addProject(p + 1, clientID, QStringLiteral("On PO-B"),
               {Variant(200.0), Variant(50.0), Variant(short(0)), Variant(QStringLiteral("PO-B")),
                Variant(QDate(2024, 1, 2))});
    showMainWindow();

    {
        SCOPED_TRACE("a time entry whose end time another user set to 11:00");
        selectTab(0);
        // The entry added above must be the record on display.
        ASSERT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Entry"));
        click(QStringLiteral("modify"));
        type(QStringLiteral("txtActivity"), QStringLiteral("Changed by A"));
        // The other user's update comes after Modify and the typing, so the row changes between
        // the user's read and save.
        byOther(QStringLiteral("UPDATE TimeLog SET EndTime = ? WHERE Activity = 'Entry'"),
                {Variant(TimeValue(Variant(QStringLiteral("11:00"))))});
        saveMeetsAConflict([this] { click(QStringLiteral("save")); }, 0);
        // The stored row keeps the original activity with the other user's 11:00, so the typed
        // text was not written.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE Activity = 'Entry' AND "
                                       "EndTime = ?"),
                        {Variant(TimeValue(Variant(QStringLiteral("11:00"))))}),
                  1);
        // No second row was added in place of the update.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog")), 1);
        // The window reloaded the stored record, end time and activity alike.
        EXPECT_EQ(ctl(QStringLiteral("txtEndTime")).Text(), QStringLiteral("11:00"));
        EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Entry"));
        // Saved again, over what the user has now seen.
        click(QStringLiteral("modify"));
        type(QStringLiteral("txtActivity"), QStringLiteral("Changed by A"));
        // The window's copy now matches storage, so the same edit saves with no box.
        savesQuietly([this] { click(QStringLiteral("save")); }, 0);
        // Both changes survive: the user's activity and the other user's end time.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE Activity = 'Changed "
                                       "by A' AND EndTime = ?"),
                        {Variant(TimeValue(Variant(QStringLiteral("11:00"))))}),
                  1);
    }

    openClients();
    ASSERT_TRUE(showClient(clientID));
    {
        SCOPED_TRACE("a client's city");
        // The city as shown before the other user's change, checked below to differ from Boston so
        // the reload is visible.
        const QString city = text("txtCity");
        tool("modify");
        // Only the phone is edited, a column other than the other user's city, and still the save
        // is refused.
        enter("txtPhone", QStringLiteral("555-0100"));
        byOther(QStringLiteral("UPDATE Clients SET City = 'Boston' WHERE ID = ?"),
                {Variant(clientID)});
        saveMeetsAConflict([] { tool("save"); }, 0);
        EXPECT_NE(city, QStringLiteral("Boston"));
        // The stored row has the other user's city.
        EXPECT_EQ(rows(QStringLiteral("SELECT City, Phone FROM Clients WHERE ID = ?"),
                       {Variant(clientID)})
                      .value(0)
                      .value(0),
                  QStringLiteral("Boston"));
        // The user's phone was not stored.
        EXPECT_NE(
            rows(QStringLiteral("SELECT Phone FROM Clients WHERE ID = ?"), {Variant(clientID)})
                .value(0)
                .value(0),
            QStringLiteral("555-0100"));
        // The window still shows the same client, now with the stored city.
        EXPECT_EQ(text("txtClientID"), QString::number(clientID));
        EXPECT_EQ(text("txtCity"), QStringLiteral("Boston"));
    }

    // Page 3 holds the orders, whose saves are checked under slot 3.
    page(3);
    {
        SCOPED_TRACE("an order's description");
        ASSERT_TRUE(showRow("txtPONumber", QStringLiteral("PO-A")));
        tool("modify");
        // The user edits only the order date while the other user changes the description.
        enter("txtPODate", QStringLiteral("1/2/2024"));
        byOther(QStringLiteral("UPDATE POs SET Description = 'Changed by B' WHERE ClientID = ? AND "
                               "PONumber = 'PO-A'"),
                {Variant(clientID)});
        saveMeetsAConflict([] { tool("save"); }, 3);
        EXPECT_EQ(order(QStringLiteral("PO-A")),
                  (QList<QStringList>{{QStringLiteral("10000"), QStringLiteral("Changed by B")}}));
        // No order has a date, so the user's date was not stored.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM POs WHERE PODate IS NOT NULL")), 0);
        EXPECT_EQ(text("txtPONumber"), QStringLiteral("PO-A"));
        EXPECT_EQ(text("txtDescription"), QStringLiteral("Changed by B"));
    }
    {
        SCOPED_TRACE("an order shown as it was before another user's $20,000");
        ASSERT_TRUE(showRow("txtPONumber", QStringLiteral("PO-B")));
        // The amount on display, as currency, is the one read before the other user's change.
        EXPECT_EQ(text("txtDollarAmount"), QStringLiteral("$10,000.00"));
        // Another copy of the program saves the order at $20,000, with its project's figures.
        byOther(QStringLiteral("UPDATE POs SET DollarAmount = 20000 WHERE ClientID = ? AND "
                               "PONumber = 'PO-B'"),
                {Variant(clientID)});
        // The other user also rewrites the project's figures: 20000 / 50 = 400, 50 being the
        // project's second value.
        byOther(QStringLiteral("UPDATE Projects SET ProjectHours = 400, RemainingHours = 400 "
                               "WHERE ID = ?"),
                {Variant(p + 1)});
        tool("modify");
        enter("txtPODate", QStringLiteral("1/2/2024"));
        enter("txtDescription", QStringLiteral("Second phase, signed"));
        // The stale amount on display is not written back: the save meets the conflict.
        saveMeetsAConflict([] { tool("save"); }, 3);
        // The stored order keeps 20000 and the old description; the user's description was
        // dropped.
        EXPECT_EQ(order(QStringLiteral("PO-B")),
                  (QList<QStringList>{{QStringLiteral("20000"), QStringLiteral("Second phase")}}));
        // The figures stay as the other user wrote them, not worked out again from 10000.
        EXPECT_EQ(figures(p + 1),
                  (QList<QStringList>{{QStringLiteral("400"), QStringLiteral("400")}}));
        // The window now shows the stored amount and description.
        EXPECT_EQ(text("txtDollarAmount"), QStringLiteral("$20,000.00"));
        EXPECT_EQ(text("txtDescription"), QStringLiteral("Second phase"));
    }
}

// Here the program's own writes land on a row the window holds, and every save still ends with no
// box.
TEST_P(AnotherUserTest, WhatTheProgramItselfWroteIsNoOtherUsersChange)
{
    const long p = clientID * 10;
    addOrder(clientID, QStringLiteral("PO-A"), 0, 10000, QStringLiteral("First phase"));
    addProject(p + 1, clientID, QStringLiteral("On PO-A"),
               {Variant(200.0), Variant(50.0), Variant(short(0)), Variant(QStringLiteral("PO-A")),
                Variant(QDate(2024, 1, 2))});
    // Named an order before there was one.
    addProject(p + 2, clientID, QStringLiteral("No order yet"),
               {Variant(10.0), Variant(50.0), Variant(short(0)), Variant(QStringLiteral("NEW-1")),
                Variant(QDate(2024, 1, 2))});
    // Projects p + 2 and p + 3 name the orders NEW-1 and NEW-2, which are not stored yet.
    addProject(p + 3, clientID, QStringLiteral("Shown, no order yet"),
               {Variant(10.0), Variant(50.0), Variant(short(0)), Variant(QStringLiteral("NEW-2")),
                Variant(QDate(2024, 1, 2))});
    showMainWindow();
    openClients();
    ASSERT_TRUE(showClient(clientID));

    {
        SCOPED_TRACE("a project whose figures the dialog wrote while it was modified");
        // Page 1 holds the projects, whose saves are checked under slot 1.
        page(1);
        ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("No order yet")));
        tool("modify");
        // A Yes is queued for the box that comes up during the entry below.
        boxes.answer(vbYes);
        // What to do once the purchase-order dialog is up; entering NEW-1 below is what brings it
        // up.
        whileDialogUp([](frmPOs &d) {
            // With option 1 of optType, the expected figures equal the amount itself, 40.
            d.control(QStringLiteral("optType"), 1).setValue(Variant(true));
            enter(d, "txtDollarAmount", QStringLiteral("40"));
            enter(d, "txtDescription", QStringLiteral("Phase one"));
            tool(d, "save");
        });
        enter("txtPO", QStringLiteral("NEW-1"));
        // The dialog must have run before the project's figures are checked.
        ASSERT_TRUE(dialogRan);
        // The dialog's save wrote the project's row while the project window held it in modify.
        EXPECT_EQ(figures(p + 2),
                  (QList<QStringList>{{QStringLiteral("40"), QStringLiteral("40")}}));
        enter("txtNotes", QStringLiteral("Signed"));
        // The project save goes through with no conflict box, though its row changed after Modify.
        savesQuietly([] { tool("save"); }, 1);
        // The user's notes and the dialog's hours are both kept.
        EXPECT_EQ(rows(QStringLiteral("SELECT Notes, ProjectHours FROM Projects WHERE ID = ?"),
                       {Variant(p + 2)}),
                  (QList<QStringList>{{QStringLiteral("Signed"), QStringLiteral("40")}}));
    }
    {
        SCOPED_TRACE("a project whose figures the dialog wrote while it was shown");
        ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("Shown, no order yet")));
        Control &addOrder = c(QStringLiteral("cmdAddPO"), 1);
        // The add-order button must be visible while the project is only viewed.
        ASSERT_TRUE(addOrder.Visible());
        // Reset so the check below sees this scenario's own run of the dialog.
        dialogRan = false;
        whileDialogUp([](frmPOs &d) {
            // Only an amount: 1000 / 50 = 20, the figures expected below.
            enter(d, "txtDollarAmount", QStringLiteral("1000"));
            tool(d, "save");
        });
        // A real mouse click; pending events are handled so the dialog runs before the checks.
        QTest::mouseClick(addOrder.widget(), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(dialogRan);
        EXPECT_EQ(figures(p + 3),
                  (QList<QStringList>{{QStringLiteral("20"), QStringLiteral("20")}}));
        // Modify and save after the dialog wrote the row also pass with no box.
        tool("modify");
        enter("txtNotes", QStringLiteral("Ordered"));
        savesQuietly([] { tool("save"); }, 1);
        EXPECT_EQ(rows(QStringLiteral("SELECT Notes, ProjectHours FROM Projects WHERE ID = ?"),
                       {Variant(p + 3)}),
                  (QList<QStringList>{{QStringLiteral("Ordered"), QStringLiteral("20")}}));
    }
    page(3);
    {
        SCOPED_TRACE("the order the dialog saved, changed on the page");
        // NEW-1 is the order the dialog saved in the first scenario.
        ASSERT_TRUE(showRow("txtPONumber", QStringLiteral("NEW-1")));
        tool("modify");
        enter("txtPODate", QStringLiteral("1/2/2024"));
        enter("txtDescription", QStringLiteral("Phase one, signed"));
        savesQuietly([] { tool("save"); }, 3);
        // The dialog's amount of 40 stays, with the new description.
        EXPECT_EQ(
            order(QStringLiteral("NEW-1")),
            (QList<QStringList>{{QStringLiteral("40"), QStringLiteral("Phase one, signed")}}));
    }
    {
        SCOPED_TRACE("a project whose figures an order's save on the page wrote");
        ASSERT_TRUE(showRow("txtPONumber", QStringLiteral("PO-A")));
        tool("modify");
        enter("txtPODate", QStringLiteral("1/2/2024"));
        // The amount of PO-A, the order of project p + 1, is raised to 20000.
        enter("txtDollarAmount", QStringLiteral("20000"));
        savesQuietly([] { tool("save"); }, 3);
        // The order's save rewrote the project's figures: 20000 / 50 = 400 for both.
        EXPECT_EQ(figures(p + 1),
                  (QList<QStringList>{{QStringLiteral("400"), QStringLiteral("400")}}));
        page(1);
        ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("On PO-A")));
        tool("modify");
        enter("txtNotes", QStringLiteral("Extended"));
        // The project whose row that order save changed is saved with no box, and its figures stay
        // 400.
        savesQuietly([] { tool("save"); }, 1);
        EXPECT_EQ(rows(QStringLiteral("SELECT Notes, ProjectHours FROM Projects WHERE ID = ?"),
                       {Variant(p + 1)}),
                  (QList<QStringList>{{QStringLiteral("Extended"), QStringLiteral("400")}}));
    }
}

// A delete of an entry another user deleted first: the entry is gone, as the user asked, and the
// window goes on as after its own delete, never ending the program.
TEST_P(AnotherUserTest, ADeleteOfAnEntryAnotherUserDeletedFirstGoesOn)
{
    addTime(monday, "09:00", "10:00", "First");
    addTime(monday, "10:00", "11:00", "Second");
    addTime(monday, "11:00", "12:00", "Third");
    showMainWindow();
    selectTab(0);
    // The entry on display is the last one added.
    ASSERT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Third"));
    // The other user deletes the entry on display before the user's own delete.
    byOther(QStringLiteral("DELETE FROM TimeLog WHERE Activity = 'Third'"));
    boxes.shown.clear();
    boxes.answer(vbYes);
    click(QStringLiteral("delete"));
    // Only the delete confirmation shows; the row already gone brings no other box.
    EXPECT_EQ(boxes.prompts(),
              QStringList{QStringLiteral("Are you sure you want to delete this record?")});
    // Two rows remain: the missing row removed nothing else.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog")), 2);
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Second"));
    // The window moves to Second, record 2 of 2, as after its own delete.
    EXPECT_EQ(status(), QStringLiteral("Record 2 of 2"));
    EXPECT_EQ(gintEditMode[0], EditViewing);
    // The window goes on: the next delete removes the entry shown.
    boxes.answer(vbYes);
    click(QStringLiteral("delete"));
    // A second delete removes the entry shown, so the window still works.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TimeLog WHERE Activity = 'Second'")), 0);
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("First"));
}

// Each test runs twice, on the database file and on the server, each run named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, AnotherUserTest, ::testing::Values(Engine::File, Engine::Server),
                         engineName);

} // namespace
} // namespace zentrak::test
