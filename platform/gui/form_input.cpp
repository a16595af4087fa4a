// The form's input routing: focus, mouse, keys, touch and gestures.
#include "platform/gui/form.h"

#include "platform/gui/control.h"
#include "platform/gui/control_watch.h"
#include "platform/gui/form_view.h"
#include "platform/gui/key_mapping.h"
#include "platform/gui/style_lookups_pending.h"

#include <algorithm>

namespace {

TShiftState buttonFlag(TMouseButton b)
{
    switch (b) {
    case TMouseButton::Left:
        return TShiftFlag::Left;
    case TMouseButton::Right:
        return TShiftFlag::Right;
    case TMouseButton::Middle:
        return TShiftFlag::Middle;
    }
    return {};
}

bool within(const TControl* c, const TControl* subtree)
{
    return c && (c == subtree || c->IsChildOf(subtree));
}

Qt::CursorShape qtCursor(TCursor c)
{
    switch (c) {
    case TCursor::Default:
    case TCursor::Arrow:
        return Qt::ArrowCursor;
    case TCursor::HandPoint:
        return Qt::PointingHandCursor;
    case TCursor::IBeam:
        return Qt::IBeamCursor;
    case TCursor::Cross:
        return Qt::CrossCursor;
    case TCursor::SizeAll:
        return Qt::SizeAllCursor;
    case TCursor::SizeNS:
        return Qt::SizeVerCursor;
    case TCursor::SizeWE:
        return Qt::SizeHorCursor;
    case TCursor::SizeNESW:
        return Qt::SizeBDiagCursor;
    case TCursor::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case TCursor::HourGlass:
        return Qt::WaitCursor;
    case TCursor::No:
        return Qt::ForbiddenCursor;
    case TCursor::None:
        return Qt::BlankCursor;
    }
    return Qt::ArrowCursor;
}

std::vector<TControl*> tabOrdered(std::vector<TControl*> controls)
{
    std::stable_sort(controls.begin(), controls.end(), [](const TControl* a, const TControl* b) {
        // An explicit tab order takes its place before a control that is
        // there by its child order only.
        const int ka = a->TabOrder() >= 0 ? a->TabOrder() : a->ChildIndex();
        const int kb = b->TabOrder() >= 0 ? b->TabOrder() : b->ChildIndex();
        if (ka != kb)
            return ka < kb;
        return a->TabOrder() >= 0 && b->TabOrder() < 0;
    });
    return controls;
}

void collectTabList(const std::vector<TControl*>& controls, std::vector<TControl*>& out)
{
    for (TControl* c : tabOrdered(controls)) {
        if (!c->Visible() || !c->Enabled())
            continue;
        if (c->CanFocus() && c->TabStop())
            out.push_back(c);
        collectTabList(c->Controls(), out);
    }
}

// Offers a key to every shown control, depth first, until one takes it.
void dialogKeyPass(const std::vector<TControl*>& controls, quint16& key, TShiftState shift,
                   const std::function<void(TControl*, quint16&, TShiftState)>& offer)
{
    for (TControl* c : controls) {
        if (key == 0)
            return;
        if (!c->Visible() || !c->Enabled())
            continue;
        offer(c, key, shift);
        if (key == 0)
            return;
        dialogKeyPass(c->Controls(), key, shift, offer);
    }
}

}

// --- focus

void TForm::SetFocused(TControl* control)
{
    if (control == fFocused)
        return;
    if (control && (FormOf(control) != this || !control->CanTakeFocus()))
        return;
    TControl* old = fFocused;
    fFocused = control;
    if (old)
        old->dispatchExit();
    if (fFocused == control && control)
        control->dispatchEnter();
    if (!fView->hasFocus() && fView->isVisible())
        fView->setFocus();
}

std::vector<TControl*> TForm::TabList() const
{
    std::vector<TControl*> out;
    collectTabList(Controls(), out);
    return out;
}

void TForm::FocusNext(bool forward)
{
    const std::vector<TControl*> list = TabList();
    if (list.empty())
        return;
    const auto it = std::find(list.begin(), list.end(), fFocused);
    if (it == list.end()) {
        SetFocused(forward ? list.front() : list.back());
        return;
    }
    const auto n = std::ptrdiff_t(list.size());
    const std::ptrdiff_t i = it - list.begin();
    SetFocused(list[size_t(((forward ? i + 1 : i - 1) % n + n) % n)]);
}

void TForm::controlLeaving(TControl* subtree, bool gone)
{
    if (gone) {
        ++fGoneCount;
        for (TControl** w : fWatches)
            if (within(*w, subtree))
                *w = nullptr;
        StyleLookupsPendingForget(*this, subtree);
        std::erase_if(fRealignScheduled, [&](TControl* c) { return within(c, subtree); });
    }
    if (within(fFocused, subtree)) {
        TControl* old = fFocused;
        fFocused = nullptr;
        if (!old->Destroying())
            old->dispatchExit();
    }
    if (within(fCaptured, subtree))
        fCaptured = nullptr;
    // Told it lost the pointer, so it does not come back with its hover look;
    // a control that is going (its destructor under way) is told nothing.
    if (within(fHovered, subtree)) {
        TControl* old = fHovered;
        fHovered = nullptr;
        if (!gone && !old->Destroying())
            old->dispatchMouseLeave();
    }
    if (within(fMouseDownControl, subtree)) {
        if (!fMouseDownControl->Destroying())
            fMouseDownControl->fPressed = false;
        fMouseDownControl = nullptr;
    }
    if (within(fDragTarget, subtree))
        fDragTarget = nullptr;
    for (auto& target : fGestureTargets)
        if (within(target.second, subtree))
            target.second = nullptr;
    if (fDrag.Source && (fDrag.Source == subtree || fDrag.Source->IsChildOf(subtree)))
        fDrag.Source = nullptr;
}

// --- mouse

void TForm::updateHover(const TPointF& p)
{
    TControl* hit = ObjectAtPoint(p);
    if (hit == fHovered)
        return;
    TControl* old = fHovered;
    fHovered = hit;
    if (old)
        old->dispatchMouseLeave();
    if (hit && fHovered == hit)
        hit->dispatchMouseEnter();
    updateCursor();
}

void TForm::updateCursor()
{
    fView->viewport()->setCursor(qtCursor(fHovered ? fHovered->EffectiveCursor() : TCursor::Default));
}

void TForm::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    const TPointF p(x, y);
    fMousePos = p;
    fMouseButtonDown = true;
    if (fDragging) {
        DragQueryContinue(false, true);
        return;
    }
    updateHover(p);
    TControlWatch target(*this, ObjectAtPoint(p));
    if (!target.get() || !target.get()->AbsoluteEnabled())
        return;
    if (target.get()->CanTakeFocus())
        SetFocused(target.get());
    TControl* c = target.get();
    if (!c)
        return;
    fMouseDownControl = c;
    if (c->AutoCapture())
        fCaptured = c;
    for (TControl* a = c->ParentControl(); a; a = a->ParentControl())
        a->ChildPressed(p);
    if (!target.get())
        return;
    c->dispatchMouseDown(button, shift | buttonFlag(button), c->AbsoluteToLocal(p));
}

void TForm::MouseMove(TShiftState shift, float x, float y)
{
    const TPointF p(x, y);
    fMousePos = p;
    if (fDragging) {
        dragMoveTo(p);
        DragQueryContinue(false, fMouseButtonDown);
        return;
    }
    updateHover(p);
    if (fMouseButtonDown && fMouseDownControl && fCaptured != fMouseDownControl) {
        // an enclosing scroller may take the gesture over
        for (TControl* a = fMouseDownControl->ParentControl(); a; a = a->ParentControl()) {
            if (fCaptured == a)
                break;
            if (a->ChildMoved(p)) {
                TControl* first = fMouseDownControl;
                if (first->fPressed) {
                    first->fPressed = false;
                    first->StartTriggerAnimation(QStringLiteral("IsPressed"));
                }
                fCaptured = a;
                fMouseDownControl = a;
                return;
            }
        }
    }
    TControl* target = fCaptured ? fCaptured : fHovered;
    if (target && target->AbsoluteEnabled())
        target->dispatchMouseMove(shift, target->AbsoluteToLocal(p));
}

void TForm::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    const TPointF p(x, y);
    fMousePos = p;
    fMouseButtonDown = false;
    if (fDragging) {
        DragQueryContinue(false, false);
        return;
    }
    TControlWatch target(*this, fCaptured ? fCaptured : ObjectAtPoint(p));
    TControlWatch pressed(*this, fMouseDownControl);
    if (TControl* first = fMouseDownControl) {
        std::vector<TControl*> chain;
        for (TControl* a = first->ParentControl(); a; a = a->ParentControl())
            chain.push_back(a);
        for (TControl* a : chain) {
            TControlWatch w(*this, a);
            if (w.get())
                a->ChildReleased(p);
        }
    }
    fCaptured = nullptr;
    fMouseDownControl = nullptr;
    if (target.get() && target.get()->AbsoluteEnabled()) {
        const TPointF local = target.get()->AbsoluteToLocal(p);
        // The click is reported before the release of the same press.
        target.get()->dispatchMouseClick(button, shift, local);
        if (TControl* c = target.get())
            c->dispatchMouseUp(button, shift, local);
    }
    // A press released over another control must not leave the first one
    // pressed: its next release would click without a press.
    TControl* first = pressed.get();
    if (first && first != target.get() && first->fPressed) {
        first->fPressed = false;
        first->StartTriggerAnimation(QStringLiteral("IsPressed"));
    }
    updateHover(p);
}

void TForm::MouseWheel(TShiftState shift, int wheelDelta, float x, float y)
{
    bool handled = false;
    for (TControl* c = ObjectAtPoint(TPointF(x, y)); c && !handled;) {
        TControlWatch watch(*this, c);
        if (c->AbsoluteEnabled())
            c->dispatchMouseWheel(shift, wheelDelta, handled);
        c = watch.get() ? watch.get()->ParentControl() : nullptr;
    }
}

void TForm::MouseLeave()
{
    if (fDragging || !fHovered)
        return;
    TControl* old = fHovered;
    fHovered = nullptr;
    old->dispatchMouseLeave();
    updateCursor();
}

// --- keys

void TForm::KeyDown(quint16& key, QChar& keyChar, TShiftState shift)
{
    if (fDragging && key == vk::Escape) {
        DragQueryContinue(true, fMouseButtonDown);
        key = 0;
        return;
    }
    // The form's own handler sees the key first, so it can swallow or change it
    // (the station turns Enter into Tab there).
    if (OnKeyDown)
        OnKeyDown(this, key, keyChar, shift);
    if (key == 0 && keyChar.isNull())
        return;
    if (fFocused && fFocused->AbsoluteEnabled()) {
        fFocused->dispatchKeyDown(key, keyChar, shift);
        if (key == 0 && keyChar.isNull())
            return;
    }
    if (key != 0) {
        // A handler may free controls (Escape closes a popup): the pass stops
        // when the tree lost controls.
        const quint64 gone = fGoneCount;
        dialogKeyPass(Controls(), key, shift, [&](TControl* c, quint16& k, TShiftState s) {
            if (fGoneCount == gone)
                c->dispatchDialogKey(k, s);
        });
        if (fGoneCount != gone)
            return;
    }
    if (key == vk::Tab) {
        FocusNext(!shift.testFlag(TShiftFlag::Shift));
        key = 0;
    }
}

void TForm::KeyUp(quint16& key, QChar& keyChar, TShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(this, key, keyChar, shift);
    if (key == 0 && keyChar.isNull())
        return;
    if (fFocused && fFocused->AbsoluteEnabled())
        fFocused->dispatchKeyUp(key, keyChar, shift);
}

// --- touch

void TForm::Touch(const std::vector<TTouchPoint>& points, quint64 timestampMs)
{
    // The first finger of a sequence is also the mouse.
    for (const TTouchPoint& tp : points) {
        const TShiftState shift = TShiftFlag::Touch | TShiftFlag::Left;
        if (tp.State == TTouchState::Pressed && fTouchMouseId < 0) {
            fTouchMouseId = tp.Id;
            MouseDown(TMouseButton::Left, shift, float(tp.Pos.x()), float(tp.Pos.y()));
        } else if (tp.Id == fTouchMouseId && tp.State == TTouchState::Moved) {
            MouseMove(shift, float(tp.Pos.x()), float(tp.Pos.y()));
        } else if (tp.Id == fTouchMouseId && tp.State == TTouchState::Released) {
            fTouchMouseId = -1;
            MouseUp(TMouseButton::Left, TShiftFlag::Touch, float(tp.Pos.x()), float(tp.Pos.y()));
        }
    }
    for (const TGestureEventInfo& info : fGestureRecognizer.Feed(points, timestampMs))
        routeGesture(info);
}

namespace {

TInteractiveGesture interactiveFlag(TGestureID id)
{
    switch (id) {
    case TGestureID::Zoom:
        return TInteractiveGesture::Zoom;
    case TGestureID::Pan:
        return TInteractiveGesture::Pan;
    case TGestureID::Rotate:
        return TInteractiveGesture::Rotate;
    case TGestureID::TwoFingerTap:
        return TInteractiveGesture::TwoFingerTap;
    case TGestureID::PressAndTap:
        return TInteractiveGesture::PressAndTap;
    case TGestureID::LongTap:
        return TInteractiveGesture::LongTap;
    default:
        return TInteractiveGesture::DoubleTap;
    }
}

TControl* gestureTaker(TControl* from, TGestureID id)
{
    const TInteractiveGesture flag = interactiveFlag(id);
    for (TControl* c = from; c; c = c->ParentControl())
        if (c->InteractiveGestures().testFlag(flag) && c->AbsoluteEnabled())
            return c;
    return nullptr;
}

}

void TForm::routeGesture(const TGestureEventInfo& info)
{
    auto slot = std::find_if(fGestureTargets.begin(), fGestureTargets.end(),
                             [&](const auto& t) { return t.first == info.GestureID; });
    TControl* target = nullptr;
    if (info.Flags.testFlag(TGestureFlag::Begin) || slot == fGestureTargets.end()) {
        target = gestureTaker(ObjectAtPoint(info.Location), info.GestureID);
        if (slot == fGestureTargets.end())
            fGestureTargets.emplace_back(info.GestureID, target);
        else
            slot->second = target;
    } else {
        target = slot->second;
    }
    // An unhandled step goes on to the next ancestor that takes the gesture.
    bool handled = false;
    for (TControl* c = target; c && !handled;) {
        TControlWatch watch(*this, c);
        c->dispatchGesture(info, handled);
        c = watch.get() ? gestureTaker(watch.get()->ParentControl(), info.GestureID) : nullptr;
    }
    if (info.Flags.testFlag(TGestureFlag::End)) {
        fGestureTargets.erase(std::remove_if(fGestureTargets.begin(), fGestureTargets.end(),
                                             [&](const auto& t) { return t.first == info.GestureID; }),
                              fGestureTargets.end());
    }
}
