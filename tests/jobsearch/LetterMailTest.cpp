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
    };
    for (const auto &c : cases)
        EXPECT_EQ(SendEMailWithAttachment(c.line, "Analyst Position", "Body", "", "Jane Roe"), 0);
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
                                          "Jane Roe"),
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

} // namespace
