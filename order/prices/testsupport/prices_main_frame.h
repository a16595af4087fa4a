#pragma once

#include "labservice/contract/records.h"
#include "order/base/receipt_output.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/catalogue/tarif_list.h"
#include "order/prices/price_rounding.h"
#include "order/prices/product_price.h"
#include "testsupport/fake_main_frame.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

// The main window as prices see it: the shop, its currency and tax mode,
// the consumer's way of paying, the price lists and the configuration,
// with the shop's price and tax rounding.
class TPricesMainFrame final : public TFakeMainFrameBase
{
public:
    TPricesMainFrame()
    {
        fShop.SetPhotTaxMode(QString());
        fShop.SetPhotTaxRate(0.0);
        fConsumer.SetTypeTarif(Tarif_TypeTarif::EurosMagasin);
    }
    ~TPricesMainFrame() = default;

    Photographe2& Shop() { return fShop; }
    Consommateur2& Consumer() { return fConsumer; }
    TPrintTarifList& Prices() { return fPrices; }
    TAlbumPriceList& AlbumPrices() { return fAlbumPrices; }
    void SetCurrencyDecimals(int decimals) { fDecimals = decimals; }
    void SetConfigInfo(TConfigInfo* config) { fConfig = config; }
    void SetOrder(TPrintOrder* order) { fOrder = order; }

    Photographe2* GetWebSvcPhotographer() override { return &fShop; }
    Consommateur2* GetWebSvcConsumerFull() override { return &fConsumer; }
    TPrintTarifList* GetWebSvcPrintPrices() override { return &fPrices; }
    TPrintTarifList* GetWebSvcTemplatePrices() override { return &fPrices; }
    TAlbumPriceList* GetWebSvcAlbumPrice() override { return &fAlbumPrices; }
    TConfigInfo* Config() override { return fConfig; }
    TPrintOrder* GetOrder() override { return fOrder; }
    TMoney priceRound(TMoney price) override
    {
        record("priceRound");
        return PriceRounding::PriceRound(price, fDecimals);
    }
    void priceRound(TProductPrice& price) override
    {
        record("priceRound");
        PriceRounding::PriceRound(price, fDecimals);
    }
    TMoney priceTaxRound(TMoney price) override
    {
        record("priceTaxRound");
        return PriceRounding::PriceTaxRound(price, fDecimals, fShop.PhotTaxMode());
    }
    void setWorkflowData(TWorkflowDataType dataType, const std::shared_ptr<IWorkflowData>& data) override
    {
        if (data)
            fWorkflowData[dataType] = data;
        else
            fWorkflowData.erase(dataType);
    }
    std::shared_ptr<IWorkflowData> getWorkflowData(TWorkflowDataType dataType) override
    {
        auto it = fWorkflowData.find(dataType);
        return it == fWorkflowData.end() ? nullptr : it->second;
    }

private:
    Photographe2 fShop;
    Consommateur2 fConsumer;
    TPrintTarifList fPrices;
    TAlbumPriceList fAlbumPrices{true};
    TConfigInfo* fConfig = nullptr;
    TPrintOrder* fOrder = nullptr;
    int fDecimals = 2;
    std::map<TWorkflowDataType, std::shared_ptr<IWorkflowData>> fWorkflowData;
};

// A price row.
inline std::unique_ptr<Tarif2> PriceRow(qint32 qmin, qint32 qmax, double prix, Tarif_TypeTarif type,
                                        const QString& aim = QString(), qint32 packs = 0)
{
    auto t = std::make_unique<Tarif2>();
    t->SetQuantiteMinimale(qmin);
    t->SetQuantiteMaximale(qmax);
    t->SetCoutEnPrix(prix);
    t->SetCoutEnPacks(packs);
    t->SetTypeDeTarif(type);
    t->SetTarifAim(aim);
    return t;
}

// Lines of a receipt, as the receipt output got them.
class TRecordingReceipt final : public TReceiptOutput
{
public:
    struct TLine {
        Tirage2* tirage = nullptr;
        TProduct* prod = nullptr;
        QString description;
        TProductPrice unitPrice;
        qint32 qtyLine = 0;
        bool displayUnitPrice = false;
    };
    void AddItem(Tirage2* tirage, const QString& description, TProductPrice& unitPrice, qint32 qtyLine) override
    {
        fLines.push_back({tirage, nullptr, description, unitPrice, qtyLine, true});
    }
    void AddItem(TProduct* prod, const QString& description, TProductPrice& unitPrice, qint32 qtyLine,
                 bool displayUnitPrice) override
    {
        fLines.push_back({nullptr, prod, description, unitPrice, qtyLine, displayUnitPrice});
    }
    const std::vector<TLine>& Lines() const { return fLines; }

private:
    std::vector<TLine> fLines;
};
