// The kiosk's turn-over to the next customer after a delay without input.
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "platform/gui/control.h"
#include "order/base/main_controller.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/timer.h"
#include "shell/frame/popup_stack.h"
#include "shell/main/main_popup_registry.h"

namespace {

// The turn-over's delay on the window's timer (the idle popup then uses the
// same timer for its countdown).
class TFormIdleTimer : public IIdleTimer
{
public:
    explicit TFormIdleTimer(TTimer& timer) : fTimer(timer) {}
    void Arm(int ms, std::function<void()> onExpiry) override
    {
        fTimer.SetEnabled(false);
        fTimer.SetInterval(ms);
        fTimer.OnTimer = [expiry = std::move(onExpiry)](TComponent*) { expiry(); };
        fTimer.SetEnabled(true); // restarts the full delay
    }
    void Stop() override { fTimer.SetEnabled(false); }
    bool Armed() const override { return fTimer.Enabled(); }

private:
    TTimer& fTimer;
};

} // namespace

void TMainNavi::userIdleCreate()
{
    fTimerUserIdle->SetEnabled(false);
    SetUserActivityProc([this] {
        staffSessionTouch();
        userIdleTimerUpdate();
    });
    fUserIdleTimer = std::make_unique<TFormIdleTimer>(*fTimerUserIdle);
    fUserIdle = std::make_unique<TUserIdleTurnOver>(
        TUserIdleTurnOver::THost{
            [this] { return int(fCfg.KioskTurnOverTimer()); },
            [this] { return fCfg.KVuseMode() == Kiosk; },
            [this] { return fShopInfoLoaded; },
            [this] { return fPopupLst && !fPopupLst->Empty(); },
            [this] {
                try {
                    const TPrintOrder* order = GetOrder();
                    return order && order->isUsed();
                } catch (const ENotAvailableYet&) {
                    return false; // no order life in this window yet
                }
            },
            [this] { return !fActiveStep || WorkflowStep() == wsTileChoiceHomeProducts; },
            [this] { return userPrefChanged(); },
            [this] {
                if (fPopupLst)
                    for (int i = fPopupLst->Count() - 1; i >= 0; --i)
                        if (auto popup = fPopupLst->ShownGet(i); popup && popup->isTurnOverBlocked())
                            return true;
                return fActiveStep && fActiveStep->isTurnOverBlocked();
            },
            [this] { return component<TControl>("PanelPopupUserIdle")->Visible(); },
            [this] { userIdlePopupOpen(); },
        },
        *fUserIdleTimer);
}

void TMainNavi::userIdleTimerUpdate()
{
    if (fUserIdle)
        fUserIdle->userIdleTimerUpdate();
}

void TMainNavi::userIdleTimeout()
{
    if (fUserIdle)
        fUserIdle->userIdleTimeout();
}

void TMainNavi::userIdlePopupOpen()
{
    // The staff's popups give way: the next customer must not find them.
    staffPopupsClose();
    if (!fIdlePopupFactory) {
        // Without the countdown the turn-over still happens: the next
        // customer must not find this one's order.
        LogInfo(QStringLiteral("TMainNavi.userIdleTimeout: no idle popup in this station, order reset at once"));
        orderCancelAndUserPrefReset();
        userIdleTimerUpdate();
        return;
    }
    popupAdd(fIdlePopupFactory(this));
}

bool TMainNavi::userPrefChanged()
{
    if (!kioskWithShop())
        return false;
    return fZoomFactor != fCfg.ZoomFactor() || fThumbFactor != fCfg.ThumbnailsFactor() ||
           fThumbBigFactor != fCfg.ThumbnailsBigFactor() || fThumbOvwFactor != fCfg.ThumbnailsOvwFactor() ||
           fLanguage != fCfg.Language();
}

void TMainNavi::userPrefReset()
{
    if (!kioskWithShop() || fCloseMode == TCloseMode::CloseAsked)
        return;
    SetZoomFactor(fCfg.ZoomFactor());
    SetThumbnailsFactor(fCfg.ThumbnailsFactor());
    SetThumbnailsBigFactor(fCfg.ThumbnailsBigFactor());
    SetThumbnailsOvwFactor(fCfg.ThumbnailsOvwFactor());
    if (fLanguage == fCfg.Language())
        return;
    if (!HasMainPopupClass(TMainPopupKind::Lang)) {
        SetLang(fCfg.Language());
        return;
    }
    // The language popup loads the station's dictionary back for the next
    // customer, once the turn-over's own popups are gone (the idle countdown
    // closes itself, with whatever lies above it, after the reset).
    GuiQueueAddCall(
        [this] {
            popupNoneCheck();
            if (fLanguage == fCfg.Language())
                return;
            fLanguage = fCfg.Language();
            vkbLangUpdate();
            langPopupOpen(LangLoad);
        },
        false, {});
}
