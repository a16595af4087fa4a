/*
 * Runs tables of sizes through the fit, cover and max functions and compares both resulting sides
 * exactly, then checks the float remainder and the resource lookup. Each table row carries its own
 * function pointer, so one runner template serves the float and the integer forms. A failed
 * comparison prints the row it came from.
 */
#include "foundation/tools/image_tools.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"

#include <gtest/gtest.h>

namespace {

using FloatOp = void (*)(float&, float&, float, float);
using IntOp = void (*)(int&, int&, int, int);

template <class V>
struct SizeCase
{
    const char* op;
    void (*fn)(V&, V&, V, V);
    V w, h, refW, refH;
    V outW, outH;
};
using FloatCase = SizeCase<float>;
using IntCase = SizeCase<int>;

template <class V, size_t N>
void RunCases(const SizeCase<V> (&cases)[N])
{
    for (const auto& c : cases) {
        // The functions change their first two arguments in place, so they get copies and the row
        // keeps its input for the failure text.
        V w = c.w, h = c.h;
        c.fn(w, h, c.refW, c.refH);
        EXPECT_EQ(w, c.outW) << c.op << " " << c.w << "x" << c.h << " ref " << c.refW << "x" << c.refH;
        EXPECT_EQ(h, c.outH) << c.op << " " << c.w << "x" << c.h << " ref " << c.refW << "x" << c.refH;
    }
}

} // namespace

TEST(ImageTools, FloatFitAndCover)
{
    const FloatOp fit = &TImageTools::AspectRatioSizeCoerceF;
    const FloatOp cover = &TImageTools::AspectRatioSizeCoerceMinF;
    const FloatOp max = &TImageTools::AspectRatioSizeMaxF;
    // Equality is exact: the expected fractions are computed in double and narrowed once, as the
    // functions do. Fitting 300 x 900 to 1:1 first gives a width of 900, which exceeds 300, so
    // both sides end at 300.
    const FloatCase cases[] = {
        {"fit", fit, 1000, 1000, 4, 3, 1000, 750},
        {"fit", fit, 1000, 600, 4, 3, 800, 600},
        {"fit", fit, 1000, 1000, 2, 3, float(1000.0 * (2.0 / 3.0)), 1000},
        {"fit", fit, 800, 600, 4, 3, 800, 600},
        {"fit", fit, 300, 900, 1, 1, 300, 300},
        {"cover", cover, 1000, 1000, 4, 3, float(1000.0 * (4.0 / 3.0)), 1000},
        {"cover", cover, 600, 1000, 1, 1, 1000, 1000},
        {"cover", cover, 800, 600, 4, 3, 800, 600},
        {"cover", cover, 100, 10, 1, 2, 100, 200},
        {"max", max, 1000, 1000, 4, 3, float(1000.0 * (4.0 / 3.0)), 1000},
        {"max", max, 800, 600, 4, 3, 800, 600},
        {"max", max, 100, 10, 1, 2, 100, 200},
    };
    RunCases(cases);
}

TEST(ImageTools, IntegerFitAndCoverRoundHalvesToEven)
{
    const IntOp fit = &TImageTools::AspectRatioSizeCoerce;
    const IntOp cover = &TImageTools::AspectRatioSizeCoerceMin;
    // Fitting 1000 x 1000 to 2:3 computes a width of 666.67, which becomes 667: the sides are
    // rounded, not cut off.
    const IntCase cases[] = {
        {"fit", fit, 1000, 1000, 2, 3, 667, 1000},
        {"fit", fit, 5, 5, 2, 1, 5, 2}, // 2.5 goes to 2
        {"fit", fit, 7, 7, 2, 1, 7, 4}, // 3.5 goes to 4
        {"fit", fit, 1000, 1000, 4, 3, 1000, 750},
        {"fit", fit, 800, 600, 4, 3, 800, 600},
        {"cover", cover, 1000, 1000, 4, 3, 1333, 1000},
        {"cover", cover, 600, 1000, 1, 1, 1000, 1000},
        {"cover", cover, 800, 600, 4, 3, 800, 600},
        {"cover", cover, 5, 5, 1, 2, 5, 10},
        {"cover", cover, 5, 3, 2, 1, 6, 3},  // 6 x 3 covers 5 x 3
        {"cover", cover, 5, 5, 2, 1, 10, 5},
    };
    RunCases(cases);
}

TEST(ImageTools, FloatModPositiveBringsAnglesIntoOneTurn)
{
    // -725 leaves -5 once two whole turns are removed, and adding 360 gives 355; -360 leaves zero,
    // which is not negative, so no turn is added.
    const std::tuple<float, float, float> cases[] = {
        {370, 360, 10}, {-30, 360, 330}, {720, 360, 0}, {-360, 360, 0},
        {359.5f, 360, 359.5f}, {-725, 360, 355}, {0, 360, 0}, {90, 360, 90},
    };
    for (const auto& [a, b, r] : cases)
        EXPECT_EQ(FloatModPositive(a, b), r) << a << " mod " << b;
}

TEST(ImageTools, BitmapDataComesFromTheResources)
{
    // The loader passes the name on and decodes nothing, so the raw bytes can be compared.
    EXPECT_EQ(TImageTools::LoadBitmapDataFromRes(QStringLiteral("cryptkey")), TAppTools::BuiltInScrambleKey());
    EXPECT_THROW(TImageTools::LoadBitmapDataFromRes(QStringLiteral("msgbox_nothing")), EResNotFound);
}
