#pragma once

#include "vb/VbError.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <variant>

namespace zentrak {

// A Date is the runtime's serial date: whole days since 12/30/1899, the fraction the time of day.
struct VbDate
{
    double serial = 0.0;
    bool operator==(const VbDate &o) const { return serial == o.serial; }
};

// Currency: fixed point in ten-thousandths, as the runtime keeps it.
struct VbCurrency
{
    std::int64_t tenThousandths = 0;
    double toDouble() const { return double(tenThousandths) / 10000.0; }
    static VbCurrency fromDouble(double v);
    bool operator==(const VbCurrency &o) const { return tenThousandths == o.tenThousandths; }
};

class Variant
{
public:
    enum class Type { Empty, Null, Boolean, Integer, Long, Single, Double, Currency, Date, String };

    Variant() = default;
    static Variant null()
    {
        Variant v;
        v.m_type = Type::Null;
        return v;
    }
    Variant(bool b) : m_type(Type::Boolean), m_value(b) {}
    Variant(short i) : m_type(Type::Integer), m_value(std::int64_t(i)) {}
    Variant(int i) : m_type(Type::Long), m_value(std::int64_t(i)) {}
    Variant(long i) : m_type(Type::Long), m_value(std::int64_t(i)) {}
    Variant(long long i) : m_type(Type::Long), m_value(std::int64_t(i)) {}
    Variant(float f) : m_type(Type::Single), m_value(double(f)) {}
    Variant(double d) : m_type(Type::Double), m_value(d) {}
    Variant(VbCurrency c) : m_type(Type::Currency), m_value(c.tenThousandths) {}
    Variant(VbDate d) : m_type(Type::Date), m_value(d.serial) {}
    Variant(const QDate &d);
    Variant(const QDateTime &dt);
    Variant(const QString &s) : m_type(Type::String), m_value(s) {}
    Variant(const char *s) : m_type(Type::String), m_value(QString::fromUtf8(s)) {}

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isNull() const { return m_type == Type::Null; }
    bool isNumeric() const; // a number type (not a numeric string)
    bool isString() const { return m_type == Type::String; }
    bool isDate() const { return m_type == Type::Date; }

    // The runtime's conversions; a Null raises 94, text that does not convert raises 13.
    QString toString() const;   // CStr; Empty gives ""
    double toDouble() const;    // CDbl
    std::int64_t toLong() const; // CLng (rounds half to even)
    int toInt() const;           // CInt (rounds half to even, overflow 6)
    bool toBool() const;         // CBool
    VbCurrency toCurrency() const;
    VbDate toDate() const;       // CDate
    QDate toQDate() const;
    QDateTime toQDateTime() const;
    QTime toQTime() const;

    // Concatenation-style text where Null gives "" (the `& ""` idiom of the original code).
    QString str() const { return isNull() || isEmpty() ? QString() : toString(); }

    bool operator==(const Variant &o) const;
    bool operator!=(const Variant &o) const { return !(*this == o); }

private:
    Type m_type = Type::Empty;
    std::variant<std::monostate, bool, std::int64_t, double, QString> m_value;
};

// Serial dates.
VbDate toVbDate(const QDate &d, const QTime &t = QTime(0, 0));
QDate vbDateToQDate(VbDate d);
QTime vbDateToQTime(VbDate d);

} // namespace zentrak
