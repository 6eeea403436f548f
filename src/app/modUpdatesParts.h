#pragma once

// What the parts of the update module share: the status check and log-off (modUpdates.cpp), the
// network installer (modUpdatesInstaller.cpp), the update check (modUpdatesCheck.cpp) and the
// verification of downloads (modUpdatesVerify.cpp).

#include "app/modUpdates.h"

#include <QString>

namespace zentrak::updates {

inline const QString kCrLf = QStringLiteral("\r\n");

// A page or file of the update site as text, empty when nothing came.
QString fetchPage(const QString &address);
// The program folder's "Updates" folder, ending in "/".
QString updatesFolder();
// The central error box is on screen (its handler ends the program once it is answered).
bool errorBoxShowing();

// Checks under way. The main window's timer keeps firing while boxes and the log-off window are
// up, and pumping events inside a check lets it fire there too: no check may start inside another.
struct Activity
{
    bool statusCheck = false;
    bool updateCheck = false;
    bool logoff = false;
    bool fromMenu = false; // the automatic-update menu item runs its due check
};
Activity &activity();

// Sets a flag for the lifetime of the object and restores it afterwards.
class Busy
{
public:
    explicit Busy(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Busy() { m_flag = m_was; }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

// The status check itself, without the guard of TestDatabaseStatus; the update check runs it first.
void runStatusCheck();

// A file downloaded from `address` on the update site.
Verdict verifyDownload(const QString &path, const QString &address);
// A file of the network update folder: its signature lies beside it; a digest comes from the
// update site over HTTPS.
Verdict verifyNetworkFile(const QString &path);

} // namespace zentrak::updates
