/*
 * Turns a data error number into the text raised with it, and raises a VbError carrying both.
 * dataErrorText holds a fixed message for each number it lists and puts `name` into %1 where the
 * message names a table, file, path or field. Any other number falls through to errorText.
 * raiseDataError builds that text and throws, so every error raised through it pairs the number
 * with the same text.
 */
#include "platform/data/DataErrors.h"

namespace zentrak {

QString dataErrorText(long number, const QString &name)
{
    // Numbers from vberr and dataerr share one switch, so no two of them may have the same value,
    // or the switch does not compile.
    switch (number) {
    case vberr::DuplicateKey:
        // The wording, including two blanks after a full stop, is what the caller receives as the
        // error text; changing it changes every message shown for this number.
        return QStringLiteral(
            "The changes you requested to the table were not successful because they would create "
            "duplicate values in the index, primary key, or relationship.  Change the data in the "
            "field or fields that contain duplicate data, remove the index, or redefine the index "
            "to "
            "permit duplicate entries and try again.");
    case vberr::TableNotFound:
        // `name` replaces %1; with an empty name the message shows empty quotes ''.
        return QStringLiteral(
                   "The Microsoft Jet database engine cannot find the input table or query "
                   "'%1'.  Make sure it exists and that its name is spelled correctly.")
            .arg(name);
    case vberr::NotValidPassword:
        return QStringLiteral("Not a valid password.");
    case vberr::UnrecognizedFormat:
        return QStringLiteral("Unrecognized database format '%1'.").arg(name);
    case vberr::CouldNotLock:
        return QStringLiteral(
                   "The Microsoft Jet database engine cannot open the file '%1'.  It is "
                   "already opened exclusively by another user, or you need permission to "
                   "view its data.")
            .arg(name);
    case vberr::TableLocked:
        return QStringLiteral(
            "The database engine couldn't lock the table because it is already in "
            "use by another person or process.");
    case vberr::WriteConflict:
        return QStringLiteral(
            "The Microsoft Jet database engine stopped the process because you and "
            "another user are attempting to change the same data at the same time.");
    case vberr::TooFewParameters:
        // `name` is not used here; this text is the same on every call.
        return QStringLiteral("Too few parameters. Expected 1.");
    case dataerr::BadArguments:
        return QStringLiteral(
            "Arguments are of the wrong type, are out of acceptable range, or are in "
            "conflict with one another.");
    case dataerr::NoTransaction:
        return QStringLiteral(
            "You tried to commit or rollback a transaction without first beginning a transaction.");
    case dataerr::UpdateWithoutEdit:
        return QStringLiteral("Update or CancelUpdate without AddNew or Edit.");
    case dataerr::CouldNotFindFile:
        return QStringLiteral("Could not find file '%1'.").arg(name);
    case dataerr::ReadOnly:
        return QStringLiteral("Cannot update.  Database or object is read-only.");
    case dataerr::NotAValidPath:
        return QStringLiteral(
                   "'%1' is not a valid path.  Make sure that the path name is spelled "
                   "correctly and that you are connected to the server on which the file "
                   "resides.")
            .arg(name);
    case dataerr::CriteriaSyntax:
        return QStringLiteral("Syntax error (missing operator) in expression.");
    case dataerr::CharactersAfterEnd:
        return QStringLiteral("Characters found after end of SQL statement.");
    case dataerr::NotAValidBookmark:
        return QStringLiteral("Not a valid bookmark.");
    case dataerr::FieldTooSmall:
        return QStringLiteral(
            "The field is too small to accept the amount of data you attempted to "
            "add.  Try inserting or pasting less data.");
    case dataerr::FieldNotUpdatable:
        return QStringLiteral("Field cannot be updated.");
    case dataerr::DatabaseExists:
        return QStringLiteral("Database already exists.");
    case dataerr::NotUpdatable:
        return QStringLiteral(
            "Current Recordset does not support updating. This may be a limitation "
            "of the provider, or of the selected locktype.");
    case dataerr::RequiredValue:
        return QStringLiteral(
                   "The field '%1' cannot contain a Null value because the Required "
                   "property for this field is set to True.  Enter a value in this field.")
            .arg(name);
    case dataerr::ObjectInvalid:
        return QStringLiteral("Object invalid or no longer set.");
    case dataerr::ObjectOpen:
        return QStringLiteral("Operation is not allowed when the object is open.");
    // This text and the next two are for a write whose answer a lost connection took (see
    // WriteOutcome). This one is for when the server cannot tell whether it holds the write, so
    // the user is told to look at the rows before making the change again.
    case dataerr::OutcomeUnknown:
        return QStringLiteral("The connection to the server went while the change was being "
                              "stored, and whether the server holds it cannot be told. Look at "
                              "the rows as the server has them before you make the change again.");
    // This text is for when another user wrote the row meanwhile; it states that nothing was
    // written over their values.
    case dataerr::AnotherUsersWork:
        return QStringLiteral("The connection to the server went while the change was being "
                              "stored, and another user wrote the record meanwhile. Nothing was "
                              "written over their values.");
    // This text is for when the row under a key the program chose may be another user's new row,
    // so whether the change was stored is also left open.
    case dataerr::AnotherUsersWorkUnderKey:
        return QStringLiteral("The connection to the server went while the change was being "
                              "stored, and another user changed the record, or made a new one "
                              "under its key, meanwhile. Whether the change was stored cannot be "
                              "told; nothing was written over their values.");
    case dataerr::ProviderNotFound:
        return QStringLiteral("Provider cannot be found. It may not be properly installed.");
    case dataerr::NoValueGiven:
        return QStringLiteral("No value given for one or more required parameters.");
    case dataerr::BadConnectionString:
        return QStringLiteral("The connection string is not well formed.");
    default:
        // Numbers not listed here get errorText's text, and `name` is dropped.
        return errorText(number);
    }
}

// Never returns: the thrown VbError carries the number together with dataErrorText's text, so a
// handler can act on the number alone.
void raiseDataError(long number, const QString &name)
{
    throw VbError(number, dataErrorText(number, name));
}

} // namespace zentrak
