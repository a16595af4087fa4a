#include "popups/products/ctrl_popup_product_info.h"

static void initProductPopupResources()
{
    Q_INIT_RESOURCE(product_popups);
}

void RegisterProductPopups()
{
    initProductPopupResources();
}
