// Two tabs over one row set, each writing its own columns: the second tab views the rows whatever
// its slot of the shared edit state held before, a field can keep its stored column when it is
// left empty while modifying, a new row gets the other tab's columns from the window, and a field
// can leave the status prompt of the field before in place.
#include "RecordWindowFixture.h"

#include <QApplication>

using namespace zentrak;
using namespace zentrak::test;

namespace {

RecordWindowSpec sharedSpec()
{
    RecordWindowSpec s = peopleSpec();
    // clang-format off
    s.fields = {
        {"txtName", 0, "PersonName", Bind::Text, "Please enter the Name"},
        {"cboKind", 0, "KindID", Bind::ItemData, "Please select a Kind", {}, {}, {}, field::KeepWhenBlank},
        {"chkActive", 0, "Active", Bind::Check, {}, {}, {}, {}, field::NoPrompt},
        {"txtCity", 1, "Notes", Bind::NullableText, "Please enter the City", {}, {}, {}, field::KeepWhenBlank},
    };
    // clang-format on
    s.tabs[0].newRowValues = {{QStringLiteral("Notes"), Variant(QString())}};
    s.tabs[1] = TabSpec{};
    s.tabs[1].sharesRecordsetOf = 0;
    return s;
}

class frmShared : public FormInstance<frmShared, RecordWindow>
{
public:
    frmShared() : FormInstance(QStringLiteral("frmShared"), sharedSpec()) {}

protected:
    void fillLists(int tab) override
    {
        if (tab != 0)
            return;
        Control &c = control(QStringLiteral("cboKind"));
        c.Clear();
        c.AddItem(QStringLiteral("Client"));
        c.setItemData(c.NewIndex(), 1);
    }
};

class SharedTabsTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        const Variant null = Variant::null();
        // Only the name is required.
        addRules({{"frmShared", "txtName", 0, 0, 20, 1, "Name"},
                  {"frmShared", "cboKind", 0, 4, null, 2, "Kind"},
                  {"frmShared", "chkActive", 0, 4, null, 3, null},
                  {"frmShared", "txtCity", 1, 4, 30, 1, "City"}});
    }
    void TearDown() override
    {
        if (frmShared::loaded())
            delete frmShared::existing();
        RecordWindowTest::TearDown();
    }
    frmShared &open()
    {
        frmShared &w = frmShared::instance();
        w.Show();
        return w;
    }
    QList<QStringList> rows()
    {
        QList<QStringList> out;
        auto rs = master.OpenRecordset(
            QStringLiteral("SELECT PersonName, KindID, Notes FROM People ORDER BY ID"));
        for (; !rs->EOF_(); rs->MoveNext()) {
            QStringList row;
            for (const char *c : {"PersonName", "KindID", "Notes"}) {
                const Variant v = rs->value(QLatin1String(c));
                row << (v.isNull() ? QStringLiteral("<Null>") : v.str());
            }
            out << row;
        }
        return out;
    }
};

} // namespace

TEST_F(SharedTabsTest, TheSecondTabViewsTheRowsWhateverItsSlotHeld)
{
    master.Execute("INSERT INTO People (PersonName, KindID, Notes) VALUES ('Ann', 1, 'Boston')");
    // Another window left the slot empty (the main window's mileage log uses it too).
    gintEditMode[1] = EditNoRecords;
    frmShared &w = open();
    EXPECT_EQ(gintEditMode[1], EditViewing);
    w.control("SSTab1").setTab(1);
    EXPECT_EQ(w.control("txtCity").Text(), QStringLiteral("Boston"));
    EXPECT_EQ(statusText(w), QStringLiteral("Record 1 of 1"));
    EXPECT_TRUE(enabled(w, QStringLiteral("modify")));
}

TEST_F(SharedTabsTest, EmptyKeptFieldsLeaveTheirColumnsAndANewRowGetsTheOtherTabsColumns)
{
    // A kind no longer offered by the list.
    master.Execute("INSERT INTO People (PersonName, KindID, Notes) VALUES ('Ann', 7, 'Boston')");
    frmShared &w = open();
    EXPECT_EQ(w.control("cboKind").ListIndex(), -1);
    w.toolbar()->click(QStringLiteral("modify"));
    w.control("txtName").setText(QStringLiteral("Anne"));
    w.toolbar()->click(QStringLiteral("save"));
    // Tab 1: an emptied field keeps the stored value, a typed one is written.
    w.control("SSTab1").setTab(1);
    w.toolbar()->click(QStringLiteral("modify"));
    w.control("txtCity").setText(QString());
    w.toolbar()->click(QStringLiteral("save"));
    EXPECT_EQ(rows(), (QList<QStringList>{{"Anne", "7", "Boston"}}));
    w.toolbar()->click(QStringLiteral("modify"));
    w.control("txtCity").setText(QStringLiteral("Salem"));
    w.toolbar()->click(QStringLiteral("save"));
    EXPECT_EQ(rows(), (QList<QStringList>{{"Anne", "7", "Salem"}}));

    // Adding: an empty list stores Null, and the other tab's column gets the window's value.
    w.control("SSTab1").setTab(0);
    w.toolbar()->click(QStringLiteral("new"));
    w.control("txtName").setText(QStringLiteral("Bob"));
    w.toolbar()->click(QStringLiteral("save"));
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(), (QList<QStringList>{{"Anne", "7", "Salem"}, {"Bob", "<Null>", ""}}));
}

TEST_F(SharedTabsTest, AFieldWithoutAPromptLeavesTheOneBefore)
{
    master.Execute("INSERT INTO People (PersonName) VALUES ('Ann')");
    frmShared &w = open();
    QApplication::setActiveWindow(&w);
    w.toolbar()->click(QStringLiteral("modify"));
    w.control("txtName").SetFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(statusText(w), QStringLiteral("Please enter the Name"));
    w.control("chkActive").SetFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(statusText(w), QStringLiteral("Please enter the Name"));
}
