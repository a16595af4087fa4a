#pragma once

#include "platform/gui/component.h"
#include "platform/gui/gui_events.h"

class QTimer;

// A timer of the main thread: OnTimer every Interval ms while Enabled. An
// exception of OnTimer goes to the application's handler; the timer goes on.
class TTimer : public TComponent
{
    LC_GUI_CLASS(TTimer)

public:
    explicit TTimer(TComponent* owner = nullptr);
    ~TTimer() override;

    int Interval() const { return fInterval; }
    void SetInterval(int ms);
    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

    // Runs one tick now, as the timer would (tests, and callers that restart).
    void Tick();

private:
    void update();

    QTimer* fTimer;
    int fInterval = 1000;
    bool fEnabled = true;
};
