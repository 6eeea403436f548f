// The lock-key panels of the status bar: the state they show, and when they read it again.
#include "platform/forms/StatusBar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace zentrak;

namespace {

// A window with a text field and a status bar whose panels 2 and 3 indicate Num Lock and Caps
// Lock, as the window set-up makes them.
struct BarWindow
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit *field = new QLineEdit(window.get());
    StatusBar *bar = new StatusBar(window.get());

    BarWindow()
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(field);
        layout->addWidget(bar);
        bar->setPanelCount(5);
        bar->setPanelText(1, QStringLiteral("Ready"));
        bar->setPanelText(2, QStringLiteral("NUM"));
        bar->setPanelText(3, QStringLiteral("CAPS"));
        bar->setPanelLockKey(2, LockKey::NumLock);
        bar->setPanelLockKey(3, LockKey::CapsLock);
    }
    bool num() const { return bar->panel(2)->isEnabled(); }
    bool caps() const { return bar->panel(3)->isEnabled(); }
};

class StatusBarLockKeys : public testing::Test
{
protected:
    LockKeyState keyboard;
    int reads = 0;

    // The keyboard's state from now on, shown at once by the status bars there are.
    void keyboardIs(LockKeyState state)
    {
        keyboard = state;
        StatusBar::setLockKeyReader([this] {
            ++reads;
            return keyboard;
        });
    }
    // Windows that other tests left behind may still be becoming active: that reads the keyboard
    // too, so it happens before the counting starts.
    void SetUp() override { QCoreApplication::processEvents(); }
    void TearDown() override { StatusBar::setLockKeyReader({}); }

    static void settle() { QCoreApplication::sendPostedEvents(); }
};

} // namespace

TEST_F(StatusBarLockKeys, APanelIsShownWhileItsLockIsOnGreyedWhileOffAndShownWhenUnknown)
{
    struct Case
    {
        std::optional<bool> num;
        std::optional<bool> caps;
    };
    const Case cases[] = {
        {true, true},
        {false, false},
        {true, false},
        {false, true},
        {std::nullopt, false},
        {true, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        keyboardIs({c.num, c.caps});
        BarWindow w;
        const std::string label = "num " + std::to_string(c.num.value_or(-1)) + ", caps " +
                                  std::to_string(c.caps.value_or(-1));
        EXPECT_EQ(w.num(), c.num.value_or(true)) << label;
        EXPECT_EQ(w.caps(), c.caps.value_or(true)) << label;
        // The indicators keep their text either way; the other panels are no indicators.
        EXPECT_EQ(w.bar->panelText(2), QStringLiteral("NUM")) << label;
        EXPECT_EQ(w.bar->panelText(3), QStringLiteral("CAPS")) << label;
        for (int panel : {1, 4, 5}) {
            EXPECT_TRUE(w.bar->panel(panel)->isEnabled()) << label << ", panel " << panel;
            EXPECT_EQ(w.bar->panelLockKey(panel), LockKey::None) << label;
        }
    }
}

TEST_F(StatusBarLockKeys, ALockKeyPressedOrReleasedRefreshesEveryStatusBarOnce)
{
    keyboardIs({false, false});
    BarWindow first;
    // Windows set up after the first take the state already read.
    const int readsBefore = reads;
    BarWindow second;
    auto third = std::make_unique<BarWindow>();
    EXPECT_EQ(reads, readsBefore);
    EXPECT_FALSE(first.caps());
    EXPECT_FALSE(second.num());
    EXPECT_FALSE(third->caps());
    third.reset();

    struct Case
    {
        Qt::Key key;
        bool press;
        LockKeyState after;
        int reads;
    };
    const Case cases[] = {
        {Qt::Key_CapsLock, true, {false, true}, 1},  {Qt::Key_A, true, {true, false}, 0},
        {Qt::Key_CapsLock, false, {true, false}, 1}, {Qt::Key_NumLock, true, {true, false}, 1},
        {Qt::Key_Shift, false, {false, false}, 0},   {Qt::Key_NumLock, false, {false, true}, 1},
    };
    LockKeyState shown = keyboard;
    for (const Case &c : cases) {
        keyboard = c.after;
        const int before = reads;
        if (c.press)
            QTest::keyPress(first.field, c.key);
        else
            QTest::keyRelease(first.field, c.key);
        settle();
        EXPECT_EQ(reads - before, c.reads) << "key " << c.key;
        if (c.reads)
            shown = c.after;
        for (const BarWindow *w : {&first, &second}) {
            EXPECT_EQ(w->num(), *shown.numLock) << "key " << c.key;
            EXPECT_EQ(w->caps(), *shown.capsLock) << "key " << c.key;
        }
    }
}

TEST_F(StatusBarLockKeys, AWindowThatBecomesActiveReadsTheLocksAgain)
{
    keyboardIs({true, false});
    BarWindow w;
    EXPECT_TRUE(w.num());
    EXPECT_FALSE(w.caps());

    // Pressed in another program: nothing changes until one of ours is active again.
    keyboard = {false, true};
    settle();
    EXPECT_TRUE(w.num());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w.window.get(), &activate);
    settle();
    EXPECT_FALSE(w.num());
    EXPECT_TRUE(w.caps());
}

TEST_F(StatusBarLockKeys, APanelNoLongerAnIndicatorIsShownAndLeftAlone)
{
    keyboardIs({false, false});
    BarWindow w;
    EXPECT_FALSE(w.caps());
    w.bar->setPanelLockKey(3, LockKey::None);
    EXPECT_TRUE(w.caps());
    keyboardIs({true, false});
    EXPECT_TRUE(w.num());
    EXPECT_TRUE(w.caps());
    keyboardIs({false, false});
    EXPECT_FALSE(w.num());
    EXPECT_TRUE(w.caps());
}

TEST(StatusBarKeyboard, WhereThePlatformCannotTellThePanelsStayShown)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        GTEST_SKIP() << "an X server reports the lock keys";
    const LockKeyState state = StatusBar::keyboardLockKeys();
    EXPECT_FALSE(state.numLock.has_value());
    EXPECT_FALSE(state.capsLock.has_value());
    BarWindow w;
    EXPECT_TRUE(w.num());
    EXPECT_TRUE(w.caps());
}

// The first panel at a fixed width, as the window set-up makes it: a text too long for it is shown
// condensed until it fits; one that no legible condensing fits ends in an ellipsis, with the whole
// text as the panel's tool tip; given more room, the panel shows the text plainly again.
TEST(StatusBarPrompt, ATextTooLongForTheFirstPanelIsCondensedOrEndsInAnEllipsis)
{
    QWidget window;
    auto *bar = new StatusBar(&window);
    bar->setPanelCount(2);
    QLabel &first = *bar->panel(1);
    first.setFixedWidth(200);
    window.show();
    // What the panel draws its text in: inside its frame, after its indent.
    const auto room = [&first] {
        return first.contentsRect().width() - 2 * first.margin() - first.indent();
    };
    const QFontMetrics plain(bar->font());
    // A text as wide as `share` of the room, to a letter, in the bar's own font.
    const auto textOf = [&](double share) {
        QString text = QStringLiteral("Please enter the ");
        while (plain.horizontalAdvance(text) < share * room())
            text += QLatin1Char('a');
        return text;
    };
    const struct
    {
        double share;
        bool condensed, ellipsis;
    } cases[] = {{0.8, false, false}, {1.1, true, false}, {2.0, true, true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.share);
        const QString text = textOf(k.share);
        bar->setPanelText(1, text);
        EXPECT_EQ(bar->panelText(1), text);
        EXPECT_EQ(first.font().stretch() < 100 && first.font().stretch() > 0, k.condensed);
        EXPECT_LE(QFontMetrics(first.font()).horizontalAdvance(first.text()), room());
        EXPECT_EQ(first.text() != text, k.ellipsis);
        EXPECT_EQ(first.text().endsWith(QChar(0x2026)), k.ellipsis);
        EXPECT_EQ(first.toolTip(), k.ellipsis ? text : QString());
    }
    const QString text = textOf(1.1);
    bar->setPanelText(1, text);
    first.setFixedWidth(first.width() + plain.horizontalAdvance(text));
    EXPECT_EQ(first.text(), text);
    EXPECT_FALSE(first.font().stretch() < 100 && first.font().stretch() > 0);
}
