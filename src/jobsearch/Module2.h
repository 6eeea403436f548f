#pragma once

// The e-mail of a cover letter: one plain-text message to one recipient with the resume attached,
// handed to the user's mail client, whose compose window lets the user send, change or drop it.
// One mail session serves the whole run of the program (shared with the support e-mail).

#include <QString>

namespace zentrak {

// Sends the message to the address in `addressLine` (every "E-Mail: " removed, in any case, and
// the blanks around it). 0 when the message reached the mail client (sent or not), -1 when a
// failure was reported: the first failure shows "Problem encountered when attempting to send
// email." with the error and ends the attempt. A cancel in the mail client ends it quietly. An
// address that cannot go to the mail client safely (isMailAddress) is told in a box that names the
// application (`company` and the subject) and the address, and nothing is handed over; an empty
// address goes as no recipient, for the user to fill in.
int SendEMailWithAttachment(const QString &addressLine, const QString &subject, const QString &body,
                            const QString &attachment, const QString &recipientName,
                            const QString &company);

// How a message names one cover letter: the company and, in brackets, the subject ("Acme Corp
// (Analyst Position)"); either alone when the other is empty.
QString LetterName(const QString &company, const QString &subject);

// Signs the shared mail session on with the mail profile of the installation settings, unless it
// is signed on already. True only when it signed on now; a failed or cancelled log-on says
// "Canceled Login".
bool MAPILogon();

} // namespace zentrak
