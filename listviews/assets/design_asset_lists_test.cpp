/*
 * Checks the asset lists in three ways: cell geometry through static methods, clipart taps and
 * drags through simulated mouse input in a form, and frame and grid selection through direct item
 * clicks. Small owner classes stand in for the design step, serving elements from vectors and
 * recording what the lists report. The clipart tests also depend on a task queue that the test
 * runs by hand, which decides when a bitmap counts as loaded.
 */
#include "listviews/assets/design_asset_lists.h"

#include "listviews/testsupport/list_test_frame.h"
#include "order/bitmapcache/testsupport/bitmap_cache_fakes.h"
#include "order/pages/album_size.h"
#include "order/pages/page_model.h"
#include "order/testsupport/stub_picture.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/form.h"
#include "platform/gui/styled/scroll_box.h"

#include <gtest/gtest.h>

namespace {

TEST(AssetCells, EveryListSharesOneCellWithItsTileAndPictureArea)
{
    // No notifier is needed, because the cell size and both rectangles come from constants alone.
    TKZTguiAlbumBackground list(nullptr);
    EXPECT_EQ(list.getThumbSize(), TSizeF(130, 165));
    // A cell away from the origin shows that its position is carried along: the tile starts at 130
    // + 10 and 165 + 10, the picture 5 further in.
    const TRectF cell(130, 165, 130, 165);
    EXPECT_EQ(TDesignAssetListBase::tileRect(cell), TRectF(140, 175, 110, 110));
    EXPECT_EQ(TDesignAssetListBase::pictureRect(cell), TRectF(145, 180, 100, 100));
}

TEST(AssetCells, APageModelIsDrawnAtItsAlbumSizesShapeCentredInTheTile)
{
    const TRectF cell(0, 0, 130, 165);
    // One square, one landscape and one portrait size. The landscape page is 66.67 high, so it
    // starts at 15 + 16.67; the portrait page is 50 wide and starts at 65 - 25 = 40.
    const struct
    {
        int w, h;
        TRectF page;
        float scale;
    } cases[] = {
        {300, 300, TRectF(15, 15, 100, 100), 100.0f / 300},
        {300, 200, TRectF(15, 15 + (100 - 200.0 * 100 / 300) / 2, 100, 200.0 * 100 / 300), 100.0f / 300},
        {200, 400, TRectF(40, 15, 50, 100), 0.25f},
    };
    for (const auto& c : cases) {
        TAlbumSize size(c.w, c.h);
        PageModeleKZT model;
        model.SetParent(&size);
        float scale = 0;
        const TRectF page = TKZTguiPageModel::pageRect(cell, model, scale);
        // The scale is a float, so the sides derived from it are only close to the exact values.
        EXPECT_NEAR(page.left(), c.page.left(), 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(page.top(), c.page.top(), 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(page.width(), c.page.width(), 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(page.height(), c.page.height(), 1e-4) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(scale, c.scale);
    }
}

// The owner of a clipart list as a design step would be.
class TClipartOwner final : public IKZTguiClipartNotif
{
public:
    TClipartOwner(IMainFrame* main, TThreadTaskQueueBase* queue) : fMain(main), fQueue(queue) {}
    IMainFrame* getMain() override { return fMain; }
    TThreadTaskQueueBase* getBitmapTaskQueue() override { return fQueue; }
    std::shared_ptr<IClipart> clipartByIndex(int index) override
    {
        // Null outside the range, an answer the list checks for before it uses the clipart.
        return index >= 0 && index < int(cliparts.size()) ? cliparts[size_t(index)] : nullptr;
    }
    TClipartList clipartList() override { return cliparts; }
    void addImgIntoCustomizedPage(const std::shared_ptr<IClipart>& clipart) override { added.push_back(clipart); }

    TClipartList cliparts;
    // What the list asked to add, in order.
    TClipartList added;

private:
    IMainFrame* fMain;
    TThreadTaskQueueBase* fQueue;
};

// Lets a test send left-button input through the view's mouse handlers, so that the tracking of
// press, drag and click runs as it does for a user.
class TTestClipartList : public TKZTguiClipart
{
public:
    using TKZTguiClipart::TKZTguiClipart;
    void press(float x, float y) { MouseDown(TMouseButton::Left, {}, x, y); }
    void move(float x, float y) { MouseMove({}, x, y); }
    void release(float x, float y) { MouseUp(TMouseButton::Left, {}, x, y); }
};

class ClipartList : public ::testing::Test
{
protected:
    ClipartList()
    {
        form.SetClientSize(600, 500);
        box = new TVertScrollBox(&form);
        box->SetBounds(0, 0, 400, 400);
        box->SetParent(&form);
        for (int i = 0; i < 3; ++i) {
            pictures.push_back(std::make_unique<TStubPicture>(QStringLiteral("clip%1").arg(i)));
            // Not owned by the payload: the pictures vector deletes them.
            owner->cliparts.push_back(std::make_shared<TClipartObj>(pictures.back().get(), false));
        }
        list = new TTestClipartList(&form);
        // Set before the list gets its parent, so the notifier is in place should the list then
        // ask for its items.
        list->SetNotif(owner);
        list->SetBounds(0, 0, 400, 10);
        list->SetParent(box);
    }

    TListTestFrame frame;
    TTestQueue queue;
    std::shared_ptr<TClipartOwner> owner = std::make_shared<TClipartOwner>(&frame, &queue);
    std::vector<std::unique_ptr<TStubPicture>> pictures;
    // Declared after the frame, queue, owner and pictures, so it is destroyed before the things
    // its list refers to.
    TForm form;
    TVertScrollBox* box = nullptr;
    TTestClipartList* list = nullptr;
};

TEST_F(ClipartList, ThreeCellsFitARowOfFourHundred)
{
    // Three cells of 130 take 390 of the 400, and the three cliparts fill a single row, so the
    // list grows from the 10 it was given to one cell's height.
    list->CalcThumbSize();
    EXPECT_EQ(list->ImgPerRow(), 3);
    EXPECT_FLOAT_EQ(list->Height(), 165);
}

TEST_F(ClipartList, ATapAddsThePressedClipart)
{
    // At x = 150 the press is in the second cell, which covers 130 to 260, hence index 1. Without
    // a move in between, the release counts as a tap.
    list->press(150, 60);
    list->release(160, 70);
    ASSERT_EQ(owner->added.size(), 1u);
    EXPECT_EQ(owner->added[0], owner->cliparts[1]);
    // The flag is raised only while the owner is adding the clipart.
    EXPECT_FALSE(list->IsInDragOp());
}

TEST_F(ClipartList, ADragWaitsForTheBitmapWithoutANewPress)
{
    list->press(60, 60);
    list->move(130, 60);
    // Not loaded yet: the load is queued and the press may still drag.
    EXPECT_TRUE(list->CheckDrag());
    EXPECT_TRUE(frame.CallsOf(QStringLiteral("BeginDrag")).empty());
    // Runs the queued load; the next move then finds the bitmap ready, with the button still held
    // from the first press.
    queue.RunAll();
    list->move(140, 60);
    EXPECT_FALSE(list->CheckDrag());
    EXPECT_EQ(frame.CallsOf(QStringLiteral("BeginDrag")).size(), 1u);
    // No window drag is running after the test frame's BeginDrag, so the list drops its drag state
    // at once instead of waiting for DragEnd.
    EXPECT_EQ(list->DraggedClipart(), nullptr);
    list->release(140, 60);
    // A press that became a drag must not add the clipart as a tap on release.
    EXPECT_TRUE(owner->added.empty());
}

TEST_F(ClipartList, APayloadFreesAPictureItOwnsUnlessTheDropTookIt)
{
    auto* kept = new TStubPicture(QStringLiteral("kept"));
    {
        TClipartObj payload(kept, true);
        // From here the test owns the picture. If the payload still held it, leaving the block
        // would delete it and the delete below would free it twice.
        payload.DraggedImageDetach(kept);
        EXPECT_FALSE(payload.ImageToFree());
    }
    delete kept; // still alive: the payload let it go
}

// The owner of a clip-art frame list.
class TFrameOwner final : public IKZTguiClipartFrameNotif
{
public:
    TFrameOwner(IMainFrame* main, std::vector<TOrderImageBase*> pics) : fMain(main), fPictures(std::move(pics)) {}
    IMainFrame* getMain() override { return fMain; }
    TThreadTaskQueueBase* getBitmapTaskQueue() override { return nullptr; }
    // Throws on a bad index, so a wrong index fails the test instead of passing as a null picture.
    TOrderImageBase* clipartFrameImageByIndex(int index) override { return fPictures.at(size_t(index)); }
    void onClipartFrameChanged(TKVguiListViewBase*, TOrderImageBase* picture) override { reported.push_back(picture); }
    // Null elements in the right number are enough, because these tests never paint and nothing
    // looks inside them.
    std::vector<TClipartFrame*> clipartFrameList() override { return std::vector<TClipartFrame*>(fPictures.size()); }
    TCustomizedFrame* frameSelected() override { return nullptr; }

    std::vector<TOrderImageBase*> reported;

private:
    IMainFrame* fMain;
    std::vector<TOrderImageBase*> fPictures;
};

// Calls the click handler directly with just an index, the only part of the info that it reads, so
// no form or layout is needed.
class TTestFrameList : public TKZTguiClipartFrame
{
public:
    using TKZTguiClipartFrame::TKZTguiClipartFrame;
    bool tap(int index)
    {
        TKVguiThumbInfo info;
        info.indice = index;
        return onItemClick(info);
    }
};

TEST(ClipartFrameList, TappingTheHighlightedFrameAgainTakesTheBorderOff)
{
    TListTestFrame frame;
    TStubPicture a(QStringLiteral("a"));
    TStubPicture b(QStringLiteral("b"));
    auto owner = std::make_shared<TFrameOwner>(&frame, std::vector<TOrderImageBase*>{&a, &b});
    TTestFrameList list(nullptr);
    list.SetNotif(owner);
    // The taps go on a, on a again, then on b: selected, cleared, selected. Each one is reported,
    // the cleared state as null.
    EXPECT_FALSE(list.tap(0));
    EXPECT_EQ(list.Selected(), &a);
    list.tap(0);
    EXPECT_EQ(list.Selected(), nullptr);
    list.tap(1);
    EXPECT_EQ(owner->reported, (std::vector<TOrderImageBase*>{&a, nullptr, &b}));
}

}

namespace {

class TGridOwner final : public IKZTguiCalendarGridNotif
{
public:
    explicit TGridOwner(IMainFrame* main) : fMain(main) {}
    IMainFrame* getMain() override { return fMain; }
    // No queue is needed, as no cell is painted.
    TThreadTaskQueueBase* getBitmapTaskQueue() override { return nullptr; }
    TTemplateCalendar* calendarGridByIndex(int index) override { return grids.at(size_t(index)); }
    std::vector<TTemplateCalendar*> calendarGridList() override { return grids; }
    void onCalendarGridSelectedChanged(TKVguiListViewBase*, TTemplateCalendar* grid) override
    {
        reported.push_back(grid);
    }

    std::vector<TTemplateCalendar*> grids;
    // Each grid reported, in tap order, repeated ones included.
    std::vector<TTemplateCalendar*> reported;

private:
    IMainFrame* fMain;
};

class TTestGridList : public TKZTguiCalendarGrid
{
public:
    using TKZTguiCalendarGrid::TKZTguiCalendarGrid;
    bool tap(int index)
    {
        TKVguiThumbInfo info;
        info.indice = index;
        return onItemClick(info);
    }
};

TEST(CalendarGridList, ATapSelectsTheGridAndOnlyAGridWithItsPreviewIsHighlighted)
{
    TListTestFrame frame;
    // The maker is shared by the whole program. This one hands out a stub picture per id, so no
    // real preview has to be loaded.
    TTemplatesInfo::SetVignetteMaker([](IMainFrame*, qint32 id, bool) {
        return std::make_unique<TStubPicture>(QStringLiteral("vignette:\\%1").arg(id));
    });
    // Two grids with their preview, one without.
    std::vector<std::unique_ptr<TemplateCalendrier2>> records;
    // Declared after the records, so the grids are destroyed first and their record pointers stay
    // valid for as long as they live.
    std::vector<std::unique_ptr<TTemplateCalendar>> grids;
    for (qint32 preview : {514, 515, 0}) {
        auto rec = std::make_unique<TemplateCalendrier2>();
        // An id of 0 leaves the record without a preview, which makes the third grid the bare one.
        if (preview) {
            auto v = std::make_unique<Vignette2>();
            v->SetVignetteId(preview);
            rec->SetVisuelImage(std::move(v));
        }
        grids.push_back(std::make_unique<TTemplateCalendar>(&frame, rec.get()));
        // Moving the owning pointer does not move the record, so the address given to the grid
        // still holds.
        records.push_back(std::move(rec));
    }
    // Reset before the first ASSERT, whose early return would otherwise leave the maker in place
    // for later tests.
    TTemplatesInfo::SetVignetteMaker({});
    TTemplateCalendar* a = grids[0].get();
    TTemplateCalendar* b = grids[1].get();
    TTemplateCalendar* bare = grids[2].get();
    // Without both pictures the highlight checks below would fail for the wrong reason.
    ASSERT_TRUE(a->ImgCalendar() && b->ImgCalendar());
    auto owner = std::make_shared<TGridOwner>(&frame);
    owner->grids = {a, b, bare};
    TTestGridList list(nullptr);
    list.SetNotif(owner);
    EXPECT_FALSE(list.isHighlighted(a)) << "nothing selected";
    EXPECT_FALSE(list.tap(0));
    EXPECT_EQ(list.selected(), a);
    EXPECT_TRUE(list.isHighlighted(a));
    EXPECT_FALSE(list.isHighlighted(b));
    list.tap(1);
    EXPECT_FALSE(list.isHighlighted(a));
    EXPECT_TRUE(list.isHighlighted(b));
    // The bare grid is selected and reported like the others; only its highlight is missing.
    list.tap(2);
    EXPECT_FALSE(list.isHighlighted(bare)) << "no preview, nothing to compare";
    EXPECT_EQ(owner->reported, (std::vector<TTemplateCalendar*>{a, b, bare}));
}

}
