// Builds a shipped database file from SQL scripts through the SQLCipher C API.
//
//   dbbuild --out FILE [--key-from INIFILE:SECTION/KEY] [--define NAME=VALUE]... SCRIPT...
//
// The file is written anew. With --key-from, the file is encrypted with the password read from
// the installation settings file, so the password never appears on a command line or in the
// program. "@NAME@" in a script is replaced by the value of --define NAME=VALUE. Scripts may call
// scramble(text), which scrambles text with the alphabet of the control database's settings row.

#include "core/modSecurity.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <sqlite3.h>

namespace {

[[noreturn]] void fail(const QString &message)
{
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    QString out;
    QString keySpec;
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
