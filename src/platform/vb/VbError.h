#pragma once

#include <QString>
#include <exception>

namespace zentrak {

// The one error type of the program: numbers are the runtime's, ADO's and DAO's, so handlers can
// let through exactly the errors the original code expected (3021, 3022, 94, ...).
class VbError : public std::exception
{
public:
    VbError(long number, QString description, QString source = {})
        : number(number), description(std::move(description)), source(std::move(source)),
          m_what(this->description.toStdString())
    {
    }
    const char *what() const noexcept override { return m_what.c_str(); }

    long number;
    QString description;
    QString source;

private:
    std::string m_what;
};

namespace vberr {
constexpr long InvalidProcedureCall = 5;
constexpr long Overflow = 6;
constexpr long SubscriptOutOfRange = 9;
constexpr long TypeMismatch = 13;
constexpr long FileNotFound = 53;
constexpr long BadFileMode = 54;
constexpr long PathNotFound = 76;
constexpr long InvalidUseOfNull = 94;
constexpr long NotAControlArray = 343;
constexpr long PropertyNotSupported = 438;
constexpr long DialogCancelled = 32755;
constexpr long NoCurrentRecord = 3021;
constexpr long DuplicateKey = 3022;
constexpr long NotValidPassword = 3031;
constexpr long CouldNotLock = 3051;
constexpr long TooFewParameters = 3061;
constexpr long TableNotFound = 3078;
constexpr long WriteConflict = 3197;
constexpr long TableLocked = 3261;
constexpr long ItemNotInCollection = 3265;
constexpr long UnrecognizedFormat = 3343;
constexpr long ObjectClosed = 3704;
constexpr long MapiUserAbort = 32001;
constexpr long MapiLoginFailure = 32003;
constexpr long MapiAmbiguousRecipient = 32014;
} // namespace vberr

// Raises the runtime's own error with its standard text.
[[noreturn]] void raiseError(long number, const QString &source = {});
QString errorText(long number);

} // namespace zentrak
