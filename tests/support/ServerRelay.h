#pragma once

// A relay on 127.0.0.1 between the program and a MariaDB server, for the tests of a connection
// that goes while a statement runs. It forwards every byte both ways; told to, it cuts one
// connection at a chosen statement: the statement reaches the server, the server does it and
// answers, and the relay drops the answer and closes both ends, so the server has done the work
// and the program never hears of it; or the command that would make the statement's work final
// never reaches the server. Told to, it goes quiet at a chosen statement, as a network that is
// gone: the statement (or everything after it, once it has reached the server) and all after it
// on that connection are held, nothing is answered, and the server's end stays open also once the
// program has given the connection up, while the server ending it is not seen by the program
// either; the network comes back before a chosen later statement of another connection, which
// then waits until the server has done what was held (or had ended that connection already). It
// can play a server that does not know a setting the program sets. And it runs an action of the
// test's (such as pausing the server) just as a chosen statement goes on to the server. It reads
// the client protocol far enough for that (plain or compressed packets, the text of queries and
// of prepared statements); a connection it cannot read (encrypted) is forwarded and never cut.
// Inline, so the data layer's tests use it too.

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zentrak::test {

class ServerRelay
{
public:
    // Where the cut falls once a statement matches.
    enum class Cut {
        AtItsAnswer,   // at the answer to the statement itself, whatever the server did with it
        WhenCommitted, // at the first answer that finds the server out of a transaction: the
                       // statement's own answer when it ran on its own, else the answer to the
                       // COMMIT that ends its transaction
        BeforeFinal,   // before the server gets what would make the statement's work final: the
                       // statement itself where the server commits it on its own, else the
                       // COMMIT (or the switch back to autocommit) that ends its transaction
    };

    // Listens on a free port of 127.0.0.1 and forwards to the server's `serverPort` there.
    explicit ServerRelay(quint16 serverPort) : m_serverPort(serverPort)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = address(0);
        const int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
            ::listen(m_listener, 16) != 0)
            return;
        socklen_t len = sizeof a;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
        if (::pipe(m_wake) != 0)
            return;
        m_thread = std::thread([this] { run(); });
    }
    ~ServerRelay()
    {
        if (m_thread.joinable()) {
            m_stopping = true;
            const char byte = 0;
            [[maybe_unused]] const auto written = ::write(m_wake[1], &byte, 1);
            m_thread.join();
        }
        for (int fd : {m_listener, m_wake[0], m_wake[1]})
            if (fd >= 0)
                ::close(fd);
    }
    ServerRelay(const ServerRelay &) = delete;
    ServerRelay &operator=(const ServerRelay &) = delete;

    bool listening() const { return port != 0 && m_thread.joinable(); }
    // The relay as a user types the server: its address, a colon, its port.
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port); }

    // The next statement whose text `statement` matches (case ignored) gets its connection cut
    // where `when` says; with `occurrence`, the one that many matches on (2: the second). One cut
    // per call.
    void cutAt(const QString &statement, Cut when, int occurrence = 1)
    {
        std::lock_guard lock(m_mutex);
        m_pattern = QRegularExpression(statement, QRegularExpression::CaseInsensitiveOption);
        m_when = when;
        m_armed = true;
        m_cutPasses = std::max(0, occurrence - 1);
    }
    // The next statement whose text `statement` matches gets its connection held quiet: the
    // statement and everything after it from the program wait in the relay, the program gets no
    // answer, and the server's end stays open, also once the program has closed its end, until
    // the network comes back (backBefore) or the server ends the connection; with `occurrence`,
    // the statement that many matches on. One per call.
    void quietAt(const QString &statement, int occurrence = 1)
    {
        std::lock_guard lock(m_mutex);
        m_quietPattern = QRegularExpression(statement, QRegularExpression::CaseInsensitiveOption);
        m_quietArmed = true;
        m_quietPasses = std::max(0, occurrence - 1);
    }
    // The next statement whose text `statement` matches reaches the server, and then its
    // connection goes quiet as at quietAt: the server does the statement, and its answer, as all
    // after it either way, is lost on the way; with `occurrence`, the one that many matches on.
    // One per call.
    void quietAfter(const QString &statement, int occurrence = 1)
    {
        std::lock_guard lock(m_mutex);
        m_quietAfterPattern =
            QRegularExpression(statement, QRegularExpression::CaseInsensitiveOption);
        m_quietAfterArmed = true;
        m_quietAfterPasses = std::max(0, occurrence - 1);
    }
    // As a server that does not know the setting `name` (an older server, or another make): the
    // next statement that names it reaches the server with the name's last letter changed, so the
    // server refuses it as an unknown setting. One per call.
    void refuseSetting(const QString &name)
    {
        std::lock_guard lock(m_mutex);
        m_refused = name.toUtf8().toLower();
    }
    // The statements refused so.
    int settingsRefused() const { return m_settingsRefused; }
    // The network comes back, late: before the next statement matching `statement` on another
    // connection goes on, what the quiet connection held reaches the server, as its own end
    // closes after it, and that statement waits until the server has answered it or let the
    // connection go. Where the server ended the quiet connection meanwhile, nothing reaches it.
    void backBefore(const QString &statement)
    {
        std::lock_guard lock(m_mutex);
        m_backPattern = QRegularExpression(statement, QRegularExpression::CaseInsensitiveOption);
        m_backArmed = true;
    }
    // What the quiet connections held that reached the server when the network came back.
    int heldDone() const { return m_heldDone; }
    // The next statement matching `statement` runs `action` on the relay's thread just before it
    // goes on to the server (pausing the server there leaves the statement in its hands, unread).
    void whenSent(const QString &statement, std::function<void()> action)
    {
        std::lock_guard lock(m_mutex);
        m_sentPattern = QRegularExpression(statement, QRegularExpression::CaseInsensitiveOption);
        m_sentAction = std::move(action);
    }

    // The connections cut so far.
    int cuts() const { return m_cuts; }
    // The commands sent through the relay so far that the server answers (queries, statements
    // prepared or run, and the rest): each one round trip.
    int commands() const { return m_commands; }

    quint16 port = 0;

private:
    enum class Watch { None, Answer, Commit, Final };
    // What becomes of a command from the program.
    enum class Step {
        Pass,
        Cut,          // the connection is cut before the command reaches the server
        Hold,         // the connection goes quiet: the command and all after it are held
        PassThenHold, // the command reaches the server, then the connection goes quiet
        Wait,         // the network comes back first: the command waits for what was held
    };

    // One direction of a connection: bytes read and not yet whole, and the packets in them.
    struct Stream
    {
        QByteArray raw;     // as read from the socket
        QByteArray packets; // the protocol's packets, unpacked from compressed frames
    };

    struct Link
    {
        int client = -1, server = -1;
        Stream fromClient, fromServer;
        bool handshaking = true, responded = false, compressed = false, unreadable = false;
        bool answerStarts = false; // the next packet from the server begins an answer
        QHash<quint32, QString> prepared;
        QString preparing; // sent to be prepared, its number not yet given
        QString lastPrepared;
        Watch watch = Watch::None;
        bool onItsOwn = true;  // the server's last status: autocommit, no transaction open
        bool quiet = false;    // held: nothing passes either way
        QByteArray held;       // from the program, since it went quiet
        bool heldSent = false; // the network came back: what was held went to the server
        QByteArray waiting;    // a command waiting for the network to come back first
        std::chrono::steady_clock::time_point waitingSince;
    };

    // Whether a matching statement is the one armed for: false, one fewer left to pass, while
    // `passes` are left.
    static bool due(int &passes)
    {
        if (passes == 0)
            return true;
        --passes;
        return false;
    }

    static sockaddr_in address(quint16 port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    static quint32 le(const QByteArray &b, qsizetype at, int bytes)
    {
        quint32 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | quint8(b[at + i]);
        return v;
    }

    // A length-encoded integer at `at`, which moves past it.
    static quint64 lengthEncoded(const QByteArray &b, qsizetype &at)
    {
        const quint8 first = quint8(b[at++]);
        const int bytes = first == 0xfc ? 2 : first == 0xfd ? 3 : first == 0xfe ? 8 : 0;
        if (bytes == 0)
            return first;
        quint64 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | quint8(b[at + i]);
        at += bytes;
        return v;
    }

    // The next whole frame of `s` (a packet, or a compressed frame), its packets appended to
    // `s.packets`; empty while none is whole.
    static QByteArray takeFrame(Stream &s, bool compressed)
    {
        const qsizetype header = compressed ? 7 : 4;
        if (s.raw.size() < header)
            return {};
        const qsizetype length = le(s.raw, 0, 3);
        if (s.raw.size() < header + length)
            return {};
        const QByteArray frame = s.raw.left(header + length);
        s.raw.remove(0, header + length);
        if (!compressed) {
            s.packets += frame;
        } else {
            const quint32 unpacked = le(frame, 4, 3);
            const QByteArray body = frame.mid(7);
            if (unpacked == 0) {
                s.packets += body;
            } else {
                QByteArray sized(4, '\0');
                qToBigEndian(unpacked, sized.data());
                s.packets += qUncompress(sized + body);
            }
        }
        return frame;
    }

    // The next whole packet's payload of `s`, or false.
    static bool takePacket(Stream &s, QByteArray &payload)
    {
        if (s.packets.size() < 4)
            return false;
        const qsizetype length = le(s.packets, 0, 3);
        if (s.packets.size() < 4 + length)
            return false;
        payload = s.packets.mid(4, length);
        s.packets.remove(0, 4 + length);
        return true;
    }

    // A command from the program: what it runs, whether that starts the watch for the cut, and
    // what becomes of it.
    Step fromClient(Link &l, const QByteArray &p)
    {
        if (l.handshaking) {
            // The handshake response carries the client's capabilities; a short one asks for
            // encryption, after which nothing can be read.
            if (!l.responded && p.size() >= 4) {
                const quint32 caps = le(p, 0, 4);
                l.compressed = caps & 0x20;
                l.unreadable = (caps & 0x800) != 0;
            }
            l.responded = true;
            return Step::Pass;
        }
        if (p.isEmpty())
            return Step::Pass;
        const quint8 command = quint8(p[0]);
        if (command != 0x01 && command != 0x18 && command != 0x19)
            ++m_commands;
        QString text;
        switch (command) {
        case 0x03: // a query
            text = QString::fromUtf8(p.mid(1));
            break;
        case 0x16: // a statement to prepare
            l.preparing = l.lastPrepared = QString::fromUtf8(p.mid(1));
            l.answerStarts = true;
            return Step::Pass;
        case 0x17: // a prepared statement run, or run in bulk
        case 0xfa: {
            const quint32 id = p.size() >= 5 ? le(p, 1, 4) : 0;
            text = id == 0xffffffffu ? l.lastPrepared : l.prepared.value(id);
            break;
        }
        case 0x19: // closing or feeding a prepared statement: no answer
        case 0x18:
            return Step::Pass;
        default:
            l.answerStarts = true;
            return Step::Pass;
        }
        l.answerStarts = true;
        std::function<void()> action;
        bool quietAfter = false;
        {
            std::lock_guard lock(m_mutex);
            if (m_quietArmed && m_quietPattern.match(text).hasMatch() && due(m_quietPasses)) {
                m_quietArmed = false;
                return Step::Hold;
            }
            if (m_backArmed && m_backPattern.match(text).hasMatch()) {
                m_backArmed = false;
                return Step::Wait;
            }
            if (m_quietAfterArmed && m_quietAfterPattern.match(text).hasMatch() &&
                due(m_quietAfterPasses)) {
                m_quietAfterArmed = false;
                quietAfter = true;
            }
            if (m_sentAction && m_sentPattern.match(text).hasMatch())
                action = std::exchange(m_sentAction, {});
        }
        if (action)
            action();
        if (quietAfter)
            return Step::PassThenHold;
        if (l.watch == Watch::Final) {
            static const QRegularExpression ends(
                QStringLiteral("^\\s*(COMMIT|SET\\s+autocommit\\s*=\\s*(1|ON))\\b"),
                QRegularExpression::CaseInsensitiveOption);
            return ends.match(text).hasMatch() ? Step::Cut : Step::Pass;
        }
        std::lock_guard lock(m_mutex);
        if (m_armed && l.watch == Watch::None && m_pattern.match(text).hasMatch() &&
            due(m_cutPasses)) {
            m_armed = false;
            if (m_when == Cut::BeforeFinal) {
                if (l.onItsOwn)
                    return Step::Cut;
                l.watch = Watch::Final;
            } else {
                l.watch = m_when == Cut::AtItsAnswer ? Watch::Answer : Watch::Commit;
            }
        }
        return Step::Pass;
    }

    // A packet from the server; true when the connection is to be cut before it reaches the
    // program.
    bool fromServer(Link &l, const QByteArray &p)
    {
        if (l.handshaking) {
            // The server's OK after the client's response ends the handshake; compression, when
            // asked for, begins with the next packet either way.
            if (l.responded && !p.isEmpty() && quint8(p[0]) == 0x00)
                l.handshaking = false;
            return false;
        }
        if (!l.answerStarts)
            return false;
        l.answerStarts = false;
        const bool okPacket = !p.isEmpty() && quint8(p[0]) == 0x00;
        if (!l.preparing.isEmpty()) {
            if (okPacket && p.size() >= 5)
                l.prepared.insert(le(p, 1, 4), l.preparing);
            l.preparing.clear();
            return false;
        }
        if (l.watch == Watch::Answer)
            return true;
        if (!okPacket)
            return false;
        qsizetype at = 1;
        lengthEncoded(p, at); // rows changed
        lengthEncoded(p, at); // the new row's key
        if (at + 2 > p.size())
            return false;
        const quint32 status = le(p, at, 2);
        const bool inTransaction = status & 0x0001;
        l.onItsOwn = !inTransaction && (status & 0x0002);
        return l.watch == Watch::Commit && !inTransaction;
    }

    static bool sendAll(int fd, const QByteArray &bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n =
                ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    // Reads what `from` has for the link; false when the link is to close.
    bool pass(Link &l, bool client)
    {
        char buffer[65536];
        const ssize_t n = ::recv(client ? l.client : l.server, buffer, sizeof buffer, 0);
        if (l.quiet) {
            if (client) {
                // What the program sends waits with the rest; its end closing stays unseen by
                // the server, as behind a network that is gone.
                if (n > 0) {
                    l.held.append(buffer, n);
                } else {
                    ::close(l.client);
                    l.client = -1;
                }
                return l.client >= 0 || l.server >= 0;
            }
            // What the server says while the network is gone is lost on the way.
            if (n > 0 && !l.heldSent)
                return true;
            // The server answers what was held once the network is back (the link ends), or
            // ends the connection: unseen by the program while the network is gone, whose end
            // stays open until it closes it.
            if (n > 0)
                ++m_heldDone;
            if (l.heldSent || l.client < 0)
                return false;
            ::close(l.server);
            l.server = -1;
            return true;
        }
        if (n <= 0)
            return false;
        Stream &s = client ? l.fromClient : l.fromServer;
        s.raw.append(buffer, n);
        if (l.unreadable) {
            const QByteArray all = std::exchange(s.raw, {});
            return sendAll(client ? l.server : l.client, all);
        }
        for (;;) {
            // Packets of the handshake are never compressed.
            const bool compressed = l.compressed && !l.handshaking;
            QByteArray frame = takeFrame(s, compressed);
            if (frame.isEmpty())
                return true;
            if (client)
                refuseIn(frame);
            Step step = Step::Pass;
            QByteArray p;
            while (takePacket(s, p)) {
                const Step packetStep =
                    client ? fromClient(l, p) : (fromServer(l, p) ? Step::Cut : Step::Pass);
                if (packetStep != Step::Pass)
                    step = packetStep;
            }
            switch (step) {
            case Step::Cut:
                ++m_cuts;
                return false;
            case Step::Hold:
                l.quiet = true;
                l.held = frame + std::exchange(s.raw, {});
                return true;
            case Step::PassThenHold:
                if (!sendAll(l.server, frame))
                    return false;
                l.quiet = true;
                l.held = std::exchange(s.raw, {});
                return true;
            case Step::Wait:
                l.waiting = frame + std::exchange(s.raw, {});
                l.waitingSince = std::chrono::steady_clock::now();
                return true;
            case Step::Pass:
                break;
            }
            if (!sendAll(client ? l.server : l.client, frame))
                return false;
        }
    }

    // The setting to refuse, named in a frame from the program, gets its last letter changed in
    // place. A statement that short is sent as it is also on a compressed connection.
    void refuseIn(QByteArray &frame)
    {
        std::lock_guard lock(m_mutex);
        if (m_refused.isEmpty())
            return;
        const qsizetype at = frame.toLower().indexOf(m_refused);
        if (at < 0)
            return;
        char &last = frame[at + m_refused.size() - 1];
        last = last == 'x' ? 'y' : 'x';
        m_refused.clear();
        ++m_settingsRefused;
    }

    // A command that waits for the network to come back: what the quiet connection held goes
    // to the server first, its end closing after it; the command goes on once the server has
    // answered that or let the connection go (or after a bound, so that a test never hangs).
    void comeBack(std::vector<Link> &links)
    {
        for (Link &w : links) {
            if (w.waiting.isEmpty())
                continue;
            const auto quiet = std::find_if(links.begin(), links.end(),
                                            [](const Link &l) { return l.quiet && l.server >= 0; });
            if (quiet != links.end() && !quiet->heldSent) {
                sendAll(quiet->server, quiet->held);
                ::shutdown(quiet->server, SHUT_WR);
                quiet->heldSent = true;
            }
            if (quiet == links.end() ||
                std::chrono::steady_clock::now() - w.waitingSince > std::chrono::seconds(10)) {
                if (!sendAll(w.server, std::exchange(w.waiting, {})))
                    ::shutdown(w.client, SHUT_RDWR);
            }
        }
    }

    static void closeLink(const Link &l)
    {
        for (const int fd : {l.client, l.server})
            if (fd >= 0)
                ::close(fd);
    }

    void run()
    {
        std::vector<Link> links;
        while (!m_stopping) {
            std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
            bool waiting = false;
            for (const Link &l : links) {
                fds.push_back({l.client, POLLIN, 0});
                fds.push_back({l.server, POLLIN, 0});
                waiting = waiting || !l.waiting.isEmpty();
            }
            if (::poll(fds.data(), nfds_t(fds.size()), waiting ? 50 : -1) < 0)
                continue;
            if (fds[0].revents)
                break;
            std::vector<bool> closing(links.size(), false);
            for (std::size_t i = 0; i < links.size(); ++i) {
                for (const bool client : {true, false}) {
                    const pollfd &f = fds[2 + 2 * i + (client ? 0 : 1)];
                    if (!closing[i] && f.fd >= 0 && (f.revents & (POLLIN | POLLHUP | POLLERR)) &&
                        !pass(links[i], client))
                        closing[i] = true;
                }
            }
            for (std::size_t i = links.size(); i-- > 0;) {
                if (!closing[i])
                    continue;
                closeLink(links[i]);
                links.erase(links.begin() + qsizetype(i));
            }
            comeBack(links);
            if (fds[1].revents & POLLIN) {
                const int client = ::accept(m_listener, nullptr, nullptr);
                if (client < 0)
                    continue;
                const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a = address(m_serverPort);
                if (::connect(server, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
                    ::close(server);
                    ::close(client);
                    continue;
                }
                Link l;
                l.client = client;
                l.server = server;
                links.push_back(std::move(l));
            }
        }
        for (const Link &l : links)
            closeLink(l);
    }

    quint16 m_serverPort;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_cuts{0};
    std::atomic<int> m_commands{0};
    std::atomic<int> m_heldDone{0};
    std::mutex m_mutex;
    QRegularExpression m_pattern;
    Cut m_when = Cut::AtItsAnswer;
    bool m_armed = false;
    int m_cutPasses = 0; // matching statements to let pass first
    QRegularExpression m_quietPattern, m_backPattern, m_sentPattern, m_quietAfterPattern;
    bool m_quietArmed = false, m_backArmed = false, m_quietAfterArmed = false;
    int m_quietPasses = 0, m_quietAfterPasses = 0; // matching statements to let pass first
    QByteArray m_refused; // the setting the next statement naming it is refused, in small letters
    std::atomic<int> m_settingsRefused{0};
    std::function<void()> m_sentAction;
};

} // namespace zentrak::test
