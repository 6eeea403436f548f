// What the print system is asked of a queue, against a print system of the test's own on
// 127.0.0.1 that answers as CUPS does: whether the queue takes jobs and why not, and why the job
// last handed over was refused; and a print against one that takes the connection and never
// answers, or answers the first question and then goes quiet.
#include "platform/report/PrintQueue.h"
#include "TestLayout.h"
#include "platform/forms/MessageBox.h"
#include "platform/report/DirectPrinter.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"
#include "support/QuietPrintServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cups/cups.h>
#include <cups/ppd.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zentrak;

namespace {

// One request as the print system got it.
struct IppRequest
{
    int operation = 0;
    std::string printerUri;
};

// A listening socket on 127.0.0.1 at a port the system picks; -1 when there is none.
int listenOnLoopback(int backlog, int &port)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        listen(listener, backlog) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        ADD_FAILURE() << "no port for the print system";
    port = ntohs(address.sin_port);
    return listener;
}

// A print system on 127.0.0.1 that answers every request with what `answer` builds (status and
// attributes), over HTTP as CUPS does, on every connection at once. The thread of the test that
// uses it asks it through libcups.
class TestPrintSystem
{
public:
    using Answer = std::function<void(const IppRequest &, ipp_t *response)>;

    explicit TestPrintSystem(Answer answer) : m_answer(std::move(answer))
    {
        m_listener = listenOnLoopback(4, m_port);
        m_thread = std::thread([this] { serve(); });
        cupsSetServer(("127.0.0.1:" + std::to_string(m_port)).c_str());
    }
    ~TestPrintSystem()
    {
        cupsSetServer(nullptr); // closes the library's shared connection
        m_stop = true;
        shutdown(m_listener, SHUT_RDWR);
        close(m_listener);
        m_thread.join();
        for (std::thread &t : m_connections)
            t.join();
    }

    int port() const { return m_port; }

    std::vector<IppRequest> requests()
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void serve()
    {
        while (!m_stop) {
            const int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                return;
            m_connections.emplace_back([this, connection] {
                while (answerOne(connection)) {
                }
                close(connection);
            });
        }
    }

    // Reads one request of the connection and answers it; false when the client has gone.
    bool answerOne(int connection)
    {
        std::string head;
        char c;
        while (head.find("\r\n\r\n") == std::string::npos) {
            if (recv(connection, &c, 1, 0) != 1)
                return false;
            head += c;
        }
        std::string lower = head;
        for (char &ch : lower)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (lower.find("expect: 100-continue") != std::string::npos)
            sendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n");
        std::size_t length = 0;
        if (const std::size_t at = lower.find("content-length:"); at != std::string::npos)
            length = std::stoul(lower.substr(at + 15));
        std::string body(length, '\0');
        for (std::size_t got = 0; got < length;) {
            const ssize_t n = recv(connection, body.data() + got, length - got, 0);
            if (n <= 0)
                return false;
            got += std::size_t(n);
        }

        ipp_t *request = ippNew();
        Buffer in{body, 0};
        ippReadIO(&in, readBuffer, 1, nullptr, request);
        IppRequest seen;
        seen.operation = ippGetOperation(request);
        if (ipp_attribute_t *uri = ippFindAttribute(request, "printer-uri", IPP_TAG_URI))
            seen.printerUri = ippGetString(uri, 0, nullptr);
        {
            const std::lock_guard lock(m_mutex);
            m_requests.push_back(seen);
        }
        ipp_t *response = ippNew();
        ippSetVersion(response, 2, 0);
        ippSetRequestId(response, ippGetRequestId(request));
        ippSetStatusCode(response, IPP_STATUS_OK);
        ippAddString(response, IPP_TAG_OPERATION, IPP_TAG_CHARSET, "attributes-charset", nullptr,
                     "utf-8");
        ippAddString(response, IPP_TAG_OPERATION, IPP_TAG_LANGUAGE, "attributes-natural-language",
                     nullptr, "en");
        m_answer(seen, response);
        Buffer out;
        ippWriteIO(&out, writeBuffer, 1, nullptr, response);
        ippDelete(request);
        ippDelete(response);
        sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                                std::to_string(out.bytes.size()) + "\r\n\r\n" + out.bytes);
        return true;
    }

    struct Buffer
    {
        std::string bytes;
        std::size_t at = 0;
    };
    static ssize_t readBuffer(void *context, ipp_uchar_t *data, size_t bytes)
    {
        auto *b = static_cast<Buffer *>(context);
        const std::size_t n = std::min(bytes, b->bytes.size() - b->at);
        std::copy_n(b->bytes.data() + b->at, n, data);
        b->at += n;
        return ssize_t(n);
    }
    static ssize_t writeBuffer(void *context, ipp_uchar_t *data, size_t bytes)
    {
        static_cast<Buffer *>(context)->bytes.append(reinterpret_cast<const char *>(data), bytes);
        return ssize_t(bytes);
    }
    static void sendAll(int connection, const std::string &bytes)
    {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, 0);
            if (n <= 0)
                return;
            sent += std::size_t(n);
        }
    }

    Answer m_answer;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<std::thread> m_connections;
    std::mutex m_mutex;
    std::vector<IppRequest> m_requests;
};

// A print server on 127.0.0.1 that takes every connection and never answers, as one that hangs
// does; it counts the connections. The print system of the test's thread is this one while it
// lives (CUPS_SERVER, which Qt's questions read as well).
class SilentPrintSystem
{
public:
    SilentPrintSystem()
    {
        int port = 0;
        m_listener = listenOnLoopback(8, port);
        m_thread = std::thread([this] {
            for (;;) {
                const int connection = accept(m_listener, nullptr, nullptr);
                if (connection < 0)
                    return;
                const std::lock_guard lock(m_mutex);
                m_connections.push_back(connection);
            }
        });
        m_server = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(port));
        cupsSetServer(nullptr); // read again from the environment
    }
    ~SilentPrintSystem()
    {
        qputenv("CUPS_SERVER", m_server);
        cupsSetServer(nullptr);
        shutdown(m_listener, SHUT_RDWR);
        close(m_listener);
        m_thread.join();
        for (const int connection : m_connections)
            close(connection);
    }

    int connections()
    {
        const std::lock_guard lock(m_mutex);
        return int(m_connections.size());
    }

private:
    int m_listener = -1;
    QByteArray m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<int> m_connections;
};

// Message boxes that record what they tell and answer OK.
class TellingBoxes : public MessageBoxService
{
public:
    int show(const QString &prompt, int, const QString &) override
    {
        prompts << prompt;
        return vbOK;
    }
    QStringList prompts;
};

// A queue's state: whether it takes jobs, and its message.
void queueState(ipp_t *response, bool accepting, const char *message)
{
    ippAddBoolean(response, IPP_TAG_PRINTER, "printer-is-accepting-jobs", accepting);
    if (message)
        ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-state-message", nullptr,
                     message);
}

// A print system's answer with its one printer, Office, to the questions that list printers or
// ask for one.
void listsOffice(const IppRequest &request, ipp_t *response)
{
    if (request.operation != IPP_OP_CUPS_GET_PRINTERS &&
        request.operation != IPP_OP_GET_PRINTER_ATTRIBUTES)
        return;
    ippAddSeparator(response);
    queueState(response, true, nullptr);
    ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "Office");
    ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr,
                 (std::string("ipp://") + cupsServer() + "/printers/Office").c_str());
    ippAddInteger(response, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-type", CUPS_PRINTER_LOCAL);
    ippAddInteger(response, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
}

} // namespace

TEST(PrintQueue, AQueueThatTakesNoJobsIsToldWithItsReason)
{
    const struct
    {
        const char *what;
        const char *queue;
        bool known;
        bool accepting;
        const char *message;
        std::optional<QString> refusal;
    } cases[] = {
        {"accepting", "Office", true, true, "Ready", std::nullopt},
        {"rejecting, with a reason", "Office", true, false, "Out of paper.",
         QStringLiteral("Out of paper")},
        {"rejecting, without one", "Office", true, false, nullptr, QString()},
        {"an instance of a rejecting queue", "Office/Duplex", true, false, "Rejecting Jobs",
         QStringLiteral("Rejecting Jobs")},
        {"no such queue", "Office", false, false, nullptr, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestPrintSystem cups([&](const IppRequest &, ipp_t *response) {
            if (!c.known) {
                ippSetStatusCode(response, IPP_STATUS_ERROR_NOT_FOUND);
                return;
            }
            queueState(response, c.accepting, c.message);
        });
        EXPECT_EQ(printQueueRefusal(QString::fromLatin1(c.queue)), c.refusal);
        const std::vector<IppRequest> asked = cups.requests();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].operation, IPP_OP_GET_PRINTER_ATTRIBUTES);
        EXPECT_EQ(asked[0].printerUri, "ipp://localhost/printers/Office");
    }
}

// A print system that cannot be reached says nothing of the queue: the job's hand-over decides.
TEST(PrintQueue, APrintSystemThatDoesNotAnswerRefusesNothingBeforeTheHandOver)
{
    int port = 0;
    {
        const TestPrintSystem gone([](const IppRequest &, ipp_t *) {});
        port = gone.port();
    }
    cupsSetServer(("127.0.0.1:" + std::to_string(port)).c_str());
    EXPECT_EQ(printQueueRefusal(QStringLiteral("Office")), std::nullopt);
    cupsSetServer(nullptr);
}

TEST(PrintQueue, AJobRefusedAsItIsHandedOverIsToldWithThePrintSystemsReason)
{
    TestPrintSystem cups([](const IppRequest &request, ipp_t *response) {
        if (request.operation == IPP_OP_CREATE_JOB || request.operation == IPP_OP_PRINT_JOB) {
            ippSetStatusCode(response, IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS);
            ippAddString(response, IPP_TAG_OPERATION, IPP_TAG_TEXT, "status-message", nullptr,
                         "Destination \"Office\" is not accepting jobs.");
            return;
        }
        queueState(response, true, nullptr);
        ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "Office");
        ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr,
                     (std::string("ipp://") + cupsServer() + "/printers/Office").c_str());
    });
    // Asked before, the queue took jobs; nothing has been refused yet.
    EXPECT_EQ(printQueueRefusal(QStringLiteral("Office")), std::nullopt);
    EXPECT_EQ(printHandOverRefusal(), std::nullopt);
    // Qt hands a document over as CUPS's own print call, and keeps no answer.
    char file[] = "/tmp/zentrak-handover-XXXXXX";
    const int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "%PDF-1.4\n", 9), 9);
    close(fd);
    EXPECT_EQ(cupsPrintFile("Office", file, "Cover Letters", 0, nullptr), 0);
    unlink(file);
    EXPECT_EQ(printHandOverRefusal(), std::optional<QString>(QStringLiteral(
                                          "Destination \"Office\" is not accepting jobs")));
    bool created = false;
    for (const IppRequest &r : cups.requests())
        created |= r.operation == IPP_OP_CREATE_JOB || r.operation == IPP_OP_PRINT_JOB;
    EXPECT_TRUE(created);
}

namespace {

struct PrintAskingThePrintSystem
{
    const char *what;
    std::function<void()> print;
};

// Every kind of print that asks the print system: a report (also through the printer dialog),
// the printer asked for before the envelopes, and an envelope.
std::vector<PrintAskingThePrintSystem> printsAskingThePrintSystem(test::rptHours &report,
                                                                  bool withTheDialog)
{
    std::vector<PrintAskingThePrintSystem> prints{
        {"a report", [&report] { printReport(report, false); }},
        {"the printer asked before the envelopes", [] { requireCurrentPrinter(); }},
        {"an envelope",
         [] {
             Printer().print(QStringLiteral("Jane Roe"));
             Printer().endDoc();
         }},
    };
    if (withTheDialog)
        prints.insert(prints.begin() + 1, {"a report with the printer dialog",
                                           [&report] { printReport(report, true); }});
    return prints;
}

// Runs a print that the print system's silence must give up with its message; how long it took.
std::chrono::steady_clock::duration givenUpAsUnanswered(const std::function<void()> &print)
{
    const auto started = std::chrono::steady_clock::now();
    try {
        print();
        ADD_FAILURE() << "printed";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number, 482);
        EXPECT_EQ(e.description, QStringLiteral("The print system did not answer"));
    }
    return std::chrono::steady_clock::now() - started;
}

} // namespace

// A print server that takes the connection and never answers holds a print no longer than the
// print system's wait, not the library's minute a question: each print is given up with the print
// system's message before the printer, the layout or anything of Qt's asks the server, and the
// server is asked once.
TEST(PrintQueue, APrintServerThatNeverAnswersGivesEachPrintUpWithinTheWait)
{
    const std::chrono::milliseconds kept = printSystemWait();
    setPrintSystemWait(std::chrono::milliseconds(200));
    setPrinterAccess(nullptr); // the system's printer, as the program prints
    test::rptHours report;
    report.dataControl().setSource(test::smallHourRows());
    for (const auto &c : printsAskingThePrintSystem(report, false)) {
        SCOPED_TRACE(c.what);
        SilentPrintSystem silent;
        // Far above the wait, far below the library's own.
        EXPECT_LT(givenUpAsUnanswered(c.print), std::chrono::seconds(30));
        EXPECT_EQ(silent.connections(), 1);
    }
    EXPECT_TRUE(report.events.isEmpty()) << report.events.join(", ").toStdString();
    setPrintSystemWait(kept);
}

// The preview needs no printer: against a print server that takes the connection and never
// answers, it shows the report's pages without asking the server anything (each of Qt's printer
// look-ups would hold it for the library's minute); its Print still asks the server, once, and is
// told as the report chooser's Print is.
TEST(PrintQueue, APreviewAsksThePrintSystemNothing)
{
    const std::chrono::milliseconds kept = printSystemWait();
    setPrintSystemWait(std::chrono::milliseconds(200));
    test::rptHours report;
    report.dataControl().setSource(test::smallHourRows());
    setPrinterAccess(nullptr); // the system's printer, as the program prints
    TellingBoxes boxes;
    setMessageBoxService(&boxes);
    int pages = 0;
    int connectionsShown = -1;
    {
        SilentPrintSystem silent;
        setPreviewHook([&](ReportPreview &preview) {
            pages = preview.pageCount();
            connectionsShown = silent.connections();
            // Its Print asks the server once and is given up as any print is.
            preview.print();
        });
        showPreview(report);
        EXPECT_EQ(connectionsShown, 0);
        EXPECT_EQ(silent.connections(), 1);
    }
    setPreviewHook({});
    setMessageBoxService(nullptr);
    EXPECT_EQ(boxes.prompts,
              QStringList{QStringLiteral(
                  "The report could not be printed: The print system did not answer.")});
    setPrintSystemWait(kept);
    EXPECT_GT(pages, 0);
    EXPECT_EQ(pages, int(report.displayList().pages.size()));
}

// A print server that answers the print's first question and then goes quiet, as one that goes
// away in the middle of a print, holds the whole print for the print system's wait and the
// library's second or two, not for its minute a question: Qt's questions for the printer give up
// as the program's do, the print is given up with the print system's message where Qt found no
// printer, nothing is laid out or handed over, and the next print asks the same print system again.
TEST(PrintQueue, APrintServerThatGoesQuietAfterItsFirstAnswerGivesTheWholePrintUpWithinTheWait)
{
    const std::chrono::milliseconds kept = printSystemWait();
    setPrintSystemWait(std::chrono::milliseconds(200));
    setPrinterAccess(nullptr); // the system's printer, as the program prints
    test::rptHours report;
    report.dataControl().setSource(test::smallHourRows());
    for (const auto &c : printsAskingThePrintSystem(report, true)) {
        SCOPED_TRACE(c.what);
        test::QuietPrintServer server;
        ASSERT_TRUE(server.listening());
        const auto took = givenUpAsUnanswered(c.print);
        // The wait and the library's second for a server's "continue" on the question that went
        // unanswered and on the next one on its connection, with room for a loaded machine; the
        // library's own wait is a minute a question.
        EXPECT_LT(took, printSystemWait() + std::chrono::seconds(5));
        // The print system answered the first question; Qt asked one that went unanswered and
        // the next one on that connection; nothing after found the print system.
        EXPECT_GE(server.questions().size(), 2u);
        EXPECT_LE(server.questions().size(), 3u);
        EXPECT_FALSE(server.askedToPrint());
        EXPECT_EQ(QByteArray(cupsServer()), "127.0.0.1");
        EXPECT_EQ(ippPort(), server.port);
    }
    EXPECT_TRUE(report.events.isEmpty()) << report.events.join(", ").toStdString();
    setPrintSystemWait(kept);
}

// A print system that answers is asked as before within a print's bound: Qt's questions on the
// library's shared connection get their answers, and nothing is taken for silence.
TEST(PrintQueue, APrintSystemThatAnswersIsAskedAsBeforeWithinAPrintsBound)
{
    TestPrintSystem cups(listsOffice);
    const PrintSystemBound bound;
    EXPECT_TRUE(printSystemAnswers());
    EXPECT_EQ(QPrinterInfo::availablePrinterNames(), QStringList{QStringLiteral("Office")});
    EXPECT_EQ(printQueueRefusal(QStringLiteral("Office")), std::nullopt);
    EXPECT_FALSE(printSystemWentSilent());
    EXPECT_TRUE(printSystemAnswers());
    bool listed = false;
    for (const IppRequest &r : cups.requests())
        listed |= r.operation == IPP_OP_CUPS_GET_PRINTERS;
    EXPECT_TRUE(listed);
}

namespace {

// Accepts Qt's printer dialog as the user clicks Print, each time one shows while it lives.
class PrinterDialogAccepted
{
public:
    PrinterDialogAccepted()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible()) {
                ++shown;
                dialog->accept();
            }
        });
        m_timer.start(10);
    }
    int shown = 0;

private:
    QTimer m_timer;
};

// The preview's Print, how long it took and what it told.
struct PreviewPrint
{
    std::chrono::steady_clock::duration took{};
    QStringList told;
};

// Shows the report's preview and clicks its Print once for each of `prints`, which runs first.
std::vector<PreviewPrint> previewPrints(test::rptHours &report,
                                        const std::vector<std::function<void()>> &prints)
{
    std::vector<PreviewPrint> done;
    TellingBoxes boxes;
    setMessageBoxService(&boxes);
    setPreviewHook([&](ReportPreview &preview) {
        for (const std::function<void()> &before : prints) {
            before();
            boxes.prompts.clear();
            const auto started = std::chrono::steady_clock::now();
            preview.print();
            done.push_back({std::chrono::steady_clock::now() - started, boxes.prompts});
        }
    });
    showPreview(report);
    setPreviewHook({});
    setMessageBoxService(nullptr);
    return done;
}

const QStringList kNotAnswered{
    QStringLiteral("The report could not be printed: The print system did not answer.")};

} // namespace

// The preview's Print against a print server that goes quiet, at whichever question of the print:
// given up within the print system's wait with its message, not after the library's minute a
// question on a connection the library made itself (the printer's description is fetched on one
// of its own when the server names itself "localhost"), and nothing is handed over later, not even
// when the server answers again.
TEST(PrintQueue, APreviewsPrintOnAPrintServerThatGoesQuietIsGivenUpWithinTheWait)
{
    const std::chrono::milliseconds kept = printSystemWait();
    setPrintSystemWait(std::chrono::milliseconds(200));
    test::rptHours report;
    report.dataControl().setSource(test::smallHourRows());
    for (const auto &quiet : test::QuietPrintServer::everyWayOfGoingQuiet()) {
        SCOPED_TRACE(quiet.what);
        setPrinterAccess(nullptr); // the system's printer, as the program prints, asked afresh
        test::QuietPrintServer server(quiet);
        ASSERT_TRUE(server.listening());
        const PrinterDialogAccepted dialog;
        const std::vector<PreviewPrint> prints = previewPrints(report, {[] {}});
        ASSERT_EQ(prints.size(), 1u);
        EXPECT_EQ(prints[0].told, kNotAnswered);
        // The wait, the library's second for a server's "continue" and room for a loaded machine;
        // the library's own wait is a minute a question.
        EXPECT_LT(prints[0].took, printSystemWait() + std::chrono::seconds(5));
        EXPECT_EQ(dialog.shown, 0);
        // Nothing of the print is left to go out once the server answers.
        server.answerAgain();
        QTest::qWait(300);
        EXPECT_FALSE(server.askedToPrint());
    }
    setPrinterAccess(nullptr);
    setPrintSystemWait(kept);
}

namespace {

// The library's fetch of a printer's description, as Qt's printer asks for it; the library marks
// it out of date for programs of its own.
const char *fetchDescription(const char *printer)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return cupsGetPPD(printer);
#pragma GCC diagnostic pop
}

// A local socket of the test's own, in a folder of its own, that takes a connection and never
// answers: no print system's.
class OtherLocalSocket
{
public:
    OtherLocalSocket()
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(m_folder.filePath(QStringLiteral("other.sock")));
        std::copy_n(path.constData(),
                    std::min<std::size_t>(std::size_t(path.size()), sizeof address.sun_path - 1),
                    address.sun_path);
        m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto *a = reinterpret_cast<const sockaddr *>(&address);
        if (bind(m_listener, a, sizeof address) != 0 || listen(m_listener, 1) != 0 ||
            connect(m_client, a, sizeof address) != 0)
            ADD_FAILURE() << "no local socket of the test's own";
    }
    ~OtherLocalSocket()
    {
        close(m_client);
        close(m_listener);
    }
    OtherLocalSocket(const OtherLocalSocket &) = delete;
    OtherLocalSocket &operator=(const OtherLocalSocket &) = delete;

    // Waits for an answer as the print library does, for `wait`; whether the connection was cut.
    bool cutWhileWaiting(std::chrono::milliseconds wait)
    {
        pollfd waited{m_client, POLLIN, 0};
        return poll(&waited, 1, int(wait.count())) != 0;
    }

private:
    QTemporaryDir m_folder;
    int m_listener = -1;
    int m_client = -1;
};

} // namespace

// A quiet print server that cannot listen (its local socket's path too long for one) leaves the
// test's hidden print system in place, not an empty one, which the print library takes for the
// machine's own print system.
TEST(PrintQueue, AQuietPrintServerThatCannotListenLeavesThePrintSystemHidden)
{
    const QByteArray hidden = qgetenv("CUPS_SERVER");
    const QByteArray temporary = qgetenv("TMPDIR");
    const QTemporaryDir base;
    const QString deep = base.path() + QLatin1Char('/') + QString(120, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    qputenv("TMPDIR", QFile::encodeName(deep));
    {
        const test::QuietPrintServer server(1, test::QuietPrintServer::Socket::Local);
        EXPECT_FALSE(server.listening());
    }
    if (temporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temporary);
    EXPECT_EQ(qgetenv("CUPS_SERVER"), hidden);
    EXPECT_EQ(QByteArray(cupsServer()), hidden);
}

// The printer's description, which the print library fetches on a connection of its own (from a
// server that names itself "localhost" though reached as 127.0.0.1, and always from one reached
// on a local socket, as the desktop's print system is), from a print server that goes quiet
// there: over TCP and on a local socket alike, the fetch is given up within the print system's
// wait, not after the library's minute a question. The watch that cuts it leaves the library's
// state to the bound's thread, which sets the print system aside only as it finds it silent and
// gives it back as the bound ends; and a wait of the thread on another local socket is not cut.
TEST(PrintQueue, ADescriptionFetchedOnTheLibrarysOwnConnectionIsGivenUpWithinTheWait)
{
    using test::QuietPrintServer;
    const std::chrono::milliseconds kept = printSystemWait();
    setPrintSystemWait(std::chrono::milliseconds(200));
    const struct
    {
        const char *what;
        QuietPrintServer::Socket socket;
    } cases[] = {
        {"over TCP", QuietPrintServer::Socket::Tcp},
        {"on a local socket", QuietPrintServer::Socket::Local},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QuietPrintServer server(QuietPrintServer::WithAPrinter{}, c.socket);
        ASSERT_TRUE(server.listening());
        const QByteArray printSystem(cupsServer());
        {
            const PrintSystemBound bound;
            ASSERT_TRUE(printSystemAnswers());
            const auto started = std::chrono::steady_clock::now();
            EXPECT_EQ(fetchDescription(QuietPrintServer::kPrinter), nullptr);
            // The wait and room for a loaded machine; the library's own wait is a minute.
            EXPECT_LT(std::chrono::steady_clock::now() - started,
                      printSystemWait() + std::chrono::seconds(5));
            EXPECT_TRUE(server.asked(QuietPrintServer::kGetDescription));
            EXPECT_EQ(QByteArray(cupsServer()), printSystem);
            EXPECT_TRUE(printSystemWentSilent());
            EXPECT_NE(QByteArray(cupsServer()), printSystem);
            OtherLocalSocket other;
            EXPECT_FALSE(other.cutWhileWaiting(printSystemWait() * 3));
        }
        EXPECT_EQ(QByteArray(cupsServer()), printSystem);
    }
    setPrintSystemWait(kept);
}

// After a print given up on a print server that went quiet, the preview's next Print, with the
// server answering again, asks the print system again and prints: the printer that Qt found
// missing, or turned into a file printer, in the printer dialog while the server did not answer is
// looked up afresh. Only a print system without a printer is told "No printer is available".
TEST(PrintQueue, AfterAGiveUpThePreviewsNextPrintAsksThePrintSystemAgain)
{
    using test::QuietPrintServer;
    const std::chrono::milliseconds kept = printSystemWait();
    setPrintSystemWait(std::chrono::milliseconds(200));
    test::rptHours report;
    report.dataControl().setSource(test::smallHourRows());
    const QStringList noPrinter{
        QStringLiteral("The report could not be printed: No printer is available.")};
    using Socket = QuietPrintServer::Socket;
    const struct
    {
        const char *what;
        std::optional<QuietPrintServer::WithAPrinter> printer; // none: without printers
        Socket socket;
        bool printedBefore;     // the program's printer was made, and printed, before it went quiet
        QStringList afterwards; // what the next Print tells; nothing: it prints
    } cases[] = {
        {"quiet at the printer's description, the first print",
         QuietPrintServer::WithAPrinter{QuietPrintServer::kGetDescription, "localhost"},
         Socket::Tcp,
         false,
         {}},
        {"quiet at the printer's description, after a print",
         QuietPrintServer::WithAPrinter{QuietPrintServer::kGetDescription, "127.0.0.1"},
         Socket::Tcp,
         true,
         {}},
        {"quiet as the printer dialog lists the printers, after a print",
         QuietPrintServer::WithAPrinter{QuietPrintServer::kGetPrinters, "127.0.0.1"},
         Socket::Tcp,
         true,
         {}},
        {"on a local socket, quiet at the printer's description, the first print",
         QuietPrintServer::WithAPrinter{QuietPrintServer::kGetDescription},
         Socket::Local,
         false,
         {}},
        {"a server without printers", std::nullopt, Socket::Tcp, false, noPrinter},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setPrinterAccess(nullptr); // the system's printer, as the program prints, asked afresh
        std::optional<QuietPrintServer> server;
        if (c.printer)
            server.emplace(*c.printer, c.socket);
        else
            server.emplace(1, c.socket);
        ASSERT_TRUE(server->listening());
        int documents = 0;
        if (c.printedBefore) {
            server->answerAgain();
            EXPECT_TRUE(printReport(report, false));
            server->goQuietAgain();
            documents = 1;
        }
        ASSERT_EQ(server->documents(), documents);
        const PrinterDialogAccepted dialog;
        const std::vector<PreviewPrint> prints =
            previewPrints(report, {[] {}, [&server] { server->answerAgain(); }, [] {}});
        ASSERT_EQ(prints.size(), 3u);
        EXPECT_EQ(prints[0].told, kNotAnswered);
        EXPECT_EQ(prints[1].told, c.afterwards);
        EXPECT_EQ(prints[2].told, c.afterwards);
        // Each Print that printed handed its one job to the server.
        EXPECT_EQ(server->documents(), documents + (c.afterwards.isEmpty() ? 2 : 0));
        EXPECT_EQ(dialog.shown, c.afterwards.isEmpty() ? 2 : 0);
    }
    setPrinterAccess(nullptr);
    setPrintSystemWait(kept);
}

// The print system's wait bounds a print only: once the bound has ended, Qt's questions on the
// library's shared connection wait for their answers as the library does, and a print server
// slower than the print system's wait still answers them.
TEST(PrintQueue, ThePrintSystemsWaitEndsWithTheBound)
{
    const std::chrono::milliseconds kept = printSystemWait();
    setPrintSystemWait(std::chrono::milliseconds(100));
    std::atomic<int> answerAfterMs{0};
    TestPrintSystem cups([&](const IppRequest &request, ipp_t *response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(answerAfterMs.load()));
        listsOffice(request, response);
    });
    const QStringList office{QStringLiteral("Office")};
    {
        const PrintSystemBound bound;
        EXPECT_TRUE(printSystemAnswers());
        EXPECT_EQ(QPrinterInfo::availablePrinterNames(), office);
    }
    answerAfterMs = 400;
    EXPECT_EQ(QPrinterInfo::availablePrinterNames(), office);
    setPrintSystemWait(kept);
}
