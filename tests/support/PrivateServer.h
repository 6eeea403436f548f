#pragma once

// A MariaDB server of a test's own, beside the shared test server the suite uses: started with
// the tools' script (tools/mariadb-test-server) in a folder of its own, stopped by its process id
// as a crash stops it, and started again on the same port with the same data; or paused, as a
// server that hangs (its connections stay open, what is sent to it waits unread, nothing is
// answered), and let go on. Inline, so the data layer's tests use it too.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace zentrak::test {

class PrivateServer
{
public:
    PrivateServer() = default;
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;
    ~PrivateServer() { stop(); }

    // Starts it afresh with the master database loaded; false (and a failure) when it did not
    // come.
    bool start()
    {
        const QStringList out = script(QStringLiteral(
            "mariadb_test_start \"$2\" >/dev/null && echo \"$ZENTRAK_TEST_MARIADB_PORT\" && "
            "echo \"$ZENTRAK_TEST_MARIADB_PASSWORD\""));
        if (out.size() < 2) {
            ADD_FAILURE() << "the private MariaDB server did not start: " << m_errors.toStdString();
            return false;
        }
        port = out[0];
        password = out[1];
        pid = readPid();
        return pid > 0;
    }

    // Stops it at once by its process id, as a crash would, and waits until it is gone.
    void stop()
    {
        if (pid <= 0)
            return;
        ::kill(pid_t(pid), SIGKILL);
        for (int i = 0; i < 200 && alive(pid); ++i)
            QThread::msleep(25);
        pid = 0;
        paused = false;
    }

    // Pauses it (SIGSTOP) until resume() (SIGCONT): it answers nothing meanwhile, while the
    // system still takes connections and what is sent to it. Returns once every thread of the
    // server has stopped: the system stops them one after the other, each as it next runs, and
    // until then one may still answer what reaches it. Safe from any thread.
    void pause()
    {
        if (pid <= 0 || ::kill(pid_t(pid), SIGSTOP) != 0)
            return;
        paused = true;
        for (int i = 0; i < 2500 && !stopped(pid); ++i)
            QThread::usleep(2000);
    }
    void resume()
    {
        if (pid > 0 && ::kill(pid_t(pid), SIGCONT) == 0)
            paused = false;
    }

    // Starts it again after stop(), on its port with its data; false (and a failure) when it did
    // not come.
    bool restart()
    {
        const QStringList out = script(QStringLiteral("mariadb_test_restart \"$2\""));
        pid = out.isEmpty() ? 0 : out.last().toLong();
        if (pid <= 0)
            ADD_FAILURE() << "the private MariaDB server did not start again: "
                          << m_errors.toStdString();
        return pid > 0;
    }

    bool running() const { return pid > 0; }
    // The server as a user types it: its address, a colon, the port.
    QString server() const { return QStringLiteral("127.0.0.1:") + port; }

    QString port;
    QString password;
    long pid = 0;
    std::atomic<bool> paused{false};

private:
    // Runs the tools' script with the folder as "$2"; the lines it printed.
    QStringList script(const QString &commands)
    {
        QProcess p;
        p.setProgram(QStringLiteral("bash"));
        p.setArguments({QStringLiteral("-c"),
                        QStringLiteral("source \"$1/tools/mariadb-test-server\" && ") + commands,
                        QStringLiteral("server"), QStringLiteral(ZENTRAK_SOURCE_DIR),
                        m_dir.path()});
        p.start();
        const bool done = p.waitForFinished(180000);
        m_errors = QString::fromUtf8(p.readAllStandardError());
        if (!done || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Until it has ended: a process that ended and waits to be reaped by its parent counts as
    // gone.
    static bool alive(long process)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        const qsizetype state = text.lastIndexOf(')') + 2;
        return state < text.size() && text[state] != 'Z' && text[state] != 'X';
    }

    // Whether every thread of the process is stopped.
    static bool stopped(long process)
    {
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(process));
        const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &thread : threads) {
            QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly))
                continue; // ended meanwhile
            const QByteArray text = stat.readAll();
            const qsizetype state = text.lastIndexOf(')') + 2;
            if (state >= text.size() || (text[state] != 'T' && text[state] != 't'))
                return false;
        }
        return !threads.isEmpty();
    }

    long readPid() const
    {
        QFile file(m_dir.filePath(QStringLiteral("mysqld.pid")));
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromLatin1(file.readAll()).trimmed().toLong()
                   : 0;
    }

    QTemporaryDir m_dir;
    QString m_errors; // what the script said on its error output last
};

} // namespace zentrak::test
