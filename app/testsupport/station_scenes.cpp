#include "app/testsupport/station_scenes.h"

#include "labservice/contract/records.h"
#include "checkout/cart/testsupport/cart_scenes.h"
#include "checkout/account/testsupport/account_scenes.h"
#include "checkout/recap/testsupport/recap_scenes.h"
#include "checkout/send/testsupport/send_scenes.h"
#include "checkout/checkout_screens.h"
#include "design/design_screens.h"
#include "design/testsupport/design_scenes.h"
#include "listviews/overview/overview_list.h"
#include "listviews/shellseam/main_frame_drag_seam.h"
#include "listviews/shellseam/style_info_store_link.h"
#include "listviews/varlist/main_frame_observer_seam.h"
#include "listviews/varlist/var_size_list_view.h"
#include "platform/gui/styled/virtual_keyboard_service.h"
#include "popups/info/info_popups.h"
#include "popups/kiosk/kiosk_popups.h"
#include "popups/testsupport/popups_scenes.h"
#include "screens/media/testsupport/media_scenes.h"
#include "screens/ordering_screens.h"
#include "screens/sizes/testsupport/album_scenes.h"
#include "screens/sizes/testsupport/size_scenes.h"
#include "screens/sizes/testsupport/template_scenes.h"
#include "screens/testsupport/screens_scenes.h"
#include "screens/testsupport/print_scenes.h"
#include "screens/testsupport/select_scenes.h"
#include "shell/testsupport/screen_harness.h"
#include "shell/testsupport/shell_scenes.h"

void RegisterStationScenes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    AddScreenLayerSetUp([] {
        ConnectMainWindowDrag();
        ConnectOverviewsToWorkflows();
        ConnectStyleInfoStore();
        RegisterVirtualKeyboardService();
        RegisterInfoPopups();
        RegisterOrderingScreens();
        RegisterDesignScreens();
        RegisterCheckoutScreens();
    });
    AddScreenWindowHook([](TMainNavi* window) {
        SetVarListObserverSeam(window ? std::make_shared<TMainFrameListObserverSeam>(window) : nullptr);
        if (window)
            ConnectKioskPopups(*window);
    });
    RegisterShellScenes();
    RegisterPopupsScenes();
    RegisterScreensScenes();
    RegisterAccountScenes();
    RegisterSendScenes();
    RegisterRecapScenes();
    RegisterCartScenes();
    RegisterMediaScenes();
    RegisterSelectImageScenes();
    RegisterPrintScenes();
    RegisterSizeScenes();
    RegisterDesignScenes();
    RegisterTemplateChoiceScenes();
    RegisterAlbumScenes();
}
