#pragma once

#include <QString>

namespace zentrak {

// Errors of the mail hand-off, numbered as the mail controls numbered them (32000 plus the mail
// system's own code).
namespace mailerr {
constexpr long UserAbort = 32001;          // the user cancelled in the mail client
constexpr long Failure = 32002;            // the mail client could not be started
constexpr long LoginFailure = 32003;       // log-on failed or cancelled; no mail client installed
constexpr long AttachmentNotFound = 32011; // the attachment is not a readable file
constexpr long UnknownRecipient = 32014;   // the recipient cannot be resolved
constexpr long NoSession = 32053;          // a message step without a signed-on session
} // namespace mailerr

// Recipient types.
enum MailRecipType : int { mapOrigList = 0, mapToList = 1, mapCcList = 2, mapBccList = 3 };

// What the session asks of the mail system when it signs on.
struct MailLogOn
{
    bool downloadMail = true;
    bool logonUI = true;
    QString userName; // the mail profile; empty lets the mail client choose
};

// One message as it is handed to the mail client.
struct MailMessage
{
    QString recipAddress;
    QString recipDisplayName;
    int recipType = mapToList;
    QString subject;
    QString noteText;
    QString attachmentPath;
};

// The mail system behind the session and message objects. Every step may raise a VbError with one
// of the numbers above.
class MailService
{
public:
    virtual ~MailService() = default;
    virtual void logOn(const MailLogOn &request) = 0;
    virtual void logOff() = 0;
    // Checks the recipient; raises UnknownRecipient when it cannot be a mail address.
    virtual void resolve(MailMessage &message) = 0;
    // Hands the message to the mail client; with showDialog the client's compose window opens so
    // the user sends, edits or drops it.
    virtual void send(const MailMessage &message, bool showDialog) = 0;
};

// The real service hands messages to the desktop's mail client with xdg-email (see Mail.cpp);
// tests install a recording one.
void setMailService(MailService *service);
MailService &mailService();

// Whether the text is an address that can go to the mail client: one "@" between a local part of
// the characters an unquoted mail address may hold (letters, digits and ! $ ' * + - . / = ^ _ ` { |
// } ~) and a domain; no blanks, control characters, double quotes or characters that mean something
// in a mailto: link (# % & ?), and not beginning with "-" (which the client would take as an
// option).
bool isMailAddress(const QString &address);

// The mail session, as the session control on the main window held it.
class MailSession
{
public:
    bool downloadMail = true;
    bool logonUI = true;
    QString userName;
    // Set by the caller once it signed on; the only record the callers keep of the session.
    bool newSession = false;
    long sessionId = 0;

    // Signs on through the mail service; on success sessionId names the new session.
    void signOn();
    // Signs off; without a session this raises NoSession.
    void signOff();
};

// The message buffer, as the message control on the main window held it. Every step but setting
// the fields needs a signed-on session (NoSession otherwise).
class MailMessages
{
public:
    long sessionId = 0;
    QString recipAddress;
    QString recipDisplayName;
    int recipType = mapToList;
    QString msgSubject;
    QString msgNoteText;
    QString attachmentPathName;

    // Starts a new message: every field is emptied.
    void compose();
    void resolveName();
    void send(bool showDialog = true);
};

} // namespace zentrak
