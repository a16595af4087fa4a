#include "checkout/checkout_screens.h"

#include "checkout/account/account_popups.h"
#include "checkout/orderinfo/ctrl_order_infos.h"
#include "checkout/recap/ctrl_order_recap.h"
#include "checkout/send/ctrl_img_send.h"

void RegisterCheckoutScreens()
{
    // Each checkout step and popup registers itself here as it is built.
    RegisterAccountPopups();
    RegisterOrderInfosSteps();
    RegisterOrderRecapStep();
    RegisterImgSendStep();
}
