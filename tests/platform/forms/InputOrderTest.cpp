// Input given while a control's focus handlers pump events waits until they are done, and then
// reaches the program in the order it was given: keys typed right after Tab or Enter, the
// program's own keystrokes, and a click whose release comes while the field left still handles
// the focus move.
#include "support/TypingAhead.h"

#include "platform/forms/Form.h"
#include "platform/forms/InputOrder.h"
#include "platform/forms/Layout.h"
#include "platform/vb/Pause.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// Two fields and a button, with handlers as the record windows have them: entering a field
// selects its text and shows a prompt whose pause pumps events, a later handler notes the text
// the field had on entry, leaving the first field shows a prompt too, a change to the second is
// worked on while it is read-only, Enter is sent on as Tab and Backspace as Left and Delete.
class OrderForm : public FormInstance<OrderForm>
{
public:
    OrderForm() : FormInstance(QStringLiteral("frmOrder")) {}
    QStringList onEntry;
    int clicks = 0;

protected:
    void Form_Load() override
    {
        // clang-format off
        buildControls(*this, {{"txtFirst", ControlKind::TextBox, "", 120, 120, 2000, 285},
                              {"txtSecond", ControlKind::TextBox, "", 120, 500, 2000, 285},
                              {"cmdGo", ControlKind::CommandButton, "Go", 120, 900, 1200, 375},
                              {"lblPrompt", ControlKind::Label, "", 120, 1400, 2800, 255}});
        // clang-format on
        setWidth(3000);
        setHeight(2000);
        for (const char *name : {"txtFirst", "txtSecond"}) {
            on(QLatin1String(name), Event::GotFocus, [this](EventArgs &a) {
                a.control->setSelStart(0);
                a.control->setSelLength(int(a.control->Text().size()));
                prompt(QStringLiteral("Please enter the ") + a.control->Name());
            });
            on(QLatin1String(name), Event::GotFocus,
               [this](EventArgs &a) { onEntry << a.control->Text(); });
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
        });
        on(QStringLiteral("txtFirst"), Event::LostFocus,
           [this](EventArgs &) { prompt(QStringLiteral("Leaving the first field")); });
        on(QStringLiteral("cmdGo"), Event::Click, [this](EventArgs &) { ++clicks; });
    }

private:
    // A status prompt: shown, then a pause that lets pending events run.
    void prompt(const QString &text)
    {
        control(QStringLiteral("lblPrompt")).setCaption(text);
        DoEvents();
    }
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
    }
    void TearDown() override
    {
        OrderForm::instance().Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static Control &c(const char *name)
    {
        return OrderForm::instance().control(QLatin1String(name));
    }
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

} // namespace
