/*
 * Checks the bitmap and surface through their public methods: sizing, live and canvas counts,
 * pixel sharing, scene protection, turning, loading and saving, thumbnails, resources and drawing
 * on threads. Expected values are mostly single pixels or sizes, while the thread test compares
 * whole images against one drawn on the main thread. The counters are global to the process, so
 * they are compared with values read at the start of the test.
 */
#include "platform/graphics/bitmap.h"

#include "foundation/texts/exceptions.h"
#include "platform/graphics/canvas.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <thread>
#include <vector>

namespace {

TEST(Bitmap, ANewSizeIsTransparentAndTheSameSizeKeepsThePixels)
{
    TBitmap b(4, 3);
    EXPECT_EQ(b.GetPixel(3, 2), 0u);
    b.Clear(TAlphaColors::Red);
    // Red must survive here because the size is unchanged; the reallocation at 5x3 below then
    // wipes it.
    b.SetSize(4, 3);
    EXPECT_EQ(b.GetPixel(0, 0), TAlphaColors::Red);
    b.SetSize(5, 3);
    EXPECT_EQ(b.GetPixel(0, 0), 0u);
    b.SetSize(0, 0);
    EXPECT_TRUE(b.IsEmpty());
}

TEST(Bitmap, CopiesAndMovesCountAsLiveBitmapsAndACanvasIsCountedOnceUntilItsBitmapGoes)
{
    const quint32 live = TBitmap::LiveCount();
    const quint32 withCanvas = TBitmap::WithCanvasCount();
    {
        TBitmap a(4, 4);
        TBitmap b(a);
        TBitmap c(std::move(b));
        // The moved-from b still counts, since moving takes its pixels but does not end its life:
        // a, b and c make three.
        EXPECT_EQ(TBitmap::LiveCount(), live + 3);
        a.Canvas();
        a.Canvas();
        EXPECT_EQ(TBitmap::WithCanvasCount(), withCanvas + 1);
        c = a; // the canvas stays with the bitmap that made it
        EXPECT_EQ(TBitmap::WithCanvasCount(), withCanvas + 1);
    }
    EXPECT_EQ(TBitmap::LiveCount(), live);
    EXPECT_EQ(TBitmap::WithCanvasCount(), withCanvas);
}

TEST(Bitmap, SizesOutOfRangeAreRefusedBeforeAnyAllocation)
{
    TBitmap b;
    EXPECT_THROW(b.SetSize(TBitmap::MaxSize() + 1, 1), EArgumentOutOfRangeException);
    EXPECT_THROW(b.SetSize(-1, 10), EArgumentOutOfRangeException);
    // Resize must check the size even though b is empty and has nothing to scale.
    EXPECT_THROW(b.Resize(10, TBitmap::MaxSize() + 1), EArgumentOutOfRangeException);
    EXPECT_TRUE(b.IsEmpty());
}

TEST(Bitmap, MappedPixelsReadBackAsColoursAndWritingLeavesCopiesAlone)
{
    TBitmap a(2, 2);
    a.Clear(TAlphaColors::Blue);
    TBitmap copy = a;
    TBitmapData data;
    ASSERT_TRUE(copy.Map(TMapAccess::Write, data));
    // Half-transparent red is stored as 0x80800000 and unpremultiplied again on reading, so the
    // red channel is compared with a tolerance of 2 for rounding.
    data.SetPixel(1, 1, 0x80FF0000);
    copy.Unmap(data);
    EXPECT_EQ(copy.GetPixel(1, 1) & 0xFF000000, 0x80000000u);
    EXPECT_NEAR(int((copy.GetPixel(1, 1) >> 16) & 0xFF), 255, 2);
    // Mapping for writing detached the copy, so the original must still be blue.
    EXPECT_EQ(a.GetPixel(1, 1), TAlphaColors::Blue) << "the copy had its own pixels";
}

TEST(Bitmap, ReplacingThePixelsUnderAnOpenSceneIsRefused)
{
    TBitmap b(10, 10);
    TCanvasScene scene(b.Canvas());
    ASSERT_TRUE(scene.IsOpen());
    EXPECT_THROW(b.SetSize(20, 20), Exception);
    EXPECT_THROW(b.Rotate(90), Exception);
    // Both refusals must come before the image is replaced, so the old width is still there.
    EXPECT_EQ(b.Width(), 10);
}

TEST(Bitmap, TurningAQuarterSwapsTheSides)
{
    TBitmap b(40, 10);
    b.Clear(TAlphaColors::White);
    b.Rotate(90);
    EXPECT_EQ(b.Width(), 10);
    EXPECT_EQ(b.Height(), 40);

    TBitmapSurface s(3, 2);
    s.SetPixel(0, 0, TAlphaColors::Red);
    // With height 2, the pixel at (x, y) moves to (1 - y, x), so (0, 0) lands on (1, 0).
    s.Rotate90();
    EXPECT_EQ(s.Width(), 2);
    EXPECT_EQ(s.Height(), 3);
    // Clockwise: the top-left pixel goes to the top-right corner.
    EXPECT_EQ(s.GetPixel(1, 0), TAlphaColors::Red);
}

TEST(Bitmap, PicturesRoundTripAndBadDataIsAClearError)
{
    TBitmap b(6, 4);
    b.Clear(TAlphaColors::Green);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    b.SaveToStream(buffer);
    TBitmap back;
    // The byte array is taken from the buffer directly, so its position at the end after writing
    // does not matter.
    back.LoadFromData(buffer.data());
    EXPECT_EQ(back.Size(), TSizeF(6, 4));
    EXPECT_EQ(back.GetPixel(5, 3), TAlphaColors::Green);
    // The error must be raised before the new image is stored, which the width check below
    // confirms.
    EXPECT_THROW(back.LoadFromData(QByteArray("not a picture")), EImgNotSupported);
    EXPECT_EQ(back.Width(), 6) << "a failed load keeps the bitmap";
    EXPECT_THROW(back.LoadFromFile(QStringLiteral("/nonexistent/x.png")), EImgNotSupported);
}

TEST(Bitmap, AThumbnailKeepsTheAspect)
{
    TBitmap b(400, 100);
    const TBitmap t = b.CreateThumbnail(100, 100);
    // The width limits the fit: 400 to 100 is a quarter, and a quarter of 100 is 25.
    EXPECT_EQ(t.Size(), TSizeF(100, 25));
}

// Covers several drawing routes in one picture: the direct rounded rectangle, a stroked ellipse
// with partial opacity, and text through the layout. The calls are fixed, so two runs are expected
// to give equal pixels.
void drawSample(TBitmap& b)
{
    TCanvas& c = b.Canvas();
    TCanvasScene scene(c);
    c.Clear(TAlphaColors::White);
    c.Fill().Color = 0xFF3366CC;
    c.FillRect(TRectF(4, 4, 40, 30), 8, 8, AllCorners, 1);
    c.Stroke().Color = TAlphaColors::Red;
    c.Stroke().Thickness = 3;
    c.DrawEllipse(TRectF(20, 10, 30, 30), 0.8f);
    c.Fill().Color = TAlphaColors::Black;
    c.Font().Family = QStringLiteral("DejaVu Sans");
    c.Font().Size = 12;
    c.FillText(TRectF(0, 40, 64, 24), QStringLiteral("Ab1"), false, 1, TTextAlign::Center);
}

TEST(Bitmap, BitmapsAreDrawnOnWorkerThreadsAsOnTheMainThread)
{
    TBitmap expected(64, 64);
    drawSample(expected);
    // The four are copies of one bitmap and start out sharing its pixels, so the test also shows
    // that drawing detaches them.
    std::vector<TBitmap> results(4, TBitmap(64, 64));
    std::vector<std::thread> workers;
    // The threads hold references into the vector, so it must not be resized before they are
    // joined.
    for (auto& r : results)
        workers.emplace_back([&r] { drawSample(r); });
    for (auto& w : workers)
        w.join();
    for (const TBitmap& r : results)
        EXPECT_EQ(r.Image(), expected.Image());
}

}

namespace {

TEST(Bitmap, ABuiltInPictureIsLoadedByItsResourceName)
{
    const TBitmap b = LoadBitmapFromRes(QStringLiteral("test_picture"));
    EXPECT_EQ(b.Size(), TSizeF(8, 8));
    EXPECT_EQ(b.GetPixel(0, 0), TAlphaColors::Red);
    // A missing name raises a different exception from data that cannot be read as a picture.
    EXPECT_THROW(LoadBitmapFromRes(QStringLiteral("no_such_picture")), EResNotFound);
}

}
