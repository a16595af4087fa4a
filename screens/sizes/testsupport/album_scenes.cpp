/*
 * Registers the screenshot scenes for the photo-book steps and the calendar overview. A scene puts
 * the window into a known state, moves to its step and, where previews are drawn from the bitmap
 * cache, pumps the harness until those bitmaps are loaded. Most book scenes go through bookOn,
 * which fixes the random seed, prepares the pictures, has DemoBookStart create the book and only
 * then enters the step. The pictures are held for the rest of the process, because books refer to
 * them by plain pointer.
 */
#include "screens/sizes/testsupport/album_scenes.h"

#include "foundation/tools/process_random.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/images/order_image.h"
#include "order/order/print_order.h"
#include "order/products/album_product.h"
#include "order/workflow/album_workflow_data.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "listviews/overview/overview_list.h"
#include "order/bitmapcache/order_bitmap.h"
#include "order/pages/customized_page.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/tab_control.h"
#include "screens/albums/album_layout.h"
#include "screens/overview/ctrl_overview.h"
#include "popups/help/ctrl_popup_help_info.h"
#include "shell/main/main_navi.h"
#include "sources/disk/order_image_file.h"
#include "shell/testsupport/screen_harness.h"
#include "sources/media/workflow_data_source.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

// Walks the album choices and builds a book from the first one whose id matches, filling in
// pictures and background before making it the current book. An unknown id returns null, with the
// workflow type already switched and no book added.
TAlbumProduct* DemoBookStart(TMainNavi& w, int albumId, const std::vector<TOrderImageBase*>& pictures)
{
    w.setWorkflowType(TWorkflowAlbum);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(&w);
    const auto choices = data->getChoiceAlbumProductList();
    for (TChoiceAlbumProduct* c : *choices) {
        if (c->album->AlbumPhotographeId() != albumId)
            continue;
        TAlbumProduct* b = w.GetOrder()->AlbumProductAdd(c->album, 1);
        for (TOrderImageBase* img : pictures)
            b->ImgsAvailableList()->Add(img);
        // There is no break, so if several ranges are marked default the last one wins, and if
        // none is the book keeps the range it had.
        for (TChoiceBackgroundRange* r : *c->choiceBackgroundRangeList)
            if (r->isDefault)
                b->SetBackgroundRange(r->backgroundRange);
        data->SetcurrentAlbumProduct(b);
        data->SetnbFramesPerPage(afpp_multi);
        return b;
    }
    return nullptr;
}

namespace {

void go(TMainNavi& w, TWorkflowType type, TWorkflowStep step)
{
    w.setWorkflowType(type);
    w.goWorkflowStep(step, false, true);
}

// Every spread in view painted from the bitmap cache (the harness waits for
// the queues, not for a list's previews).
void spreadsLoaded(TScreenSceneRun& run)
{
    TMainNavi& w = run.window;
    // The condition is evaluated again and again, so it has to cope with a window that is still
    // changing. Each pass renders the form first and then asks the cache for what that rendering
    // should show.
    run.harness.PumpUntil([&] {
        RenderForm(w);
        auto step = std::dynamic_pointer_cast<TCtrlOverviewAlbum>(w.ActiveStep());
        // Until the overview is the active step and its list has entries there is nothing to
        // judge, so waiting goes on.
        if (!step || !step->List() || step->List()->RootFolder()->Count() == 0)
            return false;
        const auto root = step->List()->RootFolder();
        int seen = 0;
        for (int i = 0; i < root->Count(); ++i) {
            auto* e = dynamic_cast<TKZTguiOverviewBaseItem*>(root->GetItem(i).get());
            auto* ctrl = e ? dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(e->Ctrl()) : nullptr;
            // Spreads without a visible, laid-out control are passed over; they are out of view
            // and must not hold up the scene.
            if (!ctrl || !ctrl->DrawLayout() || !ctrl->Visible())
                continue;
            ++seen;
            for (TCustomizedPageBase* page : e->pages()) {
                // The request uses the layout's size rounded to whole pixels, so a width of 412.5
                // asks for 413. One page still missing is enough to wait for another pass.
                const auto bmp = w.BitmapCache(page, qint32(std::lround(ctrl->DrawLayout()->Width())),
                                               qint32(std::lround(ctrl->DrawLayout()->Height())), obm_sizeMax);
                if (!bmp || !bmp->IsBitmapLoaded())
                    return false;
            }
        }
        // If every item was skipped, no bitmap was found missing either; counting the spreads
        // keeps that case from passing as loaded.
        return seen > 0;
    });
}

// Both pages of every tile's preview spread in the bitmap cache.
void tilePreviewsLoaded(TScreenSceneRun& run)
{
    TMainNavi& w = run.window;
    auto loaded = [&](TLayout* layout, TAlbumProduct* preview) {
        // The loop below reads indices 3 and 4, so a preview needs at least five pages. A shorter
        // one counts as not ready yet.
        if (!layout || !preview || preview->GetPagesList()->GetCount() < 5)
            return false;
        for (int i = 3; i < 5; ++i) {
            // The two pages share the tile's layout side by side, so each is requested at half its
            // width: a layout 300 wide asks for bitmaps 150 wide.
            const auto bmp = w.BitmapCache(preview->GetPagesList()->GetItem(i), qint32(std::lround(layout->Width() / 2)),
                                           qint32(std::lround(layout->Height())), obm_sizeMax);
            if (!bmp || !bmp->IsBitmapLoaded())
                return false;
        }
        return true;
    };
    run.harness.PumpUntil([&] {
        RenderForm(w);
        // Two steps show such previews, each with its own tile class. While any other step is
        // active the final return false keeps the harness pumping, which covers the time before
        // the requested step arrives.
        if (auto theme = std::dynamic_pointer_cast<TCtrlAlbumTheme>(w.ActiveStep())) {
            if (theme->Tiles().empty() || !theme->isGuiReady())
                return false;
            // Hidden theme tiles are left out of the check, as are tiles of another class.
            for (TCtrlPagingTileChoiceButton* t : theme->Tiles())
                if (auto* b = dynamic_cast<TBackgroundRangeButton*>(t); b && b->Visible() && !loaded(b->DrawLayout(), b->AlbumPreview()))
                    return false;
            return true;
        }
        if (auto perPage = std::dynamic_pointer_cast<TCtrlAlbumFramesPerPage>(w.ActiveStep())) {
            TTileButtonList* tiles = perPage->buttonsGet();
            if (!tiles || tiles->empty() || !perPage->isGuiReady())
                return false;
            // Unlike the theme step, this check does not look at visibility: every frames-per-page
            // button must have its preview loaded.
            for (TButton* t : *tiles)
                if (auto* b = dynamic_cast<TAlbumFramesPerPageButton*>(t); b && !loaded(b->DrawLayout(), b->AlbumPreview()))
                    return false;
            return true;
        }
        return false;
    });
}

// The harness's demonstration pictures as files of the order.
std::vector<TOrderImageBase*> demoFiles(TScreenSceneRun& run, int count)
{
    // Owns the pictures beyond this call, since the returned pointers own nothing. Growth of the
    // vector moves the unique_ptrs but not the objects, so pointers handed out by earlier scenes
    // stay valid.
    static std::vector<std::unique_ptr<TOrderImageFile>> held;
    std::vector<TOrderImageBase*> out;
    // Sorting by name gives the same pictures in the same order on each run, which a comparison of
    // screenshots depends on.
    const QFileInfoList files =
        QDir(run.harness.DemoPicturesPath()).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (int i = 0; i < count; ++i) {
        // Files are reused in turn when there are fewer than asked for: with five files, picture 5
        // takes file 0 again but gets its own id, demo-5. The modulo needs at least one file,
        // which bookOn checks beforehand.
        const QFileInfo& f = files.at(i % files.size());
        held.push_back(std::make_unique<TOrderImageFile>(QStringLiteral("demo-%1").arg(i), f.absoluteFilePath()));
        out.push_back(held.back().get());
    }
    for (TOrderImageBase* img : out) {
        (void)img->ImageSize();
        img->SortAndDesignInfoPreLoad();
    }
    return out;
}

void bookOn(TScreenSceneRun& run, int albumId, int pictures, TWorkflowStep step)
{
    // The builds draw backgrounds and layouts at random: the same draw each run.
    TProcessRandom::SetSeed(4242);
    TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&run.window)->SetphotoSourceChoice(psc_demo);
    const QFileInfoList files = QDir(run.harness.DemoPicturesPath()).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files);
    // Must come before demoFiles, which would otherwise divide by zero. Scenes that ask for no
    // pictures run without any demonstration files.
    if (pictures > 0 && files.isEmpty())
        throw EScreenHarness("no demonstration picture");
    const std::vector<TOrderImageBase*> demo = pictures > 0 ? demoFiles(run, pictures) : std::vector<TOrderImageBase*>();
    DemoBookStart(run.window, albumId, demo);
    go(run.window, TWorkflowAlbum, step);
    // Only these two steps draw book previews on their tiles. The page-count step needs no wait of
    // its own and returns just below.
    if (step == wsAlbumTheme || step == wsAlbumFramesPerPage)
        tilePreviewsLoaded(run);
    if (step != wsOverviewAlbum)
        return;
    // The page-order hint read: the book's spreads in view.
    run.harness.PumpUntil([&] {
        // The hint appears over the overview, so the overview is the active step while the hint is
        // the current controller. Both are required before OK is pressed, and returning true at
        // once means it is pressed a single time.
        if (!std::dynamic_pointer_cast<TCtrlOverviewAlbum>(run.window.ActiveStep()))
            return false;
        if (auto hint = std::dynamic_pointer_cast<TCtrlPopupHelpInfoPageOrder>(run.window.getCurrentController())) {
            hint->OkClick();
            return true;
        }
        return false;
    });
    // Waits for the spreads only after the hint has been dismissed.
    spreadsLoaded(run);
}

} // namespace

void RegisterAlbumScenes()
{
    const QString goldens = QStringLiteral(LC_ALBUM_GOLDENS_DIR);
    const QSize size(1280, 800);
    const QString types = QStringLiteral("TabItem_3400albumTypes");
    AddScreenScene({types + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, types, goldens, size,
                    [](TScreenSceneRun& run) { go(run.window, TWorkflowAlbum, wsTileChoiceAlbumTypes); }});
    const QString sizes = QStringLiteral("TabItem_3410albumSize");
    // The size step is captured in both designs; the design's name ends the scene's name and so
    // keeps the two apart.
    for (TScreenDesign design : {TScreenDesign::Kiosk, TScreenDesign::Mobile})
        AddScreenScene({sizes + QLatin1Char('.') + ScreenDesignName(design), design, sizes, goldens, size,
                        [](TScreenSceneRun& run) {
                            // No book exists yet at this step, so the scene sets the seed and
                            // picture source itself instead of going through bookOn.
                            TProcessRandom::SetSeed(4242);
                            TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&run.window)
                                ->SetphotoSourceChoice(psc_demo);
                            go(run.window, TWorkflowAlbum, wsProductSizeAlbum);
                        }});
    const QString themes = QStringLiteral("TabItem_3420albumTheme");
    // Zero pictures: the theme tiles show previews of their own, so the book can stay empty.
    AddScreenScene({themes + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, themes, goldens, size,
                    [](TScreenSceneRun& run) { bookOn(run, kDemoBookVariable, 0, wsAlbumTheme); }});
    const QString perPage = QStringLiteral("TabItem_3430albumFramesPerPage");
    AddScreenScene({perPage + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, perPage, goldens, size,
                    [](TScreenSceneRun& run) { bookOn(run, kDemoBookVariable, 0, wsAlbumFramesPerPage); }});
    const QString count = QStringLiteral("TabItem_4400albumPagesCount");
    AddScreenScene({count + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, count, goldens, size,
                    [](TScreenSceneRun& run) { bookOn(run, kDemoBookVariable, 12, wsAlbumPagesCount); }});
    const QString overviews = QStringLiteral(LC_OVERVIEW_GOLDENS_DIR);
    // The demonstration book built from the demonstration pictures.
    const QString bookOverview = QStringLiteral("TabItem_4410overviewAlbum");
    AddScreenScene({bookOverview + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, bookOverview, overviews, size,
                    [](TScreenSceneRun& run) { bookOn(run, kDemoBookVariable, 12, wsOverviewAlbum); }});
    // A page-per-month calendar over the shop's first monthly background.
    const QString calOverview = QStringLiteral("TabItem_4200overviewCalendar");
    AddScreenScene({calOverview + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, calOverview, overviews, size,
                    [](TScreenSceneRun& run) {
                        TMainNavi& w = run.window;
                        w.setWorkflowType(TWorkflowCalendarMonthly);
                        auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&w);
                        data->SetcalType(ct_month);
                        // The template list is read only after this call has reported success; -2,
                        // -1 and -1 are passed unchanged on every try.
                        run.harness.PumpUntil([&] { return w.LoadWebSvcTemplateVandrelInfo(-2, -1, -1); });
                        auto backgrounds = data->getCalendarTemplateVandrelDataList();
                        // With no template in the list the scene still opens the overview, but
                        // without a chosen background. Otherwise the product is derived from the
                        // same template that supplies the background, so the two match.
                        if (backgrounds->GetCount() > 0) {
                            TTemplateVandrelData* tpl = backgrounds->GetItem(0);
                            data->chooseBackground(data->getCalendarProductFromTemplateVandrelData(tpl), tpl);
                        }
                        go(w, TWorkflowCalendarMonthly, wsOverviewCalendar);
                    }});
}
