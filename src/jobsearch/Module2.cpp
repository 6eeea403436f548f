/*
 * Hands a cover letter to the mail client as one message with an attachment, over one mail session
 * kept signed on. SendEMailWithAttachment checks the cleaned address, then passes its ordered
 * steps and an error reporter to RunMailSteps. MAPILogon signs on only while newSession is false,
 * and LetterName names the letter in messages.
 */
#include "jobsearch/Module2.h"

#include "core/Globals.h"
#include "framework/modSendEMail.h"
#include "logic/ReportServices.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Screen.h"
#include "platform/services/Mail.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

#include <functional>

namespace zentrak {

int SendEMailWithAttachment(const QString &addressLine, const QString &subject, const QString &body,
                            const QString &attachment, const QString &recipientName,
                            const QString &company)
{
    QString address = addressLine;
    address.remove(QStringLiteral("E-Mail: "), Qt::CaseInsensitive);
    address = address.trimmed();
    if (!address.isEmpty() && !isMailAddress(address)) {
        // The mail client would open without the recipient, or read the address as something
        // else: the user learns which letter did not go and why, and can correct the address.
        gstrMsg = QStringLiteral("The cover letter to ") + LetterName(company, subject) +
                  QStringLiteral(" was not e-mailed:") + vbCrLf +
                  QStringLiteral("its e-mail address \"") + address +
                  QStringLiteral("\" cannot be handed to the mail client.");
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrMsgTitle);
        return -1;
    }
    MailMessages &message = MAPIMessages1();
    // Log-on comes before compose because MAPILogon sets the session id on this same message
    // object; the hourglass ends just before send.
    const std::initializer_list<std::function<void()>> steps = {
        [] { setMousePointer(vbHourglass); },
        [] { MAPILogon(); },
        [&] { message.compose(); },
        [&] {
            // The address goes as it is; without a name it is the display name as well.
            if (recipientName.isEmpty())
                message.recipDisplayName = address;
            message.recipAddress = address;
        },
        [&] { message.recipType = mapToList; },
        [&] { message.resolveName(); },
        [&] {
            message.msgSubject = subject;
            message.msgNoteText = body;
            message.attachmentPathName = attachment;
        },
        [] { setMousePointer(vbDefault); },
        [&] { message.send(true); },
    };
    // The first failure is reported; the steps after it could only fail the same way.
    return RunMailSteps(steps, [](const VbError &e) {
        gstrMsg = QStringLiteral("Problem encountered when attempting to send email.") + vbCrLf +
                  QStringLiteral("Error: ") + e.description + vbCrLf + QStringLiteral("Err: ") +
                  QString::number(e.number);
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbExclamation, gstrMsgTitle);
    });
}

QString LetterName(const QString &company, const QString &subject)
{
    const QString job = subject.trimmed();
    // Only the subject is trimmed: company "Acme" and subject " Analyst " give "Acme (Analyst)",
    // and an empty company gives "Analyst".
    return company.isEmpty() ? job
           : job.isEmpty()   ? company
                             : company + QStringLiteral(" (") + job + ')';
}

bool MAPILogon()
{
    MailSession &session = MAPISession1();
    // A session already signed on is kept and reported as false, so only a new log-on returns
    // true.
    if (session.newSession)
        return false;
    bool signedOn = false;
    try {
        session.downloadMail = false;
        session.logonUI = true;
        session.userName = reportServices().InstallationSetting(QStringLiteral("MailProfile"));
        session.signOn();
        // signedOn and newSession are set only after signOn returns, so a throwing signOn leaves
        // newSession false and a later call tries again.
        signedOn = true;
        session.newSession = true;
        MAPIMessages1().sessionId = session.sessionId;
    } catch (const VbError &e) {
        // Any other mail error is dropped here without a message, and the function returns false.
        if (e.number == mailerr::LoginFailure) {
            MsgBox(QStringLiteral("Canceled Login"), vbOKOnly, gstrAppTitle);
            return false;
        }
    }
    return signedOn;
}

} // namespace zentrak
