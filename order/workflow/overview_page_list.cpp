/*
 * Hands the pages of a product to the tiles of its overview control, which a replaceable resolver
 * finds.
 */
#include "order/workflow/overview_page_list.h"

#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/pages/customized_page.h"
#include "order/products/product.h"

namespace {

TOverviewPageListResolver& resolver()
{
    static TOverviewPageListResolver r;
    return r;
}

} // namespace

void SetOverviewPageListResolver(TOverviewPageListResolver r)
{
    resolver() = std::move(r);
}

void UpdateOverviewPageList(TControl* ctrlList, TProduct* prod)
{
    if (!ctrlList)
        return;
    IOverviewPageList* list = resolver() ? resolver()(ctrlList) : nullptr;
    if (!list)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    // Checked after the control, so a wrong control raises even without a product.
    if (!prod || !prod->GetPagesList())
        return;
    for (TCustomizedPageBase* page : *prod->GetPagesList()) {
        IOverviewPageItem* item = list->pageItemByPath(QString::asprintf("%02d", page->PageNum()));
        if (!item)
            continue;
        // The page is set before initialization ends, and a tile already initialized just receives
        // its new page.
        item->SetcustomizedPage(page);
        if (!item->IsInitialized())
            item->InitializationEnd();
    }
}
