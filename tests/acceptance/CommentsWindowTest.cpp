// The weekly project comments window, opened from the main window as the user opens it, on the
// shipped database file and on the MariaDB test server: comments added, refused, modified and
// deleted, a visit to the main window in the middle of an addition, and the comment read back by
// the weekly time sheet.

#include "MainWindowFixture.h"
#include "support/TypingAhead.h"

#include "clients/frmClients.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "framework/modEntryHelpers.h"
#include "logic/ReportServices.h"
#include "platform/data/Recordset.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/vb/Runtime.h"
#include "timelog/MainMenu.h"
#include "timelog/frmComments.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace zentrak::test {
namespace {

TEST(CommentsWeek, TheCalendarStartsOnTheFirstSundayAfterToday)
{
    const struct
    {
        QDate today, sunday;
    } cases[] = {
        {QDate(2024, 3, 17), QDate(2024, 3, 24)}, // a Sunday: seven days on
        {QDate(2024, 3, 23), QDate(2024, 3, 24)}, // a Saturday: the next day
        {QDate(2024, 3, 20), QDate(2024, 3, 24)}, // a Wednesday: four days on
        {QDate(2024, 12, 30), QDate(2025, 1, 5)}, // across the year's end
    };
    for (const auto &c : cases)
        EXPECT_EQ(frmComments::firstSundayAfter(c.today), c.sunday)
            << c.today.toString().toStdString();
}

class CommentsWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The window opens on the latest comment of the whole table: on the server, a database
        // of the test's own holds the test's comments only.
        ownServerDatabase = true;
        ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
        exec(QStringLiteral("DELETE FROM Comments"));
        sunday = monday.addDays(6);
        showMainWindow();
    }

    frmComments &comments() const { return frmComments::instance(); }
    Control &cc(const QString &name) const { return comments().control(name); }

    // The main window's Comments command, then the comments window comes to the front.
    void openComments()
    {
        window().mnuComments_Click();
        QCoreApplication::processEvents();
        activate(comments());
    }
    static void activate(QWidget &w)
    {
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
    }
    void cclick(const QString &key)
    {
        comments().toolbar()->click(key);
        QCoreApplication::processEvents();
    }
    bool enabled(const QString &key) const { return comments().toolbar()->buttonEnabled(key); }

    void setWeek(const QDate &day) { cc(QStringLiteral("CalEndDate")).setValue(Variant(day)); }
    QDate week() const { return cc(QStringLiteral("CalEndDate")).Value().toQDate(); }
    // The list's project IDs, in order.
    QList<long> projectsListed() const
    {
        QList<long> ids;
        Control &c = cc(QStringLiteral("cboProject"));
        for (int i = 0; i < c.ListCount(); ++i)
            ids << long(c.ItemData(i));
        return ids;
    }
    void pickProject(long id)
    {
        Control &c = cc(QStringLiteral("cboProject"));
        for (int i = 0; i < c.ListCount(); ++i)
            if (long(c.ItemData(i)) == id)
                c.setListIndex(i);
        QCoreApplication::processEvents();
    }
    QVariant shownProject() const
    {
        Control &c = cc(QStringLiteral("cboProject"));
        return c.ListIndex() < 0 ? QVariant() : QVariant(qlonglong(c.ItemData(c.ListIndex())));
    }
    void typeComment(const QString &text)
    {
        QWidget *w = cc(QStringLiteral("txtComments")).widget();
        w->setFocus(Qt::OtherFocusReason);
        static_cast<QPlainTextEdit *>(w)->selectAll();
        QTest::keyClicks(w, text);
        QCoreApplication::processEvents();
    }
    QString shownComment() const { return cc(QStringLiteral("txtComments")).Text(); }

    // The test's comments as stored: week (MM/DD/YYYY), project and text, latest week first.
    QList<QStringList> stored() const
    {
        QList<QStringList> out;
        auto rs = gcnnMaster.OpenRecordset(
            QStringLiteral("SELECT CommentDate, ProjectID, Comment FROM Comments "
                           "WHERE ProjectID = ? OR ProjectID = ? ORDER BY CommentDate DESC"),
            {Variant(openProjectID), Variant(closedProjectID)});
        for (; !rs->EOF_(); rs->MoveNext())
            out << QStringList{rs->value(QStringLiteral("CommentDate"))
                                   .toQDate()
                                   .toString(QStringLiteral("MM/dd/yyyy")),
                               QString::number(rs->value(QStringLiteral("ProjectID")).toLong()),
                               rs->value(QStringLiteral("Comment")).str()};
        return out;
    }
    void storeComment(const QDate &day, long project, const QString &text)
    {
        exec(QStringLiteral(
                 "INSERT INTO Comments (CommentDate, ProjectID, Comment) VALUES (?, ?, ?)"),
             {Variant(day), Variant(project), Variant(text)});
    }
    QStringList row(const QDate &day, long project, const QString &text) const
    {
        return {md(day), QString::number(project), text};
    }

    // Adds a comment through the window: New, the week, the project, the text, Save.
    void addComment(const QDate &day, long project, const QString &text)
    {
        setWeek(day);
        cclick(QStringLiteral("new"));
        pickProject(project);
        typeComment(text);
        cclick(QStringLiteral("save"));
    }

    // The user at the calendar and the comment box, through the event loop as the window system
    // hands the input over: keys to whatever has the focus, clicks to the point aimed at.
    QCalendarWidget *calendar() const
    {
        return cc(QStringLiteral("CalEndDate")).as<QCalendarWidget>();
    }
    QWidget *commentBox() const { return cc(QStringLiteral("txtComments")).widget(); }
    static void keysAhead(std::initializer_list<Qt::Key> keys)
    {
        for (Qt::Key key : keys)
            typing_ahead::later([key] {
                if (QWidget *focus = QApplication::focusWidget())
                    QTest::keyClick(focus, key);
            });
    }
    static void clickAheadAt(QWidget *w, const QPoint &at)
    {
        QPointer<QWidget> target(w);
        typing_ahead::later([target, at] {
            if (target)
                QTest::mousePress(target, Qt::LeftButton, {}, at);
        });
        typing_ahead::later([target, at] {
            if (target)
                QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        });
    }
    // A click on another day of the month the calendar shows: a week before the day it shows, or
    // after it early in the month.
    void clickOtherDayAhead()
    {
        auto *view = calendar()->findChild<QTableView *>();
        ASSERT_NE(view, nullptr);
        const int day = week().day() > 7 ? week().day() - 7 : week().day() + 7;
        // The cells run from the end of the month before, through the month shown, into the next.
        bool inMonth = false;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                const QModelIndex index = view->model()->index(r, c);
                bool number = false;
                const int shown = index.data().toInt(&number);
                if (!number)
                    continue;
                if (shown == 1)
                    inMonth = !inMonth;
                if (inMonth && shown == day) {
                    clickAheadAt(view->viewport(), view->visualRect(index).center());
                    return;
                }
            }
        ADD_FAILURE() << "no cell for day " << day;
    }
    QWidget *focusWidget() const { return QApplication::focusWidget(); }
    bool focusIn(QWidget *w) const
    {
        QWidget *f = focusWidget();
        return f && (f == w || w->isAncestorOf(f));
    }

    QDate sunday;
};

TEST_P(CommentsWindowTest, OpensBesideTheMainWindowOnTheFirstSundayAfterToday)
{
    openComments();
    EXPECT_TRUE(comments().isVisible());
    EXPECT_TRUE(window().isVisible()) << "the main window stays shown";
    EXPECT_EQ(comments().Caption(), QStringLiteral("Zentrak - Activity Log Comments"));
    EXPECT_EQ(gstrMsgTitle, QStringLiteral("Activity Log Comments"));
    EXPECT_EQ(week(), QDate(2024, 3, 24)); // the test's today is Wednesday 20 March 2024
    for (const char *key : {"new", "modify", "save", "cancel", "delete", "movefirst", "moveprior",
                            "movenext", "movelast", "return"})
        EXPECT_TRUE(comments().toolbar()->hasButton(QLatin1String(key))) << key;
    for (const char *key : {"print", "search", "findnext", "help", "exit"})
        EXPECT_FALSE(comments().toolbar()->hasButton(QLatin1String(key))) << key;
}

TEST_P(CommentsWindowTest, EveryShippedRuleNamesAFieldOfTheWindow)
{
    openComments();
    auto rs = gdbControlDB.OpenRecordset(QStringLiteral(
        "SELECT FieldName, TabNumber FROM FormFieldsDisabled WHERE FormName = 'frmComments'"));
    QStringList named;
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QString field = rs->value(QStringLiteral("FieldName")).str();
        named << field;
        EXPECT_NE(comments().findControl(field), nullptr) << field.toStdString();
        EXPECT_EQ(rs->value(QStringLiteral("TabNumber")).toInt(), 0);
    }
    named.sort();
    EXPECT_EQ(named, (QStringList{"cboProject", "txtComments"}));
}

TEST_P(CommentsWindowTest, CommentsAreAddedForTheWeekAndTheLatestWeekIsShown)
{
    if (engine == Engine::File) {
        openComments();
        // No comments yet: empty locked fields, no records, only New among the record commands.
        EXPECT_EQ(gintEditMode[0], EditNoRecords);
        EXPECT_TRUE(shownComment().isEmpty());
        EXPECT_TRUE(enabled(QStringLiteral("new")));
        for (const char *key : {"modify", "save", "cancel", "delete", "movenext"})
            EXPECT_FALSE(enabled(QLatin1String(key))) << key;
        comments().Unload();
        QCoreApplication::processEvents();
        activate(window());
    }
    openComments();

    // New lists only the projects open on the calendar's week-ending date: the project that ended
    // before is missing.
    setWeek(sunday);
    cclick(QStringLiteral("new"));
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_TRUE(projectsListed().contains(openProjectID));
    EXPECT_FALSE(projectsListed().contains(closedProjectID));
    pickProject(openProjectID);
    typeComment(QStringLiteral("Design review went well"));
    EXPECT_TRUE(enabled(QStringLiteral("save")));
    cclick(QStringLiteral("save"));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(stored(), QList<QStringList>{row(sunday, openProjectID, "Design review went well")});
    EXPECT_EQ(gintEditMode[0], EditViewing);

    // An earlier week: the window shows the latest week's comment afterwards, not the one saved.
    addComment(sunday.addDays(-7), openProjectID, QStringLiteral("Kick-off"));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(stored().size(), 2);
    EXPECT_EQ(week(), sunday);
    EXPECT_EQ(shownComment(), QStringLiteral("Design review went well"));
    EXPECT_EQ(shownProject(), QVariant(qlonglong(openProjectID)));

    // The weekly time sheet reads the comment for the project's week.
    EXPECT_EQ(reportServices().GetComments(QString::number(openProjectID), md(sunday)),
              QStringLiteral("Design review went well"));

    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // On a real display (tools/screenshot) keep the window up long enough to be captured.
        QEventLoop loop;
        QTimer::singleShot(4000, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// While a comment is added, each Sunday picked lists the projects open on it: a past week offers
// the project that has ended since and not the one that started later. Picking marks no change, a
// project chosen that the new Sunday also lists stays chosen, and the comment is saved for the
// project of that week. Outside an addition the calendar refills nothing.
TEST_P(CommentsWindowTest, ANewCommentListsTheProjectsOfTheSundayPicked)
{
    // "Archive" ran until 31 days before the test's Monday; "Website" began 30 days before it.
    const QDate pastSunday = sunday.addDays(-42);
    openComments();
    setWeek(sunday);
    cclick(QStringLiteral("new"));
    ASSERT_EQ(gintEditMode[0], EditAdding);
    const struct
    {
        QDate week;
        bool open, closed;
    } weeks[] = {{sunday, true, false}, {pastSunday, false, true}, {sunday, true, false}};
    for (const auto &k : weeks) {
        SCOPED_TRACE(md(k.week).toStdString());
        setWeek(k.week);
        EXPECT_EQ(projectsListed().contains(openProjectID), k.open);
        EXPECT_EQ(projectsListed().contains(closedProjectID), k.closed);
        EXPECT_FALSE(gblnChangesPending);
        EXPECT_FALSE(enabled(QStringLiteral("save")));
    }
    pickProject(openProjectID);
    ASSERT_TRUE(gblnChangesPending);
    setWeek(sunday.addDays(-7));
    EXPECT_EQ(shownProject(), QVariant(qlonglong(openProjectID)));
    setWeek(pastSunday);
    EXPECT_EQ(shownProject(), QVariant());
    pickProject(closedProjectID);
    typeComment(QStringLiteral("Handed over the archive"));
    cclick(QStringLiteral("save"));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(stored(), QList<QStringList>{row(pastSunday, closedProjectID,
                                               QStringLiteral("Handed over the archive"))});

    // Viewing and modifying: the list keeps every project, whatever the calendar shows.
    for (const char *command : {"", "modify"}) {
        if (*command)
            cclick(QLatin1String(command));
        setWeek(sunday);
        EXPECT_TRUE(projectsListed().contains(openProjectID)) << command;
        EXPECT_TRUE(projectsListed().contains(closedProjectID)) << command;
    }
}

TEST_P(CommentsWindowTest, SaveRefusesAWeekdayAMissingProjectAndASecondCommentForTheWeek)
{
    storeComment(sunday, openProjectID, QStringLiteral("First"));
    openComments();
    ASSERT_EQ(shownComment(), QStringLiteral("First"));

    // A Monday.
    cclick(QStringLiteral("new"));
    pickProject(openProjectID);
    setWeek(sunday.addDays(-6));
    typeComment(QStringLiteral("On a Monday"));
    cclick(QStringLiteral("save"));
    EXPECT_EQ(boxes.prompts(), QStringList{"Date must be a Week Ending Date ending on a Sunday"});
    EXPECT_EQ(gintEditMode[0], EditAdding);

    // No project.
    boxes.shown.clear();
    setWeek(sunday);
    cc(QStringLiteral("cboProject")).setListIndex(-1);
    cclick(QStringLiteral("save"));
    EXPECT_EQ(boxes.prompts(), QStringList{"Please select a Project"});
    EXPECT_EQ(gintEditMode[0], EditAdding);

    // The same project and week again: the duplicate warning; the typed comment stays.
    boxes.shown.clear();
    pickProject(openProjectID);
    cclick(QStringLiteral("save"));
    EXPECT_EQ(boxes.prompts(), QStringList{"This record already exists in the database.\r\n"
                                           "Either use another Name for your entry -or-\r\n"
                                           "Cancel this ADD And modify The original record"});
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_EQ(shownComment(), QStringLiteral("On a Monday"));
    EXPECT_EQ(stored(), QList<QStringList>{row(sunday, openProjectID, "First")});

    // Cancel shows the comment on display before New.
    boxes.answer(vbYes);
    cclick(QStringLiteral("cancel"));
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_EQ(shownComment(), QStringLiteral("First"));
}

TEST_P(CommentsWindowTest, ModifyRewritesTheTextAloneAndDeleteRemovesTheComment)
{
    storeComment(sunday, openProjectID, QStringLiteral("Old text"));
    storeComment(sunday.addDays(-7), openProjectID, QStringLiteral("Earlier"));
    openComments();
    ASSERT_EQ(shownComment(), QStringLiteral("Old text"));

    cclick(QStringLiteral("modify"));
    EXPECT_EQ(gintEditMode[0], EditModifying);
    // Another week picked while modifying is never written, so it is not refused either.
    setWeek(sunday.addDays(1));
    typeComment(QStringLiteral("New text"));
    cclick(QStringLiteral("save"));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(stored(), (QList<QStringList>{row(sunday, openProjectID, "New text"),
                                            row(sunday.addDays(-7), openProjectID, "Earlier")}));

    cclick(QStringLiteral("movenext"));
    EXPECT_EQ(shownComment(), QStringLiteral("Earlier"));
    boxes.answer(vbYes);
    cclick(QStringLiteral("delete"));
    EXPECT_EQ(boxes.prompts(), QStringList{"Are you sure you want to delete this record?"});
    EXPECT_EQ(stored(), QList<QStringList>{row(sunday, openProjectID, "New text")});
}

// New starts with the week, so the focus goes to the calendar; Modify changes the text alone.
TEST_P(CommentsWindowTest, NewPutsTheFocusInTheCalendarAndModifyInTheComment)
{
    storeComment(sunday, openProjectID, QStringLiteral("Week"));
    openComments();
    const struct
    {
        const char *command, *field;
    } cases[] = {{"new", "CalEndDate"}, {"modify", "txtComments"}};
    for (const auto &c : cases) {
        cclick(QLatin1String(c.command));
        QWidget *field = cc(QLatin1String(c.field)).widget();
        QWidget *focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && (focus == field || field->isAncestorOf(focus)))
            << c.command << ": the focus is in "
            << (focus ? focus->objectName().toStdString() : std::string("nothing"));
        cclick(QStringLiteral("cancel"));
        EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
    }
}

// A saved comment's week never changes, and the calendar beside it shows that week: Enter in the
// comment box moves the focus on, and whatever the user then types (a date, arrows, page keys) or
// clicks in the calendar leaves it on the comment's Sunday, while the comment is viewed and while
// it is modified. The first click into the comment box after Modify takes the focus, and the
// typing goes there.
TEST_P(CommentsWindowTest, TheCalendarKeepsTheWeekOfTheCommentOnDisplay)
{
    storeComment(sunday, openProjectID, QStringLiteral("Week"));
    openComments();
    ASSERT_EQ(week(), sunday);
    auto *box = static_cast<QPlainTextEdit *>(commentBox());
    for (const char *command : {"", "modify"}) {
        SCOPED_TRACE(*command ? command : "viewing");
        clickAhead(box->viewport());
        if (*command) {
            cclick(QLatin1String(command));
            clickAhead(box->viewport());
            keysAhead({Qt::Key_End});
            typeAhead(QStringLiteral(", changed"));
            letTheProgramTakeIt();
            EXPECT_TRUE(focusIn(box)) << "the focus is in "
                                      << (focusWidget() ? focusWidget()->objectName().toStdString()
                                                        : std::string("nothing"));
            EXPECT_EQ(shownComment(), QStringLiteral("Week, changed"));
        }
        typeAhead(QStringLiteral("\r12/11/2023\r"));
        keysAhead({Qt::Key_Left, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_End});
        typeAhead(QStringLiteral("31"));
        letTheProgramTakeIt();
        clickOtherDayAhead();
        keysAhead({Qt::Key_Right});
        letTheProgramTakeIt();
        // A date typed into a calendar would take effect a moment later.
        QTest::qWait(calendar()->dateEditAcceptDelay() + 200);
        EXPECT_EQ(md(week()), md(sunday));
        EXPECT_EQ(shownProject(), QVariant(qlonglong(openProjectID)));
    }
    cclick(QStringLiteral("save"));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
    const QString saved = stored().value(0).value(2);
    EXPECT_TRUE(saved.startsWith(QStringLiteral("Week, changed"))) << saved.toStdString();
    EXPECT_EQ(stored(), QList<QStringList>{row(sunday, openProjectID, saved)});
    EXPECT_EQ(md(week()), md(sunday));
}

// While a comment is added, the calendar is where its week is chosen: a key that moves the day
// takes effect at once, and the week the calendar shows is the week saved, also once the window
// shows the saved comment. Digits typed into the calendar change nothing later on.
TEST_P(CommentsWindowTest, WhileAddingTheWeekShownIsTheWeekSaved)
{
    openComments();
    setWeek(sunday);
    cclick(QStringLiteral("new"));
    ASSERT_TRUE(focusIn(calendar()));
    keysAhead({Qt::Key_Down});
    typeAhead(md(sunday.addDays(21)));
    letTheProgramTakeIt();
    const QDate chosen = week();
    EXPECT_EQ(md(chosen), md(sunday.addDays(7)));
    pickProject(openProjectID);
    typeComment(QStringLiteral("Chosen by keys"));
    cclick(QStringLiteral("save"));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(stored(), QList<QStringList>{row(chosen, openProjectID, "Chosen by keys")});
    QTest::qWait(calendar()->dateEditAcceptDelay() + 200);
    EXPECT_EQ(md(week()), md(chosen));
    EXPECT_EQ(shownComment(), QStringLiteral("Chosen by keys"));
}

// Whatever year the user types into the calendar's year box while a comment is added, the Sunday
// then clicked is a week that every date field takes, and the comment is stored for it. A comment
// stored with a week beyond that range still shows its own week.
TEST_P(CommentsWindowTest, TheWeekPickedStaysInTheDateFieldsRange)
{
    // The project runs on, so every week lists it.
    exec(QStringLiteral("UPDATE Projects SET EndDate = NULL WHERE ID = ?"),
         {Variant(openProjectID)});
    const QDate beyond(9999, 3, 14);
    storeComment(beyond, openProjectID, QStringLiteral("Beyond"));
    openComments();
    EXPECT_EQ(md(week()), md(beyond));
    auto *yearButton =
        calendar()->findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"));
    auto *yearBox = calendar()->findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit"));
    auto *days = calendar()->findChild<QTableView *>();
    ASSERT_TRUE(yearButton && yearBox && days);
    const char *const years[] = {"0100", "0500", "0999", "9999"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(years[i]);
        cclick(QStringLiteral("new"));
        ASSERT_EQ(gintEditMode[0], EditAdding);
        yearButton->click();
        QCoreApplication::processEvents();
        QTest::keyClicks(yearBox, QLatin1String(years[i]));
        QTest::keyClick(yearBox, Qt::Key_Return);
        QCoreApplication::processEvents();
        // A Sunday of the month the calendar now shows, another each time.
        const int year = calendar()->yearShown(), month = calendar()->monthShown();
        QModelIndex sundayCell;
        int sundays = 0;
        bool inMonth = false;
        for (int r = 0; r < days->model()->rowCount() && !sundayCell.isValid(); ++r)
            for (int c = 0; c < days->model()->columnCount(); ++c) {
                const QModelIndex index = days->model()->index(r, c);
                bool number = false;
                const int day = index.data().toInt(&number);
                if (!number)
                    continue;
                if (day == 1)
                    inMonth = !inMonth;
                if (inMonth && QDate(year, month, day).dayOfWeek() == Qt::Sunday &&
                    sundays++ == i) {
                    sundayCell = index;
                    break;
                }
            }
        ASSERT_TRUE(sundayCell.isValid()) << year << "-" << month;
        const QPoint at = days->visualRect(sundayCell).center();
        QTest::mousePress(days->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(days->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        const QDate picked = week();
        EXPECT_EQ(picked.dayOfWeek(), Qt::Sunday) << md(picked).toStdString();
        pickProject(openProjectID);
        const QString text = QStringLiteral("Typed year %1").arg(QLatin1String(years[i]));
        typeComment(text);
        cclick(QStringLiteral("save"));
        EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
        const auto rs =
            gcnnMaster.OpenRecordset(QStringLiteral("SELECT CommentDate FROM Comments WHERE "
                                                    "Comment = ?"),
                                     {Variant(text)});
        ASSERT_FALSE(rs->EOF_());
        const QDate saved = rs->value(QStringLiteral("CommentDate")).toQDate();
        EXPECT_EQ(md(saved), md(picked));
        EXPECT_GE(saved, kFirstEntryDate) << md(saved).toStdString();
        EXPECT_LE(saved, kLastEntryDate) << md(saved).toStdString();
    }
}

// The user leaves the comments window in the middle of an addition, looks at another log in the
// main window (whose activation reloads its logs onto slot 0) and comes back: the typed comment is
// still there, and Save adds it rather than changing the comment that was on display.
TEST_P(CommentsWindowTest, AnAdditionSurvivesAVisitToTheMainWindow)
{
    storeComment(sunday.addDays(-7), openProjectID, QStringLiteral("Last week"));
    ctl(QStringLiteral("SSTab1")).setTab(1);
    QCoreApplication::processEvents();
    openComments();
    ASSERT_EQ(shownComment(), QStringLiteral("Last week"));

    setWeek(sunday);
    cclick(QStringLiteral("new"));
    pickProject(openProjectID);
    typeComment(QStringLiteral("Typed before the visit"));

    activate(window());
    EXPECT_EQ(gstrMsgTitle, QStringLiteral("Main Menu"));
    activate(comments());
    EXPECT_EQ(shownComment(), QStringLiteral("Typed before the visit"));
    EXPECT_EQ(gintEditMode[0], EditAdding);
    cclick(QStringLiteral("save"));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(stored(), (QList<QStringList>{row(sunday, openProjectID, "Typed before the visit"),
                                            row(sunday.addDays(-7), openProjectID, "Last week")}));
}

TEST_P(CommentsWindowTest, ATimeEntryInEditSurvivesAVisitToTheComments)
{
    addTime(monday, "08:00", "09:00", "Stored");
    addTime(monday.addDays(2), "08:00", "09:00", "Latest");
    storeComment(sunday, openProjectID, QStringLiteral("Week"));
    openComments();
    const auto timeLog = [this] {
        return rows(QStringLiteral("SELECT Date, StartTime, Activity FROM TimeLog ORDER BY Date"));
    };
    const QList<QStringList> before = timeLog();
    const auto newEntry = [this](const char *activity) {
        click(QStringLiteral("new"));
        type(QStringLiteral("txtDateTime"), md(monday.addDays(1)));
        type(QStringLiteral("txtStartTime"), QStringLiteral("10:00"));
        type(QStringLiteral("txtEndTime"), QStringLiteral("11:00"));
        type(QStringLiteral("cboClient"), QStringLiteral("Acme"));
        type(QStringLiteral("txtActivity"), QLatin1String(activity), false);
    };

    // A new entry typed in the main window, a look at the comments, and back: the entry is still
    // there, being added, and Cancel goes back to the entry that was on display.
    activate(window());
    newEntry("Typed before the visit");
    activate(comments());
    activate(window());
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Typed before the visit"));
    EXPECT_EQ(gintEditMode[0], EditAdding);
    boxes.answer(vbYes);
    click(QStringLiteral("cancel"));
    EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(), QStringLiteral("Latest"));
    EXPECT_EQ(status(), QStringLiteral("Record 2 of 2"));

    // The comment being changed and a new entry of the main window at the same time: each window
    // saves its own, the entry as a new row beside the stored one.
    activate(comments());
    cclick(QStringLiteral("modify"));
    typeComment(QStringLiteral("Week changed"));
    activate(window());
    newEntry("Added beside the comment");
    activate(comments());
    activate(window());
    click(QStringLiteral("save"));
    EXPECT_TRUE(boxes.prompts().mid(1).isEmpty())
        << boxes.prompts().join(QLatin1Char('|')).toStdString();
    const QList<QStringList> after = timeLog();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.first(), before.first());
    EXPECT_EQ(after.last(), before.last());
    EXPECT_EQ(after.value(1).value(2), QStringLiteral("Added beside the comment"));
    activate(comments());
    EXPECT_EQ(gintEditMode[0], EditModifying);
    cclick(QStringLiteral("save"));
    EXPECT_EQ(stored(), (QList<QStringList>{row(sunday, openProjectID, "Week changed")}));
}

TEST_P(CommentsWindowTest, ExitAsksFirstWhileACommentIsBeingTyped)
{
    openComments();
    setWeek(sunday);
    cclick(QStringLiteral("new"));
    pickProject(openProjectID);
    typeComment(QStringLiteral("Not saved yet"));
    activate(window());

    // The program would end with the comment: the main window's Exit and its close box ask first,
    // and No keeps both windows and the comment.
    boxes.answer(vbNo);
    EXPECT_FALSE(window().mnuExit_Click());
    boxes.answer(vbNo);
    EXPECT_FALSE(window().close());
    EXPECT_EQ(boxes.prompts(),
              QStringList(2, QStringLiteral("The changes that you are currently working on have "
                                            "not been saved\r\nDo you want to abandon the changes "
                                            "that you have made?")));
    EXPECT_TRUE(comments().isVisible());
    EXPECT_EQ(shownComment(), QStringLiteral("Not saved yet"));
    activate(comments());
    EXPECT_EQ(gintEditMode[0], EditAdding);

    // Yes ends the program, the comment unsaved.
    activate(window());
    boxes.answer(vbYes);
    EXPECT_THROW(window().mnuExit_Click(), ProgramEnded);
    EXPECT_EQ(boxes.shown.size(), 3);
}

TEST_P(CommentsWindowTest, ReturnShowsTheMainWindowAndTheCloseBoxLeavesNothingOpen)
{
    openComments();
    cclick(QStringLiteral("return"));
    EXPECT_FALSE(frmComments::loaded());
    EXPECT_TRUE(window().isVisible());

    // Closed in the middle of an addition, the typing abandoned: nothing of it stays pending for
    // the main window.
    openComments();
    cclick(QStringLiteral("new"));
    typeComment(QStringLiteral("dropped"));
    ASSERT_TRUE(gblnChangesPending);
    boxes.answer(vbYes);
    comments().close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(frmComments::loaded());
    EXPECT_FALSE(gblnChangesPending);
    EXPECT_NE(gintEditMode[0], EditAdding);
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(stored().isEmpty());
}

// The close box over a comment being modified or added asks Return's abandon-changes question.
// No keeps the window open in its edit with everything typed, which Save then stores; Yes closes
// it and stores nothing. A comment opened for Modify and left untouched closes without a question.
TEST_P(CommentsWindowTest, TheCloseBoxAsksBeforeATypedCommentIsDropped)
{
    const QString question =
        QStringLiteral("The changes that you are currently working on have not been saved\r\nDo "
                       "you want to abandon the changes that you have made?");
    const QStringList kept = {md(sunday.addDays(-7)), QString::number(openProjectID),
                              QStringLiteral("Kept")};
    const struct
    {
        const char *command;
        int mode;
        bool typed;
        int answer; // 0: no question expected
    } cases[] = {
        {"modify", EditModifying, true, vbNo}, {"modify", EditModifying, true, vbYes},
        {"new", EditAdding, true, vbNo},       {"new", EditAdding, true, vbYes},
        {"modify", EditModifying, false, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.command) + (k.typed ? " typed, answer " : " untouched, ") +
                     std::to_string(k.answer));
        exec(QStringLiteral("DELETE FROM Comments"));
        storeComment(sunday.addDays(-7), openProjectID, QStringLiteral("Kept"));
        openComments();
        ASSERT_EQ(gintEditMode[0], EditViewing);
        if (QLatin1String(k.command) == QLatin1String("new"))
            setWeek(sunday);
        cclick(QLatin1String(k.command));
        ASSERT_EQ(gintEditMode[0], k.mode);
        if (k.mode == EditAdding)
            pickProject(openProjectID);
        if (k.typed)
            typeComment(QStringLiteral("Typed before the close box"));
        boxes.shown.clear();
        if (k.answer)
            boxes.answer(k.answer);
        closeAhead(&comments());
        letTheProgramTakeIt();

        EXPECT_EQ(boxes.prompts(), k.answer ? QStringList{question} : QStringList());
        if (k.answer == vbNo) {
            ASSERT_TRUE(frmComments::loaded());
            EXPECT_TRUE(comments().isVisible());
            EXPECT_EQ(gintEditMode[0], k.mode);
            EXPECT_TRUE(gblnChangesPending);
            EXPECT_EQ(shownComment(), QStringLiteral("Typed before the close box"));
            EXPECT_EQ(shownProject(), QVariant(qlonglong(openProjectID)));
            EXPECT_TRUE(enabled(QStringLiteral("save")));
            cclick(QStringLiteral("save"));
            const QStringList saved = {md(k.mode == EditAdding ? sunday : sunday.addDays(-7)),
                                       QString::number(openProjectID),
                                       QStringLiteral("Typed before the close box")};
            if (k.mode == EditAdding)
                EXPECT_EQ(stored(), (QList<QStringList>{saved, kept}));
            else
                EXPECT_EQ(stored(), QList<QStringList>{saved});
            cclick(QStringLiteral("return"));
        } else {
            EXPECT_FALSE(frmComments::loaded());
            EXPECT_FALSE(gblnChangesPending);
            EXPECT_NE(gintEditMode[0], k.mode);
            EXPECT_EQ(stored(), QList<QStringList>{kept});
        }
        activate(window());
    }
}

// A comment modified and typed, then in the main window beside it a new entry saved, a new entry
// cancelled, or a new entry typed: the main window's questions are about its own entry alone, and
// the comments window's close box and Return still ask before the typed comment goes. No keeps the
// comment in its edit; Yes closes the window and stores nothing of it.
TEST_P(CommentsWindowTest, ACommentTypedBesideTheMainWindowIsNeverDroppedWithoutAQuestion)
{
    const QString question =
        QStringLiteral("The changes that you are currently working on have not been saved\r\nDo "
                       "you want to abandon the changes that you have made?");
    int entries = 0;
    // A new time entry of the main window, typed whole; each at an hour of its own.
    const auto newEntry = [&] {
        click(QStringLiteral("new"));
        ++entries;
        type(QStringLiteral("txtDateTime"), md(monday.addDays(1)));
        type(QStringLiteral("txtStartTime"),
             QStringLiteral("%1:00").arg(7 + entries, 2, 10, QChar('0')));
        type(QStringLiteral("txtEndTime"),
             QStringLiteral("%1:30").arg(7 + entries, 2, 10, QChar('0')));
        type(QStringLiteral("cboClient"), QStringLiteral("Acme"));
        type(QStringLiteral("txtActivity"), QStringLiteral("Typed beside the comment"), false);
    };
    const struct
    {
        const char *what;
        std::function<void()> inMainWindow;
        int mainWindowAsks; // about its own entry
        bool entryLeft;
    } cases[] = {
        {"an entry saved",
         [&] {
             newEntry();
             click(QStringLiteral("save"));
         },
         0, false},
        {"a new entry cancelled",
         [&] {
             click(QStringLiteral("new"));
             boxes.answer(vbYes);
             click(QStringLiteral("cancel"));
         },
         1, false},
        {"a new entry typed",
         [&] {
             newEntry();
             // Its own Cancel asks about its own entry; No keeps it.
             boxes.answer(vbNo);
             click(QStringLiteral("cancel"));
             EXPECT_EQ(ctl(QStringLiteral("txtActivity")).Text(),
                       QStringLiteral("Typed beside the comment"));
         },
         1, true},
    };
    const QList<QStringList> kept = {row(sunday, openProjectID, QStringLiteral("Stored"))};
    storeComment(sunday, openProjectID, QStringLiteral("Stored"));
    for (const auto &c : cases)
        for (const bool closeBox : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (closeBox ? ", close box" : ", Return"));
            openComments();
            cclick(QStringLiteral("modify"));
            typeComment(QStringLiteral("Typed beside the main window"));
            activate(window());
            boxes.shown.clear();
            c.inMainWindow();
            EXPECT_EQ(boxes.prompts(), QStringList(c.mainWindowAsks, question));

            activate(comments());
            for (const int answer : {vbNo, vbYes}) {
                ASSERT_TRUE(frmComments::loaded());
                EXPECT_EQ(gintEditMode[0], EditModifying);
                EXPECT_EQ(shownComment(), QStringLiteral("Typed beside the main window"));
                EXPECT_TRUE(enabled(QStringLiteral("save")));
                boxes.shown.clear();
                boxes.answer(answer);
                if (closeBox) {
                    closeAhead(&comments());
                    letTheProgramTakeIt();
                } else {
                    cclick(QStringLiteral("return"));
                }
                EXPECT_EQ(boxes.prompts(), QStringList{question});
            }
            EXPECT_FALSE(frmComments::loaded());
            EXPECT_EQ(stored(), kept);

            // The main window's own entry is still its own.
            activate(window());
            EXPECT_EQ(gblnChangesPending, c.entryLeft);
            if (c.entryLeft) {
                boxes.answer(vbYes);
                click(QStringLiteral("cancel"));
            }
        }
}

// The user clicks the main window's title while typing a comment and comes back at once, while the
// main window is still loading its logs (refilling the client list of the entry it shows), and
// clicks the close box: the close box asks, the comment goes on being modified with everything
// typed, and Save stores it.
TEST_P(CommentsWindowTest, ACommentSurvivesComingBackWhileTheMainWindowLoads)
{
    const QString question =
        QStringLiteral("The changes that you are currently working on have not been saved\r\nDo "
                       "you want to abandon the changes that you have made?");
    addTime(monday, "08:00", "09:00", "Shown in the main window");
    storeComment(sunday, openProjectID, QStringLiteral("Stored"));
    openComments();
    activate(window());
    ASSERT_FALSE(ctl(QStringLiteral("cboClient")).Text().isEmpty());
    activate(comments());
    cclick(QStringLiteral("modify"));
    typeComment(QStringLiteral("Typed before the visit"));

    activateAhead(
        &comments(), [this] { return status() == QStringLiteral("Loading Main Menu Screen"); },
        [this] { closeAhead(&comments()); });
    boxes.shown.clear();
    boxes.answer(vbNo);
    activate(window());
    letTheProgramTakeIt();

    EXPECT_EQ(boxes.prompts(), QStringList{question});
    ASSERT_TRUE(frmComments::loaded());
    EXPECT_TRUE(comments().isVisible());
    EXPECT_EQ(gintEditMode[0], EditModifying);
    EXPECT_EQ(shownComment(), QStringLiteral("Typed before the visit"));
    EXPECT_TRUE(enabled(QStringLiteral("save")));
    cclick(QStringLiteral("save"));
    EXPECT_EQ(stored(), QList<QStringList>{row(sunday, openProjectID, "Typed before the visit")});
}

// A comment typed beside the client window (the main window hidden under it): the client window's
// New starts a client as it always does, Active ticked and Save offered at once, and the comment is
// still asked about before it goes.
TEST_P(CommentsWindowTest, ANewClientBesideATypedCommentStartsAsAlways)
{
    const QString question =
        QStringLiteral("The changes that you are currently working on have not been saved\r\nDo "
                       "you want to abandon the changes that you have made?");
    openComments();
    setWeek(sunday);
    cclick(QStringLiteral("new"));
    pickProject(openProjectID);
    typeComment(QStringLiteral("Typed beside the clients"));
    activate(window());
    window().mnuClients_Click();
    QCoreApplication::processEvents();
    frmClients &clients = frmClients::instance();
    activate(clients);
    boxes.shown.clear();
    clients.toolbar()->click(QStringLiteral("new"));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(clients.control(QStringLiteral("chkActive")).Value().toInt(), 1);
    EXPECT_TRUE(clients.toolbar()->buttonEnabled(QStringLiteral("save")));
    boxes.answer(vbYes);
    clients.toolbar()->click(QStringLiteral("cancel"));

    activate(comments());
    EXPECT_EQ(gintEditMode[0], EditAdding);
    boxes.answer(vbNo);
    closeAhead(&comments());
    letTheProgramTakeIt();
    EXPECT_EQ(boxes.prompts(), QStringList(2, question));
    ASSERT_TRUE(frmComments::loaded());
    EXPECT_EQ(shownComment(), QStringLiteral("Typed beside the clients"));
}

INSTANTIATE_TEST_SUITE_P(Engines, CommentsWindowTest,
                         ::testing::Values(Engine::File, Engine::Server), [](const auto &info) {
                             return info.param == Engine::File ? "File" : "Server";
                         });

} // namespace
} // namespace zentrak::test
