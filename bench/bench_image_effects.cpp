// The colour effects on a 24-megapixel picture against Qt's own conversion of
// the same picture to grayscale, the cheapest whole-picture pass Qt offers.
// Oil painting is also compared, on a tenth of the picture, with the filter
// that clears its four 256-entry tables for every pixel.
#include "bench_ratio.h"

#include "order/effects/image_effect.h"
#include "platform/graphics/bitmap.h"

#include <QImage>
#include <QRandomGenerator>
#include <cmath>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const QImage& Picture()
{
    static const QImage img = [] {
        QImage im(kWidth, kHeight, QImage::Format_ARGB32);
        QRandomGenerator rnd(42);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<QRgb*>(im.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                // Smooth areas with some noise, as a photograph has.
                const int n = int(rnd.bounded(24));
                row[x] = qRgba((x / 23 + n) & 0xFF, (y / 17 + n) & 0xFF, ((x + y) / 31 + n) & 0xFF, 255);
            }
        }
        return im;
    }();
    return img;
}

void BM_QtGrayscale8(benchmark::State& state)
{
    const QImage& src = Picture();
    for (auto _ : state) {
        QImage g = src.convertToFormat(QImage::Format_Grayscale8);
        benchmark::DoNotOptimize(g.constBits());
    }
}

template <class F>
void runEffect(benchmark::State& state, F effect, int height = kHeight)
{
    TBitmapSurface s = TBitmapSurface::FromImageKeepFormat(Picture().copy(0, 0, kWidth, height));
    for (auto _ : state) {
        effect(s);
        benchmark::DoNotOptimize(s.Bits());
    }
}

void BM_Sepia(benchmark::State& state)
{
    runEffect(state, [](TBitmapSurface& s) { TImageEffect::ConvertToSepia(s, 20, 30); });
}

void BM_BlackAndWhite(benchmark::State& state)
{
    runEffect(state, [](TBitmapSurface& s) { TImageEffect::ConvertToBlackAndWhite(s); });
}

void BM_Brightness(benchmark::State& state)
{
    runEffect(state, [](TBitmapSurface& s) { TImageEffect::ConvertToBrightness(s, 0.2f); });
}

void BM_Lightness(benchmark::State& state)
{
    runEffect(state, [](TBitmapSurface& s) { TImageEffect::ConvertToLightness(s, 0.3f); });
}

void BM_OilPainting(benchmark::State& state)
{
    runEffect(state, [](TBitmapSurface& s) { TImageEffect::ConvertToOilPainting(s, 2, 7); });
}

// The filter as first written: four full tables cleared per pixel.
void oilClearingAll(TBitmapSurface& s, int r, int levels)
{
    static int count[256], s0[256], s1[256], s2[256];
    for (int y = r; y <= s.Height() - r - 1; ++y) {
        for (int x = r; x <= s.Width() - r - 1; ++x) {
            std::fill(std::begin(count), std::end(count), 0);
            std::fill(std::begin(s0), std::end(s0), 0);
            std::fill(std::begin(s1), std::end(s1), 0);
            std::fill(std::begin(s2), std::end(s2), 0);
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const uchar* p = s.Scanline(y + dy) + (x + dx) * 4;
                    const int l = std::min(int(std::nearbyint((p[0] + p[1] + p[2]) / 3.0 * levels)) / 255, 255);
                    ++count[l];
                    s0[l] += p[0];
                    s1[l] += p[1];
                    s2[l] += p[2];
                }
            int best = 0;
            for (int l = 1; l < 256; ++l)
                if (count[l] > count[best])
                    best = l;
            uchar* p = s.Scanline(y) + x * 4;
            p[0] = uchar(s0[best] / count[best]);
            p[1] = uchar(s1[best] / count[best]);
            p[2] = uchar(s2[best] / count[best]);
        }
    }
}

void BM_OilPaintingSlice(benchmark::State& state)
{
    runEffect(state, [](TBitmapSurface& s) { TImageEffect::ConvertToOilPainting(s, 2, 7); }, kHeight / 10);
}

void BM_OilPaintingSliceClearingAll(benchmark::State& state)
{
    runEffect(state, [](TBitmapSurface& s) { oilClearingAll(s, 2, 7); }, kHeight / 10);
}

} // namespace

BENCHMARK(BM_QtGrayscale8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sepia)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlackAndWhite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brightness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lightness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OilPainting)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OilPaintingSlice)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OilPaintingSliceClearingAll)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter([](const std::string& name) -> std::string {
        if (name.find("ClearingAll") != std::string::npos)
            return "BM_OilPaintingSlice/iterations:5";
        return "BM_QtGrayscale8";
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
