#include "screens/ordering_screens.h"

#include "popups/products/ctrl_popup_product_info.h"
#include "screens/home/ctrl_home_products.h"
#include "screens/sizes/ctrl_product_size_print.h"

void RegisterOrderingScreens()
{
    // The step forms are resources of this library.
    Q_INIT_RESOURCE(screens_steps);
    RegisterHomeStep();
    RegisterProductSizeSteps();
    RegisterProductPopups();
}
