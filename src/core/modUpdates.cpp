/*
 * Holds the pure steps of the program's update check, so they can be used and tested without a
 * network or window. A release text is parsed into numbers and compared with the database's
 * release to choose an action. The server's tab-separated answer is checked before its first field
 * is compared as text with the current version. Downloaded content passes verifyContent before
 * use, and the helpers build the request address, the copy list, the shell script that unpacks the
 * package, and case-insensitive file look-ups.
 */
#include "core/modUpdates.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "vb/Variant.h"
#include "vb/VbError.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>
#include <sodium.h>

namespace zentrak {

QString gstrUpdateAppDir;
QString gstrUpdateProduct;

namespace updates {

namespace {

// The copy list built by updateListText ends each line with this pair; the shell script uses LF
// instead.
const QString kCrLf = QStringLiteral("\r\n");

// The value of the number at the start of the text, as the runtime's Val reads it: blanks, tabs
// and line feeds are skipped anywhere, reading stops at the first character that cannot continue
// the number.
double valPrefix(const QString &text)
{
    // Every blank, tab and line break is dropped before parsing, so " 1 2.5x" reads as "12.5x" and
    // gives 12.5.
    QString s;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            s += c;
    // A "&H" or "&O" prefix reads the rest as hexadecimal or octal up to the first digit outside
    // the base, e.g. "&H1Fz" gives 31.
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) ||
        s.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        const int base = s.at(1).toUpper() == QLatin1Char('H') ? 16 : 8;
        qint64 v = 0;
        for (int i = 2; i < s.size(); ++i) {
            const QChar c = s.at(i).toUpper();
            const int d = c.isDigit() ? c.digitValue()
                          : (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ? c.unicode() - 'A' + 10
                                                                             : base;
            if (d >= base)
                break;
            v = v * base + d;
        }
        return double(v);
    }
    // A "d" exponent is accepted and turned into "e" below, so "1d2" gives 100; text that starts
    // with no number gives 0.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?"));
    const auto m = number.match(s);
    if (!m.hasMatch())
        return 0.0;
    QString t = m.captured(0);
    t.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    return t.toDouble();
}

// A part of a release: the numeric value rounded into a 16-bit integer.
int releasePart(const QString &text)
{
    return Variant(valPrefix(text)).toInt();
}

} // namespace

Release parseRelease(const QString &text)
{
    Release r;
    const int first = text.indexOf(QLatin1Char('.'));
    if (first < 0) {
        r.major = releasePart(text);
        return r;
    }
    r.major = releasePart(text.left(first));
    const int second = text.indexOf(QLatin1Char('.'), first + 1);
    if (second < 0) {
        r.minor = releasePart(text.mid(first + 1));
        return r;
    }
    r.minor = releasePart(text.mid(first + 1, second - first - 1));
    const int third = text.indexOf(QLatin1Char('.'), second + 1);
    r.revision = releasePart(third < 0 ? text.mid(second + 1)
                                       : text.mid(second + 1, third - second - 1));
    return r;
}

ReleaseAction compareReleases(const Release &database, const Release &program)
{
    // Maintenance looks at major and minor only; a newer release is newer in any part on its own.
    if (database.major < program.major ||
        (database.major == program.major && database.minor < program.minor))
        return ReleaseAction::Maintenance;
    // Reached only when major is not lower and, at equal major, minor is not lower, so any higher
    // part here means the database is ahead of the program.
    if (database.major > program.major || database.minor > program.minor)
        return ReleaseAction::FullSetup;
    // With equal major and minor, only a higher revision in the database asks for an update over
    // the network; a lower one counts as the same.
    if (database.revision > program.revision)
        return ReleaseAction::NetworkUpdate;
    return ReleaseAction::Same;
}

QString versionText(int major, int minor, int revision)
{
    // Pads minor to two digits and revision to four, so 1, 2, 45 gives "1.02.0045".
    return QStringLiteral("%1.%2.%3")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 4, 10, QLatin1Char('0'));
}

QString versionCode(const QString &text)
{
    // A nine-character version has a one-digit major: "1.02.0345" gives "010245", while
    // "12.03.0456" gives "120356"; both keep only the revision's last two digits.
    if (text.size() == 9)
        return QStringLiteral("0") + text.left(1) + text.mid(2, 2) + text.right(2);
    return text.left(2) + text.mid(3, 2) + text.right(2);
}

QString updateFolderAddress(const QString &base, const QString &exeName)
{
    // The program name is upper-cased, so base "B" and "app" give "B/APP/".
    return base + QLatin1Char('/') + exeName.toUpper() + QLatin1Char('/');
}

QString requestAddress(const QString &base, const QString &product, const QString &code, bool debug)
{
    // For base "B", product "P", code "010245" and debug on, this gives
    // "B/cgi/updates.pl?product=P-010245TU-U".
    return base + QStringLiteral("/cgi/updates.pl") + QStringLiteral("?product=") + product +
           QLatin1Char('-') + code + (debug ? QStringLiteral("TU") : QString()) +
           QStringLiteral("-U");
}

bool isErrorPage(const QString &answer)
{
    return answer.indexOf(QLatin1String("File Not Found"), 0, Qt::CaseInsensitive) > 0 ||
           answer.indexOf(QLatin1String("Page Not Found"), 0, Qt::CaseInsensitive) > 0;
}

VersionDescription parseVersionDescription(const QString &answer)
{
    VersionDescription d;
    // CountFields gives separators plus one, so an answer with more than six tabs is refused
    // before splitting.
    const int count = CountFields(answer, QStringLiteral("\t"));
    if (count > 7) {
        d.problem = QStringLiteral("%1 fields in the version description").arg(count);
        return d;
    }
    d.fields = answer.split(QLatin1Char('\t'));
    // The first field is the release on offer; anything else (an HTML page, a stray text) would
    // sort after any version text and be offered as an update.
    static const QRegularExpression release(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\s*$"));
    if (!release.match(d.fields.value(0)).hasMatch()) {
        d.problem = QStringLiteral("no release in the version description");
        return d;
    }
    d.valid = true;
    return d;
}

bool isNewerRelease(const QString &offered, const QString &current)
{
    // The two versions compare as plain text, character code by character code, with no numeric
    // reading of the parts.
    return QString::compare(offered, current, Qt::CaseSensitive) > 0;
}

bool autoCheckDue(const QDate &lastDate, int intervalDays, const QDate &today)
{
    // A last date that is not valid is replaced by the code's fixed early date, so any usual
    // interval has long passed and a check is due.
    const QDate last = lastDate.isValid() ? lastDate : QDate(1899, 12, 30);
    return last.addDays(intervalDays) <= today;
}

QStringList installationFiles()
{
    return {QStringLiteral("Update.exe"), QStringLiteral("PKUNZIP.EXE"),
            QStringLiteral("ReadMe.txt"), QStringLiteral("Update.zip"),
            QStringLiteral("version.txt")};
}

QString updateListText(const QString &updateFolder, const QString &appPath, const QString &exeName,
                       const QString &programFileFound, const QStringList &folderFiles)
{
    // The program file goes first, read from the name it really has in the update folder and
    // written over the running program's own file. It is not listed a second time under its own
    // name: on this file system that would add a second copy of the program.
    QString text = updateFolder + programFileFound + QStringLiteral(", ") + appPath + exeName + kCrLf;
    for (const QString &name : folderFiles) {
        if (name == exeName || name == programFileFound)
            continue;
        text += updateFolder + name + QStringLiteral(", ") + appPath + name + kCrLf;
    }
    return text;
}

QString shellQuote(const QString &text)
{
    QString q = text;
    // Each embedded single quote ends the quoted run, adds an escaped quote and reopens it: it's
    // becomes 'it'\''s'.
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString updateBatchText(const QString &updatesFolder, const QString &unpacker,
                        const QString &package, const QString &exeName)
{
    // A shell script: lines end in LF (a CR would become part of each command), paths are quoted
    // for the shell, and the unpacker is called as unzip is (-o overwrite, -d target folder).
    const QChar lf = QLatin1Char('\n');
    // Unpacks the package into the updates folder itself, then runs a file named "U" plus the
    // program name plus ".exe" from that folder.
    return QStringLiteral("#!/bin/sh") + lf + QStringLiteral("echo Unpacking Update Files") + lf +
           shellQuote(updatesFolder + unpacker) + QStringLiteral(" -o ") +
           shellQuote(updatesFolder + package) + QStringLiteral(" -d ") + shellQuote(updatesFolder) +
           lf + QStringLiteral("echo Running Update Application") + lf +
           shellQuote(updatesFolder + QLatin1Char('U') + exeName + QStringLiteral(".exe")) + lf;
}

QByteArray sha256(const QByteArray &content)
{
    // The buffer has the hash's fixed size, which the library writes in full.
    QByteArray out(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char *>(out.data()),
                       reinterpret_cast<const unsigned char *>(content.constData()),
                       static_cast<unsigned long long>(content.size()));
    return out;
}

bool matchesDigest(const QByteArray &content, const QString &published)
{
    // Only the first word is taken, so a line holding a hash followed by a file name still works;
    // it must be exactly 64 hex digits, the 32 bytes of a SHA-256 hash.
    const QString digest = published.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (!hex.match(digest).hasMatch())
        return false;
    const QByteArray expected = QByteArray::fromHex(digest.toLatin1());
    const QByteArray actual = sha256(content);
    // sodium_memcmp compares in a time that does not depend on where the bytes first differ.
    return sodium_memcmp(expected.constData(), actual.constData(), size_t(actual.size())) == 0;
}

bool validSignature(const QByteArray &content, const QString &signature, const QString &publicKey)
{
    // The library must be initialised before it can verify; if that fails, the content counts as
    // unverified.
    if (sodium_init() < 0)
        return false;
    const auto key = QByteArray::fromBase64Encoding(publicKey.trimmed().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    const auto sig = QByteArray::fromBase64Encoding(signature.trimmed().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    // Base64 decoding stops at any bad character, and both decoded values must have the exact
    // sizes the signing scheme uses, or verification is not attempted.
    if (!key || !sig || key.decoded.size() != crypto_sign_PUBLICKEYBYTES ||
        sig.decoded.size() != crypto_sign_BYTES)
        return false;
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char *>(sig.decoded.constData()),
               reinterpret_cast<const unsigned char *>(content.constData()),
               static_cast<unsigned long long>(content.size()),
               reinterpret_cast<const unsigned char *>(key.decoded.constData())) == 0;
}

Verdict verifyContent(const QByteArray &content, const QString &publicKey,
                      const std::function<QString()> &fetchSignature,
                      const std::function<QString()> &fetchDigest)
{
    // A signature is used only when a public key is set and a non-empty signature is fetched;
    // otherwise the published digest is the only check, and a missing digest fails too.
    if (!publicKey.trimmed().isEmpty()) {
        const QString signature = fetchSignature ? fetchSignature() : QString();
        if (!signature.trimmed().isEmpty()) {
            if (validSignature(content, signature, publicKey))
                return {true, QString()};
            // A signature that does not match is a tampered file, whatever digest may say.
            return {false, QStringLiteral("the signature does not match")};
        }
    }
    const QString digest = fetchDigest ? fetchDigest() : QString();
    if (digest.trimmed().isEmpty())
        return {false, QStringLiteral("no signature or digest is published")};
    if (!matchesDigest(content, digest))
        return {false, QStringLiteral("the digest does not match")};
    return {true, QString()};
}

QString digestAddress(const QString &fileAddress)
{
    // The digest is fetched next to the file with ".sha256" added, always over HTTPS; an explicit
    // port 80 is dropped so the request goes to the HTTPS default port.
    QUrl url(fileAddress + QStringLiteral(".sha256"));
    url.setScheme(QStringLiteral("https"));
    if (url.port() == 80)
        url.setPort(-1);
    return url.toString();
}

QString findFileNoCase(const QString &folder, const QString &name)
{
    QString current = folder;
    if (current.isEmpty())
        return QString();
    // Each path part is first tried with its exact case; only on a miss is the folder listed in
    // name order and the first case-insensitive match taken.
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        QDir dir(current);
        if (!dir.exists())
            return QString();
        QString exact = dir.filePath(parts.at(i));
        QFileInfo fi(exact);
        QString found;
        // Parts before the last must be folders and the last must be a file, so a folder named
        // like the wanted file is not returned.
        if (fi.exists() && (last ? fi.isFile() : fi.isDir())) {
            found = exact;
        } else {
            const auto entries = dir.entryInfoList(
                (last ? QDir::Files : QDir::Dirs) | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo &e : entries)
                if (e.fileName().compare(parts.at(i), Qt::CaseInsensitive) == 0) {
                    found = e.filePath();
                    break;
                }
        }
        if (found.isEmpty())
            return QString();
        current = found;
    }
    // An empty name, or one made only of slashes, has no parts and gives an empty result instead
    // of the folder.
    return parts.isEmpty() ? QString() : current;
}

} // namespace updates

int CountFields(const QString &text, const QString &separator)
{
    // An empty separator counts as one field whatever the text holds; empty text with any
    // separator also gives one.
    if (separator.isEmpty())
        return 1;
    return int(text.count(separator, Qt::CaseInsensitive)) + 1;
}

} // namespace zentrak
