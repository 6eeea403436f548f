// A record another user deletes while the user changes it, on a small record window: Save writes
// nothing to it and asks whether to save the entries as a new record. No keeps them in the edit;
// Cancel then shows the record after the deleted one, or the one before it where it was the last,
// counted among the stored records, and a table left empty shows no records. Kept as a new
// record, the entries go through New's road: a duplicate is refused with the duplicate box, the
// tab stays adding with the entries and its changes unsaved, and Cancel shows the record current
// since the delete.
#include "RecordWindowFixture.h"

using namespace zentrak;
using namespace zentrak::test;

namespace {

class RecordDeletedMeanwhileTest : public RecordWindowTest
{
protected:
    // Modify on the record named `name`, the name changed to `typed`; another user deletes the
    // record; Save: the question first, answered `answer`.
    void changeWhileDeleted(frmPeople &w, const QString &name, const QString &typed, int answer)
    {
        w.toolbar()->click("movefirst");
        while (w.control("txtName").Text() != name && glngRecordNumber[0] < glngRecordCount[0])
            w.toolbar()->click("movenext");
        ASSERT_EQ(w.control("txtName").Text(), name);
        w.toolbar()->click("modify");
        w.control("txtName").setText(typed);
        master.Execute("DELETE FROM People WHERE PersonName = ?", {Variant(name)});
        boxes.shown.clear();
        boxes.answer(answer);
        w.toolbar()->click("save");
        ASSERT_FALSE(prompts().isEmpty());
        ASSERT_EQ(prompts().first(), kDeletedMeanwhileMessage);
    }
    QStringList stored()
    {
        QStringList names;
        auto rs = master.OpenRecordset("SELECT PersonName FROM People ORDER BY ID");
        for (; !rs->EOF_(); rs->MoveNext())
            names << rs->value("PersonName").str();
        return names;
    }
};

TEST_F(RecordDeletedMeanwhileTest, CancelShowsTheRecordAfterTheDeletedOne)
{
    const struct
    {
        QStringList people;
        const char *deleted;
        const char *shown; // "" for none
        const char *position;
    } cases[] = {
        {{"Ann", "Bob", "Cid"}, "Ann", "Bob", "Record 1 of 2"},
        {{"Ann", "Bob", "Cid"}, "Bob", "Cid", "Record 2 of 2"},
        // The last: the one before it.
        {{"Ann", "Bob", "Cid"}, "Cid", "Bob", "Record 2 of 2"},
        {{"Ann"}, "Ann", "", "Dataset is Empty"},
    };
    frmPeople &w = openWindow();
    for (const auto &k : cases) {
        SCOPED_TRACE(k.deleted);
        master.Execute("DELETE FROM People");
        addPeople(k.people);
        w.LoadFields();
        ASSERT_NO_FATAL_FAILURE(changeWhileDeleted(w, k.deleted, "Typed", vbNo));
        EXPECT_EQ(prompts(), QStringList{kDeletedMeanwhileMessage});
        EXPECT_EQ(gintEditMode[0], EditModifying);
        EXPECT_EQ(w.control("txtName").Text(), QStringLiteral("Typed"));
        EXPECT_EQ(glngRecordCount[0], k.people.size() - 1);
        boxes.shown.clear();
        boxes.answer(vbYes);
        w.toolbar()->click("cancel");
        EXPECT_EQ(prompts().value(0), kAbandon);
        EXPECT_EQ(gintEditMode[0], k.people.size() > 1 ? EditViewing : EditNoRecords);
        EXPECT_EQ(w.control("txtName").Text(), QLatin1String(k.shown));
        EXPECT_EQ(statusText(w), QLatin1String(k.position));
        EXPECT_EQ(stored().size(), k.people.size() - 1);
    }
}

TEST_F(RecordDeletedMeanwhileTest, ANewRecordRefusedAsADuplicateStaysAdding)
{
    master.Execute("CREATE UNIQUE INDEX PeopleName ON People (PersonName)");
    addPeople({"Ann", "Bob", "Cid"});
    frmPeople &w = openWindow();
    // Another user has stored the name the user typed meanwhile.
    master.Execute("INSERT INTO People (PersonName, KindID, Active) VALUES ('Dee', 1, -1)");
    ASSERT_NO_FATAL_FAILURE(changeWhileDeleted(w, "Bob", "Dee", vbYes));
    EXPECT_EQ(prompts(), (QStringList{kDeletedMeanwhileMessage, kDuplicateRecordMessage}));
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_TRUE(gblnChangesPending);
    EXPECT_EQ(w.control("txtName").Text(), QStringLiteral("Dee"));
    EXPECT_EQ(stored(), (QStringList{"Ann", "Cid", "Dee"}));

    // Saved again, it is a new record like any: changed, it is stored once.
    w.control("txtName").setText(QStringLiteral("Eve"));
    boxes.shown.clear();
    w.toolbar()->click("save");
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_EQ(w.control("txtName").Text(), QStringLiteral("Eve"));
    EXPECT_EQ(stored(), (QStringList{"Ann", "Cid", "Dee", "Eve"}));

    // Refused again and cancelled: the record current since the delete is shown, counted among
    // the records stored now, the other user's one included.
    ASSERT_NO_FATAL_FAILURE(changeWhileDeleted(w, "Ann", "Dee", vbYes));
    boxes.shown.clear();
    boxes.answer(vbYes);
    w.toolbar()->click("cancel");
    EXPECT_EQ(prompts(), QStringList{kAbandon});
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_EQ(w.control("txtName").Text(), QStringLiteral("Cid"));
    EXPECT_EQ(statusText(w), QStringLiteral("Record 1 of 3"));
    EXPECT_EQ(stored(), (QStringList{"Cid", "Dee", "Eve"}));
}

} // namespace
