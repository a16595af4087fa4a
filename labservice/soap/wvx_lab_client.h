#pragma once

#include "foundation/tasks/web_svc_client.h"
#include "labservice/soap/wvx_lab_proxy.h"

#include <QString>
#include <memory>

// The SOAP client object behind a worker queue's laboratory proxy: the
// queue's client seam (address and time-outs set by the main frame's
// WebSvcInit) over the HTTP proxy. Its IWVXLabService shares the object's
// ownership, so the queue's reference keeps it alive.
class TWVXLabServiceClient : public TWebSvcClient,
                             public TWVXLabServiceProxy,
                             public std::enable_shared_from_this<TWVXLabServiceClient>
{
public:
    static std::shared_ptr<TWVXLabServiceClient> Create();
    std::shared_ptr<IWVXLabService> Service() override;

    // The queue's settings are the ones in force.
    using TWebSvcClient::ConnectTimeoutMs;
    using TWebSvcClient::ReceiveTimeoutMs;
    using TWebSvcClient::SetUrl;
    using TWebSvcClient::Url;

protected:
    QString CallUrl() const override { return TWebSvcClient::Url(); }
    int CallConnectTimeoutMs() const override { return ConnectTimeoutMs(); }
    int CallReceiveTimeoutMs() const override { return ReceiveTimeoutMs(); }

private:
    TWVXLabServiceClient() = default;
};

// Makes the worker queues build their proxies as TWVXLabServiceClient. Once,
// at start-up, before the first laboratory call.
void RegisterWVXLabServiceClient();

// What IMainFrame.WebSvcInit does to a queue's new client: the service
// address (the server address followed by "WVXLabService.svc", or the
// address alone when the station is configured offline), connect and
// receive time-outs of 300000 ms, the INFO line "Connecting to webService: ",
// and a warning when the address is plain http (the requester's password
// would travel unencrypted).
void WVXLabServiceInit(TWebSvcClient& client, const QString& serverAddress, bool serverOffline);
QString WVXLabServiceAddress(const QString& serverAddress, bool serverOffline);

// The requester record the main window holds: the login, the password only in
// the wrapped form the laboratory expects, the consumer profile, the
// program's version text for the service; no language code.
std::unique_ptr<Demandeur2> WVXLabAsker(const QString& login, const QString& clearPassword,
                                        const QString& version);
void WVXLabAskerSetPassword(Demandeur2& asker, const QString& clearPassword);
