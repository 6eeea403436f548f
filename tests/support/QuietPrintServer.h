#pragma once

// A print server of a test's own, on 127.0.0.1 or on a local socket (as the desktop's own print
// system is reached), that answers the first questions it is asked and
// then takes every connection and question and answers nothing more, as one that goes away in the
// middle of a print. It goes quiet after a number of questions, as a print server without printers
// answers them, or, as one with a printer, at a chosen question of a print, such as the fetch of
// the printer's description (the queue's description file, which the print library fetches over
// HTTP). Told to, it answers again, a print's job included, which it takes and never prints, and a
// server with a printer goes quiet again. While it lives it is the print system of the test's
// thread (the print library's server, set through the library the program loads) and of the
// programs the test starts (CUPS_SERVER); afterwards the test's hidden one is again. It counts the
// connections and records what it was asked. Inline, so the tests of every folder that prints use
// it.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace zentrak::test {

class QuietPrintServer
{
public:
    // The operations of the print system's protocol that a test looks for, and the fetch of a
    // printer's description, which is no operation of it.
    static constexpr int kPrintJob = 0x0002;
    static constexpr int kCreateJob = 0x0005;
    static constexpr int kSendDocument = 0x0006;
    static constexpr int kGetPrinters = 0x4002;
    static constexpr int kGetDescription = -2;

    // The one printer of a server that has one, its default.
    static constexpr char kPrinter[] = "Office";

    // Where it listens: 127.0.0.1 at a port of its own, or a local socket in a folder of its own,
    // as the print system of a desktop is reached.
    enum class Socket { Tcp, Local };

    // Answers the first `answers` questions, whichever connection they come on, as a print server
    // without printers.
    explicit QuietPrintServer(int answers = 1, Socket socket = Socket::Tcp) : m_answers(answers)
    {
        start(socket);
    }

    // A print server with one printer (kPrinter, its default).
    struct WithAPrinter
    {
        // The question it goes quiet at: an operation, or the fetch of the printer's description.
        int quietAt = kGetDescription;
        // The name the server gives itself in its printer's address over TCP, as a print server
        // gives the name it was asked by; the print library fetches the description on the
        // connection it asks on when the name is the one it connected to, else on a connection of
        // its own. On a local socket it is "localhost" at the print system's port, as the
        // desktop's print system names itself there, and the library fetches the description on
        // a connection of its own to the socket.
        QByteArray host = "localhost";
    };
    // Answers every question as a print server with a printer until it is asked the question it
    // goes quiet at, and nothing from then on.
    explicit QuietPrintServer(WithAPrinter printer, Socket socket = Socket::Tcp)
        : m_printer(std::move(printer))
    {
        start(socket);
    }

    // A way of going quiet that a print is given up on.
    struct Quiet
    {
        const char *what;
        std::optional<WithAPrinter> printer; // none: without printers, after the first answer
        Socket socket = Socket::Tcp;
    };
    explicit QuietPrintServer(const Quiet &quiet) : m_answers(1), m_printer(quiet.printer)
    {
        start(quiet.socket);
    }
    // Every way a print server goes quiet that the tests of a print try: after its first answer,
    // and at the printer's description, fetched on the connection of the print's other questions
    // or on one of its own; over TCP, and on a local socket.
    static std::vector<Quiet> everyWayOfGoingQuiet()
    {
        return {
            {"after its first answer", std::nullopt},
            {"at the printer's description, asked on the connection of the other questions",
             WithAPrinter{kGetDescription, "127.0.0.1"}},
            {"at the printer's description, asked on a connection of its own",
             WithAPrinter{kGetDescription, "localhost"}},
            {"on a local socket, after its first answer", std::nullopt, Socket::Local},
            {"on a local socket, at the printer's description (asked on a connection of its own)",
             WithAPrinter{kGetDescription}, Socket::Local},
        };
    }

    ~QuietPrintServer()
    {
        qputenv("CUPS_SERVER", m_hidden);
        readServerAgain();
        if (m_thread.joinable()) {
            const char byte = 0;
            [[maybe_unused]] const auto written = ::write(m_wake[1], &byte, 1);
            m_thread.join();
        }
        for (const auto &[fd, connection] : m_open)
            ::close(fd);
        for (int fd : {m_listener, m_wake[0], m_wake[1]})
            if (fd >= 0)
                ::close(fd);
    }
    QuietPrintServer(const QuietPrintServer &) = delete;
    QuietPrintServer &operator=(const QuietPrintServer &) = delete;

    bool listening() const { return m_thread.joinable(); }

    // From now on every question is answered, on new connections and on those that went quiet
    // (what they asked meanwhile stays unanswered): a server with a printer gives it no
    // description, as for a queue without one, and takes its jobs.
    void answerAgain()
    {
        const std::lock_guard lock(m_mutex);
        m_answering = true;
        m_quiet = false;
    }
    // A server with a printer goes quiet again at the next question it goes quiet at.
    void goQuietAgain()
    {
        const std::lock_guard lock(m_mutex);
        m_answering = false;
    }

    int connections()
    {
        const std::lock_guard lock(m_mutex);
        return m_connections;
    }
    // The operation of every question asked, in the order asked, answered or not.
    std::vector<int> questions()
    {
        const std::lock_guard lock(m_mutex);
        return m_questions;
    }
    bool asked(int operation)
    {
        for (const int op : questions()) {
            if (op == operation)
                return true;
        }
        return false;
    }
    bool askedToPrint() { return asked(kPrintJob) || asked(kCreateJob); }
    // Documents it took, a job's whole document each.
    int documents()
    {
        const std::lock_guard lock(m_mutex);
        return m_documents;
    }

    quint16 port = 0; // over TCP
    QByteArray path;  // of a local socket

private:
    // One connection: what it sent that is not taken yet, and whether it was told to go on with
    // the question whose head it sent.
    struct Connection
    {
        QByteArray bytes;
        bool continued = false;
    };

    void start(Socket socket)
    {
        // Kept first, so that a server that cannot listen gives back the hidden print system, not
        // none, which the library takes for the machine's own.
        m_hidden = qgetenv("CUPS_SERVER");
        QByteArray server;
        if (socket == Socket::Tcp) {
            m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t len = sizeof a;
            if (::bind(m_listener, reinterpret_cast<sockaddr *>(&a), len) != 0 ||
                ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &len) != 0)
                return;
            port = ntohs(a.sin_port);
            server = "127.0.0.1:" + QByteArray::number(port);
        } else {
            m_folder = std::make_unique<QTemporaryDir>();
            path = QFile::encodeName(m_folder->filePath(QStringLiteral("print.sock")));
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            if (!m_folder->isValid() || std::size_t(path.size()) >= sizeof a.sun_path)
                return;
            std::memcpy(a.sun_path, path.constData(), std::size_t(path.size()));
            m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
                return;
            server = path;
        }
        if (::listen(m_listener, 16) != 0 || ::pipe(m_wake) != 0)
            return;
        qputenv("CUPS_SERVER", server);
        // Read again from the environment, which gives a local socket the print system's usual
        // port, the one it names itself by there.
        readServerAgain();
        if (socket == Socket::Local)
            m_localPort = libraryPort();
        m_thread = std::thread([this] { run(); });
    }

    // The port the print library of the test's thread gives the print system.
    static int libraryPort()
    {
        void *library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return 631;
        using Port = int (*)();
        const auto ippPort = reinterpret_cast<Port>(::dlsym(library, "ippPort"));
        const int port = ippPort ? ippPort() : 631;
        ::dlclose(library);
        return port;
    }

    // The thread's server of the print library the program loads (the same library, and the
    // same state, once loaded) is read again from the environment.
    static void readServerAgain()
    {
        void *library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        using SetServer = void (*)(const char *);
        if (auto set = reinterpret_cast<SetServer>(::dlsym(library, "cupsSetServer")))
            set(nullptr);
        ::dlclose(library);
    }

    void run()
    {
        for (;;) {
            std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
            for (const auto &[fd, connection] : m_open)
                fds.push_back({fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;
            if (fds[0].revents)
                return;
            if (fds[1].revents & POLLIN) {
                const int fd = ::accept(m_listener, nullptr, nullptr);
                if (fd >= 0) {
                    m_open[fd];
                    const std::lock_guard lock(m_mutex);
                    ++m_connections;
                }
            }
            for (std::size_t i = 2; i < fds.size(); ++i) {
                if (!fds[i].revents)
                    continue;
                char bytes[4096];
                const ssize_t n = ::recv(fds[i].fd, bytes, sizeof bytes, 0);
                if (n <= 0) {
                    ::close(fds[i].fd);
                    m_open.erase(fds[i].fd);
                    continue;
                }
                m_open[fds[i].fd].bytes.append(bytes, int(n));
                while (takeQuestion(fds[i].fd)) {
                }
            }
        }
    }

    // The body of a question sent in chunks, once its last chunk is there: where it ends, and
    // the body.
    static std::optional<std::pair<qsizetype, QByteArray>> chunkedBody(const QByteArray &bytes,
                                                                       qsizetype at)
    {
        QByteArray body;
        for (;;) {
            const qsizetype lineEnd = bytes.indexOf("\r\n", at);
            if (lineEnd < 0)
                return std::nullopt;
            bool ok = false;
            const qsizetype size =
                bytes.mid(at, lineEnd - at).split(';').at(0).trimmed().toLongLong(&ok, 16);
            if (!ok)
                return std::pair{bytes.size(), body}; // not a body in chunks: all that came
            at = lineEnd + 2;
            if (size == 0) {
                const qsizetype end = bytes.indexOf("\r\n", at); // no trailers are sent
                if (end < 0)
                    return std::nullopt;
                return std::pair{end + 2, body};
            }
            if (bytes.size() < at + size + 2)
                return std::nullopt;
            body += bytes.mid(at, size);
            at += size + 2;
        }
    }

    // Takes one whole question off the connection's bytes, and answers it while it still
    // answers; false when no whole question is there.
    bool takeQuestion(int fd)
    {
        Connection &connection = m_open[fd];
        QByteArray &bytes = connection.bytes;
        const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        const QByteArray head = bytes.left(headEnd).toLower();
        const qsizetype bodyAt = headEnd + 4;
        qsizetype end = bodyAt;
        QByteArray body;
        if (const qsizetype at = head.indexOf("content-length:"); at >= 0) {
            end += head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            if (bytes.size() < end) {
                goOnWhenAnswering(fd, connection, head);
                return false;
            }
            body = bytes.mid(bodyAt, end - bodyAt);
        } else if (head.contains("transfer-encoding: chunked")) {
            const auto chunked = chunkedBody(bytes, bodyAt);
            if (!chunked) {
                goOnWhenAnswering(fd, connection, head);
                return false;
            }
            end = chunked->first;
            body = chunked->second;
        }
        bytes.remove(0, end);
        connection.continued = false;
        const bool description =
            head.startsWith("get ") && head.left(head.indexOf('\r')).contains(".ppd ");
        const int operation = description        ? kGetDescription
                              : body.size() >= 4 ? (quint8(body[2]) << 8) | quint8(body[3])
                                                 : -1;
        bool answer = false;
        {
            const std::lock_guard lock(m_mutex);
            m_questions.push_back(operation);
            if (m_printer && operation == m_printer->quietAt && !m_answering)
                m_quiet = true;
            answer = m_answering || (m_printer ? !m_quiet : int(m_questions.size()) <= m_answers);
            if (answer && (operation == kSendDocument || operation == kPrintJob))
                ++m_documents;
        }
        if (!answer)
            return true;
        if (description)
            send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        else if (body.size() >= 8)
            send(fd, ippAnswer(operation, body.mid(4, 4)));
        return true;
    }

    // Tells the print library to go on with a question whose head it sent and that waits to be
    // told so, while the server answers.
    void goOnWhenAnswering(int fd, Connection &connection, const QByteArray &head)
    {
        if (connection.continued || !head.contains("expect: 100-continue"))
            return;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_answering && (!m_printer || m_quiet))
                return;
        }
        connection.continued = true;
        send(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    }

    // "successful-ok" with the attributes every answer holds; a server with a printer adds the
    // printer, or the job it took.
    QByteArray ippAnswer(int operation, const QByteArray &requestId) const
    {
        QByteArray ipp = QByteArray::fromHex("02000000") + requestId + '\x01';
        const auto attribute = [&](char tag, const QByteArray &name, const QByteArray &value) {
            ipp += tag;
            ipp += char(name.size() >> 8);
            ipp += char(name.size() & 0xff);
            ipp += name;
            ipp += char(value.size() >> 8);
            ipp += char(value.size() & 0xff);
            ipp += value;
        };
        const auto number = [](quint32 n) {
            const char bytes[] = {char(n >> 24), char((n >> 16) & 0xff), char((n >> 8) & 0xff),
                                  char(n & 0xff)};
            return QByteArray(bytes, 4);
        };
        attribute('\x47', "attributes-charset", "utf-8");
        attribute('\x48', "attributes-natural-language", "en");
        if (m_printer) {
            // A local socket's server names itself as the desktop's print system does there.
            const QByteArray address =
                path.isEmpty() ? "ipp://" + m_printer->host + ':' + QByteArray::number(port)
                               : "ipp://localhost:" + QByteArray::number(m_localPort);
            if (operation == kPrintJob || operation == kCreateJob || operation == kSendDocument) {
                ipp += '\x02';
                attribute('\x21', "job-id", number(1));
                attribute('\x45', "job-uri", address + "/jobs/1");
                attribute('\x23', "job-state", number(3)); // pending
            } else {
                ipp += '\x04';
                attribute('\x42', "printer-name", kPrinter);
                attribute('\x45', "printer-uri-supported",
                          address + "/printers/" + QByteArray(kPrinter));
                attribute('\x41', "printer-info", kPrinter);
                attribute('\x23', "printer-type", number(0x20000 | 0x4)); // the default, duplex
                attribute('\x23', "printer-state", number(3));            // idle
                attribute('\x44', "printer-state-reasons", "none");
                attribute('\x22', "printer-is-accepting-jobs", QByteArray(1, '\x01'));
            }
        }
        ipp += '\x03';
        return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
               QByteArray::number(ipp.size()) + "\r\n\r\n" + ipp;
    }

    static void send(int fd, const QByteArray &answer)
    {
        for (qsizetype sent = 0; sent < answer.size();) {
            const ssize_t n =
                ::send(fd, answer.constData() + sent, std::size_t(answer.size() - sent), 0);
            if (n <= 0)
                return;
            sent += n;
        }
    }

    const int m_answers = 0;
    const std::optional<WithAPrinter> m_printer; // none for a server without printers
    std::unique_ptr<QTemporaryDir> m_folder;     // of a local socket
    int m_localPort = 0;                         // the port a local socket's server names itself by
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    QByteArray m_hidden;
    std::thread m_thread;
    std::map<int, Connection> m_open;
    std::mutex m_mutex;
    int m_connections = 0;
    std::vector<int> m_questions;
    bool m_quiet = false;     // a server with a printer was asked what it goes quiet at
    bool m_answering = false; // told to answer again
    int m_documents = 0;
};

} // namespace zentrak::test
