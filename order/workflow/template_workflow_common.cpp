/*
 * Selects template formats and tariffs from the catalogue that main gives access to, and does
 * small jobs on products and pages. For prices, TemplateLowestTariff asks TemplateMinimumPrice for
 * each format, and TemplateLowestPrice turns the winner into a price. A missing price travels as
 * null up to that last step, which raises.
 */
#include "order/workflow/template_workflow_common.h"

#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/catalogue/tarif_list.h"
#include "order/main_frame.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/prices/product_price.h"
#include "order/products/template_product.h"

std::shared_ptr<IArcList<Tirage2*>> TemplateFormatList(IMainFrame* main, const std::function<bool(Tirage2*)>& keep)
{
    TTemplateSpecList specs;
    // Without a format list from main, the result is that of an empty specs, not an error.
    if (TTirageList* formats = main->GetWebSvcTemplateProducts())
        for (Tirage2* tir : *formats)
            if (tir && keep(tir))
                specs.TirageAdd(main, tir);
    return specs.TirageList();
}

namespace {

// Null when there is no price catalogue, no format or no entry for its id; both callers pass that
// null on.
TTarifList* rowsOf(IMainFrame* main, const Tirage2* tirage)
{
    TPrintTarifList* prices = main->GetWebSvcTemplatePrices();
    return prices && tirage ? prices->TryGetValue(tirage->Id()) : nullptr;
}

} // namespace

Tarif2* TemplateMinimumPrice(IMainFrame* main, const Tirage2* tirage)
{
    TTarifList* rows = rowsOf(main, tirage);
    return rows ? rows->getMinimumPrice(QString()) : nullptr;
}

Tarif2* TemplateMaximumPrice(IMainFrame* main, const Tirage2* tirage)
{
    TTarifList* rows = rowsOf(main, tirage);
    return rows ? rows->getMaximumPrice(QString()) : nullptr;
}

Tarif2* TemplateLowestTariff(IMainFrame* main, const IArcList<Tirage2*>& formats, Tarif2* lowest)
{
    // A lowest passed in takes part in the comparison, so the search can continue over several
    // lists. Only a strictly lower tariff replaces it: of 3, 2, 2 the first 2 stays.
    for (Tirage2* tir : formats)
        if (Tarif2* low = TemplateMinimumPrice(main, tir); low && (!lowest || TTarifList::priceCompare(lowest, low) > 0))
            lowest = low;
    return lowest;
}

TProductPrice TemplateLowestPrice(Tarif2* lowest, const QString& noProduct)
{
    if (!lowest)
        throw Exception(noProduct);
    return TProductPrice::FromTarif(lowest);
}

bool TemplateProductUsesImage(const TTemplateProduct* prod, const TOrderImageBase* image)
{
    if (!prod || !image)
        return false;
    // Compares addresses, so another object showing the same picture doesn't count.
    for (TCustomizedPageBase* page : *prod->GetPagesList())
        for (TCustomizedFrame* frame : page->CustomizedFrameList())
            if (frame->Image() == image)
                return true;
    return false;
}

void AddHalfPageUserFrame(IMainFrame* main, TCustomizedPageBase* page)
{
    // On a 200 x 100 page the frame measures 100 x 50 and sits at 50, 25, which centres it.
    auto frame = std::make_unique<TCustomizedFrame>(page);
    frame->SetTypeFrame(TTypeFrame::FrameUser);
    frame->SetWidth(page->PageWidth() / 2.0f);
    frame->SetHeight(page->PageHeight() / 2.0f);
    frame->SetPositionX(page->PageWidth() / 4.0f);
    frame->SetPositionY(page->PageHeight() / 4.0f);
    // Needs the width and height set above, as the example picture is requested for that size.
    frame->SetImage(main->GetDropImgExample(frame->Width(), frame->Height()));
    page->FrameAdd(std::move(frame));
}

// Reading uses up the request: with asked at 3 the first call returns 3 and the next one 1.
int TakeAskedPageNum(int& asked)
{
    const int n = asked;
    asked = 0;
    return n != 0 ? n : 1;
}
