#pragma once

#include "platform/graphics/bitmap.h"
#include "platform/gui/component.h"
#include "platform/gui/gestures.h"
#include "platform/gui/gui_events.h"

#include <QHash>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class QGraphicsScene;
class QGraphicsPixmapItem;
class QWidget;
class QTimer;
class TControl;
class TFormView;

enum class TCloseAction { None, Hide, Free };
// The window's frame: none (a kiosk strip or a full-screen window), or the
// window manager's (Single and Sizeable alike here: the size is the program's).
enum class TFmxFormBorderStyle { None, Single, Sizeable };

// The answer to "which component of this window has that name": a name the
// window never had is not found; one whose component is gone is found empty.
struct TFieldLookup
{
    bool Found = false;
    TComponent* Value = nullptr;
};

// A window: one graphics scene shown in one view, whose top-level controls are
// the form's children. It routes the window's input to the controls (hit
// tests, capture, hover, focus, keys, gestures, drag and drop) and knows its
// components by name for the screens that bind to them.
class TForm : public TComponent
{
    LC_GUI_CLASS(TForm)

public:
    explicit TForm(TComponent* owner = nullptr);
    ~TForm() override;

    // --- window
    const QString& Caption() const { return fCaption; }
    void SetCaption(const QString& caption);
    float ClientWidth() const { return fClientWidth; }
    float ClientHeight() const { return fClientHeight; }
    void SetClientSize(float width, float height);
    void SetClientWidth(float w) { SetClientSize(w, fClientHeight); }
    void SetClientHeight(float h) { SetClientSize(fClientWidth, h); }
    // The smallest client size: a smaller one asked is raised to it, and the
    // window cannot be made smaller (0 by 0: no limit).
    void SetMinClientSize(float width, float height);
    TSizeF MinClientSize() const { return fMinClientSize; }
    TAlphaColor Fill() const { return fFill; }
    void SetFill(TAlphaColor color);
    const TBounds& Padding() const { return fPadding; }
    void SetPadding(const TBounds& p);
    void Show();
    void Hide();
    bool Visible() const;
    // Asks OnClose; hides or frees the form as it answers.
    void Close();
    // Frees the form once the current event is handled.
    void Release();
    // Full screen on the window's screen, and back to the size it had. The
    // geometry is set before the state: kiosks may run without a window manager.
    bool FullScreen() const { return fFullScreen; }
    void SetFullScreen(bool fullScreen);
    TFmxFormBorderStyle BorderStyle() const { return fBorderStyle; }
    void SetBorderStyle(TFmxFormBorderStyle style);
    // Shows the window if needed, raises it above the others and activates it.
    void BringToFront();
    QWidget* Widget() const;
    // The form of a window widget (the view or its viewport), if it is one.
    static TForm* FromWidget(const QObject* widget);
    QGraphicsScene* Scene() const { return fScene; }

    // --- content
    std::vector<TControl*> Controls() const;
    void Realign();
    // Once more after the pass that runs: a control that resized itself
    // while its parent aligned it waits for this one. Control: the one whose
    // children to place again (a control of this form), else the whole form.
    void ScheduleRealign(TControl* control = nullptr);
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return fUpdating > 0; }
    // The topmost hit-testable control at a point of the window.
    TControl* ObjectAtPoint(const TPointF& p) const;
    TBitmap MakeScreenshot();
    // The scene's pending update rectangles, in form coordinates: what the
    // window repaints now while it paints, else what controls asked to
    // repaint since its last paint.
    const std::vector<TRectF>& UpdateRects() const { return fPaintingWindow ? fPaintRects : fPendingUpdateRects; }
    bool IsPaintingWindow() const { return fPaintingWindow; }

    // --- focus, capture, hover
    TControl* Focused() const { return fFocused; }
    void SetFocused(TControl* control);
    // Focusable controls in tab order: depth first, siblings by TabOrder.
    std::vector<TControl*> TabList() const;
    void FocusNext(bool forward = true);
    TControl* Captured() const { return fCaptured; }
    void SetCaptured(TControl* control) { fCaptured = control; }
    void ReleaseCapture() { fCaptured = nullptr; }
    TControl* Hovered() const { return fHovered; }

    // --- input of the window, in form coordinates. The window's own events
    // arrive here; tests and the macro player may call them too.
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y);
    // A window may record the pointer before the usual handling.
    virtual void MouseMove(TShiftState shift, float x, float y);
    void MouseUp(TMouseButton button, TShiftState shift, float x, float y);
    void MouseWheel(TShiftState shift, int wheelDelta, float x, float y);
    void MouseLeave();
    void KeyDown(quint16& key, QChar& keyChar, TShiftState shift);
    void KeyUp(quint16& key, QChar& keyChar, TShiftState shift);
    // Touch points: the first finger also drives the mouse events; gestures go
    // to the nearest control, from the one under the fingers up, that takes them.
    void Touch(const std::vector<TTouchPoint>& points, quint64 timestampMs);

    // --- drag and drop. An internal drag follows the mouse with the picture;
    // it ends when the drag is asked whether it goes on and the answer is drop
    // or cancel: a macro player answers while one is registered, otherwise
    // Escape cancels and releasing the button drops.
    void BeginInternalDrag(TComponent* source, const TBitmap& picture, std::any data = {});
    bool IsDragging() const { return fDragging; }
    const TDragObject& DragObject() const { return fDrag; }
    TControl* DragTarget() const { return fDragTarget; }
    // Asks the drag whether it goes on, as the window's input does.
    void DragQueryContinue(bool escapePressed, bool buttonDown);
    // Files dragged in from the desktop.
    TDragOperation ExternalDragMove(const QStringList& files, const TPointF& p);
    bool ExternalDrop(const QStringList& files, const TPointF& p);
    void ExternalDragLeave();

    // --- names
    TFieldLookup FieldByName(const QString& name) const;

    // --- events
    TNotifyEvent OnResize;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    std::function<void(TComponent* sender, TCloseAction& action)> OnClose;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void OwnedNameChanged(TComponent* component, const QString& oldName) override;
    void ChildAdding(TComponent* child) override;
    void ChildAdded(TComponent* child) override;
    void ChildRemoved(TComponent* child) override;
    void ChildOrderChanged() override;

private:
    friend class TControl;
    friend class TFormView;

    void windowResized(float width, float height);
    void addUpdateRect(const TRectF& absolute);
    void windowPaintStarting(std::vector<TRectF> rects);
    void windowPaintEnded();
    void scheduleStyleLookups();
    void applyStyleLookups();
    bool windowCloseRequested();
    // A subtree leaves the window's input: hidden, or gone (freed or moved to
    // another window). Input state pointing into it is cleared.
    void controlLeaving(TControl* subtree, bool gone);
    void updateHover(const TPointF& p);
    void updateCursor();
    void routeGesture(const TGestureEventInfo& info);
    void dragMoveTo(const TPointF& p);
    void finishDrag(bool drop);
    TDragOperation dragOverAt(const TDragObject& data, const TPointF& p);

    TFormView* fView = nullptr;
    QGraphicsScene* fScene = nullptr;
    QString fCaption;
    float fClientWidth = 640;
    float fClientHeight = 480;
    TAlphaColor fFill = TAlphaColors::White;
    TBounds fPadding;
    TSizeF fMinClientSize{0, 0};
    bool fFullScreen = false;
    QRect fNormalGeometry;
    TFmxFormBorderStyle fBorderStyle = TFmxFormBorderStyle::Sizeable;
    std::vector<TRectF> fPendingUpdateRects;
    std::vector<TRectF> fPaintRects;
    bool fPaintingWindow = false;
    int fUpdating = 0;
    bool fInRealign = false;

    TControl* fFocused = nullptr;
    TControl* fCaptured = nullptr;
    TControl* fHovered = nullptr;
    TControl* fMouseDownControl = nullptr;
    TPointF fMousePos;
    bool fMouseButtonDown = false;

    TGestureRecognizer fGestureRecognizer;
    std::vector<std::pair<TGestureID, TControl*>> fGestureTargets;
    int fTouchMouseId = -1;

    bool fDragging = false;
    TDragObject fDrag;
    TControl* fDragTarget = nullptr;
    TDragOperation fDragOperation = TDragOperation::None;
    QGraphicsPixmapItem* fDragPicture = nullptr;
    QTimer* fDragPlayerTimer = nullptr;
    bool fExternalDrag = false;
    bool fStyleLookupsScheduled = false;
    std::vector<TControl*> fRealignScheduled;

    QHash<QString, TComponent*> fFields; // lower-case name -> component, null once freed

    // Controls an input step still needs after calling a handler, which may
    // free them; controlLeaving empties the ones that went.
    friend class TControlWatch;
    std::vector<TControl**> fWatches;
    quint64 fGoneCount = 0;
};

// The form a component is shown in (itself for a form), if any.
TForm* FormOf(const TComponent* c);
