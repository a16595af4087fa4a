#pragma once

#include "platform/devices/portable_device.h"

#include <QByteArray>
#include <QSet>
#include <functional>
#include <mutex>
#include <vector>

// The Linux backends behind CreatePortableDeviceManager.

// The bytes of an object read whole, handed out in pieces.
class TPortableMemoryStream : public IPortableResourceStream
{
public:
    explicit TPortableMemoryStream(QByteArray bytes) : fBytes(std::move(bytes)) {}
    qint64 Read(char* data, qint64 maxSize, TPortableResult& hr) override;

private:
    QByteArray fBytes;
    qint64 fPos = 0;
};

// Children listed whole, handed out one at a time.
class TPortableIdListEnum : public IPortableObjectEnum
{
public:
    explicit TPortableIdListEnum(QStringList ids) : fIds(std::move(ids)) {}
    TPortableResult Next(QString& objectId, bool& fetched) override;

private:
    QStringList fIds;
    qsizetype fPos = 0;
};

// A USB device by bus and device number, as both libraries see it.
struct TPortableUsbPlace
{
    unsigned bus = 0;
    unsigned device = 0;
    bool operator==(const TPortableUsbPlace&) const = default;
};

// Phones (MTP) through libmtp. Device ids start "\\?\mtp#".
class TPortableDeviceManagerMtp : public IPortableDeviceManager
{
public:
    TPortableDeviceManagerMtp();
    ~TPortableDeviceManagerMtp() override;

    TPortableResult RefreshDeviceList() override;
    TPortableResult GetDevices(QStringList& deviceIds) override;
    IPortableDevicePtr CreateDevice() override;

    // The USB places of the devices listed last: libgphoto2 leaves them alone.
    std::vector<TPortableUsbPlace> claimedPlaces();

    struct TSession;

private:
    struct TRegistry
    {
        std::mutex lock;
        std::vector<std::shared_ptr<TSession>> sessions;
    };
    std::shared_ptr<TRegistry> fReg;
    QString fUsbSeen;
    bool fListed = false;
};

// Cameras and PTP phones through libgphoto2. Device ids start "\\?\gphoto2#".
class TPortableDeviceManagerGphoto : public IPortableDeviceManager
{
public:
    TPortableDeviceManagerGphoto();
    ~TPortableDeviceManagerGphoto() override;

    TPortableResult RefreshDeviceList() override;
    TPortableResult GetDevices(QStringList& deviceIds) override;
    IPortableDevicePtr CreateDevice() override;

    // USB places another backend serves; asked at every refresh.
    void SetClaimedPlaces(std::function<std::vector<TPortableUsbPlace>()> claimed) { fClaimed = std::move(claimed); }
    // A camera that detection does not find, listed at every refresh (for
    // example model "Directory Browse" on port "disk:/some/folder").
    void AddCamera(const QString& model, const QString& port);
    // Detection finds mounted memory cards as "disk:" cameras; those are
    // drives, so they are skipped unless asked for.
    void SetDetectDiskPorts(bool value) { fDetectDiskPorts = value; }
    // Whether the library found its camera drivers.
    bool HasDriver(const QString& model);

    struct TSession;
    struct TLibrary;

private:
    struct TRegistry
    {
        std::mutex lock;
        std::vector<std::shared_ptr<TSession>> sessions;
    };
    std::shared_ptr<TLibrary> fLib;
    std::shared_ptr<TRegistry> fReg;
    std::function<std::vector<TPortableUsbPlace>()> fClaimed;
    std::vector<std::pair<QString, QString>> fExtra;
    std::vector<std::pair<QString, QString>> fDetected;
    QString fUsbSeen;
    bool fListed = false;
    bool fDetectDiskPorts = false;
};

// The USB devices plugged in now, as the kernel names them: detection runs
// again only when it changes (libgphoto2 leaks a little at every detection).
QString PortableUsbSignature();

// Names in object ids: "\" separates levels, so it and "%" are escaped.
QString PortableIdEscape(const QString& name);
QString PortableIdUnescape(const QString& text);
