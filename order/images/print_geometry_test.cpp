/*
 * Checks the print size arithmetic of TPrintGeometry on plain numbers, with no order, picture
 * object or window. The first three tests cover print sizes, cropping and the limits of
 * variable-length formats; the last three cover the adjust factor, the quality grade and the
 * effective resolution. Most tests run through a table of cases whose expected values can be
 * worked out by hand.
 */
#include "order/images/print_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintGeometry, VariableLengthPrintSize)
{
    const QSizeF format(300, 300);
    struct Case { QSizeF picture; float adjust; bool variable; double length; bool crop; };
    const Case cases[] = {
        {{6000, 2000}, 1, true, 900, false},
        {{6000, 2000}, 2, true, 900, true},   // capped at three times the nominal length
        {{2000, 6000}, 1, true, 900, false},  // portrait pictures give the same ratio
        {{2000, 2000}, 1, true, 300.01, false},  // never square: always longer than wide
        {{4000, 2000}, 1, true, 600, false},
        {{6000, 2000}, 2, false, 300, false},  // a fixed format keeps its size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " adjust " << c.adjust);
        const float r = TPrintGeometry::PictureAspectRatio(c.picture);
        // On a variable format the length is width x ratio x adjust: 300 x 3 x 1 = 900, while
        // adjust 2 would give 1800 and is cut to 900, which is why that row needs a crop.
        const QSizeF s = TPrintGeometry::ImageSizeInMm(format, c.variable, r, c.adjust);
        EXPECT_DOUBLE_EQ(s.width(), 300);
        EXPECT_NEAR(s.height(), c.length, 1e-3);
        EXPECT_EQ(TPrintGeometry::RequiresCrop(format, c.variable, r, c.adjust, false), c.crop);
    }
}

TEST(PrintGeometry, EditsThatNeedACropAlwaysCrop)
{
    // The last argument carries the edits' own need for a crop. It wins even where the shape fits
    // exactly, as with ratio 1.5 on 100 x 150.
    EXPECT_TRUE(TPrintGeometry::RequiresCrop({100, 150}, false, 1.5f, 1, true));
    EXPECT_TRUE(TPrintGeometry::RequiresCrop({300, 300}, true, 1, 1, true));
}

TEST(PrintGeometry, VariableLengthBounds)
{
    struct Case { QSizeF format; QSizeF max; QSizeF min; };
    const Case cases[] = {
        {{300, 300}, {300, 900}, {300, 300.01}},
        {{300, 50}, {300, 300.01}, {300, 300.01}},  // three lengths shorter than the width
    };
    for (const Case& c : cases) {
        const QSizeF mx = TPrintGeometry::VariableLengthMaxSizeInMm(c.format);
        const QSizeF mn = TPrintGeometry::VariableLengthMinSizeInMm(c.format);
        EXPECT_NEAR(mx.height(), c.max.height(), 1e-9);
        EXPECT_NEAR(mn.height(), c.min.height(), 1e-9);
        // These ratios are width over length, so the longest print has the smaller number: 300 /
        // 900 = 0.33 against almost 1 for the shortest.
        EXPECT_FLOAT_EQ(TPrintGeometry::VariableLengthMaxAspectRatio(c.format), float(c.max.width() / c.max.height()));
        EXPECT_FLOAT_EQ(TPrintGeometry::VariableLengthMinAspectRatio(c.format), float(c.min.width() / c.min.height()));
    }
}

TEST(PrintGeometry, AdjustFollowsTheWantedRatio)
{
    // The new adjust is adjust x wanted / current: 1 x 2 / 3, then 2 x 3 / 3, which leaves 2
    // unchanged.
    EXPECT_FLOAT_EQ(TPrintGeometry::AdjustForAspectRatio(1, 3, 2), 2.0f / 3);
    EXPECT_FLOAT_EQ(TPrintGeometry::AdjustForAspectRatio(2, 3, 3), 2);
}

TEST(PrintGeometry, QualityGrade)
{
    struct Case { int dpi; int shop; double reduction; TImageQuality q; };
    const Case cases[] = {
        {300, 300, -1, iq_good},     // exactly the shop's resolution
        {200, 300, -1, iq_average},  // two thirds
        {198, 300, -1, iq_poor},     // 0.66
        {0, 300, -1, iq_poor},       // an invalid picture has resolution 0
        {150, 300, 50, iq_good},     // the channel prints at half the resolution
        {100, 300, 50, iq_average},
        {99, 300, 50, iq_poor},
        {300, 0, -1, iq_na},         // no reference: no grade
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPrintGeometry::Quality(c.dpi, c.shop, c.reduction), c.q) << c.dpi << "/" << c.shop << " " << c.reduction;
}

TEST(PrintGeometry, EffectiveResolutionTakesTheWeakerSideAndRoundsHalvesToEven)
{
    EXPECT_EQ(TPrintGeometry::EffectiveDpi(300, {3000, 2000}, {3000, 2000}), 300);
    // The width gives 3000 / 3000 = 1 and the height 1000 / 2000 = 0.5; the smaller factor counts,
    // so 300 x 0.5 = 150.
    EXPECT_EQ(TPrintGeometry::EffectiveDpi(300, {3000, 1000}, {3000, 2000}), 150);
    EXPECT_EQ(TPrintGeometry::EffectiveDpi(1, {5, 9}, {2, 2}), 2);  // 2.5 -> 2
    EXPECT_EQ(TPrintGeometry::EffectiveDpi(1, {7, 9}, {2, 2}), 4);  // 3.5 -> 4
    // An empty target size gives 0 instead of a division by zero.
    EXPECT_EQ(TPrintGeometry::EffectiveDpi(300, {3000, 2000}, {0, 0}), 0);
}

}  // namespace
