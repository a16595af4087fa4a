/*
 * Counts down from 60 on a one-second timer, rewriting the text at each tick, and at zero has the
 * frame cancel the order and reset the preferences. Closing the popup earlier stops the count.
 */
#include "popups/kiosk/ctrl_popup_user_idle.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/format.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/timer.h"

TCtrlPopupUserIdle::TCtrlPopupUserIdle(IMainFrame* main, TControl* bgPanel, TControl* focusControl)
    : TCtrlPopupHard(main, bgPanel, focusControl)
{
}

void TCtrlPopupUserIdle::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, TextPopupUserIdle);
    LC_BIND(b, TimerUserIdle);
}

void TCtrlPopupUserIdle::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    fUserIdleRemaining = kCountdownSeconds;
    // Shows 60 at once, as the first tick comes only a second later.
    showRemaining();
    // The window's idle timer counts the seconds while the popup is open.
    TimerUserIdle->SetEnabled(false);
    TimerUserIdle->SetInterval(1000);
    TimerUserIdle->OnTimer = [this](TComponent*) { TimerUserIdleTick(); };
    TimerUserIdle->SetEnabled(true);
}

void TCtrlPopupUserIdle::OnClose()
{
    TCtrlPopupHard::OnClose();
    TimerUserIdle->SetEnabled(false);
    // The handler captures this popup, so it must not stay on a timer that outlives it.
    TimerUserIdle->OnTimer = nullptr;
}

void TCtrlPopupUserIdle::TimerUserIdleTick()
{
    --fUserIdleRemaining;
    // The text goes down to 1; the 60th tick reaches 0 and resets without showing it.
    if (fUserIdleRemaining <= 0) {
        IMainFrame* main = fMain;
        // Kept alive: the reset may close every popup, this one among them.
        const auto self = shared_from_this();
        main->orderCancelAndUserPrefReset();
        Close();
        return;
    }
    showRemaining();
}

void TCtrlPopupUserIdle::showRemaining()
{
    TextPopupUserIdle->SetText(FormatText(DefaultTexts().txIdleReset.Text(), {fUserIdleRemaining}));
}
