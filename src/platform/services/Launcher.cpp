#include "platform/services/Launcher.h"

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace zentrak {

namespace {

// A process counts as ended once it is gone or only its exit status is left (a zombie that a
// parent other than this program has yet to collect).
bool isRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // "pid (name) S ...": the state follows the closing bracket of the name.
        qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && close + 2 < line.size() && line.at(close + 2) == 'Z')
            return false;
    }
    return true;
}

void muteChannels(QProcess &p)
{
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
}

class SystemLauncher : public LauncherService
{
public:
    qint64 startDetached(const QString &program, const QStringList &arguments, int) override
    {
        if (program.isEmpty())
            return 0;
        QProcess p;
        p.setProgram(program);
        p.setArguments(arguments);
        muteChannels(p);
        qint64 pid = 0;
        if (!p.startDetached(&pid))
            return 0;
        return pid;
    }

    ProcessResult startAndWait(const QString &program, const QStringList &arguments, int,
                               int timeoutMs) override
    {
        ProcessResult r;
        if (program.isEmpty())
            return r;
        // Without a parent the process object outlives this call when the program is still
        // running at the time-out; it is removed once the program ends, and it is never destroyed
        // (which would kill the program) while the program runs.
        auto *p = new QProcess;
        p->setProgram(program);
        p->setArguments(arguments);
        muteChannels(*p);
        p->start();
        if (!p->waitForStarted(30000)) {
            delete p;
            return r;
        }
        r.started = true;
        r.processId = p->processId();
        bool done = p->waitForFinished(timeoutMs < 0 ? -1 : timeoutMs) ||
                    p->state() == QProcess::NotRunning;
        if (!done) {
            QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
            return r;
        }
        r.finished = true;
        r.exitCode = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        delete p;
        return r;
    }

    bool waitForExit(qint64 processId, int timeoutMs) override
    {
        QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever
                                              : QDeadlineTimer(timeoutMs));
        while (isRunning(processId)) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    QString findProgram(const QString &name) override
    {
        return QStandardPaths::findExecutable(name);
    }

    QString defaultApplication(const QString &mimeType) override
    {
        const QString xdgMime = findProgram(QStringLiteral("xdg-mime"));
        if (xdgMime.isEmpty() || mimeType.isEmpty())
            return QString();
        QProcess p;
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(1000);
            return QString();
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QString();
        return QString::fromLocal8Bit(p.readAllStandardOutput())
            .section(QLatin1Char('\n'), 0, 0)
            .trimmed();
    }

    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

LauncherService *g_service = nullptr;

bool hasWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// A bare "www." address without a scheme, taken as http.
QUrl bareWebAddress(const QString &address)
{
    if (!address.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QUrl();
    for (QChar c : address)
        if (c.isSpace() || c.unicode() < 32)
            return QUrl();
    QUrl url(QStringLiteral("http://") + address, QUrl::StrictMode);
    return url.isValid() && hasWebScheme(url) ? url : QUrl();
}

QUrl webUrl(const QString &address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return QUrl();
    QUrl url(a, QUrl::StrictMode);
    if (url.isValid() && hasWebScheme(url))
        return url;
    if (url.scheme().isEmpty())
        return bareWebAddress(a);
    return QUrl();
}

} // namespace

void setLauncherService(LauncherService *service)
{
    g_service = service;
}

LauncherService &launcherService()
{
    static SystemLauncher real;
    return g_service ? *g_service : real;
}

bool isWebLink(const QString &address)
{
    return !webUrl(address).isEmpty();
}

bool openWebLink(const QString &address)
{
    const QUrl url = webUrl(address);
    if (url.isEmpty())
        return false;
    return launcherService().openUrl(url);
}

QString mimeTypeOf(const QString &path)
{
    return QMimeDatabase().mimeTypeForFile(path).name();
}

bool openDocument(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    if (!fi.isFile())
        return false;
    // Asking the desktop first keeps "nothing registered" a quiet false, where handing the file
    // over blindly could bring up the desktop's own "choose an application" prompt.
    if (launcherService().defaultApplication(mimeTypeOf(fi.absoluteFilePath())).isEmpty())
        return false;
    return launcherService().openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

bool openTarget(const QString &target)
{
    if (isWebLink(target))
        return openWebLink(target);
    return openDocument(target);
}

QString helpViewer(const QString &helpFile)
{
    if (helpFile.isEmpty() || !QFileInfo(helpFile).isFile())
        return QString();
    return launcherService().defaultApplication(mimeTypeOf(helpFile));
}

} // namespace zentrak
