/*
 * Makes the popups' resources available and gives tiles the factory for their zoom popup.
 */
#include "listviews/controls/floating_button.h"
#include "popups/products/ctrl_popup_product_info.h"
#include "popups/products/ctrl_popup_product_zoom.h"

// Q_INIT_RESOURCE must not be used inside a namespace, hence this global function.
static void initProductPopupResources()
{
    Q_INIT_RESOURCE(product_popups);
}

void RegisterProductPopups()
{
    initProductPopupResources();
    // A tile's zoom button opens it over its owner's panel.
    SetProductZoomPopupFactory([](IPopupProductZoom* zoom, TTileButton* tile) -> std::shared_ptr<IMainPopupController> {
        return std::static_pointer_cast<IMainPopupController>(TCtrlCommonBase::Create<TCtrlPopupProductZoom>(zoom, tile));
    });
}
