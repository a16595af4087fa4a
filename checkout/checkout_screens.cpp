#include "checkout/checkout_screens.h"

#include "checkout/account/account_popups.h"
#include "checkout/orderinfo/ctrl_order_infos.h"
#include "checkout/recap/ctrl_order_recap.h"
#include "checkout/cart/ctrl_shopping_cart.h"
#include "checkout/cart/customer_details_reset.h"
#include "checkout/send/ctrl_img_send.h"

void RegisterCheckoutScreens()
{
    // Each checkout step and popup registers itself here as it is built.
    RegisterAccountPopups();
    RegisterOrderInfosSteps();
    RegisterOrderRecapStep();
    RegisterImgSendStep();
    RegisterShoppingCartStep();
    // The cart forgets the last customer's details when it opens.
    SetCustomerDetailsReset([] { TCtrlCustomerDetails::Reset(); });
}
