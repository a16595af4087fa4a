/*
 * Hooks the station's wiring into the screen harness, then registers the scenes of each layer.
 * Layer wiring goes in as a set-up step and window wiring as a hook, both handed over before the
 * first scene is registered. A static flag makes later calls return without registering anything
 * twice.
 */
#include "app/testsupport/station_scenes.h"

#include "app/start/station_wiring.h"

#include "labservice/contract/records.h"
#include "checkout/cart/testsupport/cart_scenes.h"
#include "checkout/account/testsupport/account_scenes.h"
#include "checkout/recap/testsupport/recap_scenes.h"
#include "checkout/send/testsupport/send_scenes.h"
#include "design/testsupport/design_scenes.h"
#include "popups/testsupport/popups_scenes.h"
#include "screens/media/testsupport/media_scenes.h"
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
    // The station as the program puts it together.
    AddScreenLayerSetUp(WireStation);
    // A null window is the signal to undo the window wiring; WireStationWindow takes a reference,
    // so the null case must branch off first.
    AddScreenWindowHook([](TMainNavi* window) {
        if (window)
            WireStationWindow(*window);
        else
            UnwireStationWindow();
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
