// Input dispatch of a control: what every control adds to an event, then
// the step a class overrides.
#include "platform/gui/control.h"

#include "foundation/log/log_file.h"
#include "platform/gui/form.h"
#include "platform/gui/gui_hooks.h"

namespace {

QString logName(const TControl* c)
{
    return c->Name().isEmpty() ? c->StyleName() : c->Name();
}

}

// --- dispatch: the additions every control has, then the overridable step

void TControl::dispatchMouseDown(TMouseButton button, TShiftState shift, const TPointF& local)
{
    const float x = float(local.x()), y = float(local.y());
    if (HasMacroRecord())
        if (const auto rec = GetMacroRecord())
            rec->recordMouseDown(this, button, shift, x, y);
    UserActivityNotify();
    if (fCanFocus && HasVirtualKeyboardReset())
        VirtualKeyboardReset(this);
    fPressTopLeft = LocalToAbsolute(TPointF(0, 0));
    MouseDown(button, shift, x, y);
}

void TControl::dispatchMouseMove(TShiftState shift, const TPointF& local)
{
    const float x = float(local.x()), y = float(local.y());
    if (HasMacroRecord())
        if (const auto rec = GetMacroRecord())
            rec->recordMouseMove(this, shift, x, y);
    MouseMove(shift, x, y);
}

void TControl::dispatchMouseUp(TMouseButton button, TShiftState shift, const TPointF& local)
{
    const float x = float(local.x()), y = float(local.y());
    if (HasMacroRecord())
        if (const auto rec = GetMacroRecord())
            rec->recordMouseUp(this, button, shift, x, y);
    MouseUp(button, shift, x, y);
}

void TControl::dispatchMouseClick(TMouseButton button, TShiftState shift, const TPointF& local)
{
    MouseClick(button, shift, float(local.x()), float(local.y()));
}

void TControl::ReplayMouseDown(TMouseButton button, TShiftState shift, const TPointF& local)
{
    dispatchMouseDown(button, shift, local);
}

void TControl::ReplayMouseMove(TShiftState shift, const TPointF& local)
{
    dispatchMouseMove(shift, local);
}

void TControl::ReplayMouseUp(TMouseButton button, TShiftState shift, const TPointF& local)
{
    dispatchMouseUp(button, shift, local);
}

void TControl::ReplayMouseClick(TMouseButton button, TShiftState shift, const TPointF& local)
{
    dispatchMouseClick(button, shift, local);
}

void TControl::ReplayMouseWheel(TShiftState shift, int wheelDelta)
{
    bool handled = false;
    dispatchMouseWheel(shift, wheelDelta, handled);
}

void TControl::dispatchMouseWheel(TShiftState shift, int delta, bool& handled)
{
    UserActivityNotify();
    if (HasMacroRecord())
        if (const auto rec = GetMacroRecord())
            rec->recordMouseWheel(this, shift, delta);
    MouseWheel(shift, delta, handled);
}

void TControl::dispatchKeyDown(quint16& key, QChar& keyChar, TShiftState shift)
{
    UserActivityNotify();
    KeyDown(key, keyChar, shift);
}

void TControl::dispatchKeyUp(quint16& key, QChar& keyChar, TShiftState shift)
{
    KeyUp(key, keyChar, shift);
}

void TControl::dispatchDialogKey(quint16& key, TShiftState shift)
{
    UserActivityNotify();
    DialogKey(key, shift);
}

void TControl::dispatchMouseEnter()
{
    fMouseOver = true;
    StartTriggerAnimation(QStringLiteral("IsMouseOver"));
    DoMouseEnter();
}

void TControl::dispatchMouseLeave()
{
    fMouseOver = false;
    StartTriggerAnimation(QStringLiteral("IsMouseOver"));
    DoMouseLeave();
}

void TControl::dispatchEnter()
{
    StartTriggerAnimation(QStringLiteral("IsFocused"));
    DoEnter();
}

void TControl::dispatchExit()
{
    StartTriggerAnimation(QStringLiteral("IsFocused"));
    DoExit();
}

void TControl::dispatchDragEnter(const TDragObject& data, const TPointF& local)
{
    fDragOver = true;
    StartTriggerAnimation(QStringLiteral("IsDragOver"));
    DragEnter(data, local);
}

void TControl::dispatchDragOver(const TDragObject& data, const TPointF& local, TDragOperation& op)
{
    UserActivityNotify();
    if (HasMacroRecord())
        if (const auto rec = GetMacroRecord())
            rec->recordDragOver(this, float(local.x()), float(local.y()));
    DragOver(data, local, op);
}

void TControl::dispatchDragDrop(const TDragObject& data, const TPointF& local)
{
    fDragOver = false;
    StartTriggerAnimation(QStringLiteral("IsDragOver"));
    DragDrop(data, local);
}

void TControl::dispatchDragLeave()
{
    fDragOver = false;
    StartTriggerAnimation(QStringLiteral("IsDragOver"));
    DragLeave();
}

void TControl::dispatchDragEnd()
{
    DragEnd();
}

void TControl::dispatchGesture(const TGestureEventInfo& info, bool& handled)
{
    Gesture(info, handled);
}

// --- overridable steps

void TControl::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    fPressed = true;
    fPressedButton = button;
    fDoubleClick = shift.testFlag(TShiftFlag::Double);
    StartTriggerAnimation(QStringLiteral("IsPressed"));
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
    if (fDoubleClick && button == TMouseButton::Left)
        DblClick();
}

void TControl::MouseMove(TShiftState shift, float x, float y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
    if (fPressed && button == fPressedButton) {
        fPressed = false;
        StartTriggerAnimation(QStringLiteral("IsPressed"));
    }
}

void TControl::MouseClick(TMouseButton button, TShiftState shift, float x, float y)
{
    if (!AbsoluteEnabled() || !fPressed || button != fPressedButton || fDoubleClick
        || !PointInObjectLocal(x, y))
        return;
    if (fClickIgnoredWhenMoved && !samePoint(LocalToAbsolute(TPointF(0, 0)), fPressTopLeft))
        return;
    if (button == TMouseButton::Left)
        LogInfoFmt(QStringLiteral("Click: %s(%s).MouseClick/Left"), {ClassName(), logName(this)});
    if (HasMacroRecord())
        if (const auto rec = GetMacroRecord())
            rec->recordMouseClick(this, button, shift, x, y);
    // Only the left button clicks; the others stop at the report above.
    if (button == TMouseButton::Left)
        Click();
}

void TControl::DoClick()
{
    // A copy: the handler may free this control (a popup closing itself).
    if (const TNotifyEvent handler = OnClick)
        handler(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseWheel(TShiftState shift, int wheelDelta, bool& handled)
{
    if (OnMouseWheel)
        OnMouseWheel(this, shift, wheelDelta, handled);
}

void TControl::KeyDown(quint16& key, QChar& keyChar, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(this, key, keyChar, shift);
}

void TControl::KeyUp(quint16& key, QChar& keyChar, TShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(this, key, keyChar, shift);
}

void TControl::DialogKey(quint16&, TShiftState) {}

void TControl::DoMouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::DoMouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TControl::Resize() {}
void TControl::Painting(TCanvas&) {}
void TControl::Paint(TCanvas&) {}

void TControl::DragEnter(const TDragObject& data, const TPointF& point)
{
    if (OnDragEnter)
        OnDragEnter(this, data, point);
}

void TControl::DragOver(const TDragObject& data, const TPointF& point, TDragOperation& operation)
{
    if (OnDragOver)
        OnDragOver(this, data, point, operation);
}

void TControl::DragDrop(const TDragObject& data, const TPointF& point)
{
    if (OnDragDrop)
        OnDragDrop(this, data, point);
}

void TControl::DragLeave()
{
    if (OnDragLeave)
        OnDragLeave(this);
}

void TControl::DragEnd()
{
    if (OnDragEnd)
        OnDragEnd(this);
}

void TControl::Gesture(const TGestureEventInfo& info, bool& handled)
{
    if (OnGesture)
        OnGesture(this, info, handled);
}
