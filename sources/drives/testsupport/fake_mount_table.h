/*
 * Keeps media in a map keyed by mount point, so that a test can change them while other threads
 * ask for them. One mutex guards the map and the dirty flag, and the answers are copies, so
 * nothing handed out points into the map. Inserting, removing or write-protecting a medium raises
 * the flag that changed() reports.
 */
#pragma once

#include "sources/drives/mount_table.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

// A mount table the test plugs media into and pulls them out of.
class TFakeMountTable : public IMountTable
{
public:
    struct TMedium
    {
        TMountEntry entry;
        TMountDeviceInfo info;
        bool readable = true;
    };

    bool changed() override
    {
        std::lock_guard lock(fLock);
        // Asking clears the flag, so each change is reported once, whether or not entries()
        // follows. It starts raised, which makes the first call answer true.
        return std::exchange(fDirty, false);
    }
    std::vector<TMountEntry> entries() override
    {
        std::lock_guard lock(fLock);
        std::vector<TMountEntry> out;
        for (const auto& [mp, m] : fMedia)
            out.push_back(m.entry);
        return out;
    }
    TMountDeviceInfo deviceInfo(const TMountEntry& entry) override
    {
        std::lock_guard lock(fLock);
        auto it = fMedia.find(entry.mountPoint);
        if (it == fMedia.end())
            throw std::runtime_error("no such device");
        return it->second.info;
    }
    bool volumeReadable(const TMountEntry& entry) override
    {
        std::lock_guard lock(fLock);
        auto it = fMedia.find(entry.mountPoint);
        return it != fMedia.end() && it->second.readable;
    }

    // A stick: USB bus, removable media.
    void insert(const QString& mountPoint, const QString& label, const QString& serial, unsigned minor = 1,
                const QString& bus = QStringLiteral("usb"), bool removable = true, const QString& fsType = "vfat")
    {
        std::lock_guard lock(fLock);
        TMedium m;
        m.entry.mountPoint = mountPoint;
        m.entry.source = QStringLiteral("/dev/sd%1").arg(minor);
        m.entry.fsType = fsType;
        // Major 0 makes an nfs entry fail isBlockDevice(); other types get 8.
        m.entry.devMajor = fsType.startsWith(QLatin1String("nfs")) ? 0 : 8;
        m.entry.devMinor = minor;
        m.info = {bus, removable, label, serial};
        // A second insert at the same mount point replaces the medium, which is then readable and
        // writable again.
        fMedia[mountPoint] = m;
        fDirty = true;
    }
    void remove(const QString& mountPoint)
    {
        std::lock_guard lock(fLock);
        fMedia.erase(mountPoint);
        fDirty = true;
    }
    // A write-protected medium (a card's lock), mounted read-only.
    void setReadOnly(const QString& mountPoint, bool readOnly)
    {
        std::lock_guard lock(fLock);
        fMedia[mountPoint].entry.readOnly = readOnly;
        fDirty = true;
    }
    void setReadable(const QString& mountPoint, bool readable)
    {
        std::lock_guard lock(fLock);
        // The dirty flag stays as it is: the table still lists the medium, and only
        // volumeReadable() answers differently.
        fMedia[mountPoint].readable = readable;
    }

private:
    std::mutex fLock;
    std::map<QString, TMedium> fMedia;
    bool fDirty = true;
};
