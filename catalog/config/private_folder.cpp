/*
 * Keeps folders and files closed to other accounts. MakePrivateFolder builds a path level by level
 * and throws at the first level it cannot vouch for, while MakeStationFilesPrivate walks existing
 * trees, repairs modes and merely logs what fails. Both inspect entries with lstat, so a link is
 * judged as a link and not by its target.
 */
#include "catalog/config/private_folder.h"

#include "foundation/log/log_file.h"
#include "foundation/tools/file_tools.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <dirent.h>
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
    // Creating first and inspecting afterwards puts new and existing folders through the same
    // checks.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        Refuse(path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        Refuse(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode))
        Refuse(path, QStringLiteral("it is not a folder"));
    if (st.st_uid != ::geteuid())
        Refuse(path, QStringLiteral("it belongs to another user"));
    // Comes after the owner check, since root could change a stranger's folder. Mode 0755 leaves
    // 055 under the mask and is reset to 0700; 0500 has no such bits and stays.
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

namespace {

// One entry and, for a folder, what it holds; `count` the entries changed.
void tighten(const QByteArray& path, int& count)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || st.st_uid != ::geteuid())
        return;
    const bool folder = S_ISDIR(st.st_mode);
    if (!folder && !S_ISREG(st.st_mode))
        return;
    // A file of mode 0644 becomes 0600 and one of 0755 becomes 0700. The comparison covers 07777,
    // so setuid, setgid and sticky bits go as well.
    const mode_t wanted = folder ? 0700 : (st.st_mode & 0700);
    if ((st.st_mode & 07777) != wanted) {
        if (::chmod(path.constData(), wanted) == 0)
            ++count;
        else
            LogError(QStringLiteral("MakeStationFilesPrivate: %1: %2")
                         .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!folder)
        return;
    // Opened after the chmod, which may just have given the owner the right to read it.
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        tighten(path + '/' + entry->d_name, count);
    }
    ::closedir(dir);
}

} // namespace

int MakeStationFilesPrivate(const QStringList& roots)
{
    int count = 0;
    // cleanPath drops a trailing slash, which would make lstat follow a root that is a link.
    for (const QString& root : roots)
        if (!root.isEmpty())
            tighten(QFile::encodeName(QDir::cleanPath(root)), count);
    if (count > 0)
        LogInfo(QStringLiteral("MakeStationFilesPrivate: %1 folders and files made private").arg(count));
    return count;
}
