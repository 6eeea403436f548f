// The user ahead of a busy program, through the real windows, on the database file and on the
// MariaDB test server: a shortcut pressed right behind typed text saves the text, a dialog that
// comes up as a field is left takes every key and click given to it, also the keys typed as the
// question before it is answered, a click on New given at once after Save starts the next entry,
// and the close box waits for the keys typed before it, which, like the keys typed after its
// question is answered, are all kept.

#include "ClientWindowFixture.h"
#include "support/TypingAhead.h"

#include "app/frmSetup.h"
#include "clients/frmClients.h"
#include "clients/frmPOs.h"
#include "core/Globals.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Toolbar.h"
#include "timelog/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

namespace zentrak::test {
namespace {

// The button of a toolbar as the user sees it.
QWidget *toolButton(Form &f, const char *key)
{
    Toolbar *bar = f.toolbar();
    return bar->widgetForAction(bar->button(QLatin1String(key)).action);
}

class InputWhileBusyTest : public ClientWindowFixture
{
protected:
    void TearDown() override
    {
        giveUp.reset();
        boxGiveUp.reset();
        ClientWindowFixture::TearDown();
    }

    void start()
    {
        ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
        showMainWindow();
    }

    // A project of the client without an order, modified, with the focus in its P.O. Number.
    void modifyAProjectInItsPONumber()
    {
        ASSERT_NO_FATAL_FAILURE(start());
        exec(QStringLiteral("DELETE FROM POs WHERE ClientID = ?"), {Variant(clientID)});
        addProject(clientID * 10, clientID, QStringLiteral("PO project"),
                   {Variant(0.0), Variant(50.0), Variant(short(0)), Variant::null(),
                    Variant(QDate(2024, 1, 2))});
        openClients();
        ASSERT_TRUE(showClient(clientID));
        page(1);
        ASSERT_TRUE(showRow("txtProjectDesc", QStringLiteral("PO project")));
        tool("modify");
        ASSERT_EQ(gintEditMode[1], EditModifying);
        c(QStringLiteral("txtPO")).SetFocus();
        letTheProgramTakeIt();
    }

    // The order the dialog was given: 5000 hours of "Support hours", stored once.
    void expectTheHoursOrderStored(const QString &number)
    {
        const auto stored =
            rows(QStringLiteral("SELECT POType, DollarAmount, Description FROM POs WHERE "
                                "ClientID = ? AND PONumber = ?"),
                 {Variant(clientID), Variant(number)});
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0][0], QStringLiteral("1"));
        EXPECT_DOUBLE_EQ(stored[0][1].toDouble(), 5000);
        EXPECT_EQ(stored[0][2], QStringLiteral("Support hours"));
    }

    // Gives `input` as soon as `ready` holds, from whatever event loop runs then (a window's
    // activation as it comes up, for one).
    static void asSoonAs(std::function<bool()> ready, std::function<void()> input)
    {
        auto *poll = new QTimer(qApp);
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, ready, input] {
            if (!ready())
                return;
            poll->stop();
            poll->deleteLater();
            input();
        });
        poll->start();
    }

    // A dialog still up after ten seconds waits for input that never reaches it: the test fails
    // and the dialog is closed, so the test can report.
    void closeIfStuck(const std::function<Form *()> &dialog)
    {
        giveUp = std::make_unique<QTimer>();
        giveUp->setSingleShot(true);
        giveUp->callOnTimeout([dialog] {
            if (Form *d = dialog(); d && d->isVisible()) {
                ADD_FAILURE() << d->Name().toStdString() << " still waits for input";
                d->Hide();
            }
        });
        giveUp->start(10000);
    }

    // The program's own message boxes from now on, which the user answers with keys. A box
    // still up after ten seconds waits for keys that never reach it: the test fails and the box
    // is closed.
    void realMessageBoxes()
    {
        setMessageBoxService(nullptr);
        boxGiveUp = std::make_unique<QTimer>();
        boxGiveUp->setInterval(10000);
        boxGiveUp->callOnTimeout([] {
            if (QMessageBox *box = boxTakingKeys()) {
                ADD_FAILURE() << "a message box still waits for input";
                box->reject();
            }
        });
        boxGiveUp->start();
    }

    std::unique_ptr<QTimer> giveUp;
    std::unique_ptr<QTimer> boxGiveUp;
};

// The sender details: Modify and the name typed, then Tab and the street typed at once with the
// save pressed right behind them, by its shortcut or through the File menu's access keys.
TEST_P(InputWhileBusyTest, SaveGivenRightBehindTheTypedAddressStoresIt)
{
    // The table's one row is the whole window's: on the server the test has a database of its own.
    ownServerDatabase = true;
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case
    {
        const char *save;
        const char *name, *address;
    };
    const Case cases[] = {
        {"Ctrl+S", "Jane Doe", "22 Elm"},
        {"Alt+F, S", "Ann Lee", "9 Oak Lane"},
    };
    window().ctl(QStringLiteral("mnuSetup")).as<QAction>()->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(frmSetup::loaded());
    frmSetup &setup = frmSetup::instance();
    QApplication::setActiveWindow(&setup);
    QCoreApplication::processEvents();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.save);
        tool(setup, "modify");
        ASSERT_EQ(gintEditMode[0], EditModifying);
        typeAhead(QLatin1String(k.name));
        letTheProgramTakeIt();
        typeAhead(QLatin1Char('\t') + QLatin1String(k.address));
        pressAhead(QKeySequence(QLatin1String(k.save)));
        letTheProgramTakeIt();
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_TRUE(boxes.prompts().isEmpty())
            << boxes.prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT UserName, UserAddress FROM UserInfo")),
                  (QList<QStringList>{{QLatin1String(k.name), QLatin1String(k.address)}}));
    }
}

// A new purchase-order number, left with Tab: the question (Yes), then the purchase-order dialog
// inside the number's LostFocus. The user types the amount as the dialog comes up, Tab and the
// description, clicks "PO Specifies Hours" once, then Save and Return.
TEST_P(InputWhileBusyTest, TheOrderDialogOpenedAsTheNumberIsLeftTakesEveryKeyAndClick)
{
    ASSERT_NO_FATAL_FAILURE(modifyAProjectInItsPONumber());

    boxes.shown.clear();
    boxes.answer(vbYes);
    asSoonAs([] { return frmPOs::loaded() && frmPOs::instance().isVisible(); },
             [] {
                 frmPOs &d = frmPOs::instance();
                 typeAhead(QStringLiteral("5000\tSupport hours"));
                 clickAhead(d.control(QStringLiteral("optType"), 1).widget());
                 clickAhead(toolButton(d, "save"));
                 clickAhead(toolButton(d, "return"));
             });
    closeIfStuck([] { return frmPOs::existing(); });
    typeAhead(QStringLiteral("N-7\t"));
    letTheProgramTakeIt();

    EXPECT_TRUE(!frmPOs::existing() || !frmPOs::existing()->isVisible());
    EXPECT_EQ(boxes.shown.size(), 1) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    ASSERT_NO_FATAL_FAILURE(expectTheHoursOrderStored(QStringLiteral("N-7")));
    // Back on the project, with the units of the hours order.
    EXPECT_EQ(gintEditMode[1], EditModifying);
    EXPECT_EQ(text("txtProjectHours"), QStringLiteral("5000.00"));
    exec(QStringLiteral("DELETE FROM POs WHERE ClientID = ?"), {Variant(clientID)});
}

// A new purchase-order number, left with Tab: the question comes up, and the user answers it with
// Return and types the amount at once, while the purchase-order dialog is still on its way, and
// clicks where the dialog will be, on the project's End Date. Once the dialog is up: "PO
// Specifies Hours", the description, Save and Return. The order holds the amount typed; the
// click, given before the dialog was up, lands nowhere.
TEST_P(InputWhileBusyTest, TheAmountTypedAsTheQuestionIsAnsweredIsTheOrders)
{
    ASSERT_NO_FATAL_FAILURE(modifyAProjectInItsPONumber());

    realMessageBoxes();
    QString question;
    asSoonAs([] { return boxTakingKeys() != nullptr; },
             [&question] {
                 question = boxTakingKeys()->text();
                 pressAhead(QKeySequence(Qt::Key_Return));
                 clickAhead(c(QStringLiteral("txtEndDate")).widget());
                 typeAhead(QStringLiteral("5000"));
             });
    asSoonAs([] { return frmPOs::loaded() && frmPOs::instance().isVisible(); },
             [] {
                 frmPOs &d = frmPOs::instance();
                 clickAhead(d.control(QStringLiteral("optType"), 1).widget());
                 clickAhead(d.control(QStringLiteral("txtDescription")).widget());
                 typeAhead(QStringLiteral("Support hours"));
                 clickAhead(toolButton(d, "save"));
                 clickAhead(toolButton(d, "return"));
             });
    closeIfStuck([] { return frmPOs::existing(); });
    typeAhead(QStringLiteral("PO-H5004\t"));
    letTheProgramTakeIt();

    EXPECT_TRUE(question.startsWith(QLatin1String("No Information Exists")))
        << question.toStdString();
    EXPECT_TRUE(!frmPOs::existing() || !frmPOs::existing()->isVisible());
    ASSERT_NO_FATAL_FAILURE(expectTheHoursOrderStored(QStringLiteral("PO-H5004")));
    // Back on the project: its units are the order's, and nothing was typed into it.
    EXPECT_EQ(gintEditMode[1], EditModifying);
    EXPECT_EQ(text("txtProjectHours"), QStringLiteral("5000.00"));
    EXPECT_EQ(text("txtEndDate"), QString());
    tool("save");
    EXPECT_EQ(
        rows(QStringLiteral("SELECT PONumber, ProjectHours, EndDate FROM Projects WHERE ID = ?"),
             {Variant(clientID * 10)}),
        (QList<QStringList>{{QStringLiteral("PO-H5004"), QStringLiteral("5000"), QString()}}));
    exec(QStringLiteral("DELETE FROM POs WHERE ClientID = ?"), {Variant(clientID)});
}

// Three meals, each typed as New, its fields and Save, every New clicked at once after the Save
// before it: three rows.
TEST_P(InputWhileBusyTest, NewClickedAtOnceAfterSaveStartsTheNextEntry)
{
    ASSERT_NO_FATAL_FAILURE(start());
    selectTab(2);
    for (int i = 0; i < 3; ++i) {
        clickAhead(toolButton(window(), "new"));
        typeAhead(md(monday.addDays(i)) +
                  QStringLiteral("\t\t1%1.50\tJoes Diner\tLunch %1").arg(i));
        clickAhead(toolButton(window(), "save"));
    }
    letTheProgramTakeIt();
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(gintEditMode[2], EditViewing);
    // Each meal on its own day, as typed.
    for (int i = 0; i < 3; ++i) {
        const auto meal = rows(QStringLiteral("SELECT [Lunch$], LunchPlace, MealPurpose FROM "
                                              "LunchLog WHERE Date = ?"),
                               {Variant(monday.addDays(i))});
        ASSERT_EQ(meal.size(), 1) << "meal " << i;
        EXPECT_DOUBLE_EQ(meal[0][0].toDouble(), 10.5 + i);
        EXPECT_EQ(meal[0][1], QStringLiteral("Joes Diner"));
        EXPECT_EQ(meal[0][2], QStringLiteral("Lunch %1").arg(i));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LunchLog WHERE Date >= ? AND Date <= ?"),
                    {Variant(monday), Variant(monday.addDays(6))}),
              3);
}

// A meal's cost typed and the main window's close box clicked at once. The abandon question comes
// once the cost has reached its field; the user answers No, with the No button's access key,
// with Alt and that key, or with Return (No is the default), and types on at once: Tab and the
// place. Every key reaches its field, and the meal is stored as typed.
TEST_P(InputWhileBusyTest, TheCloseBoxWaitsForTheTypedCostAndNoKeyIsLostAfterItsQuestion)
{
    ASSERT_NO_FATAL_FAILURE(start());
    selectTab(2);
    realMessageBoxes();
    const char *answers[] = {"N", "Alt+N", "Return"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(answers[i]);
        click(QStringLiteral("new"));
        ASSERT_EQ(gintEditMode[2], EditAdding);
        type(QStringLiteral("txtDateMeal"), md(monday.addDays(i)), false);
        QString question, costAsked;
        asSoonAs([] { return boxTakingKeys() != nullptr; },
                 [&, answer = answers[i]] {
                     question = boxTakingKeys()->text();
                     costAsked = ctl(QStringLiteral("txtMealCost")).Text();
                     pressAhead(QKeySequence(QLatin1String(answer)));
                     typeAhead(QStringLiteral("\tClose box place"));
                 });
        typeAhead(QStringLiteral("\t\t6.00"));
        closeAhead(&window());
        try {
            letTheProgramTakeIt();
        } catch (const ProgramEnded &) {
            FAIL() << "the program ended: a key typed after the answer answered the question Yes";
        }
        EXPECT_TRUE(question.contains(QLatin1String("abandon the changes")))
            << question.toStdString();
        EXPECT_EQ(costAsked, QStringLiteral("6.00"));
        EXPECT_TRUE(window().isVisible());
        EXPECT_EQ(ctl(QStringLiteral("txtMealLocation")).Text(), QStringLiteral("Close box place"));
        click(QStringLiteral("save"));
        EXPECT_EQ(rows(QStringLiteral("SELECT [Lunch$], LunchPlace FROM LunchLog WHERE Date = ?"),
                       {Variant(monday.addDays(i))}),
                  (QList<QStringList>{{QStringLiteral("6"), QStringLiteral("Close box place")}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, InputWhileBusyTest,
                         ::testing::Values(Engine::File, Engine::Server), engineName);

} // namespace
} // namespace zentrak::test
