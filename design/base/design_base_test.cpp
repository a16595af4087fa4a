// The design steps' common screen on the demonstration shop's two-sided card,
// in the real window over the laboratory simulator.
#include "design/base/design_card_page.h"
#include "design/design_screens.h"
#include "design/testsupport/design_card_fixture.h"
#include "listviews/overview/overview_list.h"
#include "foundation/tasks/thread_task.h"
#include "labservice/contract/records.h"
#include "listviews/controls/floating_button.h"
#include "order/catalogue/catalogue_lists.h"
#include "platform/gui/shapes.h"
#include "order/base/screen_enums.h"
#include "order/effects/image_effects.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/products/template_product.h"
#include "order/pages/testsupport/page_fakes.h"
#include "order/testsupport/stub_picture.h"
#include "order/workflow/card_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/styled/styled_control.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/text.h"
#include "platform/gui/timer.h"
#include "popups/info/info_popups.h"
#include "screens/ordering_screens.h"
#include "shell/testsupport/station_window_test.h"
#include "shell/workflow/step_registry.h"

namespace {

using DesignBaseTest = TDesignCardTest;

TEST_F(DesignBaseTest, OpeningBuildsTheScreenAroundTheCardsFrontAndClosingLeavesNothing)
{
    auto w = Connected();
    // ASSERT and not EXPECT, here and for the step: it ends the test before a null pointer is
    // dereferenced further down.
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << int(w->WorkflowStep()) << qPrintable(fLog.Text());
    ASSERT_GE(step->PageCount(), 2) << "the two-sided card";
    TControl* tab = step->StepTabItem();
    // Used twice: the open step must have more children than this, and the closed one exactly this
    // many. An icon added to the form changes the number.
    const size_t formChildren = 15; // the step form's icons
    EXPECT_GT(tab->Children().size(), formChildren);

    // Outside the mobile design: the overview bar, the column, the strip and the hint.
    for (const char* name : {"LayoutOverviewNav", "PanelRightColumn", "LayoutProductOptions", "LayoutImages",
                             "TextDragDropInfo", "ButtonBreadcrumbNext", "ListViewImages"}) {
        TControl* c = step->StepControl(QLatin1String(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(c->Visible()) << name;
    }
    EXPECT_FALSE(step->LayoutProductOptionsMobile->Visible());
    EXPECT_EQ(step->TextPagging->Text(), QStringLiteral("the recto"));
    EXPECT_EQ(step->TextDragDropInfo->Text(), QStringLiteral("Drag and drop to add or change photos"));
    // The page panel shows the card's first page at its aspect ratio.
    TKZTguiCustomizedPage* canvas = step->PanelPageFrame()->CtrlCustomizedPage();
    EXPECT_EQ(canvas->CurrentPage(), step->pageByIndex(0));
    const TCustomizedPageBase* front = step->pageByIndex(0);
    // The tolerance is on the ratio of width to height, not on a length, so the panel may be of
    // any size as long as it keeps the page's shape.
    EXPECT_NEAR(step->PanelPageFrame()->Width() / step->PanelPageFrame()->Height(),
                float(front->PageWidth()) / float(front->PageHeight()), 0.02f);
    EXPECT_FALSE(step->ButtonBack->Enabled());
    EXPECT_TRUE(step->ButtonNext->Enabled());

    // Paging.
    step->ButtonNextClick();
    EXPECT_EQ(step->CurrentPageIndex(), 1);
    EXPECT_EQ(canvas->CurrentPage(), step->pageByIndex(1));
    EXPECT_EQ(step->TextPagging->Text(), QStringLiteral("the verso"));
    EXPECT_FALSE(step->ButtonNext->Enabled()) << "no third page";
    step->ButtonBackClick();
    EXPECT_EQ(step->CurrentPageIndex(), 0);

    // The completion button moves on, as the breadcrumb's Next would.
    w->goWorkflowStep(wsTileChoiceHomeProducts, false, true);
    // The step change completes while the window is pumped. The checks below hold only once the
    // GUI is ready and the tab transition has stopped.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady() && !w->TabControlMain().TransitionRunning(); }));
    // Closing must null the step's control pointers as well as delete the controls, since the step
    // object itself can still be asked for them, as here.
    EXPECT_EQ(step->LayoutContainer, nullptr);
    EXPECT_EQ(step->LayoutOverviewNav, nullptr);
    EXPECT_EQ(step->ListViewImages, nullptr);
    EXPECT_EQ(step->PanelPageFrame(), nullptr);
    EXPECT_EQ(tab->Children().size(), formChildren) << "no control of the step is left";
    EXPECT_EQ(step->frameSelected(), nullptr);
    // The timer is still there after the closing, unlike the controls above. With a handler left
    // on it, a late tick would run on a step whose controls are gone.
    EXPECT_FALSE(step->TimerGuiEffect->OnTimer);
}

TEST_F(DesignBaseTest, SelectionTurnsToTheFramesPageAndRefusesAFrameNoPageShows)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    const std::vector<TCustomizedFrame*> back = Frames(step->pageByIndex(1));
    ASSERT_FALSE(back.empty());
    // The step opens on page 0 and this frame lies on page 1, so the selection has to turn the
    // page first. The step and the canvas must then agree on the frame.
    step->setFrameSelected(back.back());
    EXPECT_EQ(step->CurrentPageIndex(), 1);
    EXPECT_EQ(step->frameSelected(), back.back());
    EXPECT_EQ(step->PanelPageFrame()->CtrlCustomizedPage()->FrameSelected(), back.back());
    step->setFrameSelected(nullptr);
    EXPECT_EQ(step->frameSelected(), nullptr);

    // A card outside the order: its page number exists, but the page is not this step's.
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(w.get());
    // The unique_ptr owns the foreign product and its frames, so it has to live until the last
    // comparison with foreign.front().
    std::unique_ptr<TTemplateProduct> other =
        data->getPreview(data->cardProduct, data->getCardTemplateVandrelDataList()->GetItem(0));
    ASSERT_NE(other, nullptr);
    const std::vector<TCustomizedFrame*> foreign = Frames(other->GetPageByNum(1));
    ASSERT_FALSE(foreign.empty());
    // A try block instead of EXPECT_THROW, because the message is compared too. If nothing is
    // thrown, ADD_FAILURE records it and the test goes on.
    try {
        step->setFrameSelected(foreign.front());
        ADD_FAILURE() << "a frame of another product was selected";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "TCtrlDesignBase.setFrameSelected: unable to seek to frame");
    }
    // The page turned to selects its own first frame, never the foreign one.
    EXPECT_NE(step->frameSelected(), foreign.front());
}

TEST_F(DesignBaseTest, FrameToolsFollowTheSelectedFrameAndZoomInThenOutComesBack)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // Nothing selected: every frame tool is off.
    for (TButton* b : {step->ButtonFrameMoveToFront, step->ButtonFrameDelete, step->ButtonPhotoZoom,
                       step->ButtonViewFullScreen, step->ButtonSwapImage})
        EXPECT_FALSE(b->Enabled()) << qPrintable(b->Name());
    // Counts the frames really tried, so that a card without clickable frames fails at the end
    // instead of passing with nothing checked.
    int checked = 0;
    for (int p = 0; p < step->PageCount(); ++p)
        for (TCustomizedFrame* f : Frames(step->pageByIndex(p))) {
            if (!f->isClickable())
                continue;
            step->setFrameSelected(f);
            ASSERT_EQ(step->frameSelected(), f);
            // Both halves matter: a picture frame that is still empty is customizable but has no
            // valid image, so its photo tools stay off.
            const bool picture = f->isImageCustomizable() && f->IsImageValid();
            EXPECT_EQ(step->ButtonPhotoZoom->Enabled(), picture);
            EXPECT_EQ(step->ButtonViewFullScreen->Enabled(), picture);
            EXPECT_EQ(step->ButtonPhotoRotate90Clockwise->Enabled(), picture);
            // Moving and turning the frame depend on the frame alone. An empty frame that can be
            // moved has these buttons on while its photo buttons are off.
            EXPECT_EQ(step->ButtonFrameMoveToFront->Enabled(), f->isMoveableAndResizable());
            EXPECT_EQ(step->ButtonFrameRotate1Clockwise->Enabled(), f->isMoveableAndResizable());
            EXPECT_EQ(step->ButtonFrameDelete->Enabled(), f->isDeletable());
            EXPECT_EQ(step->ButtonSwapImage->Enabled(), step->pageControlSelected()->CanSwapFrame(f));
            // The text category names what a frame of the kind offers.
            EXPECT_EQ(step->ButtonOptionsCategoryText->Text(),
                      f->isText() ? QStringLiteral("Text effects") : QStringLiteral("Add text frame"));
            if (f->isImageCustomizable() && f->ImageEffects()) {
                const float zoom = f->ImageEffects()->Zoom();
                step->photoZoom(true);
                step->photoZoom(false);
                // Zooming in and out must be inverse steps. Plus 10 % and then minus 10 % would
                // turn 1 into 1.1 × 0.9 = 0.99, which this tolerance rejects; it only leaves room
                // for float rounding.
                EXPECT_NEAR(f->ImageEffects()->Zoom(), zoom, 1e-5f);
            }
            ++checked;
        }
    EXPECT_GT(checked, 0) << "the card has frames to select";
}

TEST_F(DesignBaseTest, ACategoryClickedTwiceGoesBackToTheFrameToolsUnbolded)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TButton* text = step->ButtonOptionsCategoryText;
    // Calls the handler directly with the button as its sender, so no mouse position or rendering
    // is involved. The same call is made twice: the first makes the category current, the second
    // finds it current and leaves it.
    text->OnClick(text);
    EXPECT_EQ(step->CurrentOptionCategory(), text);
    EXPECT_TRUE(text->FontStyle().testFlag(TFontStyle::Bold));
    text->OnClick(text);
    EXPECT_EQ(step->CurrentOptionCategory(), nullptr);
    EXPECT_FALSE(text->FontStyle().testFlag(TFontStyle::Bold));
    EXPECT_NE(step->ButtonViewFullScreen, nullptr) << "the frame tools are back";
}

TEST_F(DesignBaseTest, DesignStripATapWithoutADroppableFrameBlinksTheHintSevenTicksEndingBlack)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // The step opens on its first frame.
    step->setFrameSelected(nullptr);
    ASSERT_EQ(step->frameSelected(), nullptr);
    // With no frame selected there is nowhere to put a picture, so the null image is enough to
    // start the blink. The hint turns orange at once, before the first tick.
    step->placeDroppedImage(nullptr);
    TText* hint = step->TextDragDropInfo;
    EXPECT_EQ(hint->Color(), TCtrlDesignBase::kHintOrange);
    EXPECT_EQ(step->GuiEffectCount(), 7);
    EXPECT_TRUE(step->TimerGuiEffect->Enabled());
    EXPECT_EQ(step->TimerGuiEffect->Interval(), 200);
    std::vector<TAlphaColor> colours;
    for (int tick = 0; tick < 7; ++tick) {
        // Calling the handler by hand saves the wait: seven ticks at 200 ms would take 1.4
        // seconds.
        step->TimerGuiEffectTimer();
        colours.push_back(hint->Color());
    }
    const TAlphaColor B = TCtrlDesignBase::kHintBlack;
    const TAlphaColor O = TCtrlDesignBase::kHintOrange;
    // The colour flips on each tick, starting from orange, so ticks 1, 3, 5 and 7 give black. The
    // count has to be odd: after six ticks the hint would be left orange.
    EXPECT_EQ(colours, (std::vector<TAlphaColor>{B, O, B, O, B, O, B}));
    EXPECT_FALSE(step->TimerGuiEffect->Enabled());
    EXPECT_EQ(step->GuiEffectCount(), 0);

    // The swap hint stops a blink and says what the swap waits for.
    step->placeDroppedImage(nullptr);
    step->OnSwapModeChanged(nullptr, true);
    EXPECT_EQ(hint->Color(), B);
    // The space at the end belongs to the expected text.
    EXPECT_EQ(hint->Text(), QStringLiteral("Select the picture that will be swapped "));
    step->OnSwapModeChanged(nullptr, false);
    EXPECT_EQ(hint->Text(), QStringLiteral("Drag and drop to add or change photos"));
}

TEST_F(DesignBaseTest, TheBarsAndTheColumnScaleDownToASmallTab)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // One tab size with the scale expected of each block. A scale never goes above 1, so a roomy
    // tab leaves the blocks at their designed size.
    struct TCase
    {
        float width, height;
        float nav, column, options, strip;
    };
    // nav: 800 wide or a tenth of the height over its 120; column: 800 wide or 800 + 20 high;
    // options: a twenty-eighth over its 35; strip: a tenth over its 90 (+10 margin, unscaled box).
    const TCase cases[] = {
        {1280, 1300, 1, 1, 1, 1},
        {705, 1300, 700.f / 800, 700.f / 800, 700.f / 800, 700.f / 800},
        {1280, 700, 70.f / 120, 680.f / 800, 25.f / 35, 70.f / 90},
    };
    // At 705 × 1300 the height would allow full size everywhere, for example 130 over 120 for the
    // nav, so the width decides and all four get 700 / 800 = 0.875. At 1280 × 700 the height
    // decides: 70 / 120 = 0.583 for the nav, 680 / 800 = 0.85 for the column, 25 / 35 = 0.714 for
    // the options and 70 / 90 = 0.778 for the strip.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.width);
        // OnStepResize takes the size from the control it is given, so a free-standing layout can
        // play the tab and the real window keeps its size.
        TLayout tab;
        tab.SetSize(c.width, c.height);
        // Each block is measured unscaled.
        for (TControl* b : {static_cast<TControl*>(step->LayoutOverviewNav), static_cast<TControl*>(step->PanelRightColumn),
                            static_cast<TControl*>(step->LayoutProductOptions), static_cast<TControl*>(step->LayoutImages)})
            b->SetScale({1, 1});
        // The same four blocks serve all the cases. Had their scales not been put back to 1, the
        // 0.875 of the second case would still be on them in the third.
        step->OnStepResize(&tab);
        EXPECT_NEAR(step->LayoutOverviewNav->Scale().x(), c.nav, 1e-4f);
        EXPECT_NEAR(step->PanelRightColumn->Scale().x(), c.column, 1e-4f);
        EXPECT_NEAR(step->LayoutProductOptions->Scale().x(), c.options, 1e-4f);
        EXPECT_NEAR(step->LayoutImages->Scale().x(), c.strip, 1e-4f);
        // One factor for both axes keeps the block's proportions; the two values are compared
        // exactly, as they should be the same number.
        EXPECT_EQ(step->LayoutOverviewNav->Scale().y(), step->LayoutOverviewNav->Scale().x());
    }
}

// A product whose completion goes back: no breadcrumb Next.
class TCardWithoutNext : public TCtrlDesignCard
{
public:
    using TCtrlDesignCard::TCtrlDesignCard;
    // This one answer decides two things checked below: whether the breadcrumb button is built and
    // which way the completion button goes.
    bool hasStepNext() override { return false; }
};

TEST_F(DesignBaseTest, AStepWithoutNextHasNoBreadcrumbNextAndItsCompletionGoesBack)
{
    // Has to come before OpenCard, which is what makes the step registered under wsDesignCard.
    RegisterStepClass(wsDesignCard, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCardWithoutNext>(main, page);
    });
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // Passing through the product choice first gives the completion an earlier step to go back to.
    w->goWorkflowStep(wsTileChoiceHomeProducts, false, true);
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    EXPECT_EQ(step->ButtonBreadcrumbNext, nullptr);
    EXPECT_EQ(step->StepControl(QStringLiteral("ButtonBreadcrumbNext")), nullptr);
    // Read before the click, because the wait below ends when the step differs from it. The check
    // after that compares enum values, where a lower number is an earlier step.
    const TWorkflowStep before = w->WorkflowStep();
    step->ButtonCompleteProductClick();
    EXPECT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() != before && w->IsGuiReady(); }));
    EXPECT_LT(int(w->WorkflowStep()), int(wsDesignCard)) << "went back";
    // Puts the ordinary card step back under wsDesignCard for the tests that follow.
    RegisterDesignCardStep();
}

// A product with a page overview in its bar.
class TCardWithOverview : public TCtrlDesignCard
{
public:
    using TCtrlDesignCard::TCtrlDesignCard;
    void OnOpen(IMainFrame* main) override
    {
        // The base has to open first, as the overview is hung in HorzScrollBoxOverview.
        TCtrlDesignCard::OnOpen(main);
        auto* overview = new TLayout(nullptr);
        overview->SetParent(HorzScrollBoxOverview);
        // An empty layout will do: the test follows the queued repaint task, not what is painted.
        fOverviewCtrl = overview;
    }
};

TEST_F(DesignBaseTest, ABurstOfPageChangesQueuesOneOverviewRepaint)
{
    RegisterStepClass(wsDesignCard, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCardWithOverview>(main, page);
    });
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    step->OnPageInvalidated(nullptr);
    // Holding the task by shared_ptr also keeps its address taken. If it were freed, a second task
    // could land at the same address and the last comparison would fail by chance.
    const std::shared_ptr<IThreadTask> first = step->TaskOverviewRepaint();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 5; ++i)
        step->PageChanged(step->pageByIndex(1)); // a page not shown
    // Five more changes arrive while the first task still waits, and the same pointer shows that
    // they joined it instead of queuing five repaints.
    EXPECT_EQ(step->TaskOverviewRepaint(), first);
    // The task counts as used up once it no longer waits. From then on a change needs a task of
    // its own, or one that came after the painting had begun would never be shown.
    ASSERT_TRUE(PumpUntil(*w, [&] { return !first->IsWaitingForExec(); }));
    step->OnPageInvalidated(nullptr);
    EXPECT_NE(step->TaskOverviewRepaint(), first) << "the next burst queues again";
    RegisterDesignCardStep();
}

// A picture handed over by a picture popup, as its list item would.
struct TPickedPicture : IDragOrderImage
{
    // What DraggedImage offers. Left null, the item carries no picture, as in the refused
    // operation at the end of the test below.
    TOrderImageBase* picture = nullptr;
    // Records which picture the receiver took over; nothing is deleted here.
    TOrderImageBase* detached = nullptr;
    // A counter and not a flag, so that ending the same drop twice fails as well.
    int ends = 0;
    TOrderImageBase* DraggedImage() override { return picture; }
    void DraggedImageDetach(TOrderImageBase* img) override { detached = img; }
    void DropUseEnd() override { ++ends; }
};

TEST_F(DesignBaseTest, APicturePickedInTheJumpPopupFillsTheSelectedFrameWithItsEditsReset)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    EXPECT_EQ(step->PopupTitle(nullptr, cpijo_changeImage), QStringLiteral("Change to photo:"));
    EXPECT_EQ(step->PopupTitle(nullptr, cpijo_jump), QStringLiteral("Jump to photo:"));
    // Takes the first picture frame without a valid image. It must also have image effects, since
    // the test sets an angle and a zoom on them before the picture arrives.
    TCustomizedFrame* empty = nullptr;
    for (int p = 0; p < step->PageCount() && !empty; ++p)
        for (TCustomizedFrame* f : Frames(step->pageByIndex(p)))
            if (!empty && f->isImageCustomizable() && !f->IsImageValid() && f->ImageEffects())
                empty = f;
    ASSERT_NE(empty, nullptr) << "the card has an empty picture frame";
    step->setFrameSelected(empty);
    // An angle of 90 and a zoom of 1.5 are put on the empty frame so that the reset shows: the new
    // picture has to bring them to 0 and 1.
    empty->ImageEffects()->AngleAdd(90);
    empty->ImageEffects()->ZoomMultiply(1.5f);

    // A plain new without a delete in the test: the product takes the object over when the picture
    // is new to it.
    auto* stub = new TStubPicture(QStringLiteral("picked.jpg"), MakeTestPattern(60, 40, Qt::red, Qt::blue));
    TPickedPicture picked;
    picked.picture = stub;
    step->OnImageClick(nullptr, cpijo_changeImage, &picked);
    // A picture new to the product: the product keeps that very object, the popup lets it go.
    EXPECT_EQ(picked.detached, stub);
    EXPECT_EQ(empty->Image(), stub);
    EXPECT_FLOAT_EQ(empty->ImageEffects()->Zoom(), 1.f);
    EXPECT_FLOAT_EQ(empty->ImageEffects()->Angle(), 0.f);
    EXPECT_EQ(picked.ends, 1);
    EXPECT_EQ(step->frameSelected(), empty);

    // An operation the common screen does not offer: the user is told, the drop still ends.
    TPickedPicture other;
    // The qualified name switches off virtual dispatch, so the common screen's own handler runs
    // even if the card step overrides it. DropUseEnd must be reached although the call throws.
    EXPECT_THROW(step->TCtrlDesignBase::OnImageClick(nullptr, cpijo_changeBackgroundThisPage, &other), EToDo);
    EXPECT_EQ(other.ends, 1);
}

// A degree at a time: held down, the 1° buttons turn the frame on; the 90°
// ones do not repeat.
TEST_F(DesignBaseTest, TheOneDegreeButtonsTurnOnWhileHeld)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // The customer's own frame, as the mobile command adds it.
    step->ButtonAddFrameMobileClick();
    // The command leaves the frame it added selected, which is how the test gets hold of it.
    TCustomizedFrame* frame = step->frameSelected();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isMoveableAndResizable());
    // Styles and a rendering pass come first, so that the button has its final size and place when
    // its centre is worked out.
    ApplyPendingStyles(w.get());
    RenderForm(*w);
    TButton* held = step->ButtonFrameRotate1AntiClockwise;
    ASSERT_TRUE(held->Visible() && held->Enabled());
    const float before = frame->RotationAngle();
    // The window takes mouse events in absolute coordinates, so the middle of the button is
    // converted from its own.
    const TPointF at = held->LocalToAbsolute(TPointF(held->Width() / 2, held->Height() / 2));
    w->MouseDown(TMouseButton::Left, {}, float(at.x()), float(at.y()));
    ASSERT_NE(held->RepeatTimer(), nullptr);
    // The repeat timer is there once the button is pressed. Ticking it by hand stands for holding
    // the button down, without waiting.
    held->RepeatTimer()->Tick();
    held->RepeatTimer()->Tick();
    w->MouseUp(TMouseButton::Left, {}, float(at.x()), float(at.y()));
    // Two repeats and the release.
    EXPECT_NEAR(frame->RotationAngle(), before + 3, 1e-3f);
    for (TButton* b : {step->ButtonFrameRotate1Clockwise, step->ButtonPhotoRotate1AntiClockwise,
                       step->ButtonPhotoRotate1Clockwise})
        EXPECT_TRUE(b->RepeatClick()) << qPrintable(b->Name());
    // A repeat here would throw the frame or picture round by quarter turns, or fire the delete
    // again, for as long as the button is held.
    for (TButton* b : {step->ButtonFrameRotate90Clockwise, step->ButtonPhotoRotate90Clockwise, step->ButtonFrameDelete})
        EXPECT_FALSE(b->RepeatClick()) << qPrintable(b->Name());
}

} // namespace
