#pragma once

#include "foundation/texts/exceptions.h"

#include <QString>

// A protected value or its key file cannot be used.
LC_EXCEPTION_CLASS(EConfigSecret, Exception);

// Values the configuration file keeps sealed (secretbox) under a random key
// of this installation. The key file lies in the configuration folder, is
// made on first need with mode 0600 and is refused when it belongs to
// another account or others may read or write it. A sealed value is
// "sbox1:" + Base64(nonce + box); a plain one from an older file is resealed
// at once, and one that does not open is kept as it is, never lost.
class TConfigSecrets
{
public:
    explicit TConfigSecrets(QString keyFilePath) : fKeyFilePath(std::move(keyFilePath)) {}

    // The key file's name in the configuration folder.
    static QString KeyFileName();
    // A sealed value's text begins with this tag; anything else is plain.
    static bool IsSealed(const QString& text);

    // Empty stays empty (no key is made for it); every seal draws a new nonce.
    QString Seal(const QString& plain) const;
    // Raises EConfigSecret when the key is missing or refused, or does not
    // open the value.
    QString Unseal(const QString& sealed) const;

    const QString& KeyFilePath() const { return fKeyFilePath; }

private:
    QString fKeyFilePath;
};
