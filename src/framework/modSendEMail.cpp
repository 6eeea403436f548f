/*
 * Hands a support message to the user's mail client through one shared session and one shared
 * message buffer. SendSupportEMail builds a list of small steps, from signing on through filling
 * in the recipient, subject, text and attachment to sending, and RunMailSteps runs them one by one
 * so that one failing step can be passed over or can end the run. MAPISignOn and MAPISignOff keep
 * the session's newSession flag and copy the session id into the message buffer, so a second
 * sign-on in the same run does nothing. The two accessors create their objects on first use, and
 * they last until the program ends.
 */
#include "framework/modSendEMail.h"

#include "core/Globals.h"
#include "framework/modGeneralHelpers.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Screen.h"
#include "platform/services/Mail.h"
#include "platform/vb/VbError.h"

#include <functional>

namespace zentrak {

MailSession &MAPISession1()
{
    static MailSession session;
    return session;
}

MailMessages &MAPIMessages1()
{
    static MailMessages messages;
    return messages;
}

int SendSupportEMail(const QString &strSubject, const QString &strText,
                     const QString &strAttachment)
{
    // With no support address there is no one to write to, so -1 is returned without any message.
    if (gstrSupportEMail.isEmpty())
        return -1;
    MailMessages &message = MAPIMessages1();
    const std::initializer_list<std::function<void()>> steps = {
        [] { setMousePointer(vbHourglass); },
        [] { gintResponse = MAPISignOn() ? -1 : 0; },
        [&] { message.compose(); },
        [&] { message.recipAddress = gstrSupportEMail; },
        [&] { message.recipDisplayName = gstrSupportEMail; },
        [&] { message.recipType = mapToList; },
        [&] { message.resolveName(); },
        [&] {
            // The program name is always appended: an empty subject gives "Technical Support
            // Inquiry: <program>", a given one "<subject> - <program>".
            message.msgSubject = strSubject.isEmpty()
                                     ? QStringLiteral("Technical Support Inquiry: ") + gstrExeName
                                     : strSubject + QStringLiteral(" - ") + gstrExeName;
        },
        [&] {
            if (!strText.isEmpty())
                message.msgNoteText = strText;
        },
        [&] {
            if (!strAttachment.isEmpty())
                message.attachmentPathName = strAttachment;
        },
        [] { setMousePointer(vbDefault); },
        [&] { message.send(true); },
    };
    return RunMailSteps(steps, [](const VbError &) {
        gstrMsg = QStringLiteral("To Contact Technical Support, please send an email message to ") +
                  gstrSupportEMail;
        gintResponse = MsgBox(gstrMsg, vbOKOnly | vbInformation, gstrMsgTitle);
    });
}

int RunMailSteps(std::initializer_list<std::function<void()>> steps,
                 const std::function<void(const VbError &)> &failed)
{
    for (const auto &step : steps) {
        try {
            step();
        } catch (const VbError &e) {
            // An unresolved recipient skips only that step; the steps after it still run.
            if (e.number == mailerr::UnknownRecipient)
                continue;
            setMousePointer(vbDefault);
            if (e.number == mailerr::UserAbort)
                return 0;
            failed(e);
            return -1;
        }
    }
    return 0;
}

bool MAPISignOn()
{
    MailSession &session = MAPISession1();
    bool signedOnNow = false;
    try {
        // newSession marks an open session, so a second call leaves it alone and returns false.
        if (!session.newSession) {
            session.downloadMail = false;
            session.logonUI = true;
            session.signOn();
            session.newSession = true;
            // The message buffer must carry the session id before compose and send can use the
            // session.
            MAPIMessages1().sessionId = session.sessionId;
            signedOnNow = true;
        }
    } catch (const VbError &e) {
        // Only a log-on failure shows a message; any other error leaves the flag unset and returns
        // false quietly.
        if (e.number == mailerr::LoginFailure) {
            MsgBox(QStringLiteral("Canceled Login"), vbOKOnly, gstrAppTitle);
            return false;
        }
    }
    return signedOnNow;
}

void MAPISignOff()
{
    MailSession &session = MAPISession1();
    try {
        session.signOff();
    } catch (const std::exception &) {
    }
    // Cleared even when signOff throws, so the next MAPISignOn tries a fresh log-on.
    session.newSession = false;
}

} // namespace zentrak
