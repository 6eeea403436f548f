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
#include "core/Globals.h"
#include "core/modOpenDatabases.h"
#include "framework/RecordWindow.h"
#include "platform/data/Recordset.h"
#include "platform/forms/Toolbar.h"
#include "platform/vb/Runtime.h"
#include "timelog/MainMenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>

namespace zentrak::test {
namespace {

class HostileInputTest;

struct HostileWindow
{
    struct Field
    {
        const char *control;
        QStringList names; // what a refusal may call the field
    };
    struct Rows
    {
        int tab;
        QString table;
        QStringList columns; // the columns the tab's fields write
        // On the shared server only the rows this test may touch are compared.
        QString serverFilter;
    };
    QString name;
    std::function<RecordWindow &(HostileInputTest &)> open;
    // Starts an entry with valid values in every field; `serial` keeps the entries apart.
    std::function<void(HostileInputTest &, RecordWindow &, int tab, int serial)> startEntry;
    QList<Rows> rows;
    QList<Field> fields;
};

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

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

// The far dates of the shared values that an entry takes (1752 and 1899): on the shared server no
// other test writes entries between these two.
const QDate kFarFrom(1700, 1, 1);
const QDate kFarTo(1900, 1, 1);

QString rowText(const QList<Variant> &row)
{
    QStringList parts;
    for (const Variant &v : row)
        parts << (v.isNull() ? QStringLiteral("<Null>") : v.str());
    return parts.join(QLatin1Char('|'));
}

class HostileInputTest : public MainWindowTest
{
public:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startProgram(GetParam()));
    }

    void TearDown() override
    {
        if (engine == Engine::Server && gcnnMaster.State() == adStateOpen) {
            // Entries dated far from the test's week are this suite's alone.
            for (const char *table : {"TimeLog", "MileageLog", "LunchLog"}) {
                try {
                    exec(QStringLiteral("DELETE FROM %1 WHERE Date >= ? AND Date < ?")
                             .arg(QLatin1String(table)),
                         {Variant(kFarFrom), Variant(kFarTo)});
                } catch (const std::exception &) {
                }
            }
            if (!savedUserInfo.isEmpty())
                restoreUserInfo();
        }
        MainWindowTest::TearDown();
    }

    // Types the text into the field as the user would (a long or unusual text is pasted), then
    // leaves it, so the field's rules run.
    void enter(RecordWindow &w, const QString &field, const QString &text)
    {
        Control &c = w.control(field);
        QWidget *widget = c.widget();
        widget->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            line->selectAll();
            if (text.isEmpty())
                QTest::keyClick(line, Qt::Key_Delete);
            else if (isPlainTyping(text))
                QTest::keyClicks(line, text);
            else
                line->insert(text);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) {
            memo->selectAll();
            if (text.isEmpty())
                QTest::keyClick(memo, Qt::Key_Delete);
            else
                memo->insertPlainText(text);
        } else {
            ADD_FAILURE() << field.toStdString() << " is no text field";
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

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

    void clickButton(RecordWindow &w, const QString &key)
    {
        w.toolbar()->click(key);
        settle();
    }

    Snapshot snapshot(const HostileWindow::Rows &r)
    {
        QString sql = QStringLiteral("SELECT ") + r.columns.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM ") + r.table;
        QList<Variant> params;
        if (engine == Engine::Server && !r.serverFilter.isEmpty()) {
            sql += QStringLiteral(" WHERE ") + r.serverFilter;
            params = {Variant(monday), Variant(monday.addDays(6)), Variant(kFarFrom),
                      Variant(kFarTo)};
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

    bool integrityHolds()
    {
        if (engine == Engine::File) {
            auto rs = gcnnMaster.OpenRecordset(QStringLiteral("PRAGMA integrity_check"));
            return !rs->EOF_() && rs->Fields(0).Value().str() == QStringLiteral("ok");
        }
        for (const char *table : {"TimeLog", "MileageLog", "LunchLog", "UserInfo"}) {
            auto rs = gcnnMaster.OpenRecordset(
                QStringLiteral("CHECK TABLE %1").arg(QLatin1String(table)));
            QString status;
            for (; !rs->EOF_(); rs->MoveNext())
                status = rs->value(QStringLiteral("Msg_text")).str();
            if (status.compare(QStringLiteral("OK"), Qt::CaseInsensitive) != 0)
                return false;
        }
        return true;
    }

    void saveUserInfo()
    {
        savedUserInfo = rows(QStringLiteral("SELECT UserName, UserAddress, UserCityStZip, "
                                            "Company, Phone, Mobile, Email, Web, FAX "
                                            "FROM UserInfo"));
    }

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

    void run(const HostileWindow &table);
    QDate week() const { return monday; }
    long client() const { return clientID; }

    QList<QStringList> savedUserInfo;
};

const FieldBinding *bindingOf(const RecordWindow &w, const QString &control)
{
    for (const FieldBinding &b : w.spec().fields)
        if (b.control == control)
            return &b;
    return nullptr;
}

void HostileInputTest::run(const HostileWindow &table)
{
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
                table.startEntry(*this, w, tab, serial);
                enter(w, QLatin1String(field.control), value.text);
                const QString shownBefore = w.control(QLatin1String(field.control)).Text();
                const Snapshot before = snapshot(*rowsOfTab);
                const qsizetype boxesBefore = boxes.shown.size();
                clickButton(w, QStringLiteral("save"));
                const QList<RecordedBox> said = boxes.shown.mid(boxesBefore);
                const Snapshot after = snapshot(*rowsOfTab);

                if (said.isEmpty()) {
                    ++saved;
                    // Written: the tab views the row, which holds what every field shows.
                    EXPECT_EQ(gintEditMode[std::size_t(tab)], EditViewing);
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
                    for (const FieldBinding &b : w.spec().fields) {
                        if (b.tab != tab || b.bind == Bind::ItemData ||
                            b.bind == Bind::DisplayOnly || b.bind == Bind::Check)
                            continue;
                        const qsizetype at = rowsOfTab->columns.indexOf(b.column);
                        if (at < 0)
                            continue;
                        EXPECT_EQ(shownAs(b, added.first()[at]), w.control(b.control).Text())
                            << "column " << b.column.toStdString();
                    }
                    Q_UNUSED(shownBefore);
                } else {
                    ++refused;
                    // Refused: nothing written, the entry kept, and the message names the field.
                    EXPECT_EQ(before.size(), after.size());
                    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i)
                        EXPECT_EQ(rowText(before[i]), rowText(after[i]));
                    EXPECT_NE(gintEditMode[std::size_t(tab)], EditViewing);
                    EXPECT_EQ(w.control(QLatin1String(field.control)).Text(), shownBefore);
                    bool named = false;
                    for (const RecordedBox &b : said)
                        for (const QString &name : field.names)
                            named = named || b.prompt.contains(name, Qt::CaseInsensitive);
                    EXPECT_TRUE(named) << said.first().prompt.toStdString();
                    boxes.answer(vbYes);
                    clickButton(w, QStringLiteral("cancel"));
                }
                EXPECT_TRUE(integrityHolds());
            } catch (const ProgramEnded &) {
                FAIL() << "the program ended";
            }
        }
    }
    // The table tried both roads.
    RecordProperty("saved", saved);
    RecordProperty("refused", refused);
    EXPECT_GT(saved, 0);
    EXPECT_GT(refused, 0);
}

QString md(const QDate &d)
{
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

// --- The main window's three logs ---

HostileWindow mainWindowLogs()
{
    const QString week = QStringLiteral("(Date >= ? AND Date <= ?) OR (Date >= ? AND Date < ?)");
    HostileWindow t;
    t.name = QStringLiteral("MainMenu");
    t.open = [](HostileInputTest &test) -> RecordWindow & {
        MainMenu &w = MainMenu::instance();
        w.Show();
        QApplication::setActiveWindow(&w);
        settle();
        Q_UNUSED(test);
        return w;
    };
    t.startEntry = [](HostileInputTest &test, RecordWindow &w, int tab, int serial) {
        w.control(QStringLiteral("SSTab1")).setTab(tab);
        settle();
        test.clickButton(w, QStringLiteral("new"));
        const QString date = md(test.week().addDays(serial % 7));
        switch (tab) {
        case 0:
            test.enter(w, QStringLiteral("txtDateTime"), date);
            // A start time of its own, so no two entries meet on the unique date and time.
            test.enter(w, QStringLiteral("txtStartTime"),
                       QTime(0, 0).addSecs(60 * (serial % 700)).toString(QStringLiteral("HH:mm")));
            test.enter(w, QStringLiteral("txtEndTime"), QStringLiteral("23:59"));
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
    t.startEntry = [](HostileInputTest &test, RecordWindow &w, int, int serial) {
        test.clickButton(w, QStringLiteral("modify"));
        test.enter(w, QStringLiteral("txtUserName"), QStringLiteral("Pat Doe %1").arg(serial));
    };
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

TEST_P(HostileInputTest, MainWindowLogs)
{
    run(mainWindowLogs());
}

TEST_P(HostileInputTest, SenderDetailsWindow)
{
    run(senderDetails());
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileInputTest, ::testing::Values(Engine::File, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine> &info) {
                             return info.param == Engine::File ? "File" : "Server";
                         });

} // namespace
} // namespace zentrak::test
