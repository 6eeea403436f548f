/*
 * Seals and opens stored secrets with libsodium's secretbox under a random key that belongs to
 * each user and is kept in a file. protectText and unprotectText go through protectionService(),
 * which is the installed service or else the built-in SodiumProtection. Protecting loads the key,
 * creating the file on first use; unprotecting only reads it and raises when it is missing. Each
 * sealed value is the marker followed by base64 of a fresh random nonce and the sealed bytes, so
 * the same text sealed twice gives different strings. Every failure raises a VbError whose text
 * names the problem, not the secret.
 */
#include "platform/services/DataProtection.h"

#include "platform/vb/VbError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentrak {

namespace {

const QString kSource = QStringLiteral("DataProtection");

[[noreturn]] void fail(const QString &why)
{
    // The text names what went wrong, never the value itself.
    throw VbError(vberr::InvalidProcedureCall, why, kSource);
}

void ensureSodium()
{
    // sodium_init returns 0 when it starts the library and 1 when it was already started, so both
    // count as ready; the static runs it once per process and remembers a failure, so every later
    // call raises again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        fail(QStringLiteral("The data protection library could not be started."));
}

// A key buffer that is wiped when it goes out of scope.
struct Key
{
    unsigned char bytes[crypto_secretbox_KEYBYTES];
    Key() { sodium_memzero(bytes, sizeof bytes); }
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
    // Copying is removed so that no second, unwiped copy of the key can exist.
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
};

// Returns false only when the file cannot be opened; a file that opens but holds anything other
// than exactly one key's length raises instead. Reading one byte more than a key lets an over-long
// file be told apart from a good one.
bool readKey(const QString &path, Key &key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = f.read(crypto_secretbox_KEYBYTES + 1);
    if (data.size() != qsizetype(crypto_secretbox_KEYBYTES)) {
        sodium_memzero(data.data(), size_t(data.size()));
        fail(QStringLiteral("The data protection key file '%1' is damaged.").arg(path));
    }
    memcpy(key.bytes, data.constData(), sizeof key.bytes);
    sodium_memzero(data.data(), size_t(data.size()));
    return true;
}

// Creates the key file with owner-only rights; a key that another process created first wins.
void loadOrCreateKey(Key &key)
{
    const QString path = protectionKeyPath();
    if (readKey(path, key))
        return;
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        fail(
            QStringLiteral("The folder '%1' for the data protection key cannot be made.").arg(dir));
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes creation fail with EEXIST when the file already exists, so two processes
    // starting together cannot both write a key; the one that loses reads the other's key. Mode
    // 0600 is given at creation, so the file never has wider rights.
    int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (errno == EEXIST && readKey(path, key))
            return;
        fail(QStringLiteral("The data protection key file '%1' cannot be created.").arg(path));
    }
    randombytes_buf(key.bytes, sizeof key.bytes);
    ssize_t written = ::write(fd, key.bytes, sizeof key.bytes);
    // fsync makes the key durable before it seals anything; a value sealed under a key that never
    // reached the disk could not be opened later.
    bool ok = written == ssize_t(sizeof key.bytes) && ::fsync(fd) == 0;
    ::close(fd);
    // The partial file is removed, since otherwise every later readKey would find it and raise
    // "damaged".
    if (!ok) {
        ::unlink(native.constData());
        fail(QStringLiteral("The data protection key file '%1' cannot be written.").arg(path));
    }
}

class SodiumProtection : public ProtectionService
{
public:
    QString protect(const QString &plain) override
    {
        if (plain.isEmpty())
            return QString();
        ensureSodium();
        Key key;
        loadOrCreateKey(key);
        QByteArray message = plain.toUtf8();
        // The box holds the nonce, then the MAC and the ciphertext. For "abc" the message is 3
        // bytes, so the box is 24 + 16 + 3 = 43 bytes and its base64 is 60 characters.
        QByteArray box(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) +
                           message.size(),
                       Qt::Uninitialized);
        auto *nonce = reinterpret_cast<unsigned char *>(box.data());
        randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char *>(message.constData()),
                              size_t(message.size()), nonce, key.bytes);
        // The clear UTF-8 copy is wiped before its buffer is freed.
        sodium_memzero(message.data(), size_t(message.size()));
        return QLatin1String(kProtectedMarker) + QString::fromLatin1(box.toBase64());
    }

    QString unprotect(const QString &stored) override
    {
        if (!isProtectedText(stored))
            return stored;
        ensureSodium();
        // sizeof counts the terminating null, so subtracting one skips exactly the marker's 7
        // characters; trimming lets trailing blanks or a newline picked up from a settings file
        // pass.
        const QByteArray encoded =
            stored.mid(int(sizeof kProtectedMarker) - 1).trimmed().toLatin1();
        const auto result =
            QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        const QByteArray &decoded = result.decoded;
        const size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
        // Fewer than 40 bytes cannot hold even the nonce and the MAC.
        if (!result || size_t(decoded.size()) < overhead)
            fail(QStringLiteral("A protected setting is damaged and cannot be read."));
        Key key;
        // Unlike protect, this never creates a key: a fresh key could not open anything sealed
        // before.
        if (!readKey(protectionKeyPath(), key))
            fail(QStringLiteral(
                     "A protected setting cannot be read: this user's data protection key "
                     "'%1' is missing.")
                     .arg(protectionKeyPath()));
        const auto *nonce = reinterpret_cast<const unsigned char *>(decoded.constData());
        // With 43 decoded bytes, sealedSize is 19 and plain gets 3 bytes.
        const size_t sealedSize = size_t(decoded.size()) - crypto_secretbox_NONCEBYTES;
        QByteArray plain(qsizetype(sealedSize - crypto_secretbox_MACBYTES), Qt::Uninitialized);
        // A non-zero result means the MAC did not check out, so no partial text is ever returned.
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                       nonce + crypto_secretbox_NONCEBYTES, sealedSize, nonce,
                                       key.bytes) != 0)
            fail(QStringLiteral("A protected setting cannot be read: it was protected by another "
                                "user or has been altered."));
        QString text = QString::fromUtf8(plain);
        sodium_memzero(plain.data(), size_t(plain.size()));
        return text;
    }
};

ProtectionService *g_service = nullptr;

} // namespace

void setProtectionService(ProtectionService *service)
{
    g_service = service;
}

ProtectionService &protectionService()
{
    static SodiumProtection real;
    // A null service, whether never set or reset with setProtectionService(nullptr), falls back to
    // the built-in one.
    return g_service ? *g_service : real;
}

QString protectText(const QString &plain)
{
    return protectionService().protect(plain);
}

QString unprotectText(const QString &stored)
{
    return protectionService().unprotect(stored);
}

bool isProtectedText(const QString &stored)
{
    return stored.startsWith(QLatin1String(kProtectedMarker));
}

QString protectionKeyPath()
{
    // With XDG_CONFIG_HOME unset, empty or relative, the key lives at
    // $HOME/.config/zentrak/protection.key.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid by the standard and is ignored.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/zentrak/protection.key");
}

} // namespace zentrak
