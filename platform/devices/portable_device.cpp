/*
 * Puts the libmtp and libgphoto2 backends behind one device manager and holds the small helpers
 * both can share. A refresh runs libmtp first, then libgphoto2, which asks through a callback
 * which USB places are already taken. The listed ids carry a backend prefix, and a device picks
 * its backend from that prefix when it is opened. After that, content calls go straight to the
 * chosen backend.
 */
#include "platform/devices/portable_device.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "platform/devices/portable_backends.h"

#include <QDir>
#include <cstring>

qint64 TPortableMemoryStream::Read(char* data, qint64 maxSize, TPortableResult& hr)
{
    hr = kPortableOk;
    const qint64 n = std::min(maxSize, qint64(fBytes.size()) - fPos);
    // Covers the end of the data and an empty buffer alike: both answer 0 with kPortableOk.
    if (n <= 0)
        return 0;
    std::memcpy(data, fBytes.constData() + fPos, size_t(n));
    fPos += n;
    return n;
}

TPortableResult TPortableIdListEnum::Next(QString& objectId, bool& fetched)
{
    fetched = fPos < fIds.size();
    if (fetched)
        objectId = fIds[fPos++];
    return kPortableOk;
}

QString PortableUsbSignature()
{
    // QDir sorts by name unless told otherwise, so the same set of devices gives the same string.
    // A directory that cannot be read gives an empty one.
    const QStringList names =
        QDir(QStringLiteral("/sys/bus/usb/devices")).entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    return names.join(QLatin1Char(','));
}

QString PortableIdEscape(const QString& name)
{
    // "%" has to go first, or the "%" of a fresh "%5C" would be escaped again. The name "a%5Cb"
    // becomes "a%255Cb".
    QString out = name;
    out.replace(QLatin1Char('%'), QLatin1String("%25"));
    out.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    return out;
}

QString PortableIdUnescape(const QString& text)
{
    // The reverse order of PortableIdEscape: "a%255Cb" holds no "%5C", so only its "%25" changes
    // and "a%5Cb" comes back. Undoing "%25" first would turn it into "a\b".
    QString out = text;
    out.replace(QLatin1String("%5C"), QLatin1String("\\"));
    out.replace(QLatin1String("%25"), QLatin1String("%"));
    return out;
}

namespace {

// Both libraries behind one list; a device id names its backend.
class TPortableDeviceManagerLinux : public IPortableDeviceManager
{
public:
    TPortableDeviceManagerLinux(std::shared_ptr<TPortableDeviceManagerMtp> mtp,
                                std::shared_ptr<TPortableDeviceManagerGphoto> gphoto)
        : fMtp(std::move(mtp)), fGphoto(std::move(gphoto))
    {
        // The weak pointer keeps the camera backend from prolonging the life of the phone backend;
        // once that is gone, no place counts as claimed.
        if (fMtp && fGphoto)
            fGphoto->SetClaimedPlaces([mtp = std::weak_ptr(fMtp)] {
                auto m = mtp.lock();
                return m ? m->claimedPlaces() : std::vector<TPortableUsbPlace>();
            });
    }

    TPortableResult RefreshDeviceList() override
    {
        TPortableResult hr = kPortableOk;
        // libmtp first: a phone it takes is not offered again as a camera.
        if (fMtp && (hr = fMtp->RefreshDeviceList()) != kPortableOk)
            LogDebugFmt(QStringLiteral("libmtp: RefreshDeviceList: hr=%u"), {hr});
        if (fGphoto) {
            const TPortableResult g = fGphoto->RefreshDeviceList();
            if (g != kPortableOk)
                LogDebugFmt(QStringLiteral("libgphoto2: RefreshDeviceList: hr=%u"), {g});
            // The first failure is the one returned, though the second backend is still refreshed.
            if (hr == kPortableOk)
                hr = g;
        }
        return hr;
    }

    TPortableResult GetDevices(QStringList& deviceIds) override
    {
        deviceIds.clear();
        QStringList part;
        // A backend that fails is left out of the list, and the call still succeeds with the
        // other's devices.
        if (fMtp && fMtp->GetDevices(part) == kPortableOk)
            deviceIds << part;
        if (fGphoto && fGphoto->GetDevices(part) == kPortableOk)
            deviceIds << part;
        return kPortableOk;
    }

    IPortableDevicePtr CreateDevice() override;

private:
    std::shared_ptr<TPortableDeviceManagerMtp> fMtp;
    std::shared_ptr<TPortableDeviceManagerGphoto> fGphoto;
};

// Holds a device of each backend, because the id that decides between them is known only at Open.
class TPortableDeviceLinux : public IPortableDevice
{
public:
    TPortableDeviceLinux(IPortableDevicePtr mtp, IPortableDevicePtr gphoto)
        : fMtp(std::move(mtp)), fGphoto(std::move(gphoto))
    {
    }
    TPortableResult Open(const QString& deviceId, const TPortableClientInfo& client) override
    {
        fChosen = deviceId.startsWith(QLatin1String("\\\\?\\mtp#")) ? fMtp : fGphoto;
        return fChosen ? fChosen->Open(deviceId, client) : kPortableNotFound;
    }
    IPortableDeviceContentPtr Content(TPortableResult& hr) override
    {
        if (!fChosen) {
            hr = kPortableNotConnected;
            return nullptr;
        }
        return fChosen->Content(hr);
    }

private:
    IPortableDevicePtr fMtp;
    IPortableDevicePtr fGphoto;
    IPortableDevicePtr fChosen;
};

// Defined down here because it needs the complete TPortableDeviceLinux.
IPortableDevicePtr TPortableDeviceManagerLinux::CreateDevice()
{
    return std::make_shared<TPortableDeviceLinux>(fMtp ? fMtp->CreateDevice() : nullptr,
                                                  fGphoto ? fGphoto->CreateDevice() : nullptr);
}

}  // namespace

IPortableDeviceManagerPtr CreatePortableDeviceManager()
{
    std::shared_ptr<TPortableDeviceManagerMtp> mtp = std::make_shared<TPortableDeviceManagerMtp>();
    std::shared_ptr<TPortableDeviceManagerGphoto> gphoto;
    try {
        gphoto = std::make_shared<TPortableDeviceManagerGphoto>();
    } catch (const std::exception& e) {
        // Without camera support the pointer stays null, which the manager and its devices check
        // for, so phones still work.
        LogInfo(QStringLiteral("libgphoto2 not available: cameras are not listed"), e);
    }
    return std::make_shared<TPortableDeviceManagerLinux>(std::move(mtp), std::move(gphoto));
}
