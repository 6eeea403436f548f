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
#include "framework/modEntryHelpers.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "timelog/MainMenu.h"
#include "timelog/frmComments.h"

#include <QAbstractButton>
#include <QAction>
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
    // The comments window's close box and its Return each ask, and No keeps the comment `typed`
    // in its edit (`mode`).
    void closeAndReturnAskAndKeep(int mode, const QString &typed)
    {
        boxes.answer(vbNo);
        closeAhead(&comments());
        letTheProgramTakeIt();
        boxes.answer(vbNo);
        cclick("return");
        EXPECT_EQ(boxes.prompts(), asked(2));
        ASSERT_TRUE(frmComments::loaded());
        EXPECT_EQ(gintEditMode[0], mode);
        EXPECT_EQ(shownComment(), typed);
    }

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
        ASSERT_NO_FATAL_FAILURE(
            closeAndReturnAskAndKeep(EditModifying, QStringLiteral("Typed beside the clients")));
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

// A comment being modified or added, typed; in the main window the Clients command, and while the
// client window still loads its records the user reaches the comments window (clicks into the
// comment, or brings the window to the front) and types on. Then the comments window's title is
// clicked, or the client window is used first (its Return, its close box, or Modify then Cancel).
// The comment stays in its edit with everything typed, its close box and Return ask and keep it,
// and Save stores it; the client window is never left with fields open to typing and a toolbar
// that offers no Save, and counts its own clients.
TEST_P(WindowsBesideTest, ACommentReachedWhileTheClientWindowLoadsStaysInItsEdit)
{
    const struct
    {
        const char *what;
        int mode;
    } edits[] = {{"modified", EditModifying}, {"new", EditAdding}};
    const struct
    {
        const char *what;
        bool click;
    } reaches[] = {{"clicked into", true}, {"brought to the front", false}};
    const struct
    {
        const char *what;
        std::function<void()> act;
    } thens[] = {
        {"its title clicked", [] {}},
        {"the client window's Return",
         [] {
             activate(cw());
             tool("return");
         }},
        {"the client window's close box",
         [] {
             activate(cw());
             closeAhead(&cw());
             letTheProgramTakeIt();
         }},
        {"the client window's Modify, then Cancel",
         [this] {
             activate(cw());
             tool("modify");
             EXPECT_EQ(gintEditMode[0], EditModifying);
             // Unticked, the client is a change that Save offers and Cancel asks about.
             auto *active =
                 qobject_cast<QAbstractButton *>(c(QStringLiteral("chkActive")).widget());
             ASSERT_TRUE(active && active->isEnabled());
             active->click();
             QCoreApplication::processEvents();
             EXPECT_TRUE(enabled("save"));
             boxes.answer(vbYes);
             tool("cancel");
             EXPECT_EQ(boxes.prompts(), asked(1));
             boxes.shown.clear();
             EXPECT_TRUE(IsChecked(c(QStringLiteral("chkActive"))));
         }},
    };
    for (const auto &e : edits)
        for (const auto &r : reaches)
            for (const auto &t : thens) {
                SCOPED_TRACE(std::string("a comment ") + e.what + ", the comments window " +
                             r.what + " while the client window loads, then " + t.what);
                const long commentRows = count(QStringLiteral("SELECT COUNT(*) FROM Comments"));
                openComments();
                ASSERT_EQ(shownComment(), QStringLiteral("Stored"));
                if (e.mode == EditAdding) {
                    cclick("new");
                    Control &list = comments().control(QStringLiteral("cboProject"));
                    for (int i = 0; i < list.ListCount(); ++i)
                        if (long(list.ItemData(i)) == openProjectID)
                            list.setListIndex(i);
                } else {
                    cclick("modify");
                }
                typeComment(QStringLiteral("Typed X"));
                ASSERT_EQ(gintEditMode[0], e.mode);
                activate(window());

                QWidget *box = comments().control(QStringLiteral("txtComments")).widget();
                const bool click = r.click;
                activateAhead(
                    &comments(),
                    [] { return frmClients::loaded() && frmClients::existing()->isLoading(); },
                    [box, click] {
                        if (click)
                            clickAhead(box);
                        typeAhead(QStringLiteral("L1z"));
                    });
                boxes.shown.clear();
                window().ctl(QStringLiteral("mnuClients")).as<QAction>()->trigger();
                letTheProgramTakeIt();
                ASSERT_TRUE(frmClients::loaded());
                EXPECT_TRUE(cw().isVisible());
                EXPECT_FALSE(window().isVisible());
                const QString typed = shownComment();
                EXPECT_TRUE(typed.contains(QStringLiteral("L1z"))) << typed.toStdString();

                // The client window as it came up: its first client on display, fields closed,
                // Modify offered and Save not, its own count.
                activate(cw());
                EXPECT_EQ(gintEditMode[0], EditViewing);
                EXPECT_FALSE(c(QStringLiteral("chkActive")).Enabled());
                EXPECT_TRUE(c(QStringLiteral("txtClientName")).Locked());
                EXPECT_TRUE(enabled("modify"));
                EXPECT_FALSE(enabled("save"));
                EXPECT_EQ(glngRecordCount[0], clients());
                EXPECT_EQ(glngRecordNumber[0], 1);

                t.act();
                if (frmClients::loaded()) {
                    EXPECT_EQ(gintEditMode[0], EditViewing);
                    EXPECT_FALSE(c(QStringLiteral("chkActive")).Enabled());
                    EXPECT_FALSE(enabled("save"));
                }
                activate(comments());
                EXPECT_EQ(gintEditMode[0], e.mode);
                EXPECT_EQ(shownComment(), typed);
                EXPECT_FALSE(comments().control(QStringLiteral("txtComments")).Locked());
                EXPECT_TRUE(comments().toolbar()->buttonEnabled(QStringLiteral("save")));
                EXPECT_FALSE(comments().toolbar()->buttonEnabled(QStringLiteral("modify")));
                EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
                ASSERT_NO_FATAL_FAILURE(closeAndReturnAskAndKeep(e.mode, typed));
                if (e.mode == EditModifying) {
                    cclick("save");
                    EXPECT_EQ(storedComment(), typed);
                    EXPECT_EQ(gintEditMode[0], EditViewing);
                } else {
                    // Yes lets the new comment go; nothing is stored.
                    boxes.answer(vbYes);
                    cclick("return");
                    EXPECT_FALSE(frmComments::loaded());
                    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Comments")), commentRows);
                }
                closeBoth();
            }
}

// Comments, then Clients, the window system bringing the comments window to the front as the main
// window goes (as a window manager gives the focus to the window beneath) or not, then the client
// window: each window's position counts its own rows, through the moves of both.
TEST_P(WindowsBesideTest, EachWindowCountsItsOwnRecords)
{
    const long commentRows = count(QStringLiteral("SELECT COUNT(*) FROM Comments"));
    ASSERT_LT(clients(), commentRows);
    const auto ofClients = [this](int n) {
        return QStringLiteral("Record %1 of %2").arg(n).arg(clients());
    };
    const auto ofComments = [commentRows](int n) {
        return QStringLiteral("Record %1 of %2").arg(n).arg(commentRows);
    };
    const auto commentsStatus = [] { return comments().statusBar()->panelText(1); };
    for (const bool beneath : {false, true}) {
        SCOPED_TRACE(beneath ? "the comments window in front as the main window goes"
                             : "the client window in front");
        openComments();
        EXPECT_EQ(commentsStatus(), ofComments(1));
        activate(window());
        if (beneath)
            activateAsHidden(&window(), &comments());
        openClients();
        tool("movenext");
        EXPECT_EQ(clientStatus(), ofClients(2));
        EXPECT_EQ(glngRecordCount[0], clients());

        // The comments window reads its comments again as it comes to the front.
        activate(comments());
        EXPECT_EQ(glngRecordCount[0], commentRows);
        cclick("movenext");
        cclick("movenext");
        EXPECT_EQ(commentsStatus(), ofComments(3));

        activate(cw());
        EXPECT_EQ(glngRecordCount[0], clients());
        EXPECT_EQ(glngRecordNumber[0], 2);
        tool("moveprior");
        EXPECT_EQ(clientStatus(), ofClients(1));
        tool("movelast");
        EXPECT_EQ(clientStatus(), ofClients(2));

        activate(comments());
        cclick("movenext");
        EXPECT_EQ(commentsStatus(), ofComments(2));
        closeBoth();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowsBesideTest,
                         ::testing::Values(Engine::File, Engine::Server), engineName);

} // namespace
} // namespace zentrak::test
