#include "screens/ordering_screens.h"

#include "screens/home/ctrl_home_products.h"
#include "screens/media/ctrl_media_guidance.h"

void RegisterOrderingScreens()
{
    // The step and popup forms are resources of this library.
    Q_INIT_RESOURCE(screens_steps);
    Q_INIT_RESOURCE(screens_popups);
    Q_INIT_RESOURCE(weblink_popups);
    RegisterHomeStep();
    RegisterMediaSteps();
}
