// The road through the photo book's design step in the real window over the
// laboratory simulator: from the book's overview a tapped spread opens the
// design step, a page pair is added there, a background goes on every page,
// and Back to Overview returns to the overview showing the added pages.
#include "design/album/ctrl_design_album.h"
#include "design/design_screens.h"
#include "foundation/tools/process_random.h"
#include "labservice/contract/records.h"
#include "listviews/overview/overview_list.h"
#include "order/pages/album_page.h"
#include "order/products/album_product.h"
#include "order/testsupport/stub_picture.h"
#include "order/workflow/album_workflow_data.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/tab_control.h"
#include "popups/help/ctrl_popup_help_info.h"
#include "popups/info/info_popups.h"
#include "screens/ordering_screens.h"
#include "screens/overview/ctrl_overview.h"
#include "screens/sizes/testsupport/album_scenes.h"
#include "shell/testsupport/station_window_test.h"
#include "shell/workflow/step_registry.h"

#include <gtest/gtest.h>

namespace {

// Walks one demonstration book through a tap on an overview item, an added page pair and a
// background for all pages, then back to the overview, checking the book or the screen after each
// move. The fixture registers the step and popup classes the window needs before it opens. Screens
// change and tasks run only while the window is pumped, so the test waits on conditions instead of
// reading results at once. The entry count taken at the start is the base of the later counts.
class DesignAlbumRoad : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        ConnectOverviewsToWorkflows();
        RegisterOrderingScreens();
        RegisterInfoPopups();
        RegisterDesignScreens();
    }
    // The window is a local of the test body, so it is already destroyed when the steps are
    // unregistered here.
    void TearDown() override
    {
        UnregisterStepClass(wsTileChoiceHomeProducts);
        UnregisterOverviewSteps();
        TStationConnectionTest::TearDown();
    }

    // The overview open; on the first visit of the order its page-order hint read.
    static std::shared_ptr<TCtrlOverviewAlbum> Overview(TMainNavi& w, bool hint)
    {
        // Declared outside the lambda so that the step found in the last round outlives the wait.
        std::shared_ptr<TCtrlOverviewAlbum> step;
        const bool ready = PumpUntil(w, [&] {
            step = std::dynamic_pointer_cast<TCtrlOverviewAlbum>(w.ActiveStep());
            if (!step || !w.IsGuiReady() || w.TabControlMain().TransitionRunning())
                return false;
            if (!hint)
                return true;
            // The cast gives null while another controller is on top, and the wait goes on. The
            // round that finds the hint also confirms it and ends the wait, so OK is clicked once.
            auto popup = std::dynamic_pointer_cast<TCtrlPopupHelpInfoPageOrder>(w.getCurrentController());
            if (popup)
                popup->OkClick();
            return popup != nullptr;
        });
        return ready ? step : nullptr;
    }

    // Owns the pictures that the book's list holds as bare pointers. As a fixture member it
    // outlives the window, which is local to the test body.
    std::vector<std::unique_ptr<TStubPicture>> fPictures;
};

TEST_F(DesignAlbumRoad, FromTheOverviewAPagePairAndABackgroundForAllPagesThenBack)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // A fixed seed, set before the book is made, keeps its random choices the same from run to
    // run.
    TProcessRandom::SetSeed(4242);
    std::vector<TOrderImageBase*> list;
    for (int i = 0; i < 8; ++i) {
        fPictures.push_back(std::make_unique<TStubPicture>(QStringLiteral("r-%1").arg(i)));
        list.push_back(fPictures.back().get());
    }
    TAlbumProduct* book = DemoBookStart(*w, kDemoBookVariable, list);
    ASSERT_NE(book, nullptr);
    w->goWorkflowStep(wsOverviewAlbum, false, true);
    auto overview = Overview(*w, true);
    ASSERT_NE(overview, nullptr) << int(w->WorkflowStep());
    const int entries = book->CustomizedAlbumPageList()->GetCount();
    // More than 8 entries leave an item at position 3 in the overview: 10 entries would give 10 /
    // 2 + 1 = 6 items.
    ASSERT_GT(entries, 8);

    // The third spread tapped as the list reports it.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        // Rendered in each round because the wait is for the item's control, which may be missing
        // until the list has been drawn.
        RenderForm(*w);
        auto root = overview->List()->RootFolder();
        auto* e = root->Count() > 3 ? dynamic_cast<TKZTguiOverviewBaseItem*>(root->GetItem(3).get()) : nullptr;
        return e && e->Ctrl() != nullptr;
    }));
    auto* item = dynamic_cast<TKZTguiOverviewBaseItem*>(overview->List()->RootFolder()->GetItem(3).get());
    auto* ctrl = dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(item->Ctrl());
    ASSERT_NE(ctrl, nullptr);
    // The qualified name runs this class's own tapAction even if the control's real class
    // overrides it.
    ctrl->TKZTguiOverviewBaseItemCtrl::tapAction();
    std::shared_ptr<TCtrlDesignAlbum> step;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        step = std::dynamic_pointer_cast<TCtrlDesignAlbum>(w->ActiveStep());
        return step && w->IsGuiReady() && !w->TabControlMain().TransitionRunning();
    })) << int(w->WorkflowStep());
    const int spread = step->CurrentPageIndex();
    EXPECT_GT(spread, 0) << "the tapped spread, not the front cover";
    RenderForm(*w);

    // A page pair after the spread shown.
    ASSERT_TRUE(step->ButtonPageAdd->Enabled());
    step->ButtonPageAdd->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    EXPECT_EQ(book->CustomizedAlbumPageList()->GetCount(), entries + 2);
    // A spread shows the entry before its index and the entry at it, so a pair moves the view by
    // two. After spread 6 the new entries are 7 and 8, shown as spread 8.
    EXPECT_EQ(step->CurrentPageIndex(), spread + 2);
    RenderForm(*w);

    // A background for all pages, from the option column.
    step->ButtonOptionsCategoryBackground->Click();
    ASSERT_NE(step->CtrlBackground(), nullptr);
    // Ticked before the choice, because the box decides how far the chosen background reaches.
    step->CheckBoxBackgroundAll->SetIsChecked(true);
    const std::vector<TBgAlbumData*> backgrounds = step->backgroundList();
    ASSERT_GE(backgrounds.size(), 2u);
    TKVguiThumbInfo second;
    second.indice = 1;
    step->CtrlBackground()->selectBgAlbum(second);
    ASSERT_NE(step->OpAddTask(), nullptr);
    // The choice only queues a task, so the pages are compared once that task has left the queue
    // and the window is ready.
    ASSERT_TRUE(PumpUntil(*w, [&] { return !step->OpAddTask()->IsWaitingForExec() && w->IsGuiReady(); }));
    RenderForm(*w);
    int inner = 0;
    for (TCustomizedPageBase* page : book->CustomizedAlbumPageList()->ToArray())
        if (auto* p = dynamic_cast<TCustomizedAlbumPage*>(page); p && p->IsCustomizable()) {
            EXPECT_EQ(p->BgAlbum(), backgrounds[1]->BackgroundAlbum()) << page->PageNum();
            ++inner;
        }
    // Keeps the loop from passing without having checked pages. With 24 entries at the start the
    // book now has 26, and at least 20 of them must have been compared.
    EXPECT_GE(inner, entries - 4);

    // Back to the overview, which shows the added spread.
    step->ButtonCompleteProduct->Click();
    overview = Overview(*w, false);
    ASSERT_NE(overview, nullptr) << int(w->WorkflowStep());
    // Two covers stand alone and the other entries go in pairs: 24 + 2 = 26 entries give 26 / 2 +
    // 1 = 14 items.
    EXPECT_EQ(overview->List()->RootFolder()->Count(), (entries + 2) / 2 + 1);
}

} // namespace
