/*
 * Turns the runtime's error numbers into their standard messages and throws them as VbError, so
 * every raise carries the same text for a given number.
 */
#include "platform/vb/VbError.h"

namespace zentrak {

QString errorText(long number)
{
    // Numbers without a case here fall to the generic application-defined text, DuplicateKey and
    // the other vberr numbers not listed included.
    switch (number) {
    case vberr::InvalidProcedureCall: return QStringLiteral("Invalid procedure call or argument");
    case vberr::Overflow: return QStringLiteral("Overflow");
    case vberr::SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case vberr::TypeMismatch: return QStringLiteral("Type mismatch");
    case vberr::FileNotFound: return QStringLiteral("File not found");
    case vberr::BadFileMode: return QStringLiteral("Bad file mode");
    case vberr::PathNotFound: return QStringLiteral("Path not found");
    case vberr::InvalidUseOfNull: return QStringLiteral("Invalid use of Null");
    case vberr::NotAControlArray: return QStringLiteral("Object not an array");
    case vberr::PropertyNotSupported: return QStringLiteral("Object doesn't support this property or method");
    case vberr::DialogCancelled: return QStringLiteral("Cancel was selected.");
    case vberr::NoCurrentRecord: return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.");
    case vberr::ObjectClosed: return QStringLiteral("Operation is not allowed when the object is closed.");
    case vberr::ItemNotInCollection: return QStringLiteral("Item not found in this collection.");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

// Never returns: the thrown VbError carries the number, the text errorText gives for it, and the
// caller's source name.
void raiseError(long number, const QString &source)
{
    throw VbError(number, errorText(number), source);
}

} // namespace zentrak
