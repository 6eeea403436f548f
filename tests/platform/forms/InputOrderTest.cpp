// Input given while a control's focus handlers or a command pump events waits until they are
// done, and then reaches the program in the order it was given: keys typed right after Tab or
// Enter, the program's own keystrokes, a click whose release comes while the field left still
// handles the focus move, shortcuts and menu access keys, clicks given while a command runs, and
// the window's close box. A dialog a handler opens takes its own input at once, the keys typed as
// the box before it was answered included, and none of what waits beneath it.
#include "support/TypingAhead.h"

#include "platform/forms/Form.h"
#include "platform/forms/InputOrder.h"
#include "platform/forms/Layout.h"
#include "platform/forms/MessageBox.h"
#include "platform/vb/Pause.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace zentrak;
using namespace zentrak::test;

namespace {

// A status prompt: shown, then a pause that lets pending events run.
void showPrompt(Form &f, const QString &text)
{
    f.control(QStringLiteral("lblPrompt")).setCaption(text);
    DoEvents();
}

// A dialog as the record windows' dialogs are: an amount that selects its text and prompts on
// entry, and prompts again as it is left (it rewrites itself there), two option buttons for its
// kind that prompt on entry, a note, and a button that closes it.
class AskForm : public FormInstance<AskForm>
{
public:
    AskForm() : FormInstance(QStringLiteral("frmAsk")) {}

protected:
    void Form_Load() override
    {
        // clang-format off
        buildControls(*this, {{"txtAmount", ControlKind::TextBox, "", 120, 120, 2000, 285},
                              {"optKind(0)", ControlKind::OptionButton, "Dollars", 120, 500, 1200, 255},
                              {"optKind(1)", ControlKind::OptionButton, "Hours", 120, 800, 1200, 255},
                              {"txtNote", ControlKind::TextBox, "", 120, 1100, 2000, 285},
                              {"cmdDone", ControlKind::CommandButton, "Done", 120, 1500, 1200, 375},
                              {"lblPrompt", ControlKind::Label, "", 120, 2000, 2800, 255}});
        // clang-format on
        setWidth(3000);
        setHeight(2600);
        for (const char *name : {"txtAmount", "txtNote"})
            on(QLatin1String(name), Event::GotFocus, [this](EventArgs &a) {
                a.control->setSelStart(0);
                a.control->setSelLength(int(a.control->Text().size()));
                showPrompt(*this, QStringLiteral("Please enter the ") + a.control->Name());
            });
        on(QStringLiteral("txtAmount"), Event::LostFocus,
           [this](EventArgs &) { showPrompt(*this, QStringLiteral("Amount rewritten")); });
        on(QStringLiteral("optKind"), Event::GotFocus,
           [this](EventArgs &) { showPrompt(*this, QStringLiteral("Please select a kind")); });
        on(QStringLiteral("cmdDone"), Event::Click, [this](EventArgs &) { Hide(); });
    }
    void Form_Activate() override
    {
        control(QStringLiteral("optKind"), 0).setValue(Variant(true));
        control(QStringLiteral("txtAmount")).setText(QString());
        control(QStringLiteral("txtNote")).setText(QString());
        control(QStringLiteral("txtAmount")).SetFocus();
    }
};

// Two fields and a button, with handlers as the record windows have them: entering a field
// selects its text and shows a prompt whose pause pumps events, a later handler notes the text
// the field had on entry, leaving the first field shows a prompt too (and then, when asked to, a
// dialog), a change to the second is worked on while it is read-only and offers the Go command of
// the menu, Enter is sent on as Tab and Backspace as Left and Delete, and the button's command
// shows a prompt as it works.
class OrderForm : public FormInstance<OrderForm>
{
public:
    OrderForm() : FormInstance(QStringLiteral("frmOrder")) {}
    QStringList onEntry;
    int clicks = 0;
    // What the Go command found in the second field, each time it ran.
    QStringList ran;
    // Entries of fields, and the start and end of the button's command.
    QStringList log;
    bool askOnLeaving = false;
    // Leaving the first field asks first, in a message box, and opens the dialog on Yes only.
    bool questionFirst = false;

protected:
    void Form_Load() override
    {
        // clang-format off
        buildControls(*this, {{"txtFirst", ControlKind::TextBox, "", 120, 120, 2000, 285},
                              {"txtSecond", ControlKind::TextBox, "", 120, 500, 2000, 285},
                              {"cmdGo", ControlKind::CommandButton, "Go", 120, 900, 1200, 375},
                              {"lblPrompt", ControlKind::Label, "", 120, 1400, 2800, 255}});
        buildMenus(*this, {{"mnuFile", "&File"},
                           {"mnuGo", "&Go", "mnuFile", true, "Ctrl+G"}});
        // clang-format on
        setWidth(3000);
        setHeight(2300);
        for (const char *name : {"txtFirst", "txtSecond"}) {
            on(QLatin1String(name), Event::GotFocus, [this](EventArgs &a) {
                a.control->setSelStart(0);
                a.control->setSelLength(int(a.control->Text().size()));
                prompt(QStringLiteral("Please enter the ") + a.control->Name());
            });
            on(QLatin1String(name), Event::GotFocus, [this](EventArgs &a) {
                onEntry << a.control->Text();
                log << QStringLiteral("enter ") + a.control->Name();
            });
            on(QLatin1String(name), Event::KeyPress, [](EventArgs &a) {
                if (a.keyAscii == 13) {
                    a.keyAscii = 0;
                    SendKeys(a.control->widget(), {Qt::Key_Tab});
                } else if (a.keyAscii == 8 && a.control->SelStart() > 0) {
                    a.keyAscii = 0;
                    SendKeys(a.control->widget(), {Qt::Key_Left, Qt::Key_Delete});
                }
            });
        }
        // A change is worked on with the field read-only, and pumps events meanwhile (as a
        // completion does, and the change mark after it).
        on(QStringLiteral("txtSecond"), Event::Change, [this](EventArgs &a) {
            if (!isVisible())
                return;
            a.control->setLocked(true);
            prompt(QStringLiteral("Changed"));
            a.control->setLocked(false);
            control(QStringLiteral("mnuGo")).setEnabled(true);
        });
        on(QStringLiteral("txtFirst"), Event::LostFocus,
           [this](EventArgs &) { prompt(QStringLiteral("Leaving the first field")); });
        on(QStringLiteral("txtFirst"), Event::LostFocus, [this](EventArgs &) {
            if (!askOnLeaving)
                return;
            if (questionFirst && MsgBox(QStringLiteral("Add the details?"), vbYesNo | vbQuestion,
                                        QStringLiteral("Order")) != vbYes)
                return;
            AskForm::instance().Show(true);
        });
        on(QStringLiteral("cmdGo"), Event::Click, [this](EventArgs &) {
            ++clicks;
            log << QStringLiteral("begin");
            prompt(QStringLiteral("Working"));
            log << QStringLiteral("end");
        });
        on(QStringLiteral("mnuGo"), Event::Click,
           [this](EventArgs &) { ran << control(QStringLiteral("txtSecond")).Text(); });
    }

    // The close box: the window stays, and notes what the second field held when asked.
    void Form_QueryUnload(bool &cancel, UnloadMode mode) override
    {
        if (mode != vbFormControlMenu)
            return;
        log << QStringLiteral("close asked: ") + control(QStringLiteral("txtSecond")).Text();
        cancel = true;
    }

private:
    void prompt(const QString &text) { showPrompt(*this, text); }
};

class InputOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OrderForm &f = OrderForm::instance();
        f.Show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.control(QStringLiteral("txtFirst")).setText(QStringLiteral("Smith"));
        f.control(QStringLiteral("txtSecond")).setText(QStringLiteral("Brown"));
        f.control(QStringLiteral("txtFirst")).SetFocus();
        f.onEntry.clear();
        f.ran.clear();
        f.log.clear();
        f.askOnLeaving = false;
        f.questionFirst = false;
        f.clicks = 0;
    }
    void TearDown() override
    {
        giveUp.stop();
        boxGiveUp.stop();
        if (AskForm::loaded())
            AskForm::instance().Unload();
        OrderForm::instance().Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static Control &c(const char *name)
    {
        return OrderForm::instance().control(QLatin1String(name));
    }
    static Control &ask(const char *name, int index = -1)
    {
        AskForm &d = AskForm::instance();
        return index < 0 ? d.control(QLatin1String(name)) : d.control(QLatin1String(name), index);
    }
    // Gives `input` once the dialog is up and waits for the user in its own loop; a dialog still
    // up after five seconds fails the test and is closed, so the test can report.
    void whenUp(Form &dialog, std::function<void()> input)
    {
        auto *poll = new QTimer(&dialog);
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, &dialog, input] {
            if (!dialog.isModalShown())
                return;
            poll->stop();
            poll->deleteLater();
            input();
        });
        poll->start();
        giveUp.setSingleShot(true);
        giveUp.callOnTimeout([&dialog] {
            ADD_FAILURE() << "the dialog still waits for input";
            dialog.Hide();
        });
        giveUp.start(5000);
    }

    // Gives `input` once a message box is up and takes the keys; a box still up after five
    // seconds fails the test and is closed.
    void whenBoxUp(std::function<void()> input)
    {
        auto *poll = new QTimer(qApp);
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, input] {
            if (!boxTakingKeys())
                return;
            poll->stop();
            poll->deleteLater();
            input();
        });
        poll->start();
        boxGiveUp.setSingleShot(true);
        boxGiveUp.callOnTimeout([] {
            if (QMessageBox *box = boxTakingKeys()) {
                ADD_FAILURE() << "the message box still waits for input";
                box->reject();
            }
        });
        boxGiveUp.start(5000);
    }

    QTimer giveUp;
    QTimer boxGiveUp;
};

TEST_F(InputOrderTest, KeysTypedWhileAFieldIsEnteredReachItAfterItsFocusHandlers)
{
    struct Case
    {
        const char *ahead; // given at once, from the first field
        const char *after; // given once the program has taken those
        const char *first, *second;
        const char *secondOnEntry; // "": the second field was not entered
    };
    const Case cases[] = {
        // Tab or Enter to the second field, which selects its text on entry: what is typed
        // replaces it, whole; its handlers saw the text it had.
        {"\tJo", "nes", "Smith", "Jones", "Brown"},
        {"\rJo", "nes", "Smith", "Jones", "Brown"},
        {"\t", "Jones", "Smith", "Jones", "Brown"},
        // Backspace is sent on as Left and Delete, ahead of the keys typed after it.
        {"\b\bth", "s", "Smiths", "Brown", ""},
        {"\b\b\bit\rW", "hite", "Smit", "White", "Brown"},
    };
    for (const Case &k : cases) {
        SetUp();
        c("txtFirst").setSelStart(5);
        c("txtFirst").setSelLength(0);
        typeAhead(QLatin1String(k.ahead));
        letTheProgramTakeIt();
        typeAhead(QLatin1String(k.after));
        letTheProgramTakeIt();
        EXPECT_EQ(c("txtFirst").Text(), QLatin1String(k.first)) << k.ahead;
        EXPECT_EQ(c("txtSecond").Text(), QLatin1String(k.second)) << k.ahead;
        const QStringList entered = OrderForm::instance().onEntry;
        EXPECT_EQ(entered.join(QLatin1Char('|')), QLatin1String(k.secondOnEntry)) << k.ahead;
    }
}

TEST_F(InputOrderTest, AClickWhileTheFieldLeftHandlesTheFocusMoveIsOneClick)
{
    // The press moves the focus to the button; its release, and a Tab typed after the click, come
    // while the field still shows its prompt on leaving.
    clickAhead(c("cmdGo").widget());
    typeAhead(QStringLiteral("\t"));
    letTheProgramTakeIt();
    EXPECT_EQ(OrderForm::instance().clicks, 1);
    EXPECT_TRUE(c("txtFirst").widget()->hasFocus());
}

TEST_F(InputOrderTest, ReturnPressesTheButtonThatHasTheFocus)
{
    c("cmdGo").SetFocus();
    QTest::keyClick(c("cmdGo").widget(), Qt::Key_Return);
    QTest::keyClick(c("cmdGo").widget(), Qt::Key_Enter);
    letTheProgramTakeIt();
    EXPECT_EQ(OrderForm::instance().clicks, 2);
}

// A shortcut or a menu's access key given right behind keys that wait takes its turn behind them,
// and means what it means when its turn comes: the command runs once, on the text typed before it.
TEST_F(InputOrderTest, AShortcutTakesItsTurnBehindTheKeysTypedBeforeIt)
{
    struct Case
    {
        const char *what;
        const char *keys;
        bool offeredBefore; // Go offered before the keys are typed
    };
    const Case cases[] = {
        {"a shortcut", "Ctrl+G", true},
        // Go is offered once the field changes, as Save is.
        {"a shortcut of a command the keys before it offer", "Ctrl+G", false},
        {"the menu's access key, then its item's", "Alt+F, G", true},
    };
    for (const Case &k : cases) {
        SetUp();
        c("mnuGo").setEnabled(k.offeredBefore);
        typeAhead(QStringLiteral("\tJo"));
        pressAhead(QKeySequence(QLatin1String(k.keys)));
        letTheProgramTakeIt();
        EXPECT_EQ(OrderForm::instance().ran, QStringList{QStringLiteral("Jo")})
            << k.what << ": " << OrderForm::instance().ran.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(c("txtSecond").Text(), QStringLiteral("Jo"))
            << k.what << ": " << c("txtSecond").Text().toStdString();
    }
}

// A click or a key given while the button's command runs waits until the command has ended.
TEST_F(InputOrderTest, InputGivenWhileACommandRunsIsTakenWhenItEnds)
{
    // The button has the focus already: its click moves nothing and goes at once.
    c("cmdGo").SetFocus();
    letTheProgramTakeIt();
    OrderForm::instance().log.clear();
    clickAhead(c("cmdGo").widget());
    typeAhead(QStringLiteral("\t"));
    clickAhead(c("cmdGo").widget());
    letTheProgramTakeIt();
    EXPECT_EQ(OrderForm::instance().log,
              (QStringList{QStringLiteral("begin"), QStringLiteral("end"),
                           QStringLiteral("enter txtFirst"), QStringLiteral("begin"),
                           QStringLiteral("end")}));
    EXPECT_EQ(OrderForm::instance().clicks, 2);
}

// Leaving the first field opens a modal dialog from its LostFocus. What the user gives the dialog
// reaches it at once and in order, the first key after each move and the first click included;
// the keys typed for the window beneath before the dialog came up wait for it to close, and then
// reach the second field.
TEST_F(InputOrderTest, ADialogOpenedAsAFieldIsLeftTakesItsOwnInputAndNoOther)
{
    for (const char *leave : {"\tXY", "\rXY"}) {
        SetUp();
        OrderForm::instance().askOnLeaving = true;
        whenUp(AskForm::instance(), [] {
            typeAhead(QStringLiteral("5000"));
            // Its press moves the focus from the amount, whose handlers are still at work when
            // the button is let go.
            clickAhead(ask("optKind", 1).widget());
            typeAhead(QStringLiteral("\tab"));
            clickAhead(ask("cmdDone").widget());
        });
        typeAhead(QLatin1String(leave));
        letTheProgramTakeIt();
        SCOPED_TRACE(leave[0] == '\t' ? "left with Tab" : "left with Enter");
        EXPECT_FALSE(AskForm::instance().isVisible());
        EXPECT_EQ(ask("txtAmount").Text(), QStringLiteral("5000"));
        EXPECT_TRUE(ask("optKind", 1).Value().toBool()) << "the first click chooses";
        EXPECT_EQ(ask("txtNote").Text(), QStringLiteral("ab"));
        EXPECT_EQ(c("txtFirst").Text(), QStringLiteral("Smith"));
        // The focus the dialog took comes back to the second field without a move into it.
        EXPECT_TRUE(c("txtSecond").Text().endsWith(QLatin1String("XY")))
            << c("txtSecond").Text().toStdString();
        giveUp.stop();
    }
}

// Leaving the first field asks first, in a message box, and opens the dialog on Yes. The user
// answers the box and at once types the amount, before the dialog is up: those keys are for what
// comes next, the dialog, however the box was answered. A click and a close request given to the
// window meanwhile, before the dialog came up, were not aimed at it, and once it covers the
// window they are not taken, as a click on a covered window is not. The keys typed ahead for the
// window before the box came up still wait for it.
TEST_F(InputOrderTest, KeysTypedAsABoxIsAnsweredReachTheDialogThatFollowsIt)
{
    // Return (Yes is the default), the Yes button's access key alone, and with Alt.
    for (const char *answer : {"Return", "Y", "Alt+Y"}) {
        SetUp();
        SCOPED_TRACE(answer);
        OrderForm::instance().askOnLeaving = true;
        OrderForm::instance().questionFirst = true;
        whenBoxUp([answer] {
            pressAhead(QKeySequence(QLatin1String(answer)));
            clickAhead(c("cmdGo").widget());
            closeAhead(&OrderForm::instance());
            typeAhead(QStringLiteral("5000"));
        });
        whenUp(AskForm::instance(), [] {
            clickAhead(ask("optKind", 1).widget());
            typeAhead(QStringLiteral("\tab"));
            clickAhead(ask("cmdDone").widget());
        });
        typeAhead(QStringLiteral("\tXY"));
        letTheProgramTakeIt();
        EXPECT_FALSE(AskForm::instance().isVisible());
        EXPECT_EQ(ask("txtAmount").Text(), QStringLiteral("5000"));
        EXPECT_TRUE(ask("optKind", 1).Value().toBool());
        EXPECT_EQ(ask("txtNote").Text(), QStringLiteral("ab"));
        EXPECT_EQ(OrderForm::instance().clicks, 0);
        EXPECT_TRUE(OrderForm::instance().isVisible());
        EXPECT_EQ(OrderForm::instance().log.filter(QStringLiteral("close")), QStringList());
        EXPECT_TRUE(c("txtSecond").Text().endsWith(QLatin1String("XY")))
            << c("txtSecond").Text().toStdString();
        giveUp.stop();
        boxGiveUp.stop();
    }
}

// The window's close box clicked right behind typed keys: the request takes its turn behind them,
// so the window is asked with the text typed before it in place, and the keys typed after it
// follow.
TEST_F(InputOrderTest, ACloseRequestTakesItsTurnBehindTheInputGivenBeforeIt)
{
    typeAhead(QStringLiteral("\tJo"));
    closeAhead(&OrderForm::instance());
    typeAhead(QStringLiteral("nes"));
    letTheProgramTakeIt();
    EXPECT_EQ(OrderForm::instance().log,
              (QStringList{QStringLiteral("enter txtSecond"), QStringLiteral("close asked: Jo")}));
    EXPECT_EQ(c("txtSecond").Text(), QStringLiteral("Jones"));
    EXPECT_TRUE(OrderForm::instance().isVisible());
}

} // namespace
