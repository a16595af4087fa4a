#pragma once

#include "sources/bluetooth/obex_link.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TBluetoothServiceBase;
struct TBluetoothLimits;
class QTemporaryFile;

// One connection of the object-push server: assembles the peer's packets
// from the byte stream and answers them. Owns its link.
class TBluetoothObexBuffer
{
public:
    TBluetoothObexBuffer(TBluetoothServiceBase& service, std::unique_ptr<IObexLink> link);
    virtual ~TBluetoothObexBuffer();
    TBluetoothObexBuffer(const TBluetoothObexBuffer&) = delete;
    TBluetoothObexBuffer& operator=(const TBluetoothObexBuffer&) = delete;

    // False once the connection is to end.
    bool ProcessRecvData(const QByteArray& bytes);
    IObexLink& Link() { return *fLink; }

protected:
    virtual bool ProcessRecvFrame(const QByteArray& packet) = 0;
    void Send(const QByteArray& bytes) { fLink->Send(bytes); }

    TBluetoothServiceBase& fService;
    qint32 flgBufMax = 0;
    qint32 fObjCountToRecv = 0;

private:
    std::unique_ptr<IObexLink> fLink;
    QByteArray fbytesFrame;
    qint32 fLenFrame = -1;
};

// The push server's side: CONNECT, PUT and DISCONNECT; each object is
// written aside in the output folder and renamed to its plain name once
// whole and of the announced length.
class TBluetoothObexBufferServer : public TBluetoothObexBuffer
{
public:
    TBluetoothObexBufferServer(TBluetoothServiceBase& service, std::unique_ptr<IObexLink> link);
    ~TBluetoothObexBufferServer() override;

    // The response codes this side sends.
    static constexpr quint8 kSuccess = 0xA0;
    static constexpr quint8 kContinue = 0x90;
    static constexpr quint8 kServiceUnavailableNoFinal = 0x53;
    static constexpr quint8 kForbidden = 0xC3;
    static constexpr quint8 kEntityTooLarge = 0xCD;

protected:
    bool ProcessRecvFrame(const QByteArray& packet) override;

private:
    bool connectFrame(const QByteArray& packet);
    bool putFrame(const QByteArray& packet);
    void refuse(quint8 code, const QString& why);
    static QString periodFull(const TBluetoothLimits& limits);
    void tempStreamWrite(const char* data, qint32 count);
    void tempStreamFinalize();
    void tempStreamCancel();
    QString storeAside(const QString& tempPath);

    QString fFileName;
    qint32 fFileLength = -2; // -2: no object; -1: no length announced
    qint32 fFileWritten = 0;
    std::unique_ptr<QTemporaryFile> fFileStm;
};

// Serves one accepted connection until it ends: the start and end
// notifications, the packets, and the partial object dropped. A failure
// leaves after the end notification.
void ObexConnectionServe(TBluetoothServiceBase& service, std::unique_ptr<IObexLink> link);
