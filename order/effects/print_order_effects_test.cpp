/*
 * Checks the placement geometry with numbers that can be worked out by hand, and then the drawing
 * with a picture of four pixels. Each test builds a TImageEffectInfo with placement, changes it
 * through the operations or by setting fields, and compares zooms, mapped points or shifts within
 * a small tolerance. The drawing tests go through TImageEffects or call GenerateFinalBitmap
 * directly, and also check which of surface, flag and bitmap the caller holds afterwards.
 */
#include "order/effects/print_order_effects.h"

#include "foundation/texts/exceptions.h"
#include "order/effects/image_effects.h"
#include "order/testsupport/order_test_main_frame.h"
#include "platform/graphics/bitmap.h"

#include <gtest/gtest.h>

#include <cmath>

using E = TPrintOrderEffects;

namespace {

// Only the two sizes are set; angle, shift and zooms keep their defaults, so the picture starts
// unscaled and centred on the frame.
TImageEffectInfo placement(double srcW, double srcH, double dstW, double dstH)
{
    TImageEffectInfo info;
    info.src = QSizeF(srcW, srcH);
    info.dst = QSizeF(dstW, dstH);
    return info;
}

// Gives a fixed text when nothing was raised, so a missing error shows up as a failed comparison.
QString messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

constexpr double kTol = 1e-4;

} // namespace

// For an unturned picture the fill zoom is the larger of the two side ratios and the fit zoom the
// smaller. With 400x300 in 30x40 these are 40 / 300 = 0.1333 and 30 / 400 = 0.075.
TEST(PrintOrderEffects, FillAndFitZooms)
{
    struct Case { double sw, sh, dw, dh; double fill, fit; };
    const Case cases[] = {
        {100, 100, 100, 100, 1, 1},
        {4000, 3000, 100, 100, 100.0 / 3000, 100.0 / 4000},
        {3000, 4000, 100, 100, 100.0 / 3000, 100.0 / 4000},
        {400, 300, 40, 30, 0.1, 0.1},
        {400, 300, 30, 40, 0.1333333, 0.075},
        {333, 333, 333, 333, 1, 1}, // rays through the corners still meet the edges
    };
    for (const Case& c : cases) {
        TImageEffectInfo info = placement(c.sw, c.sh, c.dw, c.dh);
        // Unscaled, the picture must shrink by the fill zoom itself.
        EXPECT_NEAR(E::fillInZoom(info), c.fill, c.fill * kTol);
        // FillIn has to come first here: it leaves the positive start zoom that FitIn and
        // FramingFree insist on.
        E::FillIn(info);
        EXPECT_NEAR(info.zoomFillInStart, c.fill, c.fill * kTol) << c.sw << "x" << c.sh;
        EXPECT_EQ(info.opLimit, TImageEffectFrameLimit::StayFillIn);
        // The search answers relative to the current placement, so once the picture is filled in,
        // the factor still needed is 1. The same holds for fitInZoom after FitIn.
        EXPECT_NEAR(E::fillInZoom(info), 1, 1e-3);
        E::FitIn(info);
        EXPECT_NEAR(info.zoomFillInStart, c.fit, c.fit * kTol) << c.sw << "x" << c.sh;
        EXPECT_EQ(info.opLimit, TImageEffectFrameLimit::StayFitIn);
        EXPECT_NEAR(E::fitInZoom(info), 1, 1e-3);
        E::FramingFree(info);
        EXPECT_NEAR(info.zoomFillInStart, c.fit, c.fit * kTol);
        EXPECT_EQ(info.opLimit, TImageEffectFrameLimit::StayFree);
    }
}

TEST(PrintOrderEffects, CornersOnTheRaysStillMeetTheEdges)
{
    // Turned by quarter turns the corners land on the frame's corners only
    // to within rounding: the rays still meet the edges at their ends.
    for (float angle : {0.0f, 90.0f, 180.0f, 270.0f, 360.0f}) {
        // The square covers itself after each quarter turn, so both factors must stay 1. A cosine
        // that is not quite 0 moves the corners slightly, and an exact comparison with the edge
        // ends could then miss them and give -1.
        TImageEffectInfo info = placement(300, 300, 300, 300);
        info.angle = angle;
        EXPECT_NEAR(E::fillInZoom(info), 1, 1e-3) << angle;
        EXPECT_NEAR(E::fitInZoom(info), 1, 1e-3) << angle;
    }
}

TEST(PrintOrderEffects, RotationOfALandscapePictureInALandscapeFrame)
{
    TImageEffectInfo info = placement(400, 300, 400, 300);
    E::FillIn(info);
    ASSERT_NEAR(info.zoomFillInStart, 1, kTol);
    // A correction of 0 leaves the user zoom at 1, so the next two checks see the turn alone.
    E::Rotate(90, info, 0);
    EXPECT_FLOAT_EQ(info.angle, 90);
    // The turned picture reaches 150 to each side and the frame 200, so it must grow by 200 / 150.
    // In height it reaches 200 where the frame has 150, hence 150 / 200 to fit.
    EXPECT_NEAR(E::fillInZoom(info), 400.0 / 300, 1e-3); // corners uncovered
    EXPECT_NEAR(E::fitInZoom(info), 300.0 / 400, 1e-3);  // sticks out
    E::Zoom(2, info);
    E::Rotate(180, info, 1.5f);
    EXPECT_FLOAT_EQ(info.zoomUser, 3); // the correction multiplies the user zoom
    EXPECT_FLOAT_EQ(info.angle, 180);
}

TEST(PrintOrderEffects, MovesAndZoomsKeepTheVisibleShift)
{
    TImageEffectInfo info = placement(4000, 3000, 100, 100);
    E::FillIn(info);
    // The start zoom is 1/30 here, so the stored offset is (300, -120). Only its product with the
    // zoom is the shift that was asked for.
    E::Move(10, -4, info);
    const QPointF visible = info.offset * double(info.ZoomCalc());
    EXPECT_NEAR(visible.x(), 10, kTol);
    EXPECT_NEAR(visible.y(), -4, kTol);
    // The zoom becomes 2.5 / 30 = 1/12 and the stored offset shrinks to (120, -48), which leaves
    // 10 and -4 visible.
    E::Zoom(2.5f, info);
    EXPECT_FLOAT_EQ(info.zoomUser, 2.5f);
    EXPECT_NEAR(info.offset.x() * info.ZoomCalc(), 10, kTol);
    EXPECT_NEAR(info.offset.y() * info.ZoomCalc(), -4, kTol);
    EXPECT_NEAR(info.offsetCalc().x(), 10, kTol); // 10 % of a 100-unit frame
    EXPECT_NEAR(info.offsetCalc().y(), -4, kTol);
}

TEST(PrintOrderEffects, PlacementRecord)
{
    TImageEffectInfo info = placement(0, 0, 600, 400);
    info.offset = QPointF(10, -5);
    info.zoomUser = 2;
    info.zoomFillInStart = 1.5f;
    // The total zoom is 2 × 1.5 = 3. 10 percent of 600 is 60, times 3 gives 180; -5 percent of 400
    // is -20, times 3 gives -60.
    EXPECT_NEAR(info.offsetCalc().x(), 180, kTol);
    EXPECT_NEAR(info.offsetCalc().y(), -60, kTol);

    info.dst = QSizeF(10, 10); // the cached frame stays
    EXPECT_EQ(info.frameRect(), QRectF(0, 0, 600, 400));
    // The frame is worked out once and kept, so code that changes dst must call this, or the
    // geometry goes on with the old size.
    info.ClearFrameRect();
    EXPECT_EQ(info.frameRect(), QRectF(0, 0, 10, 10));
    // With a custom origin the frame centre is that point and no longer the middle of the frame.
    info.DstOriginCustom = true;
    info.DstOrigin = QPointF(3, 4);
    EXPECT_EQ(info.frameCenter(), QPointF(3, 4));

    info.Reset();
    EXPECT_FLOAT_EQ(info.zoomUser, 1);
    EXPECT_FLOAT_EQ(info.zoomFillInStart, 1);
    EXPECT_EQ(info.offset, QPointF(0, 0));
    EXPECT_TRUE(info.fastRender);
    EXPECT_TRUE(info.transparencyAllowed);

    // The size to load is the placed size times the user zoom, up to the full image. 1000x750 at
    // zoom 2 needs 2000x1500; at zoom 5 it would need 5000x3750 and stops at 4000x3000. In the
    // last case the 4:3 image must cover a square of 1000, so the width grows to 1333.333.
    struct Case { double sw, sh; float zoom; QSizeF img, want; };
    const Case sizes[] = {
        {1000, 750, 2, {4000, 3000}, {2000, 1500}},
        {1000, 750, 5, {4000, 3000}, {4000, 3000}},
        {1000, 1000, 1, {4000, 3000}, {1333.333, 1000}},
    };
    for (const Case& c : sizes) {
        TImageEffectInfo r = placement(c.sw, c.sh, 1, 1);
        r.zoomUser = c.zoom;
        const QSizeF got = r.RecommandedSourceSize(c.img);
        EXPECT_NEAR(got.width(), c.want.width(), 0.01) << c.zoom;
        EXPECT_NEAR(got.height(), c.want.height(), 0.01) << c.zoom;
    }
}

TEST(PrintOrderEffects, MatrixTurnsCounterClockwiseOnScreen)
{
    // The picture's centre (100, 50) has to land on the frame centre (50, 50). The point 100 to
    // the right of it must end up 100 above, at 50 - 100 = -50, because y points down.
    TImageEffectInfo info = placement(200, 100, 100, 100);
    info.angle = 90;
    const TMatrix m = E::MatrixCalc(info);
    const QPointF centre = E::MatrixTransfo(m, QPointF(100, 50));
    EXPECT_NEAR(centre.x(), 50, kTol);
    EXPECT_NEAR(centre.y(), 50, kTol);
    // The picture's right-hand middle goes up.
    const QPointF right = E::MatrixTransfo(m, QPointF(200, 50));
    EXPECT_NEAR(right.x(), 50, kTol);
    EXPECT_NEAR(right.y(), -50, kTol);

    info.angle = 0;
    info.zoomUser = 2;
    info.offset = QPointF(10, 0);
    // At zoom 2 the shift is 2 × 10 = 20, which puts the centre at 70. The top left corner lies
    // 100 to the left and 50 above it, doubled 200 and 100, and so lands on (-130, -50).
    QPointF pts[2] = {QPointF(100, 50), QPointF(0, 0)};
    E::MatrixTransfo(E::MatrixCalc(info), pts, 1);
    EXPECT_NEAR(pts[0].x(), 50 + 2 * 10, kTol); // offset 10 % of 100, zoomed
    EXPECT_NEAR(pts[1].x(), 50 + 20 - 200, kTol);
    EXPECT_NEAR(pts[1].y(), 50 - 100, kTol);
    EXPECT_EQ(E::rectsToStr(pts, 1), QStringLiteral("70,50; -130,-50"));
    EXPECT_EQ(E::valRndInt(1.005f), 100); // the float just below 1.005
    EXPECT_EQ(E::valRndInt(0.125f), 12);  // a half goes to even
}

TEST(PrintOrderEffects, ShiftsBackIntoTheFrame)
{
    TImageEffectInfo info = placement(100, 100, 100, 100);
    E::FillIn(info);
    // The picture now covers 20 to 120 of a frame from 0 to 100. It leaves a gap on the left and
    // sticks out on the right by the same amount, so filling and fitting both ask for -20.
    E::Move(20, 0, info);
    const QPointF fill = E::calcFillInMove(info);
    EXPECT_NEAR(fill.x(), -20, kTol);
    EXPECT_NEAR(fill.y(), 0, kTol);
    const QPointF fit = E::calcFitInMove(info);
    EXPECT_NEAR(fit.x(), -20, kTol);
    EXPECT_NEAR(fit.y(), 0, kTol);
    const QRectF b = E::calcBoundingRectSrc(info);
    EXPECT_NEAR(b.left(), 20, kTol);
    EXPECT_NEAR(b.right(), 120, kTol);
    // The picture centre is at 70 and the new frame's centre at 100; the difference of -30 is also
    // the percentage, as the frame is 100 wide.
    const QPointF off = E::calcOffsetFromNewFrame(info, QRectF(50, 0, 100, 100));
    EXPECT_NEAR(off.x(), -30, kTol);
    EXPECT_NEAR(off.y(), 0, kTol);

    // Overflowing on both sides: the left and top edges win.
    TImageEffectInfo big = placement(100, 100, 100, 100);
    E::FillIn(big);
    E::Zoom(0.5f, big);
    E::Move(-40, -40, big);
    // At half size the picture is 50 wide and its centre sits at 50 - 40 = 10. It runs from -15 to
    // 35, so 15 brings the low edge back to 0 on both axes.
    const QPointF m = E::calcFitInMove(big);
    EXPECT_NEAR(m.x(), 15, kTol);
    EXPECT_NEAR(m.y(), 15, kTol);
}

TEST(PrintOrderEffects, FailedFillInStopsFraming)
{
    TImageEffectInfo info = placement(0, 0, 100, 100); // no picture: the centre is on none
    // The sides of an empty picture have no length, so no ray meets them and the search gives -1.
    // FillIn stores that and raises nothing; the error comes with the next framing.
    E::FillIn(info);
    EXPECT_FLOAT_EQ(info.zoomFillInStart, -1);
    EXPECT_FALSE(E::FillInOk(info));
    // Kept to show that the refused framings changed neither the limit nor the start zoom.
    const TImageEffectInfo before = info;
    EXPECT_TRUE(messageOf([&] { E::FitIn(info); }).startsWith(QStringLiteral("TPrintOrderEffects.FitIn: zoom start problem(")));
    EXPECT_TRUE(messageOf([&] { E::FramingFree(info); })
                    .startsWith(QStringLiteral("TPrintOrderEffects.FramingFree: zoom start problem(")));
    EXPECT_EQ(info.opLimit, before.opLimit);
    EXPECT_FLOAT_EQ(info.zoomFillInStart, before.zoomFillInStart);

    TImageEffects effects;
    // The list holds a colour effect only, and play still raises: the placement has to work
    // whatever the operations are.
    effects.SetSepia(true);
    EXPECT_TRUE(messageOf([&] { effects.play(info); }).startsWith(QStringLiteral("TImageEffects.play: zoom start problem(")));
}

namespace {

// In the order top left, top right, bottom left, bottom right. The four values differ, so a
// mirrored or turned result cannot pass for the right one.
constexpr TAlphaColor kQuad[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};

std::unique_ptr<TBitmapSurface> quadrants()
{
    auto s = std::make_unique<TBitmapSurface>(2, 2);
    s->SetPixel(0, 0, kQuad[0]);
    s->SetPixel(1, 0, kQuad[1]);
    s->SetPixel(0, 1, kQuad[2]);
    s->SetPixel(1, 1, kQuad[3]);
    return s;
}

} // namespace

TEST(PrintOrderEffects, FinalBitmapDrawsThroughThePlacement)
{
    TOrderTestMainFrame main;
    // Filled into 4x4: each source pixel covers one 2x2 quadrant.
    TImageEffectInfo info = placement(2, 2, 4, 4);
    TImageEffects effects;
    // Playing an empty list already places the picture: 2x2 fills 4x4 at zoom 2.
    effects.play(info);
    std::unique_ptr<TBitmapSurface> surface = quadrants();
    bool readOnly = false;
    std::unique_ptr<TKZTbitmap> bitmap;
    effects.generateFinalBitmap(&main, surface, readOnly, bitmap, info);
    ASSERT_TRUE(bitmap);
    // The source surface is used up by the drawing, so the later parts of this test need a new one
    // each time.
    EXPECT_FALSE(surface);
    EXPECT_EQ(bitmap->Width(), 4);
    EXPECT_EQ(bitmap->Height(), 4);
    EXPECT_EQ(bitmap->GetPixel(0, 0), kQuad[0]);
    EXPECT_EQ(bitmap->GetPixel(3, 0), kQuad[1]);
    EXPECT_EQ(bitmap->GetPixel(0, 3), kQuad[2]);
    EXPECT_EQ(bitmap->GetPixel(3, 3), kQuad[3]);

    // Fitted into a taller frame without transparency: white above and below.
    TImageEffectInfo fit = placement(2, 2, 4, 8);
    fit.transparencyAllowed = false;
    // The fit zoom is the smaller of 4 / 2 and 8 / 2, that is 2. The picture becomes 4x4 and takes
    // rows 2 to 5 of 8, with two rows of background on either side.
    effects.FitIn();
    effects.play(fit);
    surface = quadrants();
    // The bitmap still holds the first result when passed in; it is replaced by the new one.
    effects.generateFinalBitmap(&main, surface, readOnly, bitmap, fit);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetPixel(0, 0), TAlphaColors::White);
    EXPECT_EQ(bitmap->GetPixel(0, 2), kQuad[0]);
    EXPECT_EQ(bitmap->GetPixel(3, 5), kQuad[3]);
    EXPECT_EQ(bitmap->GetPixel(3, 7), TAlphaColors::White);

    // A quarter turn hands back a surface instead of a bitmap.
    TImageEffectInfo turned = placement(2, 2, 4, 4);
    turned.rotate90 = true;
    TImageEffects none;
    none.play(turned);
    surface = quadrants();
    // Here, too, an old bitmap goes in. It must be gone afterwards, so that the caller finds one
    // result only and not an outdated second one.
    none.generateFinalBitmap(&main, surface, readOnly, bitmap, turned);
    EXPECT_FALSE(bitmap);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->GetPixel(3, 0), kQuad[0]); // top-left went to the top-right
    // The bottom left pixel arrives at the top left, which with the check above makes the quarter
    // turn a clockwise one.
    EXPECT_EQ(surface->GetPixel(0, 0), kQuad[2]);
}

TEST(PrintOrderEffects, FinalBitmapWaitsForTheRenderer)
{
    TOrderTestMainFrame main;
    // The renderer is asked before anything is changed, so the raised error leaves surface and
    // bitmap as they were and the call can be repeated later.
    main.renderingReady = false;
    TImageEffectInfo info = placement(2, 2, 4, 4);
    E::FillIn(info);
    std::unique_ptr<TBitmapSurface> surface = quadrants();
    bool readOnly = true;
    std::unique_ptr<TKZTbitmap> bitmap;
    EXPECT_THROW(E::GenerateFinalBitmap(&main, surface, readOnly, bitmap, info), ETaskNotReady);
    EXPECT_TRUE(surface); // nothing taken: the caller still frees it
    EXPECT_FALSE(bitmap);
}

TEST(PrintOrderEffects, ColourOperationsWriteOnlyAPrivateCopy)
{
    TBitmapSurface cached(1, 1);
    cached.SetPixel(0, 0, 0xFF808080);
    auto surface = std::make_unique<TBitmapSurface>(cached); // shares the cache's pixels
    bool readOnly = true;
    TImageEffectInfo info = placement(1, 1, 1, 1);
    // The operation must swap the shared surface for a copy of its own before writing. The flag
    // turns false with it, since the surface now belongs to the caller, and the cached pixel keeps
    // its value.
    TImageEffectOpItem(TImageEffectOpType::Sepia).play(surface, readOnly, info);
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(cached.GetPixel(0, 0), 0xFF808080u);
    EXPECT_EQ(surface->GetPixel(0, 0), 0xFFBC9E6Cu); // red 188, green 158, blue 108

    // Without a surface a colour operation does nothing; geometry still plays.
    std::unique_ptr<TBitmapSurface> none;
    bool ro = true;
    TImageEffectOpItem(TImageEffectOpType::Brightness, 50).play(none, ro, info);
    EXPECT_FALSE(none);
    // Nothing was copied, so the flag must not change either.
    EXPECT_TRUE(ro);
    // This overload takes the placement alone, so geometry can be played without any pixels.
    TImageEffectOpItem(TImageEffectOpType::Zoom, 3).play(info);
    EXPECT_FLOAT_EQ(info.zoomUser, 3);
}
