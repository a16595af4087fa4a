#pragma once

#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/styled_control.h"

class TTimer;

class TLabel : public TTextControl
{
    LC_GUI_CLASS(TLabel)

public:
    explicit TLabel(TComponent* owner = nullptr);
};

class TPanel : public TStyledControl
{
    LC_GUI_CLASS(TPanel)

public:
    explicit TPanel(TComponent* owner = nullptr);
};

// A frame with a title in its style's part "text".
class TGroupBox : public TTextControl
{
    LC_GUI_CLASS(TGroupBox)

public:
    explicit TGroupBox(TComponent* owner = nullptr);
};

// A push button. With RepeatClick, holding it down clicks again and again
// (first after RepeatDelay ms, then every RepeatInterval ms). Bound to an
// action, it shows the action's text and state and a click executes it.
class TButton : public TTextControl, public IActionClient
{
    LC_GUI_CLASS(TButton)

public:
    explicit TButton(TComponent* owner = nullptr);
    ~TButton() override;

    bool RepeatClick() const { return fRepeatClick; }
    void SetRepeatClick(bool r) { fRepeatClick = r; }
    int RepeatDelay() const { return fRepeatDelay; }
    void SetRepeatDelay(int ms) { fRepeatDelay = ms; }
    int RepeatInterval() const { return fRepeatInterval; }
    void SetRepeatInterval(int ms) { fRepeatInterval = ms; }
    // The timer that repeats while held (tests tick it by hand).
    TTimer* RepeatTimer() const { return fRepeatTimer; }

    TAction* Action() const { return fAction; }
    void SetAction(TAction* action);
    // False: the button keeps its own caption (a short one in a tight bar)
    // and takes only the action's state.
    bool TextFromAction() const { return fTextFromAction; }
    void SetTextFromAction(bool t) { fTextFromAction = t; }

    // Pressed by the finger, or held down (a speed button that stays pressed).
    virtual bool IsDown() const { return IsPressed(); }

    void ActionChanged(TAction* action) override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
    void DoClick() override;
    void DoMouseLeave() override;

private:
    void stopRepeat();

    bool fRepeatClick = false;
    int fRepeatDelay = 500;
    int fRepeatInterval = 100;
    TTimer* fRepeatTimer = nullptr;
    TAction* fAction = nullptr;
    bool fTextFromAction = true;
};

// A flat button; with StaysPressed a click toggles it down and up, and in a
// group (GroupName) exactly one stays down: pressing one lifts the others.
class TSpeedButton : public TButton
{
    LC_GUI_CLASS(TSpeedButton)

public:
    explicit TSpeedButton(TComponent* owner = nullptr);

    bool StaysPressed() const { return fStaysPressed; }
    void SetStaysPressed(bool s) { fStaysPressed = s; }
    const QString& GroupName() const { return fGroupName; }
    void SetGroupName(const QString& g) { fGroupName = g; }
    bool Down() const { return fDown; }
    void SetDown(bool d);
    bool IsDown() const override { return IsPressed() || fDown; }

protected:
    void DoClick() override;

private:
    bool fStaysPressed = false;
    QString fGroupName;
    bool fDown = false;
};

class TCheckBox : public TTextControl
{
    LC_GUI_CLASS(TCheckBox)

public:
    explicit TCheckBox(TComponent* owner = nullptr);

    bool IsChecked() const { return fChecked; }
    void SetIsChecked(bool c);

    TNotifyEvent OnChange;

protected:
    void DoClick() override;

private:
    bool fChecked = false;
};

// A bar filled from Min to Value in its style's part "indicator".
class TProgressBar : public TStyledControl
{
    LC_GUI_CLASS(TProgressBar)

public:
    explicit TProgressBar(TComponent* owner = nullptr);

    float Min() const { return fMin; }
    void SetMin(float v);
    float Max() const { return fMax; }
    void SetMax(float v);
    float Value() const { return fValue; }
    void SetValue(float v);
    // 0..1 of the way from Min to Max.
    float Fraction() const;

protected:
    void DoRealign() override;
    void StyleApplied() override;

private:
    float fMin = 0;
    float fMax = 100;
    float fValue = 0;
};

// A spinning wheel while Enabled: its style's part "indicator" turns.
class TAniIndicator : public TStyledControl
{
    LC_GUI_CLASS(TAniIndicator)

public:
    explicit TAniIndicator(TComponent* owner = nullptr);

    bool Running() const { return fRunning; }
    void SetRunning(bool r);

protected:
    void StyleApplied() override;

private:
    bool fRunning = false;
};

// A slider. The thumb (part "thumb") moves along the track (part "track");
// with Tracking, OnChange runs while the thumb is dragged, else once at the
// release. Style parts "buttonInc" and "buttonDec" step the value by
// BtnIncDecValue times SmallChange (Frequency when no small change is set),
// never past the ends. HideTrackAndThumb hides the track and thumb.
class TTrackBar : public TStyledControl
{
    LC_GUI_CLASS(TTrackBar)

public:
    explicit TTrackBar(TComponent* owner = nullptr);

    float Min() const { return fMin; }
    void SetMin(float v);
    float Max() const { return fMax; }
    void SetMax(float v);
    float Value() const { return fValue; }
    void SetValue(float v);
    float Frequency() const { return fFrequency; }
    void SetFrequency(float f) { fFrequency = f; }
    float SmallChange() const { return fSmallChange; }
    void SetSmallChange(float s) { fSmallChange = s; }
    bool Tracking() const { return fTracking; }
    void SetTracking(bool t) { fTracking = t; }
    int BtnIncDecValue() const { return fBtnIncDec; }
    void SetBtnIncDecValue(int n) { fBtnIncDec = n; }
    bool HideTrackAndThumb() const { return fHide; }
    void SetHideTrackAndThumb(bool h);

    // A step button's move: +1 towards Max, -1 towards Min.
    void StepBy(int direction);
    // The value under a local x position on the track.
    float ValueAt(float x) const;

    TNotifyEvent OnChange;
    TNotifyEvent OnTracking;

protected:
    void StyleApplied() override;
    void FreeStyle() override;
    void DoRealign() override;
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void MouseMove(TShiftState shift, float x, float y) override;
    void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;

private:
    void setValue(float v, bool dragging);
    TRectF trackRect() const;

    float fMin = 0;
    float fMax = 100;
    float fValue = 0;
    float fFrequency = 0;
    float fSmallChange = 0;
    bool fTracking = true;
    int fBtnIncDec = 10;
    bool fHide = false;
    bool fDragging = false;
    bool fChangedWhileDragging = false;
};

// A number with step buttons (parts "buttonInc", "buttonDec") and its text
// in part "text". With RepeatClick, a step button held down steps again and
// again as a repeating button clicks.
class TSpinBox : public TTextControl
{
    LC_GUI_CLASS(TSpinBox)

public:
    explicit TSpinBox(TComponent* owner = nullptr);
    ~TSpinBox() override;

    bool RepeatClick() const { return fRepeatClick; }
    void SetRepeatClick(bool r) { fRepeatClick = r; }
    TTimer* RepeatTimer() const { return fRepeatTimer; }

    double Value() const { return fValue; }
    void SetValue(double v);
    double Min() const { return fMin; }
    void SetMin(double v);
    double Max() const { return fMax; }
    void SetMax(double v);
    double Increment() const { return fIncrement; }
    void SetIncrement(double i) { fIncrement = i; }
    int DecimalDigits() const { return fDigits; }
    void SetDecimalDigits(int d);

    TNotifyEvent OnChange;

protected:
    void StyleApplied() override;

private:
    void repeatStart(double step);
    void repeatStop();

    bool fRepeatClick = false;
    TTimer* fRepeatTimer = nullptr;
    double fRepeatStep = 0;
    double fValue = 0;
    double fMin = 0;
    double fMax = 100;
    double fIncrement = 1;
    int fDigits = 0;
};

// A titled box that folds to its header: collapsed, only HeaderHeight
// shows and the controls inside are hidden; a tap on the header toggles it.
class TExpander : public TTextControl
{
    LC_GUI_CLASS(TExpander)

public:
    explicit TExpander(TComponent* owner = nullptr);

    bool IsExpanded() const { return fExpanded; }
    void SetIsExpanded(bool e);
    float HeaderHeight() const { return fHeaderHeight; }
    void SetHeaderHeight(float h);

    TNotifyEvent OnExpandedChanged;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void DoClick() override;
    void Resize() override;

private:
    float fPressY = 0;
    bool fExpanded = true;
    float fHeaderHeight = 48;
    float fExpandedHeight = 0;
    bool fFolding = false;
};

// Places its children in rows from the left, wrapping at its width.
class TFlowLayout : public TControl
{
    LC_GUI_CLASS(TFlowLayout)

public:
    explicit TFlowLayout(TComponent* owner = nullptr);

    float HorizontalGap() const { return fHGap; }
    void SetHorizontalGap(float g);
    float VerticalGap() const { return fVGap; }
    void SetVerticalGap(float g);

protected:
    void DoRealign() override;

private:
    float fHGap = 0;
    float fVGap = 0;
};

// Wires a style part as a step button: it takes hits and runs step.
void HookStyleButton(TControl* part, std::function<void()> step);
