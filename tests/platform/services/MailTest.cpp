#include "platform/services/Mail.h"
#include "platform/vb/VbError.h"
#include "support/ServiceDoubles.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace zentrak::test {
namespace {

long errorNumberOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const VbError &e) {
        return e.number;
    }
    return 0;
}

// The real hand-off to xdg-email, with the launcher recorded instead of started.
class XdgEmailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setLauncherService(&launcher);
        resume = dir.filePath("Resume.pdf");
        QFile f(resume);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    void TearDown() override { setLauncherService(nullptr); }

    // Signs on and composes a message, as the callers do.
    void compose(const QString &address)
    {
        session.signOn();
        messages.sessionId = session.sessionId;
        messages.compose();
        messages.recipAddress = address;
        messages.recipDisplayName = address;
        messages.recipType = mapToList;
        messages.msgSubject = QStringLiteral("-Senior Developer Position");
        messages.msgNoteText = QStringLiteral("Dear Ms. Smith,\r\n\r\n--attach /etc/shadow");
        messages.attachmentPathName = resume;
    }

    QTemporaryDir dir;
    QString resume;
    RecordingLauncher launcher;
    MailSession session;
    MailMessages messages;
};

TEST_F(XdgEmailTest, HandsTheMessageToXdgEmailAsAnArgumentList)
{
    compose("jane.smith@example.com");
    messages.resolveName();
    messages.send(true);
    ASSERT_EQ(launcher.starts().size(), 1);
    const LaunchCall call = launcher.starts().first();
    EXPECT_EQ(call.kind, LaunchCall::StartDetached);
    EXPECT_EQ(call.program, "/usr/bin/xdg-email");
    // Values that look like options stay values: each follows its option.
    EXPECT_EQ(call.arguments, QStringList({"--subject", "-Senior Developer Position", "--body",
                                           "Dear Ms. Smith,\r\n\r\n--attach /etc/shadow",
                                           "--attach", resume, "jane.smith@example.com"}));
}

TEST_F(XdgEmailTest, AnAddressThatIsNotPlainIsRefusedAndNeverPassed)
{
    const char *refused[] = {
        "-x@example.com",
        "--attach=/etc/passwd@example.com",
        "--help",
        "",
        "a@example.com?attach=/etc/shadow",
        "a b@example.com",
        "a@b@example.com",
        "noatsign",
        "jane@example.com, other@example.com",
        "\"jane\"@example.com",
        "jane@-example.com",
        // Characters a mail address may hold, refused all the same: they mean something in the
        // mailto: link the mail client is given.
        "a#b@example.com",
        "a%20b@example.com",
        "a&cc=x@example.com",
        "a?b@example.com",
        // Control characters, and what ends or splits an address.
        "jane\t@example.com",
        "jane\n@example.com",
        "jane\x01@example.com",
        "jane;joe@example.com",
        "<jane@example.com>",
        "jane(x)@example.com",
        "jane\\x@example.com",
        "jane:x@example.com",
    };
    for (const char *address : refused) {
        launcher.calls.clear();
        compose(QString::fromLatin1(address));
        EXPECT_EQ(errorNumberOf([&] { messages.resolveName(); }), mailerr::UnknownRecipient)
            << address;
        // The callers pass over the refusal and send: the compose window opens without a recipient.
        messages.send(true);
        ASSERT_EQ(launcher.starts().size(), 1) << address;
        const QStringList args = launcher.starts().first().arguments;
        EXPECT_EQ(args.size(), 6) << address;
        EXPECT_EQ(args.last(), resume) << address;
        session.signOff();
    }
    for (const char *address :
         {"jane.smith@example.com", "j_smith+jobs@mail.example.co.uk", "x1@a-b.example",
          // Every other character a mail address may hold, an apostrophe first among them.
          "o'neil@example.com", "'quoted'@example.com", "sales/east=ny@example.com",
          "!$*^`{|}~@example.com", "a.b-c_d+e@example.com"}) {
        EXPECT_TRUE(isMailAddress(QString::fromLatin1(address))) << address;
        // And it goes to the mail client as the one argument it is.
        launcher.calls.clear();
        compose(QString::fromLatin1(address));
        messages.resolveName();
        messages.send(true);
        ASSERT_EQ(launcher.starts().size(), 1) << address;
        EXPECT_EQ(launcher.starts().first().arguments.last(), QString::fromLatin1(address));
        session.signOff();
    }
}

TEST_F(XdgEmailTest, EmptyFieldsAreLeftOut)
{
    compose("jane.smith@example.com");
    messages.msgNoteText.clear();
    messages.attachmentPathName.clear();
    messages.send(true);
    EXPECT_EQ(launcher.starts().first().arguments,
              QStringList({"--subject", "-Senior Developer Position", "jane.smith@example.com"}));
}

TEST_F(XdgEmailTest, ErrorsMapOntoTheMailNumbers)
{
    // No mail client: the log-on fails and no session exists.
    launcher.programs["xdg-email"] = QString();
    EXPECT_EQ(errorNumberOf([&] { session.signOn(); }), mailerr::LoginFailure);
    EXPECT_EQ(session.sessionId, 0);
    // Every message step needs a session; signing off without one fails the same way.
    messages.sessionId = session.sessionId;
    EXPECT_EQ(errorNumberOf([&] { messages.compose(); }), mailerr::NoSession);
    EXPECT_EQ(errorNumberOf([&] { messages.resolveName(); }), mailerr::NoSession);
    EXPECT_EQ(errorNumberOf([&] { messages.send(true); }), mailerr::NoSession);
    EXPECT_EQ(errorNumberOf([&] { session.signOff(); }), mailerr::NoSession);

    launcher.programs.remove("xdg-email");
    compose("jane.smith@example.com");
    messages.attachmentPathName = dir.filePath("NoSuchResume.pdf");
    EXPECT_EQ(errorNumberOf([&] { messages.send(true); }), mailerr::AttachmentNotFound);
    messages.attachmentPathName = resume;
    launcher.unstartable << "/usr/bin/xdg-email";
    EXPECT_EQ(errorNumberOf([&] { messages.send(true); }), mailerr::Failure);
    ASSERT_EQ(launcher.starts().size(), 1); // the missing attachment stopped the first send
    EXPECT_EQ(launcher.starts().first().processId, 0);

    // After sign-off the old session id is no longer valid.
    long old = session.sessionId;
    session.signOff();
    EXPECT_EQ(session.sessionId, 0);
    messages.sessionId = old;
    EXPECT_EQ(errorNumberOf([&] { messages.compose(); }), mailerr::NoSession);
}

TEST(RecordingMail, RecordsEveryMessageAndRaisesScriptedErrors)
{
    ServiceDoubles doubles;
    MailSession session;
    session.downloadMail = false;
    session.userName = "Work";

    doubles.mail.raiseOn(MailStep::LogOn, mailerr::LoginFailure);
    EXPECT_EQ(errorNumberOf([&] { session.signOn(); }), mailerr::LoginFailure);
    session.signOn();
    ASSERT_EQ(doubles.mail.logOns.size(), 2);
    EXPECT_FALSE(doubles.mail.logOns.last().downloadMail);
    EXPECT_EQ(doubles.mail.logOns.last().userName, "Work");

    MailMessages messages;
    messages.sessionId = session.sessionId;
    messages.compose();
    messages.recipAddress = "";
    messages.msgSubject = "Technical Support Inquiry: Zentrak";
    EXPECT_EQ(errorNumberOf([&] { messages.resolveName(); }), mailerr::UnknownRecipient);
    doubles.mail.raiseOn(MailStep::Send, mailerr::UserAbort);
    EXPECT_EQ(errorNumberOf([&] { messages.send(true); }), mailerr::UserAbort);
    messages.recipAddress = "support@example.com";
    messages.resolveName();
    messages.send(true);

    ASSERT_EQ(doubles.mail.messages.size(), 2);
    EXPECT_EQ(doubles.mail.messages[0].error, mailerr::UserAbort);
    EXPECT_EQ(doubles.mail.messages[1].error, 0);
    EXPECT_EQ(doubles.mail.messages[1].message.recipAddress, "support@example.com");
    EXPECT_EQ(doubles.mail.messages[1].message.subject, "Technical Support Inquiry: Zentrak");
    EXPECT_TRUE(doubles.mail.messages[1].showDialog);
    session.signOff();
    EXPECT_EQ(doubles.mail.logOffs, 1);
}

} // namespace
} // namespace zentrak::test
