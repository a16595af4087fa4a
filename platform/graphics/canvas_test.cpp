/*
 * Paints shapes, gradients and a bitmap onto a 100 by 100 bitmap and checks the colour of single
 * pixels. Every test gets a fresh fixture whose scene is already open, cleared to transparent,
 * with a red fill and a blue stroke two pixels wide. Pixels are read through a helper that closes
 * the scene and opens it again, so the tests set up brushes and matrix and paint first, and read
 * afterwards. An expected 0 means that nothing was painted there.
 */
#include "platform/graphics/canvas.h"

#include <gtest/gtest.h>

namespace {

class Canvas : public ::testing::Test
{
protected:
    Canvas() : bmp(100, 100), scene(bmp.Canvas()), c(bmp.Canvas())
    {
        c.Clear(TAlphaColors::Null);
        c.Fill().Color = TAlphaColors::Red;
        c.Stroke().Color = TAlphaColors::Blue;
        c.Stroke().Thickness = 2;
    }

    TAlphaColor px(int x, int y)
    {
        // The pixels are read once the painter has flushed.
        c.EndScene();
        const TAlphaColor v = bmp.GetPixel(x, y);
        // Reopened so that several pixels can be read in a row and the scene member still has a
        // scene to close.
        c.BeginScene();
        return v;
    }

    TBitmap bmp;
    // Declared after the bitmap, so it is destroyed first and closes the scene while the bitmap
    // still exists.
    TCanvasScene scene;
    TCanvas& c;
};

TEST_F(Canvas, FillRectFillsInsideOnly)
{
    c.FillRect(TRectF(10, 10, 20, 20), 0, 0, AllCorners, 1);
    EXPECT_EQ(px(15, 15), TAlphaColors::Red);
    EXPECT_EQ(px(35, 15), 0u);
}

TEST_F(Canvas, OnlyTheListedCornersAreRounded)
{
    c.FillRect(TRectF(0, 0, 60, 60), 20, 20, TCorner::TopLeft | TCorner::BottomRight, 1);
    // The arc is centred on (20, 20); this pixel's centre lies about 26 away, beyond the radius of
    // 20.
    EXPECT_EQ(px(1, 1), 0u) << "rounded top-left";
    EXPECT_EQ(px(58, 58), 0u) << "rounded bottom-right";
    EXPECT_EQ(px(58, 1), TAlphaColors::Red) << "square top-right";
    EXPECT_EQ(px(1, 58), TAlphaColors::Red) << "square bottom-left";
}

TEST_F(Canvas, ABevelledCornerIsCutStraight)
{
    c.FillRect(TRectF(0, 0, 60, 60), 20, 20, TCorner::TopLeft, 1, TCornerType::Bevel);
    EXPECT_EQ(px(2, 2), 0u);
    EXPECT_EQ(px(12, 12), TAlphaColors::Red) << "inside the cut line x + y = 20";
}

TEST_F(Canvas, StrokeOnChosenSidesOnly)
{
    c.DrawRectSides(TRectF(10, 10, 50, 50), 0, 0, AllCorners, 1, TSide::Top | TSide::Left);
    EXPECT_EQ(px(35, 10), TAlphaColors::Blue);
    EXPECT_EQ(px(10, 35), TAlphaColors::Blue);
    // The rectangle spans 10 to 60 on both axes, so 60 is its bottom and right edge.
    EXPECT_EQ(px(35, 60), 0u);
    EXPECT_EQ(px(60, 35), 0u);
}

TEST_F(Canvas, OpacityScalesTheAlpha)
{
    c.FillRect(TRectF(0, 0, 10, 10), 0, 0, AllCorners, 0.5f);
    EXPECT_NEAR(int(px(5, 5) >> 24), 128, 1);
}

TEST_F(Canvas, RestoreStateBringsBackBrushesAndMatrix)
{
    const int state = c.SaveState();
    c.Fill().Color = TAlphaColors::Green;
    c.MultiplyMatrix(TMatrix::CreateTranslation(50, 50));
    c.FillRect(TRectF(0, 0, 10, 10), 0, 0, AllCorners, 1);
    c.RestoreState(state);
    c.FillRect(TRectF(0, 0, 10, 10), 0, 0, AllCorners, 1);
    EXPECT_EQ(px(55, 55), TAlphaColors::Green);
    EXPECT_EQ(px(5, 5), TAlphaColors::Red);
    EXPECT_TRUE(c.Matrix().IsIdentity());
}

TEST_F(Canvas, AMultipliedMatrixWorksInTheCurrentCoordinates)
{
    c.MultiplyMatrix(TMatrix::CreateTranslation(10, 0));
    c.MultiplyMatrix(TMatrix::CreateScaling(2, 2)); // scaled about the translated origin
    c.FillRect(TRectF(0, 0, 10, 10), 0, 0, AllCorners, 1);
    EXPECT_EQ(px(29, 19), TAlphaColors::Red);
    // The square covers x from 10 to 30; with the two matrices applied the other way round it
    // would cover 20 to 40 and include this pixel.
    EXPECT_EQ(px(31, 5), 0u);
    EXPECT_EQ(px(5, 5), 0u);
}

TEST_F(Canvas, AnExcludedRectIsNotPainted)
{
    c.ExcludeClipRect(TRectF(20, 20, 20, 20));
    c.FillRect(TRectF(0, 0, 100, 100), 0, 0, AllCorners, 1);
    EXPECT_EQ(px(30, 30), 0u);
    EXPECT_EQ(px(10, 10), TAlphaColors::Red);
}

TEST_F(Canvas, AGradientRunsAcrossTheFilledArea)
{
    c.Fill().Kind = TBrushKind::Gradient;
    c.Fill().Gradient.Points = {{TAlphaColors::Black, 0}, {TAlphaColors::White, 1}};
    c.Fill().Gradient.StartPosition = {0, 0};
    c.Fill().Gradient.StopPosition = {1, 0};
    c.FillRect(TRectF(0, 0, 100, 10), 0, 0, AllCorners, 1);
    // The low byte is blue, which rises from 0 to 255 over the 100 pixels: about 4 here and 251 at
    // x = 98.
    EXPECT_LT(px(1, 5) & 0xFF, 10u);
    EXPECT_GT(px(98, 5) & 0xFF, 245u);
}

TEST_F(Canvas, ABitmapIsDrawnFromItsSourceRectIntoTheTarget)
{
    TBitmap src(2, 1);
    TBitmapData d;
    src.Map(TMapAccess::Write, d);
    d.SetPixel(0, 0, TAlphaColors::Green);
    d.SetPixel(1, 0, TAlphaColors::Blue);
    src.Unmap(d);
    c.DrawBitmap(src, TRectF(1, 0, 1, 1), TRectF(0, 0, 50, 50), 1, true);
    EXPECT_EQ(px(25, 25), TAlphaColors::Blue);
    EXPECT_EQ(px(60, 25), 0u);
}

}
