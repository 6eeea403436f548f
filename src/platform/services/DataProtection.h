#pragma once

#include <QString>

namespace zentrak {

// Protection at rest of secrets that must be stored (a connection string with a password, say).
// A protected value is readable only with the key of the user who protected it: a random key kept
// in the user's config folder ($XDG_CONFIG_HOME or ~/.config, folder "zentrak"), mode 0600,
// created on first use. Protected values carry a marker prefix; a value without it is taken to be
// stored in clear and is read unchanged. Nothing here logs or shows a value.
class ProtectionService
{
public:
    virtual ~ProtectionService() = default;
    virtual QString protect(const QString &plain) = 0;
    // Raises VbError when a marked value cannot be opened (another user's key, a lost key file, a
    // value that was altered); never returns a wrong text.
    virtual QString unprotect(const QString &stored) = 0;
};

void setProtectionService(ProtectionService *service);
ProtectionService &protectionService();

// The marker of a protected value: "ZPROT1:" followed by base64(nonce | sealed text).
inline constexpr char kProtectedMarker[] = "ZPROT1:";

// Empty text stays empty: there is nothing to protect.
QString protectText(const QString &plain);
QString unprotectText(const QString &stored);
bool isProtectedText(const QString &stored);
// Where the key of the current user lives (read from the environment at each call).
QString protectionKeyPath();

} // namespace zentrak
