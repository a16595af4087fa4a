#include "checkout/checkout_screens.h"

#include "checkout/account/account_popups.h"

void RegisterCheckoutScreens()
{
    // Each checkout step and popup registers itself here as it is built.
    RegisterAccountPopups();
}
