#include "sources/bluetooth/bluetooth_service.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"

TBluetoothLimits BluetoothLimitsOf(const TConfig& cfg)
{
    TBluetoothLimits limits;
    limits.maxObjects = cfg.BluetoothMaxFileCount();
    limits.maxObjectBytes = qint64(cfg.BluetoothMaxFileSizeMB()) * 1024 * 1024;
    limits.maxPeriodBytes = qint64(cfg.BluetoothMaxTotalSizeMB()) * 1024 * 1024;
    return limits;
}

TBluetoothServiceBase::TBluetoothServiceBase(QStringList extSupported) : fExtSupported(std::move(extSupported)) {}

TBluetoothServiceBase::~TBluetoothServiceBase() = default;

void TBluetoothServiceBase::SetOutputPath(const QString& value)
{
    std::lock_guard lock(fLock);
    fOutputPath = value;
}

QString TBluetoothServiceBase::GetOutputPath() const
{
    std::lock_guard lock(fLock);
    return fOutputPath;
}

void TBluetoothServiceBase::SetReceptionEnabled(bool value)
{
    // Every turn-on starts a new period (a new customer); repeated turn-ons
    // while on do not.
    if (value && !fReceptionEnabled.exchange(true)) {
        fObjectsStored = 0;
        fBytesStored = 0;
    }
    else if (!value)
        fReceptionEnabled = false;
}

void TBluetoothServiceBase::SetAppTerminated(bool value)
{
    fAppTerminated = value;
}

TBluetoothLimits TBluetoothServiceBase::Limits() const
{
    std::lock_guard lock(fLock);
    return fLimits;
}

void TBluetoothServiceBase::SetLimits(const TBluetoothLimits& limits)
{
    std::lock_guard lock(fLock);
    fLimits = limits;
}

void TBluetoothServiceBase::ReportConnectionError(const std::exception& error, const QString& logText)
{
    IBluetoothObexNotif* notif = fNotif;
    if (!notif || !notif->OnRecvConnecError(this, error))
        LogError(logText, error);
}
