#include "checkout/checkout_screens.h"

#include "checkout/account/account_popups.h"
#include "checkout/cart/ctrl_shopping_cart.h"
#include "checkout/send/ctrl_img_send.h"

void RegisterCheckoutScreens()
{
    // Each checkout step and popup registers itself here as it is built.
    RegisterAccountPopups();
    RegisterImgSendStep();
    RegisterShoppingCartStep();
}
