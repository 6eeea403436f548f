// The field rules of the main window and the client window as shipped in the control database,
// against the window itself: every rule names a real control on its own tab, every entry field has
// a rule, and the fields show the colours of required, optional and locked fields.

#include "MainWindowFixture.h"

#include "clients/frmClients.h"
#include "core/modOpenDatabases.h"
#include "platform/forms/Layout.h"

#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Widgets.h"
#include "timelog/MainMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QSet>

namespace zentrak::test {
namespace {

// One row of FormFieldsDisabled for the main window, as shippedRules reads it: the rule's field
// must sit on page `tab`, and a non-null `size` makes it a sized rule that must carry a
// description.
struct Rule
{
    // The control name as findControl looks it up; the first test lets each name appear only once
    // among the rules.
    QString field;
    // A page index of SSTab1, compared with tabOf, so a rule can never match a control that stands
    // on no page (tabOf gives -1).
    int tab;
    int disableOn;
    // Kept as a Variant so a database null can be told apart from a number: null means the rule
    // has no size, and the description check is skipped.
    Variant size;
    QString description;
};

// Returns every FormFieldsDisabled row whose FormName is MainMenu, in the order the recordset
// gives them. An empty table gives an empty list, which the first test treats as a fatal failure.
QList<Rule> shippedRules()
{
    QList<Rule> rules;
    auto rs = gdbControlDB.OpenRecordset(
        QStringLiteral("SELECT FieldName, TabNumber, DisableOn, FieldSize, Description "
                       "FROM FormFieldsDisabled WHERE FormName = 'MainMenu'"));
    // EOF_ is tested before each read, so an empty result never reaches value().
    while (!rs->EOF_()) {
        rules.append({rs->value(QStringLiteral("FieldName")).str(),
                      rs->value(QStringLiteral("TabNumber")).toInt(),
                      rs->value(QStringLiteral("DisableOn")).toInt(),
                      rs->value(QStringLiteral("FieldSize")),
                      rs->value(QStringLiteral("Description")).str()});
        rs->MoveNext();
    }
    return rules;
}

// A fixture that, before each test, starts the program on the database file and shows the main
// window, so findControl and ctl work on the live controls.
class MainMenuFieldRules : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // ASSERT_NO_FATAL_FAILURE ends SetUp if the start failed, so showMainWindow never runs on
        // a program that is not up.
        ASSERT_NO_FATAL_FAILURE(startProgram(Engine::File));
        showMainWindow();
    }
    // The tab page a control stands on, or -1.
    int tabOf(const Control &c) const
    {
        // Walks the pages from 0 upward and returns the first page whose widget contains the
        // control. A control without a widget, or one outside every page, falls through to -1.
        auto *tabs = ctl(QStringLiteral("SSTab1")).as<TabControlWidget>();
        for (int t = 0; t < tabs->count(); ++t)
            if (c.widget() && tabs->page(t)->isAncestorOf(c.widget()))
                return t;
        return -1;
    }
};

// Checks both ways. Every shipped rule must match a control on its own tab, and every visible
// entry field on a tab must be named by some rule.
TEST_F(MainMenuFieldRules, EveryRuleNamesAControlOfItsTabAndEveryEntryFieldHasOne)
{
    const QList<Rule> rules = shippedRules();
    // This is an ASSERT because with no rules every later check would pass without testing
    // anything.
    ASSERT_FALSE(rules.isEmpty());
    QSet<QString> named;
    for (const Rule &r : rules) {
        SCOPED_TRACE(r.field.toStdString());
        Control *c = window().findControl(r.field);
        // The test stops at the first rule with no control, since tabOf below dereferences it.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(tabOf(*c), r.tab);
        // `named` serves as the duplicate check here and as the lookup set for the entry-field
        // loop below.
        EXPECT_FALSE(named.contains(r.field)) << "named twice";
        named.insert(r.field);
        // Only a rule with a FieldSize validates input, so only such a rule needs a description
        // for its message; a null size skips the check.
        if (!r.size.isNull()) {
            EXPECT_FALSE(r.description.isEmpty()) << "validated without a description";
        }
    }
    // The entry fields: the text boxes and lists of the tabs that the user can see. The day boxes
    // are shown and never entered; they keep their own colour.
    for (Control *c : window().Controls()) {
        // Only text boxes and combo boxes count as entry fields; every other kind of control is
        // passed over.
        if (c->kind() != ControlKind::TextBox && c->kind() != ControlKind::ComboBox)
            continue;
        // The name test passes over every txtDay, one per tab (the colour test reads it as
        // ctl("txtDay", tab)), as well as hidden controls and controls on no page.
        if (tabOf(*c) < 0 || !c->Visible() || c->Name() == QLatin1String("txtDay"))
            continue;
        EXPECT_TRUE(named.contains(c->Name())) << c->Name().toStdString() << " has no rule";
    }
}

// For each of the three tabs this test starts a new entry and checks each listed field's BackColor
// and Locked state. It then cancels and checks that every field has taken the locked colour and is
// Locked.
TEST_F(MainMenuFieldRules, FieldsShowRequiredOptionalAndLockedColours)
{
    // Compared as long against BackColor(). `locked` serves both as txtMiles' editing colour and
    // as every field's colour after cancel.
    constexpr long required = 0xFFFFFF, optional = 0xC0FFFF, locked = 0xE6D8C1, day = 0xFFFFC0;
    const struct
    {
        int tab;
        const char *field;
        // The colour expected while a new entry is being made. A field expected to show `locked`
        // must also report Locked(); every other field must not.
        long editing;
    } fields[] = {
        {0, "txtDateTime", required},
        {0, "txtStartTime", required},
        {0, "txtEndTime", required},
        {0, "cboClient", required},
        {0, "cboProject", optional},
        {0, "txtActivity", optional},
        {1, "txtDateMileage", required},
        {1, "txtBeginMileage", required},
        {1, "txtEndMileage", required},
        {1, "txtDestination", required},
        {1, "txtBusinessPurpose", required},
        {1, "txtMiles", locked},
        {2, "txtDateMeal", required},
        {2, "txtMealCost", required},
        {2, "txtMealLocation", required},
        {2, "txtMealPurpose", optional},
        {2, "cboMeal", optional},
    };
    // Tabs 0 to 2 match the tab values in `fields`. Each pass switches SSTab1 before clicking new,
    // so the new entry belongs to that tab.
    for (int tab = 0; tab < 3; ++tab) {
        ctl(QStringLiteral("SSTab1")).setTab(tab);
        click(QStringLiteral("new"));
        for (const auto &f : fields) {
            if (f.tab != tab)
                continue;
            SCOPED_TRACE(f.field);
            Control &c = ctl(QLatin1String(f.field));
            EXPECT_EQ(c.BackColor(), f.editing);
            EXPECT_EQ(c.Locked(), f.editing == locked);
        }
        // txtDay is indexed by tab: each page's day box keeps the day colour and stays locked even
        // while an entry is being made.
        EXPECT_EQ(ctl(QStringLiteral("txtDay"), tab).BackColor(), day);
        EXPECT_TRUE(ctl(QStringLiteral("txtDay"), tab).Locked());
        // The answer is set before the click, because cancel's question about dropping the entry
        // comes up during the click.
        boxes.answer(vbYes);
        click(QStringLiteral("cancel"));
        // Viewing, or an empty log: every field locked.
        for (const auto &f : fields) {
            if (f.tab != tab)
                continue;
            SCOPED_TRACE(f.field);
            EXPECT_EQ(ctl(QLatin1String(f.field)).BackColor(), locked);
            EXPECT_TRUE(ctl(QLatin1String(f.field)).Locked());
        }
    }
}

} // namespace
} // namespace zentrak::test

namespace zentrak::test {
namespace {

// An empty fixture: the test starts the program and opens the client window itself, rather than in
// SetUp.
class ClientFieldRules : public MainWindowTest
{
};

// Every rule of the client window names a control on its own page, every entry field of the pages
// has one, and no size is larger than the column the field is stored in.
TEST_F(ClientFieldRules, EveryRuleNamesAControlOfItsPageAndFitsItsColumn)
{
    // ASSERT_NO_FATAL_FAILURE stops the test here if the program did not start.
    ASSERT_NO_FATAL_FAILURE(startProgram(Engine::File));
    showMainWindow();
    // Triggers the Clients menu action; processEvents then lets the window come up before
    // frmClients::instance() is taken.
    window().ctl(QStringLiteral("mnuClients")).as<QAction>()->trigger();
    QCoreApplication::processEvents();
    frmClients &w = frmClients::instance();
    auto *tabs = w.control(QStringLiteral("SSTab1")).as<TabControlWidget>();
    // The same page search as MainMenuFieldRules::tabOf, but over the client window's own SSTab1.
    auto tabOf = [&](const Control &c) {
        for (int t = 0; t < tabs->count(); ++t)
            if (c.widget() && tabs->page(t)->isAncestorOf(c.widget()))
                return t;
        return -1;
    };
    // Indexed by the rule's TabNumber, so the page order is Clients, Projects, Agencies, POs, and
    // a sized rule's column is looked up in the table of its page.
    static const char *const tables[] = {"Clients", "Projects", "Agencies", "POs"};

    auto rs = gdbControlDB.OpenRecordset(
        QStringLiteral("SELECT FieldName, TabNumber, FieldSize, Description "
                       "FROM FormFieldsDisabled WHERE FormName = 'frmClients'"));
    QSet<QString> named;
    int rules = 0;
    // `++rules` sits in the loop's step, so it also counts rows that end early through `continue`.
    for (; !rs->EOF_(); rs->MoveNext(), ++rules) {
        const QString field = rs->value(QStringLiteral("FieldName")).str();
        const int tab = rs->value(QStringLiteral("TabNumber")).toInt();
        SCOPED_TRACE(field.toStdString());
        Control *c = w.findControl(field);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(tabOf(*c), tab);
        EXPECT_FALSE(named.contains(field)) << "named twice";
        named.insert(field);
        // Only a sized rule needs a description and has a length to check against its column; a
        // null size ends the checks for this rule.
        const Variant size = rs->value(QStringLiteral("FieldSize"));
        if (size.isNull())
            continue;
        EXPECT_FALSE(rs->value(QStringLiteral("Description")).str().isEmpty());
        // Visits every binding whose control, with any array index split off by splitControlName,
        // is the rule's field. A binding with an empty column stores nothing and is skipped.
        for (const FieldBinding &b : w.spec().fields) {
            QString name;
            int index;
            splitControlName(b.control, name, index);
            if (name != field || b.column.isEmpty())
                continue;
            // `WHERE 1 = 0` returns no rows but still describes the column, so DefinedSize can be
            // read without fetching data.
            auto column = gcnnMaster.OpenRecordset(
                QStringLiteral("SELECT ") + b.column + QStringLiteral(" FROM ") +
                QLatin1String(tables[tab]) + QStringLiteral(" WHERE 1 = 0"));
            const int defined = column->Fields(0).DefinedSize();
            // A DefinedSize of 0 or less gives no length to compare with, so only columns that
            // report a positive size are checked.
            if (defined > 0) {
                EXPECT_LE(size.toInt(), defined) << b.column.toStdString();
            }
        }
    }
    // Requiring more than 40 rules keeps a partly filled control table from passing every check
    // above.
    EXPECT_GT(rules, 40);
    for (Control *c : w.Controls()) {
        if (c->kind() != ControlKind::TextBox && c->kind() != ControlKind::ComboBox)
            continue;
        // Unlike the main window's test, this one also requires a rule for hidden fields; only
        // controls on no page are passed over.
        if (tabOf(*c) < 0)
            continue;
        EXPECT_TRUE(named.contains(c->Name())) << c->Name().toStdString() << " has no rule";
    }
    // The checks above accept any control on a page, so this line is what keeps a rule for
    // chkDisplayActiveOnly out of the table.
    EXPECT_FALSE(named.contains(QStringLiteral("chkDisplayActiveOnly")));
}

} // namespace
} // namespace zentrak::test
