#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// Phones, tablets and cameras reached over USB: a device lists storages
// (functional objects) under its device object, each storage a tree of
// folder and file objects known by opaque ids; a file's bytes are read
// through a stream. Every call answers a result code instead of raising, so
// the caller decides what a missing device means.

// 0 is success; the others keep the values the system's codes have, so a
// logged code reads the same on every station.
using TPortableResult = quint32;
inline constexpr TPortableResult kPortableOk = 0;
inline constexpr TPortableResult kPortableFailed = 0x80004005u;
inline constexpr TPortableResult kPortableNotConnected = 0x8007048Fu;
inline constexpr TPortableResult kPortableNotFound = 0x80070490u;

// The id of the object every device lists its storages under.
inline const QString kPortableDeviceObjectId = QStringLiteral("DEVICE");

enum TPortableContentType { pct_other, pct_folder, pct_functionalObject, pct_image };

// What a device says of one object. The device object also names the device.
struct TPortableObjectValues
{
    QString name;
    QString originalFileName;
    TPortableContentType contentType = pct_other;
    QDateTime dateCreated;  // invalid when the device gives none
    qint64 size = -1;
    QString friendlyName;
    QString model;
    QString manufacturer;
};

// The children of one object, one at a time.
class IPortableObjectEnum
{
public:
    virtual ~IPortableObjectEnum() = default;
    // fetched false (with kPortableOk) at the end.
    virtual TPortableResult Next(QString& objectId, bool& fetched) = 0;
};

// The bytes of a file object.
class IPortableResourceStream
{
public:
    virtual ~IPortableResourceStream() = default;
    // Bytes read, 0 at the end, -1 on failure with hr set.
    virtual qint64 Read(char* data, qint64 maxSize, TPortableResult& hr) = 0;
};

// The objects of an open device. Usable from several threads.
class IPortableDeviceContent
{
public:
    virtual ~IPortableDeviceContent() = default;
    // Null with hr set on failure.
    virtual std::unique_ptr<IPortableObjectEnum> EnumObjects(const QString& parentId, TPortableResult& hr) = 0;
    virtual std::optional<TPortableObjectValues> GetValues(const QString& objectId, TPortableResult& hr) = 0;
    // optimalTransferSize: the read size the device prefers, 0 when it has none.
    virtual std::unique_ptr<IPortableResourceStream> GetStream(const QString& objectId, quint32& optimalTransferSize,
                                                               TPortableResult& hr) = 0;
};
using IPortableDeviceContentPtr = std::shared_ptr<IPortableDeviceContent>;

// Who asks: the program's name and version.
struct TPortableClientInfo
{
    QString name;
    int majorVersion = 1;
    int minorVersion = 0;
    int revision = 1;
};

class IPortableDevice
{
public:
    virtual ~IPortableDevice() = default;
    virtual TPortableResult Open(const QString& deviceId, const TPortableClientInfo& client) = 0;
    // Null with hr set when the device is not open or is gone.
    virtual IPortableDeviceContentPtr Content(TPortableResult& hr) = 0;
};
using IPortableDevicePtr = std::shared_ptr<IPortableDevice>;

class IPortableDeviceManager
{
public:
    virtual ~IPortableDeviceManager() = default;
    // Looks for devices plugged in or pulled out since the last call.
    virtual TPortableResult RefreshDeviceList() = 0;
    virtual TPortableResult GetDevices(QStringList& deviceIds) = 0;
    virtual IPortableDevicePtr CreateDevice() = 0;
};
using IPortableDeviceManagerPtr = std::shared_ptr<IPortableDeviceManager>;

// The devices of this machine: phones through libmtp; cameras, and phones
// that speak only PTP, through libgphoto2 (a USB device libmtp takes is not
// offered twice). Raises when neither library can start.
IPortableDeviceManagerPtr CreatePortableDeviceManager();
