// The e-mail of a cover letter through the recording mail double: the address without its prefix,
// the one sign-on of the run with the mail profile, and how failures are reported.
#include "JobSearchTest.h"

#include "framework/modSendEMail.h"
#include "jobsearch/Module2.h"
#include "platform/services/Mail.h"

using namespace zentrak;
using namespace zentrak::test;

namespace {

class LetterMail : public JobSearchTest
{
};

TEST_F(LetterMail, TheAddressLosesItsPrefixInAnyCase)
{
    const struct
    {
        QString line;
        QString address;
    } cases[] = {
        {"E-Mail: jroe@acme.example", "jroe@acme.example"},
        {"e-mail: jroe@acme.example", "jroe@acme.example"},
        {"E-MAIL: E-mail: jroe@acme.example", "jroe@acme.example"},
        {"jroe@acme.example", "jroe@acme.example"},
        // Blanks around the address are not part of it.
        {"E-Mail: jroe@acme.example ", "jroe@acme.example"},
        {"E-Mail:  \tjroe@acme.example  ", "jroe@acme.example"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SendEMailWithAttachment(c.line, "Analyst Position", "Body", "", "Jane Roe",
                                          "Acme Corp"),
                  0);
    ASSERT_EQ(services.mail.messages.size(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(services.mail.messages[i].message.recipAddress, cases[i].address);
        EXPECT_EQ(services.mail.messages[i].message.recipType, int(mapToList));
    }
    // One sign-on serves every message of the run.
    EXPECT_EQ(services.mail.logOns.size(), 1);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(LetterMail, FailuresAreReportedOnceAndACancelQuietly)
{
    const struct
    {
        const char *what;
        MailStep step;
        long error;
        QString address;
        int result;
        QStringList boxes; // the first line of each box shown
        int sent;          // messages handed to the mail client
    } cases[] = {
        {"log-on cancelled",
         MailStep::LogOn,
         mailerr::LoginFailure,
         "jroe@acme.example",
         -1,
         {"Canceled Login", "Problem encountered when attempting to send email."},
         0},
        {"send dialog closed", MailStep::Send, mailerr::UserAbort, "jroe@acme.example", 0, {}, 1},
        {"mail client fails",
         MailStep::Send,
         mailerr::Failure,
         "jroe@acme.example",
         -1,
         {"Problem encountered when attempting to send email."},
         1},
        {"no address", MailStep::Send, 0, "", 0, {}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MAPISignOff();
        services.mail.messages.clear();
        boxes.shown.clear();
        if (c.error)
            services.mail.raiseOn(c.step, c.error);
        EXPECT_EQ(SendEMailWithAttachment("E-Mail: " + c.address, "Analyst Position", "Body", "",
                                          "Jane Roe", "Acme Corp"),
                  c.result);
        QStringList shown;
        for (const RecordedBox &b : boxes.shown)
            shown << b.prompt.section("\r\n", 0, 0);
        EXPECT_EQ(shown, c.boxes);
        EXPECT_EQ(services.mail.messages.size(), c.sent);
        if (c.result < 0) {
            const RecordedBox &problem = boxes.shown.last();
            EXPECT_TRUE(problem.prompt.contains("\r\nError: ")) << problem.prompt.toStdString();
            EXPECT_TRUE(problem.prompt.contains("\r\nErr: 3")) << problem.prompt.toStdString();
            EXPECT_EQ(problem.icon(), vbExclamation);
            EXPECT_EQ(problem.title, QStringLiteral("Cover Letter Information"));
        }
    }
}

// An address the mail client cannot be given safely (it would be dropped, read as an option or
// break out of the mail link) is named with its application in one box, and that letter goes
// nowhere: no sign-on, nothing handed over.
TEST_F(LetterMail, AnAddressThatCannotBeUsedIsToldWithItsApplicationAndNotHandedOver)
{
    const struct
    {
        QString company;
        QString subject;
        QString address;
        QString application; // as the box names it
    } cases[] = {
        {"Acme Corp", "Analyst Position", "o\"brien@acme.example", "Acme Corp (Analyst Position)"},
        {"Acme Corp", "Analyst Position", "--help", "Acme Corp (Analyst Position)"},
        {"Bolt Inc", "Architect Position", "x@y.example\"; touch pwned #",
         "Bolt Inc (Architect Position)"},
        {"", "Analyst Position", "-x@acme.example", "Analyst Position"},
        {"Crane Ltd", " Position", "jroe@acme example", "Crane Ltd (Position)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        boxes.shown.clear();
        EXPECT_EQ(SendEMailWithAttachment("E-Mail: " + c.address + ' ', c.subject, "Body", "",
                                          "Jane Roe", c.company),
                  -1);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].prompt, "The cover letter to " + c.application +
                                             " was not e-mailed:\r\nits e-mail address \"" +
                                             c.address + "\" cannot be handed to the mail client.");
        EXPECT_EQ(boxes.shown[0].icon(), vbExclamation);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Cover Letter Information"));
    }
    EXPECT_TRUE(services.mail.logOns.isEmpty());
    EXPECT_TRUE(services.mail.resolved.isEmpty());
    EXPECT_TRUE(services.mail.messages.isEmpty());
}

} // namespace
