/*
 * Serves HTTP from the test process on the loopback address. Each accepted socket gathers request
 * bytes on every readyRead until the header's blank line arrives. Then it records the decoded path
 * and answers in this order: the failure table first, then the served files, then a 404 page. Each
 * reply closes the connection, and the socket deletes itself once it disconnects.
 */
#include "UpdateSite.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>
#include <cctype>

namespace zentrak::test {

UpdateSite::UpdateSite()
{
    // Port 0 lets the system choose a free port; base() reads back the port actually bound.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString UpdateSite::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void UpdateSite::fail(const QString &path, int status, const QByteArray &body)
{
    m_failures[path] = {status, body};
}

void UpdateSite::answer(QTcpSocket *socket)
{
    // readyRead may deliver the header in pieces, so the bytes so far are kept as a property on
    // the socket itself.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    if (!request.isEmpty() && !std::isalpha(static_cast<unsigned char>(request.at(0)))) {
        // Not HTTP (a TLS handshake, say): this site speaks plain HTTP only.
        socket->abort();
        return;
    }
    socket->setProperty("request", request);
    // Waits for the blank line that ends the headers; any body is never read.
    if (!request.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    // The path is the second word of the request line, percent-decoded, so the table keys are
    // decoded paths.
    const QString path = words.size() > 1 ? QUrl::fromPercentEncoding(words.at(1)) : QString();
    requested.append(path);

    int status = 200;
    QByteArray body;
    // A path set up to fail wins over a file served under the same path.
    if (m_failures.contains(path)) {
        status = m_failures[path].first;
        body = m_failures[path].second;
    } else if (m_files.contains(path)) {
        body = m_files[path];
    } else {
        status = 404;
        body = "<html><body><h1>404 File Not Found</h1></body></html>";
    }
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Error";
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    reply += "Content-Type: application/octet-stream\r\n";
    reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    reply += "Connection: close\r\n\r\n";
    reply += body;
    socket->write(reply);
    socket->disconnectFromHost();
}

} // namespace zentrak::test
