#pragma once

#include <QString>
#include <functional>
#include <memory>

class IWVXLabService;

// The SOAP client object behind a worker queue's laboratory proxy. A worker
// makes one through the factory that the lab service client registers, has
// the main frame configure it (IQueueMainFrame::WebSvcInit) and keeps its
// IWVXLabService; holding that interface keeps the client alive. No client
// is shared between threads.
class TWebSvcClient
{
public:
    virtual ~TWebSvcClient();

    using TFactory = std::function<std::shared_ptr<TWebSvcClient>()>;
    static void SetFactory(TFactory factory);
    // A new client; raises when no factory is registered.
    static std::shared_ptr<TWebSvcClient> Create();

    const QString& Url() const { return fUrl; }
    void SetUrl(const QString& url) { fUrl = url; }
    int ConnectTimeoutMs() const { return fConnectTimeoutMs; }
    void SetConnectTimeoutMs(int ms) { fConnectTimeoutMs = ms; }
    int ReceiveTimeoutMs() const { return fReceiveTimeoutMs; }
    void SetReceiveTimeoutMs(int ms) { fReceiveTimeoutMs = ms; }

    // The laboratory interface of this client; it shares the client's ownership.
    virtual std::shared_ptr<IWVXLabService> Service() = 0;

private:
    QString fUrl;
    int fConnectTimeoutMs = 0;
    int fReceiveTimeoutMs = 0;
};
