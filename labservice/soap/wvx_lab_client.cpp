/*
 * Creates the laboratory client that a worker queue uses, gives it its address and time-outs, and
 * builds the requester record passed to operations. Registration installs Create as the queue's
 * factory; WVXLabServiceInit then has to run on a client before its calls have an address.
 */
#include "labservice/soap/wvx_lab_client.h"

#include "foundation/log/log_file.h"
#include "foundation/tools/app_tools.h"
#include "labservice/net/http_client.h"

std::shared_ptr<TWVXLabServiceClient> TWVXLabServiceClient::Create()
{
    // The constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<TWVXLabServiceClient>(new TWVXLabServiceClient());
}

std::shared_ptr<IWVXLabService> TWVXLabServiceClient::Service()
{
    // The aliasing constructor shares the client's reference count but points at its
    // IWVXLabService base. shared_from_this needs an object already held by a shared_ptr, which
    // Create guarantees.
    return std::shared_ptr<IWVXLabService>(shared_from_this(), static_cast<IWVXLabService*>(this));
}

void RegisterWVXLabServiceClient()
{
    TWebSvcClient::SetFactory([] { return TWVXLabServiceClient::Create(); });
}

QString WVXLabServiceAddress(const QString& serverAddress, bool serverOffline)
{
    if (serverOffline)
        return serverAddress;
    // "https://lab.example" would otherwise become "https://lab.exampleWVXLabService.svc".
    const bool needsSlash = !serverAddress.isEmpty() && !serverAddress.endsWith(QLatin1Char('/'));
    // An empty address gets no slash and gives just "WVXLabService.svc".
    return serverAddress + (needsSlash ? QStringLiteral("/") : QString()) + QStringLiteral("WVXLabService.svc");
}

void WVXLabServiceInit(TWebSvcClient& client, const QString& serverAddress, bool serverOffline)
{
    const QString url = WVXLabServiceAddress(serverAddress, serverOffline);
    client.SetUrl(url);
    client.SetConnectTimeoutMs(300000);
    client.SetReceiveTimeoutMs(300000);
    LogInfo(QStringLiteral("Connecting to webService: ") + THttpClient::LogSafeUrl(url));
    if (url.startsWith(QStringLiteral("http:"), Qt::CaseInsensitive))
        LogWarn(QStringLiteral("The laboratory's web service is reached over plain http: the requester's "
                               "login and password travel unencrypted (%1)")
                    .arg(THttpClient::LogSafeUrl(url)));
}

void WVXLabAskerSetPassword(Demandeur2& asker, const QString& clearPassword)
{
    asker.SetPassword(TAppTools::CrypterMotDePasseAppelService(clearPassword));
}

std::unique_ptr<Demandeur2> WVXLabAsker(const QString& login, const QString& clearPassword, const QString& version)
{
    auto asker = std::make_unique<Demandeur2>();
    asker->SetVersion(version);
    asker->SetLogin(login);
    asker->SetTypeDemandeur(Demandeur_Profil::Consommateur);
    WVXLabAskerSetPassword(*asker, clearPassword);
    return asker;
}
