#pragma once

#include "sources/bluetooth/bluetooth_notif.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>

class TConfig;

// What one reception period (reception turned on until turned off) may
// bring in: a phone could otherwise fill the disk.
struct TBluetoothLimits
{
    qint32 maxObjects = 1000;
    qint64 maxObjectBytes = 200LL * 1024 * 1024;
    // All objects together, the partial one included.
    qint64 maxPeriodBytes = 2048LL * 1024 * 1024;
};
TBluetoothLimits BluetoothLimitsOf(const TConfig& cfg);

// A Bluetooth reception service: where received files go, whether reception
// is on, and the target told about each step. The main thread writes the
// flags and the target; the service's background thread reads them between
// waits.
class TBluetoothServiceBase
{
public:
    // `extSupported` holds masks like "*.jpg" (the form TFileTools::GetFiles takes).
    explicit TBluetoothServiceBase(QStringList extSupported);
    virtual ~TBluetoothServiceBase();
    TBluetoothServiceBase(const TBluetoothServiceBase&) = delete;
    TBluetoothServiceBase& operator=(const TBluetoothServiceBase&) = delete;

    virtual void SetOutputPath(const QString& value);
    virtual QString GetOutputPath() const;
    virtual void SetReceptionEnabled(bool value);
    virtual void SetAppTerminated(bool value);
    virtual QString GetAdapterName() = 0;
    virtual QString GetAdapterPwd() = 0;
    virtual bool GetAdapterConnected() = 0;

    bool ReceptionEnabled() const { return fReceptionEnabled; }
    bool AppTerminated() const { return fAppTerminated; }
    // Not owned; notifications are skipped while none is set.
    IBluetoothObexNotif* Notif() const { return fNotif; }
    void SetNotif(IBluetoothObexNotif* notif) { fNotif = notif; }
    const QStringList& ExtSupported() const { return fExtSupported; }

    TBluetoothLimits Limits() const;
    void SetLimits(const TBluetoothLimits& limits);
    // Objects stored since reception was last turned on, and their bytes.
    qint32 ObjectsStored() const { return fObjectsStored; }
    qint64 BytesStored() const { return fBytesStored; }
    void NoteObjectStored(qint64 bytes)
    {
        ++fObjectsStored;
        fBytesStored += bytes;
    }

    // Offers a failed connection or scan to the target, else logs it under `logText`.
    void ReportConnectionError(const std::exception& error, const QString& logText);

private:
    const QStringList fExtSupported;
    std::atomic<bool> fAppTerminated{false};
    std::atomic<bool> fReceptionEnabled{false};
    std::atomic<IBluetoothObexNotif*> fNotif{nullptr};
    std::atomic<qint32> fObjectsStored{0};
    std::atomic<qint64> fBytesStored{0};
    mutable std::mutex fLock; // the path and the limits
    QString fOutputPath;
    TBluetoothLimits fLimits;
};
