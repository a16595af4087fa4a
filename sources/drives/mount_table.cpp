/*
 * Watches the kernel's mount table and asks udev about the device behind an entry. The table's
 * descriptor stays open for the object's life: changed() polls it and compares its text with the
 * last one read, and entries() reads it afresh, keeps the text for that comparison and parses it.
 * The device numbers of a parsed entry then lead to its udev record, and its mount point to the
 * readability test. The file offset and the kept text have no lock, so changed() and entries()
 * must not run at the same time on one object.
 */
#include "sources/drives/mount_table.h"

#include <QByteArrayList>
#include <QSet>
#include <dirent.h>
#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <stdexcept>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// mountinfo writes blanks, tabs, newlines and backslashes as \ooo.
QString unescape(const QByteArray& field)
{
    // Decoding works on bytes and converts to UTF-8 only at the end, so an escaped byte may be
    // part of a multi-byte character.
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three digits must follow the backslash, and a first digit up to 3 keeps the value within
        // a byte: \040 gives 32, a blank, and \377 gives 255. A sequence that is not octal, such
        // as \089, is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

QByteArray readAll(int fd)
{
    QByteArray text;
    // The same descriptor is read again and again; without the seek a second read would start at
    // the end and find nothing.
    if (lseek(fd, 0, SEEK_SET) < 0)
        return text;
    char buf[8192];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, n);
    }
    return text;
}

QString property(udev_device* dev, const char* key)
{
    const char* v = udev_device_get_property_value(dev, key);
    return v ? QString::fromUtf8(v) : QString();
}

}  // namespace

bool TMountEntry::isNetwork() const
{
    static const QSet<QString> kNetworkTypes{QStringLiteral("nfs"),   QStringLiteral("nfs4"),
                                             QStringLiteral("cifs"),  QStringLiteral("smb3"),
                                             QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs"),
                                             QStringLiteral("9p"),    QStringLiteral("afs")};
    return kNetworkTypes.contains(fsType);
}

TMountTableLinux::TMountTableLinux(QString mountInfoPath) : fPath(std::move(mountInfoPath))
{
    fFd = open(fPath.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    fUdev = udev_new();
}

TMountTableLinux::~TMountTableLinux()
{
    if (fFd >= 0)
        close(fFd);
    if (fUdev)
        udev_unref(fUdev);
}

bool TMountTableLinux::changed()
{
    if (fFd < 0)
        return false;
    if (fFirst || fPending)
        return true;
    // The kernel marks the table's descriptor with an error event on every
    // mount and unmount, so a quiet second costs one system call. The event
    // is gone once seen: the change stays pending until entries() reads it.
    pollfd p{fFd, POLLPRI, 0};
    // The zero timeout makes poll() return at once. POLLERR is reported even though only POLLPRI
    // is asked for.
    const bool event = poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLPRI));
    // A plain file (not the kernel's table) never raises the event.
    if (event || !fPath.startsWith(QStringLiteral("/proc/")))
        fPending = readAll(fFd) != fLast;
    return fPending;
}

std::vector<TMountEntry> TMountTableLinux::entries()
{
    if (fFd < 0)
        throw std::runtime_error("TMountTableLinux: cannot open " + fPath.toStdString());
    fFirst = false;
    fPending = false;
    fLast = readAll(fFd);
    return Parse(fLast);
}

std::vector<TMountEntry> TMountTableLinux::Parse(const QByteArray& text)
{
    std::vector<TMountEntry> out;
    for (const QByteArray& line : text.split('\n')) {
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        const QByteArrayList f = line.split(' ');
        // The number of optional fields varies, so the lone "-" locates the type and the source.
        // In "36 35 98:0 / /mnt rw - ext4 /dev/sda1 rw" it is field 6; one optional field moves it
        // to 7. A line without it gives -1 and is skipped, as is the empty piece after the last
        // newline.
        const qsizetype sep = f.indexOf(QByteArray("-"));
        if (f.size() < 6 || sep < 6 || sep + 2 >= f.size())
            continue;
        const QByteArrayList dev = f[2].split(':');
        if (dev.size() != 2)
            continue;
        TMountEntry e;
        e.devMajor = dev[0].toUInt();
        e.devMinor = dev[1].toUInt();
        e.fsRoot = unescape(f[3]);
        e.mountPoint = unescape(f[4]);
        // Whole options are compared, so one like "errors=remount-ro" does not count as read-only.
        e.readOnly = f[5].split(',').contains("ro");
        e.fsType = unescape(f[sep + 1]);
        e.source = unescape(f[sep + 2]);
        out.push_back(std::move(e));
    }
    return out;
}

TMountDeviceInfo TMountTableLinux::deviceInfo(const TMountEntry& entry)
{
    if (!fUdev)
        throw std::runtime_error("TMountTableLinux.deviceInfo: no device manager");
    // The device returned here holds a reference that is dropped at the end. Parents found through
    // it belong to it: they need no unref of their own and must not be used after that.
    udev_device* dev = udev_device_new_from_devnum(fUdev, 'b', makedev(entry.devMajor, entry.devMinor));
    if (!dev)
        throw std::runtime_error("TMountTableLinux.deviceInfo: no device " + entry.source.toStdString());
    TMountDeviceInfo info;
    info.bus = property(dev, "ID_BUS");
    info.label = property(dev, "ID_FS_LABEL");
    info.serial = property(dev, "ID_FS_UUID");
    udev_device* disk = dev;
    // The removable attribute belongs to the whole disk, so a partition such as sdb1 is followed
    // up to sdb.
    if (const char* type = udev_device_get_devtype(dev); !type || qstrcmp(type, "disk") != 0)
        disk = udev_device_get_parent_with_subsystem_devtype(dev, "block", "disk");
    if (disk) {
        const char* rem = udev_device_get_sysattr_value(disk, "removable");
        info.removableMedia = rem && qstrcmp(rem, "1") == 0;
    }
    // Without the device database a USB stick still shows in its parents.
    if (info.bus.isEmpty() && udev_device_get_parent_with_subsystem_devtype(dev, "usb", nullptr))
        info.bus = QStringLiteral("usb");
    udev_device_unref(dev);
    return info;
}

bool TMountTableLinux::volumeReadable(const TMountEntry& entry)
{
    // Opening the folder is the whole test: a mounted volume without files still counts as
    // readable.
    DIR* d = opendir(entry.mountPoint.toLocal8Bit().constData());
    if (!d)
        return false;
    closedir(d);
    return true;
}
