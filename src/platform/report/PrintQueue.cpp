#include "platform/report/PrintQueue.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cups/cups.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <time.h>
#include <type_traits>
#include <unistd.h>
#include <utility>

namespace zentrak {

namespace {

// The print library's functions that the questions use, with the library's own declarations.
struct CupsLibrary
{
    decltype(&::httpConnect2) httpConnect2 = nullptr;
    decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
    decltype(&::httpError) httpError = nullptr;
    decltype(&::httpClose) httpClose = nullptr;
    decltype(&::httpGetFd) httpGetFd = nullptr;
    decltype(&::httpAssembleURI) httpAssembleURI = nullptr;
    decltype(&::cupsServer) cupsServer = nullptr;
    decltype(&::cupsSetServer) cupsSetServer = nullptr;
    decltype(&::ippPort) ippPort = nullptr;
    decltype(&::cupsEncryption) cupsEncryption = nullptr;
    decltype(&::cupsDoRequest) cupsDoRequest = nullptr;
    decltype(&::cupsLastError) cupsLastError = nullptr;
    decltype(&::cupsLastErrorString) cupsLastErrorString = nullptr;
    decltype(&::ippNewRequest) ippNewRequest = nullptr;
    decltype(&::ippAddString) ippAddString = nullptr;
    decltype(&::ippAddStrings) ippAddStrings = nullptr;
    decltype(&::ippFindAttribute) ippFindAttribute = nullptr;
    decltype(&::ippGetBoolean) ippGetBoolean = nullptr;
    decltype(&::ippGetString) ippGetString = nullptr;
    decltype(&::ippErrorString) ippErrorString = nullptr;
    decltype(&::ippDelete) ippDelete = nullptr;
    // The thread's shared connection, which Qt's questions use; not in the library's headers, and
    // without it only the program's own questions are bounded.
    http_t *(*cupsConnect)() = nullptr;
};

// The print library, loaded at the first question and kept (Qt's print support loads the same
// library for its own questions and hand-overs, and shares its state per thread). Nothing when it
// is not installed.
const CupsLibrary *cups()
{
    static const CupsLibrary *const library = []() -> const CupsLibrary * {
        void *handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return nullptr;
        static CupsLibrary c;
        bool complete = true;
        const auto bind = [&](auto &function, const char *name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            complete = complete && function;
        };
        bind(c.httpConnect2, "httpConnect2");
        bind(c.httpSetTimeout, "httpSetTimeout");
        bind(c.httpError, "httpError");
        bind(c.httpClose, "httpClose");
        bind(c.httpGetFd, "httpGetFd");
        bind(c.httpAssembleURI, "httpAssembleURI");
        bind(c.cupsServer, "cupsServer");
        bind(c.cupsSetServer, "cupsSetServer");
        bind(c.ippPort, "ippPort");
        bind(c.cupsEncryption, "cupsEncryption");
        bind(c.cupsDoRequest, "cupsDoRequest");
        bind(c.cupsLastError, "cupsLastError");
        bind(c.cupsLastErrorString, "cupsLastErrorString");
        bind(c.ippNewRequest, "ippNewRequest");
        bind(c.ippAddString, "ippAddString");
        bind(c.ippAddStrings, "ippAddStrings");
        bind(c.ippFindAttribute, "ippFindAttribute");
        bind(c.ippGetBoolean, "ippGetBoolean");
        bind(c.ippGetString, "ippGetString");
        bind(c.ippErrorString, "ippErrorString");
        bind(c.ippDelete, "ippDelete");
        c.cupsConnect = reinterpret_cast<http_t *(*)()>(dlsym(handle, "_cupsConnect"));
        return complete ? &c : nullptr;
    }();
    return library;
}

std::atomic<long> g_waitMs{4000};

// Where the print system is set aside: a socket below a file, where nothing can listen, so every
// connection fails at once.
constexpr char kNoPrintSystem[] = "/dev/null/no-print-system";

// The thread's print system as it can be given to the library again: the library keeps a server's
// port apart from its name, and a local socket has none.
QByteArray currentServer(const CupsLibrary &c)
{
    QByteArray server(c.cupsServer());
    if (!server.startsWith('/'))
        server += ':' + QByteArray::number(c.ippPort());
    return server;
}

// Gives the thread back the print system set aside: the one the defaults name (so what they hold
// beyond name and port comes back with it), else the one that was set.
void restoreServer(const CupsLibrary &c, const QByteArray &server)
{
    c.cupsSetServer(nullptr);
    if (currentServer(c) != server)
        c.cupsSetServer(server.constData());
}

// The print system's address as a connection to it gives it: a server over the network, or the
// local socket the desktop's print system is reached on.
struct Address
{
    sockaddr_storage address{};
    socklen_t length = 0;
};

// The far end of the connection `fd`; nothing when it is not a connection.
std::optional<Address> peerOf(int fd)
{
    Address peer;
    peer.length = sizeof peer.address;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer.address), &peer.length) != 0)
        return std::nullopt;
    return peer;
}

// How long the print library waits for a server's "continue" before it reads an answer.
constexpr std::chrono::milliseconds kContinueWait(1000);

// A descriptor of the watch's own, closed as it goes.
class OwnDescriptor
{
public:
    explicit OwnDescriptor(int fd) : m_fd(fd) {}
    ~OwnDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OwnDescriptor(OwnDescriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    OwnDescriptor(const OwnDescriptor &) = delete;
    OwnDescriptor &operator=(const OwnDescriptor &) = delete;
    OwnDescriptor &operator=(OwnDescriptor &&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Watches, from a thread of its own, what the thread of a bound waits on, and cuts its connection
// to the print system when the print system leaves a question unanswered. The print library makes
// some connections itself and waits on them the library's minute a question, beyond the reach of
// any wait the program gives a connection (the printer's description is fetched on a connection
// of its own when the server names itself otherwise than it was reached, as a server of this
// machine reached as 127.0.0.1 names itself "localhost", and always on a local socket, which the
// library reaches afresh by its path; and the thread's shared connection is made afresh when the
// server has closed it); nothing of the program runs on the thread while it waits there.
//
// What the thread waits on is read from the system: the call it is in and its one descriptor (a
// poll, as the library waits, or a receive). A thread seen in a call is blocked in it, and it is
// switched out again before it can be seen blocked anew, so a thread seen in the same call with
// the same count of switches, before and after, has not run in between: it has waited there all
// along, alike on a connection over TCP and on a local socket, and the descriptor still names
// the connection it waits on. The watch acts on a duplicate of that descriptor, made between two
// such sightings, never on the number, which the thread may close and reuse as soon as it runs;
// a shutdown acts on the connection itself, and ends the library's wait at once. When the thread
// has waited on one connection to the print system (the address that answered, or, over TCP,
// any address of this machine at its port when that is one of this machine's: the library
// reaches a server of this machine as "localhost" as well) for printSystemWait(), the connection
// is cut, unless the library ends that wait by itself within the print system's wait or its
// second for a "continue" (on the shared connection that is the library's own give-up, giveUp,
// which sets the print system aside on the bound's thread). Once the print system is silent, by
// a cut or by a question given up, every later wait of the thread on it is cut as soon as it is
// seen. The watch writes nothing of the library's: after a cut the bound's thread sets the print
// system aside once it is back from the library (printSystemWentSilent()).
class ConnectionGuard
{
public:
    ConnectionGuard(const Address &printSystem, std::chrono::milliseconds wait)
        : m_printSystem(printSystem), m_wait(wait),
          m_every(
              std::clamp(wait / 8, std::chrono::milliseconds(5), std::chrono::milliseconds(50))),
          m_task("/proc/self/task/" + std::to_string(::gettid())),
          m_memory(::open("/proc/self/mem", O_RDONLY | O_CLOEXEC))
    {
        if (m_memory >= 0)
            m_thread = std::thread([this] { run(); });
    }
    ~ConnectionGuard()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        if (m_memory >= 0)
            ::close(m_memory);
    }
    ConnectionGuard(const ConnectionGuard &) = delete;
    ConnectionGuard &operator=(const ConnectionGuard &) = delete;

    // Whether a connection to the print system has been cut for want of an answer.
    bool cut() const { return m_cut.load(); }
    // The print system has left a question unanswered on the bound's thread: every later wait
    // on it is cut at once.
    void silent() { m_silent = true; }

private:
    static bool isLoopback(const sockaddr_storage &a)
    {
        if (a.ss_family == AF_INET)
            return (ntohl(reinterpret_cast<const sockaddr_in &>(a).sin_addr.s_addr) >> 24) == 127;
        if (a.ss_family == AF_INET6) {
            const in6_addr &b = reinterpret_cast<const sockaddr_in6 &>(a).sin6_addr;
            return IN6_IS_ADDR_LOOPBACK(&b) || (IN6_IS_ADDR_V4MAPPED(&b) && b.s6_addr[12] == 127);
        }
        return false;
    }
    static in_port_t portOf(const sockaddr_storage &a)
    {
        if (a.ss_family == AF_INET)
            return reinterpret_cast<const sockaddr_in &>(a).sin_port;
        if (a.ss_family == AF_INET6)
            return reinterpret_cast<const sockaddr_in6 &>(a).sin6_port;
        return 0;
    }
    static bool sameHost(const sockaddr_storage &a, const sockaddr_storage &b)
    {
        if (a.ss_family == AF_INET)
            return reinterpret_cast<const sockaddr_in &>(a).sin_addr.s_addr ==
                   reinterpret_cast<const sockaddr_in &>(b).sin_addr.s_addr;
        return std::memcmp(&reinterpret_cast<const sockaddr_in6 &>(a).sin6_addr,
                           &reinterpret_cast<const sockaddr_in6 &>(b).sin6_addr,
                           sizeof(in6_addr)) == 0;
    }

    // Whether `fd` is a connection to the print system.
    bool toPrintSystem(int fd) const
    {
        const std::optional<Address> peer = peerOf(fd);
        const sockaddr_storage &p = m_printSystem.address;
        if (!peer || peer->address.ss_family != p.ss_family)
            return false;
        // A local socket is known by its path.
        if (p.ss_family == AF_UNIX)
            return peer->length == m_printSystem.length &&
                   std::memcmp(&peer->address, &p, peer->length) == 0;
        if ((p.ss_family != AF_INET && p.ss_family != AF_INET6) ||
            portOf(peer->address) != portOf(p))
            return false;
        return sameHost(peer->address, p) || (isLoopback(p) && isLoopback(peer->address));
    }

    // A small file of the system's about the bound's thread ("" when it cannot be read).
    std::string taskFile(const char *name) const
    {
        const int fd = ::open((m_task + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return {};
        std::string text;
        char part[4096];
        ssize_t n = 0;
        while ((n = ::read(fd, part, sizeof part)) > 0)
            text.append(part, std::size_t(n));
        ::close(fd);
        return text;
    }

    // How often the bound's thread has been switched out, by choice or not.
    std::optional<unsigned long long> switches() const
    {
        const std::string status = taskFile("/status");
        unsigned long long total = 0;
        for (const char *name : {"\nvoluntary_ctxt_switches:", "\nnonvoluntary_ctxt_switches:"}) {
            const std::size_t at = status.find(name);
            if (at == std::string::npos)
                return std::nullopt;
            total += std::strtoull(status.c_str() + at + std::strlen(name), nullptr, 10);
        }
        return total;
    }

    // What the bound's thread waits on in a call: the one descriptor, and how long the call may
    // wait by itself (nothing: until the descriptor is ready).
    struct Wait
    {
        int fd = -1;
        std::optional<std::chrono::milliseconds> ends;
    };

    // What the bound's thread waits on in `call`, as the system gives the call, when it waits on
    // one descriptor: a poll of it, as the print library waits, or a receive on it.
    std::optional<Wait> waitedOn(const std::string &call) const
    {
        long number = -1;
        unsigned long args[3] = {};
        if (std::sscanf(call.c_str(), "%ld %lx %lx %lx", &number, &args[0], &args[1], &args[2]) !=
            4)
            return std::nullopt;
        const auto read = [this](auto &into, unsigned long at) {
            return ::pread(m_memory, &into, sizeof into, off_t(at)) == ssize_t(sizeof into);
        };
        Wait wait;
#ifdef SYS_poll
        if (number == SYS_poll || number == SYS_ppoll) {
#else
        if (number == SYS_ppoll) {
#endif
            pollfd waited{};
            if (args[1] != 1 || !read(waited, args[0]))
                return std::nullopt;
            wait.fd = waited.fd;
#ifdef SYS_poll
            if (number == SYS_poll) {
                const int ms = int(std::uint32_t(args[2]));
                if (ms >= 0)
                    wait.ends = std::chrono::milliseconds(ms);
                return wait;
            }
#endif
            timespec ends{};
            if (args[2] != 0 && read(ends, args[2]))
                wait.ends = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::seconds(ends.tv_sec) + std::chrono::nanoseconds(ends.tv_nsec));
            return wait;
        }
        if (number == SYS_recvfrom) {
            wait.fd = int(args[0]);
            return wait;
        }
        return std::nullopt;
    }

    // What the bound's thread is seen waiting on: the call it waits in, its count of switches,
    // how long the call may wait by itself, and a duplicate of the descriptor it waits on.
    // Nothing when it runs, waits on no one descriptor, or ran while it was looked at.
    struct Sighting
    {
        std::string call;
        unsigned long long switches = 0;
        std::optional<std::chrono::milliseconds> ends;
        OwnDescriptor connection;
    };
    std::optional<Sighting> sight() const
    {
        const std::optional<unsigned long long> before = switches();
        const std::string call = taskFile("/syscall");
        const std::optional<Wait> wait = waitedOn(call);
        if (!before || !wait || wait->fd < 0)
            return std::nullopt;
        OwnDescriptor connection(::fcntl(wait->fd, F_DUPFD_CLOEXEC, 0));
        if (connection.get() < 0 || taskFile("/syscall") != call || switches() != before)
            return std::nullopt;
        return Sighting{call, *before, wait->ends, std::move(connection)};
    }

    // Cuts the connection to the print system that the bound's thread has waited on for the
    // wait, or at once when the print system is known to be silent. A wait that the library ends
    // by itself within the print system's wait, or within the second it gives a server's
    // "continue", is left to it until then: on the shared connection it is the library's own
    // give-up (giveUp), which sets the print system aside on the bound's thread.
    void cutUnanswered()
    {
        const std::optional<Sighting> seen = sight();
        if (!seen || !toPrintSystem(seen->connection.get())) {
            m_waiting.reset();
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!m_waiting || m_waiting->call != seen->call || m_waiting->switches != seen->switches)
            m_waiting = Waiting{seen->call, seen->switches, now};
        const bool endsItself = seen->ends && *seen->ends <= std::max(m_wait, kContinueWait);
        if (!m_silent.load() && (endsItself || now - m_waiting->since < m_wait))
            return;
        // Known before the thread goes on, which it does as soon as its wait is cut.
        m_cut = true;
        m_silent = true;
        ::shutdown(seen->connection.get(), SHUT_RDWR);
        m_waiting.reset();
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, m_every, [this] { return m_stop; })) {
            lock.unlock();
            cutUnanswered();
            lock.lock();
        }
    }

    const Address m_printSystem;
    const std::chrono::milliseconds m_wait;
    const std::chrono::milliseconds m_every;
    const std::string m_task; // where the system tells of the bound's thread
    const int m_memory;       // this process's memory, where the thread's wait lies
    // The wait on the print system the thread has been seen in without running since `since`.
    struct Waiting
    {
        std::string call;
        unsigned long long switches = 0;
        std::chrono::steady_clock::time_point since;
    };
    std::optional<Waiting> m_waiting; // the watch's own
    std::atomic<bool> m_cut{false};
    std::atomic<bool> m_silent{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// The thread's bound (PrintSystemBound).
struct Bound
{
    int depth = 0;
    bool asked = false;         // the print system has been asked whether it answers
    bool silent = false;        // a question went unanswered
    QByteArray server;          // the print system the bound found, kept while it is set aside
    char *serverName = nullptr; // where the library keeps the thread's server
    bool setAside = false;
    bool sharedBounded = false; // the library's shared connection was given the bound's wait
    std::unique_ptr<ConnectionGuard> guard; // while the print system, having answered, is asked
};

thread_local Bound t_bound;
// How often a bound on this thread has found the print system silent.
thread_local int t_giveUps = 0;

// The print system has gone silent within the bound: it is set aside for the rest of the bound.
// Inside the library, which still uses the shared connection, only the name is replaced; the
// library closes the connection before its next question.
void goneSilent(const CupsLibrary &c, bool insideLibrary)
{
    Bound &b = t_bound;
    if (!b.silent)
        ++t_giveUps;
    b.silent = true;
    if (b.guard)
        b.guard->silent();
    if (b.setAside)
        return;
    if (insideLibrary) {
        if (!b.serverName)
            return;
        std::memcpy(b.serverName, kNoPrintSystem, sizeof kNoPrintSystem);
    } else {
        if (b.server.isEmpty())
            b.server = currentServer(c);
        c.cupsSetServer(kNoPrintSystem);
    }
    b.setAside = true;
}

// Called by the library when a wait on the shared connection passes without an answer: the
// question is given up. Within a bound the rest of it hears nothing more from this print system,
// and what the library still retries on this connection gives up at once.
int giveUp(http_t *http, void *)
{
    const CupsLibrary *c = cups();
    if (c && t_bound.depth > 0) {
        goneSilent(*c, true);
        c->httpSetTimeout(http, 0.001, giveUp, nullptr);
    }
    return 0;
}

// Bounds the questions of the rest of the bound, once the print system has answered (at
// `reached`, over the network or on a local socket). The thread's shared connection, which Qt's
// questions use, gets the print system's wait; the connection is made now if it is not yet (Qt
// would make it at its first question). The connections the library makes itself are watched
// (ConnectionGuard). The server is kept first, so that setting it aside from inside the library
// needs nothing of the library.
void boundQuestions(const CupsLibrary &c, const std::optional<Address> &reached)
{
    Bound &b = t_bound;
    b.server = currentServer(c);
    b.serverName = const_cast<char *>(c.cupsServer());
    if (c.cupsConnect) {
        if (http_t *http = c.cupsConnect()) {
            c.httpSetTimeout(http, double(printSystemWait().count()) / 1000.0, giveUp, nullptr);
            b.sharedBounded = true;
        }
    }
    if (reached)
        b.guard = std::make_unique<ConnectionGuard>(*reached, printSystemWait());
}

// A reason as the print system words it, without the full stop that ends its sentences: the
// messages it goes into end their own.
QString reasonText(const char *text)
{
    QString reason = QString::fromUtf8(text ? text : "").trimmed();
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

struct Answer
{
    ipp_t *response = nullptr;      // the caller's to delete
    bool silent = false;            // reached, or being reached, and no answer within the wait
    std::optional<Address> reached; // the print system's address, when it was reached
};

// Asks `request` (which it deletes) on a connection of its own, so that the wait bounds the
// connection and every read of the answer, whatever the shared connection's state. An answer not
// given in time leaves a bound silent.
Answer ask(const CupsLibrary &c, ipp_t *request)
{
    using Clock = std::chrono::steady_clock;
    const std::chrono::milliseconds wait = printSystemWait();
    const Clock::time_point started = Clock::now();
    http_t *http = c.httpConnect2(c.cupsServer(), c.ippPort(), nullptr, AF_UNSPEC,
                                  c.cupsEncryption(), 1, int(wait.count()), nullptr);
    if (!http) {
        c.ippDelete(request);
        // Refused at once, nothing listens there: no print system. Only a connection that takes
        // the whole wait is one that does not answer.
        return {nullptr, Clock::now() - started >= wait, std::nullopt};
    }
    c.httpSetTimeout(http, std::max(0.001, double(wait.count()) / 1000.0), nullptr, nullptr);
    Answer answer;
    answer.reached = peerOf(c.httpGetFd(http));
    answer.response = c.cupsDoRequest(http, request, "/");
    answer.silent = !answer.response && c.httpError(http) == ETIMEDOUT;
    c.httpClose(http);
    if (answer.silent && t_bound.depth > 0)
        goneSilent(c, false);
    return answer;
}

// Asks the print system the smallest question every print system answers: which queue is its
// default. Whether it answered is the answer's `silent`.
Answer askWhetherAnswers(const CupsLibrary &c)
{
    ipp_t *request = c.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    static const char *const wanted[] = {"printer-name"};
    c.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr,
                    wanted);
    Answer answer = ask(c, request);
    if (answer.response)
        c.ippDelete(std::exchange(answer.response, nullptr));
    return answer;
}

} // namespace

std::chrono::milliseconds printSystemWait()
{
    return std::chrono::milliseconds(g_waitMs.load());
}

void setPrintSystemWait(std::chrono::milliseconds wait)
{
    g_waitMs = std::max(1L, long(wait.count()));
}

PrintSystemBound::PrintSystemBound()
{
    if (t_bound.depth++ > 0)
        return;
    t_bound = Bound{};
    t_bound.depth = 1;
}

PrintSystemBound::~PrintSystemBound()
{
    Bound &b = t_bound;
    if (--b.depth > 0)
        return;
    // A question the watch cut set the print system aside, told or not.
    const bool cut = b.guard && b.guard->cut();
    if (cut && !b.silent)
        ++t_giveUps;
    b.guard.reset();
    if (const CupsLibrary *c = cups()) {
        if ((b.setAside || cut) && !b.server.isEmpty())
            restoreServer(*c, b.server);
        else if (b.sharedBounded)
            // The shared connection had the bound's wait, which the library would keep for every
            // later question: it is closed, and the library makes the next one with its own.
            restoreServer(*c, currentServer(*c));
    }
    b = Bound{};
}

bool printSystemWentSilent()
{
    Bound &b = t_bound;
    if (b.depth == 0)
        return false;
    // A connection the guard cut: the rest of the bound finds no print system at once.
    if (!b.silent && b.guard && b.guard->cut()) {
        if (const CupsLibrary *c = cups())
            goneSilent(*c, false);
    }
    return b.silent;
}

int printSystemGiveUps()
{
    return t_giveUps;
}

bool printSystemAnswers()
{
    Bound &b = t_bound;
    if (b.depth > 0 && b.asked)
        return !printSystemWentSilent();
    const CupsLibrary *c = cups();
    if (!c)
        return true;
    const Answer answer = askWhetherAnswers(*c);
    if (b.depth > 0) {
        b.asked = true;
        if (!answer.silent)
            boundQuestions(*c, answer.reached);
    }
    return !answer.silent && !printSystemWentSilent();
}

std::optional<QString> printQueueRefusal(const QString &queue)
{
    // A queue's instance ("Office/Duplex") prints on the queue itself.
    const QByteArray name = queue.section(QLatin1Char('/'), 0, 0).toUtf8();
    if (name.isEmpty())
        return std::nullopt;
    const CupsLibrary *c = cups();
    if (!c)
        return std::nullopt;
    char uri[HTTP_MAX_URI];
    if (c->httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                           ("/printers/" + name).constData()) != HTTP_URI_STATUS_OK)
        return std::nullopt;
    ipp_t *request = c->ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    c->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char *const wanted[] = {"printer-is-accepting-jobs", "printer-state-message"};
    c->ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                     nullptr, wanted);
    ipp_t *response = ask(*c, request).response;
    if (!response)
        return std::nullopt;
    std::optional<QString> refusal;
    ipp_attribute_t *accepting =
        c->ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (c->cupsLastError() <= IPP_STATUS_OK_CONFLICTING && accepting &&
        !c->ippGetBoolean(accepting, 0)) {
        ipp_attribute_t *message =
            c->ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
        refusal = reasonText(message ? c->ippGetString(message, 0, nullptr) : nullptr);
    }
    c->ippDelete(response);
    return refusal;
}

std::optional<QString> printHandOverRefusal()
{
    const CupsLibrary *c = cups();
    if (!c)
        return std::nullopt;
    const ipp_status_t status = c->cupsLastError();
    if (status <= IPP_STATUS_OK_CONFLICTING)
        return std::nullopt;
    const char *text = c->cupsLastErrorString();
    return reasonText(text && *text ? text : c->ippErrorString(status));
}

PrintSystemOutOfReach::PrintSystemOutOfReach()
{
    const CupsLibrary *c = cups();
    if (!c)
        return;
    m_server = currentServer(*c);
    c->cupsSetServer(kNoPrintSystem);
}

PrintSystemOutOfReach::~PrintSystemOutOfReach()
{
    if (const CupsLibrary *c = cups(); c && !m_server.isEmpty())
        restoreServer(*c, m_server);
}

} // namespace zentrak
