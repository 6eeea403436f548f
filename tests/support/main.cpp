// The one main of every test executable: one QApplication, offscreen when there is no display, so
// tests can be listed and run on a machine without one.
//
// Nothing a test does, even by mistake, reaches the machine's printers, its mail client or browser,
// or a network beyond this machine, and programs the tests start inherit the same: the print
// system is a server that is not there, so the system's printer is "none", and its settings are
// in an empty folder; the desktop's mail and web hand-offs found on the search path open nothing;
// a web request to any host but this machine goes to a proxy here that does not answer (and the
// host's name is never looked up).
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void keepTestsOnThisMachine(const QTemporaryDir &desktop)
{
    qputenv("CUPS_SERVER",
            desktop.isValid()
                ? QFile::encodeName(desktop.filePath(QStringLiteral("no-print-server")))
                : QByteArray("/nonexistent/no-print-server"));
    // Nor its settings: for a print system on a local socket the print library takes a printer's
    // description from this machine's copy when there is one.
    qputenv("CUPS_SERVERROOT",
            desktop.isValid() ? QFile::encodeName(desktop.path()) : QByteArray("/nonexistent"));
    for (const char *name : {"PRINTER", "LPDEST"})
        qunsetenv(name);

    for (const char *tool : {"xdg-email", "xdg-open"}) {
        QFile script(desktop.filePath(QString::fromLatin1(tool)));
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\n# A test's hand-off to the desktop opens nothing.\nexit 1\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    qputenv("PATH", QFile::encodeName(desktop.path()) + ':' + qgetenv("PATH"));
    qputenv("BROWSER", QFile::encodeName(desktop.filePath(QStringLiteral("xdg-open"))));
    qunsetenv("DEFAULT_BROWSER");

    for (const char *name : {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "HTTP_PROXY",
                             "HTTPS_PROXY", "FTP_PROXY", "ALL_PROXY"})
        qputenv(name, "http://127.0.0.1:9");
    for (const char *name : {"no_proxy", "NO_PROXY"})
        qputenv(name, "127.0.0.1,localhost,::1");
}

} // namespace

int main(int argc, char **argv)
{
    const QTemporaryDir desktop;
    keepTestsOnThisMachine(desktop);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
