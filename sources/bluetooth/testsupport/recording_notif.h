#pragma once

#include "foundation/texts/exceptions.h"
#include "sources/bluetooth/bluetooth_service.h"

#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <mutex>

// A notification target that writes down every call, as "start name 12",
// from whichever thread makes it, and lets a test wait for one.
class TRecordingNotif : public IBluetoothObexNotif
{
public:
    void OnRecvConnecStart(TBluetoothServiceBase*) override { Add(QStringLiteral("connect")); }
    void OnRecvFileStart(TBluetoothServiceBase*, const QString& name, qint32 length) override
    {
        Add(QStringLiteral("start %1 %2").arg(name).arg(length));
    }
    void OnRecvFileProgress(TBluetoothServiceBase*, const QString& name, qint32 received, qint32 length) override
    {
        Add(QStringLiteral("progress %1 %2/%3").arg(name).arg(received).arg(length));
    }
    void OnRecvFileEnd(TBluetoothServiceBase*, const QString& name, qint32 size) override
    {
        Add(QStringLiteral("end %1 %2").arg(name).arg(size));
    }
    void OnRecvConnecEnd(TBluetoothServiceBase*) override { Add(QStringLiteral("disconnect")); }
    bool OnRecvConnecError(TBluetoothServiceBase*, const std::exception& e) override
    {
        Add(QStringLiteral("error ") + ExceptionMessage(e));
        return true;
    }
    void OnServiceError(const std::exception& e) override { Add(QStringLiteral("service error ") + ExceptionMessage(e)); }
    void OnServiceReady() override { Add(QStringLiteral("ready")); }

    QStringList Calls() const
    {
        std::lock_guard lock(fLock);
        return fCalls;
    }
    // Waits (bounded, so a fault fails instead of hanging) until `call` was made.
    bool WaitFor(const QString& call)
    {
        std::unique_lock lock(fLock);
        return fChanged.wait_for(lock, std::chrono::seconds(10), [&] { return fCalls.contains(call); });
    }

private:
    void Add(const QString& call)
    {
        {
            std::lock_guard lock(fLock);
            fCalls << call;
        }
        fChanged.notify_all();
    }

    mutable std::mutex fLock;
    std::condition_variable fChanged;
    QStringList fCalls;
};

// A reception service with no transport of its own, for the engine's tests.
class TTestBluetoothService : public TBluetoothServiceBase
{
public:
    using TBluetoothServiceBase::TBluetoothServiceBase;
    QString GetAdapterName() override { return QStringLiteral("test adapter"); }
    QString GetAdapterPwd() override { return {}; }
    bool GetAdapterConnected() override { return true; }
};
