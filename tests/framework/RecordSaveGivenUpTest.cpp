// A save that a window's write gives up on the way (the user told why, the handler abandoned, as
// after a lost master connection) leaves no row pending in the window's recordset: the page keeps
// what was typed, and neither Cancel nor a later move writes the row that was not saved.
#include "RecordWindowFixture.h"

#include <QTest>

#include <stdexcept>

using namespace zentrak;
using namespace zentrak::test;

TEST_F(RecordWindowTest, ASaveGivenUpOnTheWayLeavesNoRowPending)
{
    addPeople({QStringLiteral("Ann")});
    frmPeople &w = openWindow();
    const auto people = [this] {
        return master.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM People"))
            ->Fields(0)
            .Value()
            .toLong();
    };
    const auto givingUp = [](const char *how) -> std::function<void(Recordset &)> {
        if (QLatin1String(how) == QLatin1String("abandoned"))
            return [](Recordset &) { throw EventAbandoned{}; };
        return [](Recordset &) { throw std::runtime_error("given up"); };
    };
    for (const char *how : {"abandoned", "another exception"}) {
        SCOPED_TRACE(how);
        for (const char *command : {"new", "modify"}) {
            SCOPED_TRACE(command);
            w.toolbar()->click(QLatin1String("movefirst"));
            w.toolbar()->click(QLatin1String(command));
            w.control("txtName").setText(QStringLiteral("Bob"));
            const int mode = gintEditMode[0];
            w.writing = givingUp(how);
            try {
                w.toolbar()->click(QStringLiteral("save"));
            } catch (...) {
            }
            w.writing = {};
            EXPECT_EQ(gintEditMode[0], mode);
            EXPECT_EQ(w.control("txtName").Text(), QStringLiteral("Bob"));
            EXPECT_FALSE(w.recordset(0)->EditMode());
            boxes.answer(vbYes);
            w.toolbar()->click(QStringLiteral("cancel"));
            EXPECT_EQ(gintEditMode[0], EditViewing);
            w.toolbar()->click(QStringLiteral("movelast"));
            w.toolbar()->click(QStringLiteral("movefirst"));
            EXPECT_EQ(people(), 1);
            EXPECT_EQ(master
                          .OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM People WHERE "
                                                        "PersonName = 'Bob'"))
                          ->Fields(0)
                          .Value()
                          .toLong(),
                      0);
        }
    }
}
