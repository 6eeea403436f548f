#pragma once

// A small update web site for tests: an HTTP server on 127.0.0.1 inside the test process. It
// answers GET requests from a table of paths; any other path gets a 404 page.

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace zentrak::test {

class UpdateSite : public QObject
{
    Q_OBJECT
public:
    UpdateSite();

    bool listening() const { return m_server.isListening(); }
    // "http://127.0.0.1:<port>"
    QString base() const;

    void serve(const QString &path, const QByteArray &content) { m_files[path] = content; }
    void clear()
    {
        m_files.clear();
        m_failures.clear();
        requested.clear();
    }
    // Answers the path with this status and body (a server error, say).
    void fail(const QString &path, int status, const QByteArray &body = QByteArray());

    // The paths requested, in order.
    QStringList requested;

private:
    void answer(class QTcpSocket *socket);

    QTcpServer m_server;
    QMap<QString, QByteArray> m_files;
    QMap<QString, QPair<int, QByteArray>> m_failures;
};

} // namespace zentrak::test
