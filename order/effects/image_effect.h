#pragma once

#include <QtGlobal>

class TBitmapSurface;

// The colour effects: each changes the pixels of a 4-byte surface in place.
// Byte 3 (alpha or nothing) is never written.
class TImageEffect
{
public:
    TImageEffect() = delete;

    // Raises for a format other than RGB, RGBA, BGR, BGRA of 4 bytes.
    static void CheckBitmapFormat(const TBitmapSurface& surface);
    static void ConvertToBlackAndWhite(TBitmapSurface& surface);
    static void ConvertToSepia(TBitmapSurface& surface, int sepiaIntensity, int sepiaDepth);
    // ratio -1 .. 1.
    static void ConvertToBrightness(TBitmapSurface& surface, float ratio);
    // ratio 0 .. 1: 0 leaves the pixels, 1 makes them white.
    static void ConvertToLightness(TBitmapSurface& surface, float ratio);
    // The filter reads the pixels it has already written above and to the
    // left; that order is part of the result.
    static void ConvertToOilPainting(TBitmapSurface& surface, int pixelRadius, int fIntensityLevels);

    // Truncated toward zero, clamped to 0 .. 255.
    static quint8 byteFromSingle(float value);
};
