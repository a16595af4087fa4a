/*
 * Decides whether the idle delay runs, asking the host anew at each update and again at expiry,
 * since the work may have ended or a screen may block by then.
 */
#include "shell/main/user_idle.h"

bool TUserIdleTurnOver::isSessionInProgress() const
{
    if (!fHost.shopInfoLoaded())
        return false;
    return fHost.popupOpen() || fHost.orderUsed() || !fHost.onHomeStep() || fHost.userPrefChanged();
}

bool TUserIdleTurnOver::isTurnOverBlockedAny() const
{
    return !fHost.shopInfoLoaded() || fHost.screenBlocks();
}

void TUserIdleTurnOver::userIdleTimerUpdate()
{
    const int delay = fHost.delaySeconds();
    if (delay <= 0 || !fHost.kiosk() || !isSessionInProgress() || isTurnOverBlockedAny()) {
        fTimer.Stop();
        return;
    }
    // The idle popup's countdown runs on the same timer.
    if (fHost.idlePopupOpen())
        return;
    // Seconds to milliseconds: 180 arms 180000.
    fTimer.Arm(delay * 1000, [this] { userIdleTimeout(); });
}

void TUserIdleTurnOver::userIdleTimeout()
{
    if (isTurnOverBlockedAny() || !isSessionInProgress()) {
        // No popup now; the update stops the delay.
        userIdleTimerUpdate();
        return;
    }
    fTimer.Stop();
    fHost.openIdlePopup();
}
