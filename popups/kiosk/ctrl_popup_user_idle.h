#pragma once

#include "shell/frame/ctrl_popup_base.h"

class TLabel;
class TTimer;

// The countdown before an idle kiosk's order is reset. It counts on the
// window's idle timer while open; the window re-arms that timer after.
class TCtrlPopupUserIdle : public TCtrlPopupHard
{
public:
    static constexpr int kCountdownSeconds = 60;

    TCtrlPopupUserIdle(IMainFrame* main, TControl* bgPanel, TControl* focusControl);

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;

    void TimerUserIdleTick();
    int Remaining() const { return fUserIdleRemaining; }
    TLabel* Text() const { return TextPopupUserIdle; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void showRemaining();

    int fUserIdleRemaining = kCountdownSeconds;
    TLabel* TextPopupUserIdle = nullptr;
    TTimer* TimerUserIdle = nullptr;
};
