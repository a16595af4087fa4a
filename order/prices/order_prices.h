#pragma once

#include "order/prices/product_price.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class IMainFrame;
class TAlbumProduct;
class TMediaSaveProduct;
class TPrintOrder;
class TReceiptOutput;
class TTarifList;
class TTemplateProduct;
class TTirageProduct;
class Tarif2;

// The prices of an order's products from the shop's price lists: one price
// per product kind and the order's total. Nothing here changes the order.
class TOrderPrices
{
public:
    explicit TOrderPrices(const TPrintOrder& order);

    // See TarifTiers::GetAppliedPrices.
    static std::unique_ptr<TTarifList> GetAppliedPrices(const TTarifList& prices, qint32 qtyTotal, bool freeAllowed,
                                                        const QString& aim);

    // `TirageSel` null prices every print product; `receiptOut` null
    // prints nothing.
    TProductPrice calcPrintPrice(const TTirageProduct* TirageSel, TReceiptOutput* receiptOut) const;
    TProductPrice calcMediaSavePrice(TReceiptOutput* receiptOut) const;
    TProductPrice calcTemplatePrice(TReceiptOutput* receiptOut) const;
    TProductPrice calcAlbumPrice(TReceiptOutput* receiptOut) const;
    // Every product plus the disc and index options (charged once per
    // order, only with a lab print); qty 1.
    TProductPrice totalPrice() const;

    // The consumer's way of paying; every order-level price starts with it.
    Tarif_TypeTarif orderPriceType() const;

private:
    const TPrintOrder& fOrder;
    IMainFrame* fMain;
};

// The pricing operations of a print product.
namespace TTirageProductPrices {

// calcPrintPrice of its order for this product alone.
TProductPrice GetPrice(const TTirageProduct& prod);
// The row that applies to `qty` prints of format `idTirage` (no free row);
// raises "TTirageProduct.GetBaseTarif: price not found" when none does.
Tarif2* GetBaseTarif(IMainFrame* main, qint32 idTirage, qint32 qty);
// That row's unit price for `qty`, rounded by priceRound.
TProductPrice GetBasePrice(IMainFrame* main, qint32 idTirage, qint32 qty);

} // namespace TTirageProductPrices

// The pricing operations of a copy-to-media product.
namespace TMediaSaveProductPrices {

// The row of `aim` for `qty` (no free row), or null.
Tarif2* GetBaseTarif(IMainFrame* main, qint32 idTirage, qint32 qty, const QString& aim);
// FromTarif of that row; when defined, qty set and rounded by priceRound.
TProductPrice GetBasePrice(IMainFrame* main, qint32 idTirage, qint32 qty, const QString& aim);
TProductPrice GetUnitPrice(const TMediaSaveProduct& prod, qint32 qty, const QString& aim);
// The basic charge ("BASE") and the media charge ("MED"), chosen by the
// product's quantity, charged once per product.
TProductPrice GetBasicPrice(const TMediaSaveProduct& prod);
TProductPrice GetMediaPrice(const TMediaSaveProduct& prod);
// Copies times pictures on the picture rows, plus both charges.
TProductPrice CalcPrice(const TMediaSaveProduct& prod, TReceiptOutput* receiptOut);
TProductPrice GetPrice(const TMediaSaveProduct& prod);

} // namespace TMediaSaveProductPrices
