#include "sources/bluetooth/bluetooth_obex_service.h"

#include "foundation/texts/exceptions.h"
#include "sources/bluetooth/obex_link.h"
#include "sources/bluetooth/obex_service_record.h"
#include "sources/bluetooth/obex_session.h"

#include <QBluetoothLocalDevice>
#include <QBluetoothServer>
#include <QBluetoothSocket>
#include <QDir>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <future>
#include <unistd.h>

namespace {

constexpr int kAcceptWaitMs = 100;

QString ServerErrorText(QBluetoothServer::Error error)
{
    switch (error) {
    case QBluetoothServer::PoweredOffError:
        return QStringLiteral("the adapter is powered off");
    case QBluetoothServer::InputOutputError:
        return QStringLiteral("input/output error");
    case QBluetoothServer::ServiceAlreadyRegisteredError:
        return QStringLiteral("the service is already registered");
    case QBluetoothServer::UnsupportedProtocolError:
        return QStringLiteral("RFCOMM is not supported");
    case QBluetoothServer::MissingPermissionsError:
        return QStringLiteral("missing permissions");
    default:
        return QStringLiteral("error %1").arg(int(error));
    }
}

} // namespace

// The server and its record belong to this thread: it opens them, accepts
// and serves, and closes them when the service terminates.
class TBluetoothObexService::TListenThread : public QThread
{
public:
    explicit TListenThread(TBluetoothObexService& service) : fService(service) {}

    // Starts the thread and waits until the server is open; the failure's text, or empty.
    QString StartAndWaitOpen()
    {
        std::future<QString> opened = fOpened.get_future();
        start();
        return opened.get();
    }

protected:
    void run() override
    {
        bool told = false;
        const auto tell = [&](const QString& failure) {
            told = true;
            fOpened.set_value(failure);
        };
        const QString failure = fService.BluetoothListen(tell);
        if (!told)
            fOpened.set_value(failure);
    }

private:
    TBluetoothObexService& fService;
    std::promise<QString> fOpened;
};

TBluetoothObexService::TBluetoothObexService(QStringList extSupported) : TBluetoothServiceBase(std::move(extSupported))
{
    const QList<QBluetoothHostInfo> hosts = QBluetoothLocalDevice::allDevices();
    if (hosts.isEmpty())
        return;
    const QBluetoothLocalDevice device(hosts.first().address());
    if (!device.isValid() || device.hostMode() == QBluetoothLocalDevice::HostPoweredOff)
        return;
    fAdapterName = device.name();
    fAdapterAddress = hosts.first().address().toString();
    fThread = std::make_unique<TListenThread>(*this);
    const QString failure = fThread->StartAndWaitOpen();
    if (!failure.isEmpty()) {
        fThread->wait();
        throw Exception(QStringLiteral("TBluetoothObexService.Create: ") + failure);
    }
    fAdapterConnected = true;
}

TBluetoothObexService::~TBluetoothObexService()
{
    SetAppTerminated(true);
    if (fThread)
        fThread->wait();
}

void TBluetoothObexService::SetOutputPath(const QString& value)
{
    TBluetoothServiceBase::SetOutputPath(value);
    GetOutputPath();
}

QString TBluetoothObexService::GetOutputPath() const
{
    const QString path = TBluetoothServiceBase::GetOutputPath();
    if (path.isEmpty() || !QDir().mkpath(path))
        throw Exception(QStringLiteral("TBluetoothObexService.OutputPath: output path=") + path +
                        QStringLiteral(" creation failure"));
    return path;
}

QString TBluetoothObexService::GetAdapterName()
{
    return fAdapterConnected ? fAdapterName : QString();
}

bool TBluetoothObexService::GetAdapterConnected()
{
    return fAdapterConnected && !(fThread && fThread->isFinished());
}

QString TBluetoothObexService::BluetoothListen(const std::function<void(const QString&)>& opened)
{
    const QBluetoothAddress address(fAdapterAddress);
    QBluetoothServer server(QBluetoothServiceInfo::RfcommProtocol);
    server.setSecurityFlags(QBluetooth::Security::NoSecurity);
    if (!server.listen(address))
        return QStringLiteral("RFCOMM server not opened: ") + ServerErrorText(server.error());
    QBluetoothServiceInfo record = ObexPushServiceRecord(quint8(server.serverPort()));
    if (!record.registerService(address))
        return QStringLiteral("Object Push record not registered (does the system's OBEX daemon hold the push "
                              "profile? Then use BluetoothMode BluetoothExtern)");
    opened(QString());
    while (!AppTerminated()) {
        if (!server.hasPendingConnections()) {
            QEventLoop wait;
            QTimer::singleShot(kAcceptWaitMs, &wait, &QEventLoop::quit);
            QObject::connect(&server, &QBluetoothServer::newConnection, &wait, &QEventLoop::quit);
            wait.exec();
            continue;
        }
        // Its read notifier stays idle: this thread runs no events while it serves.
        const std::unique_ptr<QBluetoothSocket> socket(server.nextPendingConnection());
        const int fd = socket ? ::dup(socket->socketDescriptor()) : -1;
        if (fd < 0)
            continue;
        try {
            ObexConnectionServe(*this, std::make_unique<TObexFdLink>(fd));
        } catch (const std::exception& e) {
            ReportConnectionError(e, QStringLiteral("TBluetoothObexService.BluetoothListen: Connection end on error"));
        }
    }
    record.unregisterService();
    server.close();
    return {};
}
