/*
 * Drives timed property changes: a shared list of running clients is stepped by one timer, and
 * each step turns elapsed clock time into a position that is eased and written to the parent's
 * property by name. Start puts an animation on the list, Step computes its position, and finish or
 * StopAtCurrent takes it off again. Style triggers enter through TriggerChanged, which picks a
 * direction and restarts the run. The list, timer and clock source are process-wide and have no
 * locking, so calls belong on one thread.
 */
#include "platform/gui/styled/animation.h"

#include "platform/gui/application.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

std::function<qint64()>& clockSource()
{
    static std::function<qint64()> source;
    return source;
}

struct TAnimatorState
{
    // Plain pointers, not owned: a client has to leave through Remove before it dies.
    std::vector<TAnimatorClient*> running;
    QTimer* timer = nullptr;
    bool manual = false;
};

TAnimatorState& animator()
{
    static TAnimatorState state;
    return state;
}

// Brings the timer in line with the state, so it has to run after each change to running or
// manual. The timer is created on first need; manual mode stops one that is ticking.
void updateTimer()
{
    TAnimatorState& s = animator();
    const bool want = !s.running.empty() && !s.manual;
    if (want && !s.timer) {
        s.timer = new QTimer;
        s.timer->setInterval(16);
        QObject::connect(s.timer, &QTimer::timeout, [] { TAnimator::Tick(); });
    }
    if (!s.timer)
        return;
    if (want && !s.timer->isActive())
        s.timer->start();
    else if (!want)
        s.timer->stop();
}

// Compares only the name before each '=': "IsPressed=true;IsFocused=false" mentions IsFocused
// whatever its value is.
bool mentions(const QString& conditions, const QString& trigger)
{
    for (const QString& part : conditions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (part.section(QLatin1Char('='), 0, 0).trimmed().compare(trigger, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

qint64 TAnimationClock::Now()
{
    if (clockSource())
        return clockSource()();
    static QElapsedTimer elapsed;
    if (!elapsed.isValid())
        elapsed.start();
    return elapsed.elapsed();
}

void TAnimationClock::SetSource(std::function<qint64()> source)
{
    clockSource() = std::move(source);
}

TAnimatorClient::~TAnimatorClient()
{
    TAnimator::Remove(this);
}

void TAnimator::Tick()
{
    // One reading serves the whole pass, so animations started together stay in step.
    const qint64 now = TAnimationClock::Now();
    // A step may start, stop or free others: walk a copy, skip the gone.
    const std::vector<TAnimatorClient*> copy = animator().running;
    for (TAnimatorClient* a : copy) {
        auto& r = animator().running;
        if (std::find(r.begin(), r.end(), a) != r.end())
            a->Step(now);
    }
}

int TAnimator::RunningCount()
{
    return int(animator().running.size());
}

void TAnimator::SetManual(bool manual)
{
    animator().manual = manual;
    updateTimer();
}

void TAnimator::Add(TAnimatorClient* a)
{
    auto& r = animator().running;
    // A restarted animation may still be listed; a second entry would step it twice per tick.
    if (std::find(r.begin(), r.end(), a) == r.end())
        r.push_back(a);
    updateTimer();
}

void TAnimator::Remove(TAnimatorClient* a)
{
    auto& r = animator().running;
    r.erase(std::remove(r.begin(), r.end(), a), r.end());
    updateTimer();
}

double Interpolate(TInterpolationType kind, TAnimationType type, double t)
{
    // t is limited before easing, but the result is not: Back at 0.3 gives about -0.08.
    t = std::clamp(t, 0.0, 1.0);
    auto easeIn = [kind](double x) -> double {
        switch (kind) {
        case TInterpolationType::Linear: return x;
        case TInterpolationType::Quadratic: return x * x;
        case TInterpolationType::Cubic: return x * x * x;
        case TInterpolationType::Sinusoidal: return 1 - std::cos(x * std::numbers::pi / 2);
        // The formula alone gives 2^-10, about 0.001, at x = 0, so the start is pinned to 0.
        case TInterpolationType::Exponential: return x <= 0 ? 0 : std::pow(2.0, 10 * (x - 1));
        case TInterpolationType::Back: {
            const double s = 1.70158;
            return x * x * ((s + 1) * x - s);
        }
        }
        return x;
    };
    switch (type) {
    case TAnimationType::In: return easeIn(t);
    case TAnimationType::Out: return 1 - easeIn(1 - t);
    case TAnimationType::InOut:
        // Each half is a half-size copy of the curve: Cubic gives 0.5^3 / 2 = 0.0625 at 0.25 and 1
        // - 0.0625 = 0.9375 at 0.75.
        return t < 0.5 ? easeIn(2 * t) / 2 : 1 - easeIn(2 - 2 * t) / 2;
    }
    return t;
}

// --- TAnimation

const TClassInfo& TAnimation::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TAnimation>("TAnimation", &TComponent::StaticClassInfo())
            .Float("Duration", &TAnimation::Duration, &TAnimation::SetDuration, 0.2)
            .Float("Delay", &TAnimation::Delay, &TAnimation::SetDelay, 0)
            .Bool("Loop", &TAnimation::Loop, &TAnimation::SetLoop, false)
            .Bool("AutoReverse", &TAnimation::AutoReverse, &TAnimation::SetAutoReverse, false)
            .Bool("Inverse", &TAnimation::Inverse, &TAnimation::SetInverse, false)
            .Enum("Interpolation", &TAnimation::Interpolation, &TAnimation::SetInterpolation,
                  TInterpolationType::Linear,
                  {"Linear", "Quadratic", "Cubic", "Sinusoidal", "Exponential", "Back"})
            .Enum("AnimationType", &TAnimation::AnimationType, &TAnimation::SetAnimationType,
                  TAnimationType::In, {"In", "Out", "InOut"})
            .String("Trigger", &TAnimation::Trigger, &TAnimation::SetTrigger)
            .String("TriggerInverse", &TAnimation::TriggerInverse, &TAnimation::SetTriggerInverse)
            .Bool("Enabled", &TAnimation::Enabled, &TAnimation::SetEnabled, false)
            .Build();
    return info;
}

TAnimation::TAnimation(TComponent* owner) : TComponent(owner) {}

TAnimation::~TAnimation()
{
    TAnimator::Remove(this);
}

void TAnimation::SetEnabled(bool e)
{
    if (e == fEnabled)
        return;
    fEnabled = e;
    // Without a parent there is no property to write yet; ParentChanged starts the run once there
    // is one.
    if (e && Parent())
        Start();
    else if (!e && fRunning)
        StopAtCurrent();
}

void TAnimation::ParentChanged(TComponent* oldParent)
{
    TComponent::ParentChanged(oldParent);
    if (!Parent())
        StopAtCurrent();
    else if (fEnabled && !fRunning)
        Start();
}

void TAnimation::Start()
{
    if (!Parent())
        return;
    // FirstFrame may read the property, so it has to come before ProcessAnimation overwrites it.
    FirstFrame();
    fStartMs = TAnimationClock::Now();
    fTime = 0;
    if (fDuration <= 0 && fDelay <= 0 && !fLoop) {
        // nothing to animate: the final value at once
        fRunning = true;
        finish();
        return;
    }
    fRunning = true;
    // Shows the first value at once, so it also stands during the delay.
    ProcessAnimation(Interpolate(fInterpolation, fType, fInverse ? 1 : 0));
    TAnimator::Add(this);
}

void TAnimation::Step(qint64 nowMs)
{
    if (!fRunning)
        return;
    // Negative means still waiting: 96 ms after the start with a 0.1 s delay gives -0.004.
    const double elapsed = (nowMs - fStartMs) / 1000.0 - fDelay;
    if (elapsed < 0)
        return;
    if (fDuration <= 0) {
        finish();
        return;
    }
    double t = elapsed / fDuration;
    if (fLoop) {
        // A loop spends a full Duration on each direction: 3.25 s into a 1 s loop is cycle 3 at
        // 0.25, and with AutoReverse the odd cycle turns that into 0.75.
        const double cycles = std::floor(t);
        t -= cycles;
        if (fAutoReverse && (qint64(cycles) % 2) == 1)
            t = 1 - t;
    } else if (t >= 1) {
        finish();
        return;
    } else if (fAutoReverse) {
        // Without a loop both directions share one Duration: 0.25 gives 0.5 on the way out, 0.75
        // gives 0.5 on the way back.
        t = t < 0.5 ? 2 * t : 2 - 2 * t;
    }
    fTime = t;
    ProcessAnimation(Interpolate(fInterpolation, fType, fInverse ? 1 - t : t));
    if (OnProcess)
        OnProcess(this);
}

void TAnimation::finish()
{
    fTime = 1;
    // The end value bypasses the easing. An auto-reversed run ends where it began, hence the
    // swapped values.
    ProcessAnimation(fAutoReverse ? (fInverse ? 1.0 : 0.0) : (fInverse ? 0.0 : 1.0));
    // The animation leaves the animator before OnFinish, so a handler may call Start without the
    // new run being removed again.
    fRunning = false;
    TAnimator::Remove(this);
    if (OnFinish)
        OnFinish(this);
}

void TAnimation::Stop()
{
    if (fRunning)
        finish();
}

// Unlike Stop, writes no value and raises no OnFinish.
void TAnimation::StopAtCurrent()
{
    fRunning = false;
    TAnimator::Remove(this);
}

// All parts must hold; a property the instance lacks or cannot read fails the whole list.
bool TAnimation::ConditionHolds(const QString& conditions, TComponent* instance)
{
    const QStringList parts = conditions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || !instance)
        return false;
    for (const QString& part : parts) {
        const QString name = part.section(QLatin1Char('='), 0, 0).trimmed();
        const QString want = part.section(QLatin1Char('='), 1).trimmed();
        const TPropInfo* p = instance->ClassInfo().FindProp(name);
        if (!p || !p->Get)
            return false;
        // Whatever is not "true" asks for false, so a bare "IsPressed" holds while that property
        // is false.
        const bool wantTrue = want.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        if (p->Get(*instance).toBool() != wantTrue)
            return false;
    }
    return true;
}

void TAnimation::TriggerChanged(TComponent* instance, const QString& trigger)
{
    TComponent::TriggerChanged(instance, trigger);
    // The list must name the changed property, or an unrelated change would restart a run whose
    // condition still holds. Forward wins if both hold.
    const bool forward = mentions(fTrigger, trigger) && ConditionHolds(fTrigger, instance);
    const bool backward = !forward && mentions(fTriggerInverse, trigger) && ConditionHolds(fTriggerInverse, instance);
    if (!forward && !backward)
        return;
    StopAtCurrent();
    // Set before Start, which uses it to choose the first value.
    fInverse = backward;
    Start();
}

void TAnimation::ApplyTriggerNow(TComponent* instance)
{
    if (ConditionHolds(fTrigger, instance)) {
        fInverse = false;
        FirstFrame();
        ProcessAnimation(1);
    } else if (ConditionHolds(fTriggerInverse, instance)) {
        fInverse = true;
        FirstFrame();
        ProcessAnimation(0);
    }
}

// --- TFloatAnimation

const TClassInfo& TFloatAnimation::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TFloatAnimation>("TFloatAnimation", &TAnimation::StaticClassInfo())
            .Creatable()
            .String("PropertyName", &TFloatAnimation::PropertyName, &TFloatAnimation::SetPropertyName)
            .Float("StartValue", &TFloatAnimation::StartValue, &TFloatAnimation::SetStartValue, 0)
            .Float("StopValue", &TFloatAnimation::StopValue, &TFloatAnimation::SetStopValue, 0)
            .Bool("StartFromCurrent", &TFloatAnimation::StartFromCurrent,
                  &TFloatAnimation::SetStartFromCurrent, false)
            .Build();
    return info;
}

TFloatAnimation::TFloatAnimation(TComponent* owner) : TAnimation(owner) {}

void TFloatAnimation::FirstFrame()
{
    fCurrentStart = fStart;
    if (fFromCurrent && Parent() && !fProperty.isEmpty())
        fCurrentStart = GetPropValue(*Parent(), fProperty).toFloat();
}

void TFloatAnimation::ProcessAnimation(double t)
{
    if (!Parent() || fProperty.isEmpty())
        return;
    // With start 2 and stop 10, t = 0.25 writes 4; an overshooting ease writes a value outside
    // 2..10.
    SetPropValue(*Parent(), fProperty, double(fCurrentStart + (fStop - fCurrentStart) * t));
}

// --- TColorAnimation

const TClassInfo& TColorAnimation::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TColorAnimation>("TColorAnimation", &TAnimation::StaticClassInfo())
            .Creatable()
            .String("PropertyName", &TColorAnimation::PropertyName, &TColorAnimation::SetPropertyName)
            .Color("StartValue", &TColorAnimation::StartValue, &TColorAnimation::SetStartValue, 0)
            .Color("StopValue", &TColorAnimation::StopValue, &TColorAnimation::SetStopValue, 0)
            .Build();
    return info;
}

TColorAnimation::TColorAnimation(TComponent* owner) : TAnimation(owner) {}

TAlphaColor TColorAnimation::Mix(TAlphaColor from, TAlphaColor to, double t)
{
    TAlphaColor out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double a = (from >> shift) & 0xFF;
        const double b = (to >> shift) & 0xFF;
        // Each byte is blended on its own: 0x00 to 0xFF at 0.5 is 127.5, rounded to 0x80. Without
        // the clamp an overshoot would spill into the neighbouring bytes.
        const int v = std::clamp(int(std::lround(a + (b - a) * t)), 0, 255);
        out |= TAlphaColor(v) << shift;
    }
    return out;
}

void TColorAnimation::ProcessAnimation(double t)
{
    if (!Parent() || fProperty.isEmpty())
        return;
    SetPropValue(*Parent(), fProperty, QVariant::fromValue(Mix(fStart, fStop, t)));
}
