#pragma once

// The e-mail to technical support through the user's mail client, and the mail session that the
// support mail and the cover-letter mail share.

#include <QString>

#include <functional>
#include <initializer_list>

namespace zentrak {

class VbError;
class MailSession;
class MailMessages;

// The main window's mail controls: the session and the message buffer, one of each for the run.
MailSession &MAPISession1();
MailMessages &MAPIMessages1();

// Opens the mail client's compose window with a message to gstrSupportEMail: the subject
// "Technical Support Inquiry: <program>" (or "<subject> - <program>"), the text and the attachment
// when given. -1 when no support address is set or the hand-off failed (the user is then told the
// address), else 0; a cancel in the mail client is no failure.
int SendSupportEMail(const QString &strSubject = QString(), const QString &strText = QString(),
                     const QString &strAttachment = QString());
// Runs the steps of a hand-off to the mail client in order, each on its own as the mail routines'
// error handlers resume: a recipient the mail client cannot resolve is passed over (the user can
// still fill it in in the compose window); any other failure puts the mouse pointer back and ends
// the run, quietly with 0 for the user's cancel, else with -1 after `failed` has told the user.
int RunMailSteps(std::initializer_list<std::function<void()>> steps,
                 const std::function<void(const VbError &)> &failed);
// Signs the session on unless it is signed on already. True only when it signed on now; a failed
// or cancelled log-on says "Canceled Login" and gives False.
bool MAPISignOn();
// Signs the session off and forgets it; every failure is passed over.
void MAPISignOff();

} // namespace zentrak
