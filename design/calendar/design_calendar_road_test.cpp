// The road of a monthly calendar through the real window over the laboratory
// simulator: chosen by its type, size and start month, tapped in its
// overview into the design step, given a background on every page through
// the background popup and another grid, then back to the overview.
#include "design/background/ctrl_popup_change_background.h"
#include "design/calendar/ctrl_design_calendar.h"
#include "design/design_screens.h"
#include "listviews/controls/floating_button.h"
#include "listviews/overview/overview_list.h"
#include "order/base/ctrl_screen_base.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/products/template_product.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/tab_control.h"
#include "screens/ordering_screens.h"
#include "screens/overview/ctrl_overview.h"
#include "screens/templates/calendar_choice.h"
#include "screens/templates/start_date.h"
#include "shell/testsupport/station_window_test.h"

#include <gtest/gtest.h>

namespace {

// Adds two things to the station fixture: the screens are registered before a test starts, and
// Settle waits for a step by its class, so the test can follow the workflow as a user would.
class DesignCalendarRoad : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first. The registrations only have to be done before the test
        // makes its window and asks for steps by number.
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterDesignScreens();
        ConnectOverviewsToWorkflows();
    }

    // Pumps the window until the active step is a T, the tab transition has ended and the
    // interface is ready. The result is what the last poll saw, so it is null when another kind of
    // step is active; callers assert on that and print the step number or the log.
    template <class T>
    std::shared_ptr<T> Settle(TMainNavi& w)
    {
        std::shared_ptr<T> step;
        PumpUntil(w, [&] {
            // Assigned afresh at each poll, so a step that is being left is dropped as soon as the
            // next one becomes active.
            step = std::dynamic_pointer_cast<T>(w.ActiveStep());
            return step && !w.TabControlMain().TransitionRunning() && w.IsGuiReady();
        });
        return step;
    }
};

} // namespace

TEST_F(DesignCalendarRoad, AMonthlyCalendarFromItsChoiceThroughItsDesignAndBack)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // The workflow data outlives the single screens. The product and the grid are read from this
    // one object at both ends of the road.
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(w.get());

    // The type, the size, the start month.
    w->setWorkflowType(TWorkflowCalendarMonthly);
    w->goWorkflowStep(wsTileChoiceCalendarTypes, false, true);
    auto types = Settle<TCtrlTileChoiceCalendarTypes>(*w);
    ASSERT_NE(types, nullptr) << qPrintable(fLog.Text());
    types->typeChosen(false);
    auto sizes = Settle<TCtrlProductSizeCalendar>(*w);
    ASSERT_NE(sizes, nullptr) << int(w->WorkflowStep());
    ASSERT_FALSE(sizes->Tiles().empty());
    // The tile carries the template it stands for. Its paper size is needed for the load below.
    auto* tile = dynamic_cast<TProductCalendarSizeButton*>(sizes->Tiles().front());
    ASSERT_NE(tile, nullptr);
    TTemplateVandrelData* tpl = tile->templateVandrelData();
    // -2 is the theme of monthly calendars, here narrowed to the paper size of the tile's
    // template. The tile is clicked only once that template reports itself ready.
    w->LoadWebSvcTemplateVandrelInfo(-2, tpl->TplVandrel()->LargeurPapier(), tpl->TplVandrel()->HauteurPapier());
    ASSERT_TRUE(PumpUntil(*w, [&] { return tpl->isReady(); }));
    sizes->executeChoiceButtonClick(tile, nullptr);
    auto start = Settle<TCtrlStartDate>(*w);
    ASSERT_NE(start, nullptr) << int(w->WorkflowStep());
    start->ContinueButton()->Click();
    // The pictures may be chosen on the way; the overview follows.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        // The condition itself drives the workflow: on any settled step between the start date and
        // the overview it goes one step on. The start date is left out because its Continue button
        // has already been clicked, and the transition check keeps a step from being passed twice.
        if (w->WorkflowStep() != wsOverviewCalendar && w->WorkflowStep() != wsStartDate && w->IsGuiReady() &&
            !w->TabControlMain().TransitionRunning())
            w->goWorkflowNext(true);
        return w->WorkflowStep() == wsOverviewCalendar;
    })) << int(w->WorkflowStep());
    auto overview = Settle<TCtrlOverviewCalendar>(*w);
    ASSERT_NE(overview, nullptr);
    // This pointer is kept for the whole test. At the end the workflow must still hold the same
    // product, not one made again.
    TTemplateProduct* cal = data->currentCalendarProduct();
    ASSERT_NE(cal, nullptr);
    ASSERT_TRUE(cal->IsCalendarMonthly());

    // The second page tapped in the overview opens the design step there.
    TKZTguiOverviewBaseItemCtrl* ctrl = nullptr;
    // The form is rendered in each poll because the strip item may have no control yet. Item 1 is
    // asked for only when the folder has more than one item, and a null control just means another
    // round.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        RenderForm(*w);
        auto root = overview->List()->RootFolder();
        auto* e = root->Count() > 1 ? dynamic_cast<TKZTguiOverviewBaseItem*>(root->GetItem(1).get()) : nullptr;
        ctrl = e ? dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(e->Ctrl()) : nullptr;
        return ctrl != nullptr;
    }));
    // The qualified name calls this class's own tapAction, without virtual dispatch to an
    // override.
    ctrl->TKZTguiOverviewBaseItemCtrl::tapAction();
    auto step = Settle<TCtrlDesignCalendar>(*w);
    ASSERT_NE(step, nullptr) << int(w->WorkflowStep());
    EXPECT_EQ(step->CurrentPageIndex(), 1);
    EXPECT_EQ(step->TopBarTitle(), QStringLiteral("Edit Calendar Page"));

    // A background for every page through the popup of Change Layout.
    step->ButtonChangeLayoutMobile->Click();
    std::shared_ptr<TCtrlPopupChangeBackground> popup;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        popup = std::dynamic_pointer_cast<TCtrlPopupChangeBackground>(w->popupShownGet(0));
        return popup && popup->Opened();
    }));
    // Taken from the step, so index 0 here and thumb index 0 in the popup's list name the same
    // background.
    const auto backgrounds = step->backgroundList();
    ASSERT_FALSE(backgrounds.empty());
    // Each page's template frame moved away first: only the choice puts them back.
    for (TCustomizedPageBase* page : cal->Pages())
        for (TCustomizedFrame* f : page->CustomizedFrameList().ToArray())
            if (f->TypeFrame() == TTypeFrame::FrameFixedUnderBg || f->TypeFrame() == TTypeFrame::FrameFixed)
                f->SetPositionX(-999);
    // The popup's own box is ticked before the choice, because the choice is applied at once.
    popup->CheckBoxAll()->Click();
    TKVguiThumbInfo info;
    info.indice = 0;
    dynamic_cast<TKZTguiCalendarBackground*>(popup->List())->selectBgCalendar(info);
    // Choosing closes the popup without a further click, but the closing needs the window to be
    // pumped.
    ASSERT_TRUE(PumpUntil(*w, [&] { return !popup->Opened() && w->IsGuiReady(); }));
    EXPECT_EQ(w->popupShownGet(0), nullptr);
    for (TCustomizedPageBase* page : cal->Pages()) {
        EXPECT_EQ(dynamic_cast<TCustomizedPage*>(page)->TplVandrel(), backgrounds[0]->TplVandrel()) << page->PageNum();
        // The check covers all frames of the page, so a fixed frame the choice failed to place
        // would show up by its -999.
        for (TCustomizedFrame* f : page->CustomizedFrameList().ToArray())
            EXPECT_NE(f->PositionX(), -999) << page->PageNum();
    }

    // Another grid from the grid list: every month's picture from it.
    step->ButtonOptionsCategoryCalendarGrid->Click();
    ASSERT_NE(step->CtrlCalendarGrid(), nullptr);
    const auto grids = step->calendarGridList();
    ASSERT_FALSE(grids.empty());
    // The grid pictures are emptied first, so a right picture found later can only come from the
    // choice.
    for (TCustomizedPageBase* page : cal->Pages())
        for (TCustomizedFrame* f : page->CustomizedFrameList().ToArray())
            if (f->isCalendarGrid())
                f->SetImage(nullptr);
    info.indice = int(grids.size()) - 1;
    // Goes through the list's own click handling, so the way from the list to the step is tested
    // too.
    step->CtrlCalendarGrid()->onItemClick(info);
    TTemplateCalendar* grid = grids.back();
    EXPECT_EQ(data->currentCalendarGrid(), grid);
    for (TCustomizedPageBase* page : cal->Pages())
        for (TCustomizedFrame* f : page->CustomizedFrameList().ToArray())
            if (f->isCalendarGrid()) {
                // The month follows from the page number, the cover being page 1: page 2 gives
                // DateStart() + 0, the first month, and page 13 gives DateStart() + 11, the last.
                EXPECT_EQ(f->Image(), grid->getImgForDate(cal->DateStart() + page->PageNum() - 2)) << page->PageNum();
            }
    RenderForm(*w);

    // Back to the overview with the pages as designed.
    step->ButtonCompleteProduct->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsOverviewCalendar && w->IsGuiReady(); }))
        << int(w->WorkflowStep());
    EXPECT_EQ(data->currentCalendarProduct(), cal);
    EXPECT_EQ(w->MsgBox(), nullptr) << qPrintable(fLog.Text());
}
