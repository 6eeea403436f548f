#include "vb/Variant.h"

#include "vb/Conversions.h"

#include <cmath>
#include <limits>

namespace zentrak {

namespace {
const QDate kEpoch(1899, 12, 30);

std::int64_t roundHalfEven(double v)
{
    double r = std::nearbyint(v); // default rounding mode is to nearest, ties to even
    return static_cast<std::int64_t>(r);
}
} // namespace

VbCurrency VbCurrency::fromDouble(double v)
{
    return VbCurrency{roundHalfEven(v * 10000.0)};
}

VbDate toVbDate(const QDate &d, const QTime &t)
{
    double days = double(kEpoch.daysTo(d));
    double frac = t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    // Before the epoch the runtime keeps the time as a positive fraction of a negative day.
    return VbDate{days < 0 ? days - frac : days + frac};
}

QDate vbDateToQDate(VbDate d)
{
    return kEpoch.addDays(static_cast<qint64>(std::trunc(d.serial)));
}

QTime vbDateToQTime(VbDate d)
{
    double frac = std::fabs(d.serial - std::trunc(d.serial));
    int ms = static_cast<int>(std::llround(frac * 86400000.0));
    // Round to whole seconds: serial dates do not carry milliseconds reliably.
    int secs = (ms + 500) / 1000;
    if (secs >= 86400)
        secs = 86399;
    return QTime(0, 0).addSecs(secs);
}

Variant::Variant(const QDate &d) : m_type(Type::Date), m_value(toVbDate(d).serial)
{
    if (!d.isValid()) {
        m_type = Type::Null;
        m_value = std::monostate{};
    }
}

Variant::Variant(const QDateTime &dt) : m_type(Type::Date), m_value(toVbDate(dt.date(), dt.time()).serial)
{
    if (!dt.isValid()) {
        m_type = Type::Null;
        m_value = std::monostate{};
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
        return std::get<bool>(m_value) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Integer:
    case Type::Long:
        return QString::number(std::get<std::int64_t>(m_value));
    case Type::Single:
        return vbNumberText(std::get<double>(m_value), 7);
    case Type::Double:
        return vbNumberText(std::get<double>(m_value), 15);
    case Type::Currency:
        return vbNumberText(double(std::get<std::int64_t>(m_value)) / 10000.0, 19);
    case Type::Date:
        return vbDateText(VbDate{std::get<double>(m_value)});
    case Type::String:
        return std::get<QString>(m_value);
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
        return std::get<bool>(m_value) ? -1.0 : 0.0;
    case Type::Integer:
    case Type::Long:
        return double(std::get<std::int64_t>(m_value));
    case Type::Currency:
        return double(std::get<std::int64_t>(m_value)) / 10000.0;
    case Type::Single:
    case Type::Double:
    case Type::Date:
        return std::get<double>(m_value);
    case Type::String: {
        double v = 0;
        if (!parseVbNumber(std::get<QString>(m_value), v))
            raiseError(vberr::TypeMismatch);
        return v;
    }
    }
    return 0.0;
}

std::int64_t Variant::toLong() const
{
    if (m_type == Type::Integer || m_type == Type::Long)
        return std::get<std::int64_t>(m_value);
    double d = toDouble();
    if (d > 2147483647.5 || d < -2147483648.5)
        raiseError(vberr::Overflow);
    return roundHalfEven(d);
}

int Variant::toInt() const
{
    std::int64_t v = toLong();
    if (v > 32767 || v < -32768)
        raiseError(vberr::Overflow);
    return int(v);
}

bool Variant::toBool() const
{
    if (m_type == Type::Boolean)
        return std::get<bool>(m_value);
    if (m_type == Type::String) {
        const QString s = std::get<QString>(m_value).trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return toDouble() != 0.0;
}

VbCurrency Variant::toCurrency() const
{
    if (m_type == Type::Currency)
        return VbCurrency{std::get<std::int64_t>(m_value)};
    return VbCurrency::fromDouble(toDouble());
}

VbDate Variant::toDate() const
{
    switch (m_type) {
    case Type::Null:
        raiseError(vberr::InvalidUseOfNull);
    case Type::Date:
        return VbDate{std::get<double>(m_value)};
    case Type::String: {
        VbDate d;
        if (!parseVbDate(std::get<QString>(m_value), d))
            raiseError(vberr::TypeMismatch);
        return d;
    }
    default:
        return VbDate{toDouble()};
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
    if (m_type == Type::Null || o.m_type == Type::Null)
        return m_type == o.m_type;
    if (m_type == Type::String && o.m_type == Type::String)
        return std::get<QString>(m_value) == std::get<QString>(o.m_value);
    if (m_type == Type::Empty && o.m_type == Type::Empty)
        return true;
    if ((isNumeric() || isDate()) && (o.isNumeric() || o.isDate()))
        return toDouble() == o.toDouble();
    if (m_type == Type::Empty)
        return o.isString() ? o.toString().isEmpty() : o.toDouble() == 0.0;
    if (o.m_type == Type::Empty)
        return isString() ? toString().isEmpty() : toDouble() == 0.0;
    return toString() == o.toString();
}

} // namespace zentrak
