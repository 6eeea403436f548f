// The job-application window as the user reaches it, from the main window's Jobs command: the two
// tabs over one row set and what each tab writes, New, Modify, Save, Cancel, Delete and Return, the
// entry fields' own behaviour, the company look-up, the ZIP+4 look-up against a web site on
// 127.0.0.1, and the field rules the control database ships for the window. The road through the
// window runs on the shipped database file and on the MariaDB test server.

#include "MainWindowFixture.h"

#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "core/modOpenDatabases.h"
#include "framework/RecordWindow.h"
#include "framework/SetToolBar.h"
#include "framework/frmAbout.h"
#include "framework/modEntryHelpers.h"
#include "jobsearch/frmCover.h"
#include "jobsearch/modZipPlus4.h"
#include "platform/data/Recordset.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/Toolbar.h"
#include "platform/forms/Widgets.h"
#include "platform/services/WebRequest.h"
#include "platform/vb/Runtime.h"
#include "support/TestWebSite.h"
#include "support/framework/SearchDialog.h"
#include "timelog/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QTest>

namespace zentrak {
// Set by the window when it loads (declared with the cover letters' layout).
extern QString gstrResumeDir;
} // namespace zentrak

namespace zentrak::test {
namespace {

const QString kZipPage = QStringLiteral("/zip4/zcl_0_results.jsp");

QByteArray zipPage(const QString &state, const QString &code)
{
    const QString line =
        QStringLiteral("SPRINGFIELD&nbsp;") + state + QStringLiteral("&nbsp;&nbsp;");
    return (QStringLiteral("<p>") + line + QStringLiteral("</p><p>") + line + code +
            QStringLiteral("</p>"))
        .toUtf8();
}

struct StoredApplication
{
    QString date, company, address1, city, state, zip, jobTitle, fullName, salutation, contact,
        responseDate, memo;
    QString mergeFile, resumeID, jobSource, sendVia;
    bool closed = false, inCA = false;
};

class CoverWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        setWebService(nullptr);
        gstrResumeDir = QStringLiteral("stale");
    }
    void TearDown() override
    {
        if (gcnnMaster.State() == adStateOpen && engine == Engine::Server) {
            try {
                exec(QStringLiteral("DELETE FROM Cover1"));
                exec(QStringLiteral("UPDATE Resumes SET IsActive = -1"));
            } catch (const std::exception &) {
            }
        }
        gintZipPlus4TimeoutMs = kDefaultWebTimeoutMs;
        MainWindowTest::TearDown();
    }
    void start(Engine which)
    {
        ASSERT_NO_FATAL_FAILURE(startProgram(which));
        // The server's table is shared by the runs of this test only; it starts empty.
        exec(QStringLiteral("DELETE FROM Cover1"));
    }
    long add(const QDate &date, const QString &company, const QString &city = {},
             const QString &addr1 = {}, const QVariantList &more = {})
    {
        Q_UNUSED(more);
        exec(QStringLiteral("INSERT INTO Cover1 (Date, Company, Address1, Address2, City, State, "
                            "ZIP, PhoneNumber, Extension, FAXNumber, EMail, JobTitle, FullName, "
                            "Salutation, ContactName, Memo, MergeFile, ResumeID, JobSource, "
                            "SendVia, ResponseDate, [Job Closed], InCA) VALUES (?, ?, ?, '', ?, "
                            "'IL', '62701', '555-0100', '12', '555-0101', ?, 'Engineer', "
                            "'Ms. Jane Roe', 'Ms. Roe', 'Pat', 'first call', 1, 2, 3, 3, ?, 0, 0)"),
             {Variant(date), Variant(company), Variant(addr1), Variant(city),
              Variant(QStringLiteral("jobs@") + company.left(4).toLower() +
                      QStringLiteral(".example")),
              Variant(date.addDays(4))});
        return count(QStringLiteral("SELECT COUNT(*) FROM Cover1"));
    }
    StoredApplication stored(const QString &company) const
    {
        auto rs = gcnnMaster.OpenRecordset(QStringLiteral("SELECT * FROM Cover1 WHERE Company = ?"),
                                           {Variant(company)});
        StoredApplication a;
        if (rs->EOF_())
            return a;
        auto v = [&](const char *c) { return rs->value(QLatin1String(c)); };
        auto text = [&](const char *c) {
            return v(c).isNull() ? QStringLiteral("<Null>") : v(c).str();
        };
        auto date = [&](const char *c) {
            return v(c).isNull() ? QStringLiteral("<Null>")
                                 : Format(v(c), QStringLiteral("MM/DD/YYYY"));
        };
        a.date = date("Date");
        a.company = text("Company");
        a.address1 = text("Address1");
        a.city = text("City");
        a.state = text("State");
        a.zip = text("ZIP");
        a.jobTitle = text("JobTitle");
        a.fullName = text("FullName");
        a.salutation = text("Salutation");
        a.contact = text("ContactName");
        a.responseDate = date("ResponseDate");
        a.memo = text("Memo");
        a.mergeFile = text("MergeFile");
        a.resumeID = text("ResumeID");
        a.jobSource = text("JobSource");
        a.sendVia = text("SendVia");
        a.closed = v("Job Closed").toBool();
        a.inCA = v("InCA").toBool();
        return a;
    }

    // Opens the window with the main window's Jobs command.
    frmCover &open()
    {
        showMainWindow();
        window().mnuCover_Click();
        frmCover &w = frmCover::instance();
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
        return w;
    }
    frmCover &cover() const { return frmCover::instance(); }
    Control &c(const char *name) const { return cover().control(QLatin1String(name)); }
    QString text(const char *name) const { return c(name).Text(); }
    void press(const char *key)
    {
        cover().toolbar()->click(QLatin1String(key));
        QCoreApplication::processEvents();
    }
    bool enabled(const char *key) const
    {
        return cover().toolbar()->buttonEnabled(QLatin1String(key));
    }
    bool shown(const char *key) const
    {
        return cover().toolbar()->button(QLatin1String(key)).action->isVisible();
    }
    void selectTab(int tab)
    {
        c("SSTab1").setTab(tab);
        QCoreApplication::processEvents();
    }
    void focus(const char *field)
    {
        c(field).widget()->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
    // Focuses the field, replaces its text by typing, and leaves it with Tab.
    void put(const char *field, const QString &value, bool leave = true)
    {
        Control &f = c(field);
        focus(field);
        if (f.kind() == ControlKind::TextBox)
            retype(f, value);
        if (leave)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    void leave()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    QString coverStatus() const { return cover().statusBar()->panelText(1); }
    void selectItem(const char *combo, const QString &item)
    {
        Control &f = c(combo);
        for (int i = 0; i < f.ListCount(); ++i)
            if (f.List(i) == item) {
                f.setListIndex(i);
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no item " << item.toStdString();
    }
    void zipLookUpAt(const QString &base)
    {
        QSettings ini(path(QStringLiteral("Zentrak.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Installation/ZipPlus4Address"), base);
    }
    void doubleClickZip()
    {
        QTest::mouseDClick(c("txtZIP").widget(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Clicks "search" and answers the dialog with the text and the option (or kCancelSearch,
    // kEnterKey).
    void search(const QString &typed, int option)
    {
        answerSearchDialog(typed, option);
        press("search");
        QCoreApplication::processEvents();
    }
};

class CoverRoadTest : public CoverWindowTest
{
};

// The road: open, look at both tabs, modify each tab, add with the look-ups, delete, return.
TEST_P(CoverRoadTest, KeepsApplicationsOnTwoTabsThatWriteOnlyTheirOwnColumns)
{
    ASSERT_NO_FATAL_FAILURE(start(GetParam()));
    const QDate march(2024, 3, 1);
    add(march, QStringLiteral("Acme Widgets"), QStringLiteral("Springfield"),
        QStringLiteral("100 Oak St"));
    add(march.addDays(-15), QStringLiteral("Beta Labs"), QStringLiteral("Shelbyville"));
    // A resume made inactive since the application was written.
    exec(QStringLiteral("UPDATE Resumes SET IsActive = 0 WHERE ID = 2"));
    TestWebSite site;
    zipLookUpAt(site.base());

    frmCover &w = open();
    EXPECT_EQ(w.Caption(), QStringLiteral("Zentrak - Cover Letter Information"));
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(gstrResumeDir, QString()); // the shipped INIFile row names no folder
    EXPECT_EQ(c("SSTab1").Tab(), 0);
    EXPECT_EQ(text("txtDate"), QStringLiteral("03/01/2024")); // newest first
    EXPECT_EQ(text("txtCompany"), QStringLiteral("Acme Widgets"));
    EXPECT_EQ(c("cboMergeFile").Text(), QStringLiteral("General Application"));
    EXPECT_EQ(c("cboResume").ListIndex(), -1);
    EXPECT_EQ(c("cboSendVia").Text(), QStringLiteral("Post"));
    EXPECT_EQ(coverStatus(), QStringLiteral("Record 1 of 2"));
    EXPECT_TRUE(c("txtCompany").Locked());

    // Tab 1 shows the same row, without New and the moves.
    selectTab(1);
    EXPECT_EQ(text("txtContact"), QStringLiteral("Pat"));
    EXPECT_EQ(text("txtResponseDate"), QStringLiteral("03/05/2024"));
    EXPECT_EQ(coverStatus(), QStringLiteral("Record 1 of 2"));
    for (const char *key : {"new", "movefirst", "moveprior", "movenext", "movelast"})
        EXPECT_FALSE(shown(key)) << key;
    EXPECT_FALSE(c("mnuNew").Enabled());
    EXPECT_TRUE(enabled("modify"));

    // Modify on tab 1: the response columns only; an emptied response date keeps the stored one.
    exec(QStringLiteral("UPDATE Cover1 SET JobTitle = 'Changed elsewhere' WHERE Company = ?"),
         {Variant(QStringLiteral("Acme Widgets"))});
    press("modify");
    EXPECT_EQ(gintEditMode[1], EditModifying);
    put("txtResponseDate", QString());
    put("txtContact", QStringLiteral("Pat Lee"));
    c("chkJobClosed").setValue(Variant(short(1)));
    put("txtNotes", QStringLiteral("second call"), false);
    // The other tab cannot be chosen meanwhile.
    const int beepsBefore = beeps;
    selectTab(0);
    EXPECT_EQ(c("SSTab1").Tab(), 1);
    EXPECT_GT(beeps, beepsBefore);
    press("save");
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    StoredApplication acme = stored(QStringLiteral("Acme Widgets"));
    EXPECT_EQ(acme.contact, QStringLiteral("Pat Lee"));
    EXPECT_EQ(acme.responseDate, QStringLiteral("03/05/2024"));
    EXPECT_TRUE(acme.closed);
    EXPECT_EQ(acme.memo, QStringLiteral("second call"));
    EXPECT_EQ(acme.jobTitle, QStringLiteral("Changed elsewhere"));
    EXPECT_EQ(gintEditMode[1], EditViewing);

    // Modify on tab 0 writes the job title, which the other user changed since the window read
    // it: nothing is written over it, and the application is shown as stored.
    selectTab(0);
    EXPECT_TRUE(shown("new"));
    press("modify");
    put("txtJobTitle", QStringLiteral("Senior Engineer"), false);
    press("save");
    EXPECT_EQ(boxes.prompts(), QStringList{kWriteConflictMessage});
    boxes.shown.clear();
    EXPECT_EQ(stored(QStringLiteral("Acme Widgets")).jobTitle, QStringLiteral("Changed elsewhere"));
    EXPECT_EQ(gintEditMode[0], EditViewing);
    EXPECT_EQ(text("txtJobTitle"), QStringLiteral("Changed elsewhere"));
    // Modify on tab 0 again: the job columns only; the inactive resume keeps its stored ID.
    press("modify");
    put("txtJobTitle", QStringLiteral("Senior Engineer"), false);
    press("save");
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    acme = stored(QStringLiteral("Acme Widgets"));
    EXPECT_EQ(acme.jobTitle, QStringLiteral("Senior Engineer"));
    EXPECT_EQ(acme.resumeID, QStringLiteral("2"));
    EXPECT_EQ(acme.mergeFile, QStringLiteral("1"));
    EXPECT_EQ(acme.contact, QStringLiteral("Pat Lee"));
    EXPECT_TRUE(acme.closed);
    EXPECT_EQ(coverStatus(), QStringLiteral("Record 1 of 2"));

    // New: today's date at once, the salutation from the full name, the address of the newest
    // application to the same company, and the ZIP+4 code offered.
    press("new");
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_EQ(text("txtDate"), QStringLiteral("03/20/2024"));
    EXPECT_EQ(text("txtCompany"), QString());
    EXPECT_TRUE(enabled("save"));
    put("txtFullName", QStringLiteral("Mr. John Smith"));
    EXPECT_EQ(text("txtSalutation"), QStringLiteral("Mr. Smith"));
    put("txtCompany", QStringLiteral("acme widgets"));
    EXPECT_EQ(text("txtAddr1"), QStringLiteral("100 Oak St"));
    EXPECT_EQ(text("txtCity"), QStringLiteral("Springfield"));
    EXPECT_EQ(text("txtPhone"), QStringLiteral("555-0100"));
    EXPECT_EQ(text("txtEmail"), QStringLiteral("jobs@acme.example"));
    EXPECT_EQ(Form::activeControl(), &c("txtAddr1"));
    site.serve(kZipPage, zipPage(QStringLiteral("IL"), QStringLiteral("62701-1234")));
    boxes.answer(vbYes);
    doubleClickZip();
    EXPECT_EQ(boxes.prompts().value(0),
              QStringLiteral("Do you want to update the zipcode to '62701-1234'"));
    EXPECT_EQ(text("txtZIP"), QStringLiteral("62701-1234"));
    EXPECT_EQ(site.targets.size(), 1);
    boxes.shown.clear();
    selectItem("cboSendVia", QStringLiteral("E-Mail"));
    press("save");
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    // The new application, by its date.
    auto rs = gcnnMaster.OpenRecordset(
        QStringLiteral("SELECT ContactName, Memo, [Job Closed], ResponseDate, SendVia, ResumeID, "
                       "Salutation, ZIP FROM Cover1 WHERE Date = ?"),
        {Variant(QDate(2024, 3, 20))});
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->value(QStringLiteral("ContactName")).str(), QString());
    EXPECT_FALSE(rs->value(QStringLiteral("ContactName")).isNull());
    EXPECT_FALSE(rs->value(QStringLiteral("Memo")).isNull());
    EXPECT_FALSE(rs->value(QStringLiteral("Job Closed")).toBool());
    EXPECT_TRUE(rs->value(QStringLiteral("ResponseDate")).isNull());
    EXPECT_TRUE(rs->value(QStringLiteral("ResumeID")).isNull());
    EXPECT_EQ(rs->value(QStringLiteral("SendVia")).toLong(), 2);
    EXPECT_EQ(rs->value(QStringLiteral("Salutation")).str(), QStringLiteral("Mr. Smith"));
    EXPECT_EQ(rs->value(QStringLiteral("ZIP")).str(), QStringLiteral("62701-1234"));
    // The row set is read again: the newest application, the new one, on display; both tabs agree.
    EXPECT_EQ(text("txtDate"), QStringLiteral("03/20/2024"));
    EXPECT_EQ(coverStatus(), QStringLiteral("Record 1 of 3"));
    selectTab(1);
    EXPECT_EQ(coverStatus(), QStringLiteral("Record 1 of 3"));
    EXPECT_EQ(text("txtContact"), QString());
    selectTab(0);

    // Search by company (whole name, or its beginning), by date (the newest on or after it), and
    // Find Next through the matches.
    gstrFindCriteria.clear();
    press("findnext"); // no search yet: nothing
    EXPECT_EQ(text("txtDate"), QStringLiteral("03/20/2024"));
    search(QStringLiteral("Beta Labs"), 0);
    EXPECT_EQ(text("txtCompany"), QStringLiteral("Beta Labs"));
    EXPECT_EQ(glngRecordNumber[0], 3);
    search(QStringLiteral("acme*"), kEnterKey); // the Return key: by the first option, the company
    EXPECT_EQ(text("txtDate"), QStringLiteral("03/20/2024"));
    press("findnext");
    EXPECT_EQ(text("txtDate"), QStringLiteral("03/01/2024"));
    EXPECT_EQ(coverStatus(), QStringLiteral("Record 2 of 3"));
    int beepsBeforeFind = beeps;
    press("findnext"); // no later match
    EXPECT_EQ(beeps, beepsBeforeFind + 1);
    EXPECT_EQ(text("txtDate"), QStringLiteral("03/01/2024"));
    search(QStringLiteral("02/20/2024"), 1);
    EXPECT_EQ(text("txtDate"), QStringLiteral("03/20/2024"));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    search(QStringLiteral("Nobody"), 0);
    EXPECT_EQ(boxes.prompts(),
              QStringList{QStringLiteral("No information found for 'Nobody'\r\n"
                                         "Be sure the correct key and search function "
                                         "were specified")});
    EXPECT_EQ(text("txtDate"), QStringLiteral("03/20/2024"));
    boxes.shown.clear();
    search(QStringLiteral("Beta Labs"), kCancelSearch); // left with the Return button
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(text("txtDate"), QStringLiteral("03/20/2024"));
    selectTab(1);
    beepsBeforeFind = beeps;
    press("findnext");
    EXPECT_EQ(beeps, beepsBeforeFind + 1);
    selectTab(0);

    // Delete the oldest application from the last row.
    press("movelast");
    EXPECT_EQ(text("txtCompany"), QStringLiteral("Beta Labs"));
    boxes.answer(vbYes);
    press("delete");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Cover1 WHERE Company = 'Beta Labs'")), 0);
    EXPECT_EQ(coverStatus(), QStringLiteral("Record 2 of 2"));
    selectTab(1);
    EXPECT_EQ(coverStatus(), QStringLiteral("Record 2 of 2"));
    selectTab(0);

    // Return: the main window comes back and reloads; nothing of this window stays in edit.
    press("return");
    EXPECT_FALSE(frmCover::loaded());
    EXPECT_TRUE(window().isVisible());
    EXPECT_NE(gintEditMode[0], EditAdding);
    EXPECT_NE(gintEditMode[0], EditModifying);
}

INSTANTIATE_TEST_SUITE_P(Engines, CoverRoadTest, ::testing::Values(Engine::File, Engine::Server),
                         engineName);

class CoverFileTest : public CoverWindowTest
{
protected:
    void SetUp() override
    {
        CoverWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(start(Engine::File));
    }

    // Two applications to one company, the newer in Cambridge, and one to Zeta, the last by name.
    void addTwoCompanies()
    {
        add(QDate(2024, 2, 1), QStringLiteral("O'Brien & Co"), QStringLiteral("Boston"),
            QStringLiteral("1 Old St"));
        add(QDate(2024, 3, 1), QStringLiteral("O'Brien & Co"), QStringLiteral("Cambridge"),
            QStringLiteral("9 New St"));
        add(QDate(2024, 1, 1), QStringLiteral("Zeta"), QStringLiteral("Salem"),
            QStringLiteral("5 Elm"));
    }
};

TEST_F(CoverFileTest, EmptyTableOffersOnlyNewAndCancelGoesBackToIt)
{
    open();
    EXPECT_EQ(gintEditMode[0], EditNoRecords);
    EXPECT_EQ(coverStatus(), QStringLiteral("Dataset is Empty"));
    EXPECT_TRUE(c("txtDate").Locked());
    EXPECT_TRUE(enabled("new"));
    for (const char *key : {"modify", "save", "cancel", "delete", "print", "movenext", "search"})
        EXPECT_FALSE(enabled(key)) << key;
    press("new");
    EXPECT_TRUE(enabled("cancel"));
    boxes.answer(vbYes); // abandon today's date
    press("cancel");
    EXPECT_EQ(boxes.prompts().value(0),
              QStringLiteral("The changes that you are currently working on have not been saved\r\n"
                             "Do you want to abandon the changes that you have made?"));
    EXPECT_EQ(gintEditMode[0], EditNoRecords);
    EXPECT_EQ(text("txtDate"), QString());
    EXPECT_TRUE(c("txtDate").Locked());
}

TEST_F(CoverFileTest, SaveRefusesAMissingCompanyAndADateThatIsNoDateAndKeepsTheEntry)
{
    open();
    press("new");
    put("txtFullName", QStringLiteral("Jane Doe"), false);
    press("save");
    EXPECT_EQ(boxes.prompts().value(0), QStringLiteral("Company Name is a required field"));
    EXPECT_EQ(gintEditMode[0], EditAdding);

    boxes.shown.clear();
    put("txtCompany", QStringLiteral("Gamma Inc"));
    // A toolbar click does not take the focus, so the date rule has not run on this text.
    c("txtDate").setText(QStringLiteral("02/30/2024"));
    press("save");
    EXPECT_EQ(boxes.prompts().value(0), EntryDateMessage(QStringLiteral("Application Date")));
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_EQ(text("txtCompany"), QStringLiteral("Gamma Inc"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Cover1")), 0);
    EXPECT_TRUE(enabled("save"));
}

TEST_F(CoverFileTest, CompanyLookUpOnlyWhileEditingAndOnlyForAChangedName)
{
    addTwoCompanies();
    open();
    // Viewing: leaving Company changes nothing.
    press("movelast");
    EXPECT_EQ(text("txtCompany"), QStringLiteral("Zeta"));
    focus("txtCompany");
    leave();
    EXPECT_EQ(text("txtCity"), QStringLiteral("Salem"));

    // Modifying: passing through an unchanged name keeps what was typed in the address.
    press("modify");
    put("txtCity", QStringLiteral("Lynn"));
    focus("txtCompany");
    leave();
    EXPECT_EQ(text("txtCity"), QStringLiteral("Lynn"));
    // A changed name brings the newest application's address, apostrophe and all.
    put("txtCompany", QStringLiteral("O'Brien & Co"));
    EXPECT_EQ(text("txtCity"), QStringLiteral("Cambridge"));
    EXPECT_EQ(text("txtAddr1"), QStringLiteral("9 New St"));
    // An unknown name changes nothing.
    put("txtCity", QStringLiteral("Lynn"));
    put("txtCompany", QStringLiteral("Nobody Ltd"));
    EXPECT_EQ(text("txtCity"), QStringLiteral("Lynn"));
}

// Each time the window comes back (here from the About box), a window that views an application
// shows its first tab with the focus in Date; one being modified keeps the focus where it was.
TEST_F(CoverFileTest, ActivationPutsTheFocusInDateWhileViewing)
{
    addTwoCompanies();
    const struct
    {
        const char *name;
        int tab;
        const char *focused;
        bool modify;
        const char *after;
    } cases[] = {
        {"viewing, in Company", 0, "txtCompany", false, "txtDate"},
        {"viewing, in Notes on the second tab", 1, "txtNotes", false, "txtDate"},
        {"modifying, in Job Title", 0, "txtJobTitle", true, "txtJobTitle"},
    };
    open();
    EXPECT_EQ(QApplication::focusWidget(), c("txtDate").widget()) << "opened";
    for (const auto &k : cases) {
        selectTab(k.tab);
        if (k.modify) {
            // The focus passes from Date to Full Name: the application shown is not changed.
            press("modify");
            EXPECT_FALSE(enabled("save")) << k.name;
        }
        focus(k.focused);
        ASSERT_EQ(QApplication::focusWidget(), c(k.focused).widget()) << k.name;

        cover().control(QStringLiteral("mnuAbout")).as<QAction>()->trigger();
        QApplication::setActiveWindow(&frmAbout::instance());
        QCoreApplication::processEvents();
        frmAbout::instance().Unload();
        QApplication::setActiveWindow(&cover());
        QCoreApplication::processEvents();

        EXPECT_EQ(c("SSTab1").Tab(), 0) << k.name;
        QWidget *now = QApplication::focusWidget();
        EXPECT_EQ(now, c(k.after).widget())
            << k.name << ": the focus is in "
            << (now ? now->objectName().toStdString() : std::string("nothing"));
        if (k.modify)
            press("cancel");
        EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
    }
}

// The focus left in Company while other applications are shown: Modify moves it on, and the
// application being modified keeps its own address, not that of the newest one to its company.
TEST_F(CoverFileTest, ModifyAfterMovingWithTheFocusInCompanyKeepsTheAddressShown)
{
    addTwoCompanies();
    open();
    press("movelast");
    focus("txtCompany");
    press("moveprior");
    ASSERT_EQ(text("txtAddr1"), QStringLiteral("1 Old St"));
    press("modify");
    EXPECT_EQ(Form::activeControl(), &c("txtFullName"));
    EXPECT_EQ(text("txtAddr1"), QStringLiteral("1 Old St"));
    EXPECT_EQ(text("txtCity"), QStringLiteral("Boston"));
    EXPECT_FALSE(enabled("save"));
}

// A salutation of the user's own choosing stays when the focus only passes through Full Name,
// while viewing or editing; a changed name builds it anew.
TEST_F(CoverFileTest, PassingThroughFullNameKeepsTheSalutationChosen)
{
    add(QDate(2024, 3, 1), QStringLiteral("Acme"));
    exec(QStringLiteral("UPDATE Cover1 SET Salutation = 'Jane'"));
    open();
    ASSERT_EQ(text("txtFullName"), QStringLiteral("Ms. Jane Roe"));
    focus("txtFullName");
    leave();
    EXPECT_EQ(text("txtSalutation"), QStringLiteral("Jane"));

    press("modify");
    put("txtJobTitle", QStringLiteral("Lead Engineer"));
    focus("txtFullName");
    leave();
    EXPECT_EQ(text("txtSalutation"), QStringLiteral("Jane"));
    press("save");
    EXPECT_EQ(stored(QStringLiteral("Acme")).salutation, QStringLiteral("Jane"));
    EXPECT_EQ(stored(QStringLiteral("Acme")).jobTitle, QStringLiteral("Lead Engineer"));

    press("modify");
    put("txtFullName", QStringLiteral("Dr. Jane Q. Public"));
    EXPECT_EQ(text("txtSalutation"), QStringLiteral("Dr. Public"));
}

TEST_F(CoverFileTest, FieldsNormaliseCompleteAndPrompt)
{
    add(QDate(2024, 3, 1), QStringLiteral("Acme"), QStringLiteral("Springfield"));
    open();

    // While viewing: the rules run, completion and marking do not.
    c("txtState").setText(QStringLiteral("ca"));
    focus("txtState");
    leave();
    EXPECT_EQ(text("txtState"), QStringLiteral("CA"));
    focus("txtCity");
    QTest::keyClicks(c("txtCity").widget(), QStringLiteral("sp"));
    EXPECT_FALSE(enabled("save"));

    press("modify");
    EXPECT_EQ(Form::activeControl(), &c("txtFullName"));
    put("txtCity", QString(), false);
    QTest::keyClicks(c("txtCity").widget(), QStringLiteral("sp"));
    EXPECT_EQ(text("txtCity"), QStringLiteral("Springfield"));
    EXPECT_EQ(c("txtCity").SelStart(), 2);
    EXPECT_EQ(c("txtCity").SelLength(), 9);
    QTest::keyClicks(c("txtCity").widget(), QStringLiteral("x"));
    EXPECT_EQ(text("txtCity"), QStringLiteral("Spx"));
    EXPECT_TRUE(enabled("save"));
    // A company whose name begins a stored one: Backspace takes the completion away for good.
    put("txtCompany", QString(), false);
    QTest::keyClicks(c("txtCompany").widget(), QStringLiteral("Ac"));
    EXPECT_EQ(text("txtCompany"), QStringLiteral("Acme"));
    QTest::keyClick(c("txtCompany").widget(), Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_EQ(text("txtCompany"), QStringLiteral("Ac"));

    const struct
    {
        const char *field;
        const char *typed;
        const char *shown;
    } rules[] = {
        {"txtDate", "1-5-2004", "1/5/2004"},
        {"txtDate", "abc", "abc"}, // kept for Save to refuse
        {"txtState", "il", "IL"},
    };
    for (const auto &r : rules) {
        put(r.field, QLatin1String(r.typed));
        EXPECT_EQ(text(r.field), QLatin1String(r.shown)) << r.field << " " << r.typed;
    }

    // Prompts as written; the resume list leaves the one before in place.
    focus("txtSalutation");
    EXPECT_EQ(coverStatus(), QStringLiteral("Please enter the Saluation (Sir or Madam)"));
    focus("cboResume");
    EXPECT_EQ(coverStatus(), QStringLiteral("Please enter the Saluation (Sir or Madam)"));
    focus("cboSendVia");
    EXPECT_EQ(coverStatus(), QStringLiteral("Please select a Method of Application"));

    // Enter moves on, in the notes too.
    boxes.answer(vbYes);
    press("cancel");
    selectTab(1);
    press("modify");
    focus("txtNotes");
    QTest::keyClick(c("txtNotes").widget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(text("txtNotes"), QStringLiteral("first call"));
    EXPECT_EQ(Form::activeControl(), &c("chkJobClosed"))
        << (Form::activeControl() ? Form::activeControl()->Name().toStdString() : "none");
}

// The window at its set-up size, both tabs; with ZENTRAK_KEEP_PNG set, a picture of each tab is
// kept in that folder to look at.
TEST_F(CoverFileTest, BothTabsAtTheSetUpSize)
{
    add(QDate(2024, 3, 1), QStringLiteral("Acme Widgets"), QStringLiteral("Springfield"),
        QStringLiteral("100 Oak St"));
    frmCover &w = open();
    EXPECT_EQ(w.Width(), 9630);
    EXPECT_EQ(w.Height(), 7260);
    const QString keep = qEnvironmentVariable("ZENTRAK_KEEP_PNG");
    for (int tab = 0; tab < 2; ++tab) {
        selectTab(tab);
        EXPECT_TRUE(c(tab == 0 ? "txtCompany" : "txtNotes").widget()->isVisible());
        if (!keep.isEmpty()) {
            EXPECT_TRUE(w.grab().save(keep + QStringLiteral("/frmCover-tab%1.png").arg(tab)));
        }
    }
}

TEST(CoverSalutation, IsBuiltFromTheFullName)
{
    const struct
    {
        const char *fullName;
        const char *salutation;
    } cases[] = {
        {"Mr. John Smith", "Mr. Smith"},
        {"Dr. Jane Q. Public", "Dr. Public"},
        {"John Q. Public", "John Q. Public"},
        {"Jane Doe", "before"},
        {"Mr.Smith", "before"},
        {"Mr. Smith ", "Mr. "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            frmCover::SalutationFromFullName(QLatin1String(c.fullName), QStringLiteral("before")),
            QLatin1String(c.salutation))
            << c.fullName;
}

TEST_F(CoverFileTest, ZipLookUpAsksOnlyWhileEditingAndNeverForALongZip)
{
    add(QDate(2024, 3, 1), QStringLiteral("Acme"), QStringLiteral("Springfield"),
        QStringLiteral("Suite 200"));
    exec(QStringLiteral("UPDATE Cover1 SET Address2 = '123 Main St'"));
    TestWebSite site;
    site.serve(kZipPage, zipPage(QStringLiteral("IL"), QStringLiteral("62701-1234")));
    zipLookUpAt(site.base());
    open();

    // Viewing: the look-up runs, with its status text, but asks nothing; once it is over the
    // status bar shows the field's prompt again.
    doubleClickZip();
    EXPECT_EQ(site.targets.size(), 1);
    EXPECT_TRUE(site.targets.value(0).contains(QStringLiteral("&address2=123+Main+St&")));
    EXPECT_TRUE(logText().contains(QStringLiteral("Locating USPS ZIP+4 for address...")));
    EXPECT_EQ(coverStatus(), QStringLiteral("Please enter the Zip Code"));
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(text("txtZIP"), QStringLiteral("62701"));

    // Modifying: No keeps the ZIP code; a ZIP+4 code already there is not looked up again.
    press("modify");
    boxes.answer(vbNo);
    doubleClickZip();
    EXPECT_EQ(boxes.prompts(),
              QStringList{QStringLiteral("Do you want to update the zipcode to '62701-1234'")});
    EXPECT_EQ(text("txtZIP"), QStringLiteral("62701"));
    put("txtZIP", QStringLiteral("62701-0001"), false);
    const int beepsBefore = beeps;
    doubleClickZip();
    EXPECT_EQ(beeps, beepsBefore + 1);
    EXPECT_EQ(site.targets.size(), 2);

    // No address set: said so, nothing asked.
    boxes.shown.clear();
    zipLookUpAt(QString());
    put("txtZIP", QStringLiteral("62701"), false);
    doubleClickZip();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown.first().prompt.contains(QStringLiteral("not set up")));
    EXPECT_EQ(site.targets.size(), 2);
}

TEST_F(CoverFileTest, CloseBoxAsksAndLeavesNoEditModeBehind)
{
    add(QDate(2024, 3, 1), QStringLiteral("Acme"));
    frmCover &w = open();
    press("new");
    boxes.answer(vbNo);
    w.close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frmCover::loaded());
    EXPECT_EQ(gintEditMode[0], EditAdding);
    EXPECT_EQ(text("txtDate"), QStringLiteral("03/20/2024"));

    // A time entry made meanwhile: the main window reloads its log when it comes back.
    exec(QStringLiteral("INSERT INTO TimeLog (Date, StartTime, EndTime, ClientID, ProjectID, "
                        "Activity) VALUES (?, ?, ?, ?, ?, 'Review')"),
         {Variant(monday), Variant(TimeValue(Variant(QStringLiteral("09:00")))),
          Variant(TimeValue(Variant(QStringLiteral("10:00")))), Variant(clientID),
          Variant(openProjectID)});
    boxes.answer(vbYes);
    w.close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(frmCover::loaded());
    EXPECT_TRUE(window().isVisible());
    QApplication::setActiveWindow(&window());
    QCoreApplication::processEvents();
    EXPECT_NE(gintEditMode[0], EditAdding);
    EXPECT_FALSE(gblnChangesPending);
    EXPECT_EQ(glngRecordCount[0], 1);
}

// The field rules shipped for the window: every rule names a control of its own tab, every entry
// field has one, and no size is larger than the field's column.
TEST_F(CoverFileTest, ShippedFieldRulesCoverTheWindow)
{
    open();
    auto *tabs = c("SSTab1").as<TabControlWidget>();
    auto tabOf = [&](const Control &ctl) {
        for (int t = 0; t < tabs->count(); ++t)
            if (ctl.widget() && tabs->page(t)->isAncestorOf(ctl.widget()))
                return t;
        return -1;
    };
    // The width of each text column, from the shipped database file's declared types.
    QMap<QString, int> width;
    auto columns = gcnnMaster.OpenRecordset(QStringLiteral("PRAGMA table_info(Cover1)"));
    for (; !columns->EOF_(); columns->MoveNext()) {
        const QString type = columns->value(QStringLiteral("type")).str();
        const int open = int(type.indexOf(QLatin1Char('(')));
        if (type.startsWith(QLatin1String("TEXT(")))
            width[columns->value(QStringLiteral("name")).str()] =
                type.mid(open + 1).chopped(1).toInt();
    }
    ASSERT_FALSE(width.isEmpty());
    QMap<QString, QString> columnOf;
    for (const FieldBinding &b : cover().spec().fields)
        columnOf[b.control] = b.column;

    auto rs = gdbControlDB.OpenRecordset(
        QStringLiteral("SELECT FieldName, TabNumber, DisableOn, FieldSize, Description "
                       "FROM FormFieldsDisabled WHERE FormName = 'frmCover'"));
    QSet<QString> named;
    QMap<QString, int> required;
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QString field = rs->value(QStringLiteral("FieldName")).str();
        SCOPED_TRACE(field.toStdString());
        Control *ctl = cover().findControl(field);
        ASSERT_NE(ctl, nullptr);
        EXPECT_EQ(tabOf(*ctl), rs->value(QStringLiteral("TabNumber")).toInt());
        EXPECT_FALSE(named.contains(field));
        named.insert(field);
        required[field] = rs->value(QStringLiteral("DisableOn")).toInt();
        const Variant size = rs->value(QStringLiteral("FieldSize"));
        if (!size.isNull()) {
            EXPECT_FALSE(rs->value(QStringLiteral("Description")).str().isEmpty());
            // Date fields hold "MM/DD/YYYY"; text fields no more than their column.
            if (width.contains(columnOf.value(field)))
                EXPECT_LE(size.toInt(), width.value(columnOf.value(field)));
            else
                EXPECT_EQ(size.toInt(), 10);
        }
    }
    for (Control *ctl : cover().Controls()) {
        const bool entry = ctl->kind() == ControlKind::TextBox ||
                           ctl->kind() == ControlKind::ComboBox ||
                           ctl->kind() == ControlKind::CheckBox;
        if (entry && tabOf(*ctl) >= 0) {
            EXPECT_TRUE(named.contains(ctl->Name())) << ctl->Name().toStdString() << " has no rule";
        }
    }
    EXPECT_EQ(required.value(QStringLiteral("txtDate")), 0);
    EXPECT_EQ(required.value(QStringLiteral("txtCompany")), 0);
    // While editing, required fields are white, optional ones yellow.
    press("new");
    EXPECT_EQ(c("txtCompany").BackColor(), 0xFFFFFF);
    EXPECT_EQ(c("txtAddr1").BackColor(), 0xC0FFFF);
}

} // namespace
} // namespace zentrak::test
