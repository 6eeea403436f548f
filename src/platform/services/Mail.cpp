#include "platform/services/Mail.h"

#include "platform/services/Launcher.h"
#include "platform/vb/VbError.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace zentrak {

namespace {

const QString kSource = QStringLiteral("Mail");

[[noreturn]] void raiseMail(long number)
{
    QString text;
    switch (number) {
    case mailerr::UserAbort:
        text = QStringLiteral("User cancelled process");
        break;
    case mailerr::Failure:
        text = QStringLiteral("Unspecified failure has occurred");
        break;
    case mailerr::LoginFailure:
        text = QStringLiteral("Login has failed");
        break;
    case mailerr::AttachmentNotFound:
        text = QStringLiteral("Attachment not found");
        break;
    case mailerr::UnknownRecipient:
        text = QStringLiteral("Unknown recipient");
        break;
    case mailerr::NoSession:
        text = QStringLiteral("No valid session ID");
        break;
    default:
        text = errorText(number);
        break;
    }
    throw VbError(number, text, kSource);
}

// Sessions signed on and not yet signed off, by id.
QSet<long> &liveSessions()
{
    static QSet<long> sessions;
    return sessions;
}

void requireSession(long sessionId)
{
    if (sessionId == 0 || !liveSessions().contains(sessionId))
        raiseMail(mailerr::NoSession);
}

// The desktop's mail client through xdg-email. xdg-email takes every argument that begins with "-"
// as an option and knows no "--" end marker, so the recipient is never passed unless it is a plain
// address: one that could be read as an option (or smuggle URL fields into the mailto: link that
// xdg-email builds) is refused when the name is resolved and left out when the message is sent, so
// the compose window opens without a recipient. Subject, body and attachment always follow their
// option and are taken as values. The compose window always opens: xdg-email cannot send without
// it, and it cannot report whether the user sent or dropped the message.
class XdgEmailService : public MailService
{
public:
    void logOn(const MailLogOn &) override
    {
        if (launcherService().findProgram(QStringLiteral("xdg-email")).isEmpty())
            raiseMail(mailerr::LoginFailure);
    }

    void logOff() override {}

    void resolve(MailMessage &message) override
    {
        if (!isMailAddress(message.recipAddress))
            raiseMail(mailerr::UnknownRecipient);
    }

    void send(const MailMessage &message, bool) override
    {
        const QString program = launcherService().findProgram(QStringLiteral("xdg-email"));
        if (program.isEmpty())
            raiseMail(mailerr::LoginFailure);
        QStringList args;
        if (!message.subject.isEmpty())
            args << QStringLiteral("--subject") << message.subject;
        if (!message.noteText.isEmpty())
            args << QStringLiteral("--body") << message.noteText;
        if (!message.attachmentPath.isEmpty()) {
            const QFileInfo fi(message.attachmentPath);
            if (!fi.isFile() || !fi.isReadable())
                raiseMail(mailerr::AttachmentNotFound);
            args << QStringLiteral("--attach") << fi.absoluteFilePath();
        }
        if (isMailAddress(message.recipAddress))
            args << message.recipAddress;
        if (launcherService().startDetached(program, args, vbNormalFocus) == 0)
            raiseMail(mailerr::Failure);
    }
};

MailService *g_service = nullptr;

} // namespace

void setMailService(MailService *service)
{
    g_service = service;
}

MailService &mailService()
{
    static XdgEmailService real;
    return g_service ? *g_service : real;
}

bool isMailAddress(const QString &address)
{
    // The local part takes every character a mail address may hold unquoted, except those that
    // mean something in the mailto: link (# % & ?) and a "-" first; the domain is host names.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9_+!$'*/=^`{|}~][A-Za-z0-9._+!$'*/=^`{|}~-]*"
                       "@[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    return address.size() <= 254 && pattern.match(address).hasMatch();
}

void MailSession::signOn()
{
    mailService().logOn(MailLogOn{downloadMail, logonUI, userName});
    static long nextId = 0;
    sessionId = ++nextId;
    liveSessions().insert(sessionId);
}

void MailSession::signOff()
{
    requireSession(sessionId);
    liveSessions().remove(sessionId);
    sessionId = 0;
    mailService().logOff();
}

void MailMessages::compose()
{
    requireSession(sessionId);
    recipAddress.clear();
    recipDisplayName.clear();
    recipType = mapToList;
    msgSubject.clear();
    msgNoteText.clear();
    attachmentPathName.clear();
}

void MailMessages::resolveName()
{
    requireSession(sessionId);
    MailMessage m{recipAddress, recipDisplayName, recipType,
                  msgSubject,   msgNoteText,      attachmentPathName};
    mailService().resolve(m);
    recipAddress = m.recipAddress;
    recipDisplayName = m.recipDisplayName;
}

void MailMessages::send(bool showDialog)
{
    requireSession(sessionId);
    mailService().send(MailMessage{recipAddress, recipDisplayName, recipType, msgSubject,
                                   msgNoteText, attachmentPathName},
                       showDialog);
}

} // namespace zentrak
