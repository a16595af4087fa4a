// The proxy factory behind IMainFrame.WebSvcInit and the requester record.
#include "foundation/tools/app_tools.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "labservice/soap/wvx_lab_client.h"

#include <gtest/gtest.h>

namespace {

TEST(WVXLabServiceInit, AddressFollowsTheConfiguredServer)
{
    struct Case
    {
        const char* server;
        bool offline;
        const char* address;
    };
    // The online rows check that a slash is added only when missing and that a path such as
    // /kiosk/ is kept. The offline rows must come back unchanged, whether or not they name a
    // service file.
    const Case cases[] = {
        {"https://lab.example/", false, "https://lab.example/WVXLabService.svc"},
        {"https://lab.example/kiosk/", false, "https://lab.example/kiosk/WVXLabService.svc"},
        {"https://lab.example", false, "https://lab.example/WVXLabService.svc"},
        {"http://127.0.0.1:8080/", true, "http://127.0.0.1:8080/"},
        {"http://127.0.0.1:8080/Offline.svc", true, "http://127.0.0.1:8080/Offline.svc"},
        {"", false, "WVXLabService.svc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        EXPECT_EQ(WVXLabServiceAddress(QString::fromLatin1(c.server), c.offline), QString::fromLatin1(c.address));
    }
}

TEST(WVXLabServiceInit, ConfiguresTheClientAndWarnsAboutPlainHttp)
{
    struct Case
    {
        const char* server;
        bool warned;
    };
    const Case cases[] = {{"https://lab.example/", false}, {"http://lab.example/", true}, {"HTTP://lab.example/", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        // A new capture for each row keeps the counts below from including lines logged for an
        // earlier row.
        TLogCapture log;
        auto client = TWVXLabServiceClient::Create();
        WVXLabServiceInit(*client, QString::fromLatin1(c.server), false);
        EXPECT_EQ(client->Url(), QString::fromLatin1(c.server) + QStringLiteral("WVXLabService.svc"));
        EXPECT_EQ(client->ConnectTimeoutMs(), 300000);
        EXPECT_EQ(client->ReceiveTimeoutMs(), 300000);
        // The logged address is compared with the full Url(), so this also expects LogSafeUrl to
        // leave these plain addresses unchanged.
        EXPECT_EQ(log.Count(QStringLiteral("Connecting to webService: ") + client->Url()), 1);
        EXPECT_EQ(log.Count(QStringLiteral("travel unencrypted")), c.warned ? 1 : 0);
    }
}

TEST(WVXLabServiceClient, TheQueuesFactoryMakesProxiesThatLiveAsLongAsTheirService)
{
    // The factory has to be registered before Create, which is expected to return the laboratory
    // client only because of it.
    RegisterWVXLabServiceClient();
    std::shared_ptr<TWebSvcClient> client = TWebSvcClient::Create();
    ASSERT_TRUE(dynamic_cast<TWVXLabServiceClient*>(client.get()));
    // The weak pointer observes the client without keeping it alive, so expiry shows exactly when
    // the last owner is gone.
    std::weak_ptr<TWebSvcClient> alive = client;
    std::shared_ptr<IWVXLabService> service = client->Service();
    // The service must be the client's own base subobject, not a separate object.
    EXPECT_EQ(static_cast<IWVXLabService*>(dynamic_cast<TWVXLabServiceClient*>(client.get())), service.get());
    // From here the service pointer is the only owner: the client must survive this reset and be
    // destroyed by the next one.
    client.reset();
    EXPECT_FALSE(alive.expired());
    service.reset();
    EXPECT_TRUE(alive.expired());
}

TEST(WVXLabAsker, ThePasswordIsKeptOnlyWrapped)
{
    auto asker = WVXLabAsker(QStringLiteral("kiosk"), QStringLiteral("s3cret"), QStringLiteral("4.2"));
    EXPECT_EQ(asker->Login(), QStringLiteral("kiosk"));
    EXPECT_EQ(asker->Version(), QStringLiteral("4.2"));
    EXPECT_EQ(asker->TypeDemandeur(), Demandeur_Profil::Consommateur);
    EXPECT_TRUE(asker->IsTypeDemandeurStored());
    // Compared with the wrapping function's own result, so the test does not fix the wrapped text
    // itself. The next check makes sure it differs from the clear password.
    EXPECT_EQ(asker->Password(), TAppTools::CrypterMotDePasseAppelService(QStringLiteral("s3cret")));
    EXPECT_NE(asker->Password(), QStringLiteral("s3cret"));
    EXPECT_FALSE(asker->IsCodeLangueStored());

    // An empty password stays empty after wrapping, yet still counts as stored: setting it to
    // empty is different from never setting it.
    WVXLabAskerSetPassword(*asker, QString());
    EXPECT_EQ(asker->Password(), QString());
    EXPECT_TRUE(asker->IsPasswordStored());
}

} // namespace
