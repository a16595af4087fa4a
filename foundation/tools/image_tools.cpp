#include "foundation/tools/image_tools.h"

#include "foundation/tools/app_tools.h"

#include <cmath>

namespace {

float Store(double v, float)
{
    return float(v);
}

// The processor's default rounding: to nearest, halves to the even neighbour.
int Store(double v, int)
{
    return int(std::nearbyint(v));
}

// The three steps of the family. `fromWidthWhenWide`: in step 1 a wide
// reference derives the height from the width (and a tall one the width from
// the height); otherwise the other way round. `cover`: steps 2 and 3 raise a
// side that fell below the incoming size instead of lowering one above it.
template <class V>
void AspectRatioSteps(V& w, V& h, V refW, V refH, bool fromWidthWhenWide, bool cover)
{
    const V w0 = w;
    const V h0 = h;
    const double hOverW = double(refH) / double(refW);
    const double wOverH = double(refW) / double(refH);
    const bool wide = refW > refH;
    if (wide == fromWidthWhenWide)
        h = Store(double(w) * hOverW, V{});
    else
        w = Store(double(h) * wOverH, V{});
    if (cover ? w < w0 : w > w0) {
        w = w0;
        h = Store(double(w) * hOverW, V{});
    }
    if (cover ? h < h0 : h > h0) {
        h = h0;
        w = Store(double(h) * wOverH, V{});
    }
}

} // namespace

void TImageTools::AspectRatioSizeCoerceF(float& imgWidth, float& imgHeight, float refWidth, float refHeight)
{
    AspectRatioSteps(imgWidth, imgHeight, refWidth, refHeight, true, false);
}

void TImageTools::AspectRatioSizeCoerce(int& imgWidth, int& imgHeight, int refWidth, int refHeight)
{
    AspectRatioSteps(imgWidth, imgHeight, refWidth, refHeight, true, false);
}

void TImageTools::AspectRatioSizeCoerceMinF(float& imgWidth, float& imgHeight, float refWidth, float refHeight)
{
    AspectRatioSteps(imgWidth, imgHeight, refWidth, refHeight, false, true);
}

void TImageTools::AspectRatioSizeCoerceMin(int& imgWidth, int& imgHeight, int refWidth, int refHeight)
{
    AspectRatioSteps(imgWidth, imgHeight, refWidth, refHeight, false, true);
}

void TImageTools::AspectRatioSizeMaxF(float& imgWidth, float& imgHeight, float refWidth, float refHeight)
{
    AspectRatioSteps(imgWidth, imgHeight, refWidth, refHeight, true, true);
}

QByteArray TImageTools::LoadBitmapDataFromRes(const QString& ResName)
{
    return TAppTools::LoadByteArrayFromRes(ResName);
}

float FloatModPositive(float a, float b)
{
    float r = float(double(a) - double(b) * std::trunc(double(a) / double(b)));
    if (r < 0)
        r += b;
    return r;
}
