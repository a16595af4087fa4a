/*
 * Fills the process-wide slots, one function for each layer, and WireStation runs them all without
 * needing a window. What takes the window follows in WireStationWindow and WireStationWebPopups,
 * each with its own undo. UnwireStation takes back only the style store, the window drag and the
 * keyboards; the other layers' registrations are not undone here.
 */
#include "app/start/station_wiring.h"

#include "checkout/checkout_screens.h"
#include "design/design_screens.h"
#include "labservice/soap/wvx_lab_client.h"
#include "listviews/overview/overview_list.h"
#include "listviews/shellseam/main_frame_drag_seam.h"
#include "listviews/shellseam/style_info_store_link.h"
#include "listviews/varlist/main_frame_observer_seam.h"
#include "platform/gui/styled/virtual_keyboard_service.h"
#include "popups/info/info_popups.h"
#include "popups/kiosk/kiosk_popups.h"
#include "popups/lang/ctrl_popup_lang_text.h"
#include "popups/social/station_web_popups.h"
#include "popups/upkeep/ctrl_popup_hidden_bck.h"
#include "popups/upkeep/ctrl_popup_updater.h"
#include "screens/ordering_screens.h"
#include "screens/web/popup_web_browser_other_products.h"
#include "shell/main/main_navi.h"
#include "shell/steps/connec/ctrl_connec.h"

#include <memory>

void WirePlatformLayer()
{
    RegisterVirtualKeyboardService();
}

void WireLabServiceLayer()
{
    RegisterWVXLabServiceClient();
}

void WireShellLayer()
{
    RegisterConnecStep();
}

void WireListviewsLayer()
{
    ConnectMainWindowDrag();
    ConnectOverviewsToWorkflows();
    ConnectStyleInfoStore();
}

void WirePopupsLayer()
{
    // The window loads their forms as it is made: registered before it.
    RegisterInfoPopups();
    RegisterLangPopup();
    RegisterHiddenBckPopup();
    RegisterUpdaterPopup();
}

void WireScreensLayer()
{
    RegisterOrderingScreens();
}

void WireDesignLayer()
{
    RegisterDesignScreens();
}

void WireCheckoutLayer()
{
    RegisterCheckoutScreens();
}

void WireStation()
{
    WirePlatformLayer();
    WireLabServiceLayer();
    WireShellLayer();
    WireListviewsLayer();
    WirePopupsLayer();
    WireScreensLayer();
    WireDesignLayer();
    WireCheckoutLayer();
}

void WireStationWindow(TMainNavi& window)
{
    ConnectKioskPopups(window);
    // The seam is built on a bare pointer that does not keep the window alive, and the slot holds
    // it after this function returns. UnwireStationWindow therefore has to run while the window
    // still exists.
    SetVarListObserverSeam(std::make_shared<TMainFrameListObserverSeam>(&window));
}

void WireStationWebPopups(TMainNavi& window)
{
    ConnectWebPopups(window);
    RegisterWebScreens();
}

void UnwireStationWebPopups()
{
    // Takes no window, so it can also be called once the window is gone.
    DisconnectWebPopups();
}

void UnwireStationWindow()
{
    SetVarListObserverSeam(nullptr);
}

void UnwireStation()
{
    // The reverse of the order they were wired in: the keyboards, registered first, go last.
    DisconnectStyleInfoStore();
    DisconnectMainWindowDrag();
    UnregisterVirtualKeyboardService();
}
