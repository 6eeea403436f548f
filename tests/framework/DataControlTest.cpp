// Record moves and the counters of a tab.
#include "RecordWindowFixture.h"

using namespace zentrak;
using namespace zentrak::test;

namespace {
// A keyset cursor with optimistic locking allows the bookmarks, moves and deletes these tests
// make; the caller owns the returned recordset.
std::unique_ptr<Recordset> openPeople(Connection &db)
{
    auto rs = std::make_unique<Recordset>();
    rs->Open("SELECT * FROM People", db, adOpenKeyset, adLockOptimistic);
    return rs;
}
} // namespace

TEST_F(RecordWindowTest, LoadingAnEmptyRecordsetReportsNoRows)
{
    auto rs = openPeople(master);
    // A stale number is set first so the test shows that loading an empty recordset puts it back
    // to 0.
    glngRecordNumber[2] = 7;
    EXPECT_EQ(DataControl(daLoad, rs.get(), 2), "");
    EXPECT_EQ(glngRecordCount[2], 0);
    EXPECT_EQ(glngRecordNumber[2], 0);
    EXPECT_EQ(gintEditMode[2], EditNoRecords);
    // Moves on an empty recordset end the same way.
    gintEditMode[2] = EditViewing;
    EXPECT_EQ(DataControl(daNext, rs.get(), 2), "");
    EXPECT_EQ(gintEditMode[2], EditNoRecords);
}

TEST_F(RecordWindowTest, MovesKeepNumberCountAndBookmark)
{
    master.BeginTrans();
    for (int i = 0; i < 1234; ++i)
        master.Execute("INSERT INTO People (PersonName) VALUES (?)",
                       {QStringLiteral("P%1").arg(i)});
    master.CommitTrans();
    auto rs = openPeople(master);
    gintEditMode[1] = EditNoRecords;
    // The count is shown with a thousands separator: 1234 rows read "1,234".
    EXPECT_EQ(DataControl(daLoad, rs.get(), 1), "Record 1 of 1,234");
    EXPECT_EQ(gintEditMode[1], EditViewing);
    EXPECT_EQ(rs->value("PersonName").str(), "P0");
    EXPECT_EQ(gvarBookmark[1], rs->Bookmark());
    // Each step gives an action, the expected caption, the current name and the beeps it causes.
    // Moving before the first or past the last row beeps once and stays put, and the unknown
    // actions 7 and -3 change nothing without a beep.
    struct Step
    {
        int action;
        QString text;
        QString name;
        int beeps;
    };
    // clang-format off
    const Step steps[] = {
        {daPrior, "Record 1 of 1,234", "P0", 1},    {daNext, "Record 2 of 1,234", "P1", 0},
        {daLast, "Record 1,234 of 1,234", "P1233", 0}, {daNext, "Record 1,234 of 1,234", "P1233", 1},
        {daPrior, "Record 1,233 of 1,234", "P1232", 0}, {7, "Record 1,233 of 1,234", "P1232", 0},
        {-3, "Record 1,233 of 1,234", "P1232", 0},  {daFirst, "Record 1 of 1,234", "P0", 0},
    };
    // clang-format on
    for (const Step &s : steps) {
        // Zeroed before each step so every step's beep count is its own.
        beeps = 0;
        EXPECT_EQ(DataControl(s.action, rs.get(), 1), s.text) << s.action;
        EXPECT_EQ(rs->value("PersonName").str(), s.name) << s.action;
        EXPECT_EQ(beeps, s.beeps) << s.action;
    }
}

TEST_F(RecordWindowTest, AnUnsetNumberStaysUnsetInsideTheRecordset)
{
    addPeople({"Ann", "Bob", "Cy"});
    auto rs = openPeople(master);
    DataControl(daLoad, rs.get(), 0);
    // With the number cleared by hand, daNext shows 0 while daLast sets it to the count, 3.
    glngRecordNumber[0] = 0;
    EXPECT_EQ(DataControl(daNext, rs.get(), 0), "Record 0 of 3");
    EXPECT_EQ(DataControl(daLast, rs.get(), 0), "Record 3 of 3");
}

TEST_F(RecordWindowTest, NoRecordsetPassesAndAnActionOfTenEndsTheProgram)
{
    glngRecordNumber[0] = 2;
    glngRecordCount[0] = 4;
    // With no recordset only the tab's counters move: record 2 of 4 becomes 3 of 4.
    EXPECT_EQ(DataControl(daNext, nullptr, 0), "Record 3 of 4");
    auto rs = openPeople(master);
    // Action 10 ends the program, which this fixture makes visible as a thrown ProgramEnded.
    EXPECT_THROW(DataControl(10, rs.get(), 0), ProgramEnded);
}

TEST_F(RecordWindowTest, DeletingAsksAndLeavesTheNeighbourCurrent)
{
    addPeople({"Ann", "Bob", "Cy"});
    auto rs = openPeople(master);
    DataControl(daLoad, rs.get(), 0);
    boxes.answer(vbNo);
    // Answering No returns false and deletes nothing.
    EXPECT_FALSE(rtnDeleteRecord(rs.get(), 0, ""));
    EXPECT_EQ(rs->RecordCount(), 3);
    boxes.answer(vbYes);
    EXPECT_TRUE(rtnDeleteRecord(rs.get(), 0, "Remove Ann?"));
    EXPECT_EQ(boxes.shown.last().prompt, "Remove Ann?");
    EXPECT_EQ(rs->value("PersonName").str(), "Bob");
    EXPECT_EQ(gvarBookmark[0], rs->Bookmark());
    EXPECT_EQ(glngRecordCount[0], 2);
    EXPECT_EQ(glngRecordNumber[0], 1);
    // Deleting the last row leaves its neighbour before it, Bob, current as record 1 of 1.
    DataControl(daLast, rs.get(), 0);
    boxes.answer(vbYes);
    EXPECT_TRUE(rtnDeleteRecord(rs.get(), 0, ""));
    EXPECT_EQ(rs->value("PersonName").str(), "Bob");
    EXPECT_EQ(glngRecordNumber[0], 1);
    EXPECT_EQ(glngRecordCount[0], 1);
    boxes.answer(vbYes);
    // Deleting the only row left puts the tab in EditNoRecords with a count of 0.
    EXPECT_TRUE(rtnDeleteRecord(rs.get(), 0, ""));
    EXPECT_EQ(gintEditMode[0], EditNoRecords);
    EXPECT_EQ(glngRecordCount[0], 0);
}
