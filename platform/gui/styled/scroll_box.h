#pragma once

#include "platform/gui/styled/animation.h"
#include "platform/gui/styled/styled_control.h"

#include <deque>

class TRectangle;

enum class TScrollDirections { Vertical, Horizontal, Both };

// A viewport over a larger content. Controls put into the box go into its
// content; the viewport position is where the content's top left shows.
// A finger drags the content on the box's axes (after a small slop, taking
// the gesture over from a pressed control inside); a release with speed
// flings it on with inertia, and with a page size the fling ends on a page
// edge. Touch scrolling can be locked. Steps follow the animation clock.
class TCustomScrollBox : public TStyledControl, private TAnimatorClient
{
    LC_GUI_CLASS(TCustomScrollBox)

public:
    explicit TCustomScrollBox(TComponent* owner = nullptr);
    ~TCustomScrollBox() override;

    TScrollDirections Directions() const { return fDirections; }
    TControl* Content() const { return fContent; }

    TPointF ViewportPosition() const { return fViewport; }
    void SetViewportPosition(const TPointF& p);
    // The area the viewport moves over (from the content's origin): by
    // default that of the content's children; a subclass may say otherwise.
    TRectF ContentBounds() const { return CalcContentBounds(); }
    TSizeF ViewportSize() const;
    void ScrollBy(float dx, float dy);
    // Scrolls the least so that a rect of the content is in view.
    void ScrollToRect(const TRectF& contentRect);

    bool ShowScrollBars() const { return fShowScrollBars; }
    void SetShowScrollBars(bool s);
    // Distance between snap points of a fling (0: no snapping), on the axis scrolled.
    float PageSize() const { return fPageSize; }
    void SetPageSize(float s) { fPageSize = s; }
    // Slowing of a fling: the share of speed kept after one second.
    float Deceleration() const { return fDeceleration; }
    void SetDeceleration(float d) { fDeceleration = d; }

    bool TouchScrollLocked() const { return fLocked; }
    void SetTouchScrollLocked(bool locked);
    bool TouchScrollRunning() const;
    // Stops a running fling; true when one ran.
    bool StopTouchScrollRunning();
    TPointF Velocity() const { return fVelocity; }

    // The view centre in percent of the content bounds, and back; (0, 0)
    // centres the content.
    TPointF GetContentBoundCenterInPercent() const;
    void ContentBoundCenter(const TPointF& percent);

    // Eases the viewport to a position (clamped) in ScrollAnimationMs; a
    // drag, a fling or another target takes over.
    void ScrollToAnimated(const TPointF& target);
    // Scrolls by (dx, dy) animated, from the pending target when one runs
    // (so that quick steps add up), else from the viewport.
    virtual void AnimateScroll(float dx, float dy);
    bool HasAnimationTarget() const { return fSnapping; }
    TPointF AnimationTarget() const { return fSnapTo; }
    static constexpr qint64 ScrollAnimationMs = 300;
    // The period at which scrolling moves (a page-seek timer of a subclass).
    static int UpdateIntervalMs();

    TNotifyEvent OnViewportPositionChange;

protected:
    // A finger drag has taken the viewport over.
    virtual void ScrollStart() {}
    // The viewport came to rest after a drag, fling or animated scroll
    // (not when stopped by StopTouchScrollRunning or a new press).
    virtual void ScrollStop() {}
    // Where a released drag goes instead of flinging on; false flings. The
    // base snaps to a multiple of PageSize (when set) in the release's
    // direction, or to the nearest one when slow.
    virtual bool PageSeek(const TPointF& velocity, TPointF& target) const;
    virtual TRectF CalcContentBounds() const;
    explicit TCustomScrollBox(TComponent* owner, TScrollDirections directions);
    void ChildAdded(TComponent* child) override;
    void DoRealign() override;
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void MouseMove(TShiftState shift, float x, float y) override;
    void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
    void MouseWheel(TShiftState shift, int wheelDelta, bool& handled) override;
    void ChildPressed(const TPointF& absolute) override;
    bool ChildMoved(const TPointF& absolute) override;
    void ChildReleased(const TPointF& absolute) override;

private:
    friend class TScrollContent;
    void Step(qint64 nowMs) override;
    void trackPress(const TPointF& absolute);
    bool trackMove(const TPointF& absolute);
    void trackRelease();
    void startFling();
    void startSnap(const TPointF& target);
    void movementEnded();
    TPointF clampViewport(const TPointF& p) const;
    void placeContent();
    void updateBars();
    bool vertical() const { return fDirections != TScrollDirections::Horizontal; }
    bool horizontal() const { return fDirections != TScrollDirections::Vertical; }

    struct TSample
    {
        qint64 Ms;
        TPointF Viewport;
    };

    TScrollDirections fDirections = TScrollDirections::Both;
    TControl* fContent = nullptr;
    TRectangle* fVBar = nullptr;
    TRectangle* fHBar = nullptr;
    TPointF fViewport{0, 0};
    bool fShowScrollBars = true;
    float fPageSize = 0;
    float fDeceleration = 0.05f;
    bool fLocked = false;

    bool fTrackPressed = false;
    bool fTracking = false;
    TPointF fPressAbsolute;
    TPointF fPressViewport;
    std::deque<TSample> fSamples;

    bool fFlinging = false;
    bool fSnapping = false;
    TPointF fVelocity{0, 0};
    qint64 fLastStepMs = 0;
    TPointF fSnapFrom;
    TPointF fSnapTo;
    qint64 fSnapStartMs = 0;
    bool fPlacing = false;
};

class TScrollBox : public TCustomScrollBox
{
    LC_GUI_CLASS(TScrollBox)

public:
    explicit TScrollBox(TComponent* owner = nullptr);
};

class TVertScrollBox : public TCustomScrollBox
{
    LC_GUI_CLASS(TVertScrollBox)

public:
    explicit TVertScrollBox(TComponent* owner = nullptr);
};

class THorzScrollBox : public TCustomScrollBox
{
    LC_GUI_CLASS(THorzScrollBox)

public:
    explicit THorzScrollBox(TComponent* owner = nullptr);
};
