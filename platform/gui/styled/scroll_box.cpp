/*
 * Scrolls a content layout under a fixed view by placing it at the negated viewport position.
 * Presses on the box, or passed on from a child, run through trackPress, trackMove and
 * trackRelease; a release after a drag goes to startFling, which snaps to a page, flings on or
 * comes to rest. Step then advances the snap or fling on the animation clock until movementEnded
 * stops it and calls ScrollStop. These paths share fViewport, which clampViewport keeps in range.
 * When children change, placeContent measures them again, resizes the content and refreshes the
 * bars.
 */
#include "platform/gui/styled/scroll_box.h"

#include "platform/gui/shapes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSlop = 8;          // px a finger moves before the box takes the gesture
constexpr float kMinFlingSpeed = 50; // px/s
constexpr float kStopSpeed = 10;     // px/s
constexpr qint64 kSampleWindowMs = 100;
constexpr float kBarThickness = 6;

} // namespace

// The content follows its children: when they move or resize, the box sizes
// it again.
class TScrollContent : public TLayout
{
public:
    explicit TScrollContent(TCustomScrollBox* box) : TLayout(nullptr), fBox(box) {}

protected:
    // The children are aligned first, because placeContent measures the bounds this alignment
    // gives them.
    void DoRealign() override
    {
        TLayout::DoRealign();
        fBox->placeContent();
    }
    void ChildGeometryChanged(TControl*) override { fBox->placeContent(); }

private:
    TCustomScrollBox* fBox;
};

const TClassInfo& TCustomScrollBox::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TCustomScrollBox>("TCustomScrollBox", &TStyledControl::StaticClassInfo())
            .Bool("ShowScrollBars", &TCustomScrollBox::ShowScrollBars, &TCustomScrollBox::SetShowScrollBars, true)
            .Float("PageSize", &TCustomScrollBox::PageSize, &TCustomScrollBox::SetPageSize, 0)
            .Bool("TouchScrollLocked", &TCustomScrollBox::TouchScrollLocked,
                  &TCustomScrollBox::SetTouchScrollLocked, false)
            .ReadOnly<bool>("TouchScrollRunning", TPropKind::Bool, &TCustomScrollBox::TouchScrollRunning)
            .Point("ViewportPosition", &TCustomScrollBox::ViewportPosition,
                   &TCustomScrollBox::SetViewportPosition, TPointF(0, 0))
            .Build();
    return info;
}

TCustomScrollBox::TCustomScrollBox(TComponent* owner) : TCustomScrollBox(owner, TScrollDirections::Both) {}

TCustomScrollBox::TCustomScrollBox(TComponent* owner, TScrollDirections directions)
    : TStyledControl(owner), fDirections(directions)
{
    SetClipChildren(true);
    SetAutoCapture(true);
    auto* content = new TScrollContent(this);
    content->SetStored(false);
    content->SetHitTest(false);
    // The pointer is set before SetParent so that ChildAdded recognises the content and does not
    // try to move it into itself. The bars below follow the same order, or they would end up
    // inside the content and scroll with it.
    fContent = content;
    fContent->SetParent(this);
    for (TRectangle** bar : {&fVBar, &fHBar}) {
        auto* r = new TRectangle(nullptr);
        r->SetStored(false);
        r->SetHitTest(false);
        r->SetFillColor(0x80606060);
        r->SetStrokeKind(TBrushKind::None);
        r->SetXRadius(kBarThickness / 2);
        r->SetYRadius(kBarThickness / 2);
        r->SetVisible(false);
        *bar = r;
        r->SetParent(this);
    }
}

// Leaving the animator first keeps Step from running on a dying box. The children go here, while
// the box's fields still exist, since the content calls back into placeContent.
TCustomScrollBox::~TCustomScrollBox()
{
    TAnimator::Remove(this);
    DestroyChildrenAndComponents();
}

void TCustomScrollBox::ChildAdded(TComponent* child)
{
    TStyledControl::ChildAdded(child);
    auto* c = dynamic_cast<TControl*>(child);
    // The box's own parts and its style object stay direct children; other controls are moved into
    // the content.
    if (!c || !fContent || c == fContent || c == fVBar || c == fHBar || c == ResourceLink())
        return;
    c->SetParent(fContent);
    Realign();
}

TSizeF TCustomScrollBox::ViewportSize() const
{
    return TSizeF(Width(), Height());
}

// Unites the visible children with their margins, stretches the result to include the origin, then
// adds the right and bottom padding. A child at x 10, 100 wide, with margins of 5 spans 5 to 115;
// with a right padding of 8 the bounds run from 0 to 123.
TRectF TCustomScrollBox::CalcContentBounds() const
{
    TRectF r;
    for (TControl* c : fContent->Controls()) {
        if (!c->Visible())
            continue;
        const TBounds& m = c->Margins();
        r = r.united(c->BoundsRect().adjusted(-m.Left, -m.Top, m.Right, m.Bottom));
    }
    if (r.isNull())
        return {};
    const TBounds& pad = fContent->Padding();
    r.setLeft(std::min(0.0, r.left()));
    r.setTop(std::min(0.0, r.top()));
    r.setRight(r.right() + pad.Right);
    r.setBottom(r.bottom() + pad.Bottom);
    return r;
}

// Content 1000 high in a box 300 high allows y from 0 to 700. Content smaller than the box gives a
// limit of 0, and an axis the box does not scroll stays at 0.
TPointF TCustomScrollBox::clampViewport(const TPointF& p) const
{
    const TRectF b = ContentBounds();
    const double maxX = std::max(0.0, b.right() - Width());
    const double maxY = std::max(0.0, b.bottom() - Height());
    return TPointF(horizontal() ? std::clamp(p.x(), 0.0, maxX) : 0.0, vertical() ? std::clamp(p.y(), 0.0, maxY) : 0.0);
}

void TCustomScrollBox::SetViewportPosition(const TPointF& p)
{
    const TPointF v = clampViewport(p);
    // Returning on an unchanged position keeps OnViewportPositionChange to real moves, also when a
    // drag pushes on against a bound.
    if (std::abs(v.x() - fViewport.x()) < 1e-4 && std::abs(v.y() - fViewport.y()) < 1e-4)
        return;
    fViewport = v;
    fContent->SetPosition(TPointF(-v.x(), -v.y()));
    updateBars();
    if (OnViewportPositionChange)
        OnViewportPositionChange(this);
}

void TCustomScrollBox::ScrollBy(float dx, float dy)
{
    SetViewportPosition(fViewport + TPointF(dx, dy));
}

void TCustomScrollBox::ScrollToRect(const TRectF& r)
{
    TPointF v = fViewport;
    if (r.right() > v.x() + Width())
        v.setX(r.right() - Width());
    // The left edge is tested after the right, and the top after the bottom, so they win when the
    // rect is larger than the view. With a view 100 wide at 0 and a rect from 50 to 250, the first
    // test gives 150 and this one brings it back to 50.
    if (r.left() < v.x())
        v.setX(r.left());
    if (r.bottom() > v.y() + Height())
        v.setY(r.bottom() - Height());
    if (r.top() < v.y())
        v.setY(r.top());
    SetViewportPosition(v);
}

void TCustomScrollBox::SetShowScrollBars(bool s)
{
    fShowScrollBars = s;
    updateBars();
}

void TCustomScrollBox::DoRealign()
{
    TStyledControl::DoRealign(); // style below; content and bars are not aligned
    placeContent();
}

void TCustomScrollBox::placeContent()
{
    // Resizing the content realigns it, which calls back here; the flag ends that recursion.
    if (fPlacing || !fContent)
        return;
    fPlacing = true;
    const float vw = Width(), vh = Height();
    float cw = horizontal() ? std::max(fContent->Width(), vw) : vw;
    float ch = vertical() ? std::max(fContent->Height(), vh) : vh;
    // The first size fills at least the view, so that aligned children have room before they are
    // measured. The second follows the measured bounds and can shrink the content: at height 900
    // with children ending at 500 in a view of 300, it goes to 500.
    fContent->SetSize(cw, ch);
    const TRectF b = ContentBounds();
    cw = horizontal() ? std::max<float>(vw, float(b.right())) : vw;
    ch = vertical() ? std::max<float>(vh, float(b.bottom())) : vh;
    fContent->SetSize(cw, ch);
    // Clamped after the resize, as shrunken content may have left the viewport beyond its new end.
    // This writes the field directly, so OnViewportPositionChange is not raised here.
    fViewport = clampViewport(fViewport);
    fContent->SetPosition(TPointF(-fViewport.x(), -fViewport.y()));
    fPlacing = false;
    updateBars();
}

void TCustomScrollBox::updateBars()
{
    if (!fVBar)
        return;
    const TRectF b = ContentBounds();
    const bool showV = fShowScrollBars && vertical() && b.bottom() > Height() + 0.5;
    const bool showH = fShowScrollBars && horizontal() && b.right() > Width() + 0.5;
    fVBar->SetVisible(showV);
    fHBar->SetVisible(showH);
    if (showV) {
        // The bar's length is to the box as the view is to the content, but at least 20. For
        // height 300 and content 1200 it is 75, leaving 225 to travel; at viewport 450 of 900 the
        // bar stands at 112.5.
        const float len = std::max(20.f, float(Height() * Height() / b.bottom()));
        const float pos = float(fViewport.y() / std::max(1.0, b.bottom() - Height()) * (Height() - len));
        fVBar->SetBounds(Width() - kBarThickness - 2, pos, kBarThickness, len);
        fVBar->BringToFront();
    }
    if (showH) {
        const float len = std::max(20.f, float(Width() * Width() / b.right()));
        const float pos = float(fViewport.x() / std::max(1.0, b.right() - Width()) * (Width() - len));
        fHBar->SetBounds(pos, Height() - kBarThickness - 2, len, kBarThickness);
        fHBar->BringToFront();
    }
}

// --- touch

void TCustomScrollBox::SetTouchScrollLocked(bool locked)
{
    if (locked == fLocked)
        return;
    if (locked)
        StopTouchScrollRunning();
    fLocked = locked;
    // A finger still down when the lock changes must press again before it can drag.
    fTrackPressed = fTracking = false;
}

bool TCustomScrollBox::TouchScrollRunning() const
{
    return (fFlinging && (fVelocity.x() != 0 || fVelocity.y() != 0)) || fSnapping;
}

bool TCustomScrollBox::StopTouchScrollRunning()
{
    const bool was = TouchScrollRunning();
    fFlinging = fSnapping = false;
    fVelocity = TPointF(0, 0);
    TAnimator::Remove(this);
    return was;
}

void TCustomScrollBox::trackPress(const TPointF& absolute)
{
    // Stopping comes before the lock check, so a press also halts an animated scroll in a locked
    // box.
    StopTouchScrollRunning();
    if (fLocked)
        return;
    fTrackPressed = true;
    fTracking = false;
    fPressAbsolute = absolute;
    fPressViewport = fViewport;
    fSamples.clear();
    fSamples.push_back({TAnimationClock::Now(), fViewport});
}

bool TCustomScrollBox::trackMove(const TPointF& absolute)
{
    if (!fTrackPressed || fLocked)
        return false;
    // the move in the box's own axes (it may be scaled or turned)
    const TPointF local = AbsoluteToLocal(absolute) - AbsoluteToLocal(fPressAbsolute);
    if (!fTracking) {
        const double along = std::max(horizontal() ? std::abs(local.x()) : 0.0, vertical() ? std::abs(local.y()) : 0.0);
        // A box that scrolls both ways has no other axis, so 0 here means it never gives a swipe
        // away.
        const double across = fDirections == TScrollDirections::Vertical     ? std::abs(local.x())
                              : fDirections == TScrollDirections::Horizontal ? std::abs(local.y())
                                                                             : 0.0;
        // The direction is judged once the move along the box's axis reaches the slop. At 10 along
        // and 12 across the press is dropped until the next one; at 5 along nothing is decided
        // yet.
        if (along < kSlop)
            return false;
        if (across > along) { // a swipe on the other axis belongs to someone else
            fTrackPressed = false;
            return false;
        }
        // Set before the hook, so that a hook which locks the box or starts an animated scroll
        // leaves both flags cleared.
        fTracking = true;
        ScrollStart();
        if (!fTrackPressed) // the hook stopped it
            return false;
    }
    // Measured from the press and not from the last move, so rounding and clamping do not add up.
    // From viewport y 100, a finger 30 up gives 130.
    SetViewportPosition(fPressViewport - local);
    const qint64 now = TAnimationClock::Now();
    fSamples.push_back({now, fViewport});
    // Old samples go so that the release speed reflects the latest movement; two are kept because
    // a speed needs a pair.
    while (fSamples.size() > 2 && now - fSamples.front().Ms > kSampleWindowMs)
        fSamples.pop_front();
    return true;
}

void TCustomScrollBox::trackRelease()
{
    const bool tracking = fTracking;
    fTrackPressed = fTracking = false;
    if (!tracking)
        return;
    fVelocity = TPointF(0, 0);
    if (fSamples.size() >= 2) {
        const TSample& a = fSamples.front();
        const TSample& b = fSamples.back();
        // Samples 40 px and 80 ms apart give 500 px/s. Equal times leave the speed at 0 and avoid
        // a division by zero.
        if (b.Ms > a.Ms)
            fVelocity = (b.Viewport - a.Viewport) * (1000.0 / double(b.Ms - a.Ms));
    }
    startFling();
}

// With pages of 200 and the viewport at 250, a forward fling goes to 400, while a backward one or
// a slow release goes to 200. The target may lie outside the content; startSnap clamps it.
bool TCustomScrollBox::PageSeek(const TPointF& velocity, TPointF& target) const
{
    if (fPageSize <= 0)
        return false;
    const bool onX = fDirections == TScrollDirections::Horizontal;
    const double pos = onX ? fViewport.x() : fViewport.y();
    const double v = onX ? velocity.x() : velocity.y();
    const double page = fPageSize;
    double to;
    if (v > kMinFlingSpeed)
        to = (std::floor(pos / page + 1e-6) + 1) * page;
    else if (v < -kMinFlingSpeed)
        to = (std::ceil(pos / page - 1e-6) - 1) * page;
    else
        to = std::round(pos / page) * page;
    target = onX ? TPointF(to, fViewport.y()) : TPointF(fViewport.x(), to);
    return true;
}

void TCustomScrollBox::startFling()
{
    const qint64 now = TAnimationClock::Now();
    fLastStepMs = now;
    TPointF target;
    // Asked before the speed test, so a slow release still settles on a page.
    if (PageSeek(fVelocity, target)) {
        startSnap(target);
        return;
    }
    if (std::hypot(fVelocity.x(), fVelocity.y()) < kMinFlingSpeed) {
        fVelocity = TPointF(0, 0);
        movementEnded();
        return;
    }
    fFlinging = true;
    TAnimator::Add(this);
}

void TCustomScrollBox::startSnap(const TPointF& target)
{
    fSnapFrom = fViewport;
    fSnapTo = clampViewport(target);
    fSnapStartMs = TAnimationClock::Now();
    fSnapping = true;
    fFlinging = false;
    fVelocity = TPointF(0, 0);
    TAnimator::Add(this);
}

void TCustomScrollBox::ScrollToAnimated(const TPointF& target)
{
    fTrackPressed = fTracking = false;
    startSnap(target);
}

void TCustomScrollBox::AnimateScroll(float dx, float dy)
{
    if (dx == 0 && dy == 0)
        return;
    // The pending target is already clamped, so repeated steps at the end do not pile up beyond
    // it.
    const TPointF from = fSnapping ? fSnapTo : fViewport;
    ScrollToAnimated(from + TPointF(dx, dy));
}

int TCustomScrollBox::UpdateIntervalMs()
{
    return 16;
}

void TCustomScrollBox::movementEnded()
{
    // Stopped before the hook is called, so a scroll that ScrollStop starts is not cancelled.
    StopTouchScrollRunning();
    ScrollStop();
}

void TCustomScrollBox::Step(qint64 nowMs)
{
    if (fSnapping) {
        const double t = std::clamp(double(nowMs - fSnapStartMs) / ScrollAnimationMs, 0.0, 1.0);
        const double e = Interpolate(TInterpolationType::Cubic, TAnimationType::Out, t);
        SetViewportPosition(fSnapFrom + (fSnapTo - fSnapFrom) * e);
        if (t >= 1)
            movementEnded();
        return;
    }
    if (!fFlinging)
        return;
    const double dt = double(nowMs - fLastStepMs) / 1000.0;
    fLastStepMs = nowMs;
    // Without this, a second step in the same millisecond would find the viewport unmoved and the
    // checks below would end the fling.
    if (dt <= 0)
        return;
    const TPointF before = fViewport;
    const TPointF wanted = fViewport + fVelocity * dt;
    SetViewportPosition(wanted);
    // a bound stops the axis it was hit on
    if (std::abs(fViewport.x() - wanted.x()) > 1e-3 || fViewport.x() == before.x())
        fVelocity.setX(0);
    // With the limit at 700, a step from 690 that wants 706 lands on 700, and the vertical speed
    // becomes 0 while the horizontal one goes on.
    if (std::abs(fViewport.y() - wanted.y()) > 1e-3 || fViewport.y() == before.y())
        fVelocity.setY(0);
    // Raising to the elapsed time makes the slowing independent of the step rate. At 0.05, a speed
    // of 1000 px/s is about 224 after half a second.
    fVelocity *= std::pow(double(fDeceleration), dt);
    if (std::hypot(fVelocity.x(), fVelocity.y()) < kStopSpeed)
        movementEnded();
}

void TCustomScrollBox::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    TStyledControl::MouseDown(button, shift, x, y);
    if (button == TMouseButton::Left)
        trackPress(LocalToAbsolute(TPointF(x, y)));
}

void TCustomScrollBox::MouseMove(TShiftState shift, float x, float y)
{
    TStyledControl::MouseMove(shift, x, y);
    trackMove(LocalToAbsolute(TPointF(x, y)));
}

void TCustomScrollBox::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    TStyledControl::MouseUp(button, shift, x, y);
    trackRelease();
}

void TCustomScrollBox::MouseWheel(TShiftState shift, int wheelDelta, bool& handled)
{
    TStyledControl::MouseWheel(shift, wheelDelta, handled);
    if (handled)
        return;
    // A wheel delta of 120 moves the viewport back by 48 px.
    const float step = -wheelDelta / 120.f * 48.f;
    const TPointF before = fViewport;
    if (vertical())
        ScrollBy(0, step);
    else
        ScrollBy(step, 0);
    // At a bound nothing moves and the event stays unhandled.
    handled = fViewport != before;
}

void TCustomScrollBox::ChildPressed(const TPointF& absolute)
{
    trackPress(absolute);
}

bool TCustomScrollBox::ChildMoved(const TPointF& absolute)
{
    return trackMove(absolute);
}

void TCustomScrollBox::ChildReleased(const TPointF&)
{
    trackRelease();
}

// --- centre in percent

TPointF TCustomScrollBox::GetContentBoundCenterInPercent() const
{
    const TRectF b = ContentBounds();
    if (b.isEmpty())
        return TPointF(0, 0);
    // A view 200 wide at 400 over content 1000 wide has its centre at 500, which is 50 percent.
    return TPointF((fViewport.x() + Width() / 2) * 100 / b.width(), (fViewport.y() + Height() / 2) * 100 / b.height());
}

void TCustomScrollBox::ContentBoundCenter(const TPointF& percent)
{
    const TRectF b = ContentBounds();
    if (b.isEmpty())
        return;
    if (percent.isNull()) {
        SetViewportPosition(TPointF((b.width() - Width()) / 2, (b.height() - Height()) / 2));
        return;
    }
    SetViewportPosition(TPointF(percent.x() * b.width() / 100 - Width() / 2, percent.y() * b.height() / 100 - Height() / 2));
}

// --- the three kinds

const TClassInfo& TScrollBox::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TScrollBox>("TScrollBox", &TCustomScrollBox::StaticClassInfo()).Creatable().Build();
    return info;
}

TScrollBox::TScrollBox(TComponent* owner) : TCustomScrollBox(owner, TScrollDirections::Both) {}

const TClassInfo& TVertScrollBox::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TVertScrollBox>("TVertScrollBox", &TCustomScrollBox::StaticClassInfo()).Creatable().Build();
    return info;
}

// With horizontal() false, the content keeps the box's width and x stays 0.
TVertScrollBox::TVertScrollBox(TComponent* owner) : TCustomScrollBox(owner, TScrollDirections::Vertical) {}

const TClassInfo& THorzScrollBox::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<THorzScrollBox>("THorzScrollBox", &TCustomScrollBox::StaticClassInfo()).Creatable().Build();
    return info;
}

// Here the wheel and the page snap work on x.
THorzScrollBox::THorzScrollBox(TComponent* owner) : TCustomScrollBox(owner, TScrollDirections::Horizontal) {}
