// Event semantics the framework relies on: Change and Click from code, keys a handler swallows,
// focus moves caused by a message box, QueryUnload reasons, errors escaping handlers, and windows
// unloaded inside a pumped event whose teardown waits for the running handler.
#include "platform/forms/Form.h"
#include "platform/forms/Layout.h"
#include "platform/forms/Toolbar.h"
#include "platform/vb/Pause.h"
#include "platform/vb/VbError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace zentrak;

namespace {

// A form with one control of each kind the tests drive, built in Form_Load; its QueryUnload
// records every reason it is given and refuses the unload while keep is true.
class EventForm : public FormInstance<EventForm>
{
public:
    EventForm() : FormInstance(QStringLiteral("frmEvents")) {}
    // Each UnloadMode passed to Form_QueryUnload, in call order; the QueryUnload test expects
    // vbFormControlMenu for close() and then vbFormCode for Unload().
    QList<int> unloadModes;
    // Copied into cancel on every QueryUnload, so while it is true both close() and Unload()
    // return false and the window stays loaded.
    bool keep = false;

protected:
    // The tests look controls up by these names, so renaming one here breaks every control(...)
    // call that uses it; mnuNew is built as a child of mnuFile.
    void Form_Load() override
    {
        // clang-format off
        buildControls(*this, {{"txtName", ControlKind::TextBox, "", 120, 120, 2000, 285},
                              {"cboKind", ControlKind::ComboBox, "", 120, 500, 2000, 315, "", 2},
                              {"chkActive", ControlKind::CheckBox, "Active", 120, 900, 1200, 255},
                              {"optA", ControlKind::OptionButton, "A", 120, 1200, 600, 255},
                              {"SSTab1", ControlKind::TabControl, "One|Two|Three", 120, 1600, 3000, 1200},
                              {"Toolbar1", ControlKind::Toolbar, "", 0, 0, 0, 630},
                              {"Timer1", ControlKind::Timer, "", 0, 0, 0, 0, "", 0}});
        // clang-format on
        buildMenus(*this, {{"mnuFile", "&File"}, {"mnuNew", "&New", "mnuFile"}});
    }
    void Form_QueryUnload(bool &cancel, UnloadMode mode) override
    {
        unloadModes << mode;
        cancel = keep;
    }
};

// Turns each handler call into a "control_Event" string so that a test can compare the whole order
// of events in one EXPECT_EQ.
struct EventLog
{
    QStringList entries;
    void attach(Form &f, const QString &control, Event e)
    {
        // The handler captures this, so the EventLog must stay alive for as long as the form can
        // still raise the event.
        f.on(control, e, [this, control, e](EventArgs &a) {
            QString s = control + "_" + eventName(e);
            // A negative previousTab means the event carries no tab; for example, setTab(2) from
            // tab 0 logs "SSTab1_Click(0)".
            if (a.previousTab >= 0)
                s += QStringLiteral("(%1)").arg(a.previousTab);
            // Only events that carry a key get one appended, as a toolbar button does:
            // "Toolbar1_ButtonClick(new)".
            if (!a.key.isEmpty())
                s += "(" + a.key + ")";
            entries << s;
        });
    }
};

// Objects queued with deleteLater are destroyed only when DeferredDelete events are delivered, so
// tests call this before checking a QPointer for null.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

TEST(FormEvents, ChangeAndClickFireWhenCodeSetsValues)
{
    EventForm &f = EventForm::instance();
    EventLog log;
    log.attach(f, "txtName", Event::Change);
    log.attach(f, "cboKind", Event::Click);
    log.attach(f, "chkActive", Event::Click);
    log.attach(f, "optA", Event::Click);
    log.attach(f, "SSTab1", Event::Click);
    f.control("cboKind").AddItem("One"); // adding an item selects nothing and fires nothing
    f.control("txtName").setText("Smith");
    // Index 0 exists only because of the AddItem above; selecting it from code must fire Click
    // just as a user's choice would.
    f.control("cboKind").setListIndex(0);
    f.control("chkActive").setValue(Variant(short(1)));
    f.control("optA").setValue(Variant(true));
    f.control("SSTab1").setTab(2);
    EXPECT_EQ(log.entries, QStringList({"txtName_Change", "cboKind_Click", "chkActive_Click",
                                        "optA_Click", "SSTab1_Click(0)"}));
    f.Unload();
}

TEST(FormEvents, KeyPressCanSwallowOrReplaceTheCharacter)
{
    EventForm &f = EventForm::instance();
    f.Show();
    // A keyAscii of 0 drops the key, and subtracting 32 turns a lowercase letter into uppercase
    // ('a' 97 becomes 'A' 65), so "ab#c" leaves "ABC".
    f.on("txtName", Event::KeyPress, [](EventArgs &a) {
        if (a.keyAscii == '#')
            a.keyAscii = 0;
        else if (a.keyAscii >= 'a' && a.keyAscii <= 'z')
            a.keyAscii -= 32;
    });
    QWidget *w = f.control("txtName").widget();
    QTest::keyClicks(w, "ab#c");
    EXPECT_EQ(f.control("txtName").Text(), "ABC");
    f.Unload();
}

TEST(FormEvents, FocusMovesOfAMessageBoxAreNoGotFocus)
{
    EventForm &f = EventForm::instance();
    EventLog log;
    log.attach(f, "txtName", Event::GotFocus);
    log.attach(f, "txtName", Event::LostFocus);
    QWidget *w = f.control("txtName").widget();
    // The ActivationWindowFocusReason events stand in for another window taking and returning
    // activation; they must raise nothing, while the TabFocusReason pair below raises both events.
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(w, &back);
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(w, &away);
    EXPECT_TRUE(log.entries.isEmpty());
    QFocusEvent tabIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &tabIn);
    QFocusEvent tabOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &tabOut);
    EXPECT_EQ(log.entries, QStringList({"txtName_GotFocus", "txtName_LostFocus"}));
    f.Unload();
}

TEST(FormEvents, QueryUnloadGetsItsReasonAndCanKeepTheWindow)
{
    EventForm &f = EventForm::instance();
    f.Show();
    f.keep = true;
    // close() goes through the close-box path (vbFormControlMenu) and Unload() through code
    // (vbFormCode); both are refused while keep is true.
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(EventForm::loaded());
    EXPECT_FALSE(f.Unload());
    f.keep = false;
    EXPECT_EQ(f.unloadModes, QList<int>({vbFormControlMenu, vbFormCode}));
    // The QPointer turns null once the form is destroyed, which proves that the accepted close
    // also deletes the window after flushDeletes.
    QPointer<Form> p(&f);
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(EventForm::loaded());
    flushDeletes();
    EXPECT_TRUE(p.isNull());
}

TEST(FormEvents, ErrorsEscapingHandlersGoToTheHookWithTheHandlersName)
{
    QStringList reported;
    // The hook gets the form-qualified handler name and the exception; a VbError reports its
    // number, and any other exception reports -1.
    setEventErrorHook([&](const QString &name, const std::exception &e) {
        const auto *vb = dynamic_cast<const VbError *>(&e);
        reported << name + QStringLiteral(" %1").arg(vb ? vb->number : -1);
    });
    EventForm &f = EventForm::instance();
    bool after = false;
    f.on("txtName", Event::Change, [](EventArgs &) { throw VbError(13, "Type mismatch"); });
    // The handler registered second must still run after the first one throws, so an error does
    // not cut short the rest of the chain.
    f.on("txtName", Event::Change, [&](EventArgs &) { after = true; });
    f.on("mnuNew", Event::Click, [](EventArgs &) { throw std::runtime_error("boom"); });
    f.control("txtName").setText("x");
    f.control("mnuNew").as<QAction>()->trigger();
    EXPECT_EQ(reported, QStringList({"frmEvents:txtName_Change 13", "frmEvents:mnuNew_Click -1"}));
    EXPECT_TRUE(after);
    setEventErrorHook(nullptr);
    f.Unload();
}

TEST(FormEvents, ToolbarButtonsReportTheirKeyApartFromMenus)
{
    EventForm &f = EventForm::instance();
    EventLog log;
    log.attach(f, "Toolbar1", Event::ButtonClick);
    log.attach(f, "mnuNew", Event::Click);
    Toolbar *t = f.toolbar();
    ASSERT_NE(t, nullptr);
    // The separator takes position 1, so the next button, "new", returns 2.
    t->addButton(QString(), tbrSeparator);
    EXPECT_EQ(t->addButton("new"), 2);
    t->setButtonToolTip("new", "New Record");
    t->click("new");
    // The toolbar button keeps its own enabled state; disabling the menu item leaves it enabled.
    f.control("mnuNew").setEnabled(false);
    EXPECT_TRUE(t->buttonEnabled("new"));
    t->setButtonEnabled("new", false);
    t->click("new"); // a disabled button does nothing
    EXPECT_EQ(log.entries, QStringList({"Toolbar1_ButtonClick(new)"}));
    EXPECT_EQ(t->button("new").toolTipText, "New Record");
    try {
        // An unknown key throws VbError 35601, and FAIL runs only when no exception is thrown.
        t->button("nokey");
        FAIL();
    } catch (const VbError &e) {
        EXPECT_EQ(e.number, 35601);
    }
    f.Unload();
}

// A timer that fires while a handler pumps events unloads the window: the handler still runs on a
// live window, and the window goes away only after the handler has returned.
TEST(FormEvents, UnloadInsidePumpedEventsWaitsForTheRunningHandler)
{
    EventForm &f = EventForm::instance();
    QPointer<Form> p(&f);
    bool fired = false;
    bool aliveInHandler = false;
    bool loadedInHandler = true;
    // The handler disables the timer so that it fires only once, then unloads the form while the
    // combo's handler is still pumping events.
    f.on("Timer1", Event::Timer, [&](EventArgs &a) {
        a.control->setEnabled(false);
        fired = true;
        a.control->form()->Unload();
    });
    f.on("cboKind", Event::Click, [&](EventArgs &) {
        Form &self = *p;
        // An interval of 1 ms starts the timer, and the DoEvents loop lets it fire; the 5-second
        // limit keeps the test from hanging if it never does.
        self.control("Timer1").setInterval(1);
        QElapsedTimer clock;
        clock.start();
        while (!fired && clock.elapsed() < 5000)
            DoEvents();
        // Deferred deletes are delivered on purpose here: the form must survive them while this
        // handler runs, even though loaded() is already false.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        aliveInHandler = !p.isNull();
        loadedInHandler = EventForm::loaded();
        self.control("txtName").setText("still here");
    });
    f.control("cboKind").AddItem("One");
    // setListIndex raises Click at once, so the whole pumping handler has finished before the
    // checks below read its flags.
    f.control("cboKind").setListIndex(0);
    EXPECT_TRUE(fired);
    EXPECT_TRUE(aliveInHandler);
    EXPECT_FALSE(loadedInHandler);
    // Once the handler has returned, the deferred deletion goes through and the form is destroyed.
    flushDeletes();
    EXPECT_TRUE(p.isNull());
}

namespace {
// A plain Form rather than a FormInstance, so that several can exist at the same time; each one
// writes its activation events into a shared list that it holds by reference.
class ActivationForm : public Form
{
public:
    ActivationForm(const QString &name, QStringList &log) : Form(name), m_log(log) {}

protected:
    void Form_Activate() override { m_log << Name() + "_Activate"; }
    void Form_Deactivate() override { m_log << Name() + "_Deactivate"; }

private:
    // A reference: the list belongs to the test and must outlive the form.
    QStringList &m_log;
};
} // namespace

// Activation moves only between the program's windows; another top-level window (a message box)
// taking the focus and giving it back raises nothing.
TEST(FormEvents, ActivateOnlyBetweenTheProgramsOwnWindows)
{
    QStringList log;
    ActivationForm a("frmA", log), b("frmB", log);
    a.Show();
    b.Show();
    // Showing b takes activation away from a, which gives the Deactivate between the two
    // Activates.
    EXPECT_EQ(log, QStringList({"frmA_Activate", "frmA_Deactivate", "frmB_Activate"}));
    log.clear();
    // A bare QWidget, not a Form, stands for a message box; moving activation to it and back must
    // raise nothing.
    QWidget box;
    box.show();
    QApplication::setActiveWindow(&box);
    QApplication::setActiveWindow(&b);
    EXPECT_TRUE(log.isEmpty()) << log.join(',').toStdString();
    QApplication::setActiveWindow(&a);
    EXPECT_EQ(log, QStringList({"frmB_Deactivate", "frmA_Activate"}));
}

// When the active window goes, the window that was active before it is active again once the
// running handler is done, as the window system does at once: an activation that the window system
// delivers later (when the user clicks back into it) runs nothing in the middle of the next
// command. A window hidden meanwhile or unloaded with the rest is passed over.
TEST(FormEvents, TheWindowActiveBeforeIsActiveAgainWhenTheActiveOneGoes)
{
    enum Then { Nothing, HideA, UnloadA };
    struct Case
    {
        const char *what;
        Then then;
        bool aActive;
    };
    const Case cases[] = {
        {"the active window unloaded", Nothing, true},
        {"the window before hidden too", HideA, false},
        {"the window before unloaded with it", UnloadA, false},
    };
    for (const Case &c : cases) {
        QStringList log;
        // Created on the heap and tracked with QPointer, so that a form deleted by Unload shows as
        // null.
        QPointer<ActivationForm> a = new ActivationForm("frmA", log);
        QPointer<ActivationForm> b = new ActivationForm("frmB", log);
        a->Show();
        b->Show();
        log.clear();
        // Unloading the active b must make a active again by the time flushDeletes returns, unless
        // a has been hidden or unloaded as well.
        b->Unload();
        if (c.then == HideA)
            a->Hide();
        else if (c.then == UnloadA)
            a->Unload();
        flushDeletes();
        EXPECT_EQ(log, c.aActive ? QStringList{"frmA_Activate"} : QStringList{}) << c.what;
        EXPECT_EQ(Form::activeForm(), c.aActive ? a.data() : nullptr) << c.what;
        // When the window system later activates a for real, Activate must not be logged a second
        // time.
        if (a && a->isVisible()) {
            QApplication::setActiveWindow(a);
            QCoreApplication::processEvents();
            EXPECT_EQ(log, QStringList{"frmA_Activate"}) << c.what << ": activated once";
        }
        // In the cases where a was unloaded, a.data() is null, and deleting a null pointer does
        // nothing.
        delete a.data();
        delete b.data();
        flushDeletes();
    }
}
