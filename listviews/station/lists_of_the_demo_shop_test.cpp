/*
 * Paints the calendar design lists and the calendar overviews with the demo shop's data and
 * compares the pictures with stored goldens. The base fixture waits until the shop's product
 * templates are loaded; each test then takes templates from the workflow data, puts a list into a
 * form and repaints until the bitmaps it needs are in the window's cache. The overview fixture
 * builds on that one: it also connects the overviews to the workflows, has a calendar built from a
 * template, and its test checks the list's pages against that calendar before the picture is
 * taken.
 */
#include "catalog/shopinfo/shop_info.h"
#include "foundation/texts/exceptions.h"
#include "listviews/assets/design_asset_lists.h"
#include "listviews/overview/overview_list.h"
#include "listviews/testsupport/station_lists_fixture.h"
#include "order/bitmapcache/order_bitmap.h"
#include "order/pages/customized_page.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "shell/main/main_frame_pending.h"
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
    // Both pointers are borrowed: the window and the queue must outlive the owner.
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
    // at() throws on an index outside the vector, so a wrong index shows up as an exception and
    // not as a stray pointer.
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
        // The templates arrive while the window is pumped, so the catalogue must not be read
        // before this holds. The log is printed if the wait runs out.
        ASSERT_TRUE(PumpUntil(Window(), [&] { return Window().ShopInfo()->ProdTplLoaded(); }))
            << qPrintable(fLog.Text());
    }
    TTemplatesInfo& Catalogue() { return *TCtrlScreenBase::WorkflowData<TTemplatesInfo>(&Window()); }
    // The cell's bitmap of a picture is in the window's cache.
    bool CellLoaded(TOrderImageBase* picture)
    {
        // A null bitmap and one that is still loading both count as not there yet, so the caller
        // can simply ask again later.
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
    // Waiting for every grid, not just the first, keeps a half-loaded list out of the comparison.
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
    // The list gets the backgrounds filtered for the first grid's template. An empty result stops
    // the test on the next line, since a picture without cells would prove nothing.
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

namespace {

// The calendar overview of a calendar the customer made from the shop's
// template, its pages rendered by the window's bitmap cache.
class DemoShopOverviews : public DemoShopLists
{
protected:
    // As the program does at start.
    void SetUp() override
    {
        ConnectOverviewsToWorkflows();
        DemoShopLists::SetUp();
        // A calendar is built with the template's frame information, which
        // the window hands out once it answers for it.
        try {
            // A probe with no template, where just the kind of exception matters. ENotAvailableYet
            // is caught ahead of std::exception, so "not yet" skips the test while another error
            // counts as an answer.
            Window().GetWebSvcTemplateVandrelInfo(nullptr);
        } catch (const ENotAvailableYet&) {
            GTEST_SKIP() << "the window does not answer the templates' frame information yet";
        } catch (const std::exception&) {
            // It answers (that nothing is loaded for no template).
        }
    }
    void TearDown() override
    {
        // The base fixture is taken down while the overview slots are still filled; they are
        // emptied afterwards so that the next test starts without them.
        DemoShopLists::TearDown();
        SetOverviewPageListResolver({});
        SetAlbumOverviewListOf({});
        SetOverviewAskedPageSetter({});
    }
    // Takes the first calendar template the workflow lists after the type is set and has a
    // calendar built from it. Returns null, with a failed expectation, if chooseBackground is
    // still not ready when the wait ends.
    TTemplateProduct* ChooseCalendar(TCalendarType type)
    {
        auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&Window());
        data->SetcalType(type);
        TTemplateVandrelData* tpl = data->getCalendarTemplateVandrelDataList()->GetItem(0);
        Tirage2* format = data->getCalendarProductFromTemplateVandrelData(tpl);
        TTemplateProduct* calendar = nullptr;
        // The template's frame information may still be on its way.
        const bool built = PumpUntil(Window(), [&] {
            try {
                calendar = data->chooseBackground(format, tpl);
                return true;
            } catch (const ETaskNotReady&) {
                // Just this exception means "try again"; others leave the lambda, so a real
                // failure is not mistaken for a slow one.
                return false;
            }
        });
        EXPECT_TRUE(built) << qPrintable(fLog.Text());
        return calendar;
    }
    // Every page's preview at its element's size is in the cache.
    bool PagesLoaded(TKZTguiOverviewBaseList* list)
    {
        const auto root = list->RootFolder();
        // Without this check an unfilled list would pass, as the loop below would find no page to
        // object to.
        if (root->Count() == 0)
            return false;
        for (int i = 0; i < root->Count(); ++i) {
            auto* e = dynamic_cast<TKZTguiOverviewBaseItem*>(root->GetItem(i).get());
            auto* ctrl = e ? dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(e->Ctrl()) : nullptr;
            // Until an element has a control and a draw layout, its preview size is unknown and
            // the page counts as not loaded.
            if (!ctrl || !ctrl->DrawLayout())
                return false;

            // The cache is asked in whole pixels, so the layout's size is rounded to the nearest
            // one: a width of 120.6 becomes 121.
            const auto bmp = Window().BitmapCache(e->customizedPage(), qint32(std::lround(ctrl->DrawLayout()->Width())),
                                                  qint32(std::lround(ctrl->DrawLayout()->Height())), obm_sizeMax);
            if (!bmp || !bmp->IsBitmapLoaded())
                return false;
        }
        return true;
    }
};

TEST_F(DemoShopOverviews, AMonthlyAndAnAnnualCalendarShowTheirRealPages)
{
    const struct {
        TCalendarType type;
        int pages;
        const char* golden;
    } cases[] = {
        {ct_month, 13, "monthly_calendar_overview.png"},
        {ct_year, 2, "annual_calendar_overview.png"},
    };
    for (const auto& c : cases) {
        TTemplateProduct* calendar = ChooseCalendar(c.type);
        ASSERT_TRUE(calendar);
        // The count is asserted before the loop below, which indexes the calendar's pages and the
        // list's elements up to it: 13 pages mean indexes 0 to 12.
        ASSERT_EQ(calendar->CustomizedPageList()->GetCount(), c.pages);
        TForm& form = ListForm(800, 720);
        auto* list = new TKZTguiOverviewCalendarList(&form, &Window());
        // The month pages' labels name next year's months: left out of the picture.
        list->SetshowDesc(false);
        list->SetBounds(0, 0, 800, 720);
        list->SetParent(Box());
        TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&Window())->UpdateControlList(list);
        ASSERT_EQ(list->RootFolder()->Count(), c.pages);
        for (int i = 0; i < c.pages; ++i) {
            auto* e = dynamic_cast<TKZTguiOverviewBaseItem*>(list->RootFolder()->GetItem(i).get());
            ASSERT_TRUE(e);
            // Compares addresses: element i must show the calendar's own page i, not a copy, and
            // in the same order.
            EXPECT_EQ(e->customizedPage(), calendar->CustomizedPageList()->GetItem(i)) << i;
            EXPECT_TRUE(dynamic_cast<TCustomizedPage*>(e->customizedPage())) << "a page of the template itself";
        }
        const QImage shot = PaintUntil([&] { return PagesLoaded(list); });
        ExpectGolden(shot, c.golden);
    }
}

} // namespace
