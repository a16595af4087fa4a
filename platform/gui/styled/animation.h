#pragma once

#include "platform/graphics/graphic_types.h"
#include "platform/gui/component.h"
#include "platform/gui/gui_events.h"

#include <functional>

// Time of the animations in milliseconds from an arbitrary start. Tests set
// their own source and step the animator by hand.
class TAnimationClock
{
public:
    static qint64 Now();
    // null restores the monotonic clock
    static void SetSource(std::function<qint64()> source);
};

// Something the animator steps while it runs.
class TAnimatorClient
{
public:
    virtual ~TAnimatorClient();
    virtual void Step(qint64 nowMs) = 0;
};

// Steps every running animation on the main thread: one 16 ms timer ticks
// while one runs; Tick does one step now (at the clock's time).
class TAnimator
{
public:
    static void Tick();
    static int RunningCount();
    // Tests drive the steps themselves: no timer is started.
    static void SetManual(bool manual);
    static void Add(TAnimatorClient* client);
    static void Remove(TAnimatorClient* client);
};

enum class TInterpolationType { Linear, Quadratic, Cubic, Sinusoidal, Exponential, Back };
enum class TAnimationType { In, Out, InOut };

// Eases t (0..1) by the interpolation and its direction.
double Interpolate(TInterpolationType kind, TAnimationType type, double t);

// Animates a property of its parent by name. Trigger and TriggerInverse are
// conditions on the styled control the animation belongs to, such as
// "IsMouseOver=true" or "IsPressed=true;IsFocused=false": when a watched
// property changes and Trigger holds, it runs forward; when TriggerInverse
// holds, it runs backwards.
class TAnimation : public TComponent, public TAnimatorClient
{
    LC_GUI_CLASS(TAnimation)

public:
    explicit TAnimation(TComponent* owner = nullptr);
    ~TAnimation() override;

    float Duration() const { return fDuration; } // seconds
    void SetDuration(float s) { fDuration = s; }
    float Delay() const { return fDelay; } // seconds before the first step
    void SetDelay(float s) { fDelay = s; }
    bool Loop() const { return fLoop; }
    void SetLoop(bool l) { fLoop = l; }
    bool AutoReverse() const { return fAutoReverse; }
    void SetAutoReverse(bool a) { fAutoReverse = a; }
    bool Inverse() const { return fInverse; }
    void SetInverse(bool i) { fInverse = i; }
    TInterpolationType Interpolation() const { return fInterpolation; }
    void SetInterpolation(TInterpolationType t) { fInterpolation = t; }
    TAnimationType AnimationType() const { return fType; }
    void SetAnimationType(TAnimationType t) { fType = t; }
    const QString& Trigger() const { return fTrigger; }
    void SetTrigger(const QString& t) { fTrigger = t; }
    const QString& TriggerInverse() const { return fTriggerInverse; }
    void SetTriggerInverse(const QString& t) { fTriggerInverse = t; }
    // Started once the animation is in a tree, when set in a form file.
    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool e);

    void Start();
    // Ends at once at the final value.
    void Stop();
    // Ends where it is.
    void StopAtCurrent();
    bool Running() const { return fRunning; }
    // Position of the last step, 0..1 before easing.
    double NormalizedTime() const { return fTime; }

    // Sets the final value of whichever trigger holds for instance, without
    // running (a style applied to a control already pressed or checked).
    void ApplyTriggerNow(TComponent* instance);
    // Whether a condition list holds for instance; an empty list never does.
    static bool ConditionHolds(const QString& conditions, TComponent* instance);

    TNotifyEvent OnProcess;
    TNotifyEvent OnFinish;

    void TriggerChanged(TComponent* instance, const QString& trigger) override;

    // One step at the clock's time (the animator calls it).
    void Step(qint64 nowMs) override;

protected:
    // Sets the animated value for the eased position t (0..1, may overshoot).
    virtual void ProcessAnimation(double t) = 0;
    // The value at the start is read here when the animation starts.
    virtual void FirstFrame() {}
    void ParentChanged(TComponent* oldParent) override;

private:
    void finish();

    float fDuration = 0.2f;
    float fDelay = 0;
    bool fLoop = false;
    bool fAutoReverse = false;
    bool fInverse = false;
    TInterpolationType fInterpolation = TInterpolationType::Linear;
    TAnimationType fType = TAnimationType::In;
    QString fTrigger;
    QString fTriggerInverse;
    bool fEnabled = false;
    bool fRunning = false;
    qint64 fStartMs = 0;
    double fTime = 0;
};

// A float property of the parent, from StartValue to StopValue.
class TFloatAnimation : public TAnimation
{
    LC_GUI_CLASS(TFloatAnimation)

public:
    explicit TFloatAnimation(TComponent* owner = nullptr);

    const QString& PropertyName() const { return fProperty; }
    void SetPropertyName(const QString& p) { fProperty = p; }
    float StartValue() const { return fStart; }
    void SetStartValue(float v) { fStart = v; }
    float StopValue() const { return fStop; }
    void SetStopValue(float v) { fStop = v; }
    // Starts from the property's value at the start instead of StartValue.
    bool StartFromCurrent() const { return fFromCurrent; }
    void SetStartFromCurrent(bool b) { fFromCurrent = b; }

protected:
    void ProcessAnimation(double t) override;
    void FirstFrame() override;

private:
    QString fProperty;
    float fStart = 0;
    float fStop = 0;
    float fCurrentStart = 0;
    bool fFromCurrent = false;
};

// A colour property of the parent, channel by channel.
class TColorAnimation : public TAnimation
{
    LC_GUI_CLASS(TColorAnimation)

public:
    explicit TColorAnimation(TComponent* owner = nullptr);

    const QString& PropertyName() const { return fProperty; }
    void SetPropertyName(const QString& p) { fProperty = p; }
    TAlphaColor StartValue() const { return fStart; }
    void SetStartValue(TAlphaColor v) { fStart = v; }
    TAlphaColor StopValue() const { return fStop; }
    void SetStopValue(TAlphaColor v) { fStop = v; }

    static TAlphaColor Mix(TAlphaColor from, TAlphaColor to, double t);

protected:
    void ProcessAnimation(double t) override;

private:
    QString fProperty;
    TAlphaColor fStart = 0;
    TAlphaColor fStop = 0;
};
