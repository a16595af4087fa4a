#pragma once

#include "labservice/soap/wvx_lab_service.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

// The simulator's laboratory: a shop kept as files in one folder (seeded
// from the demonstration shop), serving the operations of the laboratory
// service. Every call is checked against the folder's accounts: the
// requester's login and its password in the wrapped form the station sends.
// A consumer only reaches its own account, addresses and orders and its own
// shop. Changes (addresses, consumer, orders) are written to the folder at
// once. Thread-safe: the server's workers call it concurrently.
class TLabSimShop : public IWVXLabService
{
public:
    // Raises std::runtime_error when the folder cannot be read.
    explicit TLabSimShop(const QString& folder);
    ~TLabSimShop() override;

    // Copies the demonstration shop into folder, unless it already holds a shop.
    static void SeedDemo(const QString& folder);
    // Adds to the shop's language list every language the station has built
    // in that the list does not name yet, in the station's order.
    static void OfferBuiltInLanguages(const QString& folder);

    // What the shop record tells the station about the file transfer: the
    // server address ("127.0.0.1:port"), the protocol and the account.
    void SetTransferServer(const QString& address, const QString& login, const QString& password);
    // The name the price list is sent under instead of its file's (the
    // tests' hostile names); empty: the file's own.
    void SetPriceListName(const QString& name);
    // Offers a decorating picture (the file relative to the shop's folder);
    // an empty file withdraws it.
    void SetDecoration(const QString& name, const QString& file);
    // How a station account's kiosk hands its orders over ('I' online, 'L'
    // local order folders, 'O' offline packages; 'H' a customer account).
    void SetKioskMode(qint32 consumerId, char mode);
    // The shop a station account belongs to (another shop: the account was
    // moved since the station connected).
    void SetKioskShop(qint32 consumerId, qint32 shopId);
    // How a station account's customers pay (a kiosk whose customers pay by
    // card on the laboratory's payment page: EurosCB).
    void SetPaymentType(qint32 consumerId, Tarif_TypeTarif type);
    // Copies the catalogue pictures into the file-transfer folder where the
    // station looks for them: "resource/Pictures/<id>.jpg" and the
    // front-print samples under their file names, "resource/ScrapPictures/<name>".
    // What is no longer offered is removed. Call again after a change.
    void PublishResources(const QString& root) const;

    // A registered order as its payment page sees it.
    struct TPaymentOrder
    {
        qint32 id = 0;
        QString numero;
        double amount = 0;
        QString payment;
    };
    std::optional<TPaymentOrder> PaymentOrder(qint32 orderId) const;
    // The payment page's outcome on the order ("Accepted", "Rejected",
    // "UserCancelled"); false for an order not registered.
    bool RecordPayment(qint32 orderId, const QString& status);

    // A dictionary asked with a stamp is sent only when it is newer, as the
    // laboratory does; with this set it is always sent (the station's own
    // comparison then decides).
    void SetLangDicoAlwaysSent(bool always);

    const QString& Folder() const { return fFolder; }
    // Reads prints.xml again (a test's changed copy), before any station asks.
    void ReloadPrints();
    // The file a registered order is kept in.
    QString OrderFile(qint32 orderId) const;

    // The service.
#define LC_WVX_OP(Name, Req, Result, ...) \
    LC_WVX_RT_##Result Name(LC_WVX_SIGNATURE(Req, __VA_ARGS__)) override;
#include "labservice/soap/wvx_lab_expand.h"

private:
    struct TAccount
    {
        QString login;
        QString password;
        Demandeur_Profil profile = Demandeur_Profil::Consommateur;
        qint32 id = 0; // consumer or shop id
    };
    struct TShopFiles
    {
        QString logo, priceList, calibration;
        QString termsOfUse, termsOfSale;
        bool kioskUseEnabled = false;
        QString kioskUseText;
        bool frontPrint = false;
        QString frontPrintFormat, withDate, withDateTime, withoutDate;
        QList<qint32> altReceiveAddresses;
    };
    struct TOrder
    {
        qint32 id = 0;
        qint32 consumerId = 0;
        qint32 mainId = 0;
        QString numero;
        QString status;
        QString payment;
        bool validated = false;
        double amount = 0;
        Commande_TypeCommande kind = Commande_TypeCommande::Tirages;
        QString date; // XML Schema text
        QString reference; // the customer's own reference
    };

    const TAccount& admit(const Demandeur2* demandeur) const;
    void checkConsumer(const TAccount& a, qint32 consumerId) const;
    void checkShop(const TAccount& a, qint32 shopId) const;
    qint32 shopOf(const TAccount& a) const;
    const Consommateur2* consumerById(qint32 id) const;
    KZTconsumer2& kioskConsumer(qint32 consumerId);
    const Consommateur2* consumerByLogin(const QString& login) const;
    // The consumer of that login, when the requester may see it.
    const Consommateur2* consumerFor(const Demandeur2* demandeur, const QString& login) const;
    Adresse2* addressById(qint32 id) const;
    QByteArray pictureBytes(const QString& relativePath) const;
    // Fills a picture record from the picture table: name, digest, bytes.
    void fillVignette(Vignette2* v, bool withBytes) const;
    std::unique_ptr<Vignette2> shopFile(const QString& relativePath, const QString& md5) const;
    std::unique_ptr<Vignette2> shopFileFor(const Demandeur2* demandeur, qint32 photId, const QString& md5,
                                           QString TShopFiles::*file) const;
    const TShopFiles& filesOf(qint32 shopId) const;
    template <class R>
    TRecordArray<R> copies(const TRecordArray<R>& from, const std::function<bool(const R&)>& keep = {}) const;
    std::unique_ptr<Commande2> registerOrder(const TAccount& a, const Commande2* order,
                                             const ArrayOfLigneDeCommande& lignes,
                                             const ArrayOfCommandeAlbumPage* pages);
    // One unit of the format at that quantity for that kind of payment,
    // from the shop's price rows.
    double unitPrice(qint32 tirageId, qint32 quantity, Tarif_TypeTarif type) const;
    double albumUnitPrice(qint32 albumId, qint32 quantity, Tarif_TypeTarif type) const;
    void saveOrder(const TOrder& o, const Commande2& order, const ArrayOfLigneDeCommande& lignes,
                   const ArrayOfCommandeAlbumPage* pages) const;
    void saveOrderState(const TOrder& o) const;
    void loadOrders();
    qint32 addAddress(const TAccount& owner, const Adresse2* adresse);
    // The requester's own addresses may change; the shop's ones are also seen.
    bool ownsAddress(const TAccount& a, qint32 id) const;
    bool seesAddress(const TAccount& a, qint32 id) const;
    void saveAddresses() const;
    void saveConsumers() const;
    void saveLinks() const;
    TOrder* orderOf(const TAccount& a, qint32 id);
    bool setOrderText(const Demandeur2* demandeur, qint32 id, const QString& text, QString TOrder::*field);
    QString path(const QString& relative) const;
    QString ownPage(const QString& address) const;

    QString fFolder;
    bool fLangDicoAlwaysSent = false;
    mutable std::mutex fLock;
    std::vector<TAccount> fAccounts;
    ArrayOfPhotographe fShops;
    ArrayOfConsommateur fConsumers;
    ArrayOfKZTconsumer fKioskConsumers;
    ArrayOfAdresse fAddresses;
    ArrayOfChannel fChannels;
    ArrayOfTirage fPrints;
    ArrayOfTarif fTarifs;
    ArrayOfGroupeProduitPhotographe fGroups;
    ArrayOfKZTtemplateVandrel fTemplates;
    ArrayOfTemplateCalendrier fCalendars;
    ArrayOfAlbumPhotographe fAlbums;
    ArrayOfPrixAlbum fAlbumPrices;
    ArrayOfCouverture fCovers;
    ArrayOfCouleurMatiere fColours;
    ArrayOfFondAlbum fBackgrounds;
    ArrayOfGammeFond fRanges;
    ArrayOfScrapFrame fScrapFrames;
    ArrayOfLangChoice fLanguages;
    std::map<qint32, TShopFiles> fShopFiles;
    QHash<qint32, QString> fPictures;    // catalogue picture id -> file
    QMap<QString, QString> fDecorations; // decoration name -> file
    std::map<qint32, QList<qint32>> fShippingLinks;
    std::map<qint32, QList<qint32>> fCreatedAddresses; // by consumer
    std::map<std::tuple<qint32, qint32, qint32>, QStringList> fTemplateFrames; // theme, smaller, larger
    std::map<std::pair<qint32, qint32>, QStringList> fPageModels;              // width, height
    std::map<qint32, TOrder> fOrders;
    QString fTransferAddress, fTransferLogin, fTransferPassword;
    QString fPriceListName;
    QString fVersion;
};
