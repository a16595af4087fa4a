/*
 * Ties each workflow step of the media screens to the class that shows it. RegisterMediaSteps
 * loads the screens' resources first, then hands the step registry one factory per step, and last
 * gives the mobile image browse its start function. No screen is made here: a factory creates its
 * step when the registry calls it.
 */
#include "screens/media/ctrl_media_guidance.h"
#include "screens/media/ctrl_source_media.h"
#include "screens/media/ctrl_source_phone.h"
#include "shell/workflow/mobile_browse_hook.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/workflow/step_registry.h"

#include <QtGlobal>

static void initMediaStepResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the
    // unnamed one below.
    Q_INIT_RESOURCE(media_steps);
}

namespace {

template <class T>
void registerStep(TWorkflowStep step)
{
    // The lambda captures nothing, as T is fixed at compile time; the named return type turns each
    // class's pointer into the common base.
    RegisterStepClass(step, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<T>(main, static_cast<TControl*>(page));
    });
}

} // namespace

void RegisterMediaSteps()
{
    initMediaStepResources();
    registerStep<TCtrlTileChoiceSourceMedia>(wsTileChoiceSourceMedia);
    registerStep<TCtrlTileChoiceSourcePhone>(wsTileChoiceSourcePhone);
    registerStep<TCtrlMediaGuidanceAppInstall>(wsMediaGuidanceAppInstall);
    registerStep<TCtrlMediaGuidanceWifiConnection>(wsMediaGuidanceWifiConnection);
    registerStep<TCtrlMediaGuidanceAppSend>(wsMediaGuidanceAppSend);
    registerStep<TCtrlMediaGuidanceAirPrintSend>(wsMediaGuidanceAirPrintSend);
    registerStep<TCtrlMediaGuidanceUsbPhone>(wsMediaGuidanceUsbPhone);
    registerStep<TCtrlMediaGuidanceBluetooth>(wsMediaGuidanceBluetooth);
    registerStep<TCtrlMediaGuidanceUsb>(wsMediaGuidanceUsb);
    registerStep<TCtrlMediaGuidanceCameraCard>(wsMediaGuidanceCameraCard);
    registerStep<TCtrlMediaGuidanceDisc>(wsMediaGuidanceDisc);
    registerStep<TCtrlSocialLogin>(wsSocialLogin);
    registerStep<TCtrlMediaGuidanceBluetoothPhoneUnknown>(wsMediaGuidanceBluetoothPhoneUnknown);
    registerStep<TCtrlTileChoiceAddMedia>(wsTileChoiceAddMedia);
    SetMobileImageBrowseStart(&TCtrlTileChoiceSourceMedia::StartMobileImageBrowse);
}
