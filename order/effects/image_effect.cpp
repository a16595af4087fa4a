#include "order/effects/image_effect.h"

#include "foundation/texts/exceptions.h"
#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

bool blueFirst(TPixelFormat f)
{
    return f == TPixelFormat::BGR || f == TPixelFormat::BGRA;
}

bool hasAlpha(TPixelFormat f)
{
    return f == TPixelFormat::RGBA || f == TPixelFormat::BGRA;
}

// Halves to even, the rounding of the pixel formulas.
int roundEven(double v)
{
    return int(std::nearbyint(v));
}

// Applies a per-channel table to bytes 0..2 of every 4-byte group of every
// row, over the whole pitch.
void applyChannelTable(TBitmapSurface& surface, const std::array<quint8, 256>& table)
{
    const int groups = surface.Pitch() / 4;
    for (int y = 0; y < surface.Height(); ++y) {
        uchar* p = surface.Scanline(y);
        for (int x = 0; x < groups; ++x, p += 4) {
            p[0] = table[p[0]];
            p[1] = table[p[1]];
            p[2] = table[p[2]];
        }
    }
}

} // namespace

quint8 TImageEffect::byteFromSingle(float value)
{
    // Truncation toward zero never lifts a negative value above 0.
    if (!(value > 0))
        return 0;
    if (value >= 255)
        return 255;
    return quint8(value);
}

void TImageEffect::CheckBitmapFormat(const TBitmapSurface& surface)
{
    const TPixelFormat f = surface.PixelFormat();
    if (f != TPixelFormat::RGB && f != TPixelFormat::RGBA && f != TPixelFormat::BGR && f != TPixelFormat::BGRA)
        throw Exception(QStringLiteral("TImageEffect.CheckBitmapFormat: unsupported image format (pixel fmt=") +
                        PixelFormatName(f) + QStringLiteral(")"));
    if (surface.BytesPerPixel() != 4)
        throw Exception(QStringLiteral("TImageEffect.CheckBitmapFormat: unsupported image format (pixel bytes=") +
                        QString::number(surface.BytesPerPixel()) + QStringLiteral(")"));
}

void TImageEffect::ConvertToBlackAndWhite(TBitmapSurface& surface)
{
    CheckBitmapFormat(surface);
    const int groups = surface.Pitch() / 4;
    for (int y = 0; y < surface.Height(); ++y) {
        uchar* p = surface.Scanline(y);
        for (int x = 0; x < groups; ++x, p += 4) {
            const uchar g = uchar((p[0] + p[1] + p[2]) / 3);
            p[0] = g;
            p[1] = g;
            p[2] = g;
        }
    }
}

void TImageEffect::ConvertToSepia(TBitmapSurface& surface, int sepiaIntensity, int sepiaDepth)
{
    CheckBitmapFormat(surface);
    const TPixelFormat f = surface.PixelFormat();
    const bool alpha = hasAlpha(f);
    const bool bgr = blueFirst(f);
    // The three results depend only on the channel sum.
    struct Tone { quint8 high, mid, low; };
    std::array<Tone, 766> tones;
    for (int sum = 0; sum < 766; ++sum) {
        const double gray = sum / 3.0;
        const double high = std::min(gray + 2.0 * sepiaDepth, 255.0);
        const double mid = std::min(gray + sepiaDepth, 255.0);
        const double low = std::clamp(gray - sepiaIntensity, 0.0, 255.0);
        tones[sum] = {quint8(roundEven(high)), quint8(roundEven(mid)), quint8(roundEven(low))};
    }
    for (int y = 0; y < surface.Height(); ++y) {
        uchar* p = surface.Scanline(y);
        for (int x = 0; x < surface.Width(); ++x, p += 4) {
            if (alpha && p[3] == 0)
                continue; // fully transparent pixels keep their colour
            const Tone& t = tones[p[0] + p[1] + p[2]];
            p[0] = bgr ? t.low : t.high;
            p[1] = t.mid;
            p[2] = bgr ? t.high : t.low;
        }
    }
}

void TImageEffect::ConvertToBrightness(TBitmapSurface& surface, float ratio)
{
    CheckBitmapFormat(surface);
    const float offset = ratio * 256.0f;
    std::array<quint8, 256> table;
    for (int c = 0; c < 256; ++c)
        table[c] = byteFromSingle(float(c) + offset);
    applyChannelTable(surface, table);
}

void TImageEffect::ConvertToLightness(TBitmapSurface& surface, float ratio)
{
    CheckBitmapFormat(surface);
    const float a = 1.0f - ratio;
    const float b = ratio * 255.0f;
    std::array<quint8, 256> table;
    for (int c = 0; c < 256; ++c)
        table[c] = byteFromSingle(float(c) * a + b);
    applyChannelTable(surface, table);
}

void TImageEffect::ConvertToOilPainting(TBitmapSurface& surface, int pixelRadius, int fIntensityLevels)
{
    // Checked here too: the filter addresses 4-byte pixels and would read
    // past the rows of any other layout.
    CheckBitmapFormat(surface);
    const int r = pixelRadius;
    const int w = surface.Width();
    const int h = surface.Height();
    if (r < 0 || h < 2 * r + 1 || w < 2 * r + 1)
        return;

    // The level of a neighbour depends only on its channel sum.
    std::array<quint8, 766> levelOf;
    int maxLevel = 0;
    for (int sum = 0; sum < 766; ++sum) {
        const int level = std::min(roundEven(sum / 3.0 * fIntensityLevels) / 255, 255);
        levelOf[sum] = quint8(std::max(level, 0));
        maxLevel = std::max(maxLevel, int(levelOf[sum]));
    }
    // One histogram for the window, kept while it slides along a row: only
    // the levels that occur (0 .. maxLevel) are cleared and scanned.
    struct TBin { int count, sum0, sum1, sum2; };
    std::vector<TBin> bins(maxLevel + 1);
    auto add = [&](const uchar* p, int sign) {
        TBin& b = bins[levelOf[p[0] + p[1] + p[2]]];
        b.count += sign;
        b.sum0 += sign * p[0];
        b.sum1 += sign * p[1];
        b.sum2 += sign * p[2];
    };
    std::vector<uchar*> rows(h);
    for (int y = 0; y < h; ++y)
        rows[y] = surface.Scanline(y);

    for (int y = r; y <= h - r - 1; ++y) {
        std::fill(bins.begin(), bins.end(), TBin{0, 0, 0, 0});
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                add(rows[y + dy] + (r + dx) * 4, 1);
        for (int x = r; x <= w - r - 1; ++x) {
            int best = 0;
            for (int l = 1; l <= maxLevel; ++l)
                if (bins[l].count > bins[best].count)
                    best = l;
            uchar* p = rows[y] + x * 4;
            const uchar old[3] = {p[0], p[1], p[2]};
            const TBin& b = bins[best];
            p[0] = uchar(b.sum0 / b.count);
            p[1] = uchar(b.sum1 / b.count);
            p[2] = uchar(b.sum2 / b.count);
            if (x == w - r - 1)
                break;
            // The next window sees this pixel as just written, drops the left
            // column and takes the next one on the right.
            add(old, -1);
            add(p, 1);
            for (int dy = -r; dy <= r; ++dy) {
                add(rows[y + dy] + (x - r) * 4, -1);
                add(rows[y + dy] + (x + r + 1) * 4, 1);
            }
        }
    }
}
