#pragma once

// A print server of a test's own on 127.0.0.1 that answers the first questions it is asked, as a
// print server without printers answers them, and then takes every connection and question and
// answers nothing more, as one that goes away in the middle of a print. While it lives it is the
// print system of the test's thread (the print library's server, set through the library the
// program loads) and of the programs the test starts (CUPS_SERVER); afterwards the test's hidden
// one is again. It counts the connections and records what it was asked. Inline, so the tests of
// every folder that prints use it.

#include <QByteArray>
#include <QtGlobal>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace zentrak::test {

class QuietPrintServer
{
public:
    // The operations of the print system's protocol that a test looks for.
    static constexpr int kPrintJob = 0x0002;
    static constexpr int kCreateJob = 0x0005;

    // Answers the first `answers` questions, whichever connection they come on.
    explicit QuietPrintServer(int answers = 1) : m_answers(answers)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&a), len) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &len) != 0 ||
            ::pipe(m_wake) != 0)
            return;
        port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
        m_hidden = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(port));
        setServer("127.0.0.1:" + QByteArray::number(port));
    }
    ~QuietPrintServer()
    {
        qputenv("CUPS_SERVER", m_hidden);
        setServer({}); // read again from the environment
        if (m_thread.joinable()) {
            const char byte = 0;
            [[maybe_unused]] const auto written = ::write(m_wake[1], &byte, 1);
            m_thread.join();
        }
        for (const auto &[fd, request] : m_open)
            ::close(fd);
        for (int fd : {m_listener, m_wake[0], m_wake[1]})
            if (fd >= 0)
                ::close(fd);
    }
    QuietPrintServer(const QuietPrintServer &) = delete;
    QuietPrintServer &operator=(const QuietPrintServer &) = delete;

    bool listening() const { return port != 0 && m_thread.joinable(); }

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
    bool askedToPrint()
    {
        for (const int op : questions()) {
            if (op == kPrintJob || op == kCreateJob)
                return true;
        }
        return false;
    }

    quint16 port = 0;

private:
    // The thread's server of the print library the program loads (the same library, and the
    // same state, once loaded): nothing, or null to read it again from the environment.
    static void setServer(const QByteArray &server)
    {
        void *library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        using SetServer = void (*)(const char *);
        if (auto set = reinterpret_cast<SetServer>(::dlsym(library, "cupsSetServer")))
            set(server.isEmpty() ? nullptr : server.constData());
        ::dlclose(library);
    }

    void run()
    {
        for (;;) {
            std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
            for (const auto &[fd, request] : m_open)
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
                m_open[fds[i].fd].append(bytes, int(n));
                while (takeQuestion(fds[i].fd)) {
                }
            }
        }
    }

    // Takes one whole question off the connection's bytes, and answers it while it still
    // answers; false when no whole question is there.
    bool takeQuestion(int fd)
    {
        QByteArray &bytes = m_open[fd];
        const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        const QByteArray head = bytes.left(headEnd).toLower();
        qsizetype length = 0;
        if (const qsizetype at = head.indexOf("content-length:"); at >= 0)
            length = head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        else if (head.contains("transfer-encoding: chunked"))
            length = bytes.size(); // a document: what came is all it reads of it
        const qsizetype bodyAt = headEnd + 4;
        if (bytes.size() < bodyAt + length)
            return false;
        const QByteArray body = bytes.mid(bodyAt, length);
        bytes.remove(0, bodyAt + length);
        bool answer = false;
        {
            const std::lock_guard lock(m_mutex);
            m_questions.push_back(body.size() >= 4 ? (quint8(body[2]) << 8) | quint8(body[3]) : -1);
            answer = int(m_questions.size()) <= m_answers;
        }
        if (answer && body.size() >= 8)
            reply(fd, body.mid(4, 4));
        return true;
    }

    // "successful-ok" with nothing but the attributes every answer holds.
    static void reply(int fd, const QByteArray &requestId)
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
        attribute('\x47', "attributes-charset", "utf-8");
        attribute('\x48', "attributes-natural-language", "en");
        ipp += '\x03';
        const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
                                  "Content-Length: " +
                                  QByteArray::number(ipp.size()) + "\r\n\r\n" + ipp;
        for (qsizetype sent = 0; sent < answer.size();) {
            const ssize_t n =
                ::send(fd, answer.constData() + sent, std::size_t(answer.size() - sent), 0);
            if (n <= 0)
                return;
            sent += n;
        }
    }

    const int m_answers;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    QByteArray m_hidden;
    std::thread m_thread;
    std::map<int, QByteArray> m_open; // the connections, each with what it sent not yet taken
    std::mutex m_mutex;
    int m_connections = 0;
    std::vector<int> m_questions;
};

} // namespace zentrak::test
