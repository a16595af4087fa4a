/*
 * Wraps a QTimer as a component: both setters go through update(), which starts or stops it, and
 * its timeouts arrive in Tick().
 */
#include "platform/gui/timer.h"

#include "platform/gui/application.h"

#include <QTimer>

const TClassInfo& TTimer::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TTimer>("TTimer", &TComponent::StaticClassInfo())
                                       .Creatable()
                                       .Int("Interval", &TTimer::Interval, &TTimer::SetInterval, 1000)
                                       .Bool("Enabled", &TTimer::Enabled, &TTimer::SetEnabled, true)
                                       .Build();
    return info;
}

TTimer::TTimer(TComponent* owner) : TComponent(owner), fTimer(new QTimer)
{
    // The timer is also the connection's context, so deleting it in the destructor ends the calls
    // through this.
    QObject::connect(fTimer, &QTimer::timeout, fTimer, [this] { Tick(); });
    update();
}

TTimer::~TTimer()
{
    delete fTimer;
}

void TTimer::SetInterval(int ms)
{
    if (ms == fInterval)
        return;
    fInterval = ms;
    update();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == fEnabled)
        return;
    fEnabled = enabled;
    update();
}

void TTimer::update()
{
    // An interval of 0 or less stops the timer while Enabled stays true; a QTimer at 0 would fire
    // continually.
    if (fEnabled && fInterval > 0)
        fTimer->start(fInterval);
    else
        fTimer->stop();
}

void TTimer::Tick()
{
    if (OnTimer)
        GuiGuard(this, [this] { OnTimer(this); });
}
