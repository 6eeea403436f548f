// Two record windows shown beside each other on the same slots of the shared edit state, as the
// comments window stands beside the main window: each window's unsaved changes are its own,
// whatever the other window saves, cancels or starts meanwhile, and whenever the user moves
// between them, also while the other window is still loading its records.
#include "RecordWindowFixture.h"
#include "support/TypingAhead.h"

#include <QApplication>
#include <functional>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// Both windows show the people on tab 0, reload them when they become active and keep their own
// edit modes while the other one has the slots. The window on the left closes as the comments
// window does; the one on the right starts a new record with a value, as the main window does.
RecordWindowSpec besideSpec(const QString &title)
{
    RecordWindowSpec s = peopleSpec();
    s.title = title;
    s.activationReloads = Reload::Records;
    s.closeAction = CloseAction::AskThenClose;
    s.returnShowsMainWindow = false;
    s.newDefaults = NewDefaults::WhileAdding;
    return s;
}

template <class W> class BesideWindow : public FormInstance<W, RecordWindow>
{
public:
    BesideWindow(const QString &name, const QString &title)
        : FormInstance<W, RecordWindow>(name, besideSpec(title))
    {}

protected:
    void fillLists(int tab) override
    {
        if (tab != 0)
            return;
        Control &c = this->control(QStringLiteral("cboKind"));
        c.Clear();
        c.AddItem(QStringLiteral("Client"));
        c.setItemData(c.NewIndex(), 1);
    }
    void newRecordDefaults(int tab) override
    {
        if (tab == 0)
            this->control(QStringLiteral("chkActive")).setValue(Variant(short(1)));
    }
};

class frmLeft : public BesideWindow<frmLeft>
{
public:
    // Named as the test window, so the rules of the test control database are its own.
    frmLeft() : BesideWindow(QStringLiteral("frmPeople"), QStringLiteral("People Information")) {}
};

class frmRight : public BesideWindow<frmRight>
{
public:
    frmRight() : BesideWindow(QStringLiteral("frmRight"), QStringLiteral("Right Information")) {}
};

class WindowsBesideTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        QList<RuleRow> rules;
        for (RuleRow r : peopleRules())
            if (r.form == QLatin1String("frmPeople")) {
                r.form = QStringLiteral("frmRight");
                rules << r;
            }
        addRules(rules);
        addPeople({"Ann", "Bob"});
    }
    void TearDown() override
    {
        if (frmLeft::loaded())
            delete frmLeft::existing();
        if (frmRight::loaded())
            delete frmRight::existing();
        RecordWindowTest::TearDown();
    }

    static void activate(QWidget &w)
    {
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
    }
    // Both windows up, the left one active and modifying Ann with her notes typed.
    void typeOnTheLeft()
    {
        frmRight::instance().Show();
        frmLeft &left = frmLeft::instance();
        left.Show();
        activate(frmRight::instance());
        activate(left);
        left.toolbar()->click(QStringLiteral("modify"));
        ASSERT_EQ(gintEditMode[0], EditModifying);
        left.control(QStringLiteral("txtNotes")).setText(QStringLiteral("typed on the left"));
        ASSERT_TRUE(enabled(left, QStringLiteral("save")));
    }
    QString notesOf(const QString &name)
    {
        auto rs = master.OpenRecordset(
            QStringLiteral("SELECT Notes FROM People WHERE PersonName = ?"), {Variant(name)});
        return rs->EOF_() ? QStringLiteral("<none>") : rs->value(QStringLiteral("Notes")).str();
    }
    // The questions asked, one a line.
    std::string asked() const { return prompts().join(QLatin1Char('\n')).toStdString(); }
    static std::string times(int n, const QString &question)
    {
        return QStringList(n, question).join(QLatin1Char('\n')).toStdString();
    }
    // The left window goes on modifying with everything typed.
    void expectTheEditGoesOn()
    {
        ASSERT_TRUE(frmLeft::loaded());
        frmLeft &left = *frmLeft::existing();
        EXPECT_TRUE(left.isVisible());
        EXPECT_EQ(gintEditMode[0], EditModifying);
        EXPECT_EQ(left.control(QStringLiteral("txtNotes")).Text(),
                  QStringLiteral("typed on the left"));
        EXPECT_TRUE(enabled(left, QStringLiteral("save")));
    }
};

} // namespace

// The other window saves a record of its own, starts one and cancels it, or starts one and types:
// its questions are about its own changes alone, and the left window's Return and close box still
// ask before the typed notes go. No keeps the edit; Yes closes the window and stores nothing.
TEST_F(WindowsBesideTest, TheOtherWindowsRecordsLeaveAWindowsChangesPending)
{
    const struct
    {
        const char *what;
        std::function<void(frmRight &)> act;
        int rightAsks; // about its own changes
        bool ownChangesLeft;
    } cases[] = {
        {"a record saved",
         [](frmRight &w) {
             w.toolbar()->click(QStringLiteral("new"));
             w.control(QStringLiteral("txtName")).setText(QStringLiteral("Cy"));
             w.control(QStringLiteral("cboKind")).setListIndex(0);
             w.toolbar()->click(QStringLiteral("save"));
         },
         0, false},
        {"a new record cancelled",
         [this](frmRight &w) {
             w.toolbar()->click(QStringLiteral("new"));
             boxes.answer(vbYes);
             w.toolbar()->click(QStringLiteral("cancel"));
         },
         1, false},
        {"a new record typed",
         [this](frmRight &w) {
             w.toolbar()->click(QStringLiteral("new"));
             w.control(QStringLiteral("txtName")).setText(QStringLiteral("Di"));
             // Its own Cancel asks about its own typing; No keeps it.
             boxes.answer(vbNo);
             w.toolbar()->click(QStringLiteral("cancel"));
             EXPECT_EQ(w.control(QStringLiteral("txtName")).Text(), QStringLiteral("Di"));
         },
         1, true},
    };
    for (const auto &c : cases)
        for (const bool closeBox : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (closeBox ? ", close box" : ", Return"));
            // No answer left over from a case before.
            boxes = ScriptedMessageBoxes();
            ASSERT_NO_FATAL_FAILURE(typeOnTheLeft());
            frmLeft &left = frmLeft::instance();
            frmRight &right = frmRight::instance();
            activate(right);
            boxes.shown.clear();
            c.act(right);
            EXPECT_EQ(asked(), times(c.rightAsks, kAbandon));

            activate(left);
            expectTheEditGoesOn();
            boxes.shown.clear();
            for (const int answer : {vbNo, vbYes}) {
                if (!frmLeft::loaded())
                    break;
                boxes.answer(answer);
                if (closeBox)
                    left.close();
                else
                    left.toolbar()->click(QStringLiteral("return"));
                QCoreApplication::processEvents();
                if (answer == vbNo)
                    expectTheEditGoesOn();
            }
            EXPECT_EQ(asked(), times(2, kAbandon));
            EXPECT_FALSE(frmLeft::loaded());
            EXPECT_EQ(notesOf(QStringLiteral("Ann")), QString());

            // The right window's own changes outlive the left window.
            activate(right);
            EXPECT_EQ(changesPendingFor(right), c.ownChangesLeft);
            EXPECT_EQ(gblnChangesPending, c.ownChangesLeft);
            right.Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            master.Execute("DELETE FROM People WHERE PersonName NOT IN ('Ann', 'Bob')");
        }
}

// The user clicks the other window and is back before it has loaded its records (its status
// prompt still shows it loading), and clicks the close box at once: the close box asks, the edit
// goes on with its mode and its notes, and Save stores them.
TEST_F(WindowsBesideTest, AnEditSurvivesComingBackWhileTheOtherWindowLoads)
{
    ASSERT_NO_FATAL_FAILURE(typeOnTheLeft());
    frmLeft &left = frmLeft::instance();
    frmRight &right = frmRight::instance();
    activateAhead(
        &left,
        [&] { return statusText(right) == QStringLiteral("Loading Right Information Screen"); },
        [&] { closeAhead(&left); });
    boxes.shown.clear();
    boxes.answer(vbNo);
    activate(right);
    letTheProgramTakeIt();

    EXPECT_EQ(asked(), times(1, kAbandon));
    EXPECT_EQ(Form::activeForm(), &left);
    ASSERT_NO_FATAL_FAILURE(expectTheEditGoesOn());
    left.toolbar()->click(QStringLiteral("save"));
    EXPECT_EQ(notesOf(QStringLiteral("Ann")), QStringLiteral("typed on the left"));
    EXPECT_EQ(gintEditMode[0], EditViewing);

    // The other window, active again, shows its records.
    activate(right);
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_EQ(statusText(right), QStringLiteral("Record 1 of 2"));
}

// The user reaches the left window while the other window still loads its records, or shows
// another record for its Next or its Cancel, and clicks the left window's close box at once: the
// close box asks, the edit goes on with its mode and its notes, and the other window is left
// viewing, with its fields closed and Modify offered.
TEST_F(WindowsBesideTest, AnEditSurvivesComingBackWhileTheOtherWindowWorks)
{
    const struct
    {
        const char *what;
        std::function<void(frmRight &)> before; // with the other window in front
        std::function<void()> work;             // what the other window is doing
        std::function<bool()> when;
    } cases[] = {
        {"loading its records", [](frmRight &w) { w.Unload(); },
         [] { frmRight::instance().Show(); },
         [] { return frmRight::loaded() && frmRight::existing()->isLoading(); }},
        {"moving to its next record", [](frmRight &) {},
         [] { frmRight::instance().toolbar()->click(QStringLiteral("movenext")); },
         [] { return inEventHandler(); }},
        {"cancelling a Modify", [](frmRight &w) { w.toolbar()->click(QStringLiteral("modify")); },
         [] { frmRight::instance().toolbar()->click(QStringLiteral("cancel")); },
         [] { return inEventHandler(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        boxes = ScriptedMessageBoxes();
        ASSERT_NO_FATAL_FAILURE(typeOnTheLeft());
        frmLeft &left = frmLeft::instance();
        activate(frmRight::instance());
        c.before(frmRight::instance());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        activateAhead(&left, c.when, [&] { closeAhead(&left); });
        boxes.shown.clear();
        boxes.answer(vbNo);
        c.work();
        letTheProgramTakeIt();
        EXPECT_EQ(asked(), times(1, kAbandon));

        frmRight &right = frmRight::instance();
        activate(right);
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_TRUE(right.control(QStringLiteral("txtName")).Locked());
        EXPECT_TRUE(enabled(right, QStringLiteral("modify")));
        EXPECT_FALSE(enabled(right, QStringLiteral("save")));
        activate(left);
        ASSERT_NO_FATAL_FAILURE(expectTheEditGoesOn());
        EXPECT_FALSE(left.control(QStringLiteral("txtNotes")).Locked());
        left.toolbar()->click(QStringLiteral("save"));
        EXPECT_EQ(notesOf(QStringLiteral("Ann")), QStringLiteral("typed on the left"));
        left.Unload();
        right.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        master.Execute("UPDATE People SET Notes = NULL");
    }
}

// Before the program ends (its Exit, the update check), the question about the left window's
// typing is asked from the window in front: Yes lets the notes go, and the left window's toolbar
// follows its own edit (Cancel offered, Save no longer), not the viewing of the window in front.
TEST_F(WindowsBesideTest, TheQuestionBeforeTheEndLeavesTheOtherWindowsToolbarItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(typeOnTheLeft());
    frmLeft &left = frmLeft::instance();
    frmRight &right = frmRight::instance();
    activate(right);
    boxes.shown.clear();
    boxes.answer(vbYes);
    EXPECT_TRUE(abandonChangesOfAnyWindow(right, 0));
    EXPECT_EQ(asked(), times(1, kAbandon));
    EXPECT_FALSE(changesPendingFor(left));
    EXPECT_TRUE(enabled(left, QStringLiteral("cancel")));
    EXPECT_FALSE(enabled(left, QStringLiteral("save")));
    EXPECT_FALSE(enabled(left, QStringLiteral("modify")));
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_TRUE(enabled(right, QStringLiteral("modify")));
}
