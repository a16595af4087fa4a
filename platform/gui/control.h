#pragma once

#include "platform/graphics/bitmap.h"
#include "platform/graphics/matrix.h"
#include "platform/gui/component.h"
#include "platform/gui/gui_events.h"

#include <QVariant>
#include <vector>

class QGraphicsObject;
class QPainter;
class QInputMethodEvent;
class TCanvas;
class TControlItem;
class TEffect;
class TForm;

// How a control is placed in its parent's content area (the parent's rect
// less its padding). Aligned siblings are placed kind by kind: MostTop,
// MostBottom, MostLeft, MostRight, then Top, Bottom, Left, Right, then Client,
// then the three centred kinds in what is left; within a kind, top and left
// controls keep the order of their positions from the edge inwards (ties: child
// order), bottom and right controls likewise from their edge.
enum class TAlignLayout {
    None,
    Top,
    Left,
    Right,
    Bottom,
    MostTop,
    MostBottom,
    MostLeft,
    MostRight,
    Client,
    Center,
    VertCenter,
    HorzCenter
};

// A visual control: one graphics item of the form's scene, with our own
// alignment layout and event routing on top of Qt's transforms and painting.
// Its transform is: scale, then rotation about RotationCenter (relative to the
// size), then Position in the parent. Layout uses the scaled, unrotated box.
class TControl : public TComponent
{
    LC_GUI_CLASS(TControl)

public:
    explicit TControl(TComponent* owner = nullptr);
    ~TControl() override;

    // --- tree
    TControl* ParentControl() const;
    // The form this control is shown in, if any.
    TForm* Root() const;
    std::vector<TControl*> Controls() const;
    void BringToFront();
    void SendToBack();

    // --- geometry (in the parent's coordinates)
    TPointF Position() const { return fPosition; }
    void SetPosition(const TPointF& p);
    float Width() const { return fWidth; }
    float Height() const { return fHeight; }
    TSizeF Size() const { return TSizeF(fWidth, fHeight); }
    void SetWidth(float w) { SetSize(w, fHeight); }
    void SetHeight(float h) { SetSize(fWidth, h); }
    void SetSize(float w, float h);
    void SetSize(const TSizeF& s) { SetSize(float(s.width()), float(s.height())); }
    void SetBounds(float x, float y, float w, float h);
    TRectF LocalRect() const { return TRectF(0, 0, fWidth, fHeight); }
    // The scaled, unrotated box in the parent: what alignment places.
    TRectF BoundsRect() const;

    TAlignLayout Align() const { return fAlign; }
    void SetAlign(TAlignLayout align);
    const TBounds& Margins() const { return fMargins; }
    void SetMargins(const TBounds& m);
    const TBounds& Padding() const { return fPadding; }
    void SetPadding(const TBounds& p);
    TPointF Scale() const { return fScale; }
    void SetScale(const TPointF& s);
    float RotationAngle() const { return fRotationAngle; }
    void SetRotationAngle(float degrees);
    TPointF RotationCenter() const { return fRotationCenter; }
    void SetRotationCenter(const TPointF& relative);

    // --- look and state
    float Opacity() const { return fOpacity; }
    void SetOpacity(float o);
    float AbsoluteOpacity() const;
    bool Visible() const { return fVisible; }
    void SetVisible(bool v);
    // Visible and every ancestor visible, up to a form.
    bool ParentedVisible() const;
    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool e);
    bool AbsoluteEnabled() const;
    bool HitTest() const { return fHitTest; }
    void SetHitTest(bool h) { fHitTest = h; }
    bool ClipChildren() const { return fClipChildren; }
    void SetClipChildren(bool c);
    TCursor Cursor() const { return fCursor; }
    void SetCursor(TCursor c);
    // The cursor shown over the control: its own, else its parent's.
    TCursor EffectiveCursor() const;
    bool AutoCapture() const { return fAutoCapture; }
    void SetAutoCapture(bool a) { fAutoCapture = a; }
    TDragMode DragMode() const { return fDragMode; }
    void SetDragMode(TDragMode m) { fDragMode = m; }
    TInteractiveGestures InteractiveGestures() const { return fGestures; }
    void SetInteractiveGestures(TInteractiveGestures g) { fGestures = g; }
    // A click is dropped when the control moved on screen between the press
    // and the release (the content scrolled under the finger).
    bool ClickIgnoredWhenMoved() const { return fClickIgnoredWhenMoved; }
    void SetClickIgnoredWhenMoved(bool v) { fClickIgnoredWhenMoved = v; }

    bool IsMouseOver() const { return fMouseOver; }
    bool IsPressed() const { return fPressed; }
    bool IsDragOver() const { return fDragOver; }

    // --- focus
    bool CanFocus() const { return fCanFocus; }
    void SetCanFocus(bool c) { fCanFocus = c; }
    bool TabStop() const { return fTabStop; }
    void SetTabStop(bool t) { fTabStop = t; }
    // Position in the tab order among siblings; -1 keeps the child order.
    int TabOrder() const { return fTabOrder; }
    void SetTabOrder(int order) { fTabOrder = order; }
    bool IsFocused() const;
    // Focusable: CanFocus, visible with its ancestors, enabled.
    bool CanTakeFocus() const;
    void SetFocus();
    void ResetFocus();

    // --- translation: a control with automatic translation shows its texts
    // through the process-wide translation procedure.
    bool AutoTranslate() const { return fAutoTranslate; }
    void SetAutoTranslate(bool v);
    void Retranslate() override {}

    // --- coordinates
    TMatrix LocalMatrix() const;    // local -> parent
    TMatrix AbsoluteMatrix() const; // local -> form
    TPointF LocalToAbsolute(const TPointF& p) const;
    TPointF AbsoluteToLocal(const TPointF& p) const;
    TRectF AbsoluteRect() const; // bounding rect of the local rect in the form
    TPointF ConvertLocalPointTo(const TControl* other, const TPointF& p) const;
    virtual bool PointInObjectLocal(float x, float y) const;
    // The topmost hit-testable control at a form point, this one or below.
    TControl* ObjectAtPoint(const TPointF& absolute);

    // --- layout
    void Realign();
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return fUpdating > 0; }
    // Places aligned children in area (a container's rect less its padding).
    static void AlignChildren(const std::vector<TControl*>& children, const TRectF& area);

    // --- painting
    void Repaint();
    void InvalidateRect(const TRectF& rect);
    // Paints the control and its children into a new bitmap of its size.
    TBitmap MakeScreenshot();
    // Paints the control and its children on a canvas whose matrix maps the
    // control's local coordinates.
    void PaintTo(TCanvas& canvas);
    // Whether a local rect meets what the window repaints now (during a paint
    // of the window) or has been asked to repaint since its last paint; always
    // true while painting offscreen (PaintTo), where everything is drawn.
    bool IsRectToPaint(const TRectF& rect) const;
    // The picture effect the control is drawn through, if any (see effects.h).
    TEffect* Effect() const { return fEffect; }

    // --- style hooks for styled controls
    // Asks for the style to be (re)applied: FreeStyle then ApplyStyle run once,
    // at the next turn of the message loop (not while the scene paints), or
    // now through ApplyStyleLookup.
    void NeedStyleLookup();
    bool StyleLookupNeeded() const { return fNeedStyleLookup; }
    void ApplyStyleLookup();
    // A descendant whose StyleName matches, case ignored.
    virtual TComponent* FindStyleResource(const QString& styleName);
    // Tells the style objects below that a trigger of this control changed.
    void StartTriggerAnimation(const QString& trigger);

    // --- actions a control can do itself
    // Reports the click, then runs DoClick (OnClick by default).
    void Click();
    void BeginAutoDrag();

    QGraphicsObject* GraphicsItem() const;
    // The control of a graphics item, if it is one.
    static TControl* FromGraphicsItem(const QObject* item);
    // Controls alive in the process.
    static quint32 LiveCount();

    // --- events
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseWheelEvent OnMouseWheel;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnResize;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TPaintEvent OnPainting;
    TPaintEvent OnPaint;
    TGestureEvent OnGesture;
    TDragEnterEvent OnDragEnter;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TNotifyEvent OnDragLeave;
    TNotifyEvent OnDragEnd;

    // Replayed input (a macro player): the event reaches this control as if
    // the form had routed it here, at a local point.
    void ReplayMouseDown(TMouseButton button, TShiftState shift, const TPointF& local);
    void ReplayMouseMove(TShiftState shift, const TPointF& local);
    void ReplayMouseUp(TMouseButton button, TShiftState shift, const TPointF& local);
    void ReplayMouseClick(TMouseButton button, TShiftState shift, const TPointF& local);
    void ReplayMouseWheel(TShiftState shift, int wheelDelta);

protected:
    // Overridable steps of the input handling; the bases fire the events.
    virtual void MouseDown(TMouseButton button, TShiftState shift, float x, float y);
    virtual void MouseMove(TShiftState shift, float x, float y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, float x, float y);
    virtual void MouseClick(TMouseButton button, TShiftState shift, float x, float y);
    virtual void DoClick();
    virtual void DblClick();
    virtual void MouseWheel(TShiftState shift, int wheelDelta, bool& handled);
    virtual void KeyDown(quint16& key, QChar& keyChar, TShiftState shift);
    virtual void KeyUp(quint16& key, QChar& keyChar, TShiftState shift);
    // Offered every key the focused control left; set key to 0 to take it.
    virtual void DialogKey(quint16& key, TShiftState shift);
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();
    virtual void DoEnter();
    virtual void DoExit();
    virtual void Resize();
    virtual void Painting(TCanvas& canvas);
    virtual void Paint(TCanvas& canvas);
    virtual void DragEnter(const TDragObject& data, const TPointF& point);
    virtual void DragOver(const TDragObject& data, const TPointF& point, TDragOperation& operation);
    virtual void DragDrop(const TDragObject& data, const TPointF& point);
    virtual void DragLeave();
    virtual void DragEnd();
    virtual void Gesture(const TGestureEventInfo& info, bool& handled);
    // Places the children; the base aligns them in the padded local rect.
    virtual void DoRealign();
    // A styled control builds its style objects here and drops them in FreeStyle.
    virtual void ApplyStyle() {}
    virtual void FreeStyle() {}
    // The area the control paints in (local); the local rect by default.
    virtual TRectF PaintRect() const { return LocalRect(); }
    // A container that scrolls by touch sees the presses, moves and releases
    // of the controls inside it (absolute points); when ChildMoved answers
    // true it takes over the gesture: the form captures the mouse for it and
    // the pressed control is released without a click.
    virtual void ChildPressed(const TPointF& /*absolute*/) {}
    virtual bool ChildMoved(const TPointF& /*absolute*/) { return false; }
    virtual void ChildReleased(const TPointF& /*absolute*/) {}
    // After a child moved or was resized (a scroll content follows its children).
    virtual void ChildGeometryChanged(TControl* /*child*/) {}
    // After Visible changed (a styled control drops its style while hidden).
    virtual void VisibleChanged() {}
    // Text fields take Qt's input-method events (composition of Chinese,
    // Japanese and Korean text) once they ask for them.
    void SetAcceptsInputMethod(bool accept);

public:
    virtual void InputMethod(QInputMethodEvent& event);
    virtual QVariant InputMethodQuery(Qt::InputMethodQuery query) const;

protected:

    void ValidateParent(TComponent* parent) override;
    void ChildAdded(TComponent* child) override;
    void ChildRemoved(TComponent* child) override;
    void ChildOrderChanged() override;
    void ParentChanged(TComponent* oldParent) override;

private:
    friend class TForm;
    friend class TControlItem;
    friend class TEffect;

    void dispatchMouseDown(TMouseButton button, TShiftState shift, const TPointF& local);
    void dispatchMouseMove(TShiftState shift, const TPointF& local);
    void dispatchMouseUp(TMouseButton button, TShiftState shift, const TPointF& local);
    void dispatchMouseClick(TMouseButton button, TShiftState shift, const TPointF& local);
    void dispatchMouseWheel(TShiftState shift, int delta, bool& handled);
    void dispatchKeyDown(quint16& key, QChar& keyChar, TShiftState shift);
    void dispatchKeyUp(quint16& key, QChar& keyChar, TShiftState shift);
    void dispatchDialogKey(quint16& key, TShiftState shift);
    void dispatchMouseEnter();
    void dispatchMouseLeave();
    void dispatchEnter();
    void dispatchExit();
    void dispatchDragEnter(const TDragObject& data, const TPointF& local);
    void dispatchDragOver(const TDragObject& data, const TPointF& local, TDragOperation& op);
    void dispatchDragDrop(const TDragObject& data, const TPointF& local);
    void dispatchDragLeave();
    void dispatchDragEnd();
    void dispatchGesture(const TGestureEventInfo& info, bool& handled);
    void paintItem(TCanvas& canvas);
    void paintTree(QPainter& p);

    static bool samePoint(const TPointF& a, const TPointF& b);
    void setAlignedBounds(const TRectF& footprint);
    void applyGeometry(bool sizeChanged);
    void updateTransform();
    void parentRealign();
    bool parentIsAligning() const;
    void restackChildren();
    void formForget(bool gone);
    void endUpdateTree(bool realign);

    TControlItem* fItem = nullptr;
    TEffect* fEffect = nullptr;
    TPointF fPosition{0, 0};
    float fWidth = 0;
    float fHeight = 0;
    TAlignLayout fAlign = TAlignLayout::None;
    TBounds fMargins;
    TBounds fPadding;
    TPointF fScale{1, 1};
    float fRotationAngle = 0;
    TPointF fRotationCenter{0.5, 0.5};
    float fOpacity = 1;
    bool fVisible = true;
    bool fEnabled = true;
    bool fHitTest = true;
    bool fClipChildren = false;
    TCursor fCursor = TCursor::Default;
    bool fAutoCapture = false;
    TDragMode fDragMode = TDragMode::Manual;
    TInteractiveGestures fGestures;
    bool fClickIgnoredWhenMoved = false;
    bool fCanFocus = false;
    bool fTabStop = true;
    int fTabOrder = -1;
    bool fAutoTranslate = true;

    int fUpdating = 0;
    bool fInRealign = false;
    bool fPressed = false;
    bool fDoubleClick = false;
    TMouseButton fPressedButton = TMouseButton::Left;
    TPointF fPressTopLeft;
    bool fMouseOver = false;
    bool fDragOver = false;
    bool fNeedStyleLookup = false;
    bool fStyleApplied = false;
};
