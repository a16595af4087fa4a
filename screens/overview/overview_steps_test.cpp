// The page overview steps: the bottom bar's rules, then the book and
// calendar overviews in the real window over the demonstration shop.
#include "labservice/contract/records.h"
#include "listviews/overview/overview_list.h"
#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/products/album_product.h"
#include "order/testsupport/stub_picture.h"
#include "order/workflow/album_workflow_data.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "shell/frame/popup_stack.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/text.h"
#include "popups/help/ctrl_popup_help_info.h"
#include "popups/info/info_popups.h"
#include "screens/ordering_screens.h"
#include "screens/overview/ctrl_overview.h"
#include "screens/sizes/testsupport/album_scenes.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"
#include "shell/workflow/step_placeholder.h"
#include "shell/workflow/step_registry.h"

#include <gtest/gtest.h>

namespace {

// Checks BottomButtonLayout without any window. The three flag sets are the ones OnOpen passes for
// its three buttons, each tried in both designs.
TEST(OverviewStep, TheBottomBarRule)
{
    const struct {
        const char* name;
        bool mobile, wideLeft, wideRight, full;
        TBottomButtonLayout want;
    } cases[] = {
        {"remove all", false, true, false, true, {20, 10, 10, 10, 180}},
        {"autofill", false, false, false, false, {10, 10, 10, 10, 180}},
        {"complete", false, false, true, true, {10, 10, 20, 10, 180}},
        {"remove all, mobile", true, true, false, true, {2, 4, 2, 0, 180}},
        {"autofill, mobile", true, false, false, false, {2, 4, 2, 0, 130}},
        {"complete, mobile", true, false, true, true, {2, 4, 2, 0, 180}},
    };
    // The five values are compared as one tuple, so a failure prints the whole layout together
    // with the name of the case.
    for (const auto& c : cases) {
        const TBottomButtonLayout l = BottomButtonLayout(c.mobile, c.wideLeft, c.wideRight, c.full);
        EXPECT_EQ(std::tuple(l.left, l.top, l.right, l.bottom, l.width),
                  std::tuple(c.want.left, c.want.top, c.want.right, c.want.bottom, c.want.width))
            << c.name;
    }
}

// Feeds the tenth of the height directly, as OnStepResize would after dividing. The bar height of
// 61 is the one OnOpen gives the button bar.
TEST(OverviewStep, TheBarScalesToTheTabsWidthThenToATenthOfItsHeight)
{
    const struct {
        const char* name;
        double w, tenth;
        bool mobile;
        float scale;
    } cases[] = {
        {"wide and tall", 1280, 80, false, 1},
        {"600 wide", 600, 80, false, 0.5f},
        {"a tenth under the bar", 1280, 30.5, false, 0.5f},
        {"both: the smaller", 900, 45.75, false, 0.75f},
        {"the mobile reference", 250, 80, true, 0.5f},
    };
    // Worked values: 600 / 1200 = 0.5 from the width, 30.5 / 61 = 0.5 from the height, and 250 /
    // 500 = 0.5 with the mobile reference. At 900 wide with a tenth of 45.75 both limits come to
    // 0.75.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(OverviewBarScale(QSizeF(c.w, c.tenth), c.mobile, 61), c.scale) << c.name;
}

// Shared ground for the window tests: it registers the steps, starts demonstration books with stub
// pictures, opens the overview and answers its question. Tests call Book before Open, because the
// overview shows the book that has been started.
class OverviewStepTest : public TStationConnectionTest
{
protected:
    // The base fixture is set up first, and the workflows, screens and popups are registered
    // before a test calls Connected.
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        ConnectOverviewsToWorkflows();
        RegisterOrderingScreens();
        RegisterInfoPopups();
    }
    void TearDown() override
    {
        // The step classes are taken out before the base fixture is torn down, the reverse of the
        // order in SetUp.
        UnregisterStepClass(wsTileChoiceHomeProducts);
        UnregisterOverviewSteps();
        TStationConnectionTest::TearDown();
    }
    // Returns the album data of the given window. The result is dereferenced without a test, so
    // the window must exist.
    static TWorkflowDataProductAlbum& Data(TMainNavi& w)
    {
        return *TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(&w);
    }
    TAlbumProduct* Book(TMainNavi& w, int albumId, int pictures)
    {
        // The list carries plain pointers while fPictures owns the pictures. Growing fPictures
        // moves only its unique pointers, so the addresses already in the list stay valid.
        std::vector<TOrderImageBase*> list;
        for (int i = 0; i < pictures; ++i) {
            // Numbering starts again at o-0 on each call, so pictures of two books may share a
            // name. FilledFrames therefore goes by address and not by name.
            fPictures.push_back(std::make_unique<TStubPicture>(QStringLiteral("o-%1").arg(i)));
            list.push_back(fPictures.back().get());
        }
        return DemoBookStart(w, albumId, list);
    }
    // The overview open with its hint answered.
    std::shared_ptr<TCtrlOverviewAlbum> Open(TMainNavi& w)
    {
        // The workflow type is set before the step is requested, since OnOpen reads it to decide
        // on the hint.
        w.setWorkflowType(TWorkflowAlbum);
        w.goWorkflowStep(wsOverviewAlbum, false, true);
        std::shared_ptr<TCtrlOverviewAlbum> step;
        // Waits for both the step object and a ready window. On a timeout the result is null,
        // which callers check with ASSERT_NE.
        if (!PumpUntil(w, [&] {
                step = std::dynamic_pointer_cast<TCtrlOverviewAlbum>(w.ActiveStep());
                return step && w.IsGuiReady();
            }))
            return nullptr;
        // The hint covers the overview outside the mobile design. It is closed through its own OK
        // click, and the popup stack has to be empty before a test presses the buttons beneath it.
        if (auto hint = std::dynamic_pointer_cast<TCtrlPopupHelpInfoPageOrder>(w.getCurrentController())) {
            hint->OkClick();
            PumpUntil(w, [&] { return w.IsGuiReady() && w.PopupStack().Empty(); });
        }
        // Renders once, so that the caller gets a step that has been laid out and painted.
        RenderForm(w);
        return step;
    }
    // Frames showing one of the book's pictures (an emptied frame shows the drop example).
    int FilledFrames(TAlbumProduct& b) const
    {
        // Counts frames and not pictures: one picture placed in two frames counts twice. Pictures
        // from an earlier Book call in the same test are looked for as well.
        int n = 0;
        for (TCustomizedPageBase* p : b.GetPagesList()->ToArray())
            for (TCustomizedFrame* f : p->CustomizedFrameList())
                for (const auto& picture : fPictures)
                    if (f->Image() == picture.get())
                        ++n;
        return n;
    }
    // Waits for the question, checks its wording, presses one of its buttons and waits until the
    // box is gone. False means that the box never came or never closed.
    static bool Answer(TMainNavi& w, bool yes)
    {
        if (!PumpUntil(w, [&] { return w.MsgBox() != nullptr; }))
            return false;
        EXPECT_EQ(w.MsgBox()->Message(), QStringLiteral("All images will be removed from frames.\r\nAre you sure ?"));
        // Button 1 is the yes answer and runs the removal. Button 2 is the no answer, whose
        // callback in the step is empty.
        if (yes)
            w.MsgBox()->ButtonPopUpMsgBox1Click();
        else
            w.MsgBox()->ButtonPopUpMsgBox2Click();
        return PumpUntil(w, [&] { return w.MsgBox() == nullptr; });
    }

    // Owns the stub pictures for the whole test. The order refers to them by plain pointer, so
    // they have to outlive the window, which is a local variable of the test.
    std::vector<std::unique_ptr<TStubPicture>> fPictures;
};

// Opens a book with a fixed and one with a variable page count in the same window, so the second
// round also shows that nothing sticks from the first.
TEST_F(OverviewStepTest, OverviewStepTheBookIsBuiltFirstAndThePageCountStepFollowsTheBook)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    const struct {
        int album;
        bool pageCountStep;
    } cases[] = {{kDemoBookFixed, false}, {kDemoBookVariable, true}};
    for (const auto& c : cases) {
        // From another step: each book opens the overview afresh.
        w->goWorkflowStep(wsProductSizeAlbum, false, true);
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsProductSizeAlbum && w->IsGuiReady(); }));
        TAlbumProduct* book = Book(*w, c.album, 5);
        ASSERT_NE(book, nullptr);
        // Confirms that the book is still unbuilt, so the later check proves that opening the
        // overview built it.
        ASSERT_FALSE(Data(*w).isAlbumBuilt());
        // The visibility is first set to the opposite of the expected value. The check after
        // opening can then pass only if OnOpen changed it.
        w->setWorkflowStepVisible(wsAlbumPagesCount, !c.pageCountStep);
        auto step = Open(*w);
        ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
        EXPECT_TRUE(Data(*w).isAlbumBuilt()) << c.album;
        EXPECT_EQ(w->getWorkflowStepVisible(wsAlbumPagesCount), c.pageCountStep) << c.album;
        EXPECT_EQ(step->Title()->Text(), QStringLiteral("Book Overview"));
        EXPECT_EQ(step->CompleteButton()->Text(), QStringLiteral("Complete Book"));
        EXPECT_EQ(step->RemoveAllButton()->Text(), QStringLiteral("Remove All Photos"));
        EXPECT_EQ(step->AutofillButton()->Text(), QStringLiteral("Autofill"));
        ASSERT_NE(step->List(), nullptr);
        EXPECT_GT(step->List()->RootFolder()->Count(), 0) << "the book's spreads";
        if (c.album == kDemoBookFixed) {
            // 24 pages and 4 cover pages make 28 entries.
            EXPECT_EQ(book->GetPagesList()->GetCount(), 24 + 4) << "its pages and covers";
        }
    }
}

// Follows one book through the three buttons: a declined question, an accepted one, the autofill
// and then the way to the cart.
TEST_F(OverviewStepTest, OverviewStepRemoveAllAsksAndAutofillFillsTheEmptyFrames)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TAlbumProduct* book = Book(*w, kDemoBookFixed, 6);
    auto step = Open(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    const int filled = FilledFrames(*book);
    // At least one frame must be filled at the start. With 0, the checks after declining and after
    // removing would pass without showing anything.
    ASSERT_GT(filled, 0);
    step->RemoveAllButton()->Click();
    // The no answer goes first, while the frames are still filled, so the unchanged count means
    // something.
    ASSERT_TRUE(Answer(*w, false));
    EXPECT_EQ(FilledFrames(*book), filled) << "declined: nothing changes";
    step->RemoveAllButton()->Click();
    ASSERT_TRUE(Answer(*w, true));
    EXPECT_EQ(FilledFrames(*book), 0);
    step->AutofillButton()->Click();
    // At least as many frames as before is enough, because autofill may also fill frames that were
    // empty at the start. No pumping is needed, as the click does its work before it returns.
    EXPECT_GE(FilledFrames(*book), filled) << "the empty frames filled again";
    // Complete goes to the cart.
    step->CompleteButton()->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsShoppingCart; })) << int(w->WorkflowStep());
}

TEST_F(OverviewStepTest, OverviewStepATapOnAPageOpensTheDesignStepAtThatPage)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    Book(*w, kDemoBookFixed, 4);
    auto step = Open(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // The form is rendered again on each round until the third root item has its control. Count()
    // > 2 guards GetItem(2) while the list is still short.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        RenderForm(*w);
        auto root = step->List()->RootFolder();
        auto* e = root->Count() > 2 ? dynamic_cast<TKZTguiOverviewBaseItem*>(root->GetItem(2).get()) : nullptr;
        return e && e->Ctrl() != nullptr;
    }));
    auto* e = dynamic_cast<TKZTguiOverviewBaseItem*>(step->List()->RootFolder()->GetItem(2).get());
    // The qualified tapAction call below picks the base item control's own version and bypasses
    // any override, so the press itself is not simulated.
    auto* ctrl = dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(e->Ctrl());
    ASSERT_NE(ctrl, nullptr);
    // The page's tap as the list reports it (its press guard left aside).
    ctrl->TKZTguiOverviewBaseItemCtrl::tapAction();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsDesignAlbum && w->IsGuiReady(); }))
        << int(w->WorkflowStep());
    // The tap has to leave its page number in the album data for the design step. The third item
    // lies past the first page, hence more than 1.
    EXPECT_GT(Data(*w).askedPageNum(), 1) << "the tapped spread's page";
    EXPECT_NE(std::dynamic_pointer_cast<TCtrlStepPlaceholder>(w->ActiveStep()), nullptr) << "not built yet";
}

// Runs the same opening in both designs, each with a window of its own. Open is not used here,
// because it would close the hint whose presence is being checked.
TEST_F(OverviewStepTest, OverviewStepTheBarInTheKioskAndTheMobileDesigns)
{
    for (TKVUseMode mode : {Kiosk, Mobile}) {
        // The mode is set before the window is created, so the step opens in the design under
        // test.
        fCfg->SetKVuseMode(mode);
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        Book(*w, kDemoBookFixed, 2);
        w->setWorkflowType(TWorkflowAlbum);
        w->goWorkflowStep(wsOverviewAlbum, false, true);
        std::shared_ptr<TCtrlOverviewAlbum> step;
        ASSERT_TRUE(PumpUntil(*w, [&] {
            step = std::dynamic_pointer_cast<TCtrlOverviewAlbum>(w->ActiveStep());
            return step && w->IsGuiReady();
        }));
        const bool mobile = mode == Mobile;
        // The title band, the slider and the hint all follow one rule: null exactly when the
        // design is mobile.
        EXPECT_EQ(step->TitleBand() == nullptr, mobile);
        EXPECT_EQ(step->ThumbSize() == nullptr, mobile);
        EXPECT_EQ(std::dynamic_pointer_cast<TCtrlPopupHelpInfoPageOrder>(w->getCurrentController()) == nullptr,
                  mobile)
            << "the page-order hint";
        // Listed in the order remove, autofill, complete. Only the autofill button narrows on
        // mobile, since the other two take the full width.
        const float widths[] = {180, mobile ? 130.0f : 180.0f, 180};
        const TButton* buttons[] = {step->RemoveAllButton(), step->AutofillButton(), step->CompleteButton()};
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(buttons[i]->Width(), widths[i]) << mode << " " << i;
        EXPECT_FLOAT_EQ(step->RemoveAllButton()->Margins().Left, mobile ? 2 : 20);
        EXPECT_FLOAT_EQ(step->CompleteButton()->Margins().Right, mobile ? 2 : 20);
        if (!mobile) {
            // Tests the slider in both directions: it starts at the window's factor, and moving it
            // to 250 writes 250 back.
            EXPECT_FLOAT_EQ(step->ThumbSize()->Value(), w->GetThumbnailsOvwFactor());
            step->ThumbSize()->SetValue(250);
            EXPECT_FLOAT_EQ(w->GetThumbnailsOvwFactor(), 250);
            // Calls the handler directly. Both checks are needed, as the slider must jump to 100
            // and the main frame must learn of it.
            step->ThumbSize()->OnDblClick(step->ThumbSize());
            EXPECT_FLOAT_EQ(step->ThumbSize()->Value(), 100);
            EXPECT_FLOAT_EQ(w->GetThumbnailsOvwFactor(), 100);
            // A tab 600 wide halves the bar; a low one shrinks it further.
            TControl tab;
            tab.SetWidth(600);
            tab.SetHeight(800);
            step->OnStepResize(&tab);
            // The tenth of 800 is 80, which clears the bar's 61, so only the width counts: 600 /
            // 1200 = 0.5.
            EXPECT_FLOAT_EQ(step->ButtonBar()->Scale().x(), 0.5f);
            tab.SetWidth(1280);
            tab.SetHeight(305);
            step->OnStepResize(&tab);
            // 1280 clears the reference width, so only the height counts: 305 / 10 = 30.5 against
            // a bar of 61.
            EXPECT_FLOAT_EQ(step->ButtonBar()->Scale().x(), 30.5f / 61);
        }
        // The step before its window.
        step.reset();
        w.reset();
    }
}

} // namespace
