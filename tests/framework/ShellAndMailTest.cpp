/*
 * Tests the helpers for launching processes, finding program files, opening documents and sending
 * support mail. They run against doubles that record launcher calls, mail log-ons and messages,
 * and the message boxes shown. ShellTest points XDG_DATA_HOME at a temporary folder, so desktop
 * entries written there decide which program opens a document; it restores PATH and that variable
 * afterwards. Results are read back from the doubles' call lists and from the log, which
 * logEntries splits into entry texts without the time. MailTest sets a support address and signs
 * off after each test, because one mail session serves several sends.
 */
#include "HelpersFixture.h"

#include "framework/modSendEMail.h"
#include "framework/modShellUtl.h"
#include "platform/services/Launcher.h"
#include "platform/services/Mail.h"

#include <QDir>
#include <QTemporaryDir>

namespace zentrak::test {

namespace {

class ShellTest : public HelpersTest
{
protected:
    void SetUp() override
    {
        HelpersTest::SetUp();
        // Stops if the temporary folder could not be made, since every desktop entry is written
        // there.
        ASSERT_TRUE(m_data.isValid());
        m_savedPath = qgetenv("PATH");
        m_savedData = qgetenv("XDG_DATA_HOME");
        // Desktop entries are looked up under this folder for the rest of the test.
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    }
    void TearDown() override
    {
        qputenv("PATH", m_savedPath);
        qputenv("XDG_DATA_HOME", m_savedData);
        HelpersTest::TearDown();
    }

    // The desktop entry the launcher double names as the default application of every file type.
    void registerViewer(const QString &exec)
    {
        // Writes a desktop file under the name the double reports as the default viewer. A decoy
        // action group with its own Exec comes first, so the parser must take Exec from the
        // [Desktop Entry] group only.
        QDir(m_data.path()).mkpath(QStringLiteral("applications"));
        QFile f(m_data.path() + QStringLiteral("/applications/") + doubles.launcher.defaultViewer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Desktop Action New]\nExec=/wrong/program\n\n[Desktop "
                "Entry]\nType=Application\nName=Viewer\nExec=");
        f.write(exec.toUtf8());
        f.write("\n");
    }

    // Keeps the first 49 characters of each CRLF-separated line, trimmed and without a trailing
    // colon. For example, "/usr/bin/tool Process Started: " padded out to the time comes back as
    // "/usr/bin/tool Process Started".
    QStringList logEntries() const
    {
        QStringList entries;
        // Each entry is its text and ": ", with the time of day at column 50.
        for (const QString &line : logText().split(QStringLiteral("\r\n"))) {
            QString entry = line.left(49).trimmed();
            if (entry.endsWith(QLatin1Char(':')))
                entry.chop(1);
            entries << entry;
        }
        return entries;
    }

    // Temporary data home, removed together with the fixture.
    QTemporaryDir m_data;
    QByteArray m_savedPath;
    QByteArray m_savedData;
};

class MailTest : public HelpersTest
{
protected:
    void SetUp() override
    {
        HelpersTest::SetUp();
        // The address that the mail doubles and the message box texts are checked against.
        gstrSupportEMail = QStringLiteral("support@zentrak.example");
    }
    void TearDown() override
    {
        // Ends the mail session so the next test starts with a fresh sign-on.
        MAPISignOff();
        HelpersTest::TearDown();
    }
};

} // namespace

TEST_F(ShellTest, ProgramsStartFromTheirPathAndArgumentList)
{
    // Pairs the program as passed with what the launcher must receive and how the command line is
    // logged.
    struct Case
    {
        QString program;
        QStringList arguments;
        QString started;     // the program handed to the launcher
        QString commandLine; // as logged
    };
    // clang-format off
    const Case cases[] = {
        {"/opt/my apps/tool", {}, "/opt/my apps/tool", "\"/opt/my apps/tool\" "},
        {"\"/opt/my apps/tool\"", {}, "/opt/my apps/tool", "\"/opt/my apps/tool\" "},
        {"/usr/bin/tool", {"/tmp/a b.txt", "-x"}, "/usr/bin/tool", "/usr/bin/tool \"/tmp/a b.txt\" -x"},
        {"/usr/bin/tool", {"; rm -rf ~"}, "/usr/bin/tool", "/usr/bin/tool \"; rm -rf ~\""},
    };
    // clang-format on
    for (const Case &c : cases) {
        doubles.launcher.calls.clear();
        // Passing true means no wait, so only the StartDetached call is recorded.
        const qint64 task = ShellAndWait(c.program, c.arguments, vbNormalFocus, true);
        EXPECT_NE(task, 0);
        ASSERT_EQ(doubles.launcher.calls.size(), 1);
        const LaunchCall &call = doubles.launcher.calls[0];
        EXPECT_EQ(call.kind, LaunchCall::StartDetached);
        // Quotes around the program path are stripped before launching.
        EXPECT_EQ(call.program, c.started);
        // The argument list reaches the launcher unchanged, so "; rm -rf ~" arrives as one
        // argument; quoting appears only in the logged command line.
        EXPECT_EQ(call.arguments, c.arguments);
        EXPECT_EQ(call.windowStyle, vbNormalFocus);
        EXPECT_EQ(call.processId, task);
        // A program path with a space is quoted in the log, and with no arguments the logged line
        // ends in a space.
        EXPECT_EQ(ShellCommandLine(c.program, c.arguments), c.commandLine);
    }
    // Each launch logs the program with Process Started, then the full command line, then Process
    // Complete. indexOf finds the third case, the first with /usr/bin/tool.
    const QStringList log = logEntries();
    const qsizetype at = log.indexOf(QStringLiteral("/usr/bin/tool Process Started"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(log[at + 1], QStringLiteral("/usr/bin/tool \"/tmp/a b.txt\" -x"));
    EXPECT_EQ(log[at + 2], QStringLiteral("/usr/bin/tool Process Complete"));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ShellTest, ShellAndWaitWaitsUnlessToldNot)
{
    const qint64 task = ShellAndWait(QStringLiteral("/usr/bin/editor"),
                                     {QStringLiteral("/tmp/web.txt")}, vbMaximizedFocus, false);
    // Passing false means wait: a second call waits for the started process with no timeout (-1).
    ASSERT_EQ(doubles.launcher.calls.size(), 2);
    EXPECT_EQ(doubles.launcher.calls[1].kind, LaunchCall::WaitForExit);
    EXPECT_EQ(doubles.launcher.calls[1].processId, task);
    EXPECT_EQ(doubles.launcher.calls[1].timeoutMs, -1);

    // Nothing to wait for: no task.
    doubles.launcher.calls.clear();
    // A task id of 0 means no process, so WaitForTerm1 returns without calling the launcher.
    WaitForTerm1(0);
    EXPECT_TRUE(doubles.launcher.calls.isEmpty());
    // An empty program starts nothing and logs nothing.
    EXPECT_EQ(ShellAndWait(QString(), {}, vbNormalFocus, false), 0);
    EXPECT_TRUE(doubles.launcher.calls.isEmpty());
}

TEST_F(ShellTest, AProgramThatCannotStartIsReported)
{
    // The double refuses to start this program, so ShellAndWait returns 0 and reports the failure
    // in a critical box titled gstrMsgTitle.
    doubles.launcher.unstartable.insert(QStringLiteral("/opt/gone/Update"));
    EXPECT_EQ(ShellAndWait(QStringLiteral("/opt/gone/Update"), {}, vbNormalFocus, false), 0);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("Error trying to launch application /opt/gone/Update"));
    EXPECT_EQ(boxes.shown[0].icon(), int(vbCritical));
    EXPECT_EQ(boxes.shown[0].title, gstrMsgTitle);
    EXPECT_EQ(doubles.launcher.calls.size(), 1); // no wait
    // Process Complete is still logged after a failed start.
    EXPECT_TRUE(logEntries().contains(QStringLiteral("/opt/gone/Update Process Complete")));
}

TEST_F(ShellTest, FindWindowsFileLooksInTheSystemProgramFolders)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    QFile tool(bin.path() + QStringLiteral("/texteditor"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.close();
    // PATH lists a missing folder before the one holding the tool. SystemProgramFolders keeps
    // both, in order and cleaned, and also includes /usr/bin.
    qputenv("PATH", (QStringLiteral("/nonexistent:") + bin.path()).toUtf8());
    EXPECT_EQ(SystemProgramFolders().mid(0, 2),
              (QStringList{"/nonexistent", QDir::cleanPath(bin.path())}));
    EXPECT_TRUE(SystemProgramFolders().contains(QStringLiteral("/usr/bin")));

    // The tool is found by name in the PATH folder and returned as an absolute path.
    EXPECT_EQ(FindWindowsFile(QStringLiteral("texteditor"), false),
              QFileInfo(tool).absoluteFilePath());
    EXPECT_TRUE(boxes.shown.isEmpty());

    // A name found nowhere gives an empty string. Passing true suppresses the message, while false
    // shows a critical box.
    EXPECT_EQ(FindWindowsFile(QStringLiteral("notepad.exe"), true), QString());
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(FindWindowsFile(QStringLiteral("notepad.exe"), false), QString());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral(
                  "Unable to locate 'notepad.exe' in the Windows Directory\r\nProcess terminated"));
    EXPECT_EQ(boxes.shown[0].icon(), int(vbCritical));
}

// %f, %u, %F and %U become the one document, and a repeated file code adds it only once. %i, %c
// and %k are dropped, and %% is a literal percent. A code inside a word such as --file=%f is
// expanded in place, and with no code at all the document is appended. Quotes and backslash
// escapes are removed, and \s becomes a space.
TEST(ParseDesktopExec, CleansTheRegisteredCommand)
{
    const QString doc = QStringLiteral("/home/u/my docs/Zentrak.PDF");
    struct Case
    {
        QString exec;
        QString program;
        QStringList arguments;
    };
    // clang-format off
    const Case cases[] = {
        {"\"/usr/bin/pdf viewer\" %U", "/usr/bin/pdf viewer", {doc}},
        {"evince %f", "evince", {doc}},
        {"gedit", "gedit", {doc}},
        {"okular --unique %u --page 1", "okular", {"--unique", doc, "--page", "1"}},
        {"viewer --file=%f", "viewer", {"--file=" + doc}},
        {"viewer %i %c %k %F %F", "viewer", {doc}},
        {"viewer --zoom 100%% %f", "viewer", {"--zoom", "100%", doc}},
        {"sh -c \"echo \\\"hi\\\" \\$HOME\" %f", "sh", {"-c", "echo \"hi\" $HOME", doc}},
        {"\"my\\sviewer\" %f", "my viewer", {doc}},
    };
    // clang-format on
    for (const Case &c : cases) {
        DesktopCommand command;
        // Asserted so that a failed parse stops before comparing an unset command.
        ASSERT_TRUE(ParseDesktopExec(c.exec, doc, command)) << c.exec.toStdString();
        EXPECT_EQ(command.program, c.program) << c.exec.toStdString();
        EXPECT_EQ(command.arguments, c.arguments) << c.exec.toStdString();
    }
    DesktopCommand command;
    // Parsing fails for an unclosed quote, for an empty value, and for a value with no program
    // left once the codes are removed.
    EXPECT_FALSE(ParseDesktopExec(QStringLiteral("\"unterminated %f"), doc, command));
    EXPECT_FALSE(ParseDesktopExec(QString(), doc, command));
    EXPECT_FALSE(ParseDesktopExec(QStringLiteral("%i %c"), doc, command));
}

TEST_F(ShellTest, ShellDocumentOpensWithTheRegisteredProgram)
{
    registerViewer(QStringLiteral("/opt/viewer/bin/view --new-window %U"));
    const QString doc = QStringLiteral("/tmp/my docs/manual.PDF");
    // The registered Exec, parsed with the document, decides the launch; true gives a maximized
    // window and no wait.
    EXPECT_TRUE(ShellDocument(QStringLiteral("PDF"), doc, true));
    ASSERT_EQ(doubles.launcher.calls.size(), 1);
    EXPECT_EQ(doubles.launcher.calls[0].program, QStringLiteral("/opt/viewer/bin/view"));
    EXPECT_EQ(doubles.launcher.calls[0].arguments, (QStringList{"--new-window", doc}));
    EXPECT_EQ(doubles.launcher.calls[0].windowStyle, int(vbMaximizedFocus));
    // A long entry has its time on the next line.
    EXPECT_TRUE(logText().contains(
        QStringLiteral("\r\n/opt/viewer/bin/view --new-window \"/tmp/my docs/manual.PDF\": \r\n")));

    doubles.launcher.calls.clear();
    // With false, ShellDocument also waits for the viewer to exit.
    EXPECT_TRUE(ShellDocument(QStringLiteral("TXT"), QStringLiteral("/tmp/License.txt"), false));
    ASSERT_EQ(doubles.launcher.calls.size(), 2);
    EXPECT_EQ(doubles.launcher.calls[1].kind, LaunchCall::WaitForExit);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ShellTest, ShellDocumentWithoutARegisteredProgramIsQuietlyFalse)
{
    registerViewer(QStringLiteral("/opt/viewer/bin/view %f"));
    // Mapping the PDF type to an empty application name leaves no entry to start, so ShellDocument
    // returns false without a message.
    doubles.launcher.applications.insert(QStringLiteral("application/pdf"), QString());
    EXPECT_FALSE(ShellDocument(QStringLiteral("PDF"), QStringLiteral("/tmp/manual.PDF"), true));
    // A registered name without an entry that says how to start it counts the same.
    doubles.launcher.defaultViewer = QStringLiteral("missing-viewer.desktop");
    EXPECT_FALSE(ShellDocument(QStringLiteral("TXT"), QStringLiteral("/tmp/License.txt"), true));
    // Neither case launches anything or shows a box.
    EXPECT_TRUE(doubles.launcher.calls.isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ShellTest, ShellDocumentThatCannotStartItsProgramSaysSoTwice)
{
    registerViewer(QStringLiteral("/opt/viewer/bin/view --new-window %U"));
    // The launch fails and two boxes follow: the first names the program alone, the second the
    // program with its arguments.
    doubles.launcher.unstartable.insert(QStringLiteral("/opt/viewer/bin/view"));
    EXPECT_FALSE(ShellDocument(QStringLiteral("PDF"), QStringLiteral("/tmp/manual.PDF"), true));
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("Error trying to launch application /opt/viewer/bin/view"));
    EXPECT_EQ(
        boxes.shown[1].prompt,
        QStringLiteral("Error trying to launch application /opt/viewer/bin/view --new-window"));
}

TEST_F(MailTest, TheSupportMailIsHandedToTheMailClient)
{
    const QString attachment = path(QStringLiteral("Zentrak.log"));
    struct Case
    {
        QString subject, text, attachment;
        QString expectedSubject;
    };
    // clang-format off
    const Case cases[] = {
        {{}, {}, {}, "Technical Support Inquiry: Zentrak"},
        {"Billing", "The totals differ.", attachment, "Billing - Zentrak"},
    };
    // clang-format on
    for (const Case &c : cases) {
        // A return of 0 means the message was handed off. An empty subject becomes the fixed
        // inquiry subject, and a given subject gets " - Zentrak" appended.
        EXPECT_EQ(SendSupportEMail(c.subject, c.text, c.attachment), 0);
        const MailMessage &m = doubles.mail.messages.last().message;
        EXPECT_EQ(m.recipAddress, gstrSupportEMail);
        EXPECT_EQ(m.recipDisplayName, gstrSupportEMail);
        EXPECT_EQ(m.recipType, int(mapToList));
        EXPECT_EQ(m.subject, c.expectedSubject);
        EXPECT_EQ(m.noteText, c.text);
        EXPECT_EQ(m.attachmentPath, c.attachment);
        // The message is opened for the user to send rather than sent silently.
        EXPECT_TRUE(doubles.mail.messages.last().showDialog);
    }
    // One sign-on for the session, asking for the log-on dialog and no mail download.
    ASSERT_EQ(doubles.mail.logOns.size(), 1);
    EXPECT_FALSE(doubles.mail.logOns[0].downloadMail);
    EXPECT_TRUE(doubles.mail.logOns[0].logonUI);
    EXPECT_EQ(doubles.mail.messages.size(), 2);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(MailTest, WithoutASupportAddressNothingIsOffered)
{
    gstrSupportEMail.clear();
    // With no support address the function returns -1 before signing on.
    EXPECT_EQ(SendSupportEMail(), -1);
    EXPECT_TRUE(doubles.mail.logOns.isEmpty());
    EXPECT_TRUE(doubles.mail.messages.isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(MailTest, MailErrorsEndAsTheyShould)
{
    struct Case
    {
        // The step made to fail and the error raised, then the expected return, the hand-offs
        // attempted and whether the box giving the address appears.
        MailStep step;
        long number;
        int result;
        int messagesSent; // hand-offs attempted
        bool supportBox;
    };
    // clang-format off
    const Case cases[] = {
        {MailStep::Resolve, mailerr::UnknownRecipient, 0, 1, false}, // the compose window still opens
        {MailStep::Send, mailerr::UserAbort, 0, 1, false},
        {MailStep::Send, mailerr::Failure, -1, 1, true},
    };
    // clang-format on
    for (const Case &c : cases) {
        doubles.mail.messages.clear();
        boxes.shown.clear();
        // Makes the double raise this error at the given step of the next send.
        doubles.mail.raiseOn(c.step, c.number);
        // An unknown recipient or a cancelled send still returns 0; only a general failure returns
        // -1 and shows the address to write to.
        EXPECT_EQ(SendSupportEMail(), c.result) << c.number;
        EXPECT_EQ(doubles.mail.messages.size(), c.messagesSent) << c.number;
        if (c.supportBox) {
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown[0].prompt,
                      QStringLiteral("To Contact Technical Support, please send an email message "
                                     "to support@zentrak.example"));
            EXPECT_EQ(boxes.shown[0].icon(), int(vbInformation));
        } else {
            EXPECT_TRUE(boxes.shown.isEmpty()) << c.number;
        }
    }
}

TEST_F(MailTest, AFailedLogOnSaysCanceledLogin)
{
    doubles.mail.raiseOn(MailStep::LogOn, mailerr::LoginFailure);
    // The failed log-on returns false and shows Canceled Login under the app title, leaving no new
    // session.
    EXPECT_FALSE(MAPISignOn());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Canceled Login"));
    EXPECT_EQ(boxes.shown[0].title, gstrAppTitle);
    EXPECT_FALSE(MAPISession1().newSession);

    // The next attempt succeeds, and the message control shares the session's id.
    EXPECT_TRUE(MAPISignOn());
    EXPECT_TRUE(MAPISession1().newSession);
    EXPECT_EQ(MAPIMessages1().sessionId, MAPISession1().sessionId);
    EXPECT_FALSE(MAPISignOn()); // already signed on
    MAPISignOff();
    EXPECT_FALSE(MAPISession1().newSession);
    // Exactly one log-off reached the double.
    EXPECT_EQ(doubles.mail.logOffs, 1);
    // Signing off without a session says nothing.
    MAPISignOff();
    EXPECT_EQ(boxes.shown.size(), 1);
}

TEST_F(MailTest, TheDesktopMailClientGetsAnArgumentList)
{
    // Without a mail service double, the desktop mail client is started through the launcher.
    setMailService(nullptr); // the real hand-off, through the launcher double
    const QString attachment = path(QStringLiteral("Zentrak.log"));
    QFile log(attachment);
    // Writes a real file to attach.
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("log");
    log.close();

    EXPECT_EQ(SendSupportEMail(QStringLiteral("Crash"), QStringLiteral("See the log."), attachment),
              0);
    ASSERT_EQ(doubles.launcher.starts().size(), 1);
    EXPECT_EQ(doubles.launcher.starts()[0].program, QStringLiteral("/usr/bin/xdg-email"));
    // Each value is its own argument: subject, body and absolute attachment path each follow their
    // option, and the address comes last.
    EXPECT_EQ(doubles.launcher.starts()[0].arguments,
              (QStringList{"--subject", "Crash - Zentrak", "--body", "See the log.", "--attach",
                           QFileInfo(attachment).absoluteFilePath(), "support@zentrak.example"}));

    // An address that the mail client would read as an option never reaches it.
    doubles.launcher.calls.clear();
    // With this address only the subject pair is passed, and the call still returns 0.
    gstrSupportEMail = QStringLiteral("--utf8=x@evil.example");
    EXPECT_EQ(SendSupportEMail(), 0);
    ASSERT_EQ(doubles.launcher.starts().size(), 1);
    EXPECT_EQ(doubles.launcher.starts()[0].arguments,
              (QStringList{"--subject", "Technical Support Inquiry: Zentrak"}));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

} // namespace zentrak::test
