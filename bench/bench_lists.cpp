// The picture list on a 1920x1080 window holding 20,000 thumbnails in 100
// folders: feeding the tree, one whole layout pass (every slice), the paint
// of one frame while scrolling through it, and a feed from another thread
// until the list, ticking by itself in the event loop, has laid it all out.
// Yardsticks do the least for the same result: the same paths in a sorted
// map, the same rectangles in a flat loop, the visible thumbnails drawn
// straight with QPainter, and the same feed followed by one pass run straight.

#include "foundation/tasks/main_thread.h"
#include "foundation/tools/file_tools.h"
#include "listviews/testsupport/list_test_frame.h"
#include "listviews/varlist/thumb_list_view.h"
#include "listviews/varlist/var_resize_ctx.h"
#include "order/bitmapcache/testsupport/bitmap_cache_fakes.h"
#include "platform/gui/form.h"
#include "platform/gui/styled/scroll_box.h"

#include "bench_ratio.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QGraphicsScene>
#include <QPainter>
#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFolders = 100;
constexpr int kPerFolder = 200;
constexpr int kItems = kFolders * kPerFolder;
// Thumbnails share this many pictures, so the cache holds every one of them.
constexpr int kPictures = 300;
// Frames of the scroll: three quarters of a screen apart.
constexpr int kFrames = 40;

QString itemPath(int f, int i)
{
    return QDir::separator() + QStringLiteral("2026%1").arg(f, 4, 10, QLatin1Char('0')) + QDir::separator()
           + QStringLiteral("IMG_%1.JPG").arg(i);
}

struct TListBench
{
    // `ticking`: the list runs its passes from its own timers.
    explicit TListBench(bool ticking = false)
    {
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        for (int i = 0; i < kPictures; ++i)
            pictures.push_back(std::make_unique<TFakeImageSource>());
        form.SetClientSize(kWidth, kHeight);
        box = new TVertScrollBox(&form);
        box->SetBounds(0, 0, kWidth, kHeight);
        box->SetShowScrollBars(false);
        box->SetParent(&form);
        list = new TKVguiVarSizeThumbList(&form, &frame, &queue);
        list->SetBounds(0, 0, kWidth, kHeight);
        list->SetParent(box);
        if (!ticking)
            list->ListClose(); // the benchmark drives the passes itself
    }

    bool laidOut() const
    {
        return !list->CalcRunning() && !list->RootFolder()->SizeToCalc() && list->isGuiReady();
    }

    void feed()
    {
        for (int f = 0; f < kFolders; ++f)
            for (int i = 0; i < kPerFolder; ++i) {
                auto item = list->itemByPath(itemPath(f, i), vf_createIfNot);
                item->SetData(pictures[size_t((f * kPerFolder + i) % kPictures)].get());
                item->InitializationEnd();
            }
        for (const TVarItemRef& dir : list->RootFolder()->enumSnapshot())
            static_cast<TKVguiVarSizeFolderBase*>(dir.get())->SetExpanded(true);
    }

    void layout()
    {
        while (list->CalcRunning() || list->RootFolder()->SizeToCalc())
            list->calcSizeStep();
    }

    float framePos(int frameIndex) const { return float(frameIndex) * kHeight * 3 / 4; }

    void render(QImage& target)
    {
        QPainter p(&target);
        form.Scene()->render(&p, QRectF(0, 0, kWidth, kHeight), QRectF(0, 0, kWidth, kHeight));
    }

    // Paints every frame until each thumbnail it shows is loaded.
    void warm(QImage& target)
    {
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < kFrames; ++i) {
                box->SetViewportPosition(TPointF(0, framePos(i)));
                render(target);
                queue.RunAll();
                TMainThread::CheckSynchronize();
            }
    }

    std::vector<std::unique_ptr<TFakeImageSource>> pictures;
    TListTestFrame frame;
    TTestQueue queue;
    TForm form;
    TVertScrollBox* box = nullptr;
    TKVguiVarSizeThumbList* list = nullptr;
};

void BM_Feed20000Items(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<TListBench>();
        state.ResumeTiming();
        bench->feed();
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
}

void BM_Yardstick_SortedMap20000Paths(benchmark::State& state)
{
    const auto natural = [](const QString& a, const QString& b) { return TFileTools::naturalSort(a, b) < 0; };
    for (auto _ : state) {
        std::map<QString, std::map<QString, int, decltype(natural)>, decltype(natural)> tree(natural);
        for (int f = 0; f < kFolders; ++f) {
            auto& dir = tree.try_emplace(QStringLiteral("2026%1").arg(f, 4, 10, QLatin1Char('0')), natural)
                            .first->second;
            for (int i = 0; i < kPerFolder; ++i)
                dir.emplace(QStringLiteral("IMG_%1.JPG").arg(i), i);
        }
        benchmark::DoNotOptimize(tree);
    }
}

void BM_LayoutPass20000Items(benchmark::State& state)
{
    TListBench bench;
    bench.feed();
    bench.layout();
    for (auto _ : state) {
        bench.list->askRecalcAll();
        bench.layout();
    }
    state.counters["height"] = bench.list->Height();
}

void BM_Yardstick_GridRects20000(benchmark::State& state)
{
    // The same flow: a title line per folder, then rows of 9 cells of 200 + 10.
    std::vector<QRectF> rects(kItems + 2 * kFolders);
    for (auto _ : state) {
        double y = 0;
        size_t n = 0;
        for (int f = 0; f < kFolders; ++f) {
            rects[n++] = QRectF(0, y, kWidth, 40);
            y += 50;
            for (int i = 0; i < kPerFolder; ++i) {
                rects[n++] = QRectF((i % 9) * 210, y + (i / 9) * 210, 200, 200);
            }
            y += ((kPerFolder + 8) / 9) * 210;
            rects[n++] = QRectF(0, y, kWidth, 0);
        }
        benchmark::DoNotOptimize(rects.data());
    }
}

// Fed on another thread, as the media-source data feeds, while the main
// thread runs the event loop and with it the list's timers; timed until every
// thumbnail is placed.
void BM_TickedLayout20000Items(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<TListBench>(true);
        state.ResumeTiming();
        std::atomic<bool> fed{false};
        std::thread feeder([&] {
            bench->feed();
            fed = true;
        });
        // Wakes the loop often enough to see the end when it comes.
        QTimer poll;
        poll.start(1);
        while (!(fed && bench->laidOut()))
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        feeder.join();
        state.PauseTiming();
        benchmark::DoNotOptimize(bench->list->Height());
        bench.reset();
        state.ResumeTiming();
    }
}

void BM_Yardstick_FeedThenOnePass(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<TListBench>();
        state.ResumeTiming();
        std::thread feeder([&] { bench->feed(); });
        feeder.join();
        bench->layout();
        state.PauseTiming();
        benchmark::DoNotOptimize(bench->list->Height());
        bench.reset();
        state.ResumeTiming();
    }
}

struct TPaintBench
{
    TPaintBench() : target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied)
    {
        bench.feed();
        bench.layout();
        bench.warm(target);
    }
    TListBench bench;
    QImage target;
};

TPaintBench& paintBench()
{
    static auto* b = new TPaintBench;
    return *b;
}

void BM_PaintFrameScrolling(benchmark::State& state)
{
    TPaintBench& b = paintBench();
    int frame = 0;
    int drawn = 0;
    for (auto _ : state) {
        b.bench.box->SetViewportPosition(TPointF(0, b.bench.framePos(frame)));
        b.bench.render(b.target);
        drawn += b.bench.list->ThumbsDrawn();
        frame = (frame + 1) % kFrames;
    }
    state.counters["thumbs/frame"] = benchmark::Counter(double(drawn) / double(state.iterations()));
}

// What each frame shows: the thumbnails' bitmaps and where they go.
struct TFrameThumbs
{
    std::vector<std::pair<QRectF, QImage>> thumbs;
};

std::vector<TFrameThumbs> visibleThumbs(TPaintBench& b)
{
    std::vector<TFrameThumbs> frames(kFrames);
    TKVguiVarSizeThumbList* list = b.bench.list;
    for (int i = 0; i < kFrames; ++i) {
        const float top = b.bench.framePos(i);
        for (const TVarItemRef& dir : list->RootFolder()->enumSnapshot())
            for (const TVarItemRef& e : static_cast<TKVguiVarSizeFolderBase*>(dir.get())->enumSnapshot()) {
                const TRectF r = e->FinalViewRect(vrt_Item);
                if (r.bottom() < top || r.top() > top + kHeight)
                    continue;
                auto* src = static_cast<TImageSource*>(e->Data());
                auto bmp = b.bench.frame.BitmapCache(src, int(r.width()), int(r.height()), obm_sizeMax);
                if (!bmp->IsBitmapLoaded())
                    continue;
                frames[size_t(i)].thumbs.emplace_back(r.translated(0, -top), bmp->Bitmap()->Data().Image());
            }
    }
    return frames;
}

void BM_Yardstick_QPainterVisibleThumbs(benchmark::State& state)
{
    TPaintBench& b = paintBench();
    static const std::vector<TFrameThumbs> frames = visibleThumbs(b);
    int frame = 0;
    for (auto _ : state) {
        QPainter p(&b.target);
        p.fillRect(QRectF(0, 0, kWidth, kHeight), Qt::white);
        for (const auto& [rect, image] : frames[size_t(frame)].thumbs)
            p.drawImage(rect.topLeft(), image);
        frame = (frame + 1) % kFrames;
    }
}

const bool kRegistered = [] {
    BenchCompare(TBenchSide{"BM_Feed20000Items", BM_Feed20000Items, kItems, benchmark::kMicrosecond},
                 TBenchSide{"BM_Yardstick_SortedMap20000Paths", BM_Yardstick_SortedMap20000Paths, kItems,
                            benchmark::kMicrosecond});
    BenchCompare(TBenchSide{"BM_LayoutPass20000Items", BM_LayoutPass20000Items, kItems, benchmark::kMicrosecond},
                 TBenchSide{"BM_Yardstick_GridRects20000", BM_Yardstick_GridRects20000, kItems,
                            benchmark::kMicrosecond});
    BenchCompare(TBenchSide{"BM_TickedLayout20000Items", BM_TickedLayout20000Items, 1, benchmark::kMillisecond, 3},
                 TBenchSide{"BM_Yardstick_FeedThenOnePass", BM_Yardstick_FeedThenOnePass, 1, benchmark::kMillisecond,
                            3});
    BenchCompare(TBenchSide{"BM_PaintFrameScrolling", BM_PaintFrameScrolling, 1, benchmark::kMillisecond},
                 TBenchSide{"BM_Yardstick_QPainterVisibleThumbs", BM_Yardstick_QPainterVisibleThumbs, 1,
                            benchmark::kMillisecond});
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return TBenchPairs::Instance().Run(argc, argv);
}
