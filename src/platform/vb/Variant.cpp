#include "platform/vb/Variant.h"

#include "platform/vb/Conversions.h"

#include <cmath>
#include <limits>

namespace zentrak {

namespace {

// Rounds half to even; the caller has checked the range.
std::int64_t roundHalfEven(double v)
{
    return static_cast<std::int64_t>(std::nearbyint(v)); // default mode: nearest, ties to even
}

// As a double this literal is 2^63, so the test below keeps the rounded units within what int64
// can hold before casting.
constexpr double kInt64Limit = 9223372036854775807.0;

std::int64_t checkedCurrencyUnits(double v)
{
    // Scales to ten-thousandths and rounds ties to even; the negated range test below also rejects
    // NaN.
    double units = std::nearbyint(v * 10000.0);
    if (!(units > -kInt64Limit - 1.0 && units < kInt64Limit))
        raiseError(vberr::Overflow);
    return static_cast<std::int64_t>(units);
}

std::partial_ordering orderOf(double a, double b)
{
    return a <=> b;
}

std::partial_ordering orderOf(int c)
{
    return c < 0 ? std::partial_ordering::less
                 : (c > 0 ? std::partial_ordering::greater : std::partial_ordering::equivalent);
}

} // namespace

// ---- VbDate ----

double VbDate::linearDays() const
{
    // A negative serial holds the day in its integer part and the time as a fraction further from
    // zero, so -1.25 is day -1 at 06:00, which maps to -0.75.
    if (serial >= 0.0)
        return serial;
    double whole = std::trunc(serial);
    return whole + (whole - serial); // the fraction counts forward from that day's midnight
}

VbDate VbDate::fromLinearDays(double days)
{
    // Inverse of linearDays: -0.75 floors to -1 with fraction 0.25 and becomes serial -1.25, while
    // days from 0 up keep their value.
    double whole = std::floor(days);
    double frac = days - whole;
    return VbDate{whole < 0.0 ? whole - frac : whole + frac};
}

std::partial_ordering VbDate::operator<=>(const VbDate &o) const
{
    // Raw serials would put -1.5 (day -1, noon) before -1.25 (06:00); their linear days, -0.5 and
    // -0.75, order them by real time.
    return linearDays() <=> o.linearDays();
}

// ---- VbCurrency ----

VbCurrency VbCurrency::fromDouble(double v)
{
    return VbCurrency{checkedCurrencyUnits(v)};
}

VbCurrency VbCurrency::operator-() const
{
    // The most negative count has no positive counterpart, so negating it raises Overflow.
    if (tenThousandths == std::numeric_limits<std::int64_t>::min())
        raiseError(vberr::Overflow);
    return VbCurrency{-tenThousandths};
}

VbCurrency &VbCurrency::operator+=(VbCurrency o)
{
    if (__builtin_add_overflow(tenThousandths, o.tenThousandths, &tenThousandths))
        raiseError(vberr::Overflow);
    return *this;
}

VbCurrency &VbCurrency::operator-=(VbCurrency o)
{
    if (__builtin_sub_overflow(tenThousandths, o.tenThousandths, &tenThousandths))
        raiseError(vberr::Overflow);
    return *this;
}

// ---- serial dates ----

VbDate toVbDate(const QDate &d, const QTime &t)
{
    const qint64 day = d.toJulianDay() - kVbEpochJulianDay;
    // An invalid time counts as midnight; 12:00 is 43200000 ms, a fraction of 0.5.
    const int ms = t.isValid() ? t.msecsSinceStartOfDay() : 0;
    return VbDate::fromLinearDays(double(day) + ms / 86400000.0);
}

QDate vbDateToQDate(VbDate d)
{
    return QDate::fromJulianDay(kVbEpochJulianDay + splitVbDate(d).dayNumber);
}

QTime vbDateToQTime(VbDate d)
{
    VbDateParts p = splitVbDate(d);
    return QTime(p.hour, p.minute, p.second);
}

// ---- Variant ----

static_assert(sizeof(Variant) == 32, "a cell is the type and one QString's room");

Variant::Variant(const QDate &d) : m_type(Type::Date), m_words{}
{
    m_double = toVbDate(d).serial;
    // An invalid date becomes Null rather than a serial.
    if (!d.isValid()) {
        m_type = Type::Null;
        m_int = 0;
    }
}

Variant::Variant(const QDateTime &dt) : m_type(Type::Date), m_words{}
{
    m_double = toVbDate(dt.date(), dt.time()).serial;
    if (!dt.isValid()) {
        m_type = Type::Null;
        m_int = 0;
    }
}

bool Variant::isNumeric() const
{
    switch (m_type) {
    case Type::Boolean:
    case Type::Integer:
    case Type::Long:
    case Type::Single:
    case Type::Double:
    case Type::Currency:
        return true;
    default:
        return false;
    }
}

QString Variant::toString() const
{
    switch (m_type) {
    case Type::Empty:
        return {};
    case Type::Null:
        raiseError(vberr::InvalidUseOfNull);
    case Type::Boolean:
        return (m_int != 0) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Integer:
    case Type::Long:
        return QString::number(m_int);
    case Type::Single:
        return vbNumberText(m_double, 7);
    case Type::Double:
        return vbNumberText(m_double, 15);
    case Type::Currency:
        return vbCurrencyText(VbCurrency{m_int});
    case Type::Date:
        return vbDateText(VbDate{m_double});
    case Type::String:
        return m_string;
    }
    return {};
}

double Variant::toDouble() const
{
    switch (m_type) {
    case Type::Empty:
        return 0.0;
    case Type::Null:
        raiseError(vberr::InvalidUseOfNull);
    case Type::Boolean:
        // True converts to -1, not 1.
        return (m_int != 0) ? -1.0 : 0.0;
    case Type::Integer:
    case Type::Long:
        return double(m_int);
    case Type::Currency:
        return double(m_int) / 10000.0;
    case Type::Single:
    case Type::Double:
    case Type::Date:
        return m_double;
    case Type::String: {
        double v = 0;
        if (!parseVbNumber(m_string, v))
            raiseError(vberr::TypeMismatch);
        return v;
    }
    }
    return 0.0;
}

std::int64_t Variant::toLong() const
{
    std::int64_t v;
    if (m_type == Type::Integer || m_type == Type::Long) {
        v = m_int;
    } else {
        // Rounding first turns 2.5 into 2 and 3.5 into 4, and the range test runs before the cast,
        // so out-of-range or NaN values raise instead of converting.
        double d = std::nearbyint(toDouble());
        if (!(d >= -2147483648.0 && d <= 2147483647.0))
            raiseError(vberr::Overflow);
        v = roundHalfEven(d);
    }
    // Integer and Long cells skip the double path, so this test is what catches a stored value
    // outside 32 bits.
    if (v < -2147483648LL || v > 2147483647LL)
        raiseError(vberr::Overflow);
    return v;
}

int Variant::toInt() const
{
    std::int64_t v;
    if (m_type == Type::Integer || m_type == Type::Long) {
        v = m_int;
    } else {
        double d = std::nearbyint(toDouble());
        if (!(d >= -32768.0 && d <= 32767.0))
            raiseError(vberr::Overflow);
        v = roundHalfEven(d);
    }
    // A Long such as 40000 reaches here unchanged and raises, since it does not fit in 16 bits.
    if (v > 32767 || v < -32768)
        raiseError(vberr::Overflow);
    return int(v);
}

bool Variant::toBool() const
{
    switch (m_type) {
    case Type::Boolean:
        return (m_int != 0);
    case Type::Integer:
    case Type::Long:
    case Type::Currency:
        return m_int != 0;
    case Type::String: {
        const QString s = m_string.trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        return toDouble() != 0.0;
    }
    default:
        return toDouble() != 0.0;
    }
}

VbCurrency Variant::toCurrency() const
{
    switch (m_type) {
    case Type::Currency:
        return VbCurrency{m_int};
    case Type::Integer:
    case Type::Long: {
        std::int64_t units;
        // Whole numbers scale exactly without a trip through double, so 5 becomes 50000 units.
        if (__builtin_mul_overflow(m_int, std::int64_t(10000), &units))
            raiseError(vberr::Overflow);
        return VbCurrency{units};
    }
    default:
        return VbCurrency::fromDouble(toDouble());
    }
}

VbDate Variant::toDate() const
{
    switch (m_type) {
    case Type::Null:
        raiseError(vberr::InvalidUseOfNull);
    case Type::Date:
        return VbDate{m_double};
    case Type::String: {
        VbDate d;
        if (!parseVbDate(m_string, d))
            raiseError(vberr::TypeMismatch);
        return d;
    }
    default: {
        double serial = toDouble();
        // The upper bound is one day past the last serial so that times on the last day are still
        // accepted; Empty gives serial 0.
        if (!(serial >= kVbMinSerial && serial < kVbMaxSerial + 1.0))
            raiseError(vberr::Overflow);
        return VbDate{serial};
    }
    }
}

QDate Variant::toQDate() const
{
    return vbDateToQDate(toDate());
}

QDateTime Variant::toQDateTime() const
{
    VbDate d = toDate();
    return QDateTime(vbDateToQDate(d), vbDateToQTime(d));
}

QTime Variant::toQTime() const
{
    return vbDateToQTime(toDate());
}

bool Variant::operator==(const Variant &o) const
{
    // Unlike vbCompare, which calls any Null unordered, equality treats two Nulls as equal and a
    // Null against anything else as unequal.
    if (m_type == Type::Null || o.m_type == Type::Null)
        return m_type == o.m_type;
    return vbCompare(*this, o) == 0;
}

std::partial_ordering Variant::operator<=>(const Variant &o) const
{
    return vbCompare(*this, o);
}

std::partial_ordering vbCompare(const Variant &a, const Variant &b, Qt::CaseSensitivity cs)
{
    using T = Variant::Type;
    const T ta = a.type(), tb = b.type();
    if (ta == T::Null || tb == T::Null)
        return std::partial_ordering::unordered;
    if (ta == T::Empty && tb == T::Empty)
        return std::partial_ordering::equivalent;
    if (ta == T::String || tb == T::String) {
        // Text against text or Empty compares as strings under the given case rule.
        if ((ta == T::String || ta == T::Empty) && (tb == T::String || tb == T::Empty))
            return orderOf(a.str().compare(b.str(), cs));
        // Text against a number or a date: compare values when the text reads as one.
        const bool textFirst = ta == T::String;
        const Variant &text = textFirst ? a : b;
        const Variant &other = textFirst ? b : a;
        std::partial_ordering r = std::partial_ordering::unordered;
        VbDate d;
        double v;
        const QString s = text.toString();
        // r is the non-text operand measured against the text, flipped below when the text was on
        // the left, so "abc" against 5 gives less, flipped to greater.
        if (other.isDate() && parseVbDate(s, d))
            r = VbDate{other.toDouble()} <=> d;
        else if (parseVbNumber(s, v))
            r = orderOf(other.toDouble(), v);
        else
            r = std::partial_ordering::less; // a number sorts before text
        if (textFirst) {
            if (r == std::partial_ordering::less)
                return std::partial_ordering::greater;
            if (r == std::partial_ordering::greater)
                return std::partial_ordering::less;
        }
        return r;
    }
    if (ta == T::Date && tb == T::Date)
        return a.toDate() <=> b.toDate();
    // Currency against Currency or Empty compares exact unit counts; the case where both are Empty
    // was handled above.
    if ((ta == T::Currency || ta == T::Empty) && (tb == T::Currency || tb == T::Empty))
        return a.toCurrency() <=> b.toCurrency();
    // Everything else compares as doubles, where a NaN yields unordered.
    return orderOf(a.toDouble(), b.toDouble());
}

} // namespace zentrak
