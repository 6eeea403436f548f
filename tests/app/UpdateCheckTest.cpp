// The update check against an update site served from the test itself.

#include "UpdatesFixture.h"

#include "app/modUpdates.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"
#include "framework/SetToolBar.h"
#include "platform/forms/Form.h"
#include "platform/vb/DateTime.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace zentrak;
using namespace zentrak::test;

namespace {

// A shell script, so the downloaded update program can be run.
const QByteArray kUpdateProgram("#!/bin/sh\necho updating\n");
// The unpacker's size is checked; a 28000-byte copy below is treated as a corrupt download.
const QByteArray kUnpacker(updates::kUnpackerSize, 'u');
// Starts with the zip local-header signature "PK\x03\x04", like a real zip package.
const QByteArray kPackage("PK\x03\x04 update package");
const QByteArray kInstructions("Unpack ZT.zip into the program folder.\r\n");

class UpdateCheck : public UpdatesTest
{
public:
    void SetUp() override
    {
        UpdatesTest::SetUp();
        // Each test starts from a site with only the instruction and count files; offer() adds the
        // version description.
        freshSite();
    }
    void freshSite()
    {
        // Clears what the site serves and what it has recorded as requested, so a loop of cases
        // can start afresh.
        site.clear();
        site.serve(QStringLiteral("/ZENTRAK/How.txt"), kInstructions);
        site.serve(QStringLiteral("/ZENTRAK/Count.txt"), "counted");
    }
    void offer(const QString &release)
    {
        // One tab-separated line of seven fields: release, package, instructions, count file, two
        // empty fields and "Yes"; the eight-field case below shows one field more is not accepted.
        site.serve(
            QStringLiteral("/ZENTRAK/version.txt"),
            (release + QStringLiteral("\tZT.zip\tHow.txt\tCount.txt\t\t\tYes\r\n")).toLatin1());
    }
    QString updates(const QString &name = QString()) const
    {
        // The Updates folder of the program folder, with a trailing "/"; with no name it is the
        // folder itself.
        return path(QStringLiteral("Updates/")) + name;
    }
    // True when the check fell back to a manual update: the message suggests the Updates folder
    // for downloading and the package ZT.zip is opened in the browser.
    bool installedByHand() const
    {
        return boxes.containsText(
                   QStringLiteral("We suggest using the following download directory: ") +
                   updates()) &&
               launcher.openedUrls().contains(siteFolder() + QStringLiteral("ZT.zip"));
    }
};

} // namespace

TEST_F(UpdateCheck, SameReleaseEndsWithoutAWord)
{
    offer(QStringLiteral("3.07.0042"));
    EXPECT_EQ(runToEnd([] { mnuUpdateCheck_Click(false); }), -1);
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(launcher.starts().isEmpty());
    // The update site's page is opened even when there is nothing new.
    EXPECT_EQ(launcher.openedUrls(),
              QStringList{site.base() + QStringLiteral("/cgi/updates.pl?product=ZT-030742-U")});
    // With the same release only version.txt is fetched.
    EXPECT_EQ(site.requested, QStringList{QStringLiteral("/ZENTRAK/version.txt")});
    EXPECT_EQ(gstrMsgTitle, QStringLiteral("Zentrak - Checking for Updates"));
    // The Updates folder is created by every check.
    EXPECT_TRUE(QFileInfo(updates()).isDir());
}

TEST_F(UpdateCheck, NewerReleaseDownloadsVerifiesAndStartsTheUpdateProgram)
{
    offer(QStringLiteral("3.07.0043"));
    // publish serves each file with a signature by default.
    publish(QStringLiteral("Update.exe"), kUpdateProgram);
    publish(QStringLiteral("PKUNZIP.EXE"), kUnpacker);
    publish(QStringLiteral("Update.zip"), kPackage);

    EXPECT_EQ(runToEnd([] { mnuUpdateCheck_Click(false); }), 0);

    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("A new version (V3.07.0043)  of the Zentrak has been released.\r\n\r\n"
                             "This program version is V3.07.0042.\r\n\r\n"
                             "Would you like to download an update for this application now?"));
    EXPECT_EQ(boxes.shown[0].buttons, vbYesNo | vbQuestion);
    // Only the update program and the unpacker are fetched when the update program came.
    EXPECT_TRUE(site.requested.contains(QStringLiteral("/ZENTRAK/Count.txt")));
    EXPECT_TRUE(site.requested.contains(QStringLiteral("/ZENTRAK/PKUNZIP.EXE")));
    EXPECT_FALSE(site.requested.contains(QStringLiteral("/ZENTRAK/Update.zip")));
    const auto starts = launcher.starts();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].program, updates(QStringLiteral("Update.exe")));
    EXPECT_TRUE(starts[0].arguments.isEmpty());
    EXPECT_EQ(fileContent(starts[0].program), kUpdateProgram);
    // The download is made executable before it is started.
    EXPECT_TRUE(QFileInfo(starts[0].program).isExecutable());
    // The launch is logged with the full path of the program.
    EXPECT_TRUE(logText().contains(QStringLiteral("Calling '") + starts[0].program));
}

TEST_F(UpdateCheck, WithoutUpdateProgramTheScriptUnpacksThePackage)
{
    offer(QStringLiteral("3.07.0043"));
    publish(QStringLiteral("PKUNZIP.EXE"), kUnpacker);
    publish(QStringLiteral("ReadMe.txt"), "read me");
    publish(QStringLiteral("Update.zip"), kPackage);

    EXPECT_EQ(runToEnd([] { mnuUpdateCheck_Click(true); }), 0);

    // Without an update program every installation file is fetched.
    for (const QString &name : updates::installationFiles())
        EXPECT_TRUE(site.requested.contains(QStringLiteral("/ZENTRAK/") + name))
            << qPrintable(name);
    const auto starts = launcher.starts();
    ASSERT_EQ(starts.size(), 1);
    // A batch script is written, built by updateBatchText from the Updates folder, the unpacker,
    // the package and the program name, and started in place of an update program.
    EXPECT_EQ(starts[0].program, updates(QStringLiteral("Update.bat")));
    EXPECT_EQ(QString::fromLocal8Bit(fileContent(starts[0].program)),
              updates::updateBatchText(updates(), QStringLiteral("PKUNZIP.EXE"),
                                       QStringLiteral("Update.zip"), QStringLiteral("Zentrak")));
    EXPECT_TRUE(QFileInfo(starts[0].program).isExecutable());
    // The unpacker is made executable, since the script runs it.
    EXPECT_TRUE(QFileInfo(updates(QStringLiteral("PKUNZIP.EXE"))).isExecutable());
    EXPECT_EQ(fileContent(updates(QStringLiteral("Update.zip"))), kPackage);
}

TEST_F(UpdateCheck, DownloadThatFailsVerificationIsRefused)
{
    struct Case
    {
        const char *name;
        std::function<void(UpdateCheck &)> publishFiles;
        const char *logged;
        // False for the size check: that file is not a refused verification, so the downloads are
        // not deleted and the log names the standard process.
        bool refused = true; // the verification refused it: the downloads are deleted
    } cases[] = {
        {"update program altered after signing",
         [](UpdateCheck &t) {
             // The content is changed after the signature was made over the original, so the
             // signature no longer matches.
             t.site.serve(QStringLiteral("/ZENTRAK/Update.exe"), kUpdateProgram + "rm -rf ~\n");
             t.site.serve(QStringLiteral("/ZENTRAK/Update.exe.sig"),
                          t.publisher.sign(kUpdateProgram).toLatin1());
             t.publish(QStringLiteral("PKUNZIP.EXE"), kUnpacker);
         },
         "Update file Update.exe refused: the signature does not match"},
        {"update program without signature or digest",
         [](UpdateCheck &t) {
             // The third argument false publishes the file without a signature.
             t.publish(QStringLiteral("Update.exe"), kUpdateProgram, false);
             t.publish(QStringLiteral("PKUNZIP.EXE"), kUnpacker);
         },
         "Update file Update.exe refused: no signature or digest is published"},
        {"package signed by someone else",
         [](UpdateCheck &t) {
             t.publish(QStringLiteral("PKUNZIP.EXE"), kUnpacker);
             t.publish(QStringLiteral("ReadMe.txt"), "read me");
             t.site.serve(QStringLiteral("/ZENTRAK/Update.zip"), kPackage);
             // Signed with a freshly made key, not the publisher's.
             t.site.serve(QStringLiteral("/ZENTRAK/Update.zip.sig"),
                          KeyPair().sign(kPackage).toLatin1());
         },
         "Update file Update.zip refused: the signature does not match"},
        {"unpacker of the wrong size",
         [](UpdateCheck &t) {
             t.publish(QStringLiteral("Update.exe"), kUpdateProgram);
             // 28000 bytes instead of kUnpackerSize.
             t.publish(QStringLiteral("PKUNZIP.EXE"), kUnpacker.left(28000));
         },
         "File Download Corrupt for PKUNZIP.EXE: Standard Process used", false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with only the base files served, so files published by the case before
        // cannot leak in.
        freshSite();
        offer(QStringLiteral("3.07.0043"));
        c.publishFiles(*this);
        EXPECT_EQ(runToEnd([] { mnuUpdateCheck_Click(false); }), -1);
        EXPECT_TRUE(launcher.starts().isEmpty());
        if (c.refused) {
            // A refused verification leaves the Updates folder empty.
            EXPECT_TRUE(QDir(updates()).isEmpty());
        }
        EXPECT_TRUE(logText().contains(QString::fromLatin1(c.logged)));
        // Every failing case falls back to the manual update.
        EXPECT_TRUE(installedByHand());
        // The message boxes and launcher calls are cleared so the next case's counts start at
        // zero.
        boxes.shown.clear();
        launcher.calls.clear();
    }
}

TEST_F(UpdateCheck, ProgramFolderWithoutLocalDatabaseIsUpdatedByHand)
{
    offer(QStringLiteral("3.07.0043"));
    publish(QStringLiteral("Update.exe"), kUpdateProgram);
    // Without the local database in the program folder nothing is downloaded, and the check goes
    // straight to the manual update.
    QFile::remove(path(QStringLiteral("ZentrakDB.mdb")));
    EXPECT_EQ(runToEnd([] { mnuUpdateCheck_Click(false); }), -1);
    EXPECT_FALSE(site.requested.contains(QStringLiteral("/ZENTRAK/Update.exe")));
    EXPECT_TRUE(installedByHand());
}

TEST_F(UpdateCheck, AnswerThatIsNoVersionDescriptionIsNoUpdate)
{
    const QString noConnection =
        QStringLiteral("There was a problem accessing the internet update web site.");
    const QString noUpdates = QStringLiteral("There are no program updates available for Zentrak.");
    struct Case
    {
        const char *name;
        std::function<void(TestWebSite &)> serve;
        QString box;
    } cases[] = {
        {"eight fields",
         [](TestWebSite &s) {
             // An eight-field line is no description: no updates, as for an HTML page or an error
             // page served as content.
             s.serve(QStringLiteral("/ZENTRAK/version.txt"), "3.07.0043\ta\tb\tc\td\te\tYes\tx");
         },
         noUpdates},
        {"a page that is no description",
         [](TestWebSite &s) {
             s.serve(QStringLiteral("/ZENTRAK/version.txt"), "<html><body>Moved</body></html>");
         },
         noUpdates},
        {"an error page in the body",
         [](TestWebSite &s) {
             s.serve(QStringLiteral("/ZENTRAK/version.txt"), "<h1>Page Not Found</h1>");
         },
         noUpdates},
        {"a server error",
         [](TestWebSite &s) { s.fail(QStringLiteral("/ZENTRAK/version.txt"), 500, "3.07.0043"); },
         noConnection},
        {"not on the site", [](TestWebSite &) {}, noConnection},
        {"an empty answer",
         [](TestWebSite &s) { s.serve(QStringLiteral("/ZENTRAK/version.txt"), ""); }, noConnection},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own site, and gstrWeb2 is pointed at it, so nothing served before
        // carries over.
        TestWebSite site;
        gstrWeb2 = site.base();
        c.serve(site);
        EXPECT_EQ(runToEnd([] { mnuUpdateCheck_Click(false); }), -1);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown[0].prompt.startsWith(c.box));
        EXPECT_EQ(site.requested, QStringList{QStringLiteral("/ZENTRAK/version.txt")});
        // The automatic check says nothing about it.
        boxes.shown.clear();
        // The automatic check shows no message box for any of these answers.
        EXPECT_EQ(runToEnd([] { mnuUpdateCheck_Click(true); }), -1);
        EXPECT_TRUE(boxes.shown.isEmpty());
    }
    EXPECT_TRUE(launcher.starts().isEmpty());
}

TEST_F(UpdateCheck, AutomaticCheckRunsWhenDue)
{
    struct Case
    {
        int interval;
        QDate last, today;
        bool due;
    } cases[] = {
        {30, QDate(2026, 12, 10), QDate(2027, 1, 8), false},
        {30, QDate(2026, 12, 10), QDate(2027, 1, 9), true},
        {0, QDate(2027, 1, 9), QDate(2027, 1, 9), true},
    };
    // The item's text starts without "&", so the later text checks show that rtnCheckAutoUpdates
    // sets it.
    QAction item(QStringLiteral("Disable Automatic Updates"));
    offer(QStringLiteral("3.07.0042"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString() + " +" +
                     std::to_string(c.interval));
        // A fixed clock makes "today" the case's date for the due-date arithmetic.
        setClockForTests(QDateTime(c.today, QTime(9, 30)));
        gtypINIFile.Opt3 = true;
        gtypINIFile.Interval = short(c.interval);
        gtypINIFile.LastDate = c.last;
        site.requested.clear();
        // Returns true while automatic updates are on, whether or not a check was due.
        EXPECT_TRUE(rtnCheckAutoUpdates(&item));
        EXPECT_EQ(item.text(), QStringLiteral("&Disable Automatic Updates"));
        EXPECT_EQ(site.requested.contains(QStringLiteral("/ZENTRAK/version.txt")), c.due);
        // LastDate moves to today only when the check ran.
        EXPECT_EQ(gtypINIFile.LastDate, c.due ? c.today : c.last);
    }
    // Switched off, nothing is checked.
    gtypINIFile.Opt3 = false;
    site.requested.clear();
    EXPECT_FALSE(rtnCheckAutoUpdates(&item));
    EXPECT_EQ(item.text(), QStringLiteral("&Enable Automatic Updates"));
    EXPECT_TRUE(site.requested.isEmpty());
}

TEST_F(UpdateCheck, SwitchingAutomaticUpdatesOnRunsADueCheck)
{
    offer(QStringLiteral("3.07.0042"));
    setClockForTests(QDateTime(QDate(2027, 1, 9), QTime(9, 30)));
    gtypINIFile.Opt3 = true;
    gtypINIFile.Interval = 30;
    gtypINIFile.LastDate = QDate(2026, 12, 10);
    QAction item(QStringLiteral("&Disable Automatic Updates"));

    // The first call switches automatic updates off: no check is made and the item offers to
    // enable them.
    EXPECT_FALSE(rtnSetAutoUpdates(&item));
    EXPECT_EQ(item.text(), QStringLiteral("&Enable Automatic Updates"));
    EXPECT_FALSE(gtypINIFile.Opt3);
    EXPECT_TRUE(site.requested.isEmpty());

    // Switching them on again runs the check at once, because 30 days have passed since LastDate,
    // and LastDate becomes today.
    EXPECT_TRUE(rtnSetAutoUpdates(&item));
    EXPECT_EQ(item.text(), QStringLiteral("&Disable Automatic Updates"));
    EXPECT_TRUE(gtypINIFile.Opt3);
    EXPECT_EQ(site.requested, QStringList{QStringLiteral("/ZENTRAK/version.txt")});
    EXPECT_EQ(gtypINIFile.LastDate, QDate(2027, 1, 9));
}

// The check may end the program: unsaved changes of the main window, or of a window beside it (the
// comments) while the main window has none, are asked about first.
TEST_F(UpdateCheck, MenuCheckAsksBeforeUnsavedChangesCouldBeLost)
{
    offer(QStringLiteral("3.07.0042"));
    // Both forms are loaded so that either can carry the pending changes.
    Form mainWindow(QStringLiteral("MainMenu"));
    mainWindow.load();
    Form beside(QStringLiteral("frmComments"));
    beside.load();
    for (Form *changed : {&mainWindow, &beside}) {
        SCOPED_TRACE(changed->Name().toStdString());
        site.requested.clear();
        boxes.shown.clear();
        // Marks the form as having unsaved changes.
        SetToolbarState(*changed, true, 0);

        // Answering No abandons the check: nothing is fetched and the changes stay pending.
        boxes.answer(vbNo);
        EXPECT_EQ(runToEnd([] { mnuUpdateCheck_Click(false); }), -1);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown[0].prompt.contains(
            QStringLiteral("Do you want to abandon the changes that you have made?")));
        EXPECT_TRUE(site.requested.isEmpty());
        EXPECT_TRUE(changesPendingFor(*changed));

        // Answering Yes drops the changes and lets the check fetch version.txt.
        boxes.answer(vbYes);
        EXPECT_EQ(runToEnd([] { mnuUpdateCheck_Click(false); }), -1);
        EXPECT_EQ(site.requested, QStringList{QStringLiteral("/ZENTRAK/version.txt")});
        EXPECT_FALSE(gblnChangesPending);
    }
}
