#pragma once

#include "sources/bluetooth/bluetooth_service.h"

#include <QHash>
#include <QSet>
#include <condition_variable>
#include <thread>

// Reception by another program (the system's own OBEX daemon): the folder
// it fills is watched, and every new picture in it is announced once per
// reception period, when it has stopped growing.
class TBluetoothExternService : public TBluetoothServiceBase
{
public:
    // `id` and `pwd`: the device name and pairing code to show the customer.
    TBluetoothExternService(QStringList extSupported, QString id, QString pwd, int pollMs = 300);
    ~TBluetoothExternService() override;

    void SetReceptionEnabled(bool value) override;
    void SetAppTerminated(bool value) override;
    QString GetAdapterName() override { return fId; }
    QString GetAdapterPwd() override { return fPwd; }
    bool GetAdapterConnected() override { return !AppTerminated(); }

    // One look at the folder (what the watch does every poll period).
    void folderScan();

private:
    struct TSeen
    {
        qint64 size;
        qint64 modified;
    };

    void BluetoothFileWatch();
    bool Announced(const QString& name);

    const QString fId;
    const QString fPwd;
    const int fPollMs;
    std::mutex fSect; // the file lists, and the watch's wake-up
    std::condition_variable fWake;
    QSet<QString> fFileList;
    QHash<QString, TSeen> fLastSeen; // files still being written, as last scanned
    std::thread fWatch;
};
