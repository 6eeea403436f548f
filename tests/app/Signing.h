#pragma once

// A publisher's Ed25519 key pair for tests: signs update files as the update site would.

#include <QByteArray>
#include <QString>
#include <sodium.h>

namespace zentrak::test {

struct KeyPair
{
    QString publicKey; // base64, as the installation setting holds it
    QByteArray secret;

    KeyPair()
    {
        if (sodium_init() < 0)
            return;
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        secret.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(pk, reinterpret_cast<unsigned char *>(secret.data()));
        publicKey = QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(pk), sizeof pk).toBase64());
    }

    // The detached signature of the content, base64.
    QString sign(const QByteArray &content) const
    {
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(content.constData()),
                             static_cast<unsigned long long>(content.size()),
                             reinterpret_cast<const unsigned char *>(secret.constData()));
        return QString::fromLatin1(sig.toBase64());
    }
};

} // namespace zentrak::test
