#include "catalog/config/private_folder.h"

#include "foundation/tools/file_tools.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Refuse(const QString& path, const QString& why)
{
    throw EPrivateFolder(QStringLiteral("The temporary-data folder %1 cannot be used: %2").arg(path, why));
}

void EnsureLevel(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        Refuse(path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        Refuse(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode))
        Refuse(path, QStringLiteral("it is not a folder"));
    if (st.st_uid != ::geteuid())
        Refuse(path, QStringLiteral("it belongs to another user"));
    if ((st.st_mode & 077) && ::chmod(native.constData(), 0700) != 0)
        Refuse(path, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

QString MakePrivateFolder(const QString& base, const QStringList& parts)
{
    QString path = TFileTools::MakeDirRec(base);
    for (const QString& part : parts) {
        path = QDir(path).filePath(part);
        EnsureLevel(path);
    }
    return path;
}
