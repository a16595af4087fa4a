// The photo book's design step in the real window over labsim: opened on a
// 100-page book against a 20-page book, and a background applied to all
// pages of each. The step paints only the spread shown and the overview
// repaints once, so the 100-page book's figures stay near the 20-page book's
// (the background's page updates grow with the book, the painting does not).

#include "app/testsupport/station_scenes.h"
#include "bench/bench_ratio.h"
#include "design/album/ctrl_design_album.h"
#include "foundation/tools/process_random.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/images/order_image.h"
#include "order/products/album_product.h"
#include "order/workflow/album_workflow_data.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/tab_control.h"
#include "screens/sizes/testsupport/album_scenes.h"
#include "shell/main/main_navi.h"
#include "shell/testsupport/screen_harness.h"
#include "sources/disk/order_image_file.h"
#include "sources/media/workflow_data_source.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Times two user actions on a photo book, each registered as a 100-page side against a 20-page
// side. main builds one shared world, a window and its pictures, before any benchmark runs, and
// the benchmarks reach it through a global pointer. Each iteration first builds a new book with
// the clock stopped, then opens the design step or applies a background, pumping the event loop
// until the window settles and rendering it. A failed setup skips the benchmark with an error
// instead of recording a time.
const QString kHome = QStringLiteral("TabItem_1000homeProducts.kiosk");

struct TWorld
{
    // Before the window: its bitmap queue may still be loading one of them
    // when the window goes.
    std::vector<std::unique_ptr<TOrderImageFile>> pictures;
    // Members are destroyed in reverse order, so the harness goes first and the pictures outlive
    // it.
    TScreenHarness harness;
};

// Owned by main and null until it fills it; window() dereferences it unchecked, so nothing here
// may run earlier.
TWorld* gWorld = nullptr;

TMainNavi& window()
{
    return *gWorld->harness.Window();
}

// A built book of that many printed pages, the current one; the step not open.
bool bookReady(int printedPages)
{
    TMainNavi& w = window();
    // Returning to the home products step leaves the design step opened by the previous iteration,
    // so the next opening is a real one.
    w.goWorkflowStep(wsTileChoiceHomeProducts, false, false);
    gWorld->harness.PumpUntil([&] { return w.IsGuiReady() && !w.TabControlMain().TransitionRunning(); });
    // The same seed before each build, so draws from this generator do not vary between iterations
    // or book sizes.
    TProcessRandom::SetSeed(4242);
    TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&w)->SetphotoSourceChoice(psc_demo);
    std::vector<TOrderImageBase*> list;
    // The list only borrows the pictures; gWorld keeps ownership.
    for (auto& p : gWorld->pictures)
        list.push_back(p.get());
    TAlbumProduct* book = DemoBookStart(w, kDemoBookVariable, list);
    if (!book)
        return false;
    book->Album()->SetNombrePagesMaxi(100);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(&w);
    data->SetnbPagesForBuild(printedPages);
    data->BuildAlbumIfEmpty();
    // The page list holds four entries more than the printed pages: 100 gives 104, 20 gives 24.
    // Any other count is reported as a failed build.
    return book->CustomizedAlbumPageList()->GetCount() == printedPages + 4;
}

// The step opened and its first frame painted.
std::shared_ptr<TCtrlDesignAlbum> stepOpen()
{
    TMainNavi& w = window();
    w.goWorkflowStep(wsDesignAlbum, false, false);
    std::shared_ptr<TCtrlDesignAlbum> step;
    gWorld->harness.PumpUntil([&] {
        // Looked up again at each poll, since the active step changes while the window navigates;
        // it stays null if the design step never becomes active.
        step = std::dynamic_pointer_cast<TCtrlDesignAlbum>(w.ActiveStep());
        return step && w.IsGuiReady() && !w.TabControlMain().TransitionRunning();
    });
    if (step) {
        step->goToPageIndex(6);
        RenderForm(w);
    }
    return step;
}

// The timed part is stepOpen alone: navigation, the wait for the transition to end, the page
// change and the render.
void openBook(benchmark::State& state, int printedPages)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!bookReady(printedPages)) {
            state.SkipWithError("the book was not built");
            break;
        }
        state.ResumeTiming();
        if (!stepOpen()) {
            state.SkipWithError("the design step did not open");
            break;
        }
    }
}

void backgroundAll(benchmark::State& state, int printedPages)
{
    for (auto _ : state) {
        state.PauseTiming();
        // stepOpen is not tried when the book failed, so a null step covers both failures.
        std::shared_ptr<TCtrlDesignAlbum> step = bookReady(printedPages) ? stepOpen() : nullptr;
        if (!step) {
            state.SkipWithError("the design step did not open");
            break;
        }
        step->ButtonOptionsCategoryBackground->Click();
        const std::vector<TBgAlbumData*> backgrounds = step->backgroundList();
        // At least two backgrounds are needed because the timed part applies the one at index 1.
        if (!step->CtrlBackground() || backgrounds.size() < 2) {
            state.SkipWithError("no background to choose");
            break;
        }
        step->CheckBoxBackgroundAll->SetIsChecked(true);
        state.ResumeTiming();
        step->onBgAlbumSelectedChanged(step->CtrlBackground(), backgrounds[1]);
        // The page updates run as a queued task, so the clock must cover the wait for it as well
        // as the render.
        gWorld->harness.PumpUntil([&] { return !step->OpAddTask()->IsWaitingForExec() && window().IsGuiReady(); });
        RenderForm(window());
    }
}

void BM_DesignAlbumOpen100Pages(benchmark::State& state) { openBook(state, 100); }
void BM_Yardstick_DesignAlbumOpen20Pages(benchmark::State& state) { openBook(state, 20); }
void BM_DesignAlbumBackgroundAll100Pages(benchmark::State& state) { backgroundAll(state, 100); }
void BM_Yardstick_DesignAlbumBackgroundAll20Pages(benchmark::State& state) { backgroundAll(state, 20); }

// Runs before main, when gWorld is still null: it only registers the functions, which are called
// from RunAll.
const bool kRegistered = [] {
    BenchCompare({"BM_DesignAlbumOpen100Pages", BM_DesignAlbumOpen100Pages, 1, benchmark::kMillisecond, 3},
                 {"BM_Yardstick_DesignAlbumOpen20Pages", BM_Yardstick_DesignAlbumOpen20Pages, 1,
                  benchmark::kMillisecond, 3});
    BenchCompare({"BM_DesignAlbumBackgroundAll100Pages", BM_DesignAlbumBackgroundAll100Pages, 1,
                  benchmark::kMillisecond, 3},
                 {"BM_Yardstick_DesignAlbumBackgroundAll20Pages", BM_Yardstick_DesignAlbumBackgroundAll20Pages, 1,
                  benchmark::kMillisecond, 3});
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which chooses its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TBenchPairs::Instance().Initialize(argc, argv);
    RegisterStationScenes();
    try {
        gWorld = new TWorld;
        gWorld->harness.Render(kHome);
        const QFileInfoList files = QDir(gWorld->harness.DemoPicturesPath())
                                        .entryInfoList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
        // Files are reused in turn when there are fewer than 24: with 10 files, bench-13 takes
        // file 3. The empty check also keeps the modulo from dividing by zero.
        for (int i = 0; i < 24 && !files.isEmpty(); ++i) {
            gWorld->pictures.push_back(std::make_unique<TOrderImageFile>(
                QStringLiteral("bench-%1").arg(i), files.at(i % files.size()).absoluteFilePath()));
            (void)gWorld->pictures.back()->ImageSize();
            gWorld->pictures.back()->SortAndDesignInfoPreLoad();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the station did not start: %s\n", e.what());
        // If the TWorld constructor threw, gWorld is still null and the delete does nothing.
        delete gWorld;
        return 1;
    }
    TBenchPairs::Instance().RunAll();
    benchmark::Shutdown();
    // Deleted by hand while app still exists, since the window must not outlive QApplication.
    delete gWorld;
    gWorld = nullptr;
    return 0;
}
