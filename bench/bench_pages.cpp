// A page preview with a 24-megapixel picture in a frame, built through the
// bitmap cache as the page lists ask for it, against QPainter drawing the
// same picture, cropped the same way, into the same rectangle of a bitmap
// of the page's size. "Cold" pays for reducing the picture too (the first
// preview after the picture was chosen); "Warm" finds the reduced picture
// in the cache (every later preview of the page). Cold is also compared with
// Qt reducing the picture first, which is what the picture does for it.
#include "bench_ratio.h"

#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/testsupport/page_fakes.h"

#include <QGuiApplication>
#include <QPainter>

namespace {

constexpr int kPictureWidth = 6000;
constexpr int kPictureHeight = 4000;
// A 300 x 200 mm page shown at 1500 x 1000 pixels, the frame 200 x 150 mm.
constexpr int kPageWidthPx = 1500;
constexpr int kPageHeightPx = 1000;
const TRectF kFrameMm(50, 25, 200, 150);

struct TBenchPage {
    TPageMainFrame main;
    TStubPicture picture{QStringLiteral("big.jpg"), MakeTestPattern(kPictureWidth, kPictureHeight, QColor(60, 160, 90), Qt::white)};
    TStubPicture background{QStringLiteral("bg.jpg"), MakeTestPattern(300, 200, QColor(230, 240, 250), QColor(200, 210, 220))};
    TTestPage page{300, 200};
    TThreadTaskQueue::TOwner<TThreadTaskQueue> queue =
        TThreadTaskQueue::Create(QCoreApplication::instance(), &main, QStringLiteral("bench render"));

    TBenchPage()
    {
        auto bg = std::make_unique<TCustomizedFrame>(&page);
        bg->SetTypeFrame(TTypeFrame::FrameBackground);
        bg->SetWidth(300);
        bg->SetHeight(200);
        bg->SetImage(&background);
        page.FrameAdd(std::move(bg));
        auto f = std::make_unique<TCustomizedFrame>(&page);
        f->SetPositionX(float(kFrameMm.x()));
        f->SetPositionY(float(kFrameMm.y()));
        f->SetWidth(float(kFrameMm.width()));
        f->SetHeight(float(kFrameMm.height()));
        f->SetImage(&picture);
        page.FrameAdd(std::move(f));
    }
    ~TBenchPage()
    {
        queue.reset();
        main.Cache().ClearAll();
    }

    // The page's bitmap, built on the worker while this thread serves it.
    int render()
    {
        std::shared_ptr<IOrderBitmap> bmp = main.BitmapCache(&page, kPageWidthPx, kPageHeightPx, obm_sizeMax);
        bmp->IsBitmapLoaded(queue.get(), nullptr, false);
        while (!bmp->IsBitmapLoaded())
            TMainThread::WaitUntil([&] { return bmp->IsBitmapLoaded(); }, std::chrono::milliseconds(1));
        return bmp->Bitmap()->Data().Width();
    }
};

TBenchPage& Bench()
{
    static auto* b = new TBenchPage;
    return *b;
}

void BM_QPainterDrawsThePicture(benchmark::State& state)
{
    const QImage& big = Bench().picture.Image();
    // 0.2 mm a pixel: the frame is 1000 x 750 pixels; the picture's 4:3
    // centre fills it.
    const QRectF dst(kFrameMm.x() / 0.2, kFrameMm.y() / 0.2, kFrameMm.width() / 0.2, kFrameMm.height() / 0.2);
    const double srcWidth = kPictureHeight * 4.0 / 3.0;
    const QRectF src((kPictureWidth - srcWidth) / 2, 0, srcWidth, kPictureHeight);
    for (auto _ : state) {
        QImage out(kPageWidthPx, kPageHeightPx, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(dst, big, src);
        p.end();
        benchmark::DoNotOptimize(out.constBits());
    }
}

// The cold preview's own yardstick: Qt reduces the picture smoothly to the
// frame (as the picture does for the cache), then draws it.
void BM_QImageScaledThenDrawn(benchmark::State& state)
{
    const QImage& big = Bench().picture.Image();
    const QRectF dst(kFrameMm.x() / 0.2, kFrameMm.y() / 0.2, kFrameMm.width() / 0.2, kFrameMm.height() / 0.2);
    for (auto _ : state) {
        const QImage reduced = big.scaled(1125, 750, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage out(kPageWidthPx, kPageHeightPx, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(dst, reduced, QRectF(62.5, 0, 1000, 750));
        p.end();
        benchmark::DoNotOptimize(out.constBits());
    }
}

void BM_PageRenderCold(benchmark::State& state)
{
    TBenchPage& b = Bench();
    for (auto _ : state) {
        state.PauseTiming();
        b.picture.CacheInvalidate(nullptr);
        b.page.CacheInvalidate(nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(b.render());
    }
}

void BM_PageRenderWarm(benchmark::State& state)
{
    TBenchPage& b = Bench();
    b.render();
    for (auto _ : state) {
        state.PauseTiming();
        b.page.CacheInvalidate(nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(b.render());
    }
}


const bool kRegistered = [] {
    auto side = [](const char* name, void (*fn)(benchmark::State&)) {
        return TBenchSide{name, fn, 1, benchmark::kMillisecond};
    };
    BenchCompare(side("BM_PageRenderCold", BM_PageRenderCold),
                 side("BM_QImageScaledThenDrawn", BM_QImageScaledThenDrawn));
    BenchCompare(side("BM_PageRenderWarm", BM_PageRenderWarm),
                 side("BM_QPainterDrawsThePicture", BM_QPainterDrawsThePicture));
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return TBenchPairs::Instance().Run(argc, argv);
}
