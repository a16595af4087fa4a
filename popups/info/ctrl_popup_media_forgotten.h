#pragma once

#include "order/main_observer.h"
#include "shell/frame/ctrl_popup_base.h"

#include <memory>

class TSoundExeResource;
class TTimer;

// Reminds the customer, with a sound every 6 s, to take back a medium still
// plugged into the station; closes itself once no removable drive or device
// is left. Holds back a language popup on the kiosk design and opens it when
// it closes.
class TCtrlPopupMediaForgotten : public TCtrlPopupHard, public IMainObserver
{
public:
    TCtrlPopupMediaForgotten(IMainFrame* main, TControl* bgPanel, TControl* focusControl);
    ~TCtrlPopupMediaForgotten() override;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    bool isReplacedBy(const std::shared_ptr<IMainPopupController>& popup) override;
    void EventObserved(TMainObservedEvent evtype, void* data) override;

    // On the kiosk design, with no order under way and a medium still in:
    // the reminder is opened. Answers whether it was.
    static bool OpenWhenMediumLeft(IMainFrame* main);
    // A removable drive or a portable device is still detected.
    static bool MediumLeft(IMainFrame* main);

    void TimerSoundTick();
    TTimer* TimerSound() const { return fTimerSound.get(); }
    TSoundExeResource* Sound() const { return fSoundMediaForgotten.get(); }
    bool LangPopupWaiting() const { return fPopupLangTextWaiting; }

private:
    std::unique_ptr<TSoundExeResource> fSoundMediaForgotten;
    std::unique_ptr<TTimer> fTimerSound;
    bool fPopupLangTextWaiting = false;
};
