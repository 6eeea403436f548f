/*
 * Keeps one running copy per user and program file by using a local socket named after the
 * program's file name, the user and a short hash of its resolved path. The first instance calls
 * listen and serves each connection in answer. A later start probes the socket with
 * anotherIsRunning and, through activateRunning, sends the activate line and waits for the done
 * line. The first instance writes that line only after BringProgramToFront has raised its window.
 * Each probe's socket lives only inside its call.
 */
#include "app/SingleInstance.h"

#include "platform/forms/Form.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <pwd.h>
#include <unistd.h>

namespace zentrak {

namespace {

// Each message is one line. readLine keeps the newline, so the comparisons include it.
const QByteArray kActivate = "activate\n";
const QByteArray kDone = "done\n";

QString userName()
{
    // With no account name, the numeric user id keeps the socket name distinct per user.
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(getuid());
}

// Two copies of the program in different folders are different programs; the same program started
// through another path (a link) is the same.
QString serverNameFor(const QString &programFile)
{
    const QFileInfo fi(programFile);
    // A missing file has no canonical path, so its absolute path is hashed instead.
    const QString canonical =
        fi.canonicalFilePath().isEmpty() ? fi.absoluteFilePath() : fi.canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return fi.fileName() + QLatin1Char('-') + userName() + QLatin1Char('-') +
           QString::fromLatin1(hash);
}

void restore(QWidget *w)
{
    if (w->isMinimized())
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

SingleInstance::SingleInstance(const QString &programFile, QObject *parent)
    : QObject(parent), m_name(serverNameFor(programFile))
{}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::anotherIsRunning(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::activateRunning(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kActivate);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // A reply may come in pieces, so reading goes on until a whole line is there, and each wait
    // gets the full timeout.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine() == kDone;
}

bool SingleInstance::listening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::listen()
{
    if (m_server && m_server->isListening())
        return true;
    if (!m_server) {
        m_server = new QLocalServer(this);
        // UserAccessOption limits the socket to the same user.
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
    }
    if (m_server->listen(m_name))
        return true;
    // Any other error gives up. A name in use is taken as a socket left behind, so it is removed
    // and listening is retried once.
    if (m_server->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

void SingleInstance::answer()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Each accepted socket deletes itself when the peer disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            // Any other first line closes the connection without an answer.
            if (socket->readLine() != kActivate) {
                socket->disconnectFromServer();
                return;
            }
            // Raising the window before writing done means the asking start's true result follows
            // a completed activation.
            BringProgramToFront();
            socket->write(kDone);
            socket->flush();
            emit activated();
        });
    }
}

void BringProgramToFront()
{
    QWidget *target = nullptr;
    if (Form *active = Form::activeForm(); active && active->isVisible())
        target = active;
    // Otherwise the last visible form in Form::forms is taken, searched from the end.
    if (!target) {
        const QList<Form *> loaded = Form::forms();
        for (auto it = loaded.rbegin(); it != loaded.rend() && !target; ++it)
            if ((*it)->isVisible())
                target = *it;
    }
    if (target)
        restore(target);
    // A box or dialog open over the window stays on top of it.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != target)
        restore(modal);
}

} // namespace zentrak
