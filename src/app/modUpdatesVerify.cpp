// The verification of the programs that the installers start: a publisher's signature, or a digest
// that the update site publishes over HTTPS.

#include "app/modUpdates.h"
#include "app/modUpdatesParts.h"

#include "core/CommonRoutines.h"
#include "core/Globals.h"
#include "core/modOpenControlDB.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <sodium.h>

namespace zentrak::updates {

QByteArray sha256(const QByteArray &content)
{
    // The buffer is sized to crypto_hash_sha256_BYTES (32) and filled by libsodium with the digest
    // of the whole content.
    QByteArray out(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char *>(out.data()),
                       reinterpret_cast<const unsigned char *>(content.constData()),
                       static_cast<unsigned long long>(content.size()));
    return out;
}

bool matchesDigest(const QByteArray &content, const QString &published)
{
    // Takes the first whitespace-separated word, so a published line of "<64 hex digits>
    // Setup.exe" works as well as the bare digest.
    const QString digest =
        published.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    // Anything but exactly 64 hex digits, including an empty text, fails before any hashing.
    if (!hex.match(digest).hasMatch())
        return false;
    const QByteArray expected = QByteArray::fromHex(digest.toLatin1());
    const QByteArray actual = sha256(content);
    // Both sides are 32 bytes here. sodium_memcmp takes the same time wherever the bytes differ.
    return sodium_memcmp(expected.constData(), actual.constData(), size_t(actual.size())) == 0;
}

bool validSignature(const QByteArray &content, const QString &signature, const QString &publicKey)
{
    // Without a working libsodium, no signature is accepted.
    if (sodium_init() < 0)
        return false;
    // Key and signature are trimmed Base64; decoding stops at the first bad character. The key
    // must then decode to crypto_sign_PUBLICKEYBYTES (32) bytes and the signature to
    // crypto_sign_BYTES (64).
    const auto key = QByteArray::fromBase64Encoding(publicKey.trimmed().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    const auto sig = QByteArray::fromBase64Encoding(signature.trimmed().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!key || !sig || key.decoded.size() != crypto_sign_PUBLICKEYBYTES ||
        sig.decoded.size() != crypto_sign_BYTES)
        return false;
    // libsodium's detached signature check over the whole content; 0 means the signature fits the
    // key.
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
    // A signature is tried only when a public key is set. Without a key, fetchSignature is not
    // even called; a missing fetcher counts as returning nothing.
    if (!publicKey.trimmed().isEmpty()) {
        const QString signature = fetchSignature ? fetchSignature() : QString();
        if (!signature.trimmed().isEmpty()) {
            if (validSignature(content, signature, publicKey))
                return {true, QString()};
            // A signature that does not match is a tampered file, whatever digest may say.
            return {false, QStringLiteral("the signature does not match")};
        }
    }
    // A blank or missing signature leaves the decision to the digest. A blank digest fails, so a
    // file with neither is always refused.
    const QString digest = fetchDigest ? fetchDigest() : QString();
    if (digest.trimmed().isEmpty())
        return {false, QStringLiteral("no signature or digest is published")};
    if (!matchesDigest(content, digest))
        return {false, QStringLiteral("the digest does not match")};
    return {true, QString()};
}

QString digestAddress(const QString &fileAddress)
{
    QUrl url(fileAddress + QStringLiteral(".sha256"));
    url.setScheme(QStringLiteral("https"));
    // Port 80 is dropped so the HTTPS default applies; any other explicit port is kept.
    if (url.port() == 80)
        url.setPort(-1);
    return url.toString();
}

Verdict verifyDownload(const QString &path, const QString &address)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("the file cannot be read")};
    // The file is read whole into memory. The signature comes from the same address plus ".sig",
    // the digest from its HTTPS .sha256 address.
    const QByteArray content = file.readAll();
    return verifyContent(
        content, InstallationSetting(QString::fromLatin1(kPublicKeySetting)),
        [&] { return fetchPage(address + QStringLiteral(".sig")); },
        [&] { return fetchPage(digestAddress(address)); });
}

// A file of the network update folder: its signature lies beside it; a digest comes from the
// update site over HTTPS.
Verdict verifyNetworkFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("the file cannot be read")};
    const QByteArray content = file.readAll();
    const QFileInfo fi(path);
    // The digest is looked up on the update site by the file's own name, under this program's
    // update folder there.
    const QString siteAddress = updateFolderAddress(gstrWeb2, gstrExeName) + fi.fileName();
    return verifyContent(
        content, InstallationSetting(QString::fromLatin1(kPublicKeySetting)),
        [&] {
            // The signature file is looked for beside the file, by its name plus ".sig". When it
            // is missing or unreadable, the signature counts as blank and the digest decides.
            const QString sig =
                findExistingFile(fi.absolutePath(), fi.fileName() + QStringLiteral(".sig"));
            QFile f(sig);
            // Read as Latin-1, which keeps the ASCII of Base64 text intact.
            return !sig.isEmpty() && f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll())
                                                                 : QString();
        },
        [&] { return gstrWeb2.isEmpty() ? QString() : fetchPage(digestAddress(siteAddress)); });
}

} // namespace zentrak::updates
