// An array of option buttons bound to one column: the column holds the index of the member
// selected, a display selects that member, and a record with none selected leaves the column alone.
#include "RecordWindowFixture.h"

using namespace zentrak;
using namespace zentrak::test;

namespace {

RecordWindowSpec sizesSpec()
{
    RecordWindowSpec s = peopleSpec();
    s.controls.append(
        {"optSize(0)", ControlKind::OptionButton, "Small", 4860, 1020, 1200, 285, "SSTab1:0"});
    s.controls.append(
        {"optSize(1)", ControlKind::OptionButton, "Large", 6120, 1020, 1200, 285, "SSTab1:0"});
    s.fields.append({"optSize(0)", 0, "Size", Bind::OptionIndex, "Please select a Size"});
    return s;
}

class frmSizes : public FormInstance<frmSizes, RecordWindow>
{
public:
    // Named as the test window, so the rules of the test control database are its own.
    frmSizes() : FormInstance(QStringLiteral("frmPeople"), sizesSpec()) {}
};

class RecordOptionIndexTest : public RecordWindowTest
{
protected:
    void TearDown() override
    {
        if (frmSizes::loaded())
            delete frmSizes::existing();
        RecordWindowTest::TearDown();
    }
    Variant storedSize()
    {
        return master.OpenRecordset(QStringLiteral("SELECT Size FROM People"))->value("Size");
    }
};

} // namespace

TEST_F(RecordOptionIndexTest, TheColumnHoldsTheIndexOfTheMemberSelected)
{
    master.Execute(QStringLiteral("ALTER TABLE People ADD COLUMN Size SHORT"));
    addPeople({"Ann"});
    master.Execute(QStringLiteral("UPDATE People SET Size = 1"));
    frmSizes &w = frmSizes::instance();
    w.Show();
    Control &kind = w.control(QStringLiteral("cboKind"));
    kind.AddItem(QStringLiteral("Client"));
    kind.setItemData(kind.NewIndex(), 1);
    kind.setListIndex(0);
    EXPECT_FALSE(w.control(QStringLiteral("optSize"), 0).Value().toBool());
    EXPECT_TRUE(w.control(QStringLiteral("optSize"), 1).Value().toBool());

    // Each member in turn, then none: the column keeps the last index stored.
    for (const int selected : {0, 1, -1}) {
        SCOPED_TRACE(selected);
        w.cmdModify();
        ASSERT_EQ(gintEditMode[0], EditModifying);
        for (int i = 0; i < 2; ++i)
            w.control(QStringLiteral("optSize"), i).setValue(Variant(i == selected));
        w.control(QStringLiteral("txtNotes")).setText(QStringLiteral("changed %1").arg(selected));
        ASSERT_TRUE(w.cmdSave()) << prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(storedSize().toInt(), selected < 0 ? 1 : selected);
    }
}
