/*
 * Drives scroll boxes through a real form with made-up mouse events and a fake clock, so speeds,
 * flings and page snaps come out the same on each run. The fixture builds a 200 x 100 box over
 * 1000 x 1000 content, which lets the viewport move to 800, 900 at most; many expected numbers
 * follow from that. Drags advance the clock between moves, because the release speed depends on
 * distance and time together. A subclass near the end replaces the content bounds and the page
 * search, to check that the animation and the release obey those overrides.
 */
#include "platform/gui/styled/scroll_box.h"

#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/testsupport/fake_clock.h"

#include <gtest/gtest.h>

namespace {

class ScrollBoxTest : public ::testing::Test
{
protected:
    // A box of 200 x 100 with content of 1000 x 1000 below it.
    template <class Box>
    Box* makeBox()
    {
        // The form is larger than the box, so a drag can be sent in form coordinates that equal
        // box coordinates: the box sits at 0, 0.
        form.SetClientSize(400, 300);
        auto* box = new Box(&form);
        box->SetBounds(0, 0, 200, 100);
        box->SetParent(&form);
        auto* big = new TRectangle(&form);
        big->SetBounds(0, 0, 1000, 1000);
        big->SetParent(box);
        return box;
    }
    // A finger drag on the form from a to b in steps, msPerStep apart.
    void drag(TPointF a, TPointF b, int steps, qint64 msPerStep)
    {
        form.MouseDown(TMouseButton::Left, {}, float(a.x()), float(a.y()));
        // Counting from 1 puts the first move already one step away from a and the last one
        // exactly on b. The clock moves before each step but not before the release, so the finger
        // never rests at the end: 4 steps of 10 ms make 40 ms of movement.
        for (int i = 1; i <= steps; ++i) {
            clock.Skip(msPerStep);
            const TPointF p = a + (b - a) * (double(i) / steps);
            form.MouseMove({}, float(p.x()), float(p.y()));
        }
        form.MouseUp(TMouseButton::Left, {}, float(b.x()), float(b.y()));
    }

    // Declared before the form, so it is constructed first and destroyed last; the controls live
    // entirely within the clock's lifetime.
    TFakeAnimationClock clock;
    TForm form;
};

TEST_F(ScrollBoxTest, ChildrenGoIntoTheContentAndTheViewportStaysInBounds)
{
    auto* box = makeBox<TScrollBox>();
    ASSERT_EQ(box->Content()->Controls().size(), 1u);
    EXPECT_EQ(box->ContentBounds(), TRectF(0, 0, 1000, 1000));
    const struct
    {
        // The position asked for and the one expected after clamping: 5000, 5000 becomes 1000 -
        // 200 = 800 and 1000 - 100 = 900, while 800, 900 itself is still allowed.
        TPointF asked, got;
    } cases[] = {
        {{100, 50}, {100, 50}}, {{-10, -5}, {0, 0}}, {{5000, 5000}, {800, 900}}, {{800, 900}, {800, 900}}};
    for (const auto& c : cases) {
        box->SetViewportPosition(c.asked);
        EXPECT_EQ(box->ViewportPosition(), c.got) << c.asked.x() << "," << c.asked.y();
        // Scrolling is done by moving the content the opposite way, so its position mirrors the
        // clamped viewport and not the value asked for.
        EXPECT_EQ(box->Content()->Position(), -c.got);
    }
    box->SetViewportPosition(TPointF(0, 0));
    box->ScrollBy(30, 40);
    EXPECT_EQ(box->ViewportPosition(), TPointF(30, 40));
}

TEST_F(ScrollBoxTest, OneAxisBoxesScrollOnlyOnTheirAxis)
{
    auto* v = makeBox<TVertScrollBox>();
    v->SetViewportPosition(TPointF(300, 300));
    EXPECT_EQ(v->ViewportPosition(), TPointF(0, 300));
    EXPECT_EQ(v->Content()->Width(), 200); // as wide as the box
    auto* h = makeBox<THorzScrollBox>();
    h->SetViewportPosition(TPointF(300, 300));
    EXPECT_EQ(h->ViewportPosition(), TPointF(300, 0));
}

TEST_F(ScrollBoxTest, TheContentFollowsItsChildrenAndTheViewportStaysInside)
{
    auto* box = makeBox<TVertScrollBox>();
    TControl* big = box->Content()->Controls().front();
    box->SetViewportPosition(TPointF(0, 900));
    // No scroll call follows: the resize alone must recompute the bounds and pull the viewport
    // from 900 back to 500 - 100 = 400.
    big->SetHeight(500); // shrinks under the viewport
    EXPECT_EQ(box->ContentBounds().height(), 500);
    EXPECT_EQ(box->ViewportPosition().y(), 400);
    auto* more = new TRectangle(&form);
    // This child ends at 500 + 700 = 1200, below the first one, so the furthest scroll position
    // becomes 1200 - 100 = 1100.
    more->SetBounds(0, 500, 50, 700);
    more->SetParent(box);
    box->ScrollBy(0, 10000);
    EXPECT_EQ(box->ViewportPosition().y(), 1100);
    // The lowest edge is now 100 + 700 = 800, still below the other child's 500, which leaves 800
    // - 100 = 700.
    more->SetPosition(TPointF(0, 100)); // moved up: the end comes nearer
    EXPECT_EQ(box->ViewportPosition().y(), 700);
}

TEST_F(ScrollBoxTest, CentreInPercentRoundTrips)
{
    auto* box = makeBox<TScrollBox>();
    box->SetViewportPosition(TPointF(400, 200));
    const TPointF pc = box->GetContentBoundCenterInPercent();
    EXPECT_NEAR(pc.x(), 50, 1e-6); // (400 + 100) / 1000
    EXPECT_NEAR(pc.y(), 25, 1e-6); // (200 + 50) / 1000
    box->SetViewportPosition(TPointF(0, 0));
    box->ContentBoundCenter(pc);
    EXPECT_EQ(box->ViewportPosition(), TPointF(400, 200));
    // A zero point does not mean the top left corner. The viewport goes to the middle: (1000 -
    // 200) / 2 = 400 and (1000 - 100) / 2 = 450.
    box->ContentBoundCenter(TPointF(0, 0)); // centres the content
    EXPECT_EQ(box->ViewportPosition(), TPointF(400, 450));
}

TEST_F(ScrollBoxTest, AFingerDragTakesOverFromAButtonInsideWithoutClicking)
{
    auto* box = makeBox<TVertScrollBox>();
    auto* button = new TButton(&form);
    button->SetBounds(10, 10, 150, 60);
    button->SetParent(box);
    int clicks = 0;
    // Counts clicks by reference, so both the drag and the later tap can be checked against the
    // same counter.
    button->OnClick = [&](TComponent*) { ++clicks; };

    // The press lands on the button, which spans y 10 to 70. The finger also drifts 5 px sideways,
    // which a vertical box must ignore while it scrolls by the 50 px upwards.
    drag(TPointF(50, 60), TPointF(55, 10), 5, 20); // up by 50
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_NEAR(box->ViewportPosition().y(), 50, 0.5);
    EXPECT_EQ(box->ViewportPosition().x(), 0);

    // a tap still clicks
    clock.Advance(2000);
    // The wait above gives the inertia of the drag time to end; otherwise the box could still be
    // moving when the position is reset and the tap arrives.
    box->SetViewportPosition(TPointF(0, 0));
    // Asking the button for the point keeps the tap on it wherever the content stands; with the
    // viewport at 0, 0 it is 30, 30.
    const TPointF at = button->LocalToAbsolute(TPointF(20, 20));
    form.MouseDown(TMouseButton::Left, {}, float(at.x()), float(at.y()));
    form.MouseUp(TMouseButton::Left, {}, float(at.x()), float(at.y()));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollBoxTest, ASwipeAcrossAOneAxisBoxIsLeftAlone)
{
    auto* box = makeBox<TVertScrollBox>();
    // 130 px sideways against 5 px vertically: the main direction is not one this box scrolls in,
    // so even the small vertical part must not move it.
    drag(TPointF(150, 50), TPointF(20, 45), 5, 20);
    EXPECT_EQ(box->ViewportPosition(), TPointF(0, 0));
    EXPECT_FALSE(box->TouchScrollRunning());
}

TEST_F(ScrollBoxTest, AFlingGoesOnWithInertiaAndSlowsToAStop)
{
    auto* box = makeBox<TVertScrollBox>();
    drag(TPointF(50, 90), TPointF(50, 10), 4, 10); // 80 px in 40 ms: 2000 px/s
    ASSERT_TRUE(box->TouchScrollRunning());
    // Velocity is that of the viewport, not of the finger: the finger goes up, y of the viewport
    // grows, and the value is positive.
    EXPECT_NEAR(box->Velocity().y(), 2000, 1);
    const double atRelease = box->ViewportPosition().y();
    clock.Advance(100);
    const double after100 = box->ViewportPosition().y() - atRelease;
    clock.Advance(100);
    const double next100 = box->ViewportPosition().y() - atRelease - after100;
    // At an unbraked 2000 px/s the box would cover 200 px in 100 ms; more than half of that must
    // remain.
    EXPECT_GT(after100, 100);
    EXPECT_LT(next100, after100); // slowing down
    clock.Advance(5000);
    EXPECT_FALSE(box->TouchScrollRunning());
    // Once the box reports that it has stopped, further clock time must not move it by even a
    // fraction, hence the exact comparison.
    const double rest = box->ViewportPosition().y();
    clock.Advance(500);
    EXPECT_EQ(box->ViewportPosition().y(), rest);
    EXPECT_LE(rest, 900);
}

TEST_F(ScrollBoxTest, AFlingAgainstTheEndStopsThere)
{
    auto* box = makeBox<TVertScrollBox>();
    box->SetDeceleration(0.9f);
    // Only 50 px are left before the end at 900, less than the 80 px of the drag, so the fling has
    // nowhere to go and must finish at exactly 900.
    box->SetViewportPosition(TPointF(0, 850));
    drag(TPointF(50, 90), TPointF(50, 10), 4, 10);
    clock.Advance(300);
    EXPECT_EQ(box->ViewportPosition().y(), 900);
    EXPECT_FALSE(box->TouchScrollRunning());
}

TEST_F(ScrollBoxTest, PagedFlingsEndOnThePageEdgeInTheirDirection)
{
    auto* box = makeBox<THorzScrollBox>();
    // A page is as wide as the box, so 1000 px of content gives page edges at 0, 200, 400, 600 and
    // 800.
    box->SetPageSize(200);
    const struct
    {
        // Each row gives the start position, the finger path, the steps with their spacing, and
        // the page expected. The quick swipes make 40 px in 40 ms, 1000 px/s, and go by direction.
        // The slow ones move 10 px per 300 ms and go by distance: 400 + 120 = 520 is past the
        // middle at 500 and ends on 600, while 430 returns to 400.
        double start;
        TPointF from, to;
        int steps;
        qint64 ms;
        double page;
    } cases[] = {
        {0, {150, 50}, {110, 50}, 4, 10, 200},    // quick swipe left: next page though moved 40 px only
        {400, {50, 50}, {90, 50}, 4, 10, 200},    // quick swipe right: previous page
        {400, {150, 50}, {30, 50}, 12, 300, 600}, // slow drag past half: nearest page
        {400, {150, 50}, {120, 50}, 3, 300, 400}, // slow short drag: back to where it was
        {800, {150, 50}, {50, 50}, 4, 10, 800},   // the last page stays the last
    };
    for (const auto& c : cases) {
        box->SetViewportPosition(TPointF(c.start, 0));
        drag(c.from, c.to, c.steps, c.ms);
        // Either a snap is under way or the box is already on its page, as in the last row, where
        // 800 is the end and nothing is left to animate.
        EXPECT_TRUE(box->TouchScrollRunning() || box->ViewportPosition().x() == c.page) << c.start;
        clock.Advance(400);
        EXPECT_FALSE(box->TouchScrollRunning());
        EXPECT_EQ(box->ViewportPosition().x(), c.page) << "from " << c.start << " to " << c.to.x();
    }
}

TEST_F(ScrollBoxTest, TheTouchLockStopsAFlingAndDragging)
{
    auto* box = makeBox<TVertScrollBox>();
    drag(TPointF(50, 90), TPointF(50, 10), 4, 10);
    ASSERT_TRUE(box->TouchScrollRunning());
    const TPointF at = box->ViewportPosition();
    // Locking in mid-fling stops the box where it is; it neither runs on to the rest position nor
    // jumps back.
    box->SetTouchScrollLocked(true);
    EXPECT_FALSE(box->TouchScrollRunning());
    clock.Advance(200);
    EXPECT_EQ(box->ViewportPosition(), at);
    drag(TPointF(50, 90), TPointF(50, 10), 4, 10);
    EXPECT_EQ(box->ViewportPosition(), at);
    box->SetTouchScrollLocked(false);
    // After unlocking, 30 px in 150 ms is enough to scroll and to leave the box running, so the
    // stop call below has something to stop and returns true.
    drag(TPointF(50, 90), TPointF(50, 60), 3, 50);
    EXPECT_NE(box->ViewportPosition(), at);
    EXPECT_TRUE(box->StopTouchScrollRunning());
    EXPECT_FALSE(box->TouchScrollRunning());
}

TEST_F(ScrollBoxTest, ScrollBarsShowOnlyWhenTheContentIsLargerAndCanBeHidden)
{
    auto* box = makeBox<TVertScrollBox>();
    // Counts the bars by exclusion: direct children of the box that are not stored and are neither
    // the content nor the root of the style.
    auto visibleBars = [&] {
        int n = 0;
        for (TControl* c : box->Controls())
            if (!c->Stored() && c != box->Content() && c != box->ResourceLink() && c->Visible())
                ++n;
        return n;
    };
    EXPECT_EQ(visibleBars(), 1);
    box->SetShowScrollBars(false);
    EXPECT_EQ(visibleBars(), 0);
    box->SetShowScrollBars(true);
    // 50 px of content in a box 100 high leaves nothing to scroll, so the bar goes although bars
    // are switched on.
    box->Content()->Controls().front()->SetHeight(50); // fits now
    EXPECT_EQ(visibleBars(), 0);
}

// Pages of 300 side by side, as the paging tiles lay them out: the viewport
// moves over three pages only, however wide the children, and a release
// snaps to a page by the direction it moved.
class TPagingBox : public THorzScrollBox
{
public:
    using THorzScrollBox::THorzScrollBox;
    // Count the calls of the start and stop hooks, so the tests can tell a finished move from an
    // interrupted one.
    int Starts = 0;
    int Stops = 0;

protected:
    void ScrollStart() override { ++Starts; }
    void ScrollStop() override { ++Stops; }
    // Narrower than the 1000 px child, so the last position is 900 - 200 = 700 and not 800.
    TRectF CalcContentBounds() const override { return TRectF(0, 0, 900, 100); }
    // Takes the first page whose edge plus a slack reaches the position. Forward the slack is 30:
    // at 45, page 0 reaches only 30, so 300 is chosen. Backward it is 270: at 255, page 0 still
    // reaches it, so 0 is chosen. Zero velocity counts as backward, and a position beyond every
    // reach keeps 600.
    bool PageSeek(const TPointF& velocity, TPointF& target) const override
    {
        const double pos = ViewportPosition().x();
        const bool forward = velocity.x() > 0;
        double to = 600;
        for (double page : {0.0, 300.0, 600.0})
            if (page + (forward ? 30 : 270) >= pos) {
                to = page;
                break;
            }
        target = TPointF(to, 0);
        return true;
    }
};

TEST_F(ScrollBoxTest, AnimatedScrollEasesToItsTargetAndQuickStepsAddUp)
{
    auto* box = makeBox<TPagingBox>();
    // A step of nothing must not leave a target behind, or the box would count as animating
    // without moving.
    box->AnimateScroll(0, 0);
    EXPECT_FALSE(box->HasAnimationTarget());
    box->AnimateScroll(300, 0);
    ASSERT_TRUE(box->HasAnimationTarget());
    EXPECT_EQ(box->AnimationTarget(), TPointF(300, 0));
    EXPECT_EQ(box->ViewportPosition(), TPointF(0, 0)); // moves with the clock only
    clock.Advance(TCustomScrollBox::ScrollAnimationMs / 2);
    const double half = box->ViewportPosition().x();
    EXPECT_GT(half, 150); // eased out: ahead of a linear move
    EXPECT_LT(half, 300);
    EXPECT_TRUE(box->TouchScrollRunning());
    box->AnimateScroll(300, 0); // from the pending target, not from where it is
    EXPECT_EQ(box->AnimationTarget(), TPointF(600, 0));
    clock.Advance(TCustomScrollBox::ScrollAnimationMs);
    EXPECT_EQ(box->ViewportPosition(), TPointF(600, 0));
    EXPECT_FALSE(box->HasAnimationTarget());
    EXPECT_FALSE(box->TouchScrollRunning());
    // Two steps, one stop: the second step extended the running move instead of ending it first.
    EXPECT_EQ(box->Stops, 1);
    box->AnimateScroll(5000, 0); // the content bounds of the subclass hold
    // 600 + 5000 is cut to 700 when the target is set, so the animation does not run against the
    // end.
    EXPECT_EQ(box->AnimationTarget(), TPointF(700, 0));
    clock.Advance(TCustomScrollBox::ScrollAnimationMs);
    EXPECT_EQ(box->ViewportPosition(), TPointF(700, 0));
    EXPECT_EQ(box->Stops, 2);
}

TEST_F(ScrollBoxTest, ADragStartsAndAReleaseSeeksThePageByItsDirection)
{
    auto* box = makeBox<TPagingBox>();
    form.MouseDown(TMouseButton::Left, {}, 150, 50);
    form.MouseMove({}, 147, 50); // within the slop: no drag yet
    EXPECT_EQ(box->Starts, 0);
    form.MouseUp(TMouseButton::Left, {}, 147, 50);

    // The finger moves 45 px left, beyond the 30 px slack of the page search, which therefore
    // picks 300.
    drag(TPointF(150, 50), TPointF(105, 50), 3, 50); // 15 % of a page forward
    EXPECT_EQ(box->Starts, 1);
    ASSERT_TRUE(box->HasAnimationTarget());
    EXPECT_EQ(box->AnimationTarget(), TPointF(300, 0));
    // The release does not count as a stop while the box still travels to its page; the hook runs
    // on arrival.
    EXPECT_EQ(box->Stops, 0);
    clock.Advance(TCustomScrollBox::ScrollAnimationMs);
    EXPECT_EQ(box->ViewportPosition(), TPointF(300, 0));
    EXPECT_EQ(box->Stops, 1);

    // From 300 back to about 255, inside the 270 slack of page 0, so the target is 0.
    drag(TPointF(105, 50), TPointF(150, 50), 3, 50); // 15 % back
    EXPECT_EQ(box->AnimationTarget(), TPointF(0, 0));
    clock.Advance(TCustomScrollBox::ScrollAnimationMs / 3);
    // A finger taking the box during the move stops it where it is, unfinished.
    drag(TPointF(150, 50), TPointF(150, 50), 1, 10);
    EXPECT_FALSE(box->HasAnimationTarget());
    // Still the one stop from the first move: a move cut short by a finger does not report an
    // arrival.
    EXPECT_EQ(box->Stops, 1);
    EXPECT_GT(box->ViewportPosition().x(), 0);
}

} // namespace
