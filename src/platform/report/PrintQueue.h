#pragma once

// What the print system (CUPS) says of a print queue that Qt does not pass on: whether the queue
// takes new jobs at all, and whether it took the job just handed to it. Qt hands a document to the
// queue when its painter ends and drops the answer.

#include <QString>
#include <optional>

namespace zentrak {

// The reason a queue of the print system refuses new jobs (the queue's own message, "" when it
// gives none); nothing when it takes jobs, or when the print system cannot be asked (the hand-over
// then decides).
std::optional<QString> printQueueRefusal(const QString &queue);

// The reason the print system gave for refusing the job last handed to it on this thread; nothing
// when it took the job.
std::optional<QString> printHandOverRefusal();

} // namespace zentrak
