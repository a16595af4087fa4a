/*
 * Simulates portable devices in memory, so tests can list, read, pull and plug them again without
 * hardware. A test fills devices through plug and add; code under test goes from CreateDevice
 * through Open and Content to enumerators and streams. Open notes the device's connection number,
 * and content and streams carry it along and compare it at each call, so any replug makes them
 * fail. All of them point back to this object, which must outlive them, and share its data under
 * one lock that is not recursive.
 */
#pragma once

#include "platform/devices/portable_device.h"

#include <QByteArray>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

// Devices a test plugs in and pulls out. Each plug starts a new connection:
// what was opened before fails as a pulled device does, until it is opened
// again.
class TFakePortableDevices : public IPortableDeviceManager
{
public:
    // Objects sit in one flat list; the tree exists only through the parent ids.
    struct TObject
    {
        QString id;
        QString parent;
        TPortableObjectValues values;
        QByteArray bytes;
        // When false, the object is listed and has values, but GetStream answers
        // kPortableNotFound.
        bool hasResource = true;
    };
    struct TDevice
    {
        QString id;
        TPortableObjectValues values;  // name, model, manufacturer
        std::vector<TObject> objects;  // in the order listed
        bool plugged = true;
        // Takes a fresh number at every plug, unplug and replug, which is what makes older content
        // and streams stale.
        int connection = 0;
        quint32 optimalTransferSize = 0;
        qint64 pullAfterBytes = -1;  // pulled out once a transfer has read this much
        // Copied under the lock and called outside it, so it may itself unplug or edit the device
        // in the middle of a transfer.
        std::function<void()> onRead;  // runs at every read of a transfer
        std::function<void(const QString& parent)> onEnum;  // runs at every listing, outside the lock
    };

    // A device with the given values; replaces one of the same id.
    TDevice& plug(const QString& id, const QString& friendlyName, const QString& manufacturer,
                  const QString& model = {})
    {
        std::lock_guard g(fLock);
        TDevice& d = fDevices[id];
        // Resets everything, so objects, hooks and limits of an earlier device with this id are
        // gone.
        d = TDevice();
        d.id = id;
        d.values.friendlyName = friendlyName;
        d.values.manufacturer = manufacturer;
        d.values.model = model;
        d.values.contentType = pct_functionalObject;
        d.connection = ++fConnections;
        // The reference stays valid until forget() erases the entry, as a map does not move its
        // elements. Changes made through it are not locked; use edit() once other threads are
        // reading.
        return d;
    }
    void unplug(const QString& id)
    {
        std::lock_guard g(fLock);
        fDevices[id].plugged = false;
        // A new number here and another in replug: a device plugged as 1 becomes 2 when pulled and
        // 3 when back, so content opened under 1 stays dead although the device is plugged.
        fDevices[id].connection = ++fConnections;
    }
    // Plugged again with what it held.
    void replug(const QString& id)
    {
        std::lock_guard g(fLock);
        fDevices[id].plugged = true;
        fDevices[id].connection = ++fConnections;
    }
    // Removes the device with its objects, while unplug keeps them for a later replug.
    void forget(const QString& id)
    {
        std::lock_guard g(fLock);
        fDevices.erase(id);
    }
    void add(const QString& devId, const QString& parent, const QString& id, const QString& name,
             TPortableContentType type, QByteArray bytes = {}, QDateTime created = {})
    {
        std::lock_guard g(fLock);
        TObject o;
        o.id = id;
        o.parent = parent;
        o.values.name = name;
        o.values.contentType = type;
        o.values.dateCreated = created;
        // Taken before the bytes are moved away on the next line.
        o.values.size = bytes.size();
        o.bytes = std::move(bytes);
        fDevices[devId].objects.push_back(std::move(o));
    }
    // Removes direct children only; objects below them stay in the list under their own parent
    // ids.
    void removeChildren(const QString& devId, const QString& parent)
    {
        std::lock_guard g(fLock);
        auto& v = fDevices[devId].objects;
        std::erase_if(v, [&](const TObject& o) { return o.parent == parent; });
    }
    // Changes one device under the lock.
    template <class F>
    void edit(const QString& devId, F f)
    {
        // The callback runs with the lock held, so it must not call other locking methods of this
        // class, or it would deadlock.
        std::lock_guard g(fLock);
        f(fDevices[devId]);
    }
    int streamsOpened() const { return fStreams; }

    TPortableResult RefreshDeviceList() override
    {
        // Only counted: plugging and pulling take effect at once, without a refresh.
        ++fRefreshes;
        return kPortableOk;
    }
    TPortableResult GetDevices(QStringList& ids) override
    {
        std::lock_guard g(fLock);
        ids.clear();
        // The map lists devices sorted by id, not in the order they were plugged.
        for (const auto& [id, d] : fDevices) {
            if (d.plugged)
                ids << id;
        }
        return kPortableOk;
    }
    IPortableDevicePtr CreateDevice() override { return std::make_shared<TFakeDevice>(this); }

    std::atomic<int> fRefreshes{0};

private:
    class TFakeContent;
    class TFakeStream : public IPortableResourceStream
    {
    public:
        TFakeStream(TFakePortableDevices* m, QString dev, int conn, QByteArray b)
            : fM(m), fDev(std::move(dev)), fConn(conn), fBytes(std::move(b))
        {
        }
        // Returns the number of bytes copied, 0 at the end and -1 once the connection is gone. The
        // hook runs before the state is looked at, so a pull made by it already fails this read.
        qint64 Read(char* data, qint64 maxSize, TPortableResult& hr) override
        {
            std::function<void()> hook;
            {
                std::lock_guard g(fM->fLock);
                hook = fM->fDevices[fDev].onRead;
            }
            if (hook)
                hook();
            std::lock_guard g(fM->fLock);
            TDevice& d = fM->fDevices[fDev];
            // Checked against what earlier reads delivered: with a limit of 4 and reads of 4
            // bytes, the first succeeds and the second finds the device pulled. A limit of 0 fails
            // the first read.
            if (d.pullAfterBytes >= 0 && fPos >= d.pullAfterBytes) {
                d.plugged = false;
                d.connection = ++fM->fConnections;
            }
            if (!d.plugged || d.connection != fConn) {
                hr = kPortableNotConnected;
                return -1;
            }
            hr = kPortableOk;
            // With 10 bytes, position 8 and room for 4, this gives the last 2; at the end it gives
            // 0.
            const qint64 n = std::min(maxSize, qint64(fBytes.size()) - fPos);
            if (n <= 0)
                return 0;
            std::memcpy(data, fBytes.constData() + fPos, size_t(n));
            fPos += n;
            // Notes the size asked for, not the size delivered. Failed reads and the final empty
            // one are not noted.
            fM->fReadSizes.push_back(maxSize);
            return n;
        }

    private:
        TFakePortableDevices* fM;
        QString fDev;
        int fConn;
        QByteArray fBytes;
        qint64 fPos = 0;
    };
    class TFakeEnum : public IPortableObjectEnum
    {
    public:
        // Holds a copy of the ids, so changes to the device during a walk do not disturb it.
        explicit TFakeEnum(QStringList ids) : fIds(std::move(ids)) {}
        TPortableResult Next(QString& id, bool& fetched) override
        {
            // Past the last id the result is still kPortableOk; only fetched tells the caller to
            // stop.
            fetched = fPos < fIds.size();
            if (fetched)
                id = fIds[fPos++];
            return kPortableOk;
        }

    private:
        QStringList fIds;
        qsizetype fPos = 0;
    };
    class TFakeContent : public IPortableDeviceContent
    {
    public:
        TFakeContent(TFakePortableDevices* m, QString dev, int conn) : fM(m), fDev(std::move(dev)), fConn(conn) {}
        std::unique_ptr<IPortableObjectEnum> EnumObjects(const QString& parentId, TPortableResult& hr) override
        {
            std::function<void(const QString&)> hook;
            {
                std::lock_guard g(fM->fLock);
                // Counted before the connection is checked, so attempts on a pulled device count
                // too.
                ++fM->fEnums[parentId];
                hook = fM->fDevices[fDev].onEnum;
            }
            if (hook)
                hook(parentId);
            std::lock_guard g(fM->fLock);
            // Looked up after the hook, so a device the hook pulls makes this listing fail.
            TDevice* d = live(hr);
            if (!d)
                return nullptr;
            QStringList ids;
            for (const TObject& o : d->objects) {
                // An unknown parent matches nothing and gives an empty list, not an error.
                if (o.parent == parentId)
                    ids << o.id;
            }
            return std::make_unique<TFakeEnum>(ids);
        }
        std::optional<TPortableObjectValues> GetValues(const QString& objectId, TPortableResult& hr) override
        {
            std::lock_guard g(fM->fLock);
            TDevice* d = live(hr);
            if (!d)
                return std::nullopt;
            if (objectId == kPortableDeviceObjectId)
                return d->values;
            for (const TObject& o : d->objects) {
                if (o.id == objectId)
                    return o.values;
            }
            hr = kPortableNotFound;
            return std::nullopt;
        }
        std::unique_ptr<IPortableResourceStream> GetStream(const QString& objectId, quint32& optimal,
                                                           TPortableResult& hr) override
        {
            std::lock_guard g(fM->fLock);
            TDevice* d = live(hr);
            if (!d)
                return nullptr;
            optimal = d->optimalTransferSize;
            for (const TObject& o : d->objects) {
                if (o.id == objectId && o.hasResource) {
                    ++fM->fStreams;
                    // The stream keeps its own bytes, so later edits of the object do not change a
                    // transfer already started.
                    return std::make_unique<TFakeStream>(fM, fDev, fConn, o.bytes);
                }
            }
            hr = kPortableNotFound;
            return nullptr;
        }

    private:
        // Finds the device if it is still plugged under the connection this content was opened
        // with, and sets hr either way. The caller holds fLock, and the pointer is good only while
        // it does.
        TDevice* live(TPortableResult& hr)
        {
            auto it = fM->fDevices.find(fDev);
            if (it == fM->fDevices.end() || !it->second.plugged || it->second.connection != fConn) {
                hr = kPortableNotConnected;
                return nullptr;
            }
            hr = kPortableOk;
            return &it->second;
        }
        TFakePortableDevices* fM;
        QString fDev;
        int fConn;
    };
    class TFakeDevice : public IPortableDevice
    {
    public:
        explicit TFakeDevice(TFakePortableDevices* m) : fM(m) {}
        TPortableResult Open(const QString& id, const TPortableClientInfo& client) override
        {
            std::lock_guard g(fM->fLock);
            // Noted even when the open then fails, so a test can check how the client introduced
            // itself.
            fM->fClientName = client.name;
            auto it = fM->fDevices.find(id);
            if (it == fM->fDevices.end() || !it->second.plugged)
                return kPortableNotConnected;
            fId = id;
            // Fixes the connection for all content made from this device; opening again picks up
            // the current number and so recovers after a replug.
            fConn = it->second.connection;
            return kPortableOk;
        }
        IPortableDeviceContentPtr Content(TPortableResult& hr) override
        {
            // Only asks whether an Open ever succeeded. For a device pulled since then, content is
            // still handed out and its first call fails.
            if (fId.isEmpty()) {
                hr = kPortableNotConnected;
                return nullptr;
            }
            hr = kPortableOk;
            return std::make_shared<TFakeContent>(fM, fId, fConn);
        }

    private:
        TFakePortableDevices* fM;
        QString fId;
        int fConn = 0;
    };

public:
    // The read sizes transfers asked for, in order.
    std::vector<qint64> readSizes()
    {
        std::lock_guard g(fLock);
        return fReadSizes;
    }
    // How often the children of an object were listed.
    int enumsOf(const QString& parent)
    {
        std::lock_guard g(fLock);
        // A parent that was never listed gives 0.
        return fEnums[parent];
    }
    QString clientName()
    {
        std::lock_guard g(fLock);
        return fClientName;
    }

private:
    std::mutex fLock;
    std::map<QString, TDevice> fDevices;
    // One counter for all devices, raised before use, so real connections start at 1 and no number
    // is given out twice.
    int fConnections = 0;
    // Atomic because streamsOpened() reads it without the lock.
    std::atomic<int> fStreams{0};
    std::vector<qint64> fReadSizes;
    std::map<QString, int> fEnums;
    QString fClientName;
};
