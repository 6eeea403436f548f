#pragma once

#include <QString>
#include <QStringList>

class QUrl;

namespace zentrak {

// Window styles with the runtime's values. The desktop decides how a started program's window
// looks; the style is passed along so callers and tests keep the original intent.
enum VbAppWinStyle : int {
    vbHide = 0,
    vbNormalFocus = 1,
    vbMinimizedFocus = 2,
    vbMaximizedFocus = 3,
    vbNormalNoFocus = 4,
    vbMinimizedNoFocus = 6,
};

// The outcome of starting a program and waiting for it.
struct ProcessResult
{
    qint64 processId = 0; // 0 when nothing was started
    bool started = false;
    bool finished = false; // false: the time-out passed and the program is left running
    int exitCode = -1;     // the program's exit code when it finished normally, else -1
};

// Starting programs and handing documents and links to the desktop. A program is always started
// from its path and a list of arguments, never through a shell, so no argument is ever
// interpreted.
class LauncherService
{
public:
    virtual ~LauncherService() = default;
    // Starts the program on its own; returns its process id, 0 when it could not be started.
    virtual qint64 startDetached(const QString &program, const QStringList &arguments,
                                 int windowStyle) = 0;
    // Starts the program and waits until it ends or timeoutMs passes (-1: no limit). The caller's
    // thread is blocked meanwhile. A program still running at the time-out is left running.
    virtual ProcessResult startAndWait(const QString &program, const QStringList &arguments,
                                       int windowStyle, int timeoutMs) = 0;
    // Waits until the process with this id has ended (true) or timeoutMs passed (false). An id
    // that names no running process returns true at once.
    virtual bool waitForExit(qint64 processId, int timeoutMs) = 0;
    // The full path of a program found on the search path, or "".
    virtual QString findProgram(const QString &name) = 0;
    // The desktop's default application for a MIME type (its desktop entry), or "".
    virtual QString defaultApplication(const QString &mimeType) = 0;
    // Hands a URL to the desktop (browser, document viewer); false when that failed.
    virtual bool openUrl(const QUrl &url) = 0;
};

// The real launcher uses QProcess, xdg-mime and QDesktopServices; tests install a recording one.
void setLauncherService(LauncherService *service);
LauncherService &launcherService();

// Whether the address is a web link the program opens: http and https, and a bare "www." address
// (which the desktop took to be a web address); every other scheme is refused.
bool isWebLink(const QString &address);
// Opens a web link in the user's browser; anything but a web link is refused (false).
bool openWebLink(const QString &address);
// Opens an existing file with the application the desktop associates with its type. Returns false,
// showing nothing, when the file is missing or no application is registered for its type.
bool openDocument(const QString &path);
// A web link goes to the browser, an existing file to its application; anything else is refused.
bool openTarget(const QString &target);
// The desktop's viewer for a help file (by the file's type), or "" when there is none.
QString helpViewer(const QString &helpFile);
// The MIME type name the desktop gives the file (by its name and, when it exists, its content).
QString mimeTypeOf(const QString &path);

} // namespace zentrak
