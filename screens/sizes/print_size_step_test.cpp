// The print-size step in the real window over the laboratory simulator and
// its demonstration shop.
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "listviews/styled/style_info.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/catalogue/tarif_list.h"
#include "order/workflow/print_workflow_data.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "popups/info/info_popups.h"
#include "screens/home/ctrl_home_products.h"
#include "screens/home/home_button.h"
#include "screens/ordering_screens.h"
#include "screens/sizes/ctrl_product_size_print.h"
#include "screens/sizes/testsupport/size_scenes.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/screen_driver.h"
#include "shell/testsupport/station_window_test.h"
#include "shell/workflow/step_registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives the print-size step in a station window connected to the demonstration shop and checks
// what the customer would see. A test connects, may add glossy sizes, opens the step through the
// fixture, then reads tiles, pages and paging controls back from the live controls. Sizes must be
// added before the step opens, because opening makes the tiles. Layout, styling and snapping
// finish later on the event loop, so positions are read only after settling. Style information is
// global and would carry a remembered text height from one test into another, so it is emptied
// before and after each test.
class ProductSizePrintStep : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        TGlobalStyleInfo::Reset();
        RegisterOrderingScreens();
        RegisterInfoPopups();
    }
    void TearDown() override
    {
        // The step classes are unregistered while the base fixture is still up; its own teardown
        // comes last, mirroring the order in SetUp.
        UnregisterStepClass(wsTileChoiceHomeProducts);
        UnregisterProductSizeSteps();
        TGlobalStyleInfo::Reset();
        TStationConnectionTest::TearDown();
    }

    static std::shared_ptr<TCtrlProductSizePrint> Step(TMainNavi& w)
    {
        // Null while another kind of step is active, which lets OpenSizes poll this until the size
        // step has arrived.
        return std::dynamic_pointer_cast<TCtrlProductSizePrint>(w.ActiveStep());
    }

    // The size step opened as the print road reaches it; null when it did not.
    std::shared_ptr<TCtrlProductSizePrint> OpenSizes(TMainNavi& w)
    {
        w.setWorkflowType(TWorkflowPrint);
        // The choice has to be in the workflow data before the step opens, since the tiles offered
        // depend on it: a finish without products leaves no size at all.
        ChooseGlossyPrints(w);
        w.goWorkflowStep(wsProductSizePrint, false, true);
        // An active step alone is not enough: isGuiReady stays false while a re-layout is queued
        // or the pages are snapping. On a timeout the caller gets null and can fail with the log
        // text.
        if (!PumpUntil(w, [&] { return Step(w) != nullptr && w.IsGuiReady(); }))
            return nullptr;
        auto step = Step(w);
        Settle(w, *step);
        return step;
    }

    // Until the pages are laid out and no deferred re-layout is left.
    static void Settle(TMainNavi& w, TCtrlProductSizePrint& step)
    {
        // A picture styles what it shows; what the styles report is laid out after.
        for (int pass = 0; pass < 2; ++pass) {
            // The results of the waits in this method are dropped, so it also returns after a
            // timeout; the expectations that follow then show the unsettled state.
            PumpUntil(w, [&] { return !w.TabControlMain().TransitionRunning() && w.IsGuiReady(); });
            RenderForm(w);
            int turns = 0;
            // The count makes the condition fail on its first five evaluations, so work that is
            // queued only by the rendering gets turns to start. Without it, an idle moment before
            // the re-layout or the snap begins would pass for settled.
            PumpUntil(w, [&] {
                return ++turns > 5 && !step.ResizeTaskPending() && !step.ScrollBox()->HasAnimationTarget() &&
                       !step.ScrollBox()->ScrollCalc().TimerRunning();
            });
        }
    }

    static float PageLeft(TCtrlProductSizePrint& step, int page)
    {
        // Page numbers start at 1 and the vector at 0. A page that does not exist throws through
        // at() instead of reading past the end.
        return float(step.ScrollBox()->Pages().at(std::size_t(page - 1))->Position().x());
    }
};

TEST_F(ProductSizePrintStep, TheDemonstrationShopsGlossySizesStandToScaleBesideThePhone)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenSizes(*w);
    ASSERT_NE(step, nullptr) << qPrintable(ActiveTabName(*w)) << qPrintable(fLog.Text());
    EXPECT_EQ(ActiveTabName(*w), QStringLiteral("TabItem_3105printSize"));
    EXPECT_EQ(step->Title()->Text(), QStringLiteral("Choose a print size"));
    const TPagingTileList& tiles = step->Tiles();
    ASSERT_EQ(tiles.size(), 3u);
    // Keys name the sizes in centimetres, the tiles measure in millimetres: 10x15 becomes x 100
    // and y 150. The rows are in ascending order because the tiles are sorted.
    const struct {
        const char* key;
        qint32 x;
        qint32 y;
    } expected[] = {{"10x15.T10010", 100, 150}, {"13x18.T10030", 130, 180}, {"20x30.T10050", 200, 300}};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* tile = dynamic_cast<TProductPrintSizeButton*>(tiles[i]);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->key(), QLatin1String(expected[i].key)) << i;
        EXPECT_EQ(tile->x(), expected[i].x) << i;
        EXPECT_EQ(tile->y(), expected[i].y) << i;
        // The part of the key before the dot is the size, so the tile for 10x15.T10010 must have a
        // text beginning with 10x15.
        EXPECT_TRUE(tile->Text().startsWith(tile->key().section(QLatin1Char('.'), 0, 0))) << qPrintable(tile->Text());
        EXPECT_FALSE(tile->priceTxt().isEmpty()) << i;
        EXPECT_TRUE(tile->Visible()) << i;
    }
    // Exactly one page: no arrows, no page text.
    EXPECT_EQ(step->ScrollBox()->PageCount(), 1);
    EXPECT_FALSE(step->PagingTop()->Visible());
    EXPECT_FALSE(step->PagingBottom()->Visible());
    // One scale for all: the widths keep the products' proportions, and the
    // phone's bottom is the tiles' picture bottom.
    auto* page = dynamic_cast<TProductSizePage*>(step->ScrollBox()->Pages().front());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->PhoneImage(), nullptr);
    // The first tile is 100 mm wide, so this is pixels per millimetre. At a scale of 2 the tiles
    // would be 200 and 400 pixels wide for 10x15 and 20x30, and the 58 mm phone 116.
    const float scale = tiles[0]->Width() / 100;
    EXPECT_GT(scale, 0.5f);
    EXPECT_NEAR(tiles[2]->Width(), 200 * scale, 0.01);
    EXPECT_NEAR(page->PhoneImage()->Width(), 58 * scale, 0.01);
    const float extH = step->ExternalHeightForSizeCalc();
    EXPECT_GT(extH, 0);
    // A tile's height includes the text lines below its picture. Taking off the external height
    // gives the picture's bottom edge, which must be the same for every tile, whatever its size,
    // and for the phone.
    for (TCtrlPagingTileChoiceButton* t : tiles)
        EXPECT_NEAR(t->Position().y() + t->Height() - extH, page->PhoneImage()->Position().y() + page->PhoneImage()->Height(),
                    0.01);
}

TEST_F(ProductSizePrintStep, OneTileMoreThanAPageGivesTwoPagesWhoseArrowsWrap)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // The shop's three sizes fill one page, so this fourth one opens a second.
    AddGlossyPrintSizes(*w, {{15, 20}});
    auto step = OpenSizes(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(step->Tiles().size(), 4u);
    TCtrlPagingTileChoiceScrollBox& box = *step->ScrollBox();
    EXPECT_EQ(box.PageCount(), 2);
    EXPECT_TRUE(step->PagingTop()->Visible());
    EXPECT_EQ(step->PagingText()->Text(), QStringLiteral("Page 1 / 2"));

    TScreenDriver driver(*w);
    // Each row starts from the page the row before ended on, so the order matters: next goes 1 to
    // 2 and wraps to 1, previous wraps to 2 and returns to 1, and the More button goes forward to
    // 2.
    const struct {
        const char* button;
        int page;
    } presses[] = {{"ButtonPagingNext", 2}, {"ButtonPagingNext", 1}, {"ButtonPagingPrevious", 2},
                   {"ButtonPagingPrevious", 1}, {"ButtonPagingMore", 2}};
    for (const auto& p : presses) {
        driver.Press(QLatin1String(p.button));
        Settle(*w, *step);
        EXPECT_EQ(box.CurrentPage(), p.page) << p.button;
        // The page number, the viewport and the page text are checked separately, as they could
        // drift apart: the number might change while the box stays where it was.
        EXPECT_NEAR(box.ViewportPosition().x(), PageLeft(*step, p.page), 0.5) << p.button;
        EXPECT_EQ(step->PagingText()->Text(), QStringLiteral("Page %1 / 2").arg(p.page)) << p.button;
    }
    // A frame narrower than the bar's natural width (65 + 10 + 10 + 65 + 200) plus 20 scales the bar down.
    step->pagingLayout(QSizeF(300, 800));
    // 350 plus 20 is 370, so a 300 wide frame gives a scale of about 0.81, the same on both axes
    // to keep the bar's proportions. The margins stay at their natural 10.
    EXPECT_FLOAT_EQ(step->PagingBar()->Scale().x(), 300.0f / 370);
    EXPECT_FLOAT_EQ(step->PagingBar()->Scale().y(), 300.0f / 370);
    EXPECT_FLOAT_EQ(step->PreviousButton()->Margins().Left, 10);
    step->pagingLayout(QSizeF(1280, 800));
    EXPECT_FLOAT_EQ(step->PagingBar()->Scale().x(), 1);
    // The 930 units left over are shared equally, 465 on each side, which centres the bar's
    // contents.
    EXPECT_FLOAT_EQ(step->PreviousButton()->Margins().Left, (1280 - 350) / 2.0f);
    EXPECT_FLOAT_EQ(step->NextButton()->Margins().Right, (1280 - 350) / 2.0f);
}

TEST_F(ProductSizePrintStep, ASwipeSnapsToTheNextPageAndAShortOneBack)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    AddGlossyPrintSizes(*w, {{15, 20}, {30, 40}});
    auto step = OpenSizes(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TCtrlPagingTileChoiceScrollBox& box = *step->ScrollBox();
    ASSERT_EQ(box.PageCount(), 2);
    TScreenDriver driver(*w);
    // A slow drag 40 % of a page to the left: released past a tenth of page 2.
    driver.Drag(QStringLiteral("ScrollBoxPagingTileChoice"), -0.4f * box.Width(), 0, 40);
    // The drag starts at 0 and ends near 0.4 of a page width. Page 1's tenth lies at 0.1 and is
    // already passed, so page 2 is the first page that qualifies.
    Settle(*w, *step);
    EXPECT_NEAR(box.ViewportPosition().x(), PageLeft(*step, 2), 0.5);
    EXPECT_EQ(box.CurrentPage(), 2);
    EXPECT_EQ(step->PagingText()->Text(), QStringLiteral("Page 2 / 2"));
    // A movement back by a twentieth that came to rest (no fling): not
    // past nine tenths of page 1, so back on page 2 in steps of a fifth.
    box.ScrollCalc().DoStart();
    // The move must come after DoStart, which notes the starting position: the seek tells forward
    // from back by comparing the two. Here 0.95 of a page width against a start of 1 is a movement
    // back.
    box.SetViewportPosition(TPointF(PageLeft(*step, 2) - 0.05 * box.Width(), 0));
    box.ScrollCalc().DoStop();
    EXPECT_TRUE(box.ScrollCalc().TimerRunning());
    // The distance is positive because page 2's edge lies ahead of the viewport. At 0.05 of a
    // width it is below the limit of a fifth for one tick.
    EXPECT_FLOAT_EQ(box.ScrollCalc().ScrollDiff(), 0.05f * box.Width());
    Settle(*w, *step);
    EXPECT_NEAR(box.ViewportPosition().x(), PageLeft(*step, 2), 0.5);
    EXPECT_EQ(box.CurrentPage(), 2);
    // Back by 30 %: page 1 again.
    driver.Drag(QStringLiteral("ScrollBoxPagingTileChoice"), 0.3f * box.Width(), 0, 40);
    // This ends near 0.7 of a page width, short of page 1's nine tenths at 0.9, so page 1 is the
    // target. The twentieth before ended at 0.95, beyond that mark.
    Settle(*w, *step);
    EXPECT_NEAR(box.ViewportPosition().x(), PageLeft(*step, 1), 0.5);
    EXPECT_EQ(box.CurrentPage(), 1);
}

TEST_F(ProductSizePrintStep, ASeekCalledFromItsOwnMoveRaisesAndLeavesTheBoxUsable)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    AddGlossyPrintSizes(*w, {{15, 20}});
    auto step = OpenSizes(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TCtrlPagingTileChoiceScrollBox& box = *step->ScrollBox();
    box.SetViewportPosition(TPointF(0.3 * box.Width(), 0));
    QString raised;
    // The seek moves the viewport, which calls this handler while the outer seek is still running.
    // The exception is caught here so that the outer call can finish and return its distance.
    box.OnViewportPositionChange = [&](TComponent*) {
        try {
            box.ScrollPageSeek(0, 0);
        } catch (const Exception& e) {
            raised = e.Message();
        }
    };
    // From 0.3 of a page width with a start of 0 the target is page 2, 0.7 away. The step limit
    // cuts the move to 0.2, so the viewport stands at half a page afterwards.
    const float moved = box.ScrollPageSeek(0, 0);
    EXPECT_EQ(raised, QStringLiteral("TCtrlPagingTileChoiceScrollBox.ScrollPageSeek: recursive call"));
    EXPECT_FLOAT_EQ(moved, box.Width() / 5);
    // A flag left set would make every later seek raise as a recursive call.
    EXPECT_FALSE(box.InScrollPageSeek());
    // The handler refers to local variables and would seek again on each later move, so it is
    // removed before the box is used further.
    box.OnViewportPositionChange = nullptr;
    // A negative step tells the distance and moves nothing.
    const TPointF before = box.ViewportPosition();
    EXPECT_NEAR(box.ScrollPageSeek(0, -1), PageLeft(*step, 2) - before.x(), 0.01);
    EXPECT_EQ(box.ViewportPosition(), before);
}

TEST_F(ProductSizePrintStep, AChoiceWritesTheFourFiltersAndGoesOnToTheBorderStep)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenSizes(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(w->isAltPrintWorkflow()); // the demonstration shop has three print groups
    // The second tile is 13x18 with the key 13x18.T10030. The filters take the size in
    // centimetres, 13 and 18, and the prefix T1003 is the article part without its last digit.
    auto* tile = dynamic_cast<TProductSizeButton*>(step->Tiles().at(1));
    ASSERT_NE(tile, nullptr);
    tile->Click();
    // The click does not have to change the step at once, so the filters are read only after the
    // border step is reached.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsProductChoicePrintBorder; }))
        << int(w->WorkflowStep());
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(w.get());
    EXPECT_EQ(data->filterWidth(), 13);
    EXPECT_EQ(data->filterHeight(), 18);
    EXPECT_EQ(data->prefix(), QStringLiteral("T1003"));
    EXPECT_FALSE(data->hideSizeTxt());
}

TEST_F(ProductSizePrintStep, NoSizeSendsTheCustomerHomeWithTheError)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->setWorkflowType(TWorkflowPrint);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(w.get());
    // OpenSizes cannot be used here: it would choose glossy prints, and it waits for a size step
    // that does not stay open.
    data->Setfinish(77); // a finish no print has
    w->goWorkflowStep(wsProductSizePrint, false, true);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; })) << qPrintable(fLog.Text());
    EXPECT_EQ(w->MsgBox()->Message(), QStringLiteral("No product available for this language"));
    EXPECT_TRUE(OnHome(*w)) << qPrintable(ActiveTabName(*w));
}

TEST_F(ProductSizePrintStep, TheTilesTextHeightIsLaidOutOnceMoreAndRememberedForTheNextOpening)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenSizes(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // Nothing remembered yet: the styled tiles' text lines cause one re-layout.
    EXPECT_EQ(step->ResizeTaskRuns(), 1);
    const float measured = step->ExternalHeightForSizeCalc();
    EXPECT_GT(measured, 0);
    // The height used for the layout must be exactly what a styled tile reports; a difference
    // would mean the re-layout worked with an outdated value.
    EXPECT_EQ(measured, float(step->Tiles().front()->getExternalHeight()));
    EXPECT_EQ(TGlobalStyleInfo::Get(step->TextHeightKey()).bottom(), measured);

    // Saved with the list style information and read again.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("styleInfo.xml"));
    TGlobalStyleInfo::SaveToFile(file);
    // Emptying the information in memory makes sure that the height found by the second opening
    // comes from the file.
    TGlobalStyleInfo::Reset();
    TGlobalStyleInfo::LoadFromFile(file);

    w->goWorkflowStep(wsTileChoiceHomeProducts, false, true);
    ASSERT_TRUE(OnHome(*w));
    // Letting go of the old step ends this test's hold on it, so the second opening is not checked
    // against a step kept alive from the first.
    step.reset();
    auto again = OpenSizes(*w);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ExternalHeightForSizeCalc(), measured);
    // With the height known from the start, the first layout already fits the styled text lines
    // and no deferred one is needed.
    EXPECT_EQ(again->ResizeTaskRuns(), 0);
}

TEST_F(ProductSizePrintStep, ThePrintsRoadFromTheHomeTileReachesTheSizes)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto home = std::dynamic_pointer_cast<TCtrlTileChoiceHomeProducts>(w->ActiveStep());
    ASSERT_NE(home, nullptr);
    home->Tile(pvt_print)->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() != wsTileChoiceHomeProducts && w->IsGuiReady(); }));
    // The demonstration shop has three print groups: the group step comes
    // first, then the surface step, each writing its choice and going on by
    // class, as those steps do.
    ASSERT_EQ(int(w->WorkflowStep()), int(wsProductChoicePrintGroup));
    ASSERT_TRUE(w->isAltPrintWorkflow());
    const struct {
        TWorkflowStep at;
        TWorkflowStep next;
    } road[] = {{wsProductChoicePrintGroup, wsProductChoicePrintSurface}, {wsProductChoicePrintSurface, wsProductSizePrint}};
    // Each turn checks the step it stands on, writes the glossy choice straight to the workflow
    // instead of clicking a tile, and waits for the next step to be ready.
    for (const auto& r : road) {
        ASSERT_EQ(int(w->WorkflowStep()), int(r.at));
        ChooseGlossyPrints(*w);
        w->goWorkflowStep(r.next, true, true);
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == r.next && w->IsGuiReady(); }))
            << int(w->WorkflowStep()) << qPrintable(fLog.Text());
    }
    auto step = Step(*w);
    ASSERT_NE(step, nullptr);
    Settle(*w, *step);
    EXPECT_EQ(ActiveTabName(*w), QStringLiteral("TabItem_3105printSize"));
    EXPECT_EQ(step->Tiles().size(), 3u);
    // A message box would mean the road had ended in an error, such as the one shown when no size
    // is available.
    EXPECT_EQ(w->MsgBox(), nullptr);
}

} // namespace
