/*
 * Checks the colour effects byte by byte on small surfaces built in chosen Qt layouts: an effect
 * runs in place and the four bytes of a pixel are compared with worked values. Oil painting is
 * also compared with OilPaintingReference on seeded random pixels, both starting from equal
 * images. Further tests pin how Qt layouts map to pixel formats, and that a refused layout raises
 * its exact message and leaves the image unchanged. Pixels are written and read as raw bytes in
 * memory order, so the expected place of red and blue depends on the layout.
 */
#include "order/effects/image_effect.h"

#include "foundation/texts/exceptions.h"
#include "order/effects/testsupport/oil_reference.h"
#include "platform/graphics/bitmap.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// A surface in the given Qt layout whose bytes are set directly.
TBitmapSurface surfaceOf(QImage::Format fmt, int w, int h, const std::vector<std::array<uchar, 4>>& px)
{
    // px lists the pixels row by row and must hold w * h entries. Writing through scanLine avoids
    // any colour conversion, so the bytes arrive exactly as given. The layout must use 4 bytes per
    // pixel.
    QImage img(w, h, fmt);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::copy(px[y * w + x].begin(), px[y * w + x].end(), img.scanLine(y) + x * 4);
    return TBitmapSurface::FromImageKeepFormat(img);
}

std::array<uchar, 4> bytesAt(const TBitmapSurface& s, int x, int y)
{
    const uchar* p = s.Scanline(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

TBitmapSurface randomSurface(int w, int h, quint32 seed)
{
    // The fixed seed makes a failing case repeatable. Byte 3 is random too, so comparing whole
    // images also shows whether an effect touched alpha.
    QRandomGenerator rnd(seed);
    std::vector<std::array<uchar, 4>> px(w * h);
    for (auto& p : px)
        for (auto& b : p)
            b = uchar(rnd.bounded(256));
    return surfaceOf(QImage::Format_ARGB32, w, h, px);
}

using Px = std::array<uchar, 4>;

} // namespace

// The pixel format alone does not settle the size: RGBX8888 and RGB888 both report RGB, with 4 and
// 3 bytes. That is why CheckBitmapFormat has to test the byte count as well.
TEST(ImageEffect, PixelFormatsOfTheQtLayouts)
{
    struct Case { QImage::Format fmt; TPixelFormat want; int bytes; };
    const Case cases[] = {
        {QImage::Format_ARGB32, TPixelFormat::BGRA, 4},
        {QImage::Format_RGB32, TPixelFormat::BGR, 4},
        {QImage::Format_RGBA8888, TPixelFormat::RGBA, 4},
        {QImage::Format_RGBX8888, TPixelFormat::RGB, 4},
        {QImage::Format_RGB888, TPixelFormat::RGB, 3},
        {QImage::Format_RGBA64, TPixelFormat::RGBA16, 8},
        {QImage::Format_RGBA32FPx4, TPixelFormat::RGBAF32, 16},
        {QImage::Format_Grayscale8, TPixelFormat::L, 1},
    };
    for (const Case& c : cases) {
        const TBitmapSurface s = TBitmapSurface::FromImageKeepFormat(QImage(2, 2, c.fmt));
        EXPECT_EQ(s.PixelFormat(), c.want) << int(c.fmt);
        EXPECT_EQ(s.BytesPerPixel(), c.bytes) << int(c.fmt);
    }
    EXPECT_EQ(TBitmapSurface(3, 3).PixelFormat(), TPixelFormat::BGRA);
}

TEST(ImageEffect, SepiaOfMidGrayPerChannelOrder)
{
    // Red always takes the high value, blue the low one.
    struct Case { QImage::Format fmt; Px want; };
    const Case cases[] = {
        {QImage::Format_ARGB32, {108, 158, 188, 200}},
        {QImage::Format_RGB32, {108, 158, 188, 200}},
        {QImage::Format_RGBA8888, {188, 158, 108, 200}},
        {QImage::Format_RGBX8888, {188, 158, 108, 200}},
    };
    for (const Case& c : cases) {
        // The sum 384 gives gray 128: high 128 + 60 = 188, middle 128 + 30 = 158, low 128 - 20 =
        // 108. Alpha 200 is not 0, so the pixel is toned, and byte 3 stays as it was.
        TBitmapSurface s = surfaceOf(c.fmt, 1, 1, {{128, 128, 128, 200}});
        TImageEffect::ConvertToSepia(s, 20, 30);
        EXPECT_EQ(bytesAt(s, 0, 0), c.want) << int(c.fmt);
    }
}

TEST(ImageEffect, SepiaClampsRoundsAndSkipsTransparentPixels)
{
    // gray of (10, 11, 13) = 11.33: high 71.33 -> 71, mid 41.33 -> 41, low 0 (clamped).
    // gray of (250, 251, 250) = 250.33: high and mid capped at 255, low 230.33 -> 230.
    // gray of (1, 2, 2) = 1.67 : high 61.67 -> 62, mid 31.67 -> 32.
    TBitmapSurface s = surfaceOf(QImage::Format_ARGB32, 4, 1,
                                 {{10, 11, 13, 255}, {250, 251, 250, 255}, {1, 2, 2, 9}, {40, 50, 60, 0}});
    TImageEffect::ConvertToSepia(s, 20, 30);
    EXPECT_EQ(bytesAt(s, 0, 0), (Px{0, 41, 71, 255}));
    EXPECT_EQ(bytesAt(s, 1, 0), (Px{230, 255, 255, 255}));
    // Only alpha 0 is skipped; alpha 9 is toned like an opaque pixel. The low value 1.67 - 20 is
    // clamped to 0.
    EXPECT_EQ(bytesAt(s, 2, 0), (Px{0, 32, 62, 9}));
    EXPECT_EQ(bytesAt(s, 3, 0), (Px{40, 50, 60, 0})); // alpha 0 keeps its colour

    // Without alpha in the format, byte 3 means nothing: the pixel changes.
    TBitmapSurface x = surfaceOf(QImage::Format_RGB32, 1, 1, {{40, 50, 60, 0}});
    // The sum 150 gives gray 50, hence low 30, middle 80 and high 110.
    TImageEffect::ConvertToSepia(x, 20, 30);
    EXPECT_EQ(bytesAt(x, 0, 0), (Px{30, 80, 110, 0}));
}

TEST(ImageEffect, BlackAndWhiteTruncatesAndIgnoresAlpha)
{
    // The sums 150, 2 and 764 divided by 3 give 50, 0 and 254. Rounding instead of integer
    // division would give 1 and 255 for the last two.
    TBitmapSurface s = surfaceOf(QImage::Format_ARGB32, 3, 1, {{40, 50, 60, 0}, {0, 1, 1, 255}, {255, 255, 254, 7}});
    TImageEffect::ConvertToBlackAndWhite(s);
    EXPECT_EQ(bytesAt(s, 0, 0), (Px{50, 50, 50, 0})); // transparent pixels turn gray too
    EXPECT_EQ(bytesAt(s, 1, 0), (Px{0, 0, 0, 255}));
    EXPECT_EQ(bytesAt(s, 2, 0), (Px{254, 254, 254, 7}));
}

TEST(ImageEffect, BrightnessAndLightnessTables)
{
    struct Case {
        std::function<void(TBitmapSurface&)> effect;
        Px in, want;
    };
    // Brightness at 1 adds 256, so even channel 0 ends at 255; at -1 even 255 falls below 0.
    // Lightness at 0.5 computes c * 0.5 + 127.5: 0 gives 127.5 and 100 gives 177.5, truncated to
    // 127 and 177. Byte 3 differs between cases and must come back unchanged.
    const Case cases[] = {
        {[](TBitmapSurface& s) { TImageEffect::ConvertToBrightness(s, 1.0f); }, {0, 100, 255, 33}, {255, 255, 255, 33}},
        {[](TBitmapSurface& s) { TImageEffect::ConvertToBrightness(s, -1.0f); }, {0, 100, 255, 33}, {0, 0, 0, 33}},
        // offset 0.2 * 256 = 51.2: 10 -> 61.2 -> 61; 250 -> 255.
        {[](TBitmapSurface& s) { TImageEffect::ConvertToBrightness(s, 0.2f); }, {10, 203, 250, 1}, {61, 254, 255, 1}},
        // offset -76.8: 80 -> 3.2 -> 3; 76 -> -0.8 -> 0.
        {[](TBitmapSurface& s) { TImageEffect::ConvertToBrightness(s, -0.3f); }, {80, 76, 200, 0}, {3, 0, 123, 0}},
        {[](TBitmapSurface& s) { TImageEffect::ConvertToLightness(s, 0.5f); }, {0, 255, 100, 12}, {127, 255, 177, 12}},
        {[](TBitmapSurface& s) { TImageEffect::ConvertToLightness(s, 0.0f); }, {0, 255, 100, 12}, {0, 255, 100, 12}},
        {[](TBitmapSurface& s) { TImageEffect::ConvertToLightness(s, 1.0f); }, {0, 17, 100, 12}, {255, 255, 255, 12}},
    };
    // The index identifies the failing case, since the stored lambda has no printable name.
    int i = 0;
    for (const Case& c : cases) {
        TBitmapSurface s = surfaceOf(QImage::Format_ARGB32, 1, 1, {c.in});
        c.effect(s);
        EXPECT_EQ(bytesAt(s, 0, 0), c.want) << "case " << i;
        ++i;
    }
}

TEST(ImageEffect, ByteFromSingleTruncatesThenClamps)
{
    // The limits are applied before the cast, because converting a float outside the range of
    // quint8 is undefined in C++. So -300 and 1e9 never reach the cast, while 12.99 does and loses
    // its fraction.
    EXPECT_EQ(TImageEffect::byteFromSingle(-0.9f), 0);
    EXPECT_EQ(TImageEffect::byteFromSingle(-300.0f), 0);
    EXPECT_EQ(TImageEffect::byteFromSingle(12.99f), 12);
    EXPECT_EQ(TImageEffect::byteFromSingle(255.9f), 255);
    EXPECT_EQ(TImageEffect::byteFromSingle(1e9f), 255);
}

TEST(ImageEffect, UnsupportedFormatsRaiseBeforeAnyChange)
{
    struct Case { QImage::Format fmt; QString text; };
    // The format is tested before the byte count, so the 8-byte RGBA64 is reported by its format
    // name. RGB888 passes the format test as RGB and fails on its 3 bytes.
    const Case cases[] = {
        {QImage::Format_RGBA64, QStringLiteral("TImageEffect.CheckBitmapFormat: unsupported image format (pixel fmt=RGBA16)")},
        {QImage::Format_RGBA16FPx4, QStringLiteral("TImageEffect.CheckBitmapFormat: unsupported image format (pixel fmt=RGBAF16)")},
        {QImage::Format_RGB888, QStringLiteral("TImageEffect.CheckBitmapFormat: unsupported image format (pixel bytes=3)")},
    };
    const std::function<void(TBitmapSurface&)> effects[] = {
        [](TBitmapSurface& s) { TImageEffect::ConvertToSepia(s, 20, 30); },
        [](TBitmapSurface& s) { TImageEffect::ConvertToBlackAndWhite(s); },
        [](TBitmapSurface& s) { TImageEffect::ConvertToBrightness(s, 0.5f); },
        [](TBitmapSurface& s) { TImageEffect::ConvertToLightness(s, 0.5f); },
        [](TBitmapSurface& s) { TImageEffect::ConvertToOilPainting(s, 2, 7); },
    };
    for (const Case& c : cases) {
        QImage img(6, 6, c.fmt);
        // The three channels differ, so a gray or sepia conversion that ran before the check would
        // show in the comparison below.
        img.fill(QColor(10, 200, 30));
        for (const auto& effect : effects) {
            TBitmapSurface s = TBitmapSurface::FromImageKeepFormat(img);
            try {
                effect(s);
                // Reached only if the effect returned normally. The failure is recorded without
                // leaving the test, so the remaining effects and formats still run.
                ADD_FAILURE() << "no error for " << c.text.toStdString();
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), c.text);
            }
            EXPECT_EQ(s.Image(), img);
        }
    }
}


TEST(ImageEffect, OilPaintingMatchesItsDefinition)
{
    struct Case { int w, h, r, levels; quint32 seed; };
    // The cases vary window size, level count and shape. Radius 0 makes each window a single
    // pixel, whose average is itself, so that image must stay as it is. With 20 levels the
    // histogram has bins 0 to 20, with 3 levels only 0 to 3.
    const Case cases[] = {{17, 13, 2, 7, 1}, {9, 31, 2, 7, 2}, {12, 12, 1, 3, 3}, {20, 9, 3, 20, 4}, {7, 7, 0, 7, 5}};
    for (const Case& c : cases) {
        TBitmapSurface got = randomSurface(c.w, c.h, c.seed);
        // Both filters write in place, so the reference needs its own deep copy, taken before the
        // first filter runs.
        TBitmapSurface want = TBitmapSurface::FromImageKeepFormat(got.Image().copy());
        TImageEffect::ConvertToOilPainting(got, c.r, c.levels);
        OilPaintingReference(want, c.r, c.levels);
        EXPECT_EQ(got.Image(), want.Image()) << c.w << "x" << c.h << " r=" << c.r;
    }
}

TEST(ImageEffect, OilPaintingLeavesBordersAndSmallSurfaces)
{
    // Height 4 is below 2 * 2 + 1 = 5, so the filter returns before it writes anything, although
    // the width would be enough.
    TBitmapSurface tall = randomSurface(9, 4, 7);
    const QImage before = tall.Image().copy();
    TImageEffect::ConvertToOilPainting(tall, 2, 7);
    EXPECT_EQ(tall.Image(), before);

    // 5x5: only the centre pixel can change. Its neighbours: 13 dark (level
    // 0) and 12 light (level 7 ... ): the dark ones win, averaged per channel.
    std::vector<Px> px(25);
    // The darkest-level group reaches at most sum 72: 24 * 7 = 168, and 168 / 255 is 0. The light
    // pixels have sum 753: 251 * 7 = 1757, and 1757 / 255 is 6 in integer division. Each group
    // therefore fills one bin, and 13 beats 12.
    for (int i = 0; i < 25; ++i)
        px[i] = i % 2 == 0 ? Px{uchar(i), uchar(2 * i), 0, 255} : Px{250, 251, 252, 255};
    TBitmapSurface s = surfaceOf(QImage::Format_ARGB32, 5, 5, px);
    TImageEffect::ConvertToOilPainting(s, 2, 7);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (x != 2 || y != 2) {
                // A window of radius 2 fits only around (2, 2), so the other 24 pixels are read
                // but never written.
                EXPECT_EQ(bytesAt(s, x, y), px[y * 5 + x]) << x << "," << y;
            }
    // Even indices 0, 2, ..., 24: sum 156 over 13 pixels -> 12; doubled -> 24.
    EXPECT_EQ(bytesAt(s, 2, 2), (Px{12, 24, 0, 255}));
}
