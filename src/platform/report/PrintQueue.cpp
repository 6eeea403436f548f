#include "platform/report/PrintQueue.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cups/cups.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <type_traits>

namespace zentrak {

namespace {

// The print library's functions that the questions use, with the library's own declarations.
struct CupsLibrary
{
    decltype(&::httpConnect2) httpConnect2 = nullptr;
    decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
    decltype(&::httpError) httpError = nullptr;
    decltype(&::httpClose) httpClose = nullptr;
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

// The thread's bound (PrintSystemBound).
struct Bound
{
    int depth = 0;
    bool asked = false;         // the print system has been asked whether it answers
    bool silent = false;        // a question went unanswered
    QByteArray server;          // the print system the bound found, kept while it is set aside
    char *serverName = nullptr; // where the library keeps the thread's server
    bool setAside = false;
};

thread_local Bound t_bound;

// The print system has gone silent within the bound: it is set aside for the rest of the bound.
// Inside the library, which still uses the shared connection, only the name is replaced; the
// library closes the connection before its next question.
void goneSilent(const CupsLibrary &c, bool insideLibrary)
{
    Bound &b = t_bound;
    b.silent = true;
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

// Gives the thread's shared connection, which Qt's questions use, the print system's wait; the
// connection is made now if it is not yet (Qt would make it at its first question). The server is
// kept first, so that setting it aside from inside the library needs nothing of the library.
void boundSharedConnection(const CupsLibrary &c)
{
    if (!c.cupsConnect)
        return;
    Bound &b = t_bound;
    b.server = currentServer(c);
    b.serverName = const_cast<char *>(c.cupsServer());
    if (http_t *http = c.cupsConnect())
        c.httpSetTimeout(http, double(printSystemWait().count()) / 1000.0, giveUp, nullptr);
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
    ipp_t *response = nullptr; // the caller's to delete
    bool silent = false;       // reached, or being reached, and no answer within the wait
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
        return {nullptr, Clock::now() - started >= wait};
    }
    c.httpSetTimeout(http, std::max(0.001, double(wait.count()) / 1000.0), nullptr, nullptr);
    Answer answer;
    answer.response = c.cupsDoRequest(http, request, "/");
    answer.silent = !answer.response && c.httpError(http) == ETIMEDOUT;
    c.httpClose(http);
    if (answer.silent && t_bound.depth > 0)
        goneSilent(c, false);
    return answer;
}

// Whether the print system answers the smallest question every print system answers: which
// queue is its default.
bool askWhetherAnswers(const CupsLibrary &c)
{
    ipp_t *request = c.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    static const char *const wanted[] = {"printer-name"};
    c.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr,
                    wanted);
    const Answer answer = ask(c, request);
    if (answer.response)
        c.ippDelete(answer.response);
    return !answer.silent;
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
    if (--t_bound.depth > 0)
        return;
    if (t_bound.setAside) {
        if (const CupsLibrary *c = cups(); c && !t_bound.server.isEmpty())
            restoreServer(*c, t_bound.server);
    }
    t_bound = Bound{};
}

bool printSystemWentSilent()
{
    return t_bound.depth > 0 && t_bound.silent;
}

bool printSystemAnswers()
{
    Bound &b = t_bound;
    if (b.depth > 0 && b.asked)
        return !b.silent;
    const CupsLibrary *c = cups();
    if (!c)
        return true;
    const bool answers = askWhetherAnswers(*c);
    if (b.depth > 0) {
        b.asked = true;
        if (answers)
            boundSharedConnection(*c);
    }
    return answers && !printSystemWentSilent();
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
