// What every test runs in: the desktop's mail client and browser that a test finds open nothing,
// and a web request to another machine never leaves this one, while this machine is reached as
// always.
#include "platform/services/Launcher.h"
#include "platform/services/WebRequest.h"

#include <QNetworkProxy>
#include <QUrl>
#include <gtest/gtest.h>

namespace zentrak {
namespace {

TEST(OffThisMachine, TheDesktopsMailClientAndBrowserOpenNothing)
{
    for (const char *tool : {"xdg-email", "xdg-open"}) {
        const QString found = launcherService().findProgram(QString::fromLatin1(tool));
        ASSERT_FALSE(found.isEmpty()) << tool;
        // Asking for help is harmless even of the real tools, which answer it with 0.
        const ProcessResult r =
            launcherService().startAndWait(found, {QStringLiteral("--help")}, vbHide, 10000);
        EXPECT_TRUE(r.finished) << tool;
        EXPECT_NE(r.exitCode, 0) << tool;
    }
}

TEST(OffThisMachine, AWebRequestToAnotherMachineStaysHere)
{
    const QString away = QStringLiteral("https://www.zentrak.example/cgi/updates.pl");
    const QList<QNetworkProxy> viaAway =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(away)));
    ASSERT_FALSE(viaAway.isEmpty());
    ASSERT_EQ(viaAway[0].type(), QNetworkProxy::HttpProxy);
    ASSERT_EQ(viaAway[0].hostName(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(webService().openUrl(away, 10000).isEmpty());

    for (const char *here : {"http://127.0.0.1:8080/", "http://localhost:8080/"}) {
        const QList<QNetworkProxy> viaHere = QNetworkProxyFactory::systemProxyForQuery(
            QNetworkProxyQuery(QUrl(QString::fromLatin1(here))));
        ASSERT_FALSE(viaHere.isEmpty()) << here;
        EXPECT_EQ(viaHere[0].type(), QNetworkProxy::NoProxy) << here;
    }
}

} // namespace
} // namespace zentrak
