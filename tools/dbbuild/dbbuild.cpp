// Builds a shipped database file from SQL scripts through the SQLCipher C API.
//
//   dbbuild --out FILE [--key-from INIFILE:SECTION/KEY] [--define NAME=VALUE]... SCRIPT...
//
// The file is written anew. With --key-from, the file is encrypted with the password read from
// the installation settings file, so the password never appears on a command line or in the
// program. "@NAME@" in a script is replaced by the value of --define NAME=VALUE. Scripts may call
// scramble(text), which scrambles text with the alphabet of the control database's settings row.
//
//   dbbuild --refresh FILE --key-from INIFILE:SECTION/KEY --from SHIPPED
//           --from-key-from INIFILE:SECTION/KEY --keep TABLE[,TABLE]...
//
// Brings every table of the shipped database SHIPPED, with its rows and indexes, into the database
// FILE that a program folder already holds, in place of FILE's own table of that name; the --keep
// tables of FILE (its settings row) stay as they are. All of it is one transaction: FILE ends up
// either wholly refreshed or as it was. Each file is opened with the password of its own
// installation settings.

#include "core/modSecurity.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <utility>

namespace {

// The database whose transaction a failure must undo before the builder ends.
sqlite3 *s_inTransaction = nullptr;

[[noreturn]] void fail(const QString &message)
{
    if (sqlite3 *db = std::exchange(s_inTransaction, nullptr)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::fprintf(stderr, "dbbuild: %s\n", qPrintable(message));
    std::exit(1);
}

void scrambleFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray scrambled = zentrak::ScrambleText(QString::fromUtf8(text), 0, 1).toUtf8();
    sqlite3_result_text(context, scrambled.constData(), int(scrambled.size()), SQLITE_TRANSIENT);
}

QString sqlQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

void exec(sqlite3 *db, const QString &sql, const QString &what)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        fail(what + QStringLiteral(": ") + message);
    }
}

QString readPassword(const QString &spec)
{
    const int colon = spec.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        fail(QStringLiteral("--key-from needs FILE:SECTION/KEY"));
    const QString file = spec.left(colon);
    if (!QFile::exists(file))
        fail(QStringLiteral("no installation settings file ") + file);
    QSettings settings(file, QSettings::IniFormat);
    const QString password = settings.value(spec.mid(colon + 1)).toString();
    if (password.isEmpty())
        fail(QStringLiteral("no password under ") + spec.mid(colon + 1) + QStringLiteral(" in ") +
             file);
    return password;
}

// Opens an existing database file with the password named by `keySpec`; fails, naming the file,
// when it cannot be read with it.
sqlite3 *openExisting(const QString &file, const QString &keySpec)
{
    if (!QFile::exists(file))
        fail(QStringLiteral("no database file ") + file);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        fail(QStringLiteral("cannot open ") + file);
    exec(db, QStringLiteral("PRAGMA key = ") + sqlQuoted(readPassword(keySpec)),
         QStringLiteral("key"));
    // Another program holding the file for a moment (the program at its start) is waited for.
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        fail(QStringLiteral("cannot read %1 with the password in %2 (another password, or a "
                            "damaged file): %3")
                 .arg(file, keySpec.left(keySpec.lastIndexOf(QLatin1Char(':'))),
                      QString::fromUtf8(sqlite3_errmsg(db))));
    return db;
}

// The rows of a one-column query.
QStringList column(sqlite3 *db, const QString &sql, const QStringList &params, const QString &what)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        fail(what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)));
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray value = params.at(i).toUtf8();
        sqlite3_bind_text(stmt, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    QStringList rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        rows << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    const QString error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        fail(what + QStringLiteral(": ") + error);
    return rows;
}

QString nameQuoted(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void refresh(const QString &file, const QString &keySpec, const QString &shipped,
             const QString &shippedKeySpec, const QStringList &keep)
{
    if (!QFile::exists(shipped))
        fail(QStringLiteral("no shipped database ") + shipped);
    sqlite3 *db = openExisting(file, keySpec);
    const auto lowered = [](QStringList names) {
        for (QString &n : names)
            n = n.toLower();
        return names;
    };
    const QStringList kept = lowered(keep);
    // A file without any of the kept tables is not the kind of database meant: nothing of it is
    // replaced.
    const QStringList own = lowered(column(
        db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table'"), {}, file));
    if (std::none_of(kept.cbegin(), kept.cend(), [&](const QString &k) { return own.contains(k); }))
        fail(file + QStringLiteral(" has none of the tables ") + keep.join(QStringLiteral(", ")) +
             QStringLiteral(": not refreshed"));

    exec(db,
         QStringLiteral("ATTACH DATABASE ") + sqlQuoted(shipped) +
             QStringLiteral(" AS shipped KEY ") + sqlQuoted(readPassword(shippedKeySpec)),
         QStringLiteral("attach ") + shipped);
    const QStringList tables = column(
        db,
        QStringLiteral("SELECT name FROM shipped.sqlite_master WHERE type = 'table' AND name NOT "
                       "LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"),
        {}, shipped);
    exec(db, QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("begin"));
    s_inTransaction = db;
    for (const QString &table : tables) {
        if (kept.contains(table.toLower()))
            continue;
        const QString what = file + QStringLiteral(", table ") + table;
        const QString q = nameQuoted(table);
        exec(db, QStringLiteral("DROP TABLE IF EXISTS main.") + q, what);
        // The shipped definitions name no schema, so they make the table in the main file.
        const QStringList definitions =
            column(db,
                   QStringLiteral("SELECT sql FROM shipped.sqlite_master WHERE tbl_name = ? AND "
                                  "sql IS NOT NULL ORDER BY type <> 'table'"),
                   {table}, what);
        exec(db, definitions.value(0), what);
        exec(db,
             QStringLiteral("INSERT INTO main.") + q + QStringLiteral(" SELECT * FROM shipped.") +
                 q,
             what);
        for (const QString &index : definitions.mid(1))
            exec(db, index, what);
    }
    exec(db, QStringLiteral("COMMIT"), QStringLiteral("commit"));
    s_inTransaction = nullptr;
    exec(db, QStringLiteral("DETACH DATABASE shipped"), QStringLiteral("detach"));
    sqlite3_close(db);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    QString out;
    QString keySpec;
    QString refreshed;
    QString shipped;
    QString shippedKeySpec;
    QStringList keep;
    QMap<QString, QString> defines;
    QStringList scripts;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        auto next = [&]() -> QString {
            if (i + 1 >= args.size())
                fail(a + QStringLiteral(" needs a value"));
            return args.at(++i);
        };
        if (a == QLatin1String("--out")) {
            out = next();
        } else if (a == QLatin1String("--key-from")) {
            keySpec = next();
        } else if (a == QLatin1String("--refresh")) {
            refreshed = next();
        } else if (a == QLatin1String("--from")) {
            shipped = next();
        } else if (a == QLatin1String("--from-key-from")) {
            shippedKeySpec = next();
        } else if (a == QLatin1String("--keep")) {
            keep << next().split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (a == QLatin1String("--define")) {
            const QString d = next();
            const int eq = d.indexOf(QLatin1Char('='));
            if (eq <= 0)
                fail(QStringLiteral("--define needs NAME=VALUE"));
            defines.insert(d.left(eq), d.mid(eq + 1));
        } else if (a.startsWith(QLatin1String("--"))) {
            fail(QStringLiteral("unknown option ") + a);
        } else {
            scripts << a;
        }
    }
    if (!refreshed.isEmpty()) {
        if (keySpec.isEmpty() || shipped.isEmpty() || shippedKeySpec.isEmpty() || keep.isEmpty())
            fail(
                QStringLiteral("usage: dbbuild --refresh FILE --key-from FILE:SECTION/KEY --from "
                               "SHIPPED --from-key-from FILE:SECTION/KEY --keep TABLE[,TABLE]..."));
        refresh(refreshed, keySpec, shipped, shippedKeySpec, keep);
        return 0;
    }
    if (out.isEmpty() || scripts.isEmpty())
        fail(QStringLiteral("usage: dbbuild --out FILE [--key-from FILE:SECTION/KEY] [--define "
                            "NAME=VALUE]... SCRIPT..."));

    // Build beside the target and move it into place only when complete, so a failed build never
    // leaves a half-written database in the program folder.
    const QString temp = out + QStringLiteral(".building");
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));

    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(temp.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot create ") + temp);
    if (!keySpec.isEmpty())
        exec(db, QStringLiteral("PRAGMA key = ") + sqlQuoted(readPassword(keySpec)),
             QStringLiteral("key"));
    if (sqlite3_create_function(db, "scramble", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                scrambleFunction, nullptr, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot register scramble()"));

    exec(db, QStringLiteral("BEGIN"), QStringLiteral("begin"));
    for (const QString &script : scripts) {
        QFile f(script);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read ") + script);
        QString sql = QString::fromUtf8(f.readAll());
        for (auto it = defines.cbegin(); it != defines.cend(); ++it)
            sql.replace(QLatin1Char('@') + it.key() + QLatin1Char('@'), it.value());
        const int leftover = sql.indexOf(QRegularExpression(QStringLiteral("@[A-Z_]+@")));
        if (leftover >= 0)
            fail(script + QStringLiteral(": no value for ") +
                 sql.mid(leftover).section(QLatin1Char('@'), 1, 1));
        exec(db, sql, script);
    }
    exec(db, QStringLiteral("COMMIT"), QStringLiteral("commit"));
    sqlite3_close(db);

    QFile::remove(out);
    if (!QFile::rename(temp, out))
        fail(QStringLiteral("cannot move the database to ") + out);
    return 0;
}
