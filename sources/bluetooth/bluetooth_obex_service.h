#pragma once

#include "sources/bluetooth/bluetooth_service.h"

#include <functional>
#include <memory>

// Reception by the station itself: an RFCOMM server with the Object Push
// service record on the first Bluetooth adapter, served one connection at a
// time on the service's own thread. Without a powered adapter the object is
// made but listens to nothing (AdapterConnected is false); an adapter whose
// server or record cannot be opened raises from the constructor.
class TBluetoothObexService : public TBluetoothServiceBase
{
public:
    explicit TBluetoothObexService(QStringList extSupported);
    // Stops the thread before anything it uses is released.
    ~TBluetoothObexService() override;

    // Both create the folder with its parents, or raise.
    void SetOutputPath(const QString& value) override;
    QString GetOutputPath() const override;
    QString GetAdapterName() override;
    QString GetAdapterPwd() override { return {}; }
    bool GetAdapterConnected() override;

private:
    class TListenThread;
    QString BluetoothListen(const std::function<void(const QString&)>& opened);

    QString fAdapterName;
    QString fAdapterAddress;
    bool fAdapterConnected = false;
    std::unique_ptr<TListenThread> fThread;
};
