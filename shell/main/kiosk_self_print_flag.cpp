#include "shell/main/kiosk_self_print_flag.h"

#include "foundation/texts/exceptions.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString refusalOf(const struct stat& st, bool isFolder)
{
    if (isFolder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return isFolder ? QStringLiteral("is not a folder") : QStringLiteral("is not a plain file");
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return QStringLiteral("belongs to another account");
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("is writable by other accounts");
    return {};
}

struct TFd
{
    int fd = -1;
    ~TFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

QString TKioskSelfPrintFlag::WritableByOthers(const QString& path, bool isFolder)
{
    struct stat st {};
    // The folder is taken where its links lead; the file itself must not be a link.
    const QByteArray native = QFile::encodeName(path);
    if ((isFolder ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0)
        return systemReason();
    return refusalOf(st, isFolder);
}

TKioskSelfPrintFlag::TReading TKioskSelfPrintFlag::Read(const QString& folder)
{
    TReading r;
    r.path = QDir(folder).filePath(FileName());
    const QByteArray native = QFile::encodeName(r.path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 && errno == ENOENT)
        return r;
    auto refuse = [&r](const QString& what, const QString& why) {
        r.state = TState::Refused;
        r.refusal = QStringLiteral("%1 %2").arg(what, why);
        return r;
    };
    const QString folderWhy = WritableByOthers(folder, true);
    if (!folderWhy.isEmpty())
        return refuse(QStringLiteral("the folder ") + folder, folderWhy);
    // Checked on the open file, so that what is read is what was checked.
    TFd file;
    file.fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0) {
        if (errno == ELOOP)
            return refuse(r.path, QStringLiteral("is a link"));
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(r.path, systemReason()));
    }
    if (::fstat(file.fd, &st) != 0)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(r.path, systemReason()));
    const QString fileWhy = refusalOf(st, false);
    if (!fileWhy.isEmpty())
        return refuse(r.path, fileWhy);
    QFile f;
    if (!f.open(file.fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(r.path, f.errorString()));
    // Only "0" and "1" count; the companion writes its system's code page.
    QString line = QString::fromLocal8Bit(f.readLine(256));
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    r.state = TState::Read;
    r.firstLine = line;
    return r;
}
