#pragma once

// What the print system (CUPS) says of a print queue that Qt does not pass on: whether the queue
// takes new jobs at all, and whether it took the job just handed to it; and whether the print
// system answers at all. Qt hands a document to the queue when its painter ends and drops the
// answer.
//
// The print library is loaded the first time a print asks one of these questions, not with the
// program: it and the libraries it pulls in cost every start memory that only a print needs.
// Without the library there is no print system to ask, and every question has its "nothing"
// answer.

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

namespace zentrak {

// How long one question to the print system may wait, the connection included, before it is given
// up: a print server that takes the connection and never answers would otherwise hold the window
// for a minute per question. A few seconds; tests make it shorter.
std::chrono::milliseconds printSystemWait();
void setPrintSystemWait(std::chrono::milliseconds wait);

// While it lives, the print library's questions on this thread are bounded, Qt's as well as the
// program's: a print server that answers the first question and then goes quiet holds a print,
// a print setup or an envelope for printSystemWait() and a second or two more (the library waits
// a second for a server's "continue" before it reads an answer), not for the library's minute a
// question. Once a question has gone unanswered the print system is set aside until the bound
// ends, so every question after it finds none, or is cut, at once, and printSystemWentSilent()
// says so; the print system is given back as the bound ends. A bound inside another is part of the
// outer one.
//
// Qt's questions go through the thread's shared connection of the print library, which it makes
// on demand (_cupsConnect) with a wait of a minute; printSystemAnswers() makes that connection
// itself, once the print system has answered, and gives it printSystemWait() with a function that
// the library calls when the wait passes without an answer (httpSetTimeout). That function gives
// the question up and puts a name that cannot be reached where the library keeps the thread's
// server (the buffer cupsServer() returns); the library compares that name with the connection's
// before each question and closes the connection when they differ. The connection is not closed
// there and then, as the library still reads it as it gives up. The bound's wait does not outlive
// it: the shared connection it was given to is closed as the bound ends, and the library makes
// the next one with its own wait.
//
// The library also asks on connections it makes itself, which that wait does not reach: the
// printer's description (the queue's description file) is fetched on a connection of its own when
// the server names itself otherwise than it was reached (a server of this machine reached as
// 127.0.0.1 names itself "localhost") and always when the print system is reached on a local
// socket (CUPS_SERVER naming a path, or the desktop's default socket: the library reaches the
// socket afresh by its path), and the shared connection is made afresh when the server has closed
// it. Once the print system has answered, the bound therefore also watches, from a thread of its
// own, the connection to the print system that its thread waits on, over TCP or on a local socket
// alike, and cuts it when the thread has waited on it for printSystemWait() (a wait the library
// ends by itself within that, or within its second for a "continue", is left to it), which ends
// the library's wait at once. From then on every wait of the thread on the print system is cut as
// soon as it is seen, and the print system is set aside, on the bound's thread, as soon as the
// library returns (printSystemWentSilent()). The watch acts on the connection it saw waited on,
// never on a descriptor's number, and writes nothing of the library's.
class PrintSystemBound
{
public:
    PrintSystemBound();
    ~PrintSystemBound();
    PrintSystemBound(const PrintSystemBound &) = delete;
    PrintSystemBound &operator=(const PrintSystemBound &) = delete;
};

// Whether a question to the print system went unanswered within the thread's bound; false outside
// one.
bool printSystemWentSilent();

// How many bounds on this thread have found the print system silent. What Qt set up for a printer
// while the print system did not answer (no printer found, the printer taken for one that is not
// there, or print to a file) stays with it: a printer used before a give-up is made afresh for
// the next print.
int printSystemGiveUps();

// Whether the print system answers a question within printSystemWait(). True as well when there
// is none (nothing takes the connection: Qt finds no printer just as fast) or no print library;
// false only for a print system that is reached, or being reached, and gives no answer in time.
// Asks on a connection of its own. Within a bound it asks once, bounds Qt's questions when it has
// an answer, and afterwards gives whether no question of the bound has gone unanswered since.
bool printSystemAnswers();

// The reason a queue of the print system refuses new jobs (the queue's own message, "" when it
// gives none); nothing when it takes jobs, or when the print system cannot be asked or gives no
// answer within printSystemWait() (the hand-over then decides; within a bound the print system
// has then gone silent).
std::optional<QString> printQueueRefusal(const QString &queue);

// The reason the print system gave for refusing the job last handed to it on this thread; nothing
// when it took the job.
std::optional<QString> printHandOverRefusal();

// While it lives, the print library reaches no print system on this thread: Qt's own look-ups (the
// default printer, the printers listed) find none at once, where a server that takes the
// connection and never answers would hold each of them for the library's minute. For what needs
// no printer but whose Qt parts look one up, such as the pages of a preview.
class PrintSystemOutOfReach
{
public:
    PrintSystemOutOfReach();
    ~PrintSystemOutOfReach();
    PrintSystemOutOfReach(const PrintSystemOutOfReach &) = delete;
    PrintSystemOutOfReach &operator=(const PrintSystemOutOfReach &) = delete;

private:
    QByteArray m_server; // the print system set aside; empty when there was nothing to set aside
};

} // namespace zentrak
