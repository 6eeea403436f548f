// The comments window beside the client window, which the main window's Clients command shows in
// its place, on the shipped database file and on the MariaDB test server. Both windows edit on the
// same slots of the program's edit state (the comments on the Clients page's slot), so an edit in
// either one outlives whatever the other does meanwhile: its mode, its typing, its Save and the
// question its Return and close box ask.

#include "ClientWindowFixture.h"
#include "support/TypingAhead.h"

#include "clients/frmClients.h"
#include "core/Globals.h"
#include "framework/SetToolBar.h"
#include "platform/forms/Toolbar.h"
#include "timelog/MainMenu.h"
#include "timelog/frmComments.h"

#include <QApplication>
#include <QMap>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

namespace zentrak::test {
namespace {

const QString kAbandon =
    QStringLiteral("The changes that you are currently working on have not been saved\r\n"
                   "Do you want to abandon the changes that you have made?");

class WindowsBesideTest : public ClientWindowFixture
{
protected:
    void SetUp() override
    {
        ClientWindowFixture::SetUp();
        // The comments window opens on the latest comment of the whole table, and the client
        // window counts every client: on the server, a database of the test's own.
        ownServerDatabase = true;
        ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
        exec(QStringLiteral("DELETE FROM Comments"));
        sunday = monday.addDays(6);
        // More comments than the client window ever lists clients, so a position counted in the
        // wrong list shows.
        for (int week = 0; week < 5; ++week)
            exec(QStringLiteral(
                     "INSERT INTO Comments (CommentDate, ProjectID, Comment) VALUES (?, ?, ?)"),
                 {Variant(sunday.addDays(-7 * week)), Variant(openProjectID),
                  Variant(week == 0 ? QStringLiteral("Stored") : QStringLiteral("Earlier"))});
        clientsAtStart = count(QStringLiteral("SELECT COUNT(*) FROM Clients"));
        ASSERT_LT(clientsAtStart, 5);
        // A client added joins the open list after its last row: the places stay these.
        for (const long id : {clientID, otherClientID})
            places[id] = count(QStringLiteral("SELECT COUNT(*) FROM Clients WHERE ClientName <= "
                                              "(SELECT ClientName FROM Clients WHERE ID = ?)"),
                               {Variant(id)});
        showMainWindow();
    }

    static frmComments &comments() { return frmComments::instance(); }
    static void activate(QWidget &w)
    {
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
    }
    // The main window's Comments command, then the comments window comes to the front.
    void openComments()
    {
        window().mnuComments_Click();
        QCoreApplication::processEvents();
        activate(comments());
    }
    // From the comments window to the main window, and its Clients command.
    void openClientsBeside()
    {
        activate(window());
        openClients();
        ASSERT_TRUE(cw().isVisible());
        ASSERT_FALSE(window().isVisible());
    }
    static void cclick(const char *key)
    {
        comments().toolbar()->click(QLatin1String(key));
        QCoreApplication::processEvents();
    }
    static void typeComment(const QString &text)
    {
        QWidget *w = comments().control(QStringLiteral("txtComments")).widget();
        w->setFocus(Qt::OtherFocusReason);
        static_cast<QPlainTextEdit *>(w)->selectAll();
        QTest::keyClicks(w, text);
        QCoreApplication::processEvents();
    }
    static QString shownComment()
    {
        return comments().control(QStringLiteral("txtComments")).Text();
    }
    QString storedComment() const
    {
        return rows(QStringLiteral("SELECT Comment FROM Comments WHERE CommentDate = ?"),
                    {Variant(sunday)})
            .value(0)
            .value(0);
    }
    // Name and account manager of the client.
    QStringList client(long id) const
    {
        return rows(QStringLiteral("SELECT ClientName, AccountManager FROM Clients WHERE ID = ?"),
                    {Variant(id)})
            .value(0);
    }
    long clients() const { return count(QStringLiteral("SELECT COUNT(*) FROM Clients")); }
    // The client window's position as a user reads it, for the client it shows among all clients.
    QString positionOf(long id) const
    {
        return QStringLiteral("Record %1 of %2").arg(places.value(id)).arg(clients());
    }
    // Both windows closed with their Return, and the rows as they were.
    void closeBoth()
    {
        if (frmClients::loaded()) {
            if (changesPendingFor(cw()))
                boxes.answer(vbYes);
            tool("return");
        }
        if (frmComments::loaded()) {
            activate(comments());
            cclick("return");
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        exec(QStringLiteral("DELETE FROM Clients WHERE ID <> ? AND ID <> ?"),
             {Variant(clientID), Variant(otherClientID)});
        exec(QStringLiteral("UPDATE Clients SET AccountManager = NULL"));
        exec(QStringLiteral("UPDATE Comments SET Comment = 'Stored' WHERE CommentDate = ?"),
             {Variant(sunday)});
        boxes = ScriptedMessageBoxes();
    }
    // The question asked, n times.
    static QStringList asked(int n) { return QStringList(n, kAbandon); }

    QDate sunday;
    long clientsAtStart = 0;
    QMap<long, long> places;
};

// A comment modified and typed; in the client window beside it, on the Clients page, a client
// added, a new client cancelled, or a client modified and saved. Back in the comments window the
// comment is still being modified with everything typed, its close box and Return ask, and Save
// stores it; back in the client window the Clients page shows its own client and position and takes
// a Modify.
TEST_P(WindowsBesideTest, ACommentBeingTypedOutlivesTheClientWindowsRecords)
{
    const struct
    {
        const char *what;
        std::function<void()> act;
        int asks; // the client window's own question
        long shown;
    } cases[] = {
        {"a client added",
         [] {
             tool("new");
             enter("txtClientName", QStringLiteral("Added beside the comment"));
             tool("save");
         },
         0, clientID},
        {"a new client cancelled",
         [this] {
             tool("new");
             boxes.answer(vbYes);
             tool("cancel");
         },
         1, clientID},
        {"a client modified",
         [this] {
             ASSERT_TRUE(showClient(otherClientID));
             tool("modify");
             enter("txtAccountManager", QStringLiteral("Modified beside the comment"));
             tool("save");
         },
         0, otherClientID},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        openComments();
        ASSERT_EQ(shownComment(), QStringLiteral("Stored"));
        cclick("modify");
        typeComment(QStringLiteral("Typed beside the clients"));
        ASSERT_NO_FATAL_FAILURE(openClientsBeside());
        boxes.shown.clear();
        k.act();
        EXPECT_EQ(boxes.prompts(), asked(k.asks));
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_EQ(glngRecordCount[0], clients());
        EXPECT_EQ(glngRecordNumber[0], places.value(k.shown));
        const QStringList clientStored = client(k.shown);

        activate(comments());
        EXPECT_EQ(gintEditMode[0], EditModifying);
        EXPECT_EQ(shownComment(), QStringLiteral("Typed beside the clients"));
        EXPECT_TRUE(comments().toolbar()->buttonEnabled(QStringLiteral("save")));
        boxes.shown.clear();
        boxes.answer(vbNo);
        closeAhead(&comments());
        letTheProgramTakeIt();
        boxes.answer(vbNo);
        cclick("return");
        EXPECT_EQ(boxes.prompts(), asked(2));
        ASSERT_TRUE(frmComments::loaded());
        EXPECT_EQ(gintEditMode[0], EditModifying);
        EXPECT_EQ(shownComment(), QStringLiteral("Typed beside the clients"));
        cclick("save");
        EXPECT_EQ(storedComment(), QStringLiteral("Typed beside the clients"));
        EXPECT_EQ(gintEditMode[0], EditViewing);

        // The client window's page is its own again: the client it showed, at its place among
        // the clients, the moves counting the clients, and a Modify that starts and is let go
        // without a question.
        activate(cw());
        EXPECT_EQ(text("txtClientID"), QString::number(k.shown));
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_EQ(glngRecordCount[0], clients());
        EXPECT_EQ(glngRecordNumber[0], places.value(k.shown));
        tool("movefirst");
        EXPECT_EQ(clientStatus(), QStringLiteral("Record 1 of %1").arg(clients()));
        ASSERT_TRUE(showClient(k.shown));
        tool("modify");
        EXPECT_EQ(gintEditMode[0], EditModifying);
        EXPECT_TRUE(c(QStringLiteral("txtAccountManager")).hasFocus());
        tool("cancel");
        EXPECT_EQ(gintEditMode[0], EditViewing);
        EXPECT_EQ(client(k.shown), clientStored);
        EXPECT_EQ(boxes.prompts(), asked(2));
        closeBoth();
    }
}

// A client being added or modified and typed, while beside it the comments window is brought to
// the front, moved by its title (which brings it to the front), saves a comment of its own, or is
// closed by its close box without coming to the front. Back in the client window the client is
// still being added or modified with everything typed and Save offered, its close box and Return
// ask, and Save stores the client typed, shown with its position.
TEST_P(WindowsBesideTest, AClientBeingTypedOutlivesTheCommentsWindow)
{
    const struct
    {
        const char *what;
        int mode;
        const char *field;
    } edits[] = {
        {"a new client", EditAdding, "txtClientName"},
        {"a client modified", EditModifying, "txtAccountManager"},
    };
    const struct
    {
        const char *what;
        std::function<void()> act;
        QString comment; // stored afterwards
    } beside[] = {
        {"activated", [] { activate(comments()); }, QStringLiteral("Stored")},
        {"moved",
         [] {
             activate(comments());
             comments().move(comments().pos() + QPoint(40, 30));
             QCoreApplication::processEvents();
         },
         QStringLiteral("Stored")},
        {"saving a comment",
         [] {
             activate(comments());
             cclick("modify");
             typeComment(QStringLiteral("Saved beside the client"));
             cclick("save");
             EXPECT_EQ(gintEditMode[0], EditViewing);
         },
         QStringLiteral("Saved beside the client")},
        {"closed by its close box",
         [] {
             closeAhead(&comments());
             letTheProgramTakeIt();
             EXPECT_FALSE(frmComments::loaded());
         },
         QStringLiteral("Stored")},
    };
    const QString typed = QStringLiteral("Typed beside the comments");
    for (const auto &e : edits)
        for (const auto &b : beside) {
            SCOPED_TRACE(std::string(e.what) + ", the comments window " + b.what);
            openComments();
            ASSERT_NO_FATAL_FAILURE(openClientsBeside());
            // The second client, so a position taken from another list shows.
            ASSERT_TRUE(showClient(otherClientID));
            tool(e.mode == EditAdding ? "new" : "modify");
            ASSERT_EQ(gintEditMode[0], e.mode);
            enter(e.field, typed);
            ASSERT_TRUE(enabled("save"));

            b.act();
            EXPECT_EQ(storedComment(), b.comment);

            activate(cw());
            EXPECT_EQ(gintEditMode[0], e.mode);
            EXPECT_EQ(text(e.field), typed);
            EXPECT_TRUE(enabled("save"));
            EXPECT_TRUE(enabled("cancel"));
            EXPECT_FALSE(enabled("modify"));
            boxes.shown.clear();
            boxes.answer(vbNo);
            closeAhead(&cw());
            letTheProgramTakeIt();
            boxes.answer(vbNo);
            tool("return");
            EXPECT_EQ(boxes.prompts(), asked(2));
            ASSERT_TRUE(frmClients::loaded());
            EXPECT_TRUE(cw().isVisible());
            EXPECT_EQ(gintEditMode[0], e.mode);
            EXPECT_EQ(text(e.field), typed);

            tool("save");
            EXPECT_EQ(boxes.prompts(), asked(2));
            EXPECT_EQ(gintEditMode[0], EditViewing);
            // Saved as typed; the other client untouched. The window shows the client it showed
            // before, counted among all the clients.
            EXPECT_EQ(text("txtClientID"), QString::number(otherClientID));
            EXPECT_EQ(client(clientID).value(1), QString());
            if (e.mode == EditAdding) {
                EXPECT_EQ(clients(), clientsAtStart + 1);
                EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Clients WHERE ClientName = ? "
                                               "AND IsActive <> 0"),
                                {Variant(typed)}),
                          1);
                EXPECT_EQ(client(otherClientID).value(1), QString());
            } else {
                EXPECT_EQ(clients(), clientsAtStart);
                EXPECT_EQ(client(otherClientID).value(1), typed);
            }
            EXPECT_EQ(clientStatus(), positionOf(otherClientID));
            closeBoth();
        }
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowsBesideTest,
                         ::testing::Values(Engine::File, Engine::Server), engineName);

} // namespace
} // namespace zentrak::test
