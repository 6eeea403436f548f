#pragma once

#include "platform/vb/VbError.h"

#include <QString>

namespace zentrak {

// Numbers of the data-access errors the program's handlers look for, besides those in vberr::.
namespace dataerr {
constexpr long BadArguments = 3001;       // a bookmark or argument that is not valid
constexpr long NoTransaction = 3034;      // commit or rollback without BeginTrans
constexpr long UpdateWithoutEdit = 3020;  // DAO: a field set, or Update, without AddNew or Edit
constexpr long CouldNotFindFile = 3024;   // the database file is missing
constexpr long ReadOnly = 3027;           // DAO: the recordset or database cannot be changed
constexpr long NotAValidPath = 3044;      // the database file's folder is missing
constexpr long CriteriaSyntax = 3077;     // a Find criterion that cannot be evaluated
constexpr long CharactersAfterEnd = 3142; // more than one statement in one SQL text
constexpr long ConnectionLost = 3151;     // the server cannot be reached (see Connection.h)
constexpr long OutcomeUnknown = 3152;     // whether a write reached the server (see Connection.h)
constexpr long AnotherUsersWork = 3153;   // another user wrote the row of a write whose answer
                                          // was lost (see Connection.h)
constexpr long NotAValidBookmark = 3159;  // DAO's number for a bad bookmark
constexpr long FieldTooSmall = 3163;      // text longer than its column allows
constexpr long FieldNotUpdatable = 3164;  // a computed column, or one of another table
constexpr long DatabaseExists = 3204;     // creating a database file that is already there
constexpr long NotUpdatable = 3251;       // ADO: the recordset does not support updating
constexpr long RequiredValue = 3314;      // Null into a column that requires a value
constexpr long ObjectInvalid = 3420;      // DAO: the database or recordset is not open
constexpr long ObjectOpen = 3705;         // opening what is already open
constexpr long ProviderNotFound = 3706;   // no provider or driver for the connection string
// Another user's work where a write's answer was lost, under a key the program chose: the row
// there may be the user's, changed, or another user's new one (see Connection.h).
constexpr long AnotherUsersWorkUnderKey = 3154;
// Either of the two: nothing was written over another user's work after a lost answer.
constexpr bool isAnotherUsersWork(long number)
{
    return number == AnotherUsersWork || number == AnotherUsersWorkUnderKey;
}
// Provider errors as ADO reports them.
constexpr long ProviderError = -2147467259; // E_FAIL: the provider's own text follows
constexpr long CommandError = -2147217900;  // the SQL text has an error
constexpr long NoValueGiven = -2147217904;  // a name the database does not know (ADO)
constexpr long BadConnectionString = -2147217805;
} // namespace dataerr

// Raises a data error with its standard text; `name` fills the place of a table, file or column.
[[noreturn]] void raiseDataError(long number, const QString &name = {});
QString dataErrorText(long number, const QString &name = {});

} // namespace zentrak
