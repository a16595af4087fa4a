#pragma once

#include "platform/gui/component.h"

#include <functional>

class TTimer;

enum class TPumpReason { Idle, Timer };

// Drives a queue that the main thread runs itself (the GUI queue): the pump
// procedure is called when the application goes idle and on every tick of its
// timer, never while an earlier call is still running (a task with a modal
// wait inside does not start another one).
class TGuiQueuePump : public TComponent
{
public:
    using TPumpProc = std::function<void(TPumpReason reason)>;

    explicit TGuiQueuePump(TComponent* owner = nullptr, int intervalMs = 500);
    ~TGuiQueuePump() override;

    void SetPumpProc(TPumpProc proc) { fProc = std::move(proc); }
    TTimer& Timer() { return *fTimer; }
    bool Pumping() const { return fPumping; }

    // One pump call, as the idle turn or the timer makes it.
    void Pump(TPumpReason reason);

private:
    TPumpProc fProc;
    TTimer* fTimer;
    int fIdleListener = 0;
    bool fPumping = false;
};
