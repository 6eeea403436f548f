#pragma once

// A small web site for tests: an HTTP server on 127.0.0.1 inside the test process. It answers GET
// requests from a table of paths (the query of a request does not take part in the match); any
// other path gets a 404 page, and a path made silent is accepted and never answered.

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace zentrak::test {

class TestWebSite : public QObject
{
    Q_OBJECT
public:
    TestWebSite();

    bool listening() const { return m_server.isListening(); }
    // "http://127.0.0.1:<port>"
    QString base() const;

    void serve(const QString &path, const QByteArray &content) { m_files[path] = content; }
    void clear()
    {
        m_files.clear();
        m_failures.clear();
        m_silent.clear();
        requested.clear();
        targets.clear();
    }
    // Answers the path with this status and body (a server error, say).
    void fail(const QString &path, int status, const QByteArray &body = QByteArray());
    // Takes requests for the path and never answers them (a server that hangs).
    void silence(const QString &path) { m_silent.insert(path); }

    // The request targets, in order: percent-decoded, and as they came over the wire.
    QStringList requested;
    QStringList targets;

private:
    void answer(class QTcpSocket *socket);

    QTcpServer m_server;
    QMap<QString, QByteArray> m_files;
    QMap<QString, QPair<int, QByteArray>> m_failures;
    QSet<QString> m_silent;
};

} // namespace zentrak::test
