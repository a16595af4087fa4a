/*
 * Builds a photo book from the demonstration pictures and registers scenes of its design step at
 * chosen pages. Each scene runs the same recipe: fix the random seed, load twelve pictures, start
 * the book, go to the design step, wait for it to settle, then turn to the page. The seed must be
 * set before the book is started, or its layouts would differ from the stored pictures. What can't
 * be built throws EScreenHarness.
 */
#include "design/testsupport/design_album_scenes.h"

#include "design/album/ctrl_design_album.h"
#include "foundation/tools/process_random.h"
#include "order/base/ctrl_screen_base.h"
#include "order/images/order_image.h"
#include "order/workflow/album_workflow_data.h"
#include "platform/gui/styled/tab_control.h"
#include "screens/sizes/testsupport/album_scenes.h"
#include "shell/main/main_navi.h"
#include "shell/testsupport/screen_harness.h"
#include "sources/disk/order_image_file.h"
#include "sources/media/workflow_data_source.h"

#include <QDir>
#include <memory>
#include <vector>

namespace {

// The demonstration book built from the demonstration pictures, its design
// step open on the spread of pageIndex (the back cover for -2).
void bookDesignOpen(TScreenSceneRun& run, int pageIndex)
{
    TMainNavi& w = run.window;
    // The build draws backgrounds and layouts at random: the same draw each run.
    TProcessRandom::SetSeed(4242);
    TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&w)->SetphotoSourceChoice(psc_demo);
    // Static, because the book is given plain pointers to these pictures and its window may
    // outlive this call. Each scene adds twelve more.
    static std::vector<std::unique_ptr<TOrderImageFile>> held;
    std::vector<TOrderImageBase*> pictures;
    const QFileInfoList files = QDir(run.harness.DemoPicturesPath())
                                    .entryInfoList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        throw EScreenHarness("no demonstration picture");
    // Twelve pictures are made however few files there are, by going round the list: with five
    // files, i = 5 takes the first again. The names book-0 to book-11 stay distinct even when the
    // file repeats. QDir::Name sorts the files, so the sequence doesn't depend on the disk.
    for (int i = 0; i < 12; ++i) {
        const QFileInfo& f = files.at(i % files.size());
        held.push_back(std::make_unique<TOrderImageFile>(QStringLiteral("book-%1").arg(i), f.absoluteFilePath()));
        (void)held.back()->ImageSize();
        held.back()->SortAndDesignInfoPreLoad();
        pictures.push_back(held.back().get());
    }
    if (!DemoBookStart(w, kDemoBookVariable, pictures))
        throw EScreenHarness("the demonstration shop has no book 5001");
    w.goWorkflowStep(wsDesignAlbum, false, true);
    std::shared_ptr<TCtrlDesignAlbum> step;
    // Waits for the page transition to end as well as for the step, so that the page is turned on
    // a tab at rest. The shared pointer keeps the step alive for the lines below.
    run.harness.PumpUntil([&] {
        step = std::dynamic_pointer_cast<TCtrlDesignAlbum>(w.ActiveStep());
        return step && !w.TabControlMain().TransitionRunning();
    });
    if (!step)
        throw EScreenHarness("the book's design step did not open");
    // -2 becomes the step's entry count, known only once the book is built; other values go
    // through unchanged.
    step->goToPageIndex(pageIndex == -2 ? step->EntryCount() : pageIndex);
}

} // namespace

void RegisterDesignAlbumScenes()
{
    const QString goldens = QStringLiteral(LC_DESIGN_ALBUM_GOLDENS_DIR);
    const QString tab = QStringLiteral("TabItem_4420designAlbum");
    const QSize size(1280, 800);
    const struct
    {
        const char* variant;
        TScreenDesign design;
        int pageIndex;
    } scenes[] = {
        {"kiosk.front", TScreenDesign::Kiosk, 0},
        {"kiosk.spread", TScreenDesign::Kiosk, 6},
        {"kiosk.back", TScreenDesign::Kiosk, -2},
        {"mobile.page", TScreenDesign::Mobile, 5},
    };
    for (const auto& s : scenes) {
        // Copied out so that the recipe holds a plain number: the scenes table is local and gone
        // by the time the recipe runs.
        const int index = s.pageIndex;
        TScreenScene scene{tab + QLatin1Char('.') + QLatin1String(s.variant), s.design, tab, goldens, size,
                           [index](TScreenSceneRun& run) { bookDesignOpen(run, index); }};
        scene.paintsToBeReady = true;
        AddScreenScene(scene);
    }
}
