#include "screens/ordering_screens.h"

#include "screens/home/ctrl_home_products.h"

void RegisterOrderingScreens()
{
    // The step forms are resources of this library.
    Q_INIT_RESOURCE(screens_steps);
    RegisterHomeStep();
}
