#include "checkout/account/account_popups.h"

#include "checkout/account/ctrl_my_orders.h"
#include "checkout/account/ctrl_popup_my_account.h"
#include "shell/main/my_account_notif.h"
#include "platform/gui/component.h"
#include "platform/gui/control.h"
#include "shell/main/main_popup_registry.h"

static void initAccountPopupResources()
{
    Q_INIT_RESOURCE(account_popups);
}

namespace {

// The window's panel of that name when the opener gave none.
TControl* background(const TMainPopupRequest& request, const char* panel)
{
    if (request.background)
        return request.background;
    auto* window = dynamic_cast<TComponent*>(request.main);
    return window ? dynamic_cast<TControl*>(window->FindComponent(QLatin1String(panel))) : nullptr;
}

} // namespace

void RegisterAccountPopups()
{
    initAccountPopupResources();
    RegisterMainPopupClass(TMainPopupKind::MyAccount, [](const TMainPopupRequest& r) {
        return std::static_pointer_cast<IMainPopupController>(TCtrlCommonBase::Create<TCtrlPopupMyAccount>(
            r.main, dynamic_cast<ICtrlPopupMyAccountNotif*>(r.main), background(r, "PanelPopupMyAccount"), nullptr,
            r.readOnly));
    });
    RegisterMainPopupClass(TMainPopupKind::MyOrders, [](const TMainPopupRequest& r) {
        return std::static_pointer_cast<IMainPopupController>(
            TCtrlCommonBase::Create<TCtrlMyOrders>(r.main, background(r, "PanelPopupMyOrders"), nullptr));
    });
}

void UnregisterAccountPopups()
{
    UnregisterMainPopupClass(TMainPopupKind::MyAccount);
    UnregisterMainPopupClass(TMainPopupKind::MyOrders);
}
