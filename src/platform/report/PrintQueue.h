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

// Whether the print system answers a question within printSystemWait(). True as well when there
// is none (nothing takes the connection: Qt finds no printer just as fast) or no print library;
// false only for a print system that is reached, or being reached, and gives no answer in time.
// Asks on a connection of its own, once.
bool printSystemAnswers();

// The reason a queue of the print system refuses new jobs (the queue's own message, "" when it
// gives none); nothing when it takes jobs, or when the print system cannot be asked or gives no
// answer within printSystemWait() (the hand-over then decides).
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
