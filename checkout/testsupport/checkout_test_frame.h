#pragma once

#include "labservice/contract/records.h"
#include "order/base/connection_mode.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/catalogue/tarif_list.h"
#include "order/order/print_order.h"
#include "order/prices/product_price.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"
#include "order/testsupport/blank_config_info.h"
#include "order/testsupport/stub_picture.h"
#include "platform/gui/control.h"
#include "shell/testsupport/shell_test_frame.h"

#include <QString>
#include <deque>
#include <memory>

// The configuration keys of the checkout: the receipt's copies, width,
// margins and logo (nothing set, two copies, as a new station has them).
class TCheckoutConfig : public TBlankConfigInfo
{
public:
    float GetKioskReceiptWidth() override { return receiptWidth; }
    float GetKioskReceiptMargins() override { return receiptMargins; }
    qint32 GetKioskReceiptCopyNumber() override { return receiptCopies; }
    QString CalcFileReceiptLogoPath() override { return receiptLogoPath; }
    QString CalcLocalOrdersPath() override { return localOrdersPath; }

    float receiptWidth = 0;
    float receiptMargins = -1;
    qint32 receiptCopies = 2;
    QString receiptLogoPath;
    // The local order folders' root (none unless a test sets one).
    QString localOrdersPath;
};

// The main frame of the checkout's tests, over the shell's: an order with a
// product of every kind to price (lab prints, station prints, a media copy,
// a card, a photo book), the shop with its company name and fees, the
// customer paying in money or in packs, the account's, the photographer's
// and the other shops' addresses, the three tax modes, and prices shown as
// "12.50 EUR" and packs as "3 P".
class TCheckoutTestFrame : public TShellTestFrame
{
public:
    enum class TTax { None, Inclusive, Exclusive };

    explicit TCheckoutTestFrame(TForm* form = nullptr) : TShellTestFrame(form)
    {
        SetConfig(&config);
        SetPhotographer(&shop);
        shop.SetId(7);
        shop.SetRaisonSociale(QStringLiteral("Lumacraft Photo SARL"));
        consumer.SetTypeTarif(Tarif_TypeTarif::EurosMagasin);
        home.SetId(11);
        home.SetLibelle(QStringLiteral("Account home"));
        photographerAddress.SetId(11);
        photographerAddress.SetLibelle(QStringLiteral("Studio Lumen"));
        photographerAddress.SetRue(QStringLiteral("12 rue des Arts"));
        photographerAddress.SetComplementAdresse1(QStringLiteral("Bat. B"));
        photographerAddress.SetComplementAdresse2(QStringLiteral("2nd floor"));
        photographerAddress.SetCodePostal(QStringLiteral("69001"));
        photographerAddress.SetVille(QStringLiteral("Lyon"));
        photographerAddress.SetTelephone(QStringLiteral("04 78 00 00 00"));
        TCatalogue c;
        c.altShopAddresses = &altShops;
        c.templatePrices = &templatePrices;
        c.printPrices = &printPrices;
        SetCatalogue(c);

        labFormat.SetId(101);
        labFormat.SetChannel(4);
        labFormat.SetNomSimple(QStringLiteral("Print 10x15"));
        labFormat2.SetId(102);
        labFormat2.SetChannel(4);
        labFormat2.SetNomSimple(QStringLiteral("Print 13x18"));
        stationFormat.SetId(103);
        stationFormat.SetChannel(0);
        stationFormat.SetImprimanteBorneId(3);
        stationFormat.SetNomSimple(QStringLiteral("Kiosk print 10x15"));
    }

    TPrintOrder* GetOrder() override { return &order; }
    Consommateur2* GetWebSvcConsumerFull() override { return &consumer; }
    Adresse2* GetWebSvcAddressHome() override { return homeShown; }
    Adresse2* GetWebSvcAddressPhotographer() override { return &photographerAddress; }
    QString WebSvcPhotographerName() override { return photographerName; }
    bool isJapanAddressStyle() override { return japanAddressStyle; }
    TKVConnectionMode KVConnectionMode() override { return connectionMode; }
    QString KioskOfflinePath() override { return offlinePath; }
    bool isJapanAddressStyle(const QString&) override { return japanAddressStyle; }
    QString priceToStr(TMoney price, bool seeSymbol) override
    {
        return QString::number(price.ToDouble(), 'f', 2) + (seeSymbol ? QStringLiteral(" EUR") : QString());
    }
    QString pricePackToStr(qint32 price, bool seeSymbol) override
    {
        return QString::number(price) + (seeSymbol ? QStringLiteral(" P") : QString());
    }
    QString priceToStr(const TProductPrice& price, bool seeSymbol) override
    {
        if (price.priceType == Tarif_TypeTarif::Packs)
            return pricePackToStr(qint32(price.price.Rounded(0, TMoneyRounding::HalfEven).Scaled() / TMoney::kScale),
                                  seeSymbol);
        return priceToStr(price.price, seeSymbol);
    }

    // The shop's tax mode and rate (percent).
    void SetTax(TTax tax, double rate = 0)
    {
        shop.SetPhotTaxMode(tax == TTax::None ? QString() : tax == TTax::Inclusive ? QStringLiteral("T")
                                                                                   : QStringLiteral("TE"));
        shop.SetPhotTaxRate(rate);
    }
    // A customer paying in packs, with this balance.
    void SetPackCustomer(qint32 balance)
    {
        consumer.SetTypeTarif(Tarif_TypeTarif::Packs);
        consumer.SetSoldePacks(balance);
    }

    // Products of the order, one of each kind the receipt has a section for.
    TMediaSaveProduct* AddMediaSave(const QString& name)
    {
        auto& f = fMediaFormats.emplace_back(std::make_unique<ProductMediaSave2>());
        f->SetId(200 + qint32(fMediaFormats.size()));
        f->SetNomSimple(name);
        return order.MediaSaveProductAdd(f.get(), 1);
    }
    // A print product of `format` at `unitPrice` a print, one picture per
    // quantity given, each printed that many times.
    TTirageProduct* AddPrints(Tirage2& format, double unitPrice, std::initializer_list<qint32> quantities)
    {
        setPrice(printPrices, format.Id(), unitPrice);
        TTirageProduct* prod = order.TirageProductAdd(&format, 1);
        for (qint32 qty : quantities) {
            auto* picture = new TStubPicture(QStringLiteral("pic%1").arg(++fPictureCount));
            picture->SetSize(QSizeF(1500, 1000));
            prod->ImageUsedSet(picture, qty);
        }
        return prod;
    }
    // A card priced `price` a piece in the shop's money.
    TTemplateProduct* AddTemplate(const QString& name, double price = 0)
    {
        auto& f = fFormats.emplace_back(std::make_unique<Tirage2>());
        f->SetId(300 + qint32(fFormats.size()));
        f->SetNomSimple(name);
        setPrice(templatePrices, f->Id(), price);
        return order.TemplateProductAdd(f.get(), 1);
    }
    TAlbumProduct* AddAlbum(const QString& name)
    {
        auto& a = fAlbums.emplace_back(std::make_unique<AlbumPhotographe2>());
        a->SetAlbumPhotographeId(400 + qint32(fAlbums.size()));
        (void)name;
        return order.AlbumProductAdd(a.get(), 1);
    }

    static TProductPrice Money(double amount) { return {1, TMoney::FromDouble(amount), Tarif_TypeTarif::EurosMagasin}; }
    static TProductPrice Packs(qint32 packs) { return {1, TMoney::FromUnits(packs), Tarif_TypeTarif::Packs}; }

    TCheckoutConfig config;
    Photographe2 shop;
    Consommateur2 consumer;
    Adresse2 home;
    Adresse2 photographerAddress;
    // What GetWebSvcAddressHome answers: the account's home address.
    Adresse2* homeShown = &home;
    TAdresseList altShops{true};
    TPrintTarifList templatePrices;
    TPrintTarifList printPrices;
    QString photographerName;
    bool japanAddressStyle = false;
    TKVConnectionMode connectionMode = kcm_kioskOnline;
    // The kiosk's folder for offline order packages.
    QString offlinePath;
    Tirage2 labFormat;
    Tirage2 labFormat2;
    Tirage2 stationFormat;

    // One price for any quantity, in the shop's money.
    static void setPrice(TPrintTarifList& lists, qint32 formatId, double price)
    {
        auto rows = std::make_unique<TTarifList>(true);
        auto row = std::make_unique<Tarif2>();
        row->SetQuantiteMinimale(1);
        row->SetQuantiteMaximale(0);
        row->SetCoutEnPrix(price);
        row->SetTypeDeTarif(Tarif_TypeTarif::EurosMagasin);
        rows->Add(std::move(row));
        lists.AddOrSetValue(formatId, std::move(rows));
    }

private:

    int fPictureCount = 0;
    std::deque<std::unique_ptr<Tirage2>> fFormats;
    std::deque<std::unique_ptr<ProductMediaSave2>> fMediaFormats;
    std::deque<std::unique_ptr<AlbumPhotographe2>> fAlbums;

public:
    // Declared last: its products point at the formats above.
    TPrintOrder order{this};
};
