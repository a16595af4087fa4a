/*
 * Builds a complete simulator in a temporary folder and takes it down again. The public
 * constructors hand over to one private constructor, which sets up the folder, the shop and the
 * pages, registers the pages and then starts the server. Addresses are built from the server's
 * port, so they hold only once it has started. Orders and resources go straight to the shop
 * object, not over HTTP.
 */
#include "tools/labsim/sim/labsim_fixture.h"

#include "labservice/contract/records.h"
#include "labservice/soap/wvx_lab_client.h"

#include <stdexcept>

TLabSimFixture::TLabSimFixture(const std::string& salt)
    : TLabSimFixture(salt, {}, TLabSimLabServicePage::kDefaultBodyLimit)
{
}

TLabSimFixture::TLabSimFixture(const TLabSimLimits& limits, size_t soapBodyLimit)
    : TLabSimFixture(std::string(), limits, soapBodyLimit)
{
}

TLabSimFixture::TLabSimFixture(const std::string& salt, const TLabSimLimits& limits, size_t soapBodyLimit)
    : fServer(limits)
{
    if (!fDir.isValid())
        throw std::runtime_error("TLabSimFixture: no temporary folder");
    fRoot = std::filesystem::path(fDir.path().toStdString()) / "root";
    fPage = std::make_unique<TLabSimFileTransferPage>(TLabSimFileTransferOptions{
        fRoot,
        {{kLogin, kPassword}},
        salt.empty() ? std::string(TLabSimFileTransferPage::kDefaultSalt) : salt,
    });
    // canonical throws for a path that does not exist, so it runs only once the page has been
    // built on that folder.
    fRoot = std::filesystem::canonical(fRoot);
    const QString shop = fDir.path() + QStringLiteral("/shop");
    TLabSimShop::SeedDemo(shop);
    fShop = std::make_unique<TLabSimShop>(shop);
    fServicePage = std::make_unique<TLabSimLabServicePage>(*fShop);
    fServicePage->SetBodyLimit(soapBodyLimit);
    fPage->Register(fServer);
    fServicePage->Register(fServer);
    fPayments = std::make_unique<TLabSimPaymentPages>(*fShop);
    fPayments->Register(fServer);
    // Port 0 lets the system pick a free port, so the shop can be told the transfer address only
    // after Start.
    fServer.Start("127.0.0.1", 0);
    fShop->SetTransferServer(Address(), QString::fromUtf8(kLogin), QString::fromUtf8(kPassword));
}

void TLabSimFixture::SetCredentialSalt(const std::string& salt)
{
    fPage->SetSalt(salt.empty() ? std::string(TLabSimFileTransferPage::kDefaultSalt) : salt);
}

void TLabSimFixture::PublishResources()
{
    fShop->PublishResources(QString::fromStdString(fRoot.string()));
}

qint32 TLabSimFixture::PlaceConsumerOrder(int prints)
{
    const auto asker = WVXLabAsker(QString::fromLatin1(kConsumerLogin), QString::fromLatin1(kConsumerPassword),
                                   QStringLiteral("4.2.0"));
    Commande2 order;
    order.SetConsommateurId(kConsumerId);
    ArrayOfLigneDeCommande lines;
    auto line = std::make_unique<LigneDeCommande2>();
    line->SetQuantite(prints);
    // A price of its own keeps the amount independent of the shop's rows: 4 prints come to 1.00.
    line->SetUnitePrix(0.25);
    lines.push_back(std::move(line));
    const std::unique_ptr<Commande2> stored = fShop->PasserCommande(asker.get(), &order, lines);
    if (!stored)
        throw std::runtime_error("TLabSimFixture: the consumer's order was refused");
    return stored->Id();
}

// The server is stopped here, not left to member destruction: the pages and the shop are declared
// after fServer, so they would be destroyed before it while requests could still be using them.
TLabSimFixture::~TLabSimFixture()
{
    fPayments->ReleaseSlow();
    fServer.Stop();
}

QString TLabSimFixture::Address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(fServer.Port());
}

QString TLabSimFixture::ServerUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(fServer.Port());
}

QString TLabSimFixture::ServiceUrl() const
{
    return ServerUrl() + QStringLiteral("WVXLabService.svc");
}

QString TLabSimFixture::ShopPath(const QString& relative) const
{
    return fShop->Folder() + QLatin1Char('/') + relative;
}

QString TLabSimFixture::RootPath(const QString& relative) const
{
    return QString::fromStdString((fRoot / relative.toStdString()).string());
}
