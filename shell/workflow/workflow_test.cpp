/*
 * Checks the step workflow and its breadcrumb bar against the real step table. The first fixture
 * builds a form with a tab page for each row, registers the steps, sets the breadcrumb range and
 * runs one content update, so a test begins with that range hidden. Tests then add breadcrumb
 * entries, change visibility or the limit, and move the current step through the test frame, which
 * the workflow reads in UpdateStep. The second fixture adds a bar on top and rebuilds it from the
 * entries. Most tests walk a table of cases and print the step's class name on failure.
 */
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "order/order/print_order.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/testsupport/shell_test_frame.h"
#include "shell/workflow/breadcrumb.h"
#include "shell/workflow/ctrl_workflow.h"
#include "shell/workflow/step_placeholder.h"
#include "shell/workflow/step_registry.h"

#include <gtest/gtest.h>

namespace {

// The 49 steps on pages of a tab control, registered as the main window
// registers them, after a start page that is no step.
class Workflow : public ::testing::Test
{
protected:
    // The start page takes tab index 0, so wsConnec is on Tab(1) and wsTileChoiceHomeProducts on
    // Tab(2), which the registration error test relies on. Pages are created and registered row by
    // row, because AddStep refuses a page that is not after the last one and FindStep raises if
    // the parent is not registered yet.
    Workflow() : fWorkflow(&CreateStepController)
    {
        fForm.SetClientSize(1024, 900);
        fTabs = new TTabControl(&fForm);
        fTabs->SetName(QStringLiteral("TabControlMain"));
        fTabs->SetAlign(TAlignLayout::Client);
        fForm.AddObject(fTabs);
        auto* start = new TTabItem(&fForm);
        start->SetName(QStringLiteral("TabItem_0000appStart"));
        fTabs->AddObject(start);
        for (const TStepRegistryRow& row : StepRegistry()) {
            TTabItem* page = TCtrlStepPlaceholder::CreatePage(*fTabs, row);
            if (row.parent == wsNone)
                fWorkflow.AddStep(row.step, page, row.shown);
            else
                fWorkflow.FindStep(row.parent, true)->AddStep(row.step, page, row.shown);
        }
        // The start is set before the end, since SetBreadCrumbEnd compares its step with the start
        // and raises when it lies before it.
        fWorkflow.SetBreadCrumbStart(wsTileChoiceSourceMedia);
        fWorkflow.SetBreadCrumbEnd(wsTileChoiceAddMedia);
        fWorkflow.UpdateContent(&fFrame);
    }

    TCtrlWorkflowStep* Step(TWorkflowStep s) { return fWorkflow.FindStep(s, true); }
    // Turns a null step into wsNone, so that the case tables can write "no step" as a plain value.
    TWorkflowStep ClassOf(const TCtrlWorkflowStep* s) { return s ? s->StepClass() : wsNone; }
    void Current(TWorkflowStep s)
    {
        // The frame must hold the new step before UpdateStep runs, because the workflow takes the
        // current step from it.
        fFrame.SetWorkflowStep(s);
        fWorkflow.UpdateStep(&fFrame);
    }
    int Order(TWorkflowStep s) { return Step(s)->BreadCrumbOrder(); }
    bool Shown(TWorkflowStep s) { return Step(s)->Visible(); }

    // The order of these members matters: fFrame is given the address of fForm, and fWorkflow
    // comes last so that it is destroyed before the form on which its steps' pages were created.
    TForm fForm;
    TShellTestFrame fFrame{&fForm};
    TTabControl* fTabs;
    TCtrlWorkflow fWorkflow;
};

TEST_F(Workflow, TheFirstUpdateHidesTheBreadcrumbRange)
{
    for (const TStepRegistryRow& row : StepRegistry()) {
        // Comparing enum values works as a range test because the values follow the page order.
        // wsProductSizePrint is shown in its row but lies in the range, so it is hidden;
        // wsDeliveryInformations lies outside it and is hidden by its own row.
        const bool inRange = row.step >= wsTileChoiceSourceMedia && row.step <= wsTileChoiceAddMedia;
        EXPECT_EQ(Shown(row.step), row.shown && !inRange) << row.className;
        EXPECT_EQ(Order(row.step), -1) << row.className;
    }
}

TEST_F(Workflow, NextAndPreviousFollowTheVisibleStepsAndNeverEnterSubSteps)
{
    // With the last step as the limit, reachability stops nothing here and the results depend on
    // visibility and the tree alone.
    fWorkflow.SetWorkflowStepMax(wsImgSend, 0);
    // The media source with the phone guidance path shown, a print option.
    fWorkflow.SetStepVisible(wsMediaGuidanceAppSend, true);
    fWorkflow.SetStepVisible(wsMediaGuidanceUsb, true);
    fWorkflow.SetStepVisible(wsProductSizePrint, true);
    // A step moves among its visible siblings and climbs to its parent's level when none is left.
    // From wsMediaGuidanceAppSend, Next finds no sibling there or beside
    // wsMediaGuidanceAppInstall, then reaches wsMediaGuidanceUsb beside wsTileChoiceSourcePhone.
    // Previous climbs past wsTileChoiceSourceMedia to wsTileChoiceHomeProducts. A hidden step
    // still has its place in the order: wsSelectImagePrint leads back to wsProductSizePrint and on
    // to wsShoppingCart.
    const struct {
        TWorkflowStep step, next, previous;
    } cases[] = {
        {wsConnec, wsTileChoiceHomeProducts, wsNone},
        {wsTileChoiceHomeProducts, wsTileChoiceSourceMedia, wsConnec},
        {wsTileChoiceSourceMedia, wsProductSizePrint, wsTileChoiceHomeProducts},
        {wsTileChoiceSourcePhone, wsMediaGuidanceUsb, wsTileChoiceHomeProducts},
        {wsMediaGuidanceAppInstall, wsMediaGuidanceUsb, wsTileChoiceHomeProducts},
        {wsMediaGuidanceAppSend, wsMediaGuidanceUsb, wsTileChoiceHomeProducts},
        {wsMediaGuidanceUsb, wsProductSizePrint, wsTileChoiceSourcePhone},
        {wsMediaGuidanceDisc, wsProductSizePrint, wsMediaGuidanceUsb}, // hidden itself
        {wsProductSizePrint, wsShoppingCart, wsTileChoiceSourceMedia},
        {wsSelectImagePrint, wsShoppingCart, wsProductSizePrint},
        {wsShoppingCart, wsCustomerDetails, wsProductSizePrint},
        {wsDeliveryInformations, wsCustomerDetails, wsShoppingCart},
        {wsCustomerDetails, wsOrderRecap, wsShoppingCart},
        {wsOrderRecap, wsImgSend, wsCustomerDetails},
        {wsImgSend, wsNone, wsOrderRecap},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassOf(fWorkflow.NextStepFor(Step(c.step))), c.next) << StepClassName(c.step).toStdString();
        EXPECT_EQ(ClassOf(fWorkflow.PreviousStepFor(Step(c.step))), c.previous) << StepClassName(c.step).toStdString();
    }
    // HasPreviousStep passes the current step on unchecked, and that is null until the first
    // UpdateStep.
    EXPECT_EQ(fWorkflow.PreviousStepFor(nullptr), nullptr);
}

TEST_F(Workflow, TheReachableLimitStopsNext)
{
    // No limit: no next step at all.
    EXPECT_EQ(fWorkflow.NextStepFor(Step(wsConnec)), nullptr);
    EXPECT_TRUE(fWorkflow.IsStepNextEnd(Step(wsConnec)));
    // An increment of 1 moves the limit to the next visible step: after wsShoppingCart that is
    // wsCustomerDetails, since wsDeliveryInformations is hidden. After wsImgSend there is none,
    // which leaves no limit step, so even wsConnec counts as beyond.
    const struct {
        TWorkflowStep max;
        int inc;
        TWorkflowStep step;
        bool beyond;
    } cases[] = {
        {wsShoppingCart, 0, wsShoppingCart, false},    {wsShoppingCart, 0, wsCustomerDetails, true},
        {wsShoppingCart, 0, wsTileChoiceHomeProducts, false}, {wsShoppingCart, 1, wsCustomerDetails, false},
        {wsShoppingCart, 1, wsOrderRecap, true},      {wsImgSend, 1, wsImgSend, true}, // nothing after the last
        {wsImgSend, 1, wsConnec, true},
    };
    for (const auto& c : cases) {
        fWorkflow.SetWorkflowStepMax(c.max, c.inc);
        EXPECT_EQ(fWorkflow.IsStepNextEnd(Step(c.step)), c.beyond)
            << StepClassName(c.max).toStdString() << "+" << c.inc << " " << StepClassName(c.step).toStdString();
    }
    Current(wsShoppingCart);
    // Set after Current, because UpdateStep can itself raise the limit. With the limit on the
    // current step, Next has nowhere to go.
    fWorkflow.SetWorkflowStepMax(wsShoppingCart, 0);
    EXPECT_EQ(fWorkflow.NextStep(), nullptr);
    // The result tells whether anything changed, and the increment counts as part of the limit:
    // going from 0 to 1 on the same step is a change, repeating the call is not.
    EXPECT_TRUE(fWorkflow.SetWorkflowStepMax(wsShoppingCart, 1));
    EXPECT_FALSE(fWorkflow.SetWorkflowStepMax(wsShoppingCart, 1));
    EXPECT_EQ(ClassOf(fWorkflow.NextStep()), wsCustomerDetails);
    EXPECT_TRUE(fWorkflow.SetWorkflowStepMax(wsNone, 0));
    EXPECT_FALSE(fWorkflow.SetWorkflowStepMax(wsNone, 0));
    try {
        fWorkflow.SetWorkflowStepMax(wsShoppingCart, 2);
        ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TCtrlWorkflow.SetWorkflowStepMax: invalid stepInc arg");
    }
}

TEST_F(Workflow, TheLimitFollowsTheFurthestStepReachedUntilTheEntriesAreCleared)
{
    Current(wsTileChoiceHomeProducts);
    EXPECT_EQ(fWorkflow.StepMax(), Step(wsTileChoiceHomeProducts));
    Current(wsShoppingCart);
    EXPECT_EQ(fWorkflow.StepMax(), Step(wsShoppingCart));
    // Going back must not lower the limit, or the customer could no longer jump forward to a step
    // already reached.
    Current(wsTileChoiceHomeProducts);
    EXPECT_EQ(fWorkflow.StepMax(), Step(wsShoppingCart));
    fWorkflow.ClearBreadCrumb();
    EXPECT_EQ(fWorkflow.StepMax(), nullptr);
}

TEST_F(Workflow, ThePrintEntriesAreNumberedAndTheStepsAfterTheCurrentOneHidden)
{
    WorkflowBreadCrumbEntries(fWorkflow, TWorkflowPrint, kztd_kiosk, false);
    // Option steps between the media source and the picture selection keep
    // their visibility up to the current step.
    Step(wsProductChoicePrintFinish)->SetVisible(true);
    Step(wsTileChoiceChangeViewPrint)->SetVisible(true);
    Step(wsOverviewCalendar)->SetVisible(true);
    Current(wsSelectImagePrint);
    // wsPrintCropCheck comes after the current step but stays shown because it has an entry.
    // wsShoppingCart lies behind the end of the range and is numbered all the same, while wsConnec
    // and wsCustomerDetails, outside the range and without an entry, keep their visibility and the
    // order -1.
    const struct {
        TWorkflowStep step;
        int order;
        bool shown;
    } cases[] = {
        {wsTileChoiceSourceMedia, 1, true},      {wsProductSizePrint, 2, true},
        {wsSelectImagePrint, 3, true},           {wsPrintCropCheck, 4, true},
        {wsShoppingCart, 5, true},               {wsProductChoicePrintFinish, -1, true},
        {wsProductChoicePrintBorder, -1, false}, {wsTileChoiceChangeViewPrint, -1, false},
        {wsOverviewCalendar, -1, false},         {wsTileChoiceAddMedia, -1, false},
        {wsTileChoiceSourcePhone, -1, false},    {wsConnec, -1, true},
        {wsCustomerDetails, -1, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Order(c.step), c.order) << StepClassName(c.step).toStdString();
        EXPECT_EQ(Shown(c.step), c.shown) << StepClassName(c.step).toStdString();
    }
    // States: done before the current entry, the crop check beyond the limit.
    const auto& entries = fWorkflow.BreadCrumbList();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(fWorkflow.GetStepState(entries[0].get()), WorkflowStepDone);
    EXPECT_EQ(fWorkflow.GetStepState(entries[2].get()), WorkflowStepCurrent);
    EXPECT_EQ(fWorkflow.GetStepState(entries[3].get()), WorkflowStepFarNext);
    // Current left the limit on wsSelectImagePrint, which made the crop check a far entry. Moving
    // the limit one entry on makes it the just-next one, and the cart stays far.
    fWorkflow.SetWorkflowStepMax(wsPrintCropCheck, 0);
    EXPECT_EQ(fWorkflow.GetStepState(entries[3].get()), WorkflowStepJustNext);
    EXPECT_EQ(fWorkflow.GetStepState(entries[4].get()), WorkflowStepFarNext);
}

TEST_F(Workflow, OnTheCartEveryRangeStepWithoutAShownEntryIsHidden)
{
    WorkflowBreadCrumbEntries(fWorkflow, TWorkflowPrint, kztd_home, false);
    Step(wsProductChoicePrintFinish)->SetVisible(true);
    // This also shows wsTileChoiceSourceMedia, the parent, so the update below has both to hide.
    fWorkflow.SetStepVisible(wsMediaGuidanceUsb, true);
    Current(wsShoppingCart);
    // The same option step survives in the kiosk test, where the picture selection is current. On
    // the cart, lying before the current step is not enough to stay visible.
    EXPECT_FALSE(Shown(wsProductChoicePrintFinish));
    EXPECT_FALSE(Shown(wsTileChoiceSourceMedia)); // the home design has no source entry
    EXPECT_FALSE(Shown(wsMediaGuidanceUsb));
    EXPECT_EQ(Order(wsProductSizePrint), 1); // the product entry comes first
    EXPECT_EQ(Order(wsShoppingCart), 4);
    EXPECT_EQ(ClassOf(fWorkflow.PreviousStep()), wsPrintCropCheck);
}

TEST_F(Workflow, AHiddenEntryLeavesNoGapInTheNumbers)
{
    WorkflowBreadCrumbEntries(fWorkflow, TWorkflowAlbum, kztd_kiosk, false);
    // Hidden after the entries are made and before the update that numbers them. The picture
    // selection then gets 3, directly after the 2 of wsProductSizeAlbum.
    fWorkflow.SetStepVisible(wsAlbumTheme, false);
    Current(wsSelectImageCommon);
    EXPECT_EQ(Order(wsProductSizeAlbum), 2);
    EXPECT_EQ(Order(wsAlbumTheme), -1);
    EXPECT_FALSE(Shown(wsAlbumTheme));
    EXPECT_EQ(Order(wsSelectImageCommon), 3);
}

TEST_F(Workflow, TheEntryOfAStepIsItsOwnOrTheNearestBefore)
{
    WorkflowBreadCrumbEntries(fWorkflow, TWorkflowPrint, kztd_kiosk, false);
    Current(wsTileChoiceSourceMedia);
    // The current step's guidance pages were hidden by that update; two are shown again.
    EXPECT_FALSE(Shown(wsMediaGuidanceUsb));
    fWorkflow.SetStepVisible(wsMediaGuidanceUsb, true);
    fWorkflow.SetStepVisible(wsMediaGuidanceAppSend, true);
    // A sub-step at any depth is answered by the entry of its top-level step.
    // wsProductChoicePrintGroup stands between two entries and gets the earlier one, and wsConnec,
    // before the first entry, gets null.
    const struct {
        TWorkflowStep step, entryStep;
    } cases[] = {
        {wsTileChoiceSourceMedia, wsTileChoiceSourceMedia}, {wsMediaGuidanceUsb, wsTileChoiceSourceMedia},
        {wsMediaGuidanceAppSend, wsTileChoiceSourceMedia}, {wsProductChoicePrintGroup, wsTileChoiceSourceMedia},
        {wsSelectImagePrint, wsSelectImagePrint},           {wsConnec, wsNone},
    };
    for (const auto& c : cases) {
        const TCtrlWorkflowBreadCrumb* e = fWorkflow.BreadCrumbStep(Step(c.step));
        EXPECT_EQ(e ? e->Step()->StepClass() : wsNone, c.entryStep) << StepClassName(c.step).toStdString();
    }
}

TEST_F(Workflow, ShowingASubStepShowsItsPathHidingHidesOnlyItself)
{
    // The fixture's update has hidden all four steps of this path, so one call has to show each of
    // them. The sibling wsMediaGuidanceAppSend is not on the path and stays hidden.
    EXPECT_TRUE(fWorkflow.SetStepVisible(wsMediaGuidanceWifiConnection, true));
    for (TWorkflowStep s : {wsTileChoiceSourceMedia, wsTileChoiceSourcePhone, wsMediaGuidanceAppInstall,
                            wsMediaGuidanceWifiConnection})
        EXPECT_TRUE(Shown(s)) << StepClassName(s).toStdString();
    EXPECT_FALSE(Shown(wsMediaGuidanceAppSend));
    EXPECT_FALSE(fWorkflow.SetStepVisible(wsMediaGuidanceWifiConnection, true));
    EXPECT_TRUE(fWorkflow.SetStepVisible(wsTileChoiceSourcePhone, false));
    EXPECT_FALSE(Shown(wsTileChoiceSourcePhone));
    // Each step keeps its own flag: hiding a parent does not clear those of its sub-steps, so a
    // true flag alone does not mean that the parents are shown too.
    EXPECT_TRUE(Shown(wsMediaGuidanceAppInstall));
}

TEST_F(Workflow, RegistrationErrorsAreRaised)
{
    // The calls are wrapped in lambdas so that each one raises inside the try block below and not
    // while the table is built. Tab(1) and Tab(2) are refused because steps on later pages are
    // already registered, the second one even under a parent whose own page is Tab(3).
    const struct {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[&] { fWorkflow.AddStep(wsConnec, fTabs->Tab(1), true); },
         "TCtrlWorkflowStep.AddStep: step TabItem_0100connec has an invalid order"},
        {[&] { Step(wsTileChoiceSourceMedia)->AddStep(wsConnec, fTabs->Tab(2), true); },
         "TCtrlWorkflowStep.AddStep: step TabItem_1000homeProducts has an invalid order"},
        {[&] { fWorkflow.SetBreadCrumbEnd(wsTileChoiceHomeProducts); },
         "TCtrlWorkflow.SetBreadCrumbEnd: invalid order compared to BreadCrumbStart"},
        {[&] { fWorkflow.FindStep(wsNone, true); }, "TCtrlWorkflow.FindStep: step not found"},
        {[&] { WorkflowBreadCrumbEntries(fWorkflow, TWorkflowGift, kztd_kiosk, false); }, "Workflow not yet supported"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QLatin1String(c.text));
        }
    }
}

// ------------------------------------------------------------------ breadcrumb bar

class BreadCrumb : public Workflow
{
protected:
    // The bar has no alignment, so it keeps the width of 1000 from which the slot positions are
    // worked out.
    BreadCrumb()
    {
        fBar = new TKZTguiBreadcrumb(&fForm);
        fBar->SetAlign(TAlignLayout::None);
        fBar->SetWidth(1000);
        fForm.AddObject(fBar);
    }
    void Build(TWorkflowType type, TKZTdesign design, TWorkflowStep current)
    {
        // The bar lets go of its buttons before the entries they were made from are replaced, as
        // Build may run several times in a test. The entries must then be numbered by the workflow
        // before the bar reads them, and pending styles are applied last, once the buttons exist.
        fBar->DetachBreadCrumbSteps(&fFrame, fWorkflow);
        WorkflowBreadCrumbEntries(fWorkflow, type, design, false);
        Current(current);
        fWorkflow.UpdateContent(&fFrame);
        fBar->UpdateBreadCrumbContent(&fFrame, fWorkflow);
        fBar->UpdateBreadCrumbStep(&fFrame, fWorkflow);
        ApplyPendingStyles(&fForm);
    }
    QStringList Captions()
    {
        QStringList out;
        for (auto* b : fBar->Buttons())
            out << b->Text();
        return out;
    }

    TKZTguiBreadcrumb* fBar;
};

TEST_F(BreadCrumb, ButtonsFollowTheEntriesAndTheirStates)
{
    Build(TWorkflowPrint, kztd_kiosk, wsSelectImagePrint);
    ASSERT_EQ(fBar->Buttons().size(), 5u);
    EXPECT_EQ(Captions(), (QStringList{"Find Photos", "Select Prints", "Choose Photos", "Crop Photos", "Complete Order"}));
    // Current has raised the limit only as far as the current step, so both later entries are far
    // ones and take no clicks.
    const TWorkflowStepState states[] = {WorkflowStepDone, WorkflowStepDone, WorkflowStepCurrent, WorkflowStepFarNext,
                                         WorkflowStepFarNext};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(fBar->Buttons()[i]->State(), states[i]) << i;
        EXPECT_EQ(fBar->Buttons()[i]->StyleLookup(), TKZTguiBreadcrumbButtonStep::StateStyle(states[i])) << i;
        EXPECT_EQ(fBar->Buttons()[i]->HitTest(), states[i] != WorkflowStepFarNext) << i;
    }
    ASSERT_NE(fBar->ButtonPrevious(), nullptr);
    ASSERT_NE(fBar->ButtonNext(), nullptr);
    EXPECT_TRUE(fBar->Visible());
    // Back and next show as the main window's actions do.
    EXPECT_FALSE(fBar->ButtonNext()->Visible());
    // The first flag is for Next, the second for Previous. The bar reads them during
    // UpdateBreadCrumbStep, so a change shows only after that call.
    fFrame.SetActions(true, false);
    fBar->UpdateBreadCrumbStep(&fFrame, fWorkflow);
    EXPECT_TRUE(fBar->ButtonNext()->Visible());
    EXPECT_FALSE(fBar->ButtonPrevious()->Visible());

    // Slots: back button, five numbered ones, next button; the line joins the numbers' centres.
    const float w = (1000 - 10) / 7.0f;
    // Seven slots share 990 after a margin of 5 on each side, so w is about 141.43. The first
    // button starts at 146.43 and the next button at 853.57. The centres of five numbered buttons
    // are four slots apart from first to last, which gives a line of about 565.71.
    EXPECT_NEAR(fBar->Buttons()[0]->Position().x(), 5 + w, 1e-3);
    EXPECT_NEAR(fBar->ButtonNext()->Position().x(), 5 + 6 * w, 1e-3);
    EXPECT_NEAR(fBar->LineMarginLeft(), 1.5 * w, 1e-3);
    EXPECT_NEAR(fBar->LineWidth(), 4 * w, 1e-3);

    // A far entry ignores clicks; nothing is asked of the main frame.
    fBar->Buttons()[4]->Click();
    EXPECT_TRUE(fFrame.CallsOf("goWorkflowStep").empty());
    fBar->Buttons()[0]->Click();
    EXPECT_EQ(fFrame.CallsOf("goWorkflowStep").size(), 1u);

    // The home design starts with the product entry.
    Build(TWorkflowMediaSave, kztd_home, wsProductChoiceMediaSave);
    EXPECT_EQ(Captions(), (QStringList{"Select Media", "Choose Photos", "Complete Order"}));
    EXPECT_EQ(fBar->Buttons()[0]->State(), WorkflowStepCurrent);

    // No entry left: no buttons and the bar hidden.
    Build(TWorkflowNone, kztd_home, wsShoppingCart);
    EXPECT_TRUE(fBar->Buttons().empty());
    EXPECT_EQ(fBar->ButtonNext(), nullptr);
    EXPECT_FALSE(fBar->Visible());
}

TEST_F(BreadCrumb, OneEntryHasALineOfNoWidth)
{
    // Written out without Build, because the two entries must be hidden between making the entries
    // and updating the step. Only the cart is left, so the line would start and end at the same
    // centre.
    WorkflowBreadCrumbEntries(fWorkflow, TWorkflowMediaSave, kztd_home, false);
    fWorkflow.SetStepVisible(wsProductChoiceMediaSave, false);
    fWorkflow.SetStepVisible(wsSelectImageCommon, false);
    Current(wsShoppingCart);
    fBar->UpdateBreadCrumbContent(&fFrame, fWorkflow);
    ASSERT_EQ(fBar->Buttons().size(), 1u);
    EXPECT_EQ(fBar->LineWidth(), 0);
}

TEST_F(BreadCrumb, TheBarShrinksInANarrowOrLowContentArea)
{
    // The smaller of the two scales counts, with 1 as the upper bound. The widths fit (width - 5)
    // / 800: 600 gives 595 / 800 = 0.74375 and 805 gives exactly 1. In the last case the width
    // gives 0.49375 and the height 0.5, so the width decides.
    const struct {
        float width, height;
        double scale;
    } cases[] = {{1200, 1300, 1.0}, {805, 1200, 1.0}, {600, 1200, 0.74375}, {1200, 600, 0.5}, {400, 600, 0.49375}};
    for (const auto& c : cases)
        EXPECT_NEAR(BreadCrumbScaleFor(c.width, c.height, 120), c.scale, 1e-5) << c.width << "x" << c.height;
}

TEST_F(BreadCrumb, ThePrintWorkflowBarLooksAsItsGolden)
{
    // Both actions are switched on before Build, whose bar update reads them, so that the picture
    // includes the back and next buttons.
    fFrame.SetActions(true, true);
    Build(TWorkflowPrint, kztd_kiosk, wsSelectImagePrint);
    ASSERT_TRUE(fBar->ButtonNext()->Visible());
    const TGoldenCheck check =
        CheckGolden(RenderControl(*fBar), QStringLiteral(LC_TESTDATA_DIR "/goldens/breadcrumb_print.png"),
                    QStringLiteral(LC_BINARY_DIR "/test-output/shell-goldens"), 8, 0.002);
    EXPECT_TRUE(check.Matched) << qPrintable(check.Message);
}

} // namespace
