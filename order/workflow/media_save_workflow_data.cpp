/*
 * Offers the media-save formats this station can sell, prices them and tracks the product being
 * edited. The format list is filtered on first use and then shared by the look-ups and by the
 * lowest-price search. Prices are read from the print price rows under the format's id, with the
 * aim text choosing between picture, basic fee and medium, and they go through one rounding step
 * before they are returned.
 */
#include "order/workflow/media_save_workflow_data.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/catalogue/tarif_list.h"
#include "order/main_frame.h"
#include "order/prices/order_prices.h"
#include "order/products/print_product.h"

namespace {
const QString kAimBasic = QStringLiteral("BASE");
const QString kAimMedia = QStringLiteral("MED");
} // namespace

TWorkflowDataProductMediaSave::TWorkflowDataProductMediaSave(IMainFrame* main) : TWorkflowDataProductBase(main) {}

TProduct* TWorkflowDataProductMediaSave::GetCurrentProduct() const
{
    return fCurrentProduct;
}

void TWorkflowDataProductMediaSave::SetcurrentMediaSaveProduct(TMediaSaveProduct* prod)
{
    fCurrentProduct = prod;
    // Requested for a null product too, so clearing the selection also marks the pictures for
    // sorting.
    imgAvailableSortRequest();
}

std::shared_ptr<IArcList<ProductMediaSave2*>> TWorkflowDataProductMediaSave::getProductList()
{
    // Later changes to the burner state or the catalogue do not reach a list already kept; a new
    // workflow object is needed to see them.
    if (fProductList)
        return fProductList;
    auto list = TArcList<ProductMediaSave2*>::Create();
    const bool burner = fMain->IsKioskCdBurningProductAvailable();
    TMediaSaveList* formats = fMain->GetWebSvcMediaSaveProducts();
    for (int i = 0; i < formats->Count(); ++i) {
        auto* format = dynamic_cast<ProductMediaSave2*>(formats->Items(i));
        // The cast gives null for an item of another class. Raising here leaves fProductList
        // unset, so the next call starts over.
        if (!format)
            throw Exception(QStringLiteral("Invalid class typecast"));
        if (format->DirectBurn() && !burner) {
            LogDebugFmt(QStringLiteral("Media save product excluded (id: %d): cd burner not available"),
                        {format->Id()});
            continue;
        }
        list->Add(format);
    }
    fProductList = list;
    return fProductList;
}

bool TWorkflowDataProductMediaSave::HasOnlyCdToBurnOnKioskProducts()
{
    // Without a burner the list holds no direct-burn format, so the answer is then true just when
    // the list is empty.
    for (const ProductMediaSave2* format : *getProductList())
        if (!format->DirectBurn())
            return false;
    return true;
}

bool TWorkflowDataProductMediaSave::isUsingImage(TOrderImageBase* image)
{
    if (!fCurrentProduct)
        throw Exception(QStringLiteral("TWorkflowDataProductMediaSave.isUsingImage: no current product"));
    return fCurrentProduct->IsImageUsed(image);
}

TProductPrice TWorkflowDataProductMediaSave::rounded(TProductPrice price)
{
    // The undefined price has nothing to round.
    if (!price.IsUndefined())
        fMain->priceRound(price);
    return price;
}

TProductPrice TWorkflowDataProductMediaSave::getMinimumPriceUnit(const ProductMediaSave2* tirage)
{
    // The empty aim selects the rows for the pictures themselves, apart from the "BASE" and "MED"
    // rows.
    return rounded(TProductPrice::FromTarif(fMain->GetWebSvcPrintPrices()->Items(tirage->Id())->getMinimumPrice({})));
}

TProductPrice TWorkflowDataProductMediaSave::getMaximumPriceUnit(const ProductMediaSave2* tirage)
{
    return rounded(TProductPrice::FromTarif(fMain->GetWebSvcPrintPrices()->Items(tirage->Id())->getMaximumPrice({})));
}

TProductPrice TWorkflowDataProductMediaSave::getMinimumPriceBasic(const ProductMediaSave2* tirage)
{
    return rounded(
        TProductPrice::FromTarif(fMain->GetWebSvcPrintPrices()->Items(tirage->Id())->getMinimumPrice(kAimBasic)));
}

TProductPrice TWorkflowDataProductMediaSave::getMinimumPriceMedia(const ProductMediaSave2* tirage)
{
    return rounded(
        TProductPrice::FromTarif(fMain->GetWebSvcPrintPrices()->Items(tirage->Id())->getMinimumPrice(kAimMedia)));
}

TProductPrice TWorkflowDataProductMediaSave::getMinimumPrice(const ProductMediaSave2* tirage)
{
    const TTarifList* rows = fMain->GetWebSvcPrintPrices()->Items(tirage->Id());
    // The three parts are summed first and rounded once, so rounding differences do not add up:
    // 0.25 + 2.0 + 1.5 is rounded as 3.75.
    TProductPrice price = TMediaSaveProductPrices::GetBasePrice(fMain, tirage->Id(), 1, QString());
    price += TProductPrice::FromTarif(rows->getMinimumPrice(kAimBasic));
    price += TProductPrice::FromTarif(rows->getMinimumPrice(kAimMedia));
    return rounded(price);
}

TProductPrice TWorkflowDataProductMediaSave::getMinPrice()
{
    auto formats = getProductList();
    // Must come before GetItem(0), which needs at least one format.
    if (formats->GetCount() == 0)
        throw Exception(QStringLiteral("TWorkflowDataProductMediaSave.getMinPrice: no product"));
    TProductPrice kept = getMinimumPrice(formats->GetItem(0));
    // The strict comparison keeps the earlier format's price when two are equal.
    for (int i = 1; i < formats->GetCount(); ++i)
        if (TProductPrice p = getMinimumPrice(formats->GetItem(i)); kept > p)
            kept = p;
    return kept;
}
