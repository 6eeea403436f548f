// The purchase-order link of the client window and the purchase-order dialog, driven as a user
// drives them on the shipped database file and on the MariaDB test server: a project's number that
// the client has no order for asks, Yes opens the dialog preset with the client and the number,
// the saved order fills the project's units; the rate typed recomputes a dollar order's units; and
// the client window's Search and Find Next on every page.

#include "ClientWindowFixture.h"
#include "support/TypingAhead.h"
#include "support/framework/SearchDialog.h"

#include "clients/frmClients.h"
#include "clients/frmPOs.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/SearchScreen.h"
#include "framework/modEntryHelpers.h"
#include "logic/ReportQueries.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/forms/Widgets.h"
#include "platform/report/Report.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Runtime.h"
#include "reports/modPrintReports.h"
#include "timelog/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <memory>

namespace zentrak::test {
namespace {

const QString kQuestion =
    QStringLiteral("No Information Exists for this Purchase Order Number.\r\nRespond 'YES' to "
                   "enter information about this PO -or-\r\nrepsond 'NO' to enter a correct PO "
                   "Number.");

class ClientOrdersTest : public ClientWindowFixture
{
protected:
    void SetUp() override
    {
        ClientWindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
        removeOwnOrders();
        gstrFindCriteria.clear();
        showMainWindow();
    }

    void TearDown() override
    {
        try {
            if (gcnnMaster.State() == adStateOpen && clientID != 0)
                removeOwnOrders();
        } catch (const std::exception &) {
        }
        ClientWindowFixture::TearDown();
    }

    void removeOwnOrders()
    {
        exec(QStringLiteral("DELETE FROM POs WHERE ClientID = ? OR ClientID = ?"),
             {Variant(clientID), Variant(otherClientID)});
        exec(QStringLiteral("DELETE FROM Projects WHERE ClientID = ? OR ClientID = ?"),
             {Variant(clientID), Variant(otherClientID)});
        // The rows of the search tests: IDs of this process only.
        const QList<Variant> own{Variant(clientID * 10), Variant(clientID * 10 + 9)};
        exec(QStringLiteral("DELETE FROM Clients WHERE ID >= ? AND ID <= ?"), own);
        exec(QStringLiteral("DELETE FROM Agencies WHERE ID >= ? AND ID <= ?"), own);
    }

    using ClientWindowFixture::addProject;
    // A project from 2 January 2024 at rate code 0.
    void addProject(long id, long client, const QString &name, double hours, double rate,
                    const QString &number) const
    {
        addProject(id, client, name,
                   {Variant(hours), Variant(rate), Variant(short(0)), Variant(number),
                    Variant(QDate(2024, 1, 2))});
    }
    // "type amount description" of each order of the client and number.
    QStringList orders(long client, const QString &number)
    {
        QStringList out;
        for (const QStringList &r :
             rows(QStringLiteral("SELECT POType, DollarAmount, Description FROM POs WHERE "
                                 "ClientID = ? AND PONumber = ?"),
                  {Variant(client), Variant(number)}))
            out << r[0] + QLatin1Char(' ') + QString::number(r[1].toDouble()) + QLatin1Char(' ') +
                       r[2];
        return out;
    }
    // The project of the test's client on the Projects page, being modified.
    void modifyProject(const QString &name)
    {
        openClients();
        ASSERT_TRUE(showClient(clientID));
        page(1);
        ASSERT_TRUE(showRow("txtProjectDesc", name));
        tool("modify");
        ASSERT_EQ(gintEditMode[1], EditModifying);
    }

    // The user types `typed` in the search dialog and presses option `option` (kCancelSearch: the
    // Return button); the captions the dialog showed are kept.
    void search(const QString &typed, int option)
    {
        answerSearchDialog(typed, option, &captions);
        tool("search");
    }
    void addClient(long id, const QString &name, const QString &manager, const QString &contact)
    {
        exec(QStringLiteral("INSERT INTO Clients (ID, IsActive, ClientName, AccountManager, "
                            "ClientContact) VALUES (?, -1, ?, ?, ?)"),
             {Variant(id), Variant(name), Variant(manager), Variant(contact)});
    }
    QString token() const { return QString::number(clientID); }

    QStringList captions;
};

// The Yes path: the dialog comes up preset and adding in dollars; the type switches the label, the
// format and the prompt; the saved order is the one of this client and number, and Modify after
// the save changes it and no other; the project's units come from it.
TEST_P(ClientOrdersTest, YesAddsTheOrderThroughTheDialogAndFillsTheUnits)
{
    const long p = clientID * 10;
    addProject(p, clientID, QStringLiteral("PO project"), 0, 50, QString());
    // Another client's order of the same number, first in the table on the file engine.
    addOrder(otherClientID, QStringLiteral("N-1"), 0, 999, QStringLiteral("Other"));
    ASSERT_NO_FATAL_FAILURE(modifyProject(QStringLiteral("PO project")));
    boxes.shown.clear();
    boxes.answer(vbYes);
    whileDialogUp([&](frmPOs &d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Zentrak - Purchase Order Information"));
        EXPECT_EQ(d.control(QStringLiteral("txtClientID")).Text(), QString::number(clientID));
        EXPECT_EQ(d.control(QStringLiteral("txtPONumber")).Text(), QStringLiteral("N-1"));
        EXPECT_TRUE(d.control(QStringLiteral("txtPONumber")).Locked());
        EXPECT_TRUE(d.control(QStringLiteral("optType"), 0).Value().toBool());
        EXPECT_EQ(d.control(QStringLiteral("lblType")).Caption(), QStringLiteral("Dollar Amount:"));
        EXPECT_TRUE(d.control(QStringLiteral("txtDollarAmount")).hasFocus());
        EXPECT_EQ(gintEditMode[0], EditAdding);
        EXPECT_FALSE(enabled(d, "modify"));
        EXPECT_TRUE(enabled(d, "cancel"));

        // Not a number: refused, still adding.
        enter(d, "txtDollarAmount", QStringLiteral("1.2.3"));
        EXPECT_TRUE(enabled(d, "save"));
        boxes.shown.clear();
        tool(d, "save");
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown[0].prompt.startsWith("The Purchase Order amount must be a number"));
        EXPECT_EQ(gintEditMode[0], EditAdding);
        EXPECT_TRUE(orders(clientID, QStringLiteral("N-1")).isEmpty());

        enter(d, "txtDollarAmount", QStringLiteral("1500"));
        EXPECT_EQ(d.control(QStringLiteral("txtDollarAmount")).Text(), QStringLiteral("$1,500.00"));
        d.control(QStringLiteral("optType"), 1).setValue(Variant(true));
        EXPECT_EQ(d.control(QStringLiteral("lblType")).Caption(), QStringLiteral("PO Hours:"));
        EXPECT_EQ(d.control(QStringLiteral("txtDollarAmount")).Text(), QStringLiteral("1,500"));
        d.control(QStringLiteral("txtDollarAmount")).SetFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(d.statusBar()->panelText(1),
                  QStringLiteral("Please enter the Purchase Order Contract Hours"));
        enter(d, "txtDescription", QStringLiteral("Support hours"));
        boxes.shown.clear();
        tool(d, "save");
        EXPECT_TRUE(boxes.shown.isEmpty());
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_TRUE(d.control(QStringLiteral("txtDollarAmount")).Locked());
        EXPECT_EQ(d.control(QStringLiteral("txtDollarAmount")).Text(), QStringLiteral("1,500"));
        EXPECT_EQ(orders(clientID, QStringLiteral("N-1")),
                  QStringList{QStringLiteral("1 1500 Support hours")});

        // A later activation does not start adding again.
        QApplication::setActiveWindow(&cw());
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(&d);
        QCoreApplication::processEvents();
        EXPECT_EQ(gintEditMode[0], EditViewing);

        // Modify reaches the order just saved and no other client's.
        EXPECT_TRUE(enabled(d, "modify"));
        tool(d, "modify");
        EXPECT_EQ(gintEditMode[0], EditModifying);
        enter(d, "txtDescription", QStringLiteral("Changed"));
        tool(d, "save");
        EXPECT_EQ(orders(clientID, QStringLiteral("N-1")),
                  QStringList{QStringLiteral("1 1500 Changed")});
        EXPECT_EQ(orders(otherClientID, QStringLiteral("N-1")),
                  QStringList{QStringLiteral("0 999 Other")});

        // New comes back to the preset order, which is there already.
        d.control(QStringLiteral("mnuNew")).as<QAction>()->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(d.control(QStringLiteral("txtClientID")).Text(), QString::number(clientID));
        EXPECT_EQ(d.control(QStringLiteral("txtPONumber")).Text(), QStringLiteral("N-1"));
        enter(d, "txtDollarAmount", QStringLiteral("5"));
        boxes.shown.clear();
        tool(d, "save");
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].prompt,
                  QStringLiteral("This record already exists in the database.\r\nEither use "
                                 "another Name for your entry -or-\r\nCancel this ADD And modify "
                                 "The original record"));
        EXPECT_EQ(boxes.shown[0].icon(), vbExclamation);
        EXPECT_EQ(gintEditMode[0], EditAdding);
        EXPECT_EQ(d.control(QStringLiteral("txtDollarAmount")).Text(), QStringLiteral("$5.00"));
        boxes.answer(vbYes);
        tool(d, "return");
        EXPECT_TRUE(!frmPOs::existing() || !frmPOs::existing()->isVisible());
    });
    enter("txtPO", QStringLiteral("N-1"));
    EXPECT_TRUE(dialogRan);
    EXPECT_FALSE(window().isVisible());
    // Back on the project being modified, with the units of the hours order and its edit pending.
    EXPECT_EQ(cw().CurrentTab(), 1);
    EXPECT_EQ(gintEditMode[1], EditModifying);
    EXPECT_EQ(text("txtPO"), QStringLiteral("N-1"));
    EXPECT_EQ(text("txtProjectHours"), QStringLiteral("1500.00"));
    EXPECT_TRUE(gblnChangesPending);
    EXPECT_TRUE(enabled(cw(), "save"));
    tool("save");
    EXPECT_EQ(gintEditMode[1], EditViewing);
    const auto stored = rows(
        QStringLiteral("SELECT PONumber, ProjectHours FROM Projects WHERE ID = ?"), {Variant(p)});
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0][0], QStringLiteral("N-1"));
    EXPECT_DOUBLE_EQ(stored[0][1].toDouble(), 1500);
    // The Purchase Orders page lists the new order.
    page(3);
    EXPECT_EQ(glngRecordCount[3], 1);
    EXPECT_EQ(text("txtPONumber"), QStringLiteral("N-1"));
}

// An order's new amount: each project of the client on it is stored with the units and remainder
// the Projects page now shows for it, in the transaction of the order, which a refused order takes
// back whole; an order added through the dialog does the same for the project that named it.
TEST_P(ClientOrdersTest, SavingAnOrderBringsItsProjectsStoredFiguresInStep)
{
    const long p = clientID * 10;
    addOrder(clientID, QStringLiteral("H120"), 1, 120);
    addOrder(clientID, QStringLiteral("D9K"), 0, 9000);
    addProject(p + 1, clientID, QStringLiteral("On hours"), 120, 90, QStringLiteral("H120"));
    addProject(p + 2, clientID, QStringLiteral("On dollars"), 100, 90, QStringLiteral("D9K"));
    addProject(p + 3, clientID, QStringLiteral("On dollars, no rate"), 100, 0,
               QStringLiteral("D9K"));
    addProject(p + 4, clientID, QStringLiteral("No order yet"), 10, 50, QStringLiteral("NEW-1"));
    // Another client's project of the same number is on no order of this client.
    addProject(p + 5, otherClientID, QStringLiteral("Elsewhere"), 120, 90, QStringLiteral("H120"));
    // Three hours logged on the first project.
    exec(QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, ClientID, ProjectID, "
                        "CreditHours) VALUES (?, '08:00:00', '11:00:00', ?, ?, 0)"),
         {Variant(monday), Variant(clientID), Variant(p + 1)});
    auto stored = [this](long project) {
        const auto r = rows(QStringLiteral("SELECT ProjectHours, RemainingHours FROM Projects "
                                           "WHERE ID = ?"),
                            {Variant(project)});
        return r.size() == 1
                   ? QStringLiteral("%1 %2").arg(r[0][0].toDouble()).arg(r[0][1].toDouble())
                   : QStringLiteral("missing");
    };
    auto expectShown = [](const char *project, const char *units, const char *remaining,
                          const char *total) {
        SCOPED_TRACE(project);
        page(1);
        ASSERT_TRUE(showRow("txtProjectDesc", QLatin1String(project)));
        EXPECT_EQ(text("txtProjectHours"), QLatin1String(units));
        EXPECT_EQ(text("txtRemainingHours"), QLatin1String(remaining));
        EXPECT_EQ(text("txtContractTotalDollar"), QLatin1String(total));
    };

    openClients();
    ASSERT_TRUE(showClient(clientID));
    const struct
    {
        const char *order, *amount;
        struct
        {
            long project;
            const char *name, *units, *remaining, *total, *stored;
        } projects[2];
    } cases[] = {
        {"H120", "200", {{p + 1, "On hours", "200.00", "197.00", "$18,000.00", "200 197"}}},
        {"D9K",
         "4500",
         {{p + 2, "On dollars", "50.00", "50.00", "$4,500.00", "50 50"},
          {p + 3, "On dollars, no rate", "", "", "$4,500.00", "0 0"}}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.order);
        page(3);
        ASSERT_TRUE(showRow("txtPONumber", QLatin1String(k.order)));
        tool("modify");
        enter("txtPODate", QStringLiteral("1/2/2024"));
        enter("txtDollarAmount", QLatin1String(k.amount));
        boxes.shown.clear();
        tool("save");
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.prompts().join("|").toStdString();
        for (const auto &project : k.projects) {
            if (!project.name)
                continue;
            EXPECT_EQ(stored(project.project), QLatin1String(project.stored));
            expectShown(project.name, project.units, project.remaining, project.total);
        }
    }
    EXPECT_EQ(stored(p + 5), QStringLiteral("120 0"));
    // The weekly time sheet of the week with the logged hours prints the order's hours.
    {
        QDate start = monday, end = monday;
        AdjustReportDates(3, start, end);
        gdteReportDates[0] = toVbDate(start);
        gdteReportDates[1] = toVbDate(end);
        const std::unique_ptr<Report> sheet = CreateReportLayout(3);
        ASSERT_TRUE(sheet);
        SetReportPage(*sheet, 3);
        sheet->dataControl().setSource(OpenReportRows(BuildReportQuery(3, start, end)));
        sheet->run();
        QStringList printed;
        for (const auto &page : sheet->displayList().pages)
            for (const DisplayItem &item : page.items)
                if (item.kind == DisplayItem::Kind::Text)
                    printed << item.text;
        for (const char *figure : {"200.00", "3.00", "197.00"})
            EXPECT_TRUE(printed.contains(QLatin1String(figure))) << figure;
    }

    // A second order "H120" of the client is refused: its projects keep what the first gave them.
    page(3);
    tool("new");
    enter("txtPONumber", QStringLiteral("H120"));
    c(QStringLiteral("optType"), 1).setValue(Variant(true));
    enter("txtPODate", QStringLiteral("1/2/2024"));
    enter("txtDollarAmount", QStringLiteral("999"));
    boxes.shown.clear();
    tool("save");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith(
        QStringLiteral("This record already exists in the database.")));
    EXPECT_EQ(gintEditMode[3], EditAdding);
    EXPECT_EQ(stored(p + 1), QStringLiteral("200 197"));
    boxes.answer(vbYes);
    tool("cancel");

    // The project that named an order before there was one: the order the dialog adds while the
    // project is modified stores its figures, which the project shows once the edit is left.
    page(1);
    ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("No order yet")));
    tool("modify");
    boxes.answer(vbYes);
    whileDialogUp([](frmPOs &d) {
        d.control(QStringLiteral("optType"), 1).setValue(Variant(true));
        enter(d, "txtDollarAmount", QStringLiteral("40"));
        enter(d, "txtDescription", QStringLiteral("Phase one"));
        tool(d, "save");
    });
    enter("txtPO", QStringLiteral("NEW-1"));
    ASSERT_TRUE(dialogRan);
    EXPECT_EQ(stored(p + 4), QStringLiteral("40 40"));
    boxes.answer(vbYes);
    tool("cancel");
    EXPECT_EQ(gintEditMode[1], EditViewing);
    EXPECT_EQ(text("txtProjectHours"), QStringLiteral("40.00"));
    EXPECT_EQ(text("txtRemainingHours"), QStringLiteral("40.00"));
    EXPECT_EQ(text("txtContractTotalDollar"), QStringLiteral("$2,000.00"));
}

// The No path empties the number and keeps the focus there; Yes and a dialog closed unsaved keep
// the number and the project's pending edit, so Return still asks; in viewing nothing is asked.
TEST_P(ClientOrdersTest, NoAndAnUnsavedDialogLeaveTheProjectAsTyped)
{
    const long p = clientID * 10;
    addProject(p, clientID, QStringLiteral("PO project"), 12, 50, QString());
    ASSERT_NO_FATAL_FAILURE(modifyProject(QStringLiteral("PO project")));

    boxes.shown.clear();
    boxes.answer(vbNo);
    enter("txtPO", QStringLiteral("X-1"));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt, kQuestion);
    EXPECT_EQ(boxes.shown[0].buttons, vbQuestion + vbYesNo);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Client/Agent/Project Information"));
    EXPECT_EQ(text("txtPO"), QString());
    EXPECT_TRUE(c(QStringLiteral("txtPO")).hasFocus());

    boxes.shown.clear();
    boxes.answer(vbYes);
    whileDialogUp([this](frmPOs &d) {
        enter(d, "txtDollarAmount", QStringLiteral("700"));
        boxes.answer(vbYes); // the typed amount abandoned
        d.close();
    });
    enter("txtPO", QStringLiteral("X-2"));
    EXPECT_TRUE(dialogRan);
    EXPECT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(orders(clientID, QStringLiteral("X-2")).isEmpty());
    EXPECT_EQ(text("txtPO"), QStringLiteral("X-2"));
    EXPECT_EQ(text("txtProjectHours"), QStringLiteral("12.00"));
    EXPECT_EQ(gintEditMode[1], EditModifying);
    EXPECT_TRUE(gblnChangesPending);
    EXPECT_TRUE(enabled(cw(), "save"));
    boxes.shown.clear();
    boxes.answer(vbYes);
    tool("cancel");
    EXPECT_EQ(boxes.shown.size(), 1); // the abandon-changes question
    EXPECT_EQ(gintEditMode[1], EditViewing);

    // Viewing: leaving the number asks nothing and changes nothing.
    boxes.shown.clear();
    c(QStringLiteral("txtPO")).widget()->setFocus();
    QCoreApplication::processEvents();
    c(QStringLiteral("txtProjectDesc")).widget()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM POs WHERE ClientID = ?"), {Variant(clientID)}),
        0);
}

// A typed order and the dialog's close box: Return's abandon-changes question. No keeps the dialog
// adding with the amount and the description typed, and Save stores the order, whose hours the
// project takes. Yes stores no order and leaves the client window exactly as Return with Yes
// does: the project modified with its number, its units as before and the Add button offered.
TEST_P(ClientOrdersTest, TheDialogsCloseBoxAsksBeforeATypedOrderIsDropped)
{
    const long p = clientID * 10;
    addProject(p, clientID, QStringLiteral("PO project"), 12, 50, QString());
    ASSERT_NO_FATAL_FAILURE(modifyProject(QStringLiteral("PO project")));
    const QString abandon =
        QStringLiteral("The changes that you are currently working on have not been saved\r\nDo "
                       "you want to abandon the changes that you have made?");
    // What the client window shows once the dialog has gone: units, mode, pending, Add button.
    auto after = [] {
        return QStringList{text("txtProjectHours"), QString::number(gintEditMode[1]),
                           QString::number(int(gblnChangesPending)),
                           QString::number(int(c(QStringLiteral("cmdAddPO"), 1).Visible()))};
    };
    const struct
    {
        const char *number;
        bool closeBox; // else the dialog's Return
        int answer;
    } cases[] = {
        {"CB-NO", true, vbNo},
        {"CB-YES", true, vbYes},
        {"RT-YES", false, vbYes},
    };
    QStringList afterYes[2];
    for (const auto &k : cases) {
        SCOPED_TRACE(k.number);
        const QString number = QLatin1String(k.number);
        QStringList asked;
        bool keptUp = false;
        int modeKept = -1;
        QString amountKept, descriptionKept;
        boxes.shown.clear();
        boxes.answer(vbYes); // the number is new: enter the order
        whileDialogUp([&](frmPOs &d) {
            enter(d, "txtDollarAmount", QStringLiteral("700"));
            enter(d, "txtDescription", QStringLiteral("Typed order"));
            boxes.shown.clear();
            boxes.answer(k.answer);
            if (k.closeBox) {
                closeAhead(&d);
                letTheProgramTakeIt();
            } else {
                tool(d, "return");
            }
            asked = boxes.prompts();
            keptUp = frmPOs::loaded() && d.isVisible();
            if (!keptUp)
                return;
            modeKept = gintEditMode[0];
            amountKept = d.control(QStringLiteral("txtDollarAmount")).Text();
            descriptionKept = d.control(QStringLiteral("txtDescription")).Text();
            tool(d, "save");
        });
        enter("txtPO", number);
        ASSERT_TRUE(dialogRan);
        dialogRan = false;
        EXPECT_EQ(asked, QStringList{abandon});
        EXPECT_EQ(keptUp, k.answer == vbNo);
        if (k.answer == vbNo) {
            EXPECT_EQ(modeKept, EditAdding);
            EXPECT_EQ(amountKept, QStringLiteral("$700.00"));
            EXPECT_EQ(descriptionKept, QStringLiteral("Typed order"));
            EXPECT_EQ(orders(clientID, number), QStringList{QStringLiteral("0 700 Typed order")});
            EXPECT_EQ(text("txtPO"), number);
            EXPECT_EQ(text("txtProjectHours"), QStringLiteral("14.00"));
        } else {
            EXPECT_TRUE(orders(clientID, number).isEmpty());
            EXPECT_EQ(text("txtPO"), number);
            afterYes[k.closeBox ? 0 : 1] = after();
        }
        boxes.answer(vbYes);
        tool("cancel");
        tool("modify");
        ASSERT_EQ(gintEditMode[1], EditModifying);
    }
    EXPECT_EQ(afterYes[0], afterYes[1]);
    EXPECT_EQ(afterYes[0].mid(0, 3),
              (QStringList{QStringLiteral("12.00"), QString::number(EditModifying),
                           QStringLiteral("1")}));
    boxes.answer(vbYes);
    tool("cancel");
}

// Two clients with an order "100": each project counts on its own client's order; the rate typed
// while editing divides a dollar order, a rate below 0 (which Save refuses) divides nothing; an
// hours order only reformats the rate.
TEST_P(ClientOrdersTest, TheRateTypedRecomputesTheOwnClientsDollarOrder)
{
    const long p = clientID * 10;
    addProject(p, clientID, QStringLiteral("Dollar project"), 0, 125, QStringLiteral("100"));
    addProject(p + 1, clientID, QStringLiteral("Hours project"), 0, 125, QStringLiteral("H-7"));
    addOrder(clientID, QStringLiteral("100"), 0, 4000);
    addOrder(otherClientID, QStringLiteral("100"), 1, 500);
    addOrder(clientID, QStringLiteral("H-7"), 1, 80);
    ASSERT_NO_FATAL_FAILURE(modifyProject(QStringLiteral("Dollar project")));
    EXPECT_EQ(text("txtProjectHours"), QStringLiteral("32.00"));
    boxes.shown.clear();
    enter("txtPO", QStringLiteral("100"));
    EXPECT_TRUE(boxes.shown.isEmpty());
    const struct
    {
        const char *typed, *rate, *units;
    } cases[] = {
        {"80", "$80.00", "50.00"},   {"0", "$0.00", "50.00"}, {"($100.00)", "($100.00)", "50.00"},
        {"100", "$100.00", "40.00"}, {"", "", "40.00"},       {"50", "$50.00", "80.00"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.typed);
        enter("txtClientRate", QLatin1String(k.typed));
        EXPECT_EQ(text("txtClientRate"), QLatin1String(k.rate));
        EXPECT_EQ(text("txtProjectHours"), QLatin1String(k.units));
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
    boxes.answer(vbYes);
    tool("cancel");

    ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("Hours project")));
    EXPECT_EQ(text("txtProjectHours"), QStringLiteral("80.00"));
    tool("modify");
    enter("txtClientRate", QStringLiteral("40"));
    EXPECT_EQ(text("txtClientRate"), QStringLiteral("$40.00"));
    EXPECT_EQ(text("txtProjectHours"), QStringLiteral("80.00"));
    boxes.answer(vbYes);
    tool("cancel");
}

// --- Search and Find Next ---

// Every page's options, a search per option, Find Next over neighbours and past the last match,
// a text found nowhere, a cancelled dialog, and the Purchase Orders page without a dialog.
TEST_P(ClientOrdersTest, EachPageSearchesItsOwnColumns)
{
    const QString t = token();
    const long c1 = clientID * 10 + 1;
    // "Acme Corp <t>" (the seeded client) and its neighbour in name order.
    addClient(c1, QStringLiteral("Acme Corp %1 Two").arg(t), QStringLiteral("Pat %1").arg(t),
              QStringLiteral("Lee %1").arg(t));
    const long p = clientID * 10;
    exec(QStringLiteral("UPDATE Projects SET EndDate = NULL WHERE ClientID = ?"),
         {Variant(clientID)});
    const struct
    {
        long id;
        const char *name, *number;
        QDate start;
    } projects[] = {
        {p + 1, "Alpha", "PO-1", QDate(2024, 2, 1)},
        {p + 2, "Beta", "X", QDate(2024, 1, 15)},
        {p + 3, "Gamma", "X", QDate(2024, 3, 1)},
    };
    for (const auto &k : projects)
        exec(QStringLiteral("INSERT INTO Projects (ID, ClientID, ProjectDescription, PONumber, "
                            "StartDate, RateCode) VALUES (?, ?, ?, ?, ?, 0)"),
             {Variant(k.id), Variant(clientID), Variant(QLatin1String(k.name)),
              Variant(QLatin1String(k.number) + t), Variant(k.start)});
    for (int i = 0; i < 2; ++i)
        exec(QStringLiteral("INSERT INTO Agencies (ID, IsActive, AgencyName, AccountManager) "
                            "VALUES (?, -1, ?, ?)"),
             {Variant(clientID * 10 + i), Variant(QStringLiteral("Agency %1 %2").arg(t).arg(i)),
              Variant(QStringLiteral("Pat %1").arg(t))});

    openClients();
    ASSERT_TRUE(showRow("txtClientName", QStringLiteral("Zenith Ltd %1").arg(t)));
    struct Case
    {
        int page;
        QString typed;
        int option;
        const char *field;
        QString shown;
    };
    const Case cases[] = {
        {0, QStringLiteral("Corp %1").arg(t), 0, "txtClientName",
         QStringLiteral("Acme Corp %1").arg(t)},
        {0, QStringLiteral("Pat %1").arg(t), 1, "txtClientID", QString::number(c1)},
        {0, QStringLiteral("Lee %1").arg(t), 2, "txtClientID", QString::number(c1)},
        {1, QStringLiteral("amm"), 0, "txtProjectDesc", QStringLiteral("Gamma")},
        {1, QStringLiteral("PO-1") + t, 1, "txtProjectDesc", QStringLiteral("Alpha")},
        {1, QStringLiteral("2/1/24"), 2, "txtProjectDesc", QStringLiteral("Alpha")},
        {2, QStringLiteral("Agency %1 1").arg(t), 0, "txtAgencyName",
         QStringLiteral("Agency %1 1").arg(t)},
        {2, QStringLiteral("Pat %1").arg(t), 1, "txtAgencyName",
         QStringLiteral("Agency %1 0").arg(t)},
    };
    const QStringList labels[] = {
        {"Search for Client Name", "Search for Account Manager", "Search for Client Contact Name"},
        {"Search for Project Description", "Search for P.O. Number",
         "Search for Project Start Date"},
        {"Search for Agency Name", "Search for Account Manager", ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        if (cw().CurrentTab() != k.page) {
            page(0);
            ASSERT_TRUE(showClient(clientID));
            page(k.page);
        }
        tool("movelast");
        boxes.shown.clear();
        search(k.typed, k.option);
        EXPECT_EQ(captions, labels[k.page]);
        EXPECT_TRUE(boxes.shown.isEmpty());
        EXPECT_EQ(text(k.field), k.shown);
        EXPECT_EQ(gintEditMode[std::size_t(k.page)], EditViewing);
    }

    // Find Next: the neighbour, then nothing more (a beep, the row stays).
    page(0);
    search(QStringLiteral("Corp %1").arg(t), 0);
    EXPECT_EQ(gstrFindCriteria, QStringLiteral("ClientName LIKE '*Corp %1*'").arg(t));
    ASSERT_EQ(text("txtClientID"), QString::number(clientID));
    tool("findnext");
    EXPECT_EQ(text("txtClientID"), QString::number(c1));
    const int before = beeps;
    tool("findnext");
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(text("txtClientID"), QString::number(c1));
    EXPECT_EQ(text("txtClientName"), QStringLiteral("Acme Corp %1 Two").arg(t));

    // Nothing found: the warning, and the row on display stays.
    boxes.shown.clear();
    search(QStringLiteral("Nomatch %1").arg(t), 0);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("No information found for 'Nomatch %1'\r\nBe sure the correct key "
                             "and search function were specified")
                  .arg(t));
    EXPECT_EQ(boxes.shown[0].icon(), vbExclamation);
    EXPECT_EQ(text("txtClientID"), QString::number(c1));

    // Cancelled: the row stays, the criterion too, the prompt is the default one.
    search(QStringLiteral("Zenith"), kCancelSearch);
    EXPECT_EQ(text("txtClientID"), QString::number(c1));
    EXPECT_EQ(gstrFindCriteria, QStringLiteral("ClientName LIKE '*Nomatch %1*'").arg(t));
    EXPECT_EQ(clientStatus(), gstrDefaultStatus);

    // An account-manager search on the clients goes on among the agencies.
    search(QStringLiteral("Pat %1").arg(t), 1);
    page(2);
    ASSERT_TRUE(showRow("txtAgencyName", QStringLiteral("Agency %1 0").arg(t)));
    tool("findnext");
    EXPECT_EQ(text("txtAgencyName"), QStringLiteral("Agency %1 1").arg(t));

    // The Purchase Orders page shows no dialog and keeps the criterion.
    page(0);
    ASSERT_TRUE(showClient(clientID));
    addOrder(clientID, QStringLiteral("P-1"), 0, 10);
    addOrder(clientID, QStringLiteral("P-2"), 0, 20);
    // Showing the client again reads its purchase orders.
    tool("movenext");
    tool("moveprior");
    ASSERT_EQ(text("txtClientID"), QString::number(clientID));
    page(3);
    ASSERT_EQ(glngRecordCount[3], 2);
    tool("movelast");
    const QString criterion = gstrFindCriteria;
    auto dialogShown = std::make_shared<bool>(false);
    QTimer::singleShot(300, [dialogShown] {
        if (SearchScreen::loaded() && SearchScreen::instance().isModalShown()) {
            *dialogShown = true;
            SearchScreen::instance().cmdReturn_Click();
        }
    });
    tool("search");
    EXPECT_FALSE(*dialogShown);
    EXPECT_EQ(gstrFindCriteria, criterion);
    EXPECT_EQ(text("txtPONumber"), QStringLiteral("P-2"));
    EXPECT_EQ(clientStatus(), gstrDefaultStatus);
}

// The main window's criterion left for the client window: Find Next beeps and stays, and a Modify
// and Save after it write the client on screen and no other.
TEST_P(ClientOrdersTest, AnotherWindowsCriterionLeavesTheRowOnScreen)
{
    openClients();
    ASSERT_TRUE(showClient(clientID));
    gstrFindCriteria = QStringLiteral("Date >= #01/01/2024#");
    const int before = beeps;
    tool("findnext");
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(text("txtClientID"), QString::number(clientID));
    tool("modify");
    enter("txtClientContact", QStringLiteral("Only me"));
    tool("save");
    EXPECT_EQ(gintEditMode[0], EditViewing);
    const auto stored = rows(QStringLiteral("SELECT ID FROM Clients WHERE ClientContact = 'Only "
                                            "me' AND (ID = ? OR ID = ?)"),
                             {Variant(clientID), Variant(otherClientID)});
    EXPECT_EQ(stored, (QList<QStringList>{{QString::number(clientID)}}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Clients WHERE ID = ? AND ClientContact "
                                   "= 'Only me'"),
                    {Variant(otherClientID)}),
              0);
}

// The button adds the order of the project on display: once the project list shows none (here
// the filter of open projects hides the one that ended), it is no longer offered.
TEST_P(ClientOrdersTest, TheAddOrderButtonGoesWithTheLastProjectListed)
{
    setClockForTests(QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    addProject(clientID * 10, clientID, QStringLiteral("Ended"),
               {Variant(10.0), Variant(50.0), Variant(short(0)), Variant("NO-ORDER"),
                Variant(QDate(2024, 1, 2)), Variant(QDate(2024, 2, 2))});
    openClients();
    ASSERT_TRUE(showClient(clientID));
    page(1);
    EXPECT_EQ(gintEditMode[1], EditNoRecords);
    Control &button = c(QStringLiteral("cmdAddPO"), 1);
    Control &activeOnly = c(QStringLiteral("chkDisplayActiveOnly"));
    activeOnly.setValue(Variant(short(0)));
    QCoreApplication::processEvents();
    ASSERT_EQ(text("txtPO"), QStringLiteral("NO-ORDER"));
    EXPECT_TRUE(button.Visible());

    activeOnly.setValue(Variant(short(1)));
    QCoreApplication::processEvents();
    EXPECT_EQ(gintEditMode[1], EditNoRecords);
    page(3);
    EXPECT_FALSE(button.Visible());
}

class ClientOrdersFileTest : public ClientOrdersTest
{
};

// The dialog's size and its controls: every one lies inside the window above the status bar. On a
// real display (tools/screenshot) it stays up a few seconds with the type named by ZENTRAK_PO_TYPE
// (0 dollars, 1 hours) to be captured.
TEST_P(ClientOrdersFileTest, TheDialogFitsItsSize)
{
    addProject(clientID * 10, clientID, QStringLiteral("Website relaunch"), 0, 100, QString());
    ASSERT_NO_FATAL_FAILURE(modifyProject(QStringLiteral("Website relaunch")));
    boxes.answer(vbYes);
    whileDialogUp([&](frmPOs &d) {
        EXPECT_EQ(d.Width(), 7290);
        EXPECT_EQ(d.Height(), 3030);
        QWidget *area = d.clientArea();
        const int statusTop = d.statusBar()->mapTo(&d, QPoint(0, 0)).y();
        for (Control *ctl : d.Controls()) {
            QWidget *widget = ctl->widget();
            if (!widget || widget->parentWidget() != area || ctl->kind() == ControlKind::StatusBar)
                continue;
            SCOPED_TRACE(ctl->displayName().toStdString());
            EXPECT_TRUE(QRect(QPoint(0, 0), area->size()).contains(widget->geometry()));
            if (ctl->kind() != ControlKind::Toolbar) {
                EXPECT_LE(widget->mapTo(&d, QPoint(0, widget->height())).y(), statusTop);
            }
        }
        const int type = qEnvironmentVariableIntValue("ZENTRAK_PO_TYPE");
        enter(d, "txtDescription", QStringLiteral("Relaunch, phase one"));
        enter(d, "txtDollarAmount", type == 1 ? QStringLiteral("120") : QStringLiteral("12000"));
        d.control(QStringLiteral("optType"), type == 1 ? 1 : 0).setValue(Variant(true));
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            QEventLoop loop;
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        boxes.answer(vbYes);
    });
    enter("txtPO", QStringLiteral("4500-17"));
    EXPECT_TRUE(dialogRan);
}

// A Save refused over the description for the amount puts the focus in the amount once the
// refusal's box has gone, and the status bar prompts for the amount. The box is a window of its
// own: while it is up the dialog is not the active window.
TEST_P(ClientOrdersFileTest, ARefusedSavePromptsForTheFieldItFocuses)
{
    addProject(clientID * 10, clientID, QStringLiteral("Website relaunch"), 0, 100, QString());
    ASSERT_NO_FATAL_FAILURE(modifyProject(QStringLiteral("Website relaunch")));
    boxes.answer(vbYes);
    whileDialogUp([&](frmPOs &d) {
        enter(d, "txtDollarAmount", QStringLiteral("1.2.3"));
        d.control(QStringLiteral("txtDescription")).SetFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(d.statusBar()->panelText(1),
                  QStringLiteral("Please enter the Purchase Order Description"));
        boxes.shown.clear();
        boxes.answer(vbOK, [] {
            QWidget box;
            box.show();
            QApplication::setActiveWindow(&box);
            QCoreApplication::processEvents();
        });
        tool(d, "save");
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown[0].prompt.startsWith("The Purchase Order amount must be a number"));
        EXPECT_TRUE(d.control(QStringLiteral("txtDollarAmount")).hasFocus());
        EXPECT_EQ(d.statusBar()->panelText(1),
                  QStringLiteral("Please enter the Purchase Order Dollar Amount"));
        boxes.answer(vbYes);
    });
    enter("txtPO", QStringLiteral("4500-17"));
    EXPECT_TRUE(dialogRan);
}

INSTANTIATE_TEST_SUITE_P(Engines, ClientOrdersTest, ::testing::Values(Engine::File, Engine::Server),
                         engineName);
INSTANTIATE_TEST_SUITE_P(Engines, ClientOrdersFileTest, ::testing::Values(Engine::File),
                         engineName);

} // namespace
} // namespace zentrak::test
