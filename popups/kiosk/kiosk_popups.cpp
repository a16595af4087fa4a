/*
 * Makes the kiosk popups available to the main window by two routes: makers kept in the popup
 * registry under a kind, and two factories handed straight to a window. Each maker puts a
 * controller on the panel that MainPopupBackground supplies for the request. The form resources
 * are brought in before the makers are registered.
 */
#include "popups/kiosk/kiosk_popups.h"

#include "platform/gui/control.h"
#include "popups/help/ctrl_popup_help.h"
#include "popups/kiosk/ctrl_mobile_menu.h"
#include "popups/kiosk/ctrl_popup_back_home.h"
#include "popups/kiosk/ctrl_popup_calibration.h"
#include "popups/kiosk/ctrl_popup_order_sent.h"
#include "popups/kiosk/ctrl_popup_shop_info.h"
#include "popups/kiosk/ctrl_popup_user_idle.h"
#include "shell/main/main_navi.h"
#include "shell/main/main_popup_registry.h"

// Stands outside the unnamed namespace, because Q_INIT_RESOURCE does not work inside one.
static void initKioskPopupResources()
{
    Q_INIT_RESOURCE(kiosk_popups);
}

namespace {

// Gives the makers one return type, whatever popup class they create.
template <class T>
std::shared_ptr<IMainPopupController> made(std::shared_ptr<T> popup)
{
    return std::static_pointer_cast<IMainPopupController>(std::move(popup));
}

// Must list the same kinds as RegisterKioskPopups: one missing here would keep its maker in the
// registry after UnregisterKioskPopups.
const TMainPopupKind kKinds[] = {TMainPopupKind::Help,        TMainPopupKind::BackHome,   TMainPopupKind::ShopInfo,
                                 TMainPopupKind::Calibration, TMainPopupKind::MobileMenu};

} // namespace

void RegisterKioskPopups()
{
    initKioskPopupResources();
    RegisterMainPopupClass(TMainPopupKind::Help, [](const TMainPopupRequest& r) {
        return made(TCtrlCommonBase::Create<TCtrlPopupHelp>(r.main, MainPopupBackground(r, "PanelPopUpHelp")));
    });
    RegisterMainPopupClass(TMainPopupKind::BackHome, [](const TMainPopupRequest& r) {
        return made(TCtrlCommonBase::Create<TCtrlPopupBackHome>(r.main, MainPopupBackground(r, "PanelPopupBackHome")));
    });
    RegisterMainPopupClass(TMainPopupKind::ShopInfo, [](const TMainPopupRequest& r) {
        return made(
            TCtrlCommonBase::Create<TCtrlPopupShopInfo>(r.main, MainPopupBackground(r, "PanelPopUpShopInfo"), nullptr));
    });
    RegisterMainPopupClass(TMainPopupKind::Calibration, [](const TMainPopupRequest& r) {
        return made(TCtrlCommonBase::Create<TCtrlPopupCalibration>(r.main, MainPopupBackground(r, "PanelPopUpCalibration"),
                                                                   nullptr));
    });
    RegisterMainPopupClass(TMainPopupKind::MobileMenu, [](const TMainPopupRequest& r) {
        return made(
            TCtrlCommonBase::Create<TCtrlMobileMenu>(r.main, MainPopupBackground(r, "PanelMobileMenuPopup"), nullptr));
    });
}

void UnregisterKioskPopups()
{
    for (TMainPopupKind kind : kKinds)
        UnregisterMainPopupClass(kind);
}

void ConnectKioskPopups(TMainNavi& window)
{
    // The factory receives only the window, so it fills in a request itself; the background keeps
    // its default value.
    window.SetUserIdlePopupFactory([](IMainFrame* main) {
        TMainPopupRequest request;
        request.main = main;
        return made(TCtrlCommonBase::Create<TCtrlPopupUserIdle>(main, MainPopupBackground(request, "PanelPopupUserIdle"),
                                                                nullptr));
    });
    // The panel comes from the caller and must be in the request before MainPopupBackground reads
    // it. The send type goes on to the controller.
    window.SetOrderSentPopupFactory([](IMainFrame* main, TControl* panel, TSendType sendType) {
        TMainPopupRequest request;
        request.main = main;
        request.background = panel;
        return made(
            TCtrlCommonBase::Create<TCtrlPopupOrderSent>(main, MainPopupBackground(request, "PanelPopupOrderSent"), sendType));
    });
}
