/*
 * Tests the web service's openUrl and downloadToFile against TestHttpServer, a small HTTP server
 * on a free local port. The server runs on the event loop that the blocking request turns while it
 * waits, so each test first creates the server and then calls the service directly. The server
 * records every requested path in paths. Each path has a fixed answer: a text page, a Latin-1
 * page, a redirect, error statuses, a large file, a reply that promises more bytes than it sends,
 * and one that never answers. Together these cover success, failure and timeout.
 */
#include "platform/services/WebRequest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace zentrak::test {
namespace {

// A small HTTP server on 127.0.0.1, served by the event loop of the request under test.
class TestHttpServer : public QTcpServer
{
public:
    // Port 0 lets the system pick a free port, which url() reads back through serverPort().
    TestHttpServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Every pending connection is taken each time the signal fires, because several can
            // queue before the slot runs.
            while (QTcpSocket *s = nextPendingConnection())
                serve(s);
        });
        listen(QHostAddress::LocalHost, 0);
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

    // A 200000-byte body built from a fixed formula, so a test can compare a downloaded file with
    // a freshly built copy.
    static QByteArray fileBytes()
    {
        QByteArray b;
        for (int i = 0; i < 200000; ++i)
            b.append(char(i * 7 % 251));
        return b;
    }

    QStringList paths;

private:
    void serve(QTcpSocket *socket)
    {
        // Each socket gets its own heap buffer for the request bytes; it is freed when the peer
        // disconnects.
        auto *buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Waits for the blank line that ends the headers before parsing.
            if (!buffer->contains("\r\n\r\n"))
                return;
            // The request line reads METHOD path VERSION, so element 1 is the path: "GET /file
            // HTTP/1.1" gives "/file". With no path, respond receives an empty string and falls
            // through to the 404 answer.
            const QList<QByteArray> request = buffer->left(buffer->indexOf("\r\n")).split(' ');
            buffer->clear();
            respond(socket, request.size() > 1 ? QString::fromLatin1(request.at(1)) : QString());
        });
    }

    // When declaredLength is not negative, it is sent as Content-Length in place of the body size.
    // This lets /partial promise the whole file while sending only 5000 bytes. Connection: close
    // ends every exchange.
    static void send(QTcpSocket *socket, int status, const QByteArray &body,
                     const QByteArray &extra = QByteArray(), qint64 declaredLength = -1)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
        head += "Content-Length: " +
                QByteArray::number(declaredLength >= 0 ? declaredLength : body.size()) + "\r\n" +
                extra + "Connection: close\r\n\r\n";
        socket->write(head + body);
        socket->flush();
    }

    void respond(QTcpSocket *socket, const QString &path)
    {
        // The path is recorded before the answer, so tests can check what reached the server.
        paths << path;
        if (path == "/UPDATES/version.txt")
            send(socket, 200, "3.07.0043\tUpdate.zip\tReadMe.txt\r\n",
                 "Content-Type: text/plain\r\n");
        else if (path == "/latin1")
            send(socket, 200, "Caf\xe9", "Content-Type: text/plain\r\n");
        else if (path == "/moved")
            send(socket, 302, "", "Location: /UPDATES/version.txt\r\n");
        else if (path == "/missing")
            send(socket, 404, "<html>Page Not Found</html>");
        else if (path == "/broken")
            send(socket, 500, "Internal error");
        else if (path == "/file")
            send(socket, 200, fileBytes(), "Content-Type: application/octet-stream\r\n");
        else if (path == "/partial") // promises more than it sends, then stalls
            send(socket, 200, fileBytes().left(5000), {}, fileBytes().size());
        else if (path == "/silent")
            ; // never answers
        else
            send(socket, 404, "no such page");
    }
};

TEST(WebRequest, FetchesAPageAsText)
{
    TestHttpServer server;
    ASSERT_TRUE(server.isListening());
    EXPECT_EQ(webService().openUrl(server.url("/UPDATES/version.txt"), 5000),
              "3.07.0043\tUpdate.zip\tReadMe.txt\r\n");
    // The 302 is followed to its Location and gives the same text as the direct fetch.
    EXPECT_EQ(webService().openUrl(server.url("/moved"), 5000),
              "3.07.0043\tUpdate.zip\tReadMe.txt\r\n");
    // The single Latin-1 byte in the body comes back as é, so the body is not simply read as
    // UTF-8.
    EXPECT_EQ(webService().openUrl(server.url("/latin1"), 5000), QStringLiteral("Caf\u00e9"));
}

TEST(WebRequest, AnErrorStatusIsNoPage)
{
    TestHttpServer server;
    for (const char *path : {"/missing", "/broken"}) {
        EXPECT_EQ(webService().openUrl(server.url(path), 5000), QString()) << path;
    }
    // Each error path reached the server exactly once, in order.
    EXPECT_EQ(server.paths, QStringList({"/missing", "/broken"}));
}

TEST(WebRequest, OnlyWebAddressesAreFetched)
{
    QTemporaryDir dir;
    QFile local(dir.filePath("page.txt"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("local text");
    local.close();
    // A file: URL, an ftp URL, a URL without a scheme and an empty string are all refused, both by
    // isFetchableUrl and by both fetch functions.
    for (const QString &url :
         {QUrl::fromLocalFile(local.fileName()).toString(), QStringLiteral("ftp://127.0.0.1/x"),
          QStringLiteral("127.0.0.1/x"), QString()}) {
        EXPECT_FALSE(isFetchableUrl(url)) << url.toStdString();
        EXPECT_EQ(webService().openUrl(url, 1000), QString()) << url.toStdString();
        EXPECT_FALSE(webService().downloadToFile(url, dir.filePath("copy"), 1000));
    }
    // None of the refused downloads created the target file.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("copy")));
    // The scheme check ignores letter case.
    EXPECT_TRUE(isFetchableUrl("HTTPS://example.com/version.txt"));
}

TEST(WebRequest, TimesOutWhenTheServerNeverAnswers)
{
    TestHttpServer server;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(webService().openUrl(server.url("/silent"), 300), QString());
    // The lower and upper bounds show that the 300 ms timeout ended the wait, and not some longer
    // limit.
    EXPECT_GE(t.elapsed(), 250);
    EXPECT_LT(t.elapsed(), 5000);
}

TEST(WebRequest, DownloadsToAFile)
{
    TestHttpServer server;
    QTemporaryDir dir;
    const QString target = dir.filePath("Update.zip");
    ASSERT_TRUE(webService().downloadToFile(server.url("/file"), target, 5000));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), TestHttpServer::fileBytes());
}

TEST(WebRequest, AFailedDownloadLeavesNoFile)
{
    TestHttpServer server;
    QTemporaryDir dir;
    const struct
    {
        const char *path;
        int timeoutMs;
    } cases[] = {{"/missing", 5000}, {"/broken", 5000}, {"/partial", 400}, {"/silent", 300}};
    for (const auto &c : cases) {
        EXPECT_FALSE(webService().downloadToFile(server.url(c.path), dir.filePath("PKUNZIP.EXE"),
                                                 c.timeoutMs))
            << c.path;
        // Hidden files are listed too, so no temporary or partial file may be left beside the
        // target.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.path;
    }
}

TEST(WebRequest, AFailedDownloadKeepsTheFileThatWasThere)
{
    TestHttpServer server;
    QTemporaryDir dir;
    const QString target = dir.filePath("version.txt");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    // A failed download over an existing file leaves its old contents in place.
    EXPECT_FALSE(webService().downloadToFile(server.url("/partial"), target, 400));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
}

} // namespace
} // namespace zentrak::test
