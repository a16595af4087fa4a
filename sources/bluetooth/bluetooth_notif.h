#pragma once

#include <QString>
#include <exception>

class TBluetoothServiceBase;

// What a Bluetooth reception service tells its target (the main window).
// The service calls the first six from its own background thread; the last
// two are the main window's calls on the guidance screen. Lengths and sizes
// are what the peer announced or sent (-1: no length announced).
class IBluetoothObexNotif
{
public:
    virtual void OnRecvConnecStart(TBluetoothServiceBase* sender) = 0;
    virtual void OnRecvFileStart(TBluetoothServiceBase* sender, const QString& fileName, qint32 fileLength) = 0;
    virtual void OnRecvFileProgress(TBluetoothServiceBase* sender, const QString& fileName, qint32 received,
                                    qint32 fileLength) = 0;
    virtual void OnRecvFileEnd(TBluetoothServiceBase* sender, const QString& fileName, qint32 fileSize) = 0;
    virtual void OnRecvConnecEnd(TBluetoothServiceBase* sender) = 0;
    // True when the target handled the error; otherwise the service logs it.
    virtual bool OnRecvConnecError(TBluetoothServiceBase* sender, const std::exception& error) = 0;
    virtual void OnServiceError(const std::exception& error) = 0;
    virtual void OnServiceReady() = 0;

protected:
    ~IBluetoothObexNotif() = default;
};
