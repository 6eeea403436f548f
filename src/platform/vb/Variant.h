#pragma once

#include "platform/vb/VbError.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <compare>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <variant>

namespace zentrak {

// A Date is the runtime's serial date: whole days since 12/30/1899, the fraction the time of day.
// Before that day the whole part is negative and the fraction still counts forward from midnight,
// so -1.25 is 12/29/1899 6:00 AM.
struct VbDate
{
    double serial = 0.0;
    bool operator==(const VbDate &o) const { return serial == o.serial; }
    // Chronological order (which the serial alone does not give before 1899).
    std::partial_ordering operator<=>(const VbDate &o) const;
    // Days since 12/30/1899 on a straight time line (negative before it, with the time added).
    double linearDays() const;
    static VbDate fromLinearDays(double days);
};

// Currency: fixed point in ten-thousandths, as the runtime keeps it. Arithmetic outside
// +/-922,337,203,685,477.5807 raises error 6.
struct VbCurrency
{
    std::int64_t tenThousandths = 0;
    double toDouble() const { return double(tenThousandths) / 10000.0; }
    // Rounds to four places, half to even; overflow 6.
    static VbCurrency fromDouble(double v);
    bool operator==(const VbCurrency &o) const { return tenThousandths == o.tenThousandths; }
    auto operator<=>(const VbCurrency &o) const { return tenThousandths <=> o.tenThousandths; }
    VbCurrency operator-() const;
    VbCurrency &operator+=(VbCurrency o);
    VbCurrency &operator-=(VbCurrency o);
    friend VbCurrency operator+(VbCurrency a, VbCurrency b) { return a += b; }
    friend VbCurrency operator-(VbCurrency a, VbCurrency b) { return a -= b; }
    // Product rounded back to four places.
    friend VbCurrency operator*(VbCurrency a, double f) { return fromDouble(a.toDouble() * f); }
};

class Variant
{
public:
    enum class Type { Empty, Null, Boolean, Integer, Long, Single, Double, Currency, Date, String };

    Variant() : m_type(Type::Empty), m_words{} {}
    static Variant null()
    {
        Variant v;
        v.m_type = Type::Null;
        return v;
    }
    Variant(bool b) : m_type(Type::Boolean), m_words{b ? 1 : 0, 0, 0} {}
    Variant(short i) : m_type(Type::Integer), m_words{i, 0, 0} {}
    Variant(int i) : m_type(Type::Long), m_words{i, 0, 0} {}
    Variant(long i) : m_type(Type::Long), m_words{i, 0, 0} {}
    Variant(long long i) : m_type(Type::Long), m_words{i, 0, 0} {}
    Variant(float f) : m_type(Type::Single), m_words{} { m_double = double(f); }
    Variant(double d) : m_type(Type::Double), m_words{} { m_double = d; }
    Variant(VbCurrency c) : m_type(Type::Currency), m_words{c.tenThousandths, 0, 0} {}
    Variant(VbDate d) : m_type(Type::Date), m_words{} { m_double = d.serial; }
    Variant(const QDate &d);      // an invalid QDate gives Null
    Variant(const QDateTime &dt); // an invalid QDateTime gives Null
    Variant(const QString &s) : m_type(Type::String), m_string(s) {}
    Variant(QString &&s) noexcept : m_type(Type::String), m_string(std::move(s)) {}
    Variant(const char *s) : m_type(Type::String), m_string(QString::fromUtf8(s)) {}

    Variant(const Variant &o) noexcept : m_type(o.m_type)
    {
        if (m_type == Type::String)
            new (&m_string) QString(o.m_string);
        else
            copyWord(o);
    }
    Variant(Variant &&o) noexcept : m_type(o.m_type)
    {
        if (m_type == Type::String)
            new (&m_string) QString(std::move(o.m_string));
        else
            copyWord(o);
    }
    Variant &operator=(const Variant &o) noexcept
    {
        if (this != &o) {
            if (m_type == Type::String && o.m_type == Type::String) {
                m_string = o.m_string;
            } else {
                this->~Variant();
                new (this) Variant(o);
            }
        }
        return *this;
    }
    Variant &operator=(Variant &&o) noexcept
    {
        if (this != &o) {
            if (m_type == Type::String && o.m_type == Type::String) {
                m_string = std::move(o.m_string);
            } else {
                this->~Variant();
                new (this) Variant(std::move(o));
            }
        }
        return *this;
    }
    ~Variant()
    {
        if (m_type == Type::String)
            m_string.~QString();
    }

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isNull() const { return m_type == Type::Null; }
    bool isNumeric() const; // a number type, Boolean included (not a numeric string)
    bool isString() const { return m_type == Type::String; }
    bool isDate() const { return m_type == Type::Date; }

    // The runtime's conversions, with United States rules for text. A Null raises 94, text that
    // does not convert raises 13, a value outside the target's range raises 6.
    QString toString() const;      // CStr; Empty gives ""
    double toDouble() const;       // CDbl
    std::int64_t toLong() const;   // CLng: half to even, 32-bit range
    int toInt() const;             // CInt: half to even, 16-bit range
    bool toBool() const;           // CBool: "True"/"False" in any case, or a number (0 is False)
    VbCurrency toCurrency() const; // CCur: four places, half to even
    VbDate toDate() const;         // CDate: text as a date, numbers as serials
    QDate toQDate() const;
    QDateTime toQDateTime() const;
    QTime toQTime() const;

    // Concatenation-style text where Null gives "" (the `& ""` idiom of the original code).
    QString str() const { return isNull() || isEmpty() ? QString() : toString(); }

    // Equality as the runtime compares (below), except that Null equals Null and nothing else,
    // so that == stays an equivalence. Where a comparison with Null must count as false, use <=>
    // or vbCompare.
    bool operator==(const Variant &o) const;
    bool operator!=(const Variant &o) const { return !(*this == o); }
    // Unordered when either side is Null, so <, <=, >, >= are all false then.
    std::partial_ordering operator<=>(const Variant &o) const;

private:
    // A table keeps many of these (a recordset holds one per cell): the type beside one word of
    // value or a string, 32 bytes in all. Copying a non-string copies the word.
    Type m_type;
    struct Words
    {
        std::int64_t w[3];
    };
    union {
        Words m_words;      // the whole room, set to zero under a number so every byte is defined
        std::int64_t m_int; // Boolean (0 or 1), Integer, Long, Currency; 0 for Empty and Null
        double m_double;    // Single, Double, Date
        QString m_string;
    };
    void copyWord(const Variant &o) noexcept { std::memcpy(&m_words, &o.m_words, sizeof m_words); }
};

// The runtime's comparison of two values. Numbers (Boolean as -1/0, Currency, Date serials)
// compare as numbers; text compares character by character (or without regard to case); Empty is
// 0 against a number and "" against text; text against a number compares as numbers when the text
// reads as one (a date against text that reads as a date, as dates), otherwise the number is the
// smaller. Null is unordered against everything.
std::partial_ordering vbCompare(const Variant &a, const Variant &b,
                                Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Serial dates.
VbDate toVbDate(const QDate &d, const QTime &t = QTime(0, 0));
QDate vbDateToQDate(VbDate d); // the day (a time rounding up to midnight: the next day)
QTime vbDateToQTime(VbDate d); // rounded to the second

} // namespace zentrak
