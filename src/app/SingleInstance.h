#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace zentrak {

// One running instance per user and program: the first instance answers on a local socket named
// after the user and the program file; a later start asks it to come to the front.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &programFile, QObject *parent = nullptr);
    ~SingleInstance() override;

    QString serverName() const { return m_name; }
    // True when an instance of the program answers on the socket.
    bool anotherIsRunning(int timeoutMs = 1000) const;
    // Asks the running instance to come to the front; true once it has confirmed.
    bool activateRunning(int timeoutMs = 3000) const;
    // Starts answering later starts, taking over a socket left behind by an instance that ended
    // without closing it. False when the socket cannot be set up.
    bool listen();
    // This instance answers later starts already.
    bool listening() const;

signals:
    // A later start asked this instance to come to the front (after it has done so).
    void activated();

private:
    void answer();

    QString m_name;
    QLocalServer *m_server = nullptr;
};

// Brings the program's window to the front, restored if minimised: the window being worked in, or
// else the most recently loaded visible one.
void BringProgramToFront();

} // namespace zentrak
