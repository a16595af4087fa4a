#include "screens/ordering_screens.h"

#include "screens/home/ctrl_home_products.h"

void RegisterOrderingScreens()
{
    // The step and popup forms are resources of this library.
    Q_INIT_RESOURCE(screens_steps);
    Q_INIT_RESOURCE(screens_popups);
    RegisterHomeStep();
}
