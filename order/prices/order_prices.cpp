/*
 * Prices an order's products from the shop's price lists, kind by kind, and adds them up in
 * totalPrice. Each calculation takes an optional receipt: with one it also writes the lines,
 * without one it only returns the amount, so receipt and total come from the same code. Prints are
 * gathered from the selected images, while the other kinds are read from their product lists. The
 * tier arithmetic is left to TarifTiers, and the two namespaces at the end answer for single print
 * and media save products.
 */
#include "order/prices/order_prices.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"
#include "labservice/contract/records.h"
#include "order/base/config_info.h"
#include "order/base/ctrl_screen_base.h"
#include "order/base/receipt_output.h"
#include "order/catalogue/tarif_list.h"
#include "order/images/order_image.h"
#include "order/images/print_group.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/prices/tarif_tiers.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"
#include "order/workflow/designed_workflow_data.h"

#include <algorithm>
#include <vector>

namespace {

// Collects one product's quantities over all images, split by whether the image is a gallery one.
// Two ordinary images with 3 prints each and a gallery image with 1 give ordinary 6 and gallery 1.
struct TPrintCount {
    TTirageProduct* prod = nullptr;
    qint32 ordinary = 0;
    qint32 gallery = 0;
};

// The price list of a format; a format without one raises the list's
// item-not-found error.
const TTarifList& priceListOf(IMainFrame* main, qint32 formatId)
{
    TPrintTarifList* lists = main->GetWebSvcPrintPrices();
    if (!lists)
        throw Exception(QStringLiteral("TPrintOrder: no price lists"));
    return *lists->Items(formatId);
}

} // namespace

TOrderPrices::TOrderPrices(const TPrintOrder& order) : fOrder(order), fMain(order.MainFrame()) {}

std::unique_ptr<TTarifList> TOrderPrices::GetAppliedPrices(const TTarifList& prices, qint32 qtyTotal,
                                                           bool freeAllowed, const QString& aim)
{
    return TarifTiers::GetAppliedPrices(prices, qtyTotal, freeAllowed, aim);
}

Tarif_TypeTarif TOrderPrices::orderPriceType() const
{
    const Consommateur2* consumer = fMain->GetWebSvcConsumerFull();
    return consumer ? consumer->TypeTarif() : Tarif_TypeTarif::Undef;
}

// A null TirageSel prices every print product; otherwise the entries of other products are
// skipped.
TProductPrice TOrderPrices::calcPrintPrice(const TTirageProduct* TirageSel, TReceiptOutput* receiptOut) const
{
    TProductPrice result(0, TMoney(), orderPriceType());
    // Products in the order their first print entry comes.
    std::vector<TPrintCount> counts;
    for (TImageTirageGroupData* group : fOrder.ImagesSelectionneesTirage()) {
        // A group without an image counts as ordinary.
        const bool gallery = group->Image() && group->Image()->IsImageTessarine();
        for (const auto& entry : group->LstFormats()) {
            TTirageProduct* prod = entry->Product();
            if (!prod || (TirageSel && prod != TirageSel))
                continue;
            // A linear search in a vector keeps the products in order of first appearance, which
            // the pricing loop and thus the receipt follow. The iterator is taken again from
            // insert because growing the vector invalidates the old one.
            auto it = std::find_if(counts.begin(), counts.end(), [&](const TPrintCount& c) { return c.prod == prod; });
            if (it == counts.end())
                it = counts.insert(counts.end(), TPrintCount{prod});
            (gallery ? it->gallery : it->ordinary) += entry->Quantity();
        }
    }
    // Without a configuration the factor is neutral.
    const double coeff = fMain->Config() ? fMain->Config()->GetTessarineCoeff() : 1.0;
    for (const TPrintCount& c : counts) {
        // Called once per product with the summed quantities, not once per image, so the price
        // list sees the full count.
        const TProductPrice p =
            TarifTiers::CalcTiragePrice(fMain, priceListOf(fMain, c.prod->GetTirageId()), c.prod->Tirage(),
                                        c.prod->ProductLabel(), c.ordinary, c.gallery, coeff, result.priceType,
                                        receiptOut);
        // Price and quantity are added separately, which leaves the order's price type in place.
        result.price += p.price;
        result.qty += p.qty;
    }
    return result;
}

TProductPrice TOrderPrices::calcMediaSavePrice(TReceiptOutput* receiptOut) const
{
    TProductPrice result(0, TMoney(), orderPriceType());
    for (TMediaSaveProduct* prod : fOrder.MediaSavesProducts())
        if (prod->Quantity() > 0)
            result += TMediaSaveProductPrices::CalcPrice(*prod, receiptOut);
    return result;
}

TProductPrice TOrderPrices::calcTemplatePrice(TReceiptOutput* receiptOut) const
{
    TProductPrice result(0, TMoney(), orderPriceType());
    for (TTemplateProduct* prod : fOrder.TemplatesProducts()) {
        const qint32 qty = prod->Quantity();
        if (qty < 1)
            continue;
        // The quantity selects the unit price and then multiplies it: 5 pieces at a unit price of
        // 2.50 add 12.50 to the price and 5 to the quantity.
        TProductPrice unit = prod->GetUnitPrice(qty);
        if (receiptOut)
            receiptOut->AddItem(prod, prod->ProductLabel(), unit, qty, true);
        result.qty += qty;
        result.price += unit.price * qty;
    }
    return result;
}

TProductPrice TOrderPrices::calcAlbumPrice(TReceiptOutput* receiptOut) const
{
    TProductPrice result(0, TMoney(), orderPriceType());
    const auto albumData = fMain ? TCtrlScreenBase::WorkflowDataIfExists<TWorkflowDataProductAlbum>(fMain) : nullptr;
    for (TAlbumProduct* prod : fOrder.AlbumsProducts()) {
        const qint32 qty = prod->Quantity();
        if (qty <= 0)
            continue;
        // The second argument chooses between the book itself (false) and one additional page
        // (true).
        TProductPrice unit = prod->GetUnitPrice(qty, false);
        if (receiptOut) {
            const qint32 pagesMin = prod->Album() ? prod->Album()->NombrePagesMini() : 0;
            const QString label =
                prod->ProductLabel() + QLatin1Char(' ') + DefaultTexts().txPagesInParentheses.Text({pagesMin});
            receiptOut->AddItem(prod, label, unit, qty, true);
        }
        // Counts books only; additional pages raise the price but not the quantity.
        result.qty += qty;
        result.price += unit.price * qty;
        // While the customer chooses the page count of the book being
        // edited, that count is what the book will have.
        qint32 extra = prod->PageSuppCount();
        // The screen's page count replaces the stored one only for the book being edited, and only
        // once that choice is marked valid. Other books keep their own count.
        if (albumData && albumData->currentAlbumProduct() == prod && albumData->nbPagesForBuildOk())
            extra = albumData->GetnbPagesForBuild() - albumData->nbPagesMin();
        // With 30 pages chosen and a minimum of 24, extra is 6, and 2 books are charged 12
        // additional pages. Zero or a negative difference charges nothing and gives no refund.
        if (extra > 0) {
            // The page price is looked up by the number of books, not by the number of pages.
            TProductPrice pageUnit = prod->GetUnitPrice(qty, true);
            if (receiptOut)
                receiptOut->AddItem(prod, DefaultTexts().txAdditionalPages.Text(), pageUnit, extra * qty, true);
            result.price += pageUnit.price * (qint64(extra) * qty);
        }
    }
    return result;
}

// The total before express, shipping, handling and added tax. TOrderFees builds on it and compares
// it with the handling fee's threshold, so a fee added here would shift both.
TProductPrice TOrderPrices::totalPrice() const
{
    TProductPrice result(1, TMoney(), orderPriceType());
    // The null receipts make these pure calculations, which can be repeated without writing any
    // line.
    result += calcPrintPrice(nullptr, nullptr);
    result += calcMediaSavePrice(nullptr);
    result += calcTemplatePrice(nullptr);
    result += calcAlbumPrice(nullptr);
    // The disc and index options belong to the order, not to a lab order:
    // charged once.
    if (fOrder.HasLabPrint()) {
        const Photographe2* shop = fMain->GetWebSvcPhotographer();
        // Without shop information the options go uncharged instead of raising.
        if (shop && fOrder.CdWanted())
            result.price += TMoney::FromDouble(shop->PrixCd());
        if (shop && fOrder.IndexWanted())
            result.price += TMoney::FromDouble(shop->PrixIndex());
    }
    return result;
}

namespace TTirageProductPrices {

TProductPrice GetPrice(const TTirageProduct& prod)
{
    // Runs the whole-order calculation narrowed to one product, so a single price and the order
    // total follow the same rules.
    return TOrderPrices(*prod.Order()).calcPrintPrice(&prod, nullptr);
}

Tarif2* GetBaseTarif(IMainFrame* main, qint32 idTirage, qint32 qty)
{
    const auto applied = TarifTiers::GetAppliedPrices(priceListOf(main, idTirage), qty, false, QString());
    // A print without a matching row is an error here, while the media save version returns null
    // and leaves the decision to its caller.
    if (applied->IsEmpty())
        throw Exception(QStringLiteral("TTirageProduct.GetBaseTarif: price not found"));
    return (*applied)[0];
}

TProductPrice GetBasePrice(IMainFrame* main, qint32 idTirage, qint32 qty)
{
    TProductPrice price = TarifTiers::RowUnitPrice(*GetBaseTarif(main, idTirage, qty));
    // The amount stays the price of one unit; the quantity only records which count it was looked
    // up for.
    price.qty = qty;
    main->priceRound(price);
    return price;
}

} // namespace TTirageProductPrices

namespace TMediaSaveProductPrices {

Tarif2* GetBaseTarif(IMainFrame* main, qint32 idTirage, qint32 qty, const QString& aim)
{
    const auto applied = TarifTiers::GetAppliedPrices(priceListOf(main, idTirage), qty, false, aim);
    return applied->IsEmpty() ? nullptr : (*applied)[0];
}

TProductPrice GetBasePrice(IMainFrame* main, qint32 idTirage, qint32 qty, const QString& aim)
{
    TProductPrice price = TProductPrice::FromTarif(GetBaseTarif(main, idTirage, qty, aim));
    // An undefined price is passed on untouched, without quantity or rounding, so callers can
    // still recognise it.
    if (!price.IsUndefined()) {
        price.qty = qty;
        main->priceRound(price);
    }
    return price;
}

TProductPrice GetUnitPrice(const TMediaSaveProduct& prod, qint32 qty, const QString& aim)
{
    return GetBasePrice(prod.Order()->MainFrame(), prod.GetTirageId(), qty, aim);
}

TProductPrice GetBasicPrice(const TMediaSaveProduct& prod)
{
    // Looked up by the number of copies, not by the number of images as the unit price in
    // CalcPrice is.
    return GetUnitPrice(prod, prod.Quantity(), kTarifAimBase);
}

TProductPrice GetMediaPrice(const TMediaSaveProduct& prod)
{
    return GetUnitPrice(prod, prod.Quantity(), kTarifAimMedia);
}

TProductPrice CalcPrice(const TMediaSaveProduct& prod, TReceiptOutput* receiptOut)
{
    IMainFrame* main = prod.Order()->MainFrame();
    // The receipt only names the product in its lines.
    auto* line = const_cast<TMediaSaveProduct*>(&prod);
    const QString label = prod.ProductLabel();
    // Units are images times copies: 2 copies of 150 images are priced as 300 units.
    const qint32 units = prod.Quantity() * prod.ImgsAvailableCount();
    qint32 unpriced = 0;
    TProductPrice result = TarifTiers::CalcUnitsPrice(main, priceListOf(main, prod.GetTirageId()), units, line,
                                                      label, receiptOut, unpriced);
    TProductPrice basic = GetBasicPrice(prod);
    TProductPrice media = GetMediaPrice(prod);
    // Both charges are added once as they are, not multiplied by the copies or the images.
    result = result + basic + media;
    if (receiptOut) {
        // Units that the price list left unpriced still appear on the receipt, as a line with a
        // zero amount.
        if (unpriced > 0) {
            TProductPrice nothing(unpriced, TMoney(), result.priceType);
            receiptOut->AddItem(line, label, nothing, unpriced, true);
        }
        // Charged once: the line's unit is the whole charge.
        TProductPrice basicLine(1, basic.price, basic.priceType);
        TProductPrice mediaLine(1, media.price, media.priceType);
        // Both charge lines are written whenever there is a receipt, even if the amount is zero.
        receiptOut->AddItem(line, DefaultTexts().txBasicCharge.Text(), basicLine, 1, false);
        receiptOut->AddItem(line, DefaultTexts().txMediaCharge.Text(), mediaLine, 1, false);
    }
    // Rounds the sum in place after the charges are in, so the returned price is the rounded one.
    main->priceRound(result);
    return result;
}

TProductPrice GetPrice(const TMediaSaveProduct& prod)
{
    return CalcPrice(prod, nullptr);
}

} // namespace TMediaSaveProductPrices
