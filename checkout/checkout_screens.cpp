#include "checkout/checkout_screens.h"

void RegisterCheckoutScreens()
{
    // Each checkout step and popup registers itself here as it is built.
}
