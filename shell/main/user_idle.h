#pragma once

#include <functional>

// The clock of the turn-over: a one-shot delay that re-arming restarts.
class IIdleTimer
{
public:
    virtual ~IIdleTimer() = default;
    // Stops any running delay and starts `ms` anew; expiry calls `onExpiry`.
    virtual void Arm(int ms, std::function<void()> onExpiry) = 0;
    virtual void Stop() = 0;
    virtual bool Armed() const = 0;
};

// A kiosk left alone while a customer's order is under way turns over to the
// next customer: after the configured delay without input the idle popup
// opens (it counts down on the same timer and then resets the order).
class TUserIdleTurnOver
{
public:
    // What the turn-over asks of the window, each time it decides.
    struct THost {
        std::function<int()> delaySeconds; // 0 switches the turn-over off
        std::function<bool()> kiosk;
        std::function<bool()> shopInfoLoaded;
        std::function<bool()> popupOpen;
        std::function<bool()> orderUsed;
        std::function<bool()> onHomeStep;
        std::function<bool()> userPrefChanged;
        // A popup on the stack or the active step forbids it.
        std::function<bool()> screenBlocks;
        std::function<bool()> idlePopupOpen;
        std::function<void()> openIdlePopup;
    };

    TUserIdleTurnOver(THost host, IIdleTimer& timer) : fHost(std::move(host)), fTimer(timer) {}

    bool isSessionInProgress() const;
    bool isTurnOverBlockedAny() const;
    // Arms, re-arms or stops the delay; on every input and screen change.
    void userIdleTimerUpdate();
    void userIdleTimeout();

private:
    THost fHost;
    IIdleTimer& fTimer;
};
