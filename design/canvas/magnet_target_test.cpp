// The magnet on canvases of our own: one millimetre a pixel, so the guides'
// pixels read as millimetres of the page.

#include "design/canvas/magnet_target.h"
#include "order/pages/testsupport/page_fakes.h"
#include "platform/gui/timer.h"

#include <gtest/gtest.h>

namespace {

// A page canvas as the magnet sees it: the page at (0, 0), 1 mm a pixel.
class TFakeMagnetCanvas : public IKVguiMagnetTargetNotif
{
public:
    // The page is borrowed. A null page yields an empty frame list, but Render reads the page's
    // size, so it needs a real one.
    explicit TFakeMagnetCanvas(TCustomizedPageBase* page) : fPage(page) {}

    void OnMagnetTargetRepaint(IKVguiMagnetTarget*) override { repaints += 1; }
    std::vector<TCustomizedFrame*> OnMagnetTargetFrameList(IKVguiMagnetTarget*) override
    {
        return fPage ? fPage->Frames() : std::vector<TCustomizedFrame*>{};
    }
    TCustomizedPageBase* OnMagnetTargetPage(IKVguiMagnetTarget*) override { return fPage; }
    // Each offset is recorded, but the frame is moved for Border and Inner alone. A test that
    // drags a side or corner handle reads the correction from the list, as the frame keeps its
    // size and place.
    void OnMagnetTargetMoveCorrec(IKVguiMagnetTarget*, const TPointClickInfo& info, const TPointF& offset) override
    {
        corrections.push_back(offset);
        if (info.loc == TPointClickLocation::Border || info.loc == TPointClickLocation::Inner) {
            info.frame->SetPositionX(info.frame->PositionX() + float(offset.x()));
            info.frame->SetPositionY(info.frame->PositionY() + float(offset.y()));
        }
    }
    // At one pixel a millimetre the rectangle in millimetres serves as the pixel rectangle too;
    // the angle goes into the matrix and not into the returned rectangle.
    TRectF OnMagnetTargetUpdateLocMatrix(IKVguiMagnetTarget*, TCustomizedFrame* frame) override
    {
        const TRectF r = frame->RectInMm();
        frame->setLocMatrix(TCustomizedFrame::FrameMatrix(r, frame->RotationAngle()));
        return r;
    }

    QImage Render(IKVguiMagnetTarget& target)
    {
        QImage img(fPage->PageWidth(), fPage->PageHeight(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        TCanvas canvas(&img);
        // Declared after the canvas, so that the scene ends before the canvas it draws on.
        TCanvasScene scene(canvas);
        target.OnRender(canvas, TRectF(0, 0, img.width(), img.height()), 1, this);
        return img;
    }

    // Lets the fade test see that a new hold asks for a repaint even when no frame moves.
    int repaints = 0;
    std::vector<TPointF> corrections;

private:
    TCustomizedPageBase* fPage;
};

// What a pixel shows over the white page.
enum class TInk { White, Green, Teal, Other };

// Tells the inks apart by their blue: over white the green comes out near (193, 240, 184) and the
// teal near (209, 237, 233), so the limits 205 and 220 fall between them. A blue from 205 to 220
// is Other, which keeps a mixed pixel from passing for either ink.
TInk InkAt(const QImage& img, int x, int y)
{
    const QColor c = img.pixelColor(x, y);
    if (c.red() > 250 && c.green() > 250 && c.blue() > 250)
        return TInk::White;
    // #54D63A and #80CEC1 at alpha 92 over white.
    if (c.green() > c.red() && c.blue() < 205)
        return TInk::Green;
    if (c.green() > c.red() && c.blue() > 220)
        return TInk::Teal;
    return TInk::Other;
}

struct MagnetTarget : ::testing::Test
{
    MagnetTarget()
    {
        target.registerNotif(&canvas);
    }

    // Stands for one step of a drag: the frame must already be where the pointer would have put
    // it, and the target then corrects it through the canvas. Gluing is on unless a test turns it
    // off.
    TPointClickInfo move(TCustomizedFrame* f, TPointClickLocation loc = TPointClickLocation::Inner, bool glue = true)
    {
        const TPointClickInfo info{f, loc};
        target.targetMove(&canvas, info, glue);
        return info;
    }
    // An index past the end throws here, so a missing point fails the test instead of reading
    // stray memory.
    const TKVguiMagnetTargetPoint& point(size_t i) const { return *target.Points().at(i); }

    // The target is declared last and so destroyed first, while the fixture's canvas and page
    // still exist.
    TTestPage page{200, 200};
    TFakeMagnetCanvas canvas{&page};
    TKVguiMagnetTarget target;
};

} // namespace

TEST_F(MagnetTarget, GluesALeftEdgeWithinTheDistanceAndOnlyShowsTheGuideBeyondIt)
{
    struct TCase
    {
        const char* name;
        float movedLeft;
        float leftAfter;
        TKVguiMagnetTargetMode mode;
        TInk line;
    };
    // At 52 the moved frame's centre is at 82 and its right edge at 112, at least 8 mm from 50,
    // 70, 90 and the page centre at 100. The left edge alone is near enough to matter, 2 mm from
    // 50 in one case and 3 mm in the other.
    const TCase cases[] = {
        {"2 mm away snaps", 52, 50, TKVguiMagnetTargetMode::TargetAligned, TInk::Green},
        {"3 mm away stays", 53, 53, TKVguiMagnetTargetMode::TargetOk, TInk::Teal},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Page, canvas and target are built anew for each case, so that no guide or alignment of
        // the first case can colour the second.
        TTestPage p(200, 200);
        TFakeMagnetCanvas cv(&p);
        TKVguiMagnetTarget t;
        t.registerNotif(&cv);
        TCustomizedFrame* other = AddFrame(p, TTypeFrame::FrameUser, TRectF(50, 50, 40, 40));
        TCustomizedFrame* moved = AddFrame(p, TTypeFrame::FrameUser, TRectF(c.movedLeft, 120, 60, 30));
        t.targetMove(&cv, {moved, TPointClickLocation::Inner}, true);
        EXPECT_FLOAT_EQ(moved->PositionX(), c.leftAfter);
        EXPECT_FLOAT_EQ(moved->PositionY(), 120);
        // An assertion that stops the test, because the lines below index the list.
        ASSERT_EQ(t.Points().size(), 2u);
        EXPECT_EQ(t.Points()[0]->m_ptXalign, c.mode);
        // The point holds the edge after the correction: 50 in the first case, not the 52 the drag
        // asked for.
        EXPECT_FLOAT_EQ(float(t.Points()[0]->m_pt.x()), c.leftAfter);
        EXPECT_EQ(t.Points()[0]->m_alignedFrameListX,
                  c.mode == TKVguiMagnetTargetMode::TargetAligned ? std::vector<TCustomizedFrame*>{other}
                                                                   : std::vector<TCustomizedFrame*>{});
        EXPECT_FALSE(t.TargetHidden());
        const QImage img = cv.Render(t);
        // Row 20 lies above both frames, so the pixel shows the guide and no highlight.
        EXPECT_EQ(InkAt(img, int(c.leftAfter), 20), c.line);
        // The frame aligned with is highlighted only when it is aligned with.
        EXPECT_EQ(InkAt(img, 70, 70), c.mode == TKVguiMagnetTargetMode::TargetAligned ? TInk::Green : TInk::White);
    }
}

TEST_F(MagnetTarget, EquallyNearCandidatesShareTheGuideAndANearerOneReplacesThem)
{
    TCustomizedFrame* a = AddFrame(page, TTypeFrame::FrameUser, TRectF(50, 50, 40, 40));
    TCustomizedFrame* b = AddFrame(page, TTypeFrame::FrameUser, TRectF(50, 5, 20, 20));
    TCustomizedFrame* moved = AddFrame(page, TTypeFrame::FrameUser, TRectF(52, 120, 60, 30));
    move(moved);
    // Both left edges are at 50, so both are 2 mm from 52; the list keeps the order of the frames
    // on the page.
    EXPECT_EQ(point(0).m_alignedFrameListX, (std::vector<TCustomizedFrame*>{a, b}));
    const QImage img = canvas.Render(target);
    // These two pixels lie inside a and b, clear of the guide at 50: both sharing frames must be
    // highlighted.
    EXPECT_EQ(InkAt(img, 70, 70), TInk::Green);
    EXPECT_EQ(InkAt(img, 60, 15), TInk::Green);

    // A candidate 1 mm away, later in the list, wins over both.
    b->SetPositionX(53);
    // The first move glued the frame to 50. It is put back at 52, now 2 mm from a and 1 mm from b.
    moved->SetPositionX(52);
    move(moved);
    EXPECT_EQ(point(0).m_alignedFrameListX, std::vector<TCustomizedFrame*>{b});
    EXPECT_FLOAT_EQ(moved->PositionX(), 53);
}

TEST_F(MagnetTarget, AFrameNearThePageCentreSnapsToItUnderTheDashedCross)
{
    // The frame's centre starts at (102, 101), so a shift of (-2, -1) brings it to the page centre
    // at (100, 100) and its corner to (80, 80).
    TCustomizedFrame* moved = AddFrame(page, TTypeFrame::FrameUser, TRectF(82, 81, 40, 40));
    move(moved);
    EXPECT_FLOAT_EQ(moved->PositionX(), 80);
    EXPECT_FLOAT_EQ(moved->PositionY(), 80);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(point(i).m_ptXalign, TKVguiMagnetTargetMode::TargetAlignedMiddle);
        EXPECT_EQ(point(i).m_ptYalign, TKVguiMagnetTargetMode::TargetAlignedMiddle);
        EXPECT_EQ(point(i).m_pt, TPointF(100, 100));
    }
    // A null entry in the list stands for the page itself, as opposed to a frame on it.
    EXPECT_EQ(point(0).m_alignedFrameListX, std::vector<TCustomizedFrame*>{nullptr});
    // One call carries the shift of both axes; two calls, one an axis, would fail here.
    ASSERT_EQ(canvas.corrections.size(), 1u);
    EXPECT_EQ(canvas.corrections[0], TPointF(-2, -1));

    const QImage img = canvas.Render(target);
    // The page is highlighted all over; its diagonals are dashed: darker
    // strokes with gaps along the line.
    EXPECT_EQ(InkAt(img, 30, 170), TInk::Green);
    // A pixel off both diagonals and outside the frame gives the plain highlight to compare the
    // dashes with.
    const QRgb plain = img.pixel(60, 20);
    int dashes = 0, gaps = 0;
    // Walks down the diagonal from the top left corner and stops short of the guides that cross at
    // 100. Of the 80 pixels, more than ten must differ from the plain highlight and more than ten
    // must match it.
    for (int d = 10; d < 90; ++d)
        (img.pixel(d, d) == plain ? gaps : dashes) += 1;
    EXPECT_GT(dashes, 10);
    EXPECT_GT(gaps, 10);
}

TEST_F(MagnetTarget, OnASpreadTheFacingPageAlignsMirroredAboutTheSpine)
{
    TTestPage right(200, 200);
    TFakeMagnetCanvas rightCanvas(&right);
    // The fixture's canvas was registered first and this one second; the move is made on the
    // first.
    target.registerNotif(&rightCanvas);
    // 20 mm from the spine on both pages.
    TCustomizedFrame* facing = AddFrame(right, TTypeFrame::FrameUser, TRectF(20, 120, 40, 40));
    // The facing frame's near edge mirrors to 140, so this left edge at 141.5 is 1.5 mm away and
    // snaps.
    TCustomizedFrame* moved = AddFrame(page, TTypeFrame::FrameUser, TRectF(141.5, 40, 40, 40));
    move(moved);
    EXPECT_FLOAT_EQ(moved->PositionX(), 140);
    EXPECT_EQ(point(0).m_ptXalign, TKVguiMagnetTargetMode::TargetAligned);
    // Its far edge and its centre are as near as the edge found first: they join.
    EXPECT_EQ(point(0).m_alignedFrameListX, (std::vector<TCustomizedFrame*>{facing, facing}));
    // Seen from the page of the move, the frame's 20 to 60 becomes 200 - 60 = 140 to 200 - 20 =
    // 180; the vertical place does not change.
    EXPECT_EQ(TKVguiMagnetTarget::frameRectInMm(facing, &canvas), TRectF(140, 120, 40, 40));

    const QImage left = canvas.Render(target);
    const QImage mirrored = rightCanvas.Render(target);
    EXPECT_EQ(InkAt(left, 140, 10), TInk::Green);
    // On the facing page the guide meets the frame's edge nearer the spine...
    EXPECT_EQ(InkAt(mirrored, 60, 10), TInk::Green);
    // The guide at 140 is drawn at 200 - 140 = 60 on the facing page, so the unmirrored place must
    // stay white there.
    EXPECT_EQ(InkAt(mirrored, 140, 10), TInk::White);
    // ...and that frame is highlighted there, not on the page of the move.
    EXPECT_EQ(InkAt(mirrored, 40, 140), TInk::Green);
    EXPECT_EQ(InkAt(left, 160, 140), TInk::White);
}

TEST_F(MagnetTarget, ResizingShowsTheGuidesOfTheHandledSidesOnly)
{
    AddFrame(page, TTypeFrame::FrameUser, TRectF(10, 10, 30, 30));
    TCustomizedFrame* moved = AddFrame(page, TTypeFrame::FrameUser, TRectF(60, 101.5, 50, 50));
    struct TCase
    {
        TPointClickLocation loc;
        TKVguiMagnetTargetMode x;
        TKVguiMagnetTargetMode y;
    };
    // Gluing is off in these cases, so the top edge reads TargetOk although it is just 1.5 mm from
    // the page centre.
    const TCase cases[] = {
        {TPointClickLocation::Top, TKVguiMagnetTargetMode::TargetNone, TKVguiMagnetTargetMode::TargetOk},
        {TPointClickLocation::Right, TKVguiMagnetTargetMode::TargetOk, TKVguiMagnetTargetMode::TargetNone},
        {TPointClickLocation::BottomLeft, TKVguiMagnetTargetMode::TargetOk, TKVguiMagnetTargetMode::TargetOk},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.loc));
        move(moved, c.loc, false);
        EXPECT_EQ(point(0).m_ptXalign, c.x);
        EXPECT_EQ(point(0).m_ptYalign, c.y);
        // A resize fills the first point and leaves the second one invalid.
        EXPECT_FALSE(point(1).IsValid());
    }
    // The top edge 1.5 mm below the page centre snaps onto it when gluing.
    move(moved, TPointClickLocation::Top, true);
    EXPECT_EQ(point(0).m_ptYalign, TKVguiMagnetTargetMode::TargetAlignedMiddle);
    EXPECT_EQ(point(0).m_pt.y(), 100);
    ASSERT_FALSE(canvas.corrections.empty());
    // The top edge goes from 101.5 to 100. The fake canvas does not resize frames, so the recorded
    // offset is what can be checked.
    EXPECT_EQ(canvas.corrections.back(), TPointF(0, -1.5));

    EXPECT_EQ(point(0).m_alignedFrameListY, std::vector<TCustomizedFrame*>{nullptr});
    // The page is highlighted; over it the horizontal guide, no vertical one.
    const QImage img = canvas.Render(target);
    EXPECT_EQ(InkAt(img, 30, 5), TInk::Green);
    // Both pixels are off the diagonals and in the same column, so a difference between them must
    // come from the horizontal guide at 100.
    EXPECT_NE(img.pixel(5, 100), img.pixel(5, 50));
    // A vertical guide would run along the frame's left edge at 60; equal pixels show that there
    // is none.
    EXPECT_EQ(img.pixel(60, 5), img.pixel(30, 5));
}

TEST_F(MagnetTarget, CodesOutOfRangeRaise)
{
    float low = 0, high = 10;
    // The inner catch checks the message and throws again, so that EXPECT_THROW still sees the
    // exception and its type.
    EXPECT_THROW(
        {
            try {
                TKVguiMagnetTarget::applyPointAlign(6, 0, low, high, TKVguiMagnetTarget::TAxis::X);
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("tryPointAlignX: invalid return!"));
                throw;
            }
        },
        Exception);
    struct TCase
    {
        TKVguiMagnetTarget::TAxis axis;
        int code;
        const char* text;
    };
    const TCase cases[] = {
        {TKVguiMagnetTarget::TAxis::Y, -1, "tryPointAlignY: invalid return!"},
        {TKVguiMagnetTarget::TAxis::X, 6, "targetMove.tryPointAlignX: invalid return!"},
        {TKVguiMagnetTarget::TAxis::Y, 9, "targetMove.tryPointAlignY: invalid return!"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // The expected text's own prefix chooses which of the two functions the case calls.
            if (QString::fromLatin1(c.text).startsWith(QStringLiteral("targetMove"))) {
                TKVguiMagnetTargetMode m0{}, m1{};
                double v0 = 0, v1 = 0;
                TKVguiMagnetTarget::MoveModes(c.code, m0, m1, v0, v1, c.axis);
            } else {
                TKVguiMagnetTarget::applyPointAlign(c.code, 0, low, high, c.axis);
            }
            // Reached when nothing was thrown; it records the failure and lets the remaining cases
            // run.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.text));
        }
    }
}

TEST_F(MagnetTarget, GuidesFadeInTenTicksAfterTheLastHoldAndANewHoldRestoresThem)
{
    AddFrame(page, TTypeFrame::FrameUser, TRectF(50, 50, 40, 40));
    TCustomizedFrame* moved = AddFrame(page, TTypeFrame::FrameUser, TRectF(52, 120, 60, 30));
    TKVguiMagnetTargetLock hold;
    // The target is a member of the fixture, so the shared pointer gets a deleter that does
    // nothing.
    auto shared = std::shared_ptr<IKVguiMagnetTarget>(&target, [](IKVguiMagnetTarget*) {});
    hold.Lock(shared);
    move(moved);
    EXPECT_FALSE(target.TargetHidden());
    // While a hold lasts the fade timer must stand still.
    EXPECT_FALSE(target.CloseTimer().Enabled());
    EXPECT_EQ(target.CloseTimer().Interval(), 100);

    hold.Unlock();
    ASSERT_TRUE(target.CloseTimer().Enabled());
    std::vector<int> alphas;
    for (int tick = 0; tick < 10; ++tick) {
        // The strength is read before the tick. It falls by tenths of 92, rounded: 82.8 gives 83,
        // 73.6 gives 74, 64.4 gives 64, down to 9.2, which gives 9. The tenth tick hides the
        // guides.
        alphas.push_back(target.Alpha());
        EXPECT_FALSE(target.TargetHidden());
        target.CloseTimer().Tick();
    }
    EXPECT_EQ(alphas, (std::vector<int>{92, 83, 74, 64, 55, 46, 37, 28, 18, 9}));
    EXPECT_TRUE(target.TargetHidden());
    EXPECT_FALSE(target.CloseTimer().Enabled());
    const QImage gone = canvas.Render(target);
    EXPECT_EQ(InkAt(gone, 50, 20), TInk::White);

    // Shown again, fading, then pressed again: full strength, no fade.
    moved->SetPositionX(52);
    move(moved);
    target.CloseTimer().Tick();
    target.CloseTimer().Tick();
    EXPECT_EQ(target.Alpha(), 74);
    const int before = canvas.repaints;
    hold.Lock(shared);
    EXPECT_EQ(target.Alpha(), 92);
    EXPECT_FALSE(target.CloseTimer().Enabled());
    EXPECT_GT(canvas.repaints, before);
    hold.Unlock();
}

TEST_F(MagnetTarget, HoldsAreCountedAndAnUnlockWithoutOneRaises)
{
    auto shared = std::shared_ptr<IKVguiMagnetTarget>(&target, [](IKVguiMagnetTarget*) {});
    try {
        target.targetShowUnlock();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TKVguiMagnetTarget.targetShowUnlock: unexpected call"));
    }
    {
        // One lock object holds once, however often it locks.
        TKVguiMagnetTargetLock hold(shared);
        hold.Lock(shared);
        EXPECT_TRUE(hold.isLocked());
    }
    // Raises because the scope above gave back the one hold it took; a second hold left over would
    // let this call pass.
    EXPECT_THROW(target.targetShowUnlock(), Exception);
}

TEST_F(MagnetTarget, MarginBandIsPaintedOnlyForAPositiveMargin)
{
    TCustomizedFrame* moved = AddFrame(page, TTypeFrame::FrameUser, TRectF(20, 30, 40, 40));
    move(moved, TPointClickLocation::Inner, false);
    // Checked first, so that the white pixel of the zero margin means no band and not a hidden
    // target.
    ASSERT_FALSE(target.TargetHidden());
    for (float margin : {0.f, 10.f}) {
        SCOPED_TRACE(margin);
        target.SetDesignMargin(margin);
        const QImage img = canvas.Render(target);
        const QColor band = img.pixelColor(5, 150);
        if (margin > 0) {
            // #FEBD69 at alpha 92 over white.
            EXPECT_GT(band.red(), band.blue() + 40);
            EXPECT_EQ(img.pixelColor(15, 150), QColor(Qt::white));
        } else {
            EXPECT_EQ(band, QColor(Qt::white));
        }
    }
}

TEST_F(MagnetTarget, AlignRectOfAFrameNoCanvasShowsRaises)
{
    // The frame is real, but no registered canvas reports the page it lies on.
    TTestPage elsewhere(100, 100);
    TCustomizedFrame* stray = AddFrame(elsewhere, TTypeFrame::FrameUser, TRectF(0, 0, 10, 10));
    try {
        target.alignRectInPx(stray, TRectF(0, 0, 200, 200), 1);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TKVguiMagnetTarget.alignRectInPx: page control not found"));
    }
}
