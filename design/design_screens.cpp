#include "design/design_screens.h"

void RegisterDesignScreens()
{
    // Each design step, popup and editor maker registers itself here as it
    // is built.
}
