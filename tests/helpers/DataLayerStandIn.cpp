// Until the data layer is part of the build, these definitions let the helper tests link; every
// database call fails with "object not set". Once the data layer's sources are in the tree this
// file compiles to nothing.
#if !__has_include("data/Provider.h")

#include "data/Connection.h"
#include "data/Recordset.h"

namespace zentrak {

namespace {
// Throws VbError 91 with the source "data layer". Being [[noreturn]], it lets the stubs below that
// return a value end without a return statement.
[[noreturn]] void noDataLayer()
{
    throw VbError(91, QStringLiteral("Object variable or With block variable not set"),
                  QStringLiteral("data layer"));
}
} // namespace

// Empty, since no stub in this file keeps any state.
struct Recordset::Impl
{
};

// Construction and destruction never throw, so objects that hold a Connection or a Recordset can
// still be created and torn down.
Connection::Connection() = default;
Connection::~Connection() = default;
void Connection::Open(const QString &, int) { noDataLayer(); }
// Close does nothing and State always reports adStateClosed, so cleanup code that closes open
// connections runs without an error.
void Connection::Close() {}
int Connection::State() const { return adStateClosed; }
bool Connection::isServer() const { return false; }
// Running a statement or opening a recordset raises error 91 instead of pretending to succeed.
long Connection::Execute(const QString &, const QList<Variant> &) { noDataLayer(); }
std::unique_ptr<Recordset> Connection::OpenRecordset(const QString &, const QList<Variant> &, CursorType, LockType)
{
    noDataLayer();
}
void Connection::BeginTrans() { noDataLayer(); }
void Connection::CommitTrans() { noDataLayer(); }
void Connection::RollbackTrans() { noDataLayer(); }
// The engine version, the table names and the column names come back empty instead of throwing, so
// code that only lists them sees nothing.
QString Connection::EngineVersion() const { return {}; }
QStringList Connection::TableNames() const { return {}; }
QStringList Connection::ColumnNames(const QString &) const { return {}; }

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
void Recordset::Open(const QString &, Connection &, CursorType, LockType, const QList<Variant> &) { noDataLayer(); }
// As with Connection, Close is a no-op and State is always closed.
void Recordset::Close() {}
int Recordset::State() const { return adStateClosed; }
void Recordset::Requery() { noDataLayer(); }
// BOF and EOF_ throw rather than answer, so no caller can mistake a missing data layer for an
// empty result.
bool Recordset::BOF() const { noDataLayer(); }
bool Recordset::EOF_() const { noDataLayer(); }
long Recordset::RecordCount() const { noDataLayer(); }
long Recordset::AbsolutePosition() const { noDataLayer(); }
void Recordset::setAbsolutePosition(long) { noDataLayer(); }
void Recordset::MoveFirst() { noDataLayer(); }
void Recordset::MoveLast() { noDataLayer(); }
void Recordset::MoveNext() { noDataLayer(); }
void Recordset::MovePrevious() { noDataLayer(); }
void Recordset::Move(long) { noDataLayer(); }
Variant Recordset::Bookmark() const { noDataLayer(); }
void Recordset::setBookmark(const Variant &) { noDataLayer(); }
void Recordset::Find(const QString &, long, int, const Variant &) { noDataLayer(); }
void Recordset::AddNew() { noDataLayer(); }
void Recordset::Edit() { noDataLayer(); }
void Recordset::Update() { noDataLayer(); }
void Recordset::CancelUpdate() { noDataLayer(); }
void Recordset::Delete() { noDataLayer(); }
// EditMode answers false without throwing, the one Recordset query here that does not fail.
bool Recordset::EditMode() const { return false; }
int Recordset::FieldCount() const { noDataLayer(); }
Field Recordset::Fields(int) { noDataLayer(); }
Field Recordset::Fields(const QString &) { noDataLayer(); }
Variant Recordset::value(const QString &) const { noDataLayer(); }
QStringList Recordset::FieldNames() const { noDataLayer(); }
int Recordset::fieldIndex(const QString &) const { noDataLayer(); }

// Every Field accessor raises error 91 as well.
QString Field::Name() const { noDataLayer(); }
Variant Field::Value() const { noDataLayer(); }
void Field::setValue(const Variant &) { noDataLayer(); }
QString Field::DeclaredType() const { noDataLayer(); }
int Field::DefinedSize() const { noDataLayer(); }

} // namespace zentrak

#endif
