#include "platform/data/Connection.h"

#include "platform/data/Recordset.h"
#include "platform/data/Session.h"

#include <QFileInfo>
#include <QHash>

#include <future>
#include <optional>

namespace zentrak {

namespace {

// Engines in use, by connection: the same string reuses the open engine (and its key derivation).
QHash<QString, std::weak_ptr<Provider>> &engines()
{
    static QHash<QString, std::weak_ptr<Provider>> map;
    return map;
}

template <typename Open> std::shared_ptr<Provider> sharedEngine(const QString &key, Open open)
{
    auto &map = engines();
    auto it = map.find(key);
    if (it != map.end()) {
        if (auto p = it->lock())
            return p;
        map.erase(it);
    }
    std::shared_ptr<Provider> p = open();
    map.insert(key, p);
    return p;
}

QString fileKey(const QString &path, const QString &password, bool readOnly)
{
    QString p = path.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo fi(p);
    const QString canonical = fi.canonicalFilePath();
    return QStringLiteral("file\n%1\n%2\n%3")
        .arg(canonical.isEmpty() ? fi.absoluteFilePath() : canonical, password,
             readOnly ? QStringLiteral("r") : QStringLiteral("w"));
}

// A database file being opened on a worker thread before its first use (Connection::OpenAhead).
struct AheadOpen
{
    QString key;
    std::future<std::shared_ptr<Provider>> provider;
};

std::optional<AheadOpen> &aheadOpen()
{
    static std::optional<AheadOpen> ahead;
    return ahead;
}

// The engine opened ahead for `key`, waiting for it if it is not ready yet; nothing when the file
// was opened ahead under another key or failed to open there (the caller opens it again and meets
// the error itself). Whatever was opened ahead is given out once or dropped.
std::shared_ptr<Provider> takeAhead(const QString &key)
{
    auto &ahead = aheadOpen();
    if (!ahead)
        return nullptr;
    AheadOpen taken = std::move(*ahead);
    ahead.reset();
    std::shared_ptr<Provider> p = taken.provider.get();
    return taken.key == key ? p : nullptr;
}

std::shared_ptr<Provider> sharedFile(const QString &path, const QString &password, bool readOnly)
{
    const QString key = fileKey(path, password, readOnly);
    if (auto p = takeAhead(key)) {
        if (!engines().value(key).lock()) {
            engines().insert(key, p);
            return p;
        }
    }
    return sharedEngine(key, [&] { return openFileProvider(path, password, readOnly); });
}

bool isFileProvider(const QString &provider)
{
    return provider.startsWith(QLatin1String("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive) ||
           provider.startsWith(QLatin1String("Microsoft.ACE.OLEDB"), Qt::CaseInsensitive);
}

struct FileTarget
{
    QString path, password;
    bool readOnly = false;
};

FileTarget fileTarget(const QList<ConnectionPair> &pairs)
{
    return {connectionValue(pairs, QStringLiteral("Data Source")),
            connectionValue(pairs, QStringLiteral("Jet OLEDB:Database Password")),
            connectionValue(pairs, QStringLiteral("Mode"))
                    .compare(QLatin1String("Read"), Qt::CaseInsensitive) == 0};
}

LostConnectionHandler &lostHandler()
{
    static LostConnectionHandler handler;
    return handler;
}

} // namespace

const LostConnectionHandler &lostConnectionHandler()
{
    return lostHandler();
}

std::shared_ptr<Provider> openProvider(const QList<ConnectionPair> &pairs, int timeoutSeconds)
{
    const QString provider = connectionValue(pairs, QStringLiteral("Provider"));
    if (isFileProvider(provider)) {
        const FileTarget file = fileTarget(pairs);
        return sharedFile(file.path, file.password, file.readOnly);
    }
    const bool odbc = provider.startsWith(QLatin1String("MSDAORA"), Qt::CaseInsensitive) ||
                      provider.startsWith(QLatin1String("MSDASQL"), Qt::CaseInsensitive) ||
                      (provider.isEmpty() && (hasConnectionKey(pairs, QStringLiteral("DRIVER")) ||
                                              hasConnectionKey(pairs, QStringLiteral("DSN"))));
    if (!odbc)
        raiseDataError(dataerr::ProviderNotFound);
    QString key = QStringLiteral("odbc");
    for (const auto &p : pairs)
        key += QLatin1Char('\n') + p.key.toLower() + QLatin1Char('=') + p.value;
    return sharedEngine(key, [&] { return openOdbcProvider(pairs, timeoutSeconds); });
}

Session::~Session()
{
    close();
}

void Session::close()
{
    if (provider) {
        // A transaction left open by this connection is not committed behind the user's back.
        while (transactions > 0) {
            try {
                provider->rollbackTrans();
            } catch (const VbError &) {
            }
            --transactions;
        }
    }
    provider.reset();
}

VbError daoError(const VbError &e)
{
    switch (e.number) {
    case vberr::NoCurrentRecord:
        return VbError(e.number, QStringLiteral("No current record."), e.source);
    case dataerr::NotUpdatable:
        return VbError(dataerr::ReadOnly, dataErrorText(dataerr::ReadOnly), e.source);
    case vberr::ObjectClosed:
        return VbError(dataerr::ObjectInvalid, dataErrorText(dataerr::ObjectInvalid), e.source);
    case dataerr::NoValueGiven:
        return VbError(vberr::TooFewParameters, dataErrorText(vberr::TooFewParameters), e.source);
    case dataerr::BadArguments:
        return VbError(dataerr::NotAValidBookmark, dataErrorText(dataerr::NotAValidBookmark),
                       e.source);
    default:
        return e;
    }
}

void raiseFor(bool dao, long number, const QString &name)
{
    const VbError e(number, dataErrorText(number, name));
    throw dao ? daoError(e) : e;
}

void rethrowFor(bool dao, const VbError &e)
{
    throw dao ? daoError(e) : e;
}

Connection::Connection() = default;

Connection::~Connection()
{
    // Recordsets still open on this connection keep it alive, as they would keep theirs.
    m_session.reset();
}

Session &Connection::open() const
{
    if (!m_session || !m_session->isOpen())
        raiseFor(m_dao, vberr::ObjectClosed);
    return *m_session;
}

void Connection::Open(const QString &connectionString, int timeoutSeconds)
{
    if (State() == adStateOpen)
        raiseDataError(dataerr::ObjectOpen);
    auto session = std::make_shared<Session>();
    session->provider = openProvider(parseConnectionString(connectionString), timeoutSeconds);
    m_session = session;
    m_connectionString = connectionString;
    m_dao = false;
}

void Connection::OpenAhead(const QString &connectionString)
{
    const QList<ConnectionPair> pairs = parseConnectionString(connectionString);
    if (!isFileProvider(connectionValue(pairs, QStringLiteral("Provider"))))
        return;
    const FileTarget file = fileTarget(pairs);
    const QString key = fileKey(file.path, file.password, file.readOnly);
    if (aheadOpen() && aheadOpen()->key == key)
        return;
    DropAhead();
    if (engines().value(key).lock())
        return;
    // The engine is only handed over once the worker has finished with it, and the connections
    // take no mutex of their own: one thread uses each at a time.
    aheadOpen() =
        AheadOpen{key, std::async(std::launch::async, [file]() -> std::shared_ptr<Provider> {
                      try {
                          return openFileProvider(file.path, file.password, file.readOnly);
                      } catch (...) {
                          return nullptr;
                      }
                  })};
}

void Connection::WaitAhead()
{
    if (auto &ahead = aheadOpen())
        ahead->provider.wait();
}

void Connection::DropAhead()
{
    if (auto &ahead = aheadOpen()) {
        ahead->provider.wait();
        ahead.reset();
    }
}

void Connection::OpenDatabase(const QString &path, bool /*exclusive*/, bool readOnly,
                              const QString &connect)
{
    if (State() == adStateOpen)
        raiseDataError(dataerr::ObjectOpen);
    try {
        const QString password =
            connectionValue(parseConnectionString(connect), QStringLiteral("PWD"));
        auto session = std::make_shared<Session>();
        session->provider = sharedFile(path, password, readOnly);
        session->dao = true;
        m_session = session;
        m_connectionString = path;
        m_dao = true;
    } catch (const VbError &e) {
        rethrowFor(true, e);
    }
}

void Connection::CreateDatabase(const QString &path, const QString &password)
{
    createDatabaseFile(path, password);
}

void Connection::setLostConnectionHandler(
    std::function<void(const VbError &lost, const std::function<void()> &reconnect)> handler)
{
    lostHandler() = std::move(handler);
}

void Connection::Reconnect()
{
    Session &s = open();
    try {
        s.provider->reconnect();
        // The engine's transactions went with the old connection.
        s.transactions = 0;
    } catch (const VbError &e) {
        rethrowFor(s.dao, e);
    }
}

void Connection::Close()
{
    Session &s = open();
    s.close();
    m_session.reset();
}

int Connection::State() const
{
    return m_session && m_session->isOpen() ? adStateOpen : adStateClosed;
}

bool Connection::isServer() const
{
    return open().provider->isServer();
}

Provider *Connection::provider() const
{
    return m_session ? m_session->provider.get() : nullptr;
}

long Connection::Execute(const QString &sql, const QList<Variant> &params)
{
    Session &s = open();
    try {
        return s.provider->execute(s.provider->translate(sql), params);
    } catch (const VbError &e) {
        rethrowFor(s.dao, e);
    }
}

std::unique_ptr<Recordset> Connection::OpenRecordset(const QString &sql,
                                                     const QList<Variant> &params,
                                                     CursorType cursor, LockType lock)
{
    auto rs = std::make_unique<Recordset>();
    rs->Open(sql, *this, cursor, lock, params);
    return rs;
}

std::unique_ptr<Recordset> Connection::OpenDaoRecordset(const QString &source,
                                                        DaoRecordsetType type, int)
{
    auto rs = std::make_unique<Recordset>();
    if (type == dbOpenSnapshot)
        rs->Open(source, *this, adOpenStatic, adLockReadOnly);
    else
        rs->Open(source, *this, adOpenKeyset, adLockOptimistic);
    return rs;
}

void Connection::BeginTrans()
{
    Session &s = open();
    try {
        s.provider->beginTrans();
        ++s.transactions;
    } catch (const VbError &e) {
        rethrowFor(s.dao, e);
    }
}

void Connection::CommitTrans()
{
    Session &s = open();
    try {
        s.provider->commitTrans();
        if (s.transactions > 0)
            --s.transactions;
    } catch (const VbError &e) {
        // A transaction whose connection went away has ended, committed or not.
        if (e.number == dataerr::ConnectionLost && s.transactions > 0)
            --s.transactions;
        rethrowFor(s.dao, e);
    }
}

void Connection::RollbackTrans()
{
    Session &s = open();
    try {
        s.provider->rollbackTrans();
        if (s.transactions > 0)
            --s.transactions;
    } catch (const VbError &e) {
        rethrowFor(s.dao, e);
    }
}

namespace {

// A transaction of the program's own, begun when made: committed by commit(), rolled back however
// else it is left. One that a loss or a failed commit ended already has nothing left to undo.
class ProgramTransaction
{
public:
    explicit ProgramTransaction(Session &session) : m_session(session)
    {
        m_session.provider->beginTrans();
        ++m_session.transactions;
    }
    ~ProgramTransaction()
    {
        if (m_open) {
            try {
                m_session.provider->rollbackTrans();
            } catch (const std::exception &) {
            }
            end();
        }
    }
    ProgramTransaction(const ProgramTransaction &) = delete;
    ProgramTransaction &operator=(const ProgramTransaction &) = delete;

    void commit()
    {
        m_session.provider->commitTrans();
        end();
    }

private:
    void end()
    {
        m_open = false;
        if (m_session.transactions > 0)
            --m_session.transactions;
    }

    Session &m_session;
    bool m_open = true;
};

// Counts a body under way on its engine while it lives.
struct BodyUnderWay
{
    explicit BodyUnderWay(Provider &engine) : engine(engine) { ++engine.transactionBodies; }
    ~BodyUnderWay() { --engine.transactionBodies; }
    BodyUnderWay(const BodyUnderWay &) = delete;
    BodyUnderWay &operator=(const BodyUnderWay &) = delete;
    Provider &engine;
};

// Runs the body once as a transaction. True when the database holds its work; False when a lost
// connection took the work and the body is to run again, once connected again. Whatever else
// ends it is raised, the transaction rolled back.
bool runStored(Session &session, const std::function<void()> &body, const AfterLossCheck &afterLoss)
{
    Provider &engine = *session.provider;
    bool committing = false;
    try {
        ProgramTransaction transaction(session);
        {
            const BodyUnderWay underWay(engine);
            body();
        }
        committing = true;
        transaction.commit();
        return true;
    } catch (const VbError &e) {
        if (e.number != dataerr::ConnectionLost)
            rethrowFor(session.dao, e);
        engine.recoverFromLoss(e);
        return committing && storedAfterLoss(afterLoss, e);
    }
}

} // namespace

bool storedAfterLoss(const AfterLossCheck &check, const VbError &lost)
{
    const std::optional<WriteOutcome> outcome = check ? check() : std::nullopt;
    if (!outcome)
        throw VbError(dataerr::OutcomeUnknown, lost.description + QStringLiteral("\r\n") +
                                                   dataErrorText(dataerr::OutcomeUnknown));
    switch (*outcome) {
    case WriteOutcome::Stored:
        return true;
    case WriteOutcome::NotStored:
        return false;
    case WriteOutcome::AnotherUsersWorkUnderKey:
        raiseDataError(dataerr::AnotherUsersWorkUnderKey);
    case WriteOutcome::AnotherUsersWork:
        break;
    }
    raiseDataError(dataerr::AnotherUsersWork);
}

void Connection::RunTransaction(const std::function<void()> &body, const AfterLossCheck &afterLoss,
                                const std::function<void()> &undo)
{
    open();
    // The handler may end the program, closing every connection on its way: the engine stays
    // whole until the transaction has been left.
    const std::shared_ptr<Session> session = m_session;
    const std::shared_ptr<Provider> engine = session->provider;
    const auto putBack = [&] {
        if (undo)
            undo();
    };
    for (;;) {
        try {
            if (runStored(*session, body, afterLoss))
                return;
        } catch (...) {
            // What left the transaction goes on as it was, also where nothing can be put back
            // any more: the handler may have ended the program, closing the recordsets.
            try {
                putBack();
            } catch (...) {
            }
            throw;
        }
        // Made again on the new connection, from the state the body began with.
        putBack();
    }
}

bool Connection::RunsTransaction() const
{
    const Provider *engine = provider();
    return engine && engine->transactionBodies > 0;
}

QString Connection::EngineVersion() const
{
    return open().provider->engineVersion();
}

QStringList Connection::TableNames() const
{
    Session &s = open();
    try {
        return s.provider->tableNames();
    } catch (const VbError &e) {
        rethrowFor(s.dao, e);
    }
}

QStringList Connection::ColumnNames(const QString &table) const
{
    Session &s = open();
    try {
        QStringList names;
        for (const auto &c : s.provider->tableColumns(table))
            names << c.name;
        return names;
    } catch (const VbError &e) {
        rethrowFor(s.dao, e);
    }
}

} // namespace zentrak
