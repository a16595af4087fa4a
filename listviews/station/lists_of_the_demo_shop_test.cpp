#include "catalog/shopinfo/shop_info.h"
#include "foundation/texts/exceptions.h"
#include "listviews/assets/design_asset_lists.h"
#include "listviews/overview/overview_list.h"
#include "listviews/testsupport/station_lists_fixture.h"
#include "order/bitmapcache/order_bitmap.h"
#include "order/pages/customized_page.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/shapes.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

const QString kGoldens = QStringLiteral(LC_TESTDATA_DIR "/goldens/");
const QString kActual = QStringLiteral(LC_BINARY_DIR "/test-output/listviews-station-goldens");

// The owners of the calendar design lists, as the calendar design step is.
template <class I>
class TOwnerBase : public I
{
public:
    TOwnerBase(IMainFrame* main, TThreadTaskQueueBase* queue) : fMain(main), fQueue(queue) {}
    IMainFrame* getMain() override { return fMain; }
    TThreadTaskQueueBase* getBitmapTaskQueue() override { return fQueue; }

private:
    IMainFrame* fMain;
    TThreadTaskQueueBase* fQueue;
};

class TGridOwner final : public TOwnerBase<IKZTguiCalendarGridNotif>
{
public:
    using TOwnerBase::TOwnerBase;
    TTemplateCalendar* calendarGridByIndex(int index) override { return grids.at(size_t(index)); }
    std::vector<TTemplateCalendar*> calendarGridList() override { return grids; }
    void onCalendarGridSelectedChanged(TKVguiListViewBase*, TTemplateCalendar*) override {}
    std::vector<TTemplateCalendar*> grids;
};

class TBackgroundOwner final : public TOwnerBase<IKZTguiCalendarBackgroundNotif>
{
public:
    using TOwnerBase::TOwnerBase;
    TTemplateVandrelData* backgroundByIndex(int index) override { return backgrounds.at(size_t(index)); }
    std::vector<TTemplateVandrelData*> backgroundList() override { return backgrounds; }
    void onBgCalendarSelectedChanged(TKVguiListViewBase*, TTemplateVandrelData*) override {}
    bool applyToAllPages(TKVguiListViewBase*) override { return false; }
    std::vector<TTemplateVandrelData*> backgrounds;
};

class DemoShopLists : public TStationListsTest
{
protected:
    void SetUp() override
    {
        TStationListsTest::SetUp();
        ASSERT_TRUE(PumpUntil(Window(), [&] { return Window().ShopInfo()->ProdTplLoaded(); }))
            << qPrintable(fLog.Text());
    }
    TTemplatesInfo& Catalogue() { return *TCtrlScreenBase::WorkflowData<TTemplatesInfo>(&Window()); }
    // The cell's bitmap of a picture is in the window's cache.
    bool CellLoaded(TOrderImageBase* picture)
    {
        const auto bmp = Window().BitmapCache(picture, 100, 100, obm_sizeMax);
        return bmp && bmp->IsBitmapLoaded();
    }
    void ExpectGolden(const QImage& shot, const char* name)
    {
        const TGoldenCheck check = CheckGolden(shot, kGoldens + QLatin1String(name), kActual, 24, 0.01);
        EXPECT_TRUE(check.Matched) << name << ": " << check.Message.toStdString();
    }
};

TEST_F(DemoShopLists, TheCalendarGridListShowsTheShopsGridsItsPreviewAndTheChosenOneHighlighted)
{
    auto owner = std::make_shared<TGridOwner>(&Window(), BitmapQueue());
    owner->grids = Catalogue().TplCalendarGlobalList()->ToArray();
    ASSERT_FALSE(owner->grids.empty());
    TForm& form = ListForm(400, 200);
    auto* list = new TKZTguiCalendarGrid(&form);
    list->SetNotif(owner);
    list->SetBounds(0, 0, 400, 10);
    list->SetParent(Box());
    list->setSelected(owner->grids.front());
    const QImage shot = PaintUntil([&] {
        for (TTemplateCalendar* g : owner->grids)
            if (!CellLoaded(g->ImgCalendar()))
                return false;
        return true;
    });
    ExpectGolden(shot, "calendar_grid_list.png");
}

TEST_F(DemoShopLists, TheCalendarBackgroundListShowsTheRectoOfEveryBackgroundThatFitsTheGrid)
{
    TTemplateCalendar* grid = Catalogue().TplCalendarGlobalList()->GetItem(0);
    auto owner = std::make_shared<TBackgroundOwner>(&Window(), BitmapQueue());
    owner->backgrounds = Catalogue().getTplBackgroundCalFilteredList(grid->TemplateCalendar(), false)->ToArray();
    ASSERT_FALSE(owner->backgrounds.empty());
    TForm& form = ListForm(400, 200);
    auto* list = new TKZTguiCalendarBackground(&form);
    list->SetNotif(owner);
    list->SetBounds(0, 0, 400, 10);
    list->SetParent(Box());
    const QImage shot = PaintUntil([&] {
        for (TTemplateVandrelData* bg : owner->backgrounds)
            if (!CellLoaded(bg->ImgRecto()))
                return false;
        return true;
    });
    ExpectGolden(shot, "calendar_background_list.png");
}

} // namespace
