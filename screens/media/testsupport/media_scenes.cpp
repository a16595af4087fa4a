/*
 * Registers the kiosk scenes of the picture-source steps as named recipes for the screen harness.
 * Registration opens no step; a recipe does its work when it is called with a run. The step
 * recipes press the Prints tile on the home step first and, for the pages beyond the source step,
 * store the phone and the way in the workflow data and then jump to the page. The web link popup
 * is reached straight from the home step. A recipe that finds the wrong step in front, or waits
 * for one in vain, throws.
 */
#include "screens/media/testsupport/media_scenes.h"

#include "order/order/print_order.h"
#include "screens/home/ctrl_home_products.h"
#include "screens/home/home_button.h"
#include "screens/media/ctrl_source_phone.h"
#include "shell/testsupport/screen_harness.h"
#include "sources/media/workflow_data_source.h"

#include <stdexcept>

namespace {

// The Prints tile pressed on a fresh order: the source step in front.
void toSourceStep(TScreenSceneRun& run)
{
    auto home = std::dynamic_pointer_cast<TCtrlTileChoiceHomeProducts>(run.window.ActiveStep());
    if (!home || !run.window.GetOrder())
        throw std::runtime_error("the home step is not in front");
    run.window.GetOrder()->SetacceptedCgv(true);
    home->Tile(pvt_print)->Click();
    // The step may change some turns after the click, so the recipe waits here before its caller
    // goes on from the source step.
    if (!run.harness.PumpUntil([&] { return run.window.WorkflowStep() == wsTileChoiceSourceMedia; }))
        throw std::runtime_error("the Prints tile never led to the source step");
}

// A step of the source range for a customer's phone.
std::function<void(TScreenSceneRun&)> toStep(TWorkflowStep step, TPhotoSourcePhone phone,
                                             TPhotoSourcePhoneChoice way = pspc_usb)
{
    // The three values are captured by copy because the recipe runs after toStep has returned.
    return [step, phone, way](TScreenSceneRun& run) {
        toSourceStep(run);
        auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&run.window);
        // Phone and way are stored before the jump, so they are already chosen when the step
        // opens.
        data->SetphotoSourcePhone(phone);
        data->SetphotoSourcePhoneChoice(way);
        run.window.goWorkflowStep(step, false, true);
    };
}

const char* phoneName(TPhotoSourcePhone phone)
{
    switch (phone) {
    case psp_iphone:
        return "iphone";
    case psp_android:
        return "android";
    case psp_windows:
        return "windows";
    }
    // Reached only for a value outside the three cases; the registration below passes just those
    // three.
    return "";
}

} // namespace

void RegisterMediaScenes()
{
    const QString goldens = QStringLiteral(LC_MEDIA_GOLDENS_DIR);
    const auto add = [&](const QString& page, const QString& variant, std::function<void(TScreenSceneRun&)> recipe) {
        // Page TabItem_2130usbPhone with variant android gives TabItem_2130usbPhone.kiosk.android;
        // without a variant the name ends at .kiosk.
        QString name = page + QStringLiteral(".kiosk");
        if (!variant.isEmpty())
            name += QLatin1Char('.') + variant;
        AddScreenScene({name, TScreenDesign::Kiosk, page, goldens, QSize(1280, 800), std::move(recipe)});
    };
    add(QStringLiteral("TabItem_2000sourceMedia"), {}, toSourceStep);
    add(QStringLiteral("TabItem_2100sourcePhone"), {}, toStep(wsTileChoiceSourcePhone, psp_iphone));
    add(QStringLiteral("TabItem_2100sourcePhone"), QStringLiteral("android"), [](TScreenSceneRun& run) {
        toStep(wsTileChoiceSourcePhone, psp_iphone)(run);
        // The tile is looked up on the active step, so the phone step has to be in front first;
        // with another step there the cast would give null.
        if (!run.harness.PumpUntil([&] { return run.window.WorkflowStep() == wsTileChoiceSourcePhone; }))
            throw std::runtime_error("the phone step never came");
        auto phone = std::dynamic_pointer_cast<TCtrlTileChoiceSourcePhone>(run.window.ActiveStep());
        phone->Tile(TCtrlTileChoiceSourcePhone::tAndroid)->Click();
    });
    // Each row is one page. Five rows are registered for three phones each and six rows once, so
    // the table yields 5 * 3 + 6 = 21 scenes.
    const struct {
        const char* page;
        TWorkflowStep step;
        bool perPhone;
        TPhotoSourcePhoneChoice way;
    } guidance[] = {
        {"TabItem_2110appInstall", wsMediaGuidanceAppInstall, true, pspc_app},
        {"TabItem_2111wifiConnection", wsMediaGuidanceWifiConnection, true, pspc_app},
        {"TabItem_2112appSend", wsMediaGuidanceAppSend, true, pspc_app},
        {"TabItem_2120airPrintSend", wsMediaGuidanceAirPrintSend, false, pspc_airPrint},
        {"TabItem_2130usbPhone", wsMediaGuidanceUsbPhone, true, pspc_usb},
        {"TabItem_2140bluetooth", wsMediaGuidanceBluetooth, true, pspc_bluetooth},
        {"TabItem_2200usb", wsMediaGuidanceUsb, false, pspc_usb},
        {"TabItem_2300cameraCard", wsMediaGuidanceCameraCard, false, pspc_usb},
        {"TabItem_2400disc", wsMediaGuidanceDisc, false, pspc_usb},
        {"TabItem_2500socialLogin", wsSocialLogin, false, pspc_usb},
        {"TabItem_2600bluetooth", wsMediaGuidanceBluetoothPhoneUnknown, false, pspc_usb},
    };
    for (const auto& g : guidance) {
        if (!g.perPhone) {
            // toStep needs a phone even where the page does not vary by it, so a fixed one is
            // passed and the name gets no variant.
            add(QLatin1String(g.page), {}, toStep(g.step, psp_iphone, g.way));
            continue;
        }
        for (TPhotoSourcePhone phone : {psp_iphone, psp_android, psp_windows})
            add(QLatin1String(g.page), QLatin1String(phoneName(phone)), toStep(g.step, phone, g.way));
    }
    add(QStringLiteral("TabItem_7000addMedia"), {}, toStep(wsTileChoiceAddMedia, psp_iphone));
    // The demonstration shop wrote a text about its page of other products.
    AddScreenScene({QStringLiteral("PanelPopupWebLink.kiosk"), TScreenDesign::Kiosk, QStringLiteral("PanelPopupWebLink"),
                    goldens, QSize(1280, 800), [](TScreenSceneRun& run) {
                        auto home = std::dynamic_pointer_cast<TCtrlTileChoiceHomeProducts>(run.window.ActiveStep());
                        if (!home)
                            throw std::runtime_error("the home step is not in front");
                        home->Tile(pvt_otherproducts)->Click();
                    }});
}
