#pragma once

// A small file system of a test's own (a tmpfs), to fill up or make
// read-only. Mounting needs the right to mount: where it is refused,
// Mounted() is false and Why() says so, for the test's skip.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class TSmallFileSystem
{
public:
    explicit TSmallFileSystem(const char* size = "64k") : fOptions(QByteArray("size=") + size)
    {
        if (!fDir.isValid()) {
            fWhy = QStringLiteral("no temporary folder to mount on");
            return;
        }
        if (::mount("tmpfs", native().constData(), "tmpfs", 0, fOptions.constData()) != 0) {
            fWhy = QStringLiteral("mounting a small tmpfs is not allowed here: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        fMounted = true;
    }
    ~TSmallFileSystem()
    {
        if (fMounted)
            ::umount2(native().constData(), MNT_DETACH);
    }
    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

    bool Mounted() const { return fMounted; }
    const QString& Why() const { return fWhy; }
    QString FilePath(const QString& name) const { return fDir.filePath(name); }

    bool SetReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", native().constData(), "tmpfs", flags, fOptions.constData()) == 0;
    }
    // Writes "filler" until no byte more fits.
    void Fill()
    {
        const int fd = ::open(QFile::encodeName(FilePath(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        while (::write(fd, "f", 1) > 0) {
        }
        ::close(fd);
    }
    void Unfill() { QFile::remove(FilePath(QStringLiteral("filler"))); }

private:
    QByteArray native() const { return QFile::encodeName(fDir.path()); }

    QTemporaryDir fDir;
    QByteArray fOptions;
    bool fMounted = false;
    QString fWhy;
};
