// Entering the photo-book size step: the first paint of its styled tiles
// builds the preview book of every tile in view on the main thread (each
// tile's cover is the first page of a book built for it). The yardstick
// repaints the same page once the previews exist and their covers are
// loaded, in the same real window over labsim. The ratio is what the
// customer waits for on entering the step.

#include "app/testsupport/station_scenes.h"
#include "foundation/tools/process_random.h"
#include "order/base/ctrl_screen_base.h"
#include "labservice/contract/records.h"
#include "platform/gui/screenshot.h"
#include "screens/albums/album_choice.h"
#include "shell/testsupport/screen_harness.h"
#include "sources/media/workflow_data_source.h"

#include "bench_ratio.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

const QString kScene = QStringLiteral("TabItem_3410albumSize.kiosk");

struct TSizePageBench
{
    TSizePageBench()
    {
        RegisterStationScenes();
        harness = std::make_unique<TScreenHarness>();
        harness->Render(kScene);
        window = harness->Window();
        if (!step())
            throw std::runtime_error("the book size step is not in front");
        reopen();
        RenderForm(*window);
        std::printf("%zu of %zu size tiles with a preview book after the first paint\n", previewsBuilt(),
                    tiles().size());
        if (previewsBuilt() == 0)
            throw std::runtime_error("the first paint built no preview book");
    }

    std::shared_ptr<TCtrlProductSizeAlbum> step() const
    {
        return std::dynamic_pointer_cast<TCtrlProductSizeAlbum>(window->ActiveStep());
    }
    std::vector<TProductAlbumSizeButton*> tiles() const
    {
        std::vector<TProductAlbumSizeButton*> out;
        if (auto s = step())
            for (TCtrlPagingTileChoiceButton* t : s->Tiles())
                if (auto* b = dynamic_cast<TProductAlbumSizeButton*>(t))
                    out.push_back(b);
        return out;
    }
    std::size_t previewsBuilt() const
    {
        std::size_t n = 0;
        for (TProductAlbumSizeButton* t : tiles())
            n += t->HasPreview() ? 1 : 0;
        return n;
    }
    // The page settled: every cover asked for loaded.
    void settle() { waitFor(QStringLiteral("TabItem_3410albumSize")); }
    // The step entered again as the scene enters it, from the home step with
    // a fresh order: fresh tiles, no preview yet.
    void reopen()
    {
        window->popupCloseAll();
        window->orderCancelAndUserPrefReset();
        waitFor(QStringLiteral("TabItem_1000homeProducts"));
        TProcessRandom::SetSeed(4242);
        TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(window)->SetphotoSourceChoice(psc_demo);
        window->setWorkflowType(TWorkflowAlbum);
        window->goWorkflowStep(wsProductSizeAlbum, false, true);
        waitFor(QStringLiteral("TabItem_3410albumSize"));
        if (!step() || tiles().empty())
            throw std::runtime_error("the book size step shows no tile");
        // The tiles' style comes from the event loop, between paints.
        if (!harness->PumpUntil([&] {
                for (TProductAlbumSizeButton* t : tiles())
                    if (t->StyleLookupNeeded() || !t->DrawLayout())
                        return false;
                return true;
            }))
            throw std::runtime_error("the size tiles never got their style");
    }
    // Also the page's slide over: what the customer sees entering the step.
    void waitFor(const QString& shows)
    {
        QString reason;
        if (!harness->PumpUntil([&] { return (reason = harness->NotReadyReason(shows)).isEmpty(); }))
            throw std::runtime_error(shows.toStdString() + " never got ready: " + reason.toStdString());
    }

    std::unique_ptr<TScreenHarness> harness;
    TMainNavi* window = nullptr;
};

TSizePageBench& sizePageBench()
{
    static auto* bench = new TSizePageBench;
    return *bench;
}

void BM_SizePageFirstPaint(benchmark::State& state)
{
    TSizePageBench& b = sizePageBench();
    for (auto _ : state) {
        state.PauseTiming();
        b.reopen();
        if (b.previewsBuilt() != 0) {
            state.SkipWithError("a preview book was built before the first paint");
            break;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(RenderForm(*b.window).constBits());
        state.PauseTiming();
        if (b.previewsBuilt() == 0) {
            state.SkipWithError("the first paint built no preview book");
            break;
        }
        b.settle();
        state.ResumeTiming();
    }
}

void BM_Yardstick_SizePageRepaint(benchmark::State& state)
{
    TSizePageBench& b = sizePageBench();
    // Outside the timed loop: the page with its previews and their covers.
    b.reopen();
    RenderForm(*b.window);
    b.settle();
    RenderForm(*b.window);
    b.settle();
    const std::size_t built = b.previewsBuilt();
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderForm(*b.window).constBits());
    if (b.previewsBuilt() != built || built == 0)
        state.SkipWithError("the repaint did not find the previews it was given");
}

const bool kRegistered = [] {
    BenchCompare(TBenchSide{"BM_SizePageFirstPaint", BM_SizePageFirstPaint, 1, benchmark::kMillisecond},
                 TBenchSide{"BM_Yardstick_SizePageRepaint", BM_Yardstick_SizePageRepaint, 1, benchmark::kMillisecond});
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        sizePageBench();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_album_size_paint: %s\n", e.what());
        return 1;
    }
    return TBenchPairs::Instance().Run(argc, argv);
}
