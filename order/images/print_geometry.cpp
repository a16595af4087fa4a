/*
 * Computes print sizes, crop needs and print quality from plain numbers, without any state. The
 * variable-length functions share one cap on the length and one minimal surplus over the width, so
 * sizes, ratio limits and the crop test agree with each other.
 */
#include "order/images/print_geometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMaxLengthFactor = 3;
constexpr double kLongerThanWide = 0.01;
}  // namespace

float TPrintGeometry::PictureAspectRatio(const QSizeF& picturePixels)
{
    const double lo = std::min(picturePixels.width(), picturePixels.height());
    const double hi = std::max(picturePixels.width(), picturePixels.height());
    return lo > 0 ? float(hi / lo) : 1.0f;
}

QSizeF TPrintGeometry::ImageSizeInMm(const QSizeF& format, bool variableLength, float aspectRatio,
                                     float aspectRatioAdjust)
{
    if (!variableLength)
        return format;
    const double width = format.width();
    // For a 100x150 format and adjust 1, ratio 1.5 gives 150 mm, ratio 5 is capped from 500 to
    // 450, and ratio 1 is lifted from 100 to 100.01.
    double length = std::min(width * aspectRatio * aspectRatioAdjust, kMaxLengthFactor * format.height());
    if (width >= length)
        length = width + kLongerThanWide;
    return {width, length};
}

QSizeF TPrintGeometry::VariableLengthMaxSizeInMm(const QSizeF& format)
{
    const double longest = kMaxLengthFactor * format.height();
    if (format.width() >= longest)
        return {format.width(), format.width() + kLongerThanWide};
    return {format.width(), longest};
}

QSizeF TPrintGeometry::VariableLengthMinSizeInMm(const QSizeF& format)
{
    return {format.width(), format.width() + kLongerThanWide};
}

float TPrintGeometry::VariableLengthMaxAspectRatio(const QSizeF& format)
{
    const QSizeF s = VariableLengthMaxSizeInMm(format);
    // Width over length, the inverse sense of PictureAspectRatio: a 100x150 format gives 100 /
    // 450, about 0.22.
    return float(s.width() / s.height());
}

float TPrintGeometry::VariableLengthMinAspectRatio(const QSizeF& format)
{
    const QSizeF s = VariableLengthMinSizeInMm(format);
    return float(s.width() / s.height());
}

bool TPrintGeometry::RequiresCrop(const QSizeF& format, bool variableLength, float aspectRatio,
                                  float aspectRatioAdjust, bool editsRequireCrop)
{
    if (editsRequireCrop)
        return true;
    if (!variableLength)
        return false;
    // Tests the length before capping; one exactly at the cap needs no crop.
    return float(format.width()) * aspectRatio * aspectRatioAdjust > float(kMaxLengthFactor * format.height());
}

float TPrintGeometry::AdjustForAspectRatio(float adjust, float current, float wanted)
{
    return current > 0 ? adjust * wanted / current : adjust;
}

int TPrintGeometry::EffectiveDpi(int dpi, const QSizeF& sourcePixels, const QSizeF& neededPixels)
{
    if (neededPixels.width() <= 0 || neededPixels.height() <= 0)
        return 0;
    // The weaker side decides: 300 dpi with 3000x2000 source and 4000x2000 needed pixels gives
    // min(300, 225) = 225.
    const double v = std::min(dpi * sourcePixels.height() / neededPixels.height(),
                              dpi * sourcePixels.width() / neededPixels.width());
    return int(std::nearbyint(v));  // default rounding mode: halves to even
}

TImageQuality TPrintGeometry::Quality(int imageDpi, int shopDpi, double channelReduction)
{
    double ref = shopDpi;
    // A shop value of 300 at 50 percent becomes 150, so 100 dpi is two thirds of it and still
    // average.
    if (channelReduction >= 0)
        ref = std::nearbyint(ref * channelReduction / 100);
    if (ref <= 0)
        return iq_na;
    const float q = float(imageDpi) / float(ref);
    if (q >= 1.0f)
        return iq_good;
    if (q >= float(2.0 / 3.0))
        return iq_average;
    return iq_poor;
}
