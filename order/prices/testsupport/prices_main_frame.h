#pragma once

#include "labservice/contract/records.h"
#include "order/base/receipt_output.h"
#include "order/catalogue/tarif_list.h"
#include "order/prices/product_price.h"
#include "order/testsupport/order_test_main_frame.h"

#include <QString>
#include <memory>
#include <vector>

// The main window as prices see it: a consumer who pays at the shop, and
// one price list for prints and templates.
class TPricesMainFrame final : public TOrderTestMainFrame
{
public:
    TPricesMainFrame() { consumer.SetTypeTarif(Tarif_TypeTarif::EurosMagasin); }

    // Hands out the address of printPrices, so the caller does not own the list and sees later
    // changes to it.
    TPrintTarifList* GetWebSvcTemplatePrices() override { return &printPrices; }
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
    // Each AddItem fills this by position, so the field order must match both brace lists. One of
    // tirage and prod is set by the overload used, the other stays null.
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
        // This overload has no display flag, so the line is recorded as showing its unit price.
        // The price is copied, and later changes to the caller's object do not reach the record.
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
