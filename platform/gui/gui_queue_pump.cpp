#include "platform/gui/gui_queue_pump.h"

#include "platform/gui/application.h"
#include "platform/gui/timer.h"

TGuiQueuePump::TGuiQueuePump(TComponent* owner, int intervalMs)
    : TComponent(owner), fTimer(new TTimer(this))
{
    fTimer->SetInterval(intervalMs);
    fTimer->OnTimer = [this](TComponent*) { Pump(TPumpReason::Timer); };
    fIdleListener = Application().AddIdleListener([this] { Pump(TPumpReason::Idle); });
}

TGuiQueuePump::~TGuiQueuePump()
{
    Application().RemoveIdleListener(fIdleListener);
}

void TGuiQueuePump::Pump(TPumpReason reason)
{
    if (fPumping || !fProc)
        return;
    fPumping = true;
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{fPumping};
    fProc(reason);
}
