/*
 * Encrypts single text values with libsodium's secretbox, under a random key kept in a file of its
 * own. Seal loads the key, creating it at first use, and returns a tag followed by Base64; Unseal
 * reverses this but never creates a key. Both reach the file through LoadKey, which relies on
 * ReadKey to check owner and rights and on CreateKey to settle a race between processes. Failures
 * are raised as EConfigSecret.
 */
#include "catalog/config/config_secrets.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// IsSealed looks for this prefix and Unseal cuts off its length, so changing it would orphan
// values already stored.
const QString kSealTag = QStringLiteral("sbox1:");

using TKey = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wiped when it leaves scope.
struct TKeyHolder
{
    TKey key{};
    ~TKeyHolder() { sodium_memzero(key.data(), key.size()); }
};

void SodiumReady()
{
    // The static runs the start once, even with several threads, and keeps the result, so later
    // calls fail as well. Only a negative value is an error; 1 means it was already started.
    static const int rc = sodium_init();
    if (rc < 0)
        throw EConfigSecret(QStringLiteral("TConfig: the cryptography library cannot start"));
}

QString Errno()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Closes the descriptor on every way out, exceptions included. A copy would close it twice, hence
// the deleted copying.
class TFd
{
public:
    explicit TFd(int fd) : fFd(fd) {}
    ~TFd()
    {
        if (fFd >= 0)
            ::close(fFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int get() const { return fFd; }

private:
    int fFd;
};

// False when the file does not exist.
bool ReadKey(const QString& path, TKey& key)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW makes a link in the file's place an error. The checks below use the open
    // descriptor, so they concern the very file that is read.
    TFd fd(::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        // Only a missing file may lead to a new key; a denied one must raise, or LoadKey would go
        // on to create another.
        if (errno == ENOENT)
            return false;
        throw EConfigSecret(QStringLiteral("TConfig: the key file %1 cannot be opened (%2)").arg(path, Errno()));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw EConfigSecret(QStringLiteral("TConfig: the key file %1 cannot be read (%2)").arg(path, Errno()));
    if (!S_ISREG(st.st_mode))
        throw EConfigSecret(QStringLiteral("TConfig: the key file %1 is not a plain file").arg(path));
    if (st.st_uid != ::geteuid())
        throw EConfigSecret(QStringLiteral("TConfig: the key file %1 belongs to another account").arg(path));
    // The mask covers the rights of group and others: mode 0640 leaves 040 and is refused, 0600
    // leaves 0.
    if (st.st_mode & 077)
        throw EConfigSecret(
            QStringLiteral("TConfig: the key file %1 is open to other accounts; only the station's account may read it "
                           "(mode 600)")
                .arg(path));
    if (st.st_size != qint64(key.size()) || ::read(fd.get(), key.data(), key.size()) != ssize_t(key.size()))
        throw EConfigSecret(QStringLiteral("TConfig: the key file %1 is damaged").arg(path));
    return true;
}

// Written beside its place and linked there, so two processes making it at
// once end with one key, and a crash never leaves half a key.
void CreateKey(const QString& path, TKey& key)
{
    randombytes_buf(key.data(), key.size());
    QByteArray tmpl = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    const int raw = ::mkstemp(tmpl.data()); // mode 0600
    if (raw < 0)
        throw EConfigSecret(QStringLiteral("TConfig: the key file %1 cannot be created (%2)").arg(path, Errno()));
    {
        TFd fd(raw);
        const bool written = ::fchmod(fd.get(), 0600) == 0 &&
                             ::write(fd.get(), key.data(), key.size()) == ssize_t(key.size()) &&
                             ::fsync(fd.get()) == 0;
        if (!written) {
            // Taken before unlink and close, which may overwrite errno.
            const QString why = Errno();
            ::unlink(tmpl.constData());
            throw EConfigSecret(QStringLiteral("TConfig: the key file %1 cannot be written (%2)").arg(path, why));
        }
    }
    // Unlike rename, link fails when the name exists, so a key already in use is not replaced.
    const int linked = ::link(tmpl.constData(), QFile::encodeName(path).constData());
    const int linkErr = errno;
    ::unlink(tmpl.constData());
    if (linked == 0)
        return;
    // ReadKey overwrites the fresh random key with the winner's, so both processes seal with the
    // same one.
    if (linkErr == EEXIST && ReadKey(path, key))
        return; // another process was first
    errno = linkErr;
    throw EConfigSecret(QStringLiteral("TConfig: the key file %1 cannot be created (%2)").arg(path, Errno()));
}

void LoadKey(const QString& path, TKey& key, bool create)
{
    SodiumReady();
    if (path.isEmpty())
        throw EConfigSecret(QStringLiteral("TConfig: no configuration folder for the key file"));
    if (ReadKey(path, key))
        return;
    // A new key could not open an old value, so unsealing reports the loss.
    if (!create)
        throw EConfigSecret(QStringLiteral("TConfig: the key file %1 is missing").arg(path));
    CreateKey(path, key);
}

} // namespace

QString TConfigSecrets::KeyFileName()
{
    return QStringLiteral("Lumacraft.kvkey");
}

bool TConfigSecrets::IsSealed(const QString& text)
{
    return text.startsWith(kSealTag);
}

QString TConfigSecrets::Seal(const QString& plain) const
{
    if (plain.isEmpty())
        return {};
    TKeyHolder k;
    LoadKey(fKeyFilePath, k.key, true);
    const QByteArray message = plain.toUtf8();
    // Nonce, then MAC and ciphertext: five bytes of text give 24 + 16 + 5 = 45 bytes, or 60 Base64
    // characters after the tag.
    QByteArray out(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A fresh nonce for each call makes equal texts seal differently.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.constData()),
                          quint64(message.size()), nonce, k.key.data());
    return kSealTag + QString::fromLatin1(out.toBase64());
}

QString TConfigSecrets::Unseal(const QString& sealed) const
{
    // The tag's length is cut off unchecked, so callers ask IsSealed first.
    const QByteArray box = QByteArray::fromBase64(sealed.mid(kSealTag.size()).toLatin1());
    const qsizetype overhead = qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    if (box.size() < overhead)
        throw EConfigSecret(QStringLiteral("TConfig: a protected value of the configuration is damaged"));
    TKeyHolder k;
    LoadKey(fKeyFilePath, k.key, false);
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    QByteArray plain(box.size() - overhead, Qt::Uninitialized);
    // The MAC is verified here, so an altered value or a different key raises and yields no
    // garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(box.size()) - crypto_secretbox_NONCEBYTES, nonce, k.key.data()) != 0)
        throw EConfigSecret(
            QStringLiteral("TConfig: a protected value of the configuration does not open with the key file %1")
                .arg(fKeyFilePath));
    QString text = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return text;
}
