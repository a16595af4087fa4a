/*
 * Hooks the account and past-orders popups into the window's popup registry under their kind, each
 * with a factory that builds the controller when a popup of that kind is requested.
 */
#include "checkout/account/account_popups.h"

#include "checkout/account/ctrl_my_orders.h"
#include "checkout/account/ctrl_popup_my_account.h"
#include "shell/main/my_account_notif.h"
#include "platform/gui/component.h"
#include "platform/gui/control.h"
#include "shell/main/main_popup_registry.h"

// Q_INIT_RESOURCE declares an external function, so it has to sit in a function outside any
// namespace.
static void initAccountPopupResources()
{
    Q_INIT_RESOURCE(account_popups);
}

void RegisterAccountPopups()
{
    initAccountPopupResources();
    // The frame itself is offered as the notifier; the dynamic_cast gives null when it does not
    // implement that interface.
    RegisterMainPopupClass(TMainPopupKind::MyAccount, [](const TMainPopupRequest& r) {
        return std::static_pointer_cast<IMainPopupController>(TCtrlCommonBase::Create<TCtrlPopupMyAccount>(
            r.main, dynamic_cast<ICtrlPopupMyAccountNotif*>(r.main), MainPopupBackground(r, "PanelPopupMyAccount"), nullptr,
            r.readOnly));
    });
    RegisterMainPopupClass(TMainPopupKind::MyOrders, [](const TMainPopupRequest& r) {
        return std::static_pointer_cast<IMainPopupController>(
            TCtrlCommonBase::Create<TCtrlMyOrders>(r.main, MainPopupBackground(r, "PanelPopupMyOrders"), nullptr));
    });
}

void UnregisterAccountPopups()
{
    UnregisterMainPopupClass(TMainPopupKind::MyAccount);
    UnregisterMainPopupClass(TMainPopupKind::MyOrders);
}
