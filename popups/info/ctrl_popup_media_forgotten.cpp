/*
 * Keeps a reminder open while a removable medium is detected, driven by two inputs: a repeating
 * timer that plays the sound, and device events that may close it. Opening and closing share one
 * test for the medium. OnOpen registers the observer and starts the timer; OnClose undoes both
 * before it opens a language popup that was held back in the meantime.
 */
#include "popups/info/ctrl_popup_media_forgotten.h"

#include "order/base/screen_enums.h"
#include "order/order/print_order.h"
#include "platform/gui/control.h"
#include "platform/gui/form.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/timer.h"
#include "popups/info/ctrl_popup_cg_base.h"
#include "shell/main/main_popup_registry.h"
#include "sources/media/workflow_data_source.h"
#include "sources/resources/sound_exe_resource.h"

TCtrlPopupMediaForgotten::TCtrlPopupMediaForgotten(IMainFrame* main, TControl* bgPanel, TControl* focusControl)
    : TCtrlPopupHard(main, bgPanel, focusControl),
      fSoundMediaForgotten(std::make_unique<TSoundExeResource>(main, QStringLiteral("mediaforgotten"),
                                                               QStringLiteral("wav")))
{
}

TCtrlPopupMediaForgotten::~TCtrlPopupMediaForgotten() = default;

void TCtrlPopupMediaForgotten::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    UserActivityNotify();
    // shared_from_this needs the popup to be owned by a shared_ptr already, so it cannot be opened
    // as a plain object.
    fMain->EventObserverRegister(std::dynamic_pointer_cast<IMainObserver>(shared_from_this()), moe_devices);
    fTimerSound = std::make_unique<TTimer>();
    // The first tick comes after the full 6000 ms, so the opening itself is silent.
    fTimerSound->SetInterval(6000);
    fTimerSound->OnTimer = [this](TComponent*) { TimerSoundTick(); };
    fTimerSound->SetEnabled(true);
}

void TCtrlPopupMediaForgotten::TimerSoundTick()
{
    // A sound still playing at the tick is left to finish.
    if (!fSoundMediaForgotten->Playing())
        fSoundMediaForgotten->PlayStart();
    // The idle turn-over waits while the reminder is shown.
    UserActivityNotify();
}

void TCtrlPopupMediaForgotten::OnClose()
{
    // Taken before the base closes, because the steps after it still need the window.
    IMainFrame* main = fMain;
    TCtrlPopupHard::OnClose();
    if (fTimerSound) {
        fTimerSound->SetEnabled(false);
        fTimerSound->OnTimer = nullptr;
        fTimerSound.reset();
    }
    main->EventObserverUnregister(std::dynamic_pointer_cast<IMainObserver>(shared_from_this()), moe_devices);
    UserActivityNotify();
    if (main->KZTdesign() == kztd_kiosk && fPopupLangTextWaiting) {
        fPopupLangTextWaiting = false;
        TMainPopupRequest request;
        request.kind = TMainPopupKind::Lang;
        request.main = main;
        if (auto* form = dynamic_cast<TComponent*>(main))
            request.background = dynamic_cast<TControl*>(form->FindComponent(QStringLiteral("PanelPopupLangText")));
        request.langMode = LangLoad;
        main->popupAdd(CreateMainPopup(request));
    }
}

bool TCtrlPopupMediaForgotten::isReplacedBy(const std::shared_ptr<IMainPopupController>& popup)
{
    const auto* other = dynamic_cast<const TCtrlCommonBase*>(popup.get());
    if (other && other->ClassName() == QLatin1String(MainPopupClassName(TMainPopupKind::Lang)) &&
        fMain->KZTdesign() == kztd_kiosk) {
        // The popup passed in is not kept, only the fact that one came; OnClose builds a new one
        // from a fresh request.
        fPopupLangTextWaiting = true;
        return true;
    }
    return false;
}

void TCtrlPopupMediaForgotten::EventObserved(TMainObservedEvent evtype, void*)
{
    // An event that arrives while the popup is not open is ignored.
    if (evtype == moe_devices && fOpened && !MediumLeft(fMain))
        Close();
}

bool TCtrlPopupMediaForgotten::MediumLeft(IMainFrame* main)
{
    auto source = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(main);
    return source && source->HasDevicesDetected();
}

bool TCtrlPopupMediaForgotten::OpenWhenMediumLeft(IMainFrame* main)
{
    if (main->KZTdesign() != kztd_kiosk)
        return false;
    TPrintOrder* order = TermsOrder(main);
    // No order at all counts as idle, just like an order not yet used.
    if ((order && order->isUsed()) || !MediumLeft(main))
        return false;
    TMainPopupRequest request;
    request.kind = TMainPopupKind::MediaForgotten;
    request.main = main;
    main->popupAdd(CreateMainPopup(request));
    return true;
}
