// The media-source data: browsing a medium of 5,000 small pictures (header
// read and date sort) against a plain directory walk that reads the same
// headers and sorts by the same dates; feeding 10,000 pictures to two lists
// against handing them over in a plain loop.

#include "bench/bench_ratio.h"
#include "foundation/tasks/main_thread.h"
#include "order/base/ctrl_screen_base.h"
#include "order/testsupport/order_test_main_frame.h"
#include "sources/disk/kvfs_folder_disk.h"
#include "sources/media/workflow_data_source.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {

// Compares the media-source data with plain loops doing the same work, once for browsing and once
// for feeding. All benchmarks share one world, which holds small JPEG files on disk, an in-memory
// folder and the data source. The browse pair builds its own list from the disk files in each
// iteration, while the feed pair needs the in-memory folder already added to the source. For that
// reason main adds it, waits until it is browsed and checks its picture count before running
// anything.
constexpr int kFolders = 50;
constexpr int kPerFolder = 100;
constexpr int kBrowsed = kFolders * kPerFolder;
constexpr int kFed = 10000;

// 10,000 pictures held in memory, listed by index.
class TMemoryFolder : public TKVfsFolderAdvWithFolderDicoBase
{
public:
    using TKVfsFolderAdvWithFolderDicoBase::TKVfsFolderAdvWithFolderDicoBase;
    QString fmxStyle() const override { return {}; }
    bool HasImagesInSubFolders() override { return true; }
    // Makes a new picture on each call for indices 0 to 9999 and returns null from 10000 on. The
    // check in main relies on this giving exactly kFed pictures.
    TOrderImagePtr SubImageByIndice(int index) override
    {
        if (index >= kFed)
            return nullptr;
        return std::make_unique<TStubPicture>(QStringLiteral("mem:\\p%1").arg(index));
    }
    TOrderImagePtr subImageBySubId(const QString&) override { return nullptr; }
};

// Counts what it is given; the feed is over when both lists have all.
class TCountingTarget : public IDataSourceImgTarget
{
public:
    void ImageFeedStart() override {}
    void ImageFeedReset(TPhotoSourceGroupBy) override { fCount = 0; }
    void ImageFeed(const IDataSourceImgRepositoryPtr&, TOrderImageBase* picture) override
    {
        benchmark::DoNotOptimize(picture);
        // Testing for equality wakes the waiting thread once, at the last expected picture,
        // instead of at every picture after it.
        if (++fCount == kFed)
            TMainThread::NotifyWaiters();
    }
    void ImageFeedEnd() override {}
    // Atomic because the benchmark polls the count while the feed may still be raising it.
    std::atomic<int> fCount{0};
};

struct TWorld {
    TWorld()
    {
        for (int f = 0; f < kFolders; ++f)
            for (int i = 0; i < kPerFolder; ++i) {
                // Folder 3, picture 12 becomes /medium/DCIM/003/IMG_0012.jpg; the zero padding
                // keeps names the same length.
                const QString p = tmp.path() + QStringLiteral("/medium/DCIM/%1/IMG_%2.jpg").arg(f, 3, 10, QChar('0')).arg(i, 4, 10, QChar('0'));
                // At 160 x 128 each picture just meets the 128-pixel minimum of the plain walk, so
                // a smaller height here would make that benchmark report missing pictures. The hue
                // varies with folder and index: folder 49, picture 99 gives 442 % 360 = 82.
                PictureFixtures::Save(p, PictureFixtures::Plain(160, 128, QColor::fromHsv((f * 7 + i) % 360, 200, 200)),
                                      "JPG", 70);
            }
        medium = std::make_shared<TKVfsFolderDiskRoot>(&frame, QStringLiteral("demo:"), tmp.path() + "/medium",
                                                       nullptr, 12);
        source = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&frame);
        memory = std::make_shared<TMemoryFolder>(&frame, nullptr, QStringLiteral("mem:"));
    }
    ~TWorld()
    {
        // The frame's entry is cleared before this reference is dropped, while the frame and both
        // folders still exist.
        frame.setWorkflowData(typeid(TWorkflowDataSource), nullptr);
        source.reset();
    }
    // Runs the frame's queued tasks on the calling thread while the queue works, waiting at most 5
    // ms between rounds so that newly queued tasks are not left standing. The last run after the
    // loop picks up tasks queued just before the queue went idle.
    void waitIdle(TThreadTaskQueue& q)
    {
        while (q.Busy()) {
            frame.RunQueuedTasks();
            TMainThread::WaitUntil([&] { return !q.Busy(); }, std::chrono::milliseconds(5));
        }
        frame.RunQueuedTasks();
    }

    QTemporaryDir tmp;
    // Members are destroyed in reverse order, so the folders and the source, which are built with
    // a pointer to this frame, must stay declared after it.
    TOrderTestMainFrame frame;
    IKVfsFolderPtr medium;
    IKVfsFolderPtr memory;
    std::shared_ptr<TWorkflowDataSource> source;
};

TWorld& World()
{
    // Created on first use and never deleted, so no teardown runs after the application object in
    // main is gone.
    static auto* w = new TWorld;
    return *w;
}

void BM_BrowseRepository5000(benchmark::State& state)
{
    TWorld& w = World();
    for (auto _ : state) {
        // A new repository for each iteration makes every browse start from an empty list. It also
        // has to outlive byDate, which holds plain pointers to its pictures.
        auto repo = std::make_shared<TDataSourceImgRepository>(w.source.get(), w.medium);
        repo->BrowseStart();
        w.waitIdle(w.source->repositoryTaskQueue());
        std::vector<std::pair<QDateTime, TOrderImageBase*>> byDate;
        for (int i = 0; i < repo->GetImageCount(); ++i) {
            TOrderImageBase* p = repo->GetImage(i);
            byDate.emplace_back(p->ImageDate(), p);
        }
        std::stable_sort(byDate.begin(), byDate.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        if (byDate.size() != kBrowsed)
            state.SkipWithError("pictures missing");
        benchmark::DoNotOptimize(byDate.data());
    }
}

void BM_PlainWalkHeaderRead5000(benchmark::State& state)
{
    TWorld& w = World();
    const QString top = w.tmp.path() + "/medium";
    for (auto _ : state) {
        std::vector<std::pair<QDateTime, QString>> byDate;
        for (QDirIterator it(top, {"*.jpg"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            // Asking only for the size lets the reader take it from the header without decoding
            // the pixels.
            const QSize s = QImageReader(path).size();
            if (s.width() >= 128 && s.height() >= 128)
                byDate.emplace_back(QFileInfo(path).lastModified(), path);
        }
        std::stable_sort(byDate.begin(), byDate.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        if (byDate.size() != kBrowsed)
            state.SkipWithError("pictures missing");
        benchmark::DoNotOptimize(byDate.data());
    }
}

void BM_FeedTwoLists10000(benchmark::State& state)
{
    TWorld& w = World();
    for (auto _ : state) {
        auto a = std::make_shared<TCountingTarget>();
        auto b = std::make_shared<TCountingTarget>();
        w.source->registerControlToFeed(a);
        w.source->registerControlToFeed(b);
        // Full counts alone do not end the wait: the feed queue must also be idle, so that its
        // work is over before the targets are unregistered. The 2 ms limit makes the loop look at
        // all three conditions again even if no wake-up comes.
        while (a->fCount < kFed || b->fCount < kFed || w.source->feedCtrlTaskQueue().Busy())
            TMainThread::WaitUntil([&] { return a->fCount >= kFed && b->fCount >= kFed; },
                                   std::chrono::milliseconds(2));
        w.source->unregisterControlToFeed(a);
        w.source->unregisterControlToFeed(b);
        // Runs what the feed left queued, so it does not spill into the next iteration.
        w.frame.RunQueuedTasks();
    }
}

void BM_PlainLoopTwoLists10000(benchmark::State& state)
{
    TWorld& w = World();
    // Relies on main having added the in-memory folder as the first repository. The pictures are
    // collected ahead of the timed loop, so only the handing over is measured.
    IDataSourceImgRepositoryPtr repo = w.source->Repositories().front();
    std::vector<TOrderImageBase*> pictures;
    for (int i = 0; i < repo->GetImageCount(); ++i)
        pictures.push_back(repo->GetImage(i));
    for (auto _ : state) {
        auto a = std::make_shared<TCountingTarget>();
        auto b = std::make_shared<TCountingTarget>();
        std::vector<IDataSourceImgTargetPtr> lists{a, b};
        for (TOrderImageBase* p : pictures)
            for (auto& l : lists)
                l->ImageFeed(repo, p);
        benchmark::DoNotOptimize(a->fCount.load() + b->fCount.load());
    }
}

// Runs during static initialization, so the pairs are known before main starts them. The count
// given with each benchmark is the number of pictures one iteration handles, 5,000 for browsing
// and 10,000 for feeding.
const bool kRegistered = [] {
    BenchCompare({"BM_BrowseRepository5000", BM_BrowseRepository5000, kBrowsed, benchmark::kMicrosecond},
                 {"BM_PlainWalkHeaderRead5000", BM_PlainWalkHeaderRead5000, kBrowsed, benchmark::kMicrosecond});
    BenchCompare({"BM_FeedTwoLists10000", BM_FeedTwoLists10000, kFed, benchmark::kMicrosecond},
                 {"BM_PlainLoopTwoLists10000", BM_PlainLoopTwoLists10000, kFed, benchmark::kMicrosecond});
    return true;
}();

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object is built, because Qt picks its platform plugin
    // there; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TBenchPairs::Instance().Initialize(argc, argv);
    TWorld& w = World();
    if (!w.source->deviceBrowseAdd(w.memory)) {
        std::fprintf(stderr, "the memory medium was not added\n");
        return 1;
    }
    // Browsing goes on in the task queue after the folder is added, so the count below is only
    // final once that queue is idle.
    w.waitIdle(w.source->repositoryTaskQueue());
    if (w.source->Repositories().front()->GetImageCount() != kFed) {
        std::fprintf(stderr, "the memory medium holds %d pictures\n", w.source->Repositories().front()->GetImageCount());
        return 1;
    }
    TBenchPairs::Instance().RunAll();
    benchmark::Shutdown();
    return 0;
}
