// The hostile-input suite: every entry field of every record window is given each value of the
// shared table (tests/support/HostileInput) through the window and saved. Each case must leave the
// program running and either write the row with exactly the values the window shows, or write
// nothing and show a message that names the field; no other row may change, and the database
// passes its integrity check. The suite runs on the database file and on the MariaDB server.
//
// A window joins the suite with one table, a HostileWindow: how it is opened, how a valid entry
// is started on a tab, the rows it may write and the fields tried with the names a refusal may
// give them. Add a function that returns the table and one TEST_P that runs it.

#include "support/HostileInput.h"
#include "MainWindowFixture.h"

#include "app/frmSetup.h"
#include "clients/ProjectFigures.h"
#include "clients/frmClients.h"
#include "clients/frmPOs.h"
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/RecordWindow.h"
#include "framework/SetToolBar.h"
#include "jobsearch/frmCover.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Toolbar.h"
#include "platform/vb/Format.h"
#include "platform/vb/Runtime.h"
#include "timelog/MainMenu.h"
#include "timelog/frmComments.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zentrak::test {
namespace {

// Declared early because HostileWindow's callbacks take the fixture by reference before the class
// is defined.
class HostileInputTest;

// A row as written, read by column name.
struct SavedRow
{
    // Both members are references: a SavedRow must not outlive the Rows entry and the snapshot row
    // it was built from. In runCases both live through the whole case.
    const QStringList &columns;
    const QList<Variant> &values;
    // Finds the column by name in the same order the snapshot selected the columns. A column the
    // Rows entry does not list gives null rather than failing; for example, asking the Comments
    // rows for PONumber returns null.
    Variant operator()(const char *column) const
    {
        const qsizetype at = columns.indexOf(QLatin1String(column));
        return at < 0 ? Variant::null() : values[at];
    }
};

// One window's entry in the suite, read by HostileInputTest::run and runCases. `open` gives the
// window, and `startEntry` puts it into a valid entry before each case. `rows` says which table to
// snapshot for a field's tab, and the optional callbacks change how the written row is found and
// compared.
struct HostileWindow
{
    // A field to try. Its control must have a binding in the window's spec, and at least one of
    // `names` must appear, case-insensitively, in the prompt of any message that refuses a value.
    struct Field
    {
        const char *control;
        QStringList names; // what a refusal may call the field
    };
    // The table one tab writes. runCases takes the last Rows entry whose tab equals the tried
    // field's binding tab, and snapshot selects exactly these columns in this order.
    struct Rows
    {
        int tab;
        QString table;
        QStringList columns; // the columns the tab's fields write
        // On the shared server only the rows this test may touch are compared.
        QString serverFilter;
        // The filter's values; unset: the test's week and the far dates.
        std::function<QList<Variant>(HostileInputTest &)> serverParams = {};
    };
    // Heads each case's trace, followed by the control and the value's label.
    QString name;
    // Called once per run, before any field is tried. It returns the window whose controls and
    // toolbar the cases drive.
    std::function<RecordWindow &(HostileInputTest &)> open;
    // Starts an entry with valid values in every field; `serial` keeps the entries apart, `field`
    // is the field about to be tried.
    std::function<void(HostileInputTest &, RecordWindow &, int tab, int serial,
                       const QString &field)>
        startEntry;
    QList<Rows> rows;
    // Tried in this order. Each field meets every value of hostileValues(), so a run makes fields
    // × values cases.
    QList<Field> fields;
    // Where a save shows another row than the one written (a list read again): brings the written
    // row on screen as the user would find it.
    std::function<void(HostileInputTest &, RecordWindow &, int tab, const SavedRow &)> showSaved =
        {};
    // How the window's own display shows a written column where the binding does not say (a field
    // the window fills itself); nullopt: compared by the binding.
    std::function<std::optional<QString>(const QString &control, const SavedRow &)> shows = {};
    // Runs the cases while the window is up as the program shows it (a modal dialog, questions
    // the window asks on the way); unset: the cases run at once.
    std::function<void(HostileInputTest &, const std::function<void()> &cases)> host = {};
    // Some value is refused; false for a window whose fields take any text.
    bool refusesSome = true;
    // A save keeps what the field showed (a page of plain text, which a save neither reads as a
    // figure nor rewrites): the written row's field shows that text again, not a cut of it.
    bool keepsShown = false;
};

// Runs three rounds of deferred deletes and event processing, so work that one round posts (a
// window closed, a dialog shown, a list read again) is handled before the test looks again.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// Decides whether enter() types the text key by key. Only texts of up to 64 characters, all
// printable ASCII (space to '~'), qualify. For example, "abc" is typed, while a text with a tab or
// an accented letter, or one of 65 characters, is inserted in one step.
bool isPlainTyping(const QString &text)
{
    if (text.size() > 64)
        return false;
    for (QChar c : text)
        if (!c.isPrint() || c.unicode() > 0x7e)
            return false;
    return true;
}

// How the window shows a column's value in its field (the binding's own way).
QString shownAs(const FieldBinding &b, const Variant &v)
{
    if (v.isNull() || v.isEmpty())
        return QString();
    if (b.show)
        return b.show(v);
    if (!b.format.isEmpty())
        return Format(v, b.format);
    if (b.bind == Bind::Date)
        return Format(v, QStringLiteral("MM/DD/YYYY"));
    if (b.bind == Bind::Time)
        return Format(v, QStringLiteral("HH:MM"));
    return v.str();
}

using Snapshot = QList<QList<Variant>>;

// A line break or another control character: what a single-line field never holds, since no key
// types one into it.
bool breaksTheLine(const QString &text)
{
    for (QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    return false;
}

// The far dates of the shared values that an entry takes (1752 and 1899): on the shared server no
// other test writes entries between these two.
const QDate kFarFrom(1700, 1, 1);
// Every query that uses these bounds treats the upper one as exclusive (Date < ?), so the range
// holds every day before kFarTo.
const QDate kFarTo(1900, 1, 1);

// Joins a row's values with '|' and writes null as <Null>, so rows compare as text and a null
// never matches an empty string.
QString rowText(const QList<Variant> &row)
{
    QStringList parts;
    for (const Variant &v : row)
        parts << (v.isNull() ? QStringLiteral("<Null>") : v.str());
    return parts.join(QLatin1Char('|'));
}

// Parameterised by Engine. SetUp starts the program on that engine, and the public helpers below
// let the HostileWindow callbacks drive a window the way a user would.
class HostileInputTest : public MainWindowTest
{
public:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
    }

    // Cleanup runs only on the server, where the database outlives the test. Each step swallows
    // its own exceptions, so one failed DELETE stops neither the rest nor the base TearDown.
    void TearDown() override
    {
        if (engine == Engine::Server && gcnnMaster.State() == adStateOpen) {
            // Entries dated far from the test's week are the logs' cases' alone: only the test
            // that wrote them removes them, while another may still be writing its own.
            for (const char *table : {"TimeLog", "MileageLog", "LunchLog"}) {
                // Only logs that this test's run listed in checkedTables are cleared. A test of
                // another window thus leaves alone the far-date entries of a log test that is
                // still running.
                if (!checkedTables.contains(QLatin1String(table)))
                    continue;
                try {
                    exec(QStringLiteral("DELETE FROM %1 WHERE Date >= ? AND Date < ?")
                             .arg(QLatin1String(table)),
                         {Variant(kFarFrom), Variant(kFarTo)});
                } catch (const std::exception &) {
                }
            }
            // savedUserInfo stays empty unless the sender-details window's open saved the rows, so
            // no other test rewrites UserInfo.
            if (!savedUserInfo.isEmpty())
                restoreUserInfo();
            // The rows of the client, comments and job-application windows' cases.
            try {
                exec(QStringLiteral("DELETE FROM POs WHERE ClientID = ? OR ClientID = ?"),
                     {Variant(clientID), Variant(otherClientID)});
                exec(QStringLiteral("DELETE FROM Comments WHERE ProjectID = ? OR ProjectID = ?"),
                     {Variant(openProjectID), Variant(closedProjectID)});
                // The agency of the Agencies page's cases bears the client's ID.
                if (checkedTables.contains(QStringLiteral("Agencies")))
                    exec(QStringLiteral("DELETE FROM Agencies WHERE ID = ?"), {Variant(clientID)});
                // ownCoverRow stays 0 unless coverWindow's open found the row it inserted, so
                // other tests delete no Cover1 row.
                if (ownCoverRow != 0)
                    exec(QStringLiteral("DELETE FROM Cover1 WHERE RowKey = ?"),
                         {Variant(ownCoverRow)});
            } catch (const std::exception &) {
            }
        }
        MainWindowTest::TearDown();
    }

    // Types the text into the field as the user would (a long or unusual text is pasted), then
    // leaves it, so the field's rules run.
    void enter(RecordWindow &w, const QString &field, const QString &text)
    {
        // Focus comes first and the content is then selected, so the new text replaces what the
        // field held rather than adding to it. An empty text becomes a Delete on the selection.
        Control &c = w.control(field);
        QWidget *widget = c.widget();
        widget->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            line->selectAll();
            // Plain text is typed so each key passes through the field's own handling as for a
            // user; any other text arrives in one step, as a paste would.
            if (text.isEmpty())
                QTest::keyClick(line, Qt::Key_Delete);
            else if (isPlainTyping(text))
                QTest::keyClicks(line, text);
            else
                line->insert(text);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) {
            // A multi-line field is always filled with insertPlainText, plain text included, so
            // its line breaks arrive as they are.
            memo->selectAll();
            if (text.isEmpty())
                QTest::keyClick(memo, Qt::Key_Delete);
            else
                memo->insertPlainText(text);
        } else {
            // ADD_FAILURE records the failure and carries on, so the Tab below still leaves the
            // widget.
            ADD_FAILURE() << field.toStdString() << " is no text field";
        }
        // Tab is sent to whatever holds focus now, since focusing or filling the field may have
        // moved it; leaving the field is what runs its rules.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    // Selects the first item whose text matches exactly by setting ListIndex, as a click would. No
    // match is a non-fatal failure and leaves the list as it was.
    void selectItem(RecordWindow &w, const QString &list, const QString &text)
    {
        Control &c = w.control(list);
        for (int i = 0; i < c.ListCount(); ++i) {
            if (c.List(i) == text) {
                c.setListIndex(i);
                QCoreApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString() << " in " << list.toStdString();
    }

    // Clicks a toolbar button by its key (new, modify, save, cancel), then settles, so the message
    // boxes and redisplay the click causes are over before the caller looks.
    void clickButton(RecordWindow &w, const QString &key)
    {
        w.toolbar()->click(key);
        settle();
    }

    // Reads every row of the Rows table in the listed columns. On the file, or with no filter, the
    // whole table is read. On the server with a filter, only the rows it picks are read: by
    // default the four ? are the test's Monday, that Monday plus six days, and the far range.
    Snapshot snapshot(const HostileWindow::Rows &r)
    {
        QString sql = QStringLiteral("SELECT ") + r.columns.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM ") + r.table;
        QList<Variant> params;
        if (engine == Engine::Server && !r.serverFilter.isEmpty()) {
            sql += QStringLiteral(" WHERE ") + r.serverFilter;
            params = r.serverParams ? r.serverParams(*this)
                                    : QList<Variant>{Variant(monday), Variant(monday.addDays(6)),
                                                     Variant(kFarFrom), Variant(kFarTo)};
        }
        Snapshot out;
        auto rs = gcnnMaster.OpenRecordset(sql, params);
        for (; !rs->EOF_(); rs->MoveNext()) {
            QList<Variant> row;
            for (int i = 0; i < rs->FieldCount(); ++i)
                row << rs->Fields(i).Value();
            out << row;
        }
        return out;
    }

    // On the file it runs SQLite's integrity_check, whose single row must read "ok". On the server
    // it runs CHECK TABLE on the three logs, UserInfo and every table of this run; only the last
    // Msg_text of each result is kept, and it must read OK in any letter case.
    bool integrityHolds()
    {
        if (engine == Engine::File) {
            auto rs = gcnnMaster.OpenRecordset(QStringLiteral("PRAGMA integrity_check"));
            return !rs->EOF_() && rs->Fields(0).Value().str() == QStringLiteral("ok");
        }
        QStringList tables{QStringLiteral("TimeLog"), QStringLiteral("MileageLog"),
                           QStringLiteral("LunchLog"), QStringLiteral("UserInfo")};
        // Adds the run's own tables without repeats, so Cover1, listed twice by the
        // job-application window, is checked once.
        for (const QString &own : std::as_const(checkedTables))
            if (!tables.contains(own))
                tables << own;
        for (const QString &table : std::as_const(tables)) {
            auto rs = gcnnMaster.OpenRecordset(QStringLiteral("CHECK TABLE %1").arg(table));
            QString status;
            for (; !rs->EOF_(); rs->MoveNext())
                status = rs->value(QStringLiteral("Msg_text")).str();
            if (status.compare(QStringLiteral("OK"), Qt::CaseInsensitive) != 0)
                return false;
        }
        return true;
    }

    // Keeps the UserInfo rows as text, so restoreUserInfo can write them back after the
    // sender-details cases on the server.
    void saveUserInfo()
    {
        savedUserInfo = rows(QStringLiteral("SELECT UserName, UserAddress, UserCityStZip, "
                                            "Company, Phone, Mobile, Email, Web, FAX "
                                            "FROM UserInfo"));
    }

    // Replaces the whole UserInfo table with the saved rows, binding each value as a string in the
    // column order of saveUserInfo's SELECT. Failures are swallowed because this runs from
    // TearDown.
    void restoreUserInfo()
    {
        try {
            exec(QStringLiteral("DELETE FROM UserInfo"));
            for (const QStringList &row : std::as_const(savedUserInfo)) {
                QList<Variant> values;
                for (const QString &v : row)
                    values << Variant(v);
                exec(QStringLiteral("INSERT INTO UserInfo (UserName, UserAddress, UserCityStZip, "
                                    "Company, Phone, Mobile, Email, Web, FAX) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     values);
            }
        } catch (const std::exception &) {
        }
    }

    // Shows the row of the tab's list whose column holds the value, where the moves would land.
    bool showRow(RecordWindow &w, int tab, const QString &column, const Variant &value)
    {
        Recordset *rs = w.recordset(tab);
        // No recordset, or an empty one, counts as a miss before any move is made.
        if (!rs || rs->RecordCount() < 1)
            return false;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            if (rs->value(column).str() == value.str()) {
                w.DisplayFields(tab);
                w.recountPosition(tab);
                settle();
                return true;
            }
        }
        rs->MoveFirst();
        return false;
    }

    // Closes the purchase-order dialog whenever it comes up modally while `body` runs: the
    // client window opens it for a number it does not know, and the user leaves it unsaved.
    void closingOrderDialogs(const std::function<void()> &body)
    {
        // Polls every 5 ms while body runs. The timer fires only inside the event loops body
        // enters (settle, a modal dialog); each time the dialog is up modally, the handler counts
        // it in dialogsClosed and closes it.
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (frmPOs::loaded() && frmPOs::instance().isModalShown()) {
                ++dialogsClosed;
                closeOrderDialog();
            }
        });
        closer.start();
        body();
        closer.stop();
    }

    // Runs `body` once the purchase-order dialog is up modally (within 5 seconds), then closes it;
    // the flag tells whether it ran.
    // The user closes the purchase-order dialog, abandoning whatever it still holds unsaved.
    void closeOrderDialog()
    {
        // Yes is queued before close only when the dialog holds unsaved changes, so an answer is
        // set just for a dialog with pending changes.
        if (changesPendingFor(frmPOs::instance()))
            boxes.answer(vbYes);
        frmPOs::instance().close();
    }

    // Returns at once. The timer and the clock live on the heap so they outlive this call, and the
    // timer's own handler frees them. The caller must do what brings the dialog up after this call
    // and read the flag once that action has returned.
    std::shared_ptr<bool> whileOrderDialogUp(const std::function<void()> &body)
    {
        auto ran = std::make_shared<bool>(false);
        auto *timer = new QTimer;
        auto *clock = new QElapsedTimer;
        clock->start();
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [this, timer, clock, body, ran] {
            const bool up = frmPOs::loaded() && frmPOs::instance().isModalShown();
            // Keeps waiting while the dialog is down and less than 5000 ms have passed; after that
            // it gives up with the flag still false.
            if (!up && clock->elapsed() < 5000)
                return;
            // Stopped and scheduled for deletion before body runs, so a nested event loop inside
            // body cannot fire this handler a second time.
            timer->stop();
            timer->deleteLater();
            delete clock;
            if (up) {
                // The dialog is made the active window so that focus, key clicks and settle act on
                // it and not on the client window beneath.
                QApplication::setActiveWindow(&frmPOs::instance());
                settle();
                *ran = true;
                // Nothing may escape into the dialog's event loop.
                try {
                    body();
                } catch (const ProgramEnded &) {
                    ADD_FAILURE() << "the program ended";
                } catch (const std::exception &e) {
                    ADD_FAILURE() << e.what();
                }
            }
            // Whatever the cases leave loaded is closed, unsaved changes included, so the modal
            // loop ends and the action that opened the dialog can return.
            if (frmPOs::loaded())
                closeOrderDialog();
        });
        timer->start();
        return ran;
    }

    // These give the table callbacks, which are lambdas outside the class, the fixture's exec, its
    // week, its client and project, and its engine.
    void execute(const QString &sql, const QList<Variant> &params = {}) const { exec(sql, params); }
    void run(const HostileWindow &table);
    void runCases(const HostileWindow &table);
    QDate week() const { return monday; }
    long client() const { return clientID; }
    long project() const { return openProjectID; }
    Engine db() const { return engine; }

    // Filled only by saveUserInfo; if it is not empty, TearDown restores UserInfo.
    QList<QStringList> savedUserInfo;
    // Filled by run from the Rows entries, possibly with repeats. TearDown uses it to decide which
    // deletes to run, and integrityHolds uses it to decide which tables to check.
    QStringList checkedTables;
    // The RowKey of the Cover1 row that coverWindow inserts; 0 until it is found.
    long ownCoverRow = 0;
    // Counted by closingOrderDialogs; the projects page's host expects at least one.
    int dialogsClosed = 0;
};

// Returns the first binding whose control name matches exactly, or null. runCases asserts a
// non-null result, so every field in a table must have a binding.
const FieldBinding *bindingOf(const RecordWindow &w, const QString &control)
{
    for (const FieldBinding &b : w.spec().fields)
        if (b.control == control)
            return &b;
    return nullptr;
}

// A month view is read through its value, in the same date format shownAs gives a Date binding, so
// both sides of the comparison are formatted alike.
QString shownText(Control &c)
{
    if (c.kind() == ControlKind::MonthView)
        return Format(c.Value(), QStringLiteral("MM/DD/YYYY"));
    return c.Text();
}

// The run's tables are recorded first, so TearDown cleans them even if a case fails fatally. With
// a host the cases run inside it, and `ran` shows whether the host ever called them.
void HostileInputTest::run(const HostileWindow &table)
{
    for (const HostileWindow::Rows &r : table.rows)
        checkedTables << r.table;
    if (!table.host) {
        runCases(table);
        return;
    }
    bool ran = false;
    table.host(*this, [&] {
        ran = true;
        runCases(table);
    });
    EXPECT_TRUE(ran) << "the window never came up";
}

void HostileInputTest::runCases(const HostileWindow &table)
{
    // For each field it finds the binding's tab and the Rows entry for that tab. Then, for each
    // hostile value, it starts a valid entry, enters the value, checks line breaks, snapshots,
    // saves and snapshots again, and judges the case by whether any message box came up. `serial`
    // keeps growing across all fields, so no two cases share a start time or a name.
    RecordWindow &w = table.open(*this);
    int serial = 0;
    int saved = 0;
    int refused = 0;
    for (const HostileWindow::Field &field : table.fields) {
        const FieldBinding *binding = bindingOf(w, QLatin1String(field.control));
        ASSERT_NE(binding, nullptr) << field.control;
        const int tab = binding->tab;
        const HostileWindow::Rows *rowsOfTab = nullptr;
        for (const HostileWindow::Rows &r : table.rows)
            if (r.tab == tab)
                rowsOfTab = &r;
        ASSERT_NE(rowsOfTab, nullptr) << field.control;

        for (const HostileValue &value : hostileValues()) {
            SCOPED_TRACE(table.name.toStdString() + ": " + field.control + " <- " +
                         value.label.toStdString());
            ++serial;
            try {
                table.startEntry(*this, w, tab, serial, QLatin1String(field.control));
                enter(w, QLatin1String(field.control), value.text);
                Control &tried = w.control(QLatin1String(field.control));
                // Read after the field was left, so this is the text the window kept after its own
                // handling.
                const QString shownBefore = tried.Text();
                // A single-line field keeps no line break; a multi-line one keeps those it has
                // room for.
                const bool oneLine = qobject_cast<QLineEdit *>(tried.widget()) != nullptr;
                const qsizetype lineBreak = value.text.indexOf(QLatin1Char('\n'));
                if (oneLine) {
                    EXPECT_FALSE(breaksTheLine(shownBefore)) << "a single-line field keeps it";
                } else if (lineBreak >= 0 &&
                           (tried.MaxLength() == 0 || lineBreak < tried.MaxLength())) {
                    EXPECT_TRUE(shownBefore.contains(QLatin1Char('\n')))
                        << "a multi-line field drops its line break";
                }
                const Snapshot before = snapshot(*rowsOfTab);
                // Only boxes that the save click raises count; mid cuts away those shown while the
                // entry was started and the value entered.
                const qsizetype boxesBefore = boxes.shown.size();
                clickButton(w, QStringLiteral("save"));
                const QList<RecordedBox> said = boxes.shown.mid(boxesBefore);
                const Snapshot after = snapshot(*rowsOfTab);

                // No message box means the save went through; any box at all is taken as a
                // refusal.
                if (said.isEmpty()) {
                    ++saved;
                    // Written: the tab views the row, which holds what every field shows.
                    EXPECT_EQ(gintEditMode[std::size_t(tab)], EditViewing);
                    // Each row after the save is struck from a copy of the rows before it on an
                    // exact text match, and whatever finds no match is new or changed. For
                    // example, before {A,B} and after {A,B'} leaves B' added and B in rest, which
                    // is one row modified; after {A,B,C} leaves C added and rest empty.
                    QList<QList<Variant>> added;
                    Snapshot rest = before;
                    for (const QList<Variant> &row : after) {
                        bool matched = false;
                        for (qsizetype i = 0; i < rest.size(); ++i) {
                            if (rowText(rest[i]) == rowText(row)) {
                                rest.removeAt(i);
                                matched = true;
                                break;
                            }
                        }
                        if (!matched)
                            added << row;
                    }
                    ASSERT_EQ(added.size(), 1) << "rows added or changed";
                    // Adding leaves every earlier row; modifying changes exactly one.
                    EXPECT_LE(rest.size(), 1) << "rows lost";
                    // The written row, read by column name for the checks below.
                    const SavedRow saved{rowsOfTab->columns, added.first()};
                    if (oneLine) {
                        // The tried field's own column must hold no line break or control
                        // character either, even if the field showed none.
                        EXPECT_FALSE(
                            breaksTheLine(saved(binding->column.toLatin1().constData()).str()))
                            << "stored with a line break or control character";
                    }
                    // Runs before the field comparison, for windows whose save leaves another row
                    // on screen than the one written.
                    if (table.showSaved)
                        table.showSaved(*this, w, tab, saved);
                    for (const FieldBinding &b : w.spec().fields) {
                        if (b.tab != tab)
                            continue;
                        // The window's own display rule comes first; when it returns a text, the
                        // binding is not consulted for that control.
                        if (table.shows) {
                            if (const auto own = table.shows(b.control, saved)) {
                                EXPECT_EQ(*own, shownText(w.control(b.control)))
                                    << "field " << b.control.toStdString();
                                continue;
                            }
                        }
                        // Bindings shown through list item data, display-only bindings, check
                        // boxes and option indexes are not compared as text.
                        if (b.bind == Bind::ItemData || b.bind == Bind::DisplayOnly ||
                            b.bind == Bind::Check || b.bind == Bind::OptionIndex)
                            continue;
                        const qsizetype at = rowsOfTab->columns.indexOf(b.column);
                        // A binding whose column this tab's Rows entry does not select cannot be
                        // compared, so it is passed over.
                        if (at < 0)
                            continue;
                        EXPECT_EQ(shownAs(b, added.first()[at]), shownText(w.control(b.control)))
                            << "column " << b.column.toStdString();
                    }
                    // For windows that keep what was shown, the tried field must also show exactly
                    // what it showed before the save, not just something that formats alike.
                    if (table.keepsShown) {
                        EXPECT_EQ(w.control(QLatin1String(field.control)).Text(), shownBefore)
                            << "the saved value differs from the one shown";
                    }
                } else {
                    ++refused;
                    // Refused: nothing written, the entry kept, and the message names the field.
                    EXPECT_EQ(before.size(), after.size());
                    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i)
                        EXPECT_EQ(rowText(before[i]), rowText(after[i]));
                    // The tab is still editing, so the user's entry outlives the refusal.
                    EXPECT_NE(gintEditMode[std::size_t(tab)], EditViewing);
                    EXPECT_EQ(w.control(QLatin1String(field.control)).Text(), shownBefore);
                    // Passes if any box's prompt holds any of the field's names,
                    // case-insensitively. On failure the first box's prompt is printed.
                    bool named = false;
                    for (const RecordedBox &b : said)
                        for (const QString &name : field.names)
                            named = named || b.prompt.contains(name, Qt::CaseInsensitive);
                    EXPECT_TRUE(named) << said.first().prompt.toStdString();
                    // Yes is queued for cancel's question, so the next case starts again from a
                    // viewed record.
                    boxes.answer(vbYes);
                    clickButton(w, QStringLiteral("cancel"));
                }
                // Checked after every case, whether it was saved or refused.
                EXPECT_TRUE(integrityHolds());
            } catch (const ProgramEnded &) {
                // FAIL returns from runCases, so the first case that ends the program ends the
                // whole run.
                FAIL() << "the program ended";
            }
        }
    }
    // The table tried both roads.
    RecordProperty("saved", saved);
    RecordProperty("refused", refused);
    // Each table must save at least one value. A table with refusesSome must also refuse at least
    // one, so a field check that accepts or rejects everything shows up.
    EXPECT_GT(saved, 0);
    if (table.refusesSome) {
        EXPECT_GT(refused, 0);
    }
}

// --- The main window's three logs ---

HostileWindow mainWindowLogs()
{
    // Four parameters in the order snapshot's default supplies them: the week's Monday and the
    // sixth day after it (both inclusive), then the far range with an exclusive upper end.
    const QString week = QStringLiteral("(Date >= ? AND Date <= ?) OR (Date >= ? AND Date < ?)");
    HostileWindow t;
    t.name = QStringLiteral("MainMenu");
    // Shows the main window and makes it active; open needs nothing from the fixture.
    t.open = [](HostileInputTest &test) -> RecordWindow & {
        MainMenu &w = MainMenu::instance();
        w.Show();
        QApplication::setActiveWindow(&w);
        settle();
        Q_UNUSED(test);
        return w;
    };
    t.startEntry = [](HostileInputTest &test, RecordWindow &w, int tab, int serial,
                      const QString &) {
        w.control(QStringLiteral("SSTab1")).setTab(tab);
        settle();
        test.clickButton(w, QStringLiteral("new"));
        // Cycles the entry's date through the seven days of the test's week, so the server filter
        // still picks it up. For example, serial 7 gives the Monday and serial 8 the day after.
        const QString date = md(test.week().addDays(serial % 7));
        switch (tab) {
        case 0:
            test.enter(w, QStringLiteral("txtDateTime"), date);
            // A start time of its own, so no two entries meet on the unique date and time.
            test.enter(w, QStringLiteral("txtStartTime"),
                       QTime(0, 0).addSecs(60 * (serial % 700)).toString(QStringLiteral("HH:mm")));
            // The end is fixed at 23:59, after every start the serial can give: serial % 700
            // minutes reaches at most 11:39, and serial 725 starts at 00:25.
            test.enter(w, QStringLiteral("txtEndTime"), QStringLiteral("23:59"));
            // The item carries the test's own client ID, for example "Acme Corp 17" for client 17.
            test.selectItem(w, QStringLiteral("cboClient"),
                            QStringLiteral("Acme Corp %1").arg(test.client()));
            test.enter(w, QStringLiteral("txtActivity"), QStringLiteral("Review"));
            break;
        case 1:
            test.enter(w, QStringLiteral("txtDateMileage"), date);
            test.enter(w, QStringLiteral("txtBeginMileage"), QStringLiteral("100"));
            test.enter(w, QStringLiteral("txtEndMileage"), QStringLiteral("150"));
            test.enter(w, QStringLiteral("txtDestination"), QStringLiteral("Boston"));
            test.enter(w, QStringLiteral("txtBusinessPurpose"), QStringLiteral("Visit"));
            break;
        default:
            test.enter(w, QStringLiteral("txtDateMeal"), date);
            test.enter(w, QStringLiteral("txtMealCost"), QStringLiteral("12.50"));
            test.enter(w, QStringLiteral("txtMealLocation"), QStringLiteral("Cafe"));
            test.enter(w, QStringLiteral("txtMealPurpose"), QStringLiteral("Lunch"));
            break;
        }
    };
    t.rows = {
        {0,
         QStringLiteral("TimeLog"),
         {QStringLiteral("Date"), QStringLiteral("StartTime"), QStringLiteral("EndTime"),
          QStringLiteral("ClientID"), QStringLiteral("ProjectID"), QStringLiteral("Activity")},
         week},
        {1,
         QStringLiteral("MileageLog"),
         {QStringLiteral("Date"), QStringLiteral("StartMileage"), QStringLiteral("EndMileage"),
          QStringLiteral("Destination"), QStringLiteral("BusinessPurpose")},
         week},
        {2,
         QStringLiteral("LunchLog"),
         {QStringLiteral("Date"), QStringLiteral("[Lunch$]"), QStringLiteral("LunchPlace"),
          QStringLiteral("MealPurpose")},
         week},
    };
    const QStringList date{QStringLiteral("Date")};
    // cboClient and cboProject are not tried, because enter() fills text fields only.
    t.fields = {
        {"txtDateTime", date},
        {"txtStartTime", {QStringLiteral("Start Time")}},
        {"txtEndTime", {QStringLiteral("End Time")}},
        {"txtActivity", {QStringLiteral("Activity")}},
        {"txtDateMileage", date},
        {"txtBeginMileage",
         {QStringLiteral("Begin Mile"), QStringLiteral("Beginning Mileage"),
          QStringLiteral("Start Mileage")}},
        {"txtEndMileage", {QStringLiteral("End Mile")}},
        {"txtDestination", {QStringLiteral("Destination")}},
        {"txtBusinessPurpose", {QStringLiteral("Business Purpose")}},
        {"txtDateMeal", date},
        {"txtMealCost", {QStringLiteral("Cost")}},
        {"txtMealLocation", {QStringLiteral("Meal Location")}},
        {"txtMealPurpose", {QStringLiteral("Meal Purpose")}},
    };
    return t;
}

// --- The sender details window ---

HostileWindow senderDetails()
{
    HostileWindow t;
    t.name = QStringLiteral("frmSetup");
    // UserInfo is saved before the menu command opens the setup window, so TearDown can put it
    // back on the server.
    t.open = [](HostileInputTest &test) -> RecordWindow & {
        test.saveUserInfo();
        MainMenu &main = MainMenu::instance();
        main.Show();
        QApplication::setActiveWindow(&main);
        settle();
        main.mnuSetup_Click();
        settle();
        return frmSetup::instance();
    };
    // Each case modifies the single record and gives it a user name of its own, so every save
    // writes a distinct value.
    t.startEntry = [](HostileInputTest &test, RecordWindow &w, int, int serial, const QString &) {
        test.clickButton(w, QStringLiteral("modify"));
        test.enter(w, QStringLiteral("txtUserName"), QStringLiteral("Pat Doe %1").arg(serial));
    };
    // The empty filter means the whole UserInfo table is snapshot on both engines.
    t.rows = {{0,
               QStringLiteral("UserInfo"),
               {QStringLiteral("UserName"), QStringLiteral("UserAddress"),
                QStringLiteral("UserCityStZip"), QStringLiteral("Company"), QStringLiteral("Phone"),
                QStringLiteral("Mobile"), QStringLiteral("Email"), QStringLiteral("Web"),
                QStringLiteral("FAX")},
               QString()}};
    t.fields = {
        {"txtUserName", {QStringLiteral("User Name")}},
        {"txtUserAddress", {QStringLiteral("User Address")}},
        {"txtUserCityStZIP", {QStringLiteral("City")}},
        {"txtCompany", {QStringLiteral("Company")}},
        {"txtPhone", {QStringLiteral("Phone")}},
        {"txtMobile", {QStringLiteral("Cell Phone")}},
        {"txtFAX", {QStringLiteral("FAX")}},
        {"txtEmail", {QStringLiteral("Email")}},
        {"txtWEB", {QStringLiteral("Website")}},
    };
    return t;
}

// --- The client window ---

bool present(const Variant &v)
{
    // Null and empty both count as no value.
    return !v.isNull() && !v.isEmpty();
}

// Formats a date the way the client window's date fields show it, or gives an empty text when
// there is no value.
QString dateShown(const Variant &v)
{
    return present(v) ? Format(v, QStringLiteral("mm/dd/yyyy")) : QString();
}

// The client window from the main window's Clients command, on the test's client.
frmClients &openClientWindow(HostileInputTest &test)
{
    MainMenu &main = MainMenu::instance();
    main.Show();
    QApplication::setActiveWindow(&main);
    settle();
    main.ctl(QStringLiteral("mnuClients")).as<QAction>()->trigger();
    settle();
    frmClients &w = frmClients::instance();
    QApplication::setActiveWindow(&w);
    settle();
    // A miss is a non-fatal failure, and the window is still returned, so the cases run on
    // whatever row is shown.
    EXPECT_TRUE(test.showRow(w, frmClients::Clients, QStringLiteral("ID"), Variant(test.client())));
    return w;
}

// Switches SSTab1 only when the window is on another tab, and settles after the switch.
void showPage(RecordWindow &w, int tab)
{
    if (w.CurrentTab() != tab) {
        w.control(QStringLiteral("SSTab1")).setTab(tab);
        settle();
    }
}

// The parameters of kOwnClients and of the client rows: the test's client and the ID one above it.
QList<Variant> ownClients(HostileInputTest &test)
{
    return {Variant(test.client()), Variant(test.client() + 1)};
}

const QString kOwnClients = QStringLiteral("ClientID = ? OR ClientID = ?");

// The address block of the client, agency and job-application pages, with what a refusal calls
// each; the controls in the block's order (the client's and the application's by default).
QList<HostileWindow::Field> addressFields(const std::array<const char *, 9> &controls = {
                                              "txtAddr1", "txtAddr2", "txtCity", "txtState",
                                              "txtZIP", "txtPhone", "txtExt", "txtFAX", "txtEmail"})
{
    // Paired by position with `controls`, so both lists must stay in the same nine-field order.
    const char *const names[] = {"Address Line 1", "Address Line 2", "City", "State", "Zip",
                                 "Phone",          "Extension",      "Fax",  "Email"};
    QList<HostileWindow::Field> fields;
    for (std::size_t i = 0; i < controls.size(); ++i)
        fields.append({controls[i], {QLatin1String(names[i])}});
    return fields;
}

HostileWindow clientsPage()
{
    HostileWindow t;
    t.name = QStringLiteral("frmClients Clients");
    t.open = [](HostileInputTest &test) -> RecordWindow & { return openClientWindow(test); };
    // Modifies the test's client and gives it a name that carries the client and the serial, for
    // example "Acme Corp 17 3".
    t.startEntry = [](HostileInputTest &test, RecordWindow &w, int tab, int serial,
                      const QString &) {
        showPage(w, tab);
        test.clickButton(w, QStringLiteral("modify"));
        test.enter(w, QStringLiteral("txtClientName"),
                   QStringLiteral("Acme Corp %1 %2").arg(test.client()).arg(serial));
    };
    // `ID = ? OR ID = ?` takes ownClients' two IDs, so only those clients' rows are compared on
    // the server.
    t.rows = {{frmClients::Clients,
               QStringLiteral("Clients"),
               {QStringLiteral("ID"), QStringLiteral("ClientName"),
                QStringLiteral("AccountManager"), QStringLiteral("ClientContact"),
                QStringLiteral("Address1"), QStringLiteral("Address2"), QStringLiteral("City"),
                QStringLiteral("State"), QStringLiteral("ZIP"), QStringLiteral("Phone"),
                QStringLiteral("Ext"), QStringLiteral("FAX"), QStringLiteral("EMail")},
               QStringLiteral("ID = ? OR ID = ?"),
               ownClients}};
    t.fields = {
        {"txtClientName", {QStringLiteral("Client Name")}},
        {"txtAccountManager", {QStringLiteral("Account Manager")}},
        {"txtClientContact", {QStringLiteral("Client Contact")}},
    };
    t.fields += addressFields();
    t.keepsShown = true;
    return t;
}

HostileWindow projectsPage()
{
    HostileWindow t;
    t.name = QStringLiteral("frmClients Projects");
    t.open = [](HostileInputTest &test) -> RecordWindow & {
        frmClients &w = openClientWindow(test);
        showPage(w, frmClients::Projects);
        // Every project of the client, the test's own among them whatever its dates.
        w.control(QStringLiteral("chkDisplayActiveOnly")).setValue(Variant(short(0)));
        settle();
        return w;
    };
    // A number the client has no order for asks to add one; the user closes the dialog unsaved.
    t.host = [](HostileInputTest &test, const std::function<void()> &cases) {
        test.closingOrderDialogs(cases);
        // At least one case must have raised the dialog, or the order lookup was never reached.
        EXPECT_GT(test.dialogsClosed, 0) << "no number asked for its order";
    };
    t.startEntry = [](HostileInputTest &test, RecordWindow &w, int tab, int serial,
                      const QString &) {
        showPage(w, tab);
        // The project is searched for only when another one is on screen; otherwise the current
        // row is kept.
        if (w.control(QStringLiteral("txtProjectID")).Text() != QString::number(test.project())) {
            EXPECT_TRUE(test.showRow(w, tab, QStringLiteral("ID"), Variant(test.project())));
        }
        test.clickButton(w, QStringLiteral("modify"));
        test.enter(w, QStringLiteral("txtProjectDesc"), QStringLiteral("Website %1").arg(serial));
        // txtPO is emptied, so the valid entry asks for no order and only a tried value can raise
        // the dialog.
        test.enter(w, QStringLiteral("txtPO"), QString());
        test.enter(w, QStringLiteral("txtProjectHours"), QStringLiteral("40"));
        // The start date is 30 days before the test's Monday.
        test.enter(w, QStringLiteral("txtStartDate"), md(test.week().addDays(-30)));
        test.enter(w, QStringLiteral("txtClientRate"), QStringLiteral("100"));
        test.enter(w, QStringLiteral("txtAgencyRate"), QString());
    };
    t.rows = {
        {frmClients::Projects,
         QStringLiteral("Projects"),
         {QStringLiteral("ID"), QStringLiteral("ClientID"), QStringLiteral("ProjectDescription"),
          QStringLiteral("PONumber"), QStringLiteral("ProjectHours"),
          QStringLiteral("RemainingHours"), QStringLiteral("StartDate"), QStringLiteral("EndDate"),
          QStringLiteral("ClientBillRate"), QStringLiteral("AgencyBillRate"),
          QStringLiteral("QBItemCode"), QStringLiteral("Notes"), QStringLiteral("RateCode")},
         kOwnClients,
         ownClients}};
    // The page's own display: the figures of a project without an order, the dates and the money.
    t.shows = [](const QString &control, const SavedRow &row) -> std::optional<QString> {
        // Returns the text the page shows for each control it fills itself. Any other control
        // gives nullopt and is compared through shownAs.
        if (control == QLatin1String("txtProjectDesc"))
            return row("ProjectDescription").str();
        if (control == QLatin1String("txtPO"))
            return row("PONumber").str();
        if (control == QLatin1String("txtProjectHours")) {
            const Variant v = row("ProjectHours");
            // Nothing is shown for a project without a size of its own.
            return present(v) && v.toDouble() != 0 ? formatUnits(v.toDouble()) : QString();
        }
        if (control == QLatin1String("txtStartDate"))
            return dateShown(row("StartDate"));
        if (control == QLatin1String("txtEndDate"))
            return dateShown(row("EndDate"));
        if (control == QLatin1String("txtClientRate")) {
            const Variant v = row("ClientBillRate");
            // A missing client rate shows as formatMoney(0), while a missing agency rate below
            // shows empty.
            return formatMoney(present(v) ? v.toDouble() : 0);
        }
        if (control == QLatin1String("txtAgencyRate")) {
            const Variant v = row("AgencyBillRate");
            return present(v) ? formatMoney(v.toDouble()) : QString();
        }
        if (control == QLatin1String("txtQBItemCode"))
            return row("QBItemCode").str();
        if (control == QLatin1String("txtNotes"))
            return row("Notes").str();
        return std::nullopt;
    };
    t.fields = {
        {"txtProjectDesc", {QStringLiteral("Project Description")}},
        {"txtPO", {QStringLiteral("P.O. Number")}},
        {"txtProjectHours", {QStringLiteral("Project Hours"), QStringLiteral("Project Units")}},
        {"txtRemainingHours", {QStringLiteral("Remaining")}},
        {"txtStartDate", {QStringLiteral("Start Date")}},
        {"txtEndDate", {QStringLiteral("End Date")}},
        {"txtClientRate", {QStringLiteral("Client Bill Rate")}},
        {"txtAgencyRate", {QStringLiteral("Agency Bill Rate")}},
        {"txtQBItemCode", {QStringLiteral("Quickbook Item")}},
        {"txtNotes", {QStringLiteral("Notes")}},
    };
    return t;
}

// The agency the Agencies page's cases modify: an ID of the test's own, so on the shared server
// no other test's agency is touched or looked at.
long ownAgency(HostileInputTest &test)
{
    return test.client();
}

HostileWindow agenciesPage()
{
    HostileWindow t;
    t.name = QStringLiteral("frmClients Agencies");
    t.open = [](HostileInputTest &test) -> RecordWindow & {
        // Inserted before the window opens, so its Agencies list includes the row that showRow
        // looks for.
        test.execute(
            QStringLiteral("INSERT INTO Agencies (ID, IsActive, AgencyName) "
                           "VALUES (?, -1, ?)"),
            {Variant(ownAgency(test)), Variant(QStringLiteral("Temps %1").arg(test.client()))});
        frmClients &w = openClientWindow(test);
        showPage(w, frmClients::Agencies);
        return w;
    };
    t.startEntry = [](HostileInputTest &test, RecordWindow &w, int tab, int serial,
                      const QString &) {
        showPage(w, tab);
        // The agency is searched for only when another one is on screen.
        if (w.control(QStringLiteral("txtAgencyID")).Text() != QString::number(ownAgency(test))) {
            EXPECT_TRUE(test.showRow(w, tab, QStringLiteral("ID"), Variant(ownAgency(test))));
        }
        test.clickButton(w, QStringLiteral("modify"));
        test.enter(w, QStringLiteral("txtAgencyName"),
                   QStringLiteral("Temps %1 %2").arg(test.client()).arg(serial));
    };
    // `ID = ?` with the test's own agency, so only that row is compared on the server.
    t.rows = {
        {frmClients::Agencies,
         QStringLiteral("Agencies"),
         {QStringLiteral("ID"), QStringLiteral("AgencyName"), QStringLiteral("AccountManager"),
          QStringLiteral("Address1"), QStringLiteral("Address2"), QStringLiteral("City"),
          QStringLiteral("State"), QStringLiteral("ZIP"), QStringLiteral("Phone"),
          QStringLiteral("Ext"), QStringLiteral("FAX"), QStringLiteral("EMail")},
         QStringLiteral("ID = ?"),
         [](HostileInputTest &test) { return QList<Variant>{Variant(ownAgency(test))}; }}};
    t.fields = {
        {"txtAgencyName", {QStringLiteral("Agency Name")}},
        {"txtAgencyManager", {QStringLiteral("Account Manager")}},
    };
    t.fields += addressFields({"txtAgencyAddr1", "txtAgencyAddr2", "txtAgencyCity",
                               "txtAgencyState", "txtAgencyZIP", "txtAgencyPhone", "txtAgencyExt",
                               "txtAgencyFAX", "txtAgencyEMail"});
    t.keepsShown = true;
    return t;
}

// The number of the order the test inserts for its client. The purchase-order dialog's host also
// enters it into txtPO.
const QString kOwnOrder = QStringLiteral("H-1");

HostileWindow ordersPage()
{
    HostileWindow t;
    t.name = QStringLiteral("frmClients Purchase Orders");
    t.open = [](HostileInputTest &test) -> RecordWindow & {
        // Inserted with the test's Monday as its date before the window opens, so the page lists
        // it.
        test.execute(QStringLiteral("INSERT INTO POs (ClientID, PONumber, POType, DollarAmount, "
                                    "Description, PODate) VALUES (?, ?, 0, 100, 'Order', ?)"),
                     {Variant(test.client()), Variant(kOwnOrder), Variant(test.week())});
        frmClients &w = openClientWindow(test);
        showPage(w, frmClients::PurchaseOrders);
        return w;
    };
    // A number is written only when the order is added; the other fields are tried on the order
    // the test owns.
    t.startEntry = [](HostileInputTest &test, RecordWindow &w, int tab, int serial,
                      const QString &field) {
        showPage(w, tab);
        if (field == QLatin1String("txtPONumber")) {
            test.clickButton(w, QStringLiteral("new"));
            // The first element of the optType array is set, so every added order gets the same
            // type before its fields are filled.
            w.control(QStringLiteral("optType"), 0).setValue(Variant(true));
            test.enter(w, QStringLiteral("txtPONumber"), QStringLiteral("N-%1").arg(serial));
        } else {
            if (w.control(QStringLiteral("txtPONumber")).Text() != kOwnOrder) {
                EXPECT_TRUE(test.showRow(w, tab, QStringLiteral("PONumber"), Variant(kOwnOrder)));
            }
            test.clickButton(w, QStringLiteral("modify"));
            // The end date is emptied and the amount reset, so the values of the previous case do
            // not carry over.
            test.enter(w, QStringLiteral("txtPOEndDate"), QString());
            test.enter(w, QStringLiteral("txtDollarAmount"), QStringLiteral("100"));
        }
        // Both branches end with the same date and a description that carries the serial, so every
        // save differs from the last one.
        test.enter(w, QStringLiteral("txtPODate"), md(test.week()));
        test.enter(w, QStringLiteral("txtDescription"), QStringLiteral("Order %1").arg(serial));
    };
    t.rows = {{frmClients::PurchaseOrders,
               QStringLiteral("POs"),
               {QStringLiteral("ClientID"), QStringLiteral("PONumber"), QStringLiteral("POType"),
                QStringLiteral("DollarAmount"), QStringLiteral("Description"),
                QStringLiteral("PODate"), QStringLiteral("POEndDate")},
               kOwnClients,
               ownClients}};
    // An added order is not the one the page shows after the save: the user finds it.
    t.showSaved = [](HostileInputTest &test, RecordWindow &w, int tab, const SavedRow &row) {
        EXPECT_TRUE(test.showRow(w, tab, QStringLiteral("PONumber"), row("PONumber")));
    };
    // Text fields are compared as written, dates through dateShown, and the amount as money or
    // empty.
    t.shows = [](const QString &control, const SavedRow &row) -> std::optional<QString> {
        if (control == QLatin1String("txtPONumber"))
            return row("PONumber").str();
        if (control == QLatin1String("txtPODate"))
            return dateShown(row("PODate"));
        if (control == QLatin1String("txtPOEndDate"))
            return dateShown(row("POEndDate"));
        if (control == QLatin1String("txtDollarAmount")) {
            const Variant v = row("DollarAmount");
            return present(v) ? formatMoney(v.toDouble()) : QString();
        }
        if (control == QLatin1String("txtDescription"))
            return row("Description").str();
        return std::nullopt;
    };
    t.fields = {
        {"txtPONumber", {QStringLiteral("PO Number")}},
        {"txtPODate", {QStringLiteral("PO Date")}},
        {"txtPOEndDate", {QStringLiteral("PO End Date")}},
        {"txtDollarAmount", {QStringLiteral("Dollar Amount")}},
        {"txtDescription", {QStringLiteral("Description")}},
    };
    return t;
}

// --- The purchase-order dialog ---

HostileWindow purchaseOrderDialog()
{
    HostileWindow t;
    t.name = QStringLiteral("frmPOs");
    // As the user comes to it: a project's number that the client has no order for, and Yes.
    t.host = [](HostileInputTest &test, const std::function<void()> &cases) {
        frmClients &w = openClientWindow(test);
        showPage(w, frmClients::Projects);
        w.control(QStringLiteral("chkDisplayActiveOnly")).setValue(Variant(short(0)));
        settle();
        ASSERT_TRUE(
            test.showRow(w, frmClients::Projects, QStringLiteral("ID"), Variant(test.project())));
        test.clickButton(w, QStringLiteral("modify"));
        // Armed before txtPO is entered: the dialog comes up modally during enter(), and the timer
        // runs the cases from inside its event loop.
        const auto ran = test.whileOrderDialogUp(cases);
        test.enter(w, QStringLiteral("txtPO"), kOwnOrder);
        // Read after enter() returns, once the dialog has been closed and the cases have run or
        // the wait has timed out.
        EXPECT_TRUE(*ran) << "the purchase-order dialog never came up";
    };
    // By the time the host's timer runs the cases, the dialog is already up, so open only hands it
    // back.
    t.open = [](HostileInputTest &) -> RecordWindow & { return frmPOs::instance(); };
    t.startEntry = [](HostileInputTest &test, RecordWindow &w, int, int serial, const QString &) {
        // gintEditMode[0] is the dialog's only tab. When viewing, modify is clicked; with no
        // records, the New menu item is used; an entry already under way is kept.
        const int mode = gintEditMode[0];
        if (mode == EditViewing)
            test.clickButton(w, QStringLiteral("modify"));
        else if (mode == EditNoRecords) {
            w.control(QStringLiteral("mnuNew")).as<QAction>()->trigger();
            settle();
        }
        w.control(QStringLiteral("optType"), 0).setValue(Variant(true));
        test.enter(w, QStringLiteral("txtDollarAmount"), QStringLiteral("100"));
        test.enter(w, QStringLiteral("txtDescription"), QStringLiteral("Order %1").arg(serial));
    };
    t.rows = {{0,
               QStringLiteral("POs"),
               {QStringLiteral("ClientID"), QStringLiteral("PONumber"), QStringLiteral("POType"),
                QStringLiteral("DollarAmount"), QStringLiteral("Description")},
               kOwnClients,
               ownClients}};
    // The amount in the format of the order's type.
    t.shows = [](const QString &control, const SavedRow &row) -> std::optional<QString> {
        if (control != QLatin1String("txtDollarAmount"))
            return std::nullopt;
        const Variant v = row("DollarAmount");
        const Variant type = row("POType");
        // POType falls back to 0 when it is empty, and no amount shows as an empty field.
        return present(v) ? formatOrderAmount(v.toDouble(), present(type) ? type.toInt() : 0)
                          : QString();
    };
    t.fields = {
        {"txtDollarAmount",
         {QStringLiteral("Dollar Amount"), QStringLiteral("Purchase Order amount")}},
        {"txtDescription", {QStringLiteral("Description")}},
    };
    return t;
}

// --- The weekly comments window ---

HostileWindow commentsWindow()
{
    HostileWindow t;
    t.name = QStringLiteral("frmComments");
    t.open = [](HostileInputTest &test) -> RecordWindow & {
        // Seeded on the sixth day after the test's Monday for the test's project, so showRow finds
        // a comment to modify.
        test.execute(QStringLiteral("INSERT INTO Comments (CommentDate, ProjectID, Comment) "
                                    "VALUES (?, ?, 'Seed')"),
                     {Variant(test.week().addDays(6)), Variant(test.project())});
        MainMenu &main = MainMenu::instance();
        main.Show();
        QApplication::setActiveWindow(&main);
        settle();
        main.mnuComments_Click();
        settle();
        frmComments &w = frmComments::instance();
        QApplication::setActiveWindow(&w);
        settle();
        return w;
    };
    t.startEntry = [](HostileInputTest &test, RecordWindow &w, int, int serial, const QString &) {
        // Looked up before every case because the list is read again after each save.
        EXPECT_TRUE(test.showRow(w, 0, QStringLiteral("ProjectID"), Variant(test.project())));
        test.clickButton(w, QStringLiteral("modify"));
        test.enter(w, QStringLiteral("txtComments"), QStringLiteral("Comment %1").arg(serial));
    };
    t.rows = {
        {0,
         QStringLiteral("Comments"),
         {QStringLiteral("CommentDate"), QStringLiteral("ProjectID"), QStringLiteral("Comment")},
         QStringLiteral("ProjectID = ? OR ProjectID = ?"),
         [](HostileInputTest &test) {
             // The test's project and the ID one above it, the same pair that TearDown's Comments
             // delete uses.
             return QList<Variant>{Variant(test.project()), Variant(test.project() + 1)};
         }}};
    // The list is read again after a save, latest week first: the user finds the comment.
    t.showSaved = [](HostileInputTest &test, RecordWindow &w, int tab, const SavedRow &row) {
        EXPECT_TRUE(test.showRow(w, tab, QStringLiteral("ProjectID"), row("ProjectID")));
    };
    t.fields = {
        {"txtComments", {QStringLiteral("Comment")}},
    };
    // A comment is free text, empty included; the box keeps what it can hold.
    t.refusesSome = false;
    t.keepsShown = true;
    return t;
}

// --- The job-application window ---

HostileWindow coverWindow()
{
    HostileWindow t;
    t.name = QStringLiteral("frmCover");
    t.open = [](HostileInputTest &test) -> RecordWindow & {
        // The company carries the client ID, so the lookup below finds this test's row alone.
        const QString company = QStringLiteral("Hostile %1").arg(test.client());
        test.execute(QStringLiteral("INSERT INTO Cover1 (Date, Company, FullName, Salutation, "
                                    "Address1, Address2, City, State, ZIP, PhoneNumber, Extension, "
                                    "FAXNumber, EMail, JobTitle, ContactName, Memo, [Job Closed], "
                                    "InCA) VALUES (?, ?, 'Pat Doe', 'Pat', '1 Main St', '', "
                                    "'Springfield', 'IL', '62701', '555-0100', '', '', "
                                    "'pat@example.com', 'Engineer', '', '', 0, 0)"),
                     {Variant(QDate(1990, 1, 2)), Variant(company)});
        // RowKey is assigned by the database, so it is read back by company. If none is found,
        // ownCoverRow stays 0 and the showRow check below fails.
        auto rs = gcnnMaster.OpenRecordset(
            QStringLiteral("SELECT RowKey FROM Cover1 WHERE Company = ?"), {Variant(company)});
        if (!rs->EOF_())
            test.ownCoverRow = long(rs->Fields(0).Value().toLong());
        MainMenu &main = MainMenu::instance();
        main.Show();
        QApplication::setActiveWindow(&main);
        settle();
        main.mnuCover_Click();
        settle();
        frmCover &w = frmCover::instance();
        QApplication::setActiveWindow(&w);
        settle();
        EXPECT_TRUE(test.showRow(w, 0, QStringLiteral("RowKey"), Variant(test.ownCoverRow)));
        return w;
    };
    t.startEntry = [](HostileInputTest &test, RecordWindow &w, int tab, int serial,
                      const QString &) {
        showPage(w, tab);
        test.clickButton(w, QStringLiteral("modify"));
        // Tab 0 changes the job title and tab 1 the contact name, so each case's entry has a
        // change of its own on the tried field's tab.
        if (tab == 0)
            test.enter(w, QStringLiteral("txtJobTitle"), QStringLiteral("Engineer %1").arg(serial));
        else
            test.enter(w, QStringLiteral("txtContact"), QStringLiteral("Lee %1").arg(serial));
    };
    // Both tabs write the same Cover1 row, so both Rows entries use these columns and the RowKey
    // filter.
    const QStringList columns{
        QStringLiteral("RowKey"),       QStringLiteral("Date"),        QStringLiteral("FullName"),
        QStringLiteral("Salutation"),   QStringLiteral("Company"),     QStringLiteral("Address1"),
        QStringLiteral("Address2"),     QStringLiteral("City"),        QStringLiteral("State"),
        QStringLiteral("ZIP"),          QStringLiteral("PhoneNumber"), QStringLiteral("Extension"),
        QStringLiteral("FAXNumber"),    QStringLiteral("EMail"),       QStringLiteral("JobTitle"),
        QStringLiteral("ResponseDate"), QStringLiteral("ContactName"), QStringLiteral("Memo")};
    // The filter's only value is ownCoverRow, read when the snapshot is taken, after open has set
    // it.
    auto own = [](HostileInputTest &test) { return QList<Variant>{Variant(test.ownCoverRow)}; };
    t.rows = {{0, QStringLiteral("Cover1"), columns, QStringLiteral("RowKey = ?"), own},
              {1, QStringLiteral("Cover1"), columns, QStringLiteral("RowKey = ?"), own}};
    t.fields = {
        {"txtDate", {QStringLiteral("Application Date")}},
        {"txtFullName", {QStringLiteral("Full Name")}},
        {"txtSalutation", {QStringLiteral("Salutation")}},
        {"txtCompany", {QStringLiteral("Company")}},
    };
    t.fields += addressFields();
    t.fields += {
        {"txtJobTitle", {QStringLiteral("Job Applied for")}},
        {"txtResponseDate", {QStringLiteral("Response Date")}},
        {"txtContact", {QStringLiteral("Contact Name")}},
        {"txtNotes", {QStringLiteral("Notes")}},
    };
    return t;
}

// Like every TEST_P here, it runs once for each engine given to INSTANTIATE_TEST_SUITE_P.
TEST_P(HostileInputTest, MainWindowLogs)
{
    run(mainWindowLogs());
}

TEST_P(HostileInputTest, SenderDetailsWindow)
{
    run(senderDetails());
}

TEST_P(HostileInputTest, ClientWindowClients)
{
    run(clientsPage());
}

TEST_P(HostileInputTest, ClientWindowProjects)
{
    run(projectsPage());
}

TEST_P(HostileInputTest, ClientWindowAgencies)
{
    run(agenciesPage());
}

TEST_P(HostileInputTest, ClientWindowPurchaseOrders)
{
    run(ordersPage());
}

TEST_P(HostileInputTest, PurchaseOrderDialog)
{
    run(purchaseOrderDialog());
}

TEST_P(HostileInputTest, CommentsWindow)
{
    run(commentsWindow());
}

TEST_P(HostileInputTest, JobApplicationWindow)
{
    run(coverWindow());
}

// Runs every test on the database file and on the server, naming the instances File and Server; a
// test's name thus reads Engines/HostileInputTest.MainWindowLogs/File.
INSTANTIATE_TEST_SUITE_P(Engines, HostileInputTest, ::testing::Values(Engine::File, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine> &info) {
                             return info.param == Engine::File ? "File" : "Server";
                         });

} // namespace
} // namespace zentrak::test
