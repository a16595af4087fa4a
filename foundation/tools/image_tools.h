#pragma once

#include <QByteArray>
#include <QString>

// Aspect-ratio arithmetic shared by every picture path; pure, any thread.
// Sizes change in place; the reference size gives only the ratio and is
// positive. Float forms store each new side in single precision as soon as
// it is computed; integer forms round each side half to even.
class TImageTools
{
public:
    TImageTools() = delete;

    // The largest size of the reference ratio inside the incoming one.
    static void AspectRatioSizeCoerceF(float& imgWidth, float& imgHeight, float refWidth, float refHeight);
    static void AspectRatioSizeCoerce(int& imgWidth, int& imgHeight, int refWidth, int refHeight);
    // The smallest size of the reference ratio covering the incoming one.
    static void AspectRatioSizeCoerceMinF(float& imgWidth, float& imgHeight, float refWidth, float refHeight);
    static void AspectRatioSizeCoerceMin(int& imgWidth, int& imgHeight, int refWidth, int refHeight);
    // Covers as CoerceMinF does, deriving the other side first.
    static void AspectRatioSizeMaxF(float& imgWidth, float& imgHeight, float refWidth, float refHeight);

    // The encoded picture of a built-in resource; the GUI layer decodes it
    // into its bitmap. Raises EResNotFound for an unknown name.
    static QByteArray LoadBitmapDataFromRes(const QString& ResName);
};

// a − b × trunc(a / b), then + b when negative: angles into [0, 360) with b = 360.
float FloatModPositive(float a, float b);
