#pragma once

#include "tools/labsim/sim/file_transfer_page.h"
#include "tools/labsim/sim/lab_service_page.h"
#include "tools/labsim/sim/lab_shop.h"
#include "tools/labsim/sim/labsim_server.h"
#include "tools/labsim/sim/payment_pages.h"

#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>

// The simulator for one test: a fresh root folder, one transfer account, the
// web service over a fresh copy of the demonstration shop, a server on an
// ephemeral loopback port; all gone when the fixture is.
class TLabSimFixture
{
public:
    static constexpr const char* kLogin = "station";
    static constexpr const char* kPassword = "p\xC3\xA4ss w0rd";
    // The demonstration shop's accounts: the station account most tests log
    // in with (a customer-mode account), the shop's kiosk, a consumer, the shop.
    static constexpr const char* kKioskLogin = "kiosk";
    static constexpr const char* kKioskPassword = "demo";
    static constexpr const char* kShopKioskLogin = "shop-kiosk";
    static constexpr const char* kShopKioskPassword = "demo";
    static constexpr int kShopKioskId = 103;
    // A second kiosk of the shop, whose customers pay by card.
    static constexpr const char* kCardKioskLogin = "card-kiosk";
    static constexpr const char* kCardKioskPassword = "demo";
    static constexpr int kCardKioskId = 105;
    // A station account priced in packs, 25 packs left.
    static constexpr const char* kPacksLogin = "packs";
    static constexpr const char* kPacksPassword = "demo";
    static constexpr const char* kConsumerLogin = "alice";
    static constexpr const char* kConsumerPassword = "alice";
    static constexpr int kKioskId = 101;
    static constexpr int kConsumerId = 102;
    static constexpr int kShopId = 1;

    // salt: the one the page expects; empty takes the laboratory's.
    explicit TLabSimFixture(const std::string& salt = {});
    // A server with these limits, and the web service's body limit.
    explicit TLabSimFixture(const TLabSimLimits& limits,
                            size_t soapBodyLimit = TLabSimLabServicePage::kDefaultBodyLimit);
    ~TLabSimFixture();

    // The station's server address for this simulator ("127.0.0.1:port").
    QString Address() const;
    // The configured server address of a station using this simulator
    // ("http://127.0.0.1:port/") and the web service's address.
    QString ServerUrl() const;
    QString ServiceUrl() const;
    int Port() const { return fServer.Port(); }
    const std::filesystem::path& Root() const { return fRoot; }
    // A path under the root, for seeding and checking files.
    QString RootPath(const QString& relative) const;
    TLabSimServer& Server() { return fServer; }
    const TLabSimServer& Server() const { return fServer; }
    TLabSimFaults& Faults() { return fServer.Faults(); }
    const TLabSimFileTransferPage& Page() const { return *fPage; }
    // A station's configured salt from now on; empty: the laboratory's.
    void SetCredentialSalt(const std::string& salt);
    TLabSimShop& Shop() { return *fShop; }
    // The laboratory's payment and privacy-policy pages.
    TLabSimPaymentPages& Payments() { return *fPayments; }
    // The shop's catalogue pictures copied into the transfer folder under
    // "resource/" (again after a test changed them); not done unasked, so
    // the folder starts empty.
    void PublishResources();
    // An order of the consumer's, registered as a station's sending
    // registers it: `prints` prints at 0.25 each. Its laboratory id.
    qint32 PlaceConsumerOrder(int prints);
    // The shop's folder, for checking what the service stored.
    QString ShopPath(const QString& relative) const;

private:
    TLabSimFixture(const std::string& salt, const TLabSimLimits& limits, size_t soapBodyLimit);

    QTemporaryDir fDir;
    std::filesystem::path fRoot;
    TLabSimServer fServer;
    std::unique_ptr<TLabSimFileTransferPage> fPage;
    std::unique_ptr<TLabSimShop> fShop;
    std::unique_ptr<TLabSimLabServicePage> fServicePage;
    std::unique_ptr<TLabSimPaymentPages> fPayments;
};
