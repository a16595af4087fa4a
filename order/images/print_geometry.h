#pragma once

#include <QSizeF>
#include <cstdint>

// Grade shown beside a picture use for its print resolution.
enum TImageQuality : std::uint8_t { iq_na, iq_poor, iq_average, iq_good };

// Print size of a picture in one format. A variable-length format has a
// fixed width and a length that follows the picture, up to three times the
// format's nominal length; it is always longer than wide.
class TPrintGeometry
{
public:
    // Long side over short side, at least 1; 1 for an empty size.
    static float PictureAspectRatio(const QSizeF& picturePixels);
    // `format` is the format's size in mm (width, nominal length).
    static QSizeF ImageSizeInMm(const QSizeF& format, bool variableLength, float aspectRatio, float aspectRatioAdjust);
    static QSizeF VariableLengthMaxSizeInMm(const QSizeF& format);
    static QSizeF VariableLengthMinSizeInMm(const QSizeF& format);
    static float VariableLengthMaxAspectRatio(const QSizeF& format);
    static float VariableLengthMinAspectRatio(const QSizeF& format);
    // The picture would be longer than the longest allowed print.
    static bool RequiresCrop(const QSizeF& format, bool variableLength, float aspectRatio, float aspectRatioAdjust,
                             bool editsRequireCrop);
    // The adjust that makes the use's ratio `wanted` when it is `current`.
    static float AdjustForAspectRatio(float adjust, float current, float wanted);

    // Printer resolution reached: `dpi` of the printer frame scaled by how much
    // of the source the frame needs; halves round to even.
    static int EffectiveDpi(int dpi, const QSizeF& sourcePixels, const QSizeF& neededPixels);
    // `channelReduction` in percent, or negative without channel.
    static TImageQuality Quality(int imageDpi, int shopDpi, double channelReduction);
};
