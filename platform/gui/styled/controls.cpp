/*
 * Implements the styled controls, whose looks come from named parts of a style. StyleApplied finds
 * parts such as "thumb", "indicator" or "buttonInc" and hooks or adjusts them, and DoRealign
 * places the movable ones again when a value or size changes. Value and state setters store the
 * new state, update the parts or raise the style trigger, and call the change event last, so
 * handlers see the finished state. A style may lack a part, so lookups are checked for null.
 */
#include "platform/gui/styled/controls.h"

#include "platform/gui/gui_hooks.h"
#include "platform/gui/styled/animation.h"
#include "platform/gui/timer.h"

#include <algorithm>
#include <cmath>

// Makes a style part run step on each click, replacing any OnClick it had. A style without the
// part passes null, and nothing is hooked. The steps given in these controls capture the control
// itself, so a hooked part must not be clicked after its control is gone.
void HookStyleButton(TControl* part, std::function<void()> step)
{
    if (!part)
        return;
    part->SetHitTest(true);
    part->OnClick = [step = std::move(step)](TComponent*) { step(); };
}

namespace {

// std::clamp needs lo <= hi, and Min may be above Max while the two are set one after the other;
// 50 in a range of 100 to 0 stays 50.
float clampRange(float v, float lo, float hi)
{
    return std::clamp(v, std::min(lo, hi), std::max(lo, hi));
}

} // namespace

// --- simple styled controls

const TClassInfo& TLabel::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TLabel>("TLabel", &TTextControl::StaticClassInfo()).Creatable().Build();
    return info;
}

TLabel::TLabel(TComponent* owner) : TTextControl(owner)
{
    SetHitTest(false);
}

const TClassInfo& TPanel::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TPanel>("TPanel", &TStyledControl::StaticClassInfo()).Creatable().Build();
    return info;
}

TPanel::TPanel(TComponent* owner) : TStyledControl(owner) {}

const TClassInfo& TGroupBox::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TGroupBox>("TGroupBox", &TTextControl::StaticClassInfo()).Creatable().Build();
    return info;
}

TGroupBox::TGroupBox(TComponent* owner) : TTextControl(owner) {}

// --- TButton

const TClassInfo& TButton::StaticClassInfo()
{
    // IsPressed has no setter but must be listed, as style conditions find properties by name in
    // this table.
    static const TClassInfo info =
        TClassInfoBuilder<TButton>("TButton", &TTextControl::StaticClassInfo())
            .Creatable()
            .ReadOnly<bool>("IsPressed", TPropKind::Bool, &TButton::IsDown)
            .Bool("RepeatClick", &TButton::RepeatClick, &TButton::SetRepeatClick, false)
            .Int("RepeatDelay", &TButton::RepeatDelay, &TButton::SetRepeatDelay, 500)
            .Int("RepeatInterval", &TButton::RepeatInterval, &TButton::SetRepeatInterval, 100)
            .Bool("TextFromAction", &TButton::TextFromAction, &TButton::SetTextFromAction, true)
            .Ref<TAction>("Action", "TAction", &TButton::Action, &TButton::SetAction)
            .Build();
    return info;
}

TButton::TButton(TComponent* owner) : TTextControl(owner)
{
    SetCanFocus(true);
}

TButton::~TButton()
{
    // The action keeps plain pointers to its clients, so the button has to sign off before it
    // dies.
    if (fAction)
        fAction->RemoveClient(this);
    // The timer has no owner and its handler captures this, so it must go with the button.
    delete fRepeatTimer;
    fRepeatTimer = nullptr;
}

// Null unbinds; the text and state last taken from the old action stay.
void TButton::SetAction(TAction* action)
{
    if (action == fAction)
        return;
    if (fAction)
        fAction->RemoveClient(this);
    fAction = action;
    if (fAction) {
        fAction->AddClient(this);
        // Takes over the action's state now rather than at its next change.
        ActionChanged(fAction);
    }
}

void TButton::ActionChanged(TAction* action)
{
    if (!action) { // the action is going
        fAction = nullptr;
        return;
    }
    // TextFromAction guards only the caption; enabled and visible follow the action regardless.
    if (fTextFromAction)
        SetText(action->Text());
    SetEnabled(action->Enabled());
    SetVisible(action->Visible());
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    TTextControl::MouseDown(button, shift, x, y);
    if (!fRepeatClick || button != TMouseButton::Left)
        return;
    if (!fRepeatTimer) {
        fRepeatTimer = new TTimer(nullptr);
        fRepeatTimer->OnTimer = [this](TComponent*) {
            // The first tick comes after RepeatDelay, later ones after RepeatInterval: with 500
            // and 100 a held button clicks at about 500, 600 and 700 ms.
            fRepeatTimer->SetInterval(fRepeatInterval);
            // A click handler that disables the button ends the repeat at the next tick.
            if (IsPressed() && AbsoluteEnabled())
                Click();
            else
                stopRepeat();
        };
    }
    // Each press begins with RepeatDelay again, not with the interval left from the last hold.
    fRepeatTimer->SetEnabled(false);
    fRepeatTimer->SetInterval(fRepeatDelay);
    fRepeatTimer->SetEnabled(true);
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    stopRepeat();
    TTextControl::MouseUp(button, shift, x, y);
}

void TButton::DoMouseLeave()
{
    stopRepeat();
    TTextControl::DoMouseLeave();
}

void TButton::stopRepeat()
{
    if (fRepeatTimer)
        fRepeatTimer->SetEnabled(false);
}

// An action replaces the normal click: the base DoClick is not reached while one is bound.
void TButton::DoClick()
{
    if (fAction) {
        fAction->Execute();
        return;
    }
    TTextControl::DoClick();
}

// --- TSpeedButton

const TClassInfo& TSpeedButton::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TSpeedButton>("TSpeedButton", &TButton::StaticClassInfo())
            .Creatable()
            .Bool("StaysPressed", &TSpeedButton::StaysPressed, &TSpeedButton::SetStaysPressed, false)
            .String("GroupName", &TSpeedButton::GroupName, &TSpeedButton::SetGroupName)
            .Bool("Down", &TSpeedButton::Down, &TSpeedButton::SetDown, false)
            .Build();
    return info;
}

TSpeedButton::TSpeedButton(TComponent* owner) : TButton(owner)
{
    SetCanFocus(false);
}

// Pressing one button of a group releases the others under the same parent; group names compare
// without case. The nested SetDown(false) calls skip the loop, so the release spreads no further.
// An empty GroupName links nothing.
void TSpeedButton::SetDown(bool d)
{
    if (d == fDown)
        return;
    fDown = d;
    if (d && !fGroupName.isEmpty() && Parent()) {
        for (TComponent* sibling : Parent()->Children()) {
            auto* sb = dynamic_cast<TSpeedButton*>(sibling);
            if (sb && sb != this && sb->fGroupName.compare(fGroupName, Qt::CaseInsensitive) == 0)
                sb->SetDown(false);
        }
    }
    // Down shows through the trigger that styles already watch for a press.
    TriggerStateChanged(QStringLiteral("IsPressed"));
}

void TSpeedButton::DoClick()
{
    // In a group a click only presses, so clicking the button that is down leaves it down; without
    // a group each click toggles. This comes first so that code run by the click sees the new
    // state.
    if (fStaysPressed)
        SetDown(fGroupName.isEmpty() ? !fDown : true);
    TButton::DoClick();
}

// --- TCheckBox

const TClassInfo& TCheckBox::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TCheckBox>("TCheckBox", &TTextControl::StaticClassInfo())
            .Creatable()
            .Bool("IsChecked", &TCheckBox::IsChecked, &TCheckBox::SetIsChecked, false)
            .Build();
    return info;
}

TCheckBox::TCheckBox(TComponent* owner) : TTextControl(owner)
{
    SetCanFocus(true);
}

void TCheckBox::SetIsChecked(bool c)
{
    if (c == fChecked)
        return;
    fChecked = c;
    TriggerStateChanged(QStringLiteral("IsChecked"));
    if (OnChange)
        OnChange(this);
}

void TCheckBox::DoClick()
{
    // Only clicks are recorded, not SetIsChecked calls from code. The recorded value is read after
    // OnChange has run.
    SetIsChecked(!fChecked);
    if (HasMacroRecord())
        if (auto rec = GetMacroRecord())
            rec->recordCheckChanged(this, fChecked);
    TTextControl::DoClick();
}

// --- TProgressBar

const TClassInfo& TProgressBar::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TProgressBar>("TProgressBar", &TStyledControl::StaticClassInfo())
            .Creatable()
            .Float("Min", &TProgressBar::Min, &TProgressBar::SetMin, 0)
            .Float("Max", &TProgressBar::Max, &TProgressBar::SetMax, 100)
            .Float("Value", &TProgressBar::Value, &TProgressBar::SetValue, 0)
            .Build();
    return info;
}

TProgressBar::TProgressBar(TComponent* owner) : TStyledControl(owner)
{
    SetHitTest(false);
}

void TProgressBar::SetMin(float v)
{
    fMin = v;
    // Clamps the kept value to the new range: raising Min from 0 to 20 lifts a Value of 10 to 20.
    SetValue(fValue);
    Realign();
}

void TProgressBar::SetMax(float v)
{
    fMax = v;
    SetValue(fValue);
    Realign();
}

// The range in force at the call counts: 150 set while Max is 100 becomes 100, and stays so when
// Max later grows to 200.
void TProgressBar::SetValue(float v)
{
    fValue = clampRange(v, fMin, fMax);
    Realign();
}

float TProgressBar::Fraction() const
{
    // An empty range would divide by zero, so it reads as 0. A reversed one works: 25 between 100
    // and 0 gives -75 / -100 = 0.75.
    return fMax == fMin ? 0.f : (fValue - fMin) / (fMax - fMin);
}

void TProgressBar::DoRealign()
{
    TStyledControl::DoRealign();
    auto* ind = FindStyleResource<TControl>(QStringLiteral("indicator"));
    if (!ind || !ind->ParentControl())
        return;
    const TControl* track = ind->ParentControl();
    const TBounds& pad = track->Padding();
    // A track 210 wide with padding of 5 on each side leaves 200, so a fraction of 0.25 makes the
    // indicator 50 wide. Padding wider than the track gives 0, not a negative width.
    const float full = std::max(0.f, track->Width() - pad.Left - pad.Right);
    ind->SetBounds(pad.Left, pad.Top, full * Fraction(), std::max(0.f, track->Height() - pad.Top - pad.Bottom));
}

void TProgressBar::StyleApplied()
{
    Realign();
}

// --- TAniIndicator

const TClassInfo& TAniIndicator::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TAniIndicator>("TAniIndicator", &TStyledControl::StaticClassInfo())
            .Creatable()
            .Bool("Running", &TAniIndicator::Running, &TAniIndicator::SetRunning, false)
            .Build();
    return info;
}

TAniIndicator::TAniIndicator(TComponent* owner) : TStyledControl(owner)
{
    SetHitTest(false);
}

void TAniIndicator::SetRunning(bool r)
{
    if (r == fRunning)
        return;
    fRunning = r;
    // StyleApplied brings the part in line with fRunning, so it serves here as well as after a new
    // style.
    StyleApplied();
}

void TAniIndicator::StyleApplied()
{
    auto* ind = FindStyleResource<TControl>(QStringLiteral("indicator"));
    if (!ind)
        return;
    TFloatAnimation* spin = nullptr;
    // Reuses an animation already on the part, from the style or an earlier call; a second one
    // could write the same property.
    for (TComponent* c : ind->Children())
        if (auto* a = dynamic_cast<TFloatAnimation*>(c))
            spin = a;
    if (!spin) {
        spin = new TFloatAnimation(nullptr);
        spin->SetStored(false);
        spin->SetPropertyName(QStringLiteral("RotationAngle"));
        spin->SetStartValue(0);
        spin->SetStopValue(360);
        spin->SetDuration(1.2f);
        // One turn takes 1.2 s, and as 0 and 360 degrees look the same the loop shows no jump.
        spin->SetLoop(true);
        spin->SetParent(ind);
    }
    if (fRunning)
        spin->Start();
    else
        spin->StopAtCurrent();
    ind->SetVisible(fRunning);
}

// --- TTrackBar

const TClassInfo& TTrackBar::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TTrackBar>("TTrackBar", &TStyledControl::StaticClassInfo())
            .Creatable()
            .Float("Min", &TTrackBar::Min, &TTrackBar::SetMin, 0)
            .Float("Max", &TTrackBar::Max, &TTrackBar::SetMax, 100)
            .Float("Value", &TTrackBar::Value, &TTrackBar::SetValue, 0)
            .Float("Frequency", &TTrackBar::Frequency, &TTrackBar::SetFrequency, 0)
            .Float("SmallChange", &TTrackBar::SmallChange, &TTrackBar::SetSmallChange, 0)
            .Bool("Tracking", &TTrackBar::Tracking, &TTrackBar::SetTracking, true)
            .Int("BtnIncDecValue", &TTrackBar::BtnIncDecValue, &TTrackBar::SetBtnIncDecValue, 10)
            .Bool("HideTrackAndThumb", &TTrackBar::HideTrackAndThumb, &TTrackBar::SetHideTrackAndThumb, false)
            .Build();
    return info;
}

TTrackBar::TTrackBar(TComponent* owner) : TStyledControl(owner)
{
    SetCanFocus(true);
    SetAutoCapture(true);
}

void TTrackBar::SetMin(float v)
{
    fMin = v;
    setValue(fValue, false);
    Realign();
}

void TTrackBar::SetMax(float v)
{
    fMax = v;
    setValue(fValue, false);
    // Needed even though setValue realigns, as it returns early when the value still fits: 50 sits
    // at 0.5 in 0..100 but at 0.25 in 0..200.
    Realign();
}

void TTrackBar::SetValue(float v)
{
    setValue(v, false);
}

void TTrackBar::setValue(float v, bool dragging)
{
    // Snaps to steps counted from Min: with Min 0 and Frequency 25, 40 is round(1.6) = 2 steps, so
    // 50.
    if (fFrequency > 0)
        v = fMin + std::round((v - fMin) / fFrequency) * fFrequency;
    // Clamped after snapping, since rounding can pass the end: with Max 100 and Frequency 40, 100
    // rounds to 120 and comes back to 100.
    v = clampRange(v, fMin, fMax);
    if (v == fValue)
        return;
    fValue = v;
    Realign();
    if (dragging && OnTracking)
        OnTracking(this);
    // With Tracking off, OnChange waits for MouseUp; the flag tells it that there is something to
    // report.
    if (dragging && !fTracking) {
        fChangedWhileDragging = true;
        return;
    }
    if (OnChange)
        OnChange(this);
}

void TTrackBar::SetHideTrackAndThumb(bool h)
{
    if (h == fHide)
        return;
    fHide = h;
    // Applies the style anew, so that StyleApplied sets the visibility of track and thumb.
    NeedStyleLookup();
    ApplyStyleLookup();
}

void TTrackBar::StepBy(int direction)
{
    // The unit is SmallChange, else Frequency, else 1: with neither set and BtnIncDecValue 10, one
    // click moves by 10. setValue still snaps and clamps the result.
    const float step = (fSmallChange > 0 ? fSmallChange : (fFrequency > 0 ? fFrequency : 1)) * fBtnIncDec;
    setValue(fValue + direction * step, false);
}

TRectF TTrackBar::trackRect() const
{
    auto* self = const_cast<TTrackBar*>(this);
    if (auto* track = self->FindStyleResource<TControl>(QStringLiteral("track")))
        return track->BoundsRect();
    // Without a "track" part the whole control serves as the track.
    return LocalRect();
}

float TTrackBar::ValueAt(float x) const
{
    const TRectF r = trackRect();
    if (r.width() <= 0)
        return fMin;
    // A pointer beyond the track gives the nearer end. On a track at 10 that is 200 wide, x = 60
    // is 0.25, or 25 in 0..100.
    const double f = std::clamp((x - r.left()) / r.width(), 0.0, 1.0);
    return float(fMin + f * (fMax - fMin));
}

void TTrackBar::StyleApplied()
{
    for (const char* part : {"track", "thumb"})
        if (auto* c = FindStyleResource<TControl>(QLatin1String(part)))
            c->SetVisible(!fHide);
    HookStyleButton(FindStyleResource<TControl>(QStringLiteral("buttonInc")), [this] { StepBy(+1); });
    HookStyleButton(FindStyleResource<TControl>(QStringLiteral("buttonDec")), [this] { StepBy(-1); });
    Realign();
}

void TTrackBar::FreeStyle()
{
    // The click handlers capture this, so they are cleared while the parts can still be found,
    // before the base frees the style.
    for (const char* part : {"buttonInc", "buttonDec"})
        if (auto* c = FindStyleResource<TControl>(QLatin1String(part)))
            c->OnClick = nullptr;
    TStyledControl::FreeStyle();
}

void TTrackBar::DoRealign()
{
    TStyledControl::DoRealign();
    auto* thumb = FindStyleResource<TControl>(QStringLiteral("thumb"));
    if (!thumb || fHide)
        return;
    const TRectF r = trackRect();
    const float f = fMax == fMin ? 0.f : (fValue - fMin) / (fMax - fMin);
    const float w = thumb->Width();
    // Centres the thumb on the value, the reverse of ValueAt: 0.25 on a track at 10 that is 200
    // wide puts its middle at 60.
    thumb->SetPosition(TPointF(r.left() + f * r.width() - w / 2, (Height() - thumb->Height()) / 2));
}

void TTrackBar::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    TStyledControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::Left)
        return;
    fDragging = true;
    fChangedWhileDragging = false;
    // The press itself moves the value to the pointer and counts as the first step of the drag.
    setValue(ValueAt(x), true);
}

void TTrackBar::MouseMove(TShiftState shift, float x, float y)
{
    TStyledControl::MouseMove(shift, x, y);
    if (fDragging)
        setValue(ValueAt(x), true);
}

void TTrackBar::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    TStyledControl::MouseUp(button, shift, x, y);
    if (!fDragging)
        return;
    fDragging = false;
    // Reports once, for the whole drag, what setValue held back.
    if (fChangedWhileDragging && OnChange)
        OnChange(this);
    fChangedWhileDragging = false;
}

// --- TSpinBox

const TClassInfo& TSpinBox::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TSpinBox>("TSpinBox", &TTextControl::StaticClassInfo())
            .Creatable()
            .Float("Min", &TSpinBox::Min, &TSpinBox::SetMin, 0)
            .Float("Max", &TSpinBox::Max, &TSpinBox::SetMax, 100)
            .Float("Value", &TSpinBox::Value, &TSpinBox::SetValue, 0)
            .Float("Increment", &TSpinBox::Increment, &TSpinBox::SetIncrement, 1)
            .Int("DecimalDigits", &TSpinBox::DecimalDigits, &TSpinBox::SetDecimalDigits, 0)
            .Build();
    return info;
}

TSpinBox::TSpinBox(TComponent* owner) : TTextControl(owner)
{
    SetText(QStringLiteral("0"));
}

TSpinBox::~TSpinBox()
{
    delete fRepeatTimer;
    fRepeatTimer = nullptr;
}

// The sign of step carries the direction. Ticks come after 500 ms and then every 100 ms, so a hold
// of a little over 700 ms gives three steps.
void TSpinBox::repeatStart(double step)
{
    if (!fRepeatClick)
        return;
    fRepeatStep = step;
    if (!fRepeatTimer) {
        fRepeatTimer = new TTimer(nullptr);
        fRepeatTimer->OnTimer = [this](TComponent*) {
            fRepeatTimer->SetInterval(100);
            if (AbsoluteEnabled())
                SetValue(fValue + fRepeatStep);
            else
                repeatStop();
        };
    }
    fRepeatTimer->SetEnabled(false);
    fRepeatTimer->SetInterval(500);
    fRepeatTimer->SetEnabled(true);
}

void TSpinBox::repeatStop()
{
    if (fRepeatTimer)
        fRepeatTimer->SetEnabled(false);
}

void TSpinBox::SetValue(double v)
{
    v = std::clamp(v, std::min(fMin, fMax), std::max(fMin, fMax));
    const bool changed = v != fValue;
    fValue = v;
    // Written even when the value is unchanged, so text that no longer matches is put right;
    // OnChange needs a real change.
    SetText(QString::number(fValue, 'f', fDigits));
    if (changed && OnChange)
        OnChange(this);
}

void TSpinBox::SetMin(double v)
{
    fMin = v;
    SetValue(fValue);
}

void TSpinBox::SetMax(double v)
{
    fMax = v;
    SetValue(fValue);
}

void TSpinBox::SetDecimalDigits(int d)
{
    // Only the text is rounded: 2.375 with one digit shows 2.4, while fValue keeps 2.375.
    fDigits = std::clamp(d, 0, 8);
    SetText(QString::number(fValue, 'f', fDigits));
}

void TSpinBox::StyleApplied()
{
    TTextControl::StyleApplied();
    HookStyleButton(FindStyleResource<TControl>(QStringLiteral("buttonInc")),
                    [this] { SetValue(fValue + fIncrement); });
    HookStyleButton(FindStyleResource<TControl>(QStringLiteral("buttonDec")),
                    [this] { SetValue(fValue - fIncrement); });
    // The release clicks once more, as a repeating button's does.
    for (const auto& [part, sign] : {std::pair{"buttonInc", 1.0}, std::pair{"buttonDec", -1.0}})
        if (auto* c = FindStyleResource<TControl>(QLatin1String(part))) {
            const double dir = sign;
            // Only starts the wait: a press shorter than 500 ms ends in repeatStop and leaves just
            // the one step of the click.
            c->OnMouseDown = [this, dir](TComponent*, TMouseButton button, TShiftState, float, float) {
                if (button == TMouseButton::Left)
                    repeatStart(dir * fIncrement);
            };
            c->OnMouseUp = [this](TComponent*, TMouseButton, TShiftState, float, float) { repeatStop(); };
            // Leaving ends the repeat too; coming back with the button still held does not resume
            // it.
            c->OnMouseLeave = [this](TComponent*) { repeatStop(); };
        }
}

// --- TExpander

const TClassInfo& TExpander::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TExpander>("TExpander", &TTextControl::StaticClassInfo())
            .Creatable()
            .Float("HeaderHeight", &TExpander::HeaderHeight, &TExpander::SetHeaderHeight, 48)
            .Bool("IsExpanded", &TExpander::IsExpanded, &TExpander::SetIsExpanded, true)
            .Build();
    return info;
}

TExpander::TExpander(TComponent* owner) : TTextControl(owner) {}

void TExpander::SetIsExpanded(bool e)
{
    if (e == fExpanded)
        return;
    fExpanded = e;
    // Marks the height change as the fold's own, so Resize does not take it for a layout's.
    fFolding = true;
    // A box 200 high with a 48 header folds to 48 and unfolds to 200. One only 30 high stays at 30
    // when folded and unfolds to 48.
    if (!e) {
        fExpandedHeight = Height();
        SetHeight(std::min(Height(), fHeaderHeight));
    } else {
        SetHeight(std::max(fExpandedHeight, fHeaderHeight));
    }
    fFolding = false;
    // Only Stored children follow the fold; the others keep their visibility.
    for (TControl* c : Controls())
        if (c->Stored())
            c->SetVisible(e);
    TriggerStateChanged(QStringLiteral("IsExpanded"));
    if (OnExpandedChanged)
        OnExpandedChanged(this);
}

void TExpander::SetHeaderHeight(float h)
{
    // Set before SetHeight, so a Resize it causes finds the height it expects and leaves
    // fExpandedHeight alone.
    fHeaderHeight = std::max(0.f, h);
    if (!fExpanded)
        SetHeight(fHeaderHeight);
}

void TExpander::Resize()
{
    TTextControl::Resize();
    // A folded box with a 48 header that a layout sets to 300 goes back to 48 and later unfolds to
    // 300.
    if (!fFolding && !fExpanded && Height() != fHeaderHeight) {
        // a layout that resizes a folded box changes what it unfolds to
        fExpandedHeight = Height();
        fFolding = true;
        SetHeight(fHeaderHeight);
        fFolding = false;
    }
}

void TExpander::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    // Kept for DoClick, which is given no position.
    fPressY = y;
    TTextControl::MouseDown(button, shift, x, y);
}

void TExpander::DoClick()
{
    // only the header folds; a tap in the body belongs to what is there
    if (fPressY <= fHeaderHeight)
        SetIsExpanded(!fExpanded);
    TTextControl::DoClick();
}

// --- TFlowLayout

const TClassInfo& TFlowLayout::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TFlowLayout>("TFlowLayout", &TControl::StaticClassInfo())
            .Creatable()
            .Float("HorizontalGap", &TFlowLayout::HorizontalGap, &TFlowLayout::SetHorizontalGap, 0)
            .Float("VerticalGap", &TFlowLayout::VerticalGap, &TFlowLayout::SetVerticalGap, 0)
            .Build();
    return info;
}

TFlowLayout::TFlowLayout(TComponent* owner) : TControl(owner)
{
    SetHitTest(false);
}

void TFlowLayout::SetHorizontalGap(float g)
{
    fHGap = g;
    Realign();
}

void TFlowLayout::SetVerticalGap(float g)
{
    fVGap = g;
    Realign();
}

// Places the children from left to right in Controls() order without resizing them, and starts a
// new row when the next one does not fit. Hidden children and those not Stored take no space.
void TFlowLayout::DoRealign()
{
    const TBounds& pad = Padding();
    const float right = Width() - pad.Right;
    float x = pad.Left;
    float y = pad.Top;
    float rowHeight = 0;
    for (TControl* c : Controls()) {
        if (!c->Visible() || !c->Stored())
            continue;
        const TBounds& m = c->Margins();
        const float w = c->BoundsRect().width() + m.Left + m.Right;
        const float h = c->BoundsRect().height() + m.Top + m.Bottom;
        // The first child of a row stays even if it is too wide, or it would leave an empty row
        // behind. In a width of 300 with a gap of 10 and children 140 wide, the second ends at 290
        // and the third, due at 300, moves down.
        if (x > pad.Left && x + w > right) { // next row
            x = pad.Left;
            // The tallest child, margins included, sets the row's height: 30 with a VerticalGap of
            // 5 puts the next row 35 lower.
            y += rowHeight + fVGap;
            rowHeight = 0;
        }
        c->SetPosition(TPointF(x + m.Left, y + m.Top));
        x += w + fHGap;
        rowHeight = std::max(rowHeight, h);
    }
}
