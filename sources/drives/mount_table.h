#pragma once

#include <QString>
#include <memory>
#include <vector>

// One mounted file system as the kernel lists it.
struct TMountEntry
{
    QString mountPoint;
    QString source;  // the device node, or the remote name of a network share
    QString fsType;
    QString fsRoot = QStringLiteral("/");  // "/" unless a folder of the file system is bound here
    unsigned devMajor = 0;
    unsigned devMinor = 0;
    bool readOnly = false;

    // A share of another machine: listed, never offered outside kiosk mode.
    bool isNetwork() const;
    // A file system on a block device (not a virtual one such as proc or tmpfs).
    bool isBlockDevice() const { return devMajor != 0; }
};

// What the device behind a mount says of itself.
struct TMountDeviceInfo
{
    QString bus;  // "usb", "ata", ... as the device manager names it; empty when unknown
    bool removableMedia = false;
    QString label;  // of the file system
    QString serial; // the file system's UUID
};

// The mount table and the device information, behind one interface so that
// tests can plug a stick in and pull it out.
class IMountTable
{
public:
    virtual ~IMountTable() = default;
    // True when the table may have changed since the last entries(); cheap,
    // called every second. The first call answers true.
    virtual bool changed() = 0;
    virtual std::vector<TMountEntry> entries() = 0;
    // Raises when the device cannot be asked (gone, or no device manager).
    virtual TMountDeviceInfo deviceInfo(const TMountEntry& entry) = 0;
    // False when nothing is mounted there any more (empty reader, pulled stick).
    virtual bool volumeReadable(const TMountEntry& entry) = 0;
};
using IMountTablePtr = std::shared_ptr<IMountTable>;

// The table of this process (/proc/self/mountinfo) with libudev for the devices.
class TMountTableLinux : public IMountTable
{
public:
    explicit TMountTableLinux(QString mountInfoPath = QStringLiteral("/proc/self/mountinfo"));
    ~TMountTableLinux() override;

    bool changed() override;
    std::vector<TMountEntry> entries() override;
    TMountDeviceInfo deviceInfo(const TMountEntry& entry) override;
    bool volumeReadable(const TMountEntry& entry) override;

    // The lines of a mountinfo text; malformed lines are skipped.
    static std::vector<TMountEntry> Parse(const QByteArray& text);

private:
    QString fPath;
    int fFd = -1;
    bool fFirst = true;
    bool fPending = false;
    QByteArray fLast;
    struct udev* fUdev = nullptr;
};
