#pragma once

#include "platform/vb/Runtime.h"

#include <QString>
#include <gtest/gtest.h>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace zentrak::test {

inline VbDate dt(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return toVbDate(QDate(y, m, d), QTime(h, n, s));
}

// The error number a call raises, or 0.
template <typename F> long errorOf(F f)
{
    try {
        f();
    } catch (const VbError &e) {
        return e.number;
    }
    return 0;
}

// Fixes the clock for one test and gives the machine's clock back afterwards.
struct FixedClock
{
    explicit FixedClock(const QDateTime &at) { setClockForTests(at); }
    ~FixedClock() { setClockForTests(QDateTime()); }
};

} // namespace zentrak::test
