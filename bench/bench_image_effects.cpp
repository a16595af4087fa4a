// The colour effects on a 24-megapixel picture against Qt's own conversion of
// the same picture to grayscale, the cheapest whole-picture pass Qt offers.
// Oil painting is also compared, on a tenth of the picture, with the filter
// that clears its four 256-entry tables for every pixel.
#include "bench_ratio.h"

#include "order/effects/image_effect.h"
#include "order/effects/testsupport/oil_reference.h"
#include "platform/graphics/bitmap.h"

#include <QImage>
#include <QRandomGenerator>

namespace {

// Times each effect by running it in place on a copy of one generated picture, with registration
// tying the timings into pairs. The picture is built once and shared read-only, so the effects and
// the grayscale conversion start from the same pixels. The pairs are registered while the
// program's static objects are initialised, before main begins.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const QImage& Picture()
{
    // Built on the first call and kept for the rest of the run. The fixed seed gives the same
    // noise in every run, so timings stay comparable.
    static const QImage img = [] {
        QImage im(kWidth, kHeight, QImage::Format_ARGB32);
        QRandomGenerator rnd(42);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<QRgb*>(im.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                // Smooth areas with some noise, as a photograph has.
                const int n = int(rnd.bounded(24));
                // One n goes into all three channels, so the noise shifts brightness more than
                // hue. At x = 230, y = 170, n = 5 the channels are 15, 15 and 17. The mask wraps
                // larger sums: x = 5999 gives 260, which becomes 4 when n is 0.
                row[x] = qRgba((x / 23 + n) & 0xFF, (y / 17 + n) & 0xFF, ((x + y) / 31 + n) & 0xFF, 255);
            }
        }
        return im;
    }();
    return img;
}

void BM_QtGrayscale8(benchmark::State& state)
{
    // Fetched ahead of the loop so that generating the picture is not timed.
    const QImage& src = Picture();
    for (auto _ : state) {
        QImage g = src.convertToFormat(QImage::Format_Grayscale8);
        benchmark::DoNotOptimize(g.constBits());
    }
}

template <class F>
void runEffect(benchmark::State& state, F effect, int height = kHeight)
{
    // copy() detaches the pixels, so effects never write into the shared picture. It is taken
    // once, outside the timing; the surface is not restored between iterations, so each pass works
    // on what the last one left.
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

void BM_OilPaintingSlice(benchmark::State& state)
{
    // 4000 / 10 leaves the top 400 rows, 2.4 million pixels.
    runEffect(state, [](TBitmapSurface& s) { TImageEffect::ConvertToOilPainting(s, 2, 7); }, kHeight / 10);
}

void BM_OilPaintingSliceClearingAll(benchmark::State& state)
{
    runEffect(state, [](TBitmapSurface& s) { OilPaintingReference(s, 2, 7); }, kHeight / 10);
}

const bool kRegistered = [] {
    const TBenchSide gray{"BM_QtGrayscale8", BM_QtGrayscale8, 1, benchmark::kMillisecond};
    const std::pair<const char*, void (*)(benchmark::State&)> whole[] = {
        {"BM_Sepia", BM_Sepia}, {"BM_BlackAndWhite", BM_BlackAndWhite}, {"BM_Brightness", BM_Brightness},
        {"BM_Lightness", BM_Lightness}};
    for (const auto& [name, fn] : whole)
        BenchCompare({name, fn, 1, benchmark::kMillisecond}, gray);
    BenchCompare({"BM_OilPainting", BM_OilPainting, 1, benchmark::kMillisecond, 3}, gray);
    BenchCompare({"BM_OilPaintingSlice", BM_OilPaintingSlice, 1, benchmark::kMillisecond, 5}, gray);
    // Both sides get the same 400 rows and the same arguments 2 and 7, so the ratio reflects the
    // filters alone.
    BenchCompare({"BM_OilPaintingSlice", BM_OilPaintingSlice, 1, benchmark::kMillisecond, 5},
                 {"BM_OilPaintingSliceClearingAll", BM_OilPaintingSliceClearingAll, 1, benchmark::kMillisecond, 1});
    return true;
}();

} // namespace

LC_BENCHMARK_PAIRS_MAIN()
