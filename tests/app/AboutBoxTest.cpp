#include "support/WindowsFixture.h"

#include "framework/frmAbout.h"
#include "platform/forms/Widgets.h"
#include "timelog/MainMenu.h"

#include <QDateTime>
#include <QTest>

namespace zentrak::test {

namespace {

class AboutBoxTest : public WindowsTest
{
protected:
    // The base set-up runs first. Then the title, database version, update date and data location
    // are fixed to the values that the txtAbout lines are expected to repeat.
    void SetUp() override
    {
        WindowsTest::SetUp();
        gstrAppTitle = QStringLiteral("Zentrak");
        gstrDBVersion = QStringLiteral("3.2");
        gstrDBUpdated = QStringLiteral("01/10/05");
        gstrDataSource = QStringLiteral("/home/pat/Data/");
    }

    // The program file in the program folder, dated 03/07/2024.
    void placeProgramFile()
    {
        // Only the file's modification time matters, because the version line shows it in
        // parentheses. The flush comes before setFileTime so that a pending write cannot move the
        // time after it is set.
        QFile file(path(QStringLiteral("Zentrak")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("program");
        file.flush();
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 7), QTime(9, 30)),
                                     QFileDevice::FileModificationTime));
    }

    // Every accessor goes through the single frmAbout instance, so what one step reads stays in
    // place until the box is unloaded.
    static frmAbout &box() { return frmAbout::instance(); }
    static Control &c(const char *name) { return box().control(QLatin1String(name)); }
    static QStringList lines(const char *textBox)
    {
        return c(textBox).Text().split(QLatin1Char('\n'));
    }
};

TEST_F(AboutBoxTest, ShowsTheProgramAndTheDatabase)
{
    placeProgramFile();
    const QStringList about = lines("txtAbout");
    // The version part must have a one- or two-digit first number, a two-digit second and a
    // four-digit third, followed by the program file's date in parentheses.
    ASSERT_EQ(about.size(), 4) << c("txtAbout").Text().toStdString();
    // The program file bears the program's name: the name is given once.
    EXPECT_EQ(about[0], QStringLiteral("Zentrak"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Version \\d{1,2}\\.\\d\\d\\.\\d{4} \\(03/07/2024\\)$"))
            .match(about[1])
            .hasMatch())
        << about[1].toStdString();
    // With both values set, the update line joins them as "(v<version>) - <date>".
    EXPECT_EQ(about[2], QStringLiteral("Database last updated: (v3.2) - 01/10/05"));
    // The path as it is: in capitals it would name another folder.
    EXPECT_EQ(about[3], QStringLiteral("Database location:     /home/pat/Data/"));
    // The caption is "About " followed by gstrAppTitle.
    EXPECT_EQ(box().Caption(), QStringLiteral("About Zentrak"));
    EXPECT_FALSE(c("Picture1").Picture().isNull());
}

// The first line leaves out the executable name when it equals the title in any letter case, as
// the capitalised case shows. Otherwise it reads "<exe> - <title>".
TEST_F(AboutBoxTest, TheFirstLineNamesTheProgramOnce)
{
    const struct
    {
        const char *exeName, *line;
    } cases[] = {
        {"Zentrak", "Zentrak"},
        {"ZENTRAK", "Zentrak"},
        {"zentrak-1.4", "zentrak-1.4 - Zentrak"},
    };
    for (const auto &c : cases) {
        gstrExeName = QLatin1String(c.exeName);
        EXPECT_EQ(lines("txtAbout").value(0), QLatin1String(c.line)) << c.exeName;
        // Unloading and running the queued events discards the box, so the next case fills
        // txtAbout again with the new gstrExeName.
        box().Unload();
        QCoreApplication::processEvents();
    }
}

TEST_F(AboutBoxTest, AnEmptyUpdateDateEndsTheLineAfterTheVersion)
{
    placeProgramFile();
    // With an empty date, the update line ends after the version and keeps its trailing space,
    // with no dash.
    gstrDBUpdated.clear();
    EXPECT_EQ(lines("txtAbout").value(2), QStringLiteral("Database last updated: (v3.2) "));
}

TEST_F(AboutBoxTest, TheNoticeComesFirstThenFiveCompanyLines)
{
    placeProgramFile();
    // The expected notice lines are LegalCopyright() cut at each "; ".
    const QStringList notice = LegalCopyright().split(QStringLiteral("; "));
    const QStringList text = lines("txtCopyright");
    // The notice, a blank line, five company lines (the build's company text has four parts, so
    // the fifth is empty), and the empty text after the last line break.
    ASSERT_EQ(text.size(), notice.size() + 1 + 5 + 1) << c("txtCopyright").Text().toStdString();
    EXPECT_EQ(text.mid(0, notice.size()), notice);
    EXPECT_TRUE(text[notice.size()].isEmpty());
    // Lines one to four after the blank line are the company parts and must not be empty.
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(text[notice.size() + i].isEmpty()) << i;
    EXPECT_TRUE(text[notice.size() + 5].isEmpty());
    EXPECT_TRUE(text.last().isEmpty());
}

// Filling stops at the first failing step. txtAbout keeps only the title line, txtCopyright is
// never reached, and the failure shows no message box.
TEST_F(AboutBoxTest, AFailingStepStopsTheFillingSilently)
{
    // No program file: its date cannot be read.
    EXPECT_EQ(c("txtAbout").Text(), QStringLiteral("Zentrak"));
    EXPECT_TRUE(c("txtCopyright").Text().isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(AboutBoxTest, TheIconIsTheProgramsOwnAndNoOtherWindowIsLoaded)
{
    const QPixmap picture = c("Picture1").Picture();
    ASSERT_FALSE(picture.isNull());
    // Reading the picture must load neither the main menu nor any form other than the box itself.
    EXPECT_FALSE(MainMenu::loaded());
    EXPECT_EQ(Form::forms().size(), 1);
    // The comparison is pixel by pixel, after scaling the program icon to the picture's size.
    EXPECT_EQ(picture.toImage(), ProgramIcon().pixmap(picture.size()).toImage());
}

TEST_F(AboutBoxTest, ViewEulaOnlyWithALicenceFileInAnyLetterCase)
{
    struct Case
    {
        const char *file;
        bool shown;
    };
    // The button shows for any letter case of License.txt. It stays hidden when there is no file
    // or when the file is spelled Licence.txt.
    for (const Case &k :
         {Case{nullptr, false}, Case{"License.txt", true}, Case{"LICENSE.TXT", true},
          Case{"license.txt", true}, Case{"Licence.txt", false}}) {
        // The program folder is emptied each case so that a licence file from an earlier case
        // cannot linger.
        QDir(programDir()).removeRecursively();
        QDir().mkpath(programDir());
        if (k.file) {
            QFile f(path(QLatin1String(k.file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("Terms.\n");
        }
        viewer.shown.clear();
        box().Show();
        EXPECT_EQ(c("cmdEULA").Visible(), k.shown) << (k.file ? k.file : "no file");
        if (k.shown) {
            QTest::mouseClick(c("cmdEULA").widget(), Qt::LeftButton);
            // Clicking opens the viewer on the path exactly as written, in its on-disk letter
            // case.
            EXPECT_EQ(viewer.shown, QStringList{path(QLatin1String(k.file))});
        }
        box().Unload();
        QCoreApplication::processEvents();
    }
}

TEST_F(AboutBoxTest, SystemStartsTheConfiguredProgramOrSaysItIsUnavailable)
{
    // This script is an executable file in the data folder, the case where the setting is a full
    // path.
    const QString script = dataDir() + QStringLiteral("sysinfo");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    struct Case
    {
        QString setting;   // null: no such setting
        QString startedAs; // the program started, or "" when none is
        bool unstartable = false;
    };
    const QList<Case> cases = {
        {QString(), QString()},
        {QStringLiteral(""), QString()},
        {QStringLiteral("hardinfo"), QStringLiteral("/usr/bin/hardinfo")},
        {QStringLiteral("not-installed"), QString()},
        {QStringLiteral("hardinfo"), QString(), true},
        {script, script},
        {dataDir() + QStringLiteral("missing"), QString()},
    };
    // Settings are restored before each case so no setting carries over. The null case leaves the
    // key absent, and the empty case sets it to nothing.
    const QString iniBefore = installationSettings();
    // The launcher knows "not-installed" but with no path, so that name cannot be started.
    doubles.launcher.programs.insert(QStringLiteral("not-installed"), QString());
    // The box is shown once; the setting is read at each click, so one box serves every case.
    box().Show();
    for (const Case &k : cases) {
        writeInstallationSettings(iniBefore);
        if (!k.setting.isNull())
            setInstallationSetting(QStringLiteral("SystemInfoProgram"), k.setting);
        doubles.launcher.calls.clear();
        doubles.launcher.unstartable.clear();
        if (k.unstartable)
            doubles.launcher.unstartable.insert(QStringLiteral("/usr/bin/hardinfo"));
        boxes.shown.clear();

        QTest::mouseClick(c("cmdSystem").widget(), Qt::LeftButton);

        const auto starts = doubles.launcher.starts();
        if (!k.startedAs.isEmpty()) {
            ASSERT_EQ(starts.size(), 1) << k.setting.toStdString();
            EXPECT_EQ(starts[0].program, k.startedAs);
            EXPECT_TRUE(starts[0].arguments.isEmpty());
            // A started program gets no arguments and the normal-focus window style, and no box is
            // shown.
            EXPECT_EQ(starts[0].windowStyle, vbNormalFocus);
            EXPECT_TRUE(boxes.shown.isEmpty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1) << k.setting.toStdString();
            EXPECT_EQ(boxes.shown[0].prompt,
                      QStringLiteral("System Information Is Unavailable At This Time"));
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Zentrak"));
            EXPECT_EQ(boxes.shown[0].icon(), vbInformation);
            EXPECT_EQ(boxes.shown[0].buttonSet(), vbOKOnly);
        }
    }
}

TEST_F(AboutBoxTest, OkAndTheCloseBoxUnloadTheBox)
{
    // Both the OK button and the close box must unload the box. Processing events lets the queued
    // close finish before loaded() is checked.
    box().Show();
    QTest::mouseClick(c("cmdOkay").widget(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(frmAbout::loaded());

    box().Show();
    box().close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(frmAbout::loaded());
}

} // namespace

} // namespace zentrak::test
