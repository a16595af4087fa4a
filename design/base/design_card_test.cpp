// The card's design step on the demonstration shop's two-sided card, in the
// real window over the laboratory simulator.
#include "design/base/design_card_page.h"
#include "design/design_screens.h"
#include "design/testsupport/design_card_fixture.h"
#include "design/testsupport/mobile_bar_check.h"
#include "listviews/overview/overview_list.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "listviews/controls/floating_button.h"
#include "listviews/shellseam/main_frame_drag_seam.h"
#include "order/base/screen_enums.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/testsupport/page_fakes.h"
#include "order/products/template_product.h"
#include "order/testsupport/stub_picture.h"
#include "order/workflow/card_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/text.h"
#include "platform/gui/styled/tab_control.h"
#include "popups/info/info_popups.h"
#include "screens/ordering_screens.h"
#include "screens/select/ctrl_popup_image_jump.h"
#include "screens/select/ctrl_popup_image_select.h"
#include "listviews/imgsel/img_sel_list.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDir>

#include <functional>

namespace {

// A picture handed over by the picture chooser, as its list item would.
struct TChosenPicture : IDragOrderImage
{
    // Notes what the step does with the picture: detached is the picture taken over, and ends
    // counts how often the use was closed, which should be once.
    TOrderImageBase* picture = nullptr;
    TOrderImageBase* detached = nullptr;
    int ends = 0;
    TOrderImageBase* DraggedImage() override { return picture; }
    void DraggedImageDetach(TOrderImageBase* img) override { detached = img; }
    void DropUseEnd() override { ++ends; }
};

// The desktop's file dialog, answering what the test says.
class TAnsweringDialogs : public IFileDialogService
{
public:
    // Keeps each request for the test to look at. The answer starts empty, which stands for a
    // cancelled dialog.
    QStringList Execute(const TFileDialogRequest& request) override
    {
        asked.push_back(request);
        return answer;
    }
    std::vector<TFileDialogRequest> asked;
    QStringList answer;
};

// Adds searches over frames by type, and over the fillable frames of the whole card, to the shared
// card fixture.
class DesignCardTest : public TDesignCardTest
{
protected:
    // The place of the first frame of the type, or -1 when the page has none. Places matter
    // because a photo background must come right after the template's background.
    static int IndexOfType(TCustomizedPageBase* page, TTypeFrame type)
    {
        const auto frames = Frames(page);
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i]->TypeFrame() == type)
                return int(i);
        return -1;
    }
    static int CountOfType(TCustomizedPageBase* page, TTypeFrame type)
    {
        int n = 0;
        for (TCustomizedFrame* f : Frames(page))
            n += f->TypeFrame() == type ? 1 : 0;
        return n;
    }
    // The card's frames that the automatic fill and remove-all work on.
    static std::vector<TCustomizedFrame*> FillableFrames(TCtrlDesignCard& step)
    {
        // Runs through the pages in order, so the result can be matched by index with a list of
        // pictures made from it.
        std::vector<TCustomizedFrame*> out;
        for (int p = 0; p < step.PageCount(); ++p)
            for (TCustomizedFrame* f : Frames(step.pageByIndex(p)))
                if (f->isImageCustomizableForAutoFill())
                    out.push_back(f);
        return out;
    }
};

TEST_F(DesignCardTest, ATwoSidedCardOpensOnItsRectoWithTheCardsToolsAndPagesThroughToItsVerso)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(step->PageCount(), 2);
    EXPECT_EQ(step->CurrentPageIndex(), 0);
    // On the first of two pages there is nothing to go back to, and one page to go on to.
    EXPECT_FALSE(step->ButtonBack->Enabled());
    EXPECT_TRUE(step->ButtonNext->Enabled());
    EXPECT_EQ(step->TopBarTitle(), QStringLiteral("Edit Card"));
    EXPECT_EQ(step->ButtonCompleteProduct->Text(), QStringLiteral("Complete Card"));
    EXPECT_EQ(step->PanelPageFrame()->StyleLookup(), QStringLiteral("productsizecalendarannual"));
    EXPECT_FALSE(step->LayoutPagesCommand->Visible()) << "a card's pages are fixed";
    for (TControl* b : {static_cast<TControl*>(step->ButtonChangeLayoutMobile),
                        static_cast<TControl*>(step->ButtonChangeBackgroundMobile),
                        static_cast<TControl*>(step->ButtonAddPageMobile),
                        static_cast<TControl*>(step->ButtonRemovePageMobile)})
        EXPECT_FALSE(b->Visible()) << qPrintable(b->Name());
    // The pages above, without descriptions, not to be dragged; a tap opens one.
    TKZTguiOverviewCardList* overview = step->OverviewList();
    ASSERT_NE(overview, nullptr);
    bool inBox = false;
    // Climbs the whole parent chain, since a scroll box may hold its children in an inner content
    // control rather than directly.
    for (TControl* c = overview; c; c = c->ParentControl())
        inBox = inBox || c == step->HorzScrollBoxOverview;
    EXPECT_TRUE(inBox) << "in the overview bar's scroll box";
    EXPECT_FALSE(overview->showDesc());
    EXPECT_FALSE(overview->dragEnabled());
    // The step has two bases, and the listener's part may lie at another address than the step
    // itself, so the cast gives both sides the same type.
    EXPECT_EQ(overview->itemNotif(), static_cast<IOverviewListItemNotif*>(step.get()));
    ASSERT_NE(step->ButtonOptionsCategoryBackground, nullptr) << "the demonstration card's background is free";
    EXPECT_EQ(step->ButtonOptionsCategoryBackground->Text(), QStringLiteral("Choose a photo as background"));
    EXPECT_EQ(step->ButtonOptionsCategoryBackground->Parent(), step->LayoutOptionsCategories);

    // One step forward reaches index 1, the last page, so Back and Next change places.
    step->ButtonNextClick();
    EXPECT_EQ(step->CurrentPageIndex(), 1);
    EXPECT_EQ(step->PanelPageFrame()->CurrentPage(), step->pageByIndex(1));
    EXPECT_TRUE(step->ButtonBack->Enabled());
    EXPECT_FALSE(step->ButtonNext->Enabled());
    // The label counts from 1: index 1 is asked for as page 2.
    EXPECT_EQ(step->TextPagging->Text(), step->Card()->PageLabel(2, plm_std));

    // Outside the card's pages: the range in the message, the page kept.
    for (int bad : {2, -1, 7}) {
        // 2 is the first index past the end, 7 lies further out and -1 lies before the start. With
        // two pages the message names the range as 0 to 1.
        SCOPED_TRACE(bad);
        try {
            step->goToPageIndex(bad);
            // Reached when nothing was thrown; it records the failure and lets the other indexes
            // run.
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("TCtrlDesignCard.goToPageIndex: page index %1 not in range [0-1]").arg(bad));
        }
        // Still 1 from the Next click above, because the range is tested before the index is
        // stored.
        EXPECT_EQ(step->CurrentPageIndex(), 1);
    }

    // A page tapped in the overview is the one asked for.
    TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(w.get())->SetaskedPageNum(1);
    step->onOverviewItemClick();
    EXPECT_EQ(step->CurrentPageIndex(), 0);
    step->goToAskedPage();
    EXPECT_EQ(step->CurrentPageIndex(), 0) << "read once, then the first page";
}

TEST_F(DesignCardTest, TheDesignerPrintModeNamesItsTitleAndItsCompletion)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // The mode is handed to OpenCard because the completion button's text is set at opening;
    // changing the mode later would leave it as it was.
    auto step = OpenCard(*w, TTemplateType::DesignerPrint);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    EXPECT_EQ(step->TopBarTitle(), QStringLiteral("Edit Designer Print"));
    EXPECT_EQ(step->ButtonCompleteProduct->Text(), QStringLiteral("Complete Designer Print"));
}

TEST_F(DesignCardTest, ATemplateWithFixedBackgroundFramesOffersNoPhotoBackground)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // The frame has to be on the card before the step opens, as OnOpen decides then about the
    // button. One fixed frame on the last page is enough to rule it out for the card.
    auto step = OpenCard(*w, TTemplateType::ClassicTemplate, [](TTemplateProduct& card) {
        AddFrame(*card.Pages().back(), TTypeFrame::FrameFixedUnderBg, TRectF(0, 0, 20, 20));
    });
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(step->Card()->HasFixedBackgroundFrames());
    EXPECT_EQ(step->ButtonOptionsCategoryBackground, nullptr);
    // Looks for the control by name as well, so a button made but not kept in the member would be
    // noticed.
    EXPECT_EQ(step->StepControl(QStringLiteral("ButtonOptionsCategoryBackground")), nullptr);
}

TEST_F(DesignCardTest, APhotoChosenTwiceAsBackgroundLeavesOneRightAboveTheTemplatesBackground)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // Both background operations share one title; the image change below shows that others still
    // get the base's.
    for (TCtrlPopupImageJumpOp op : {cpijo_changeBackgroundThisPage, cpijo_changeBackgroundAllPages})
        EXPECT_EQ(step->PopupTitle(nullptr, op), QStringLiteral("Use a photo as background:"));
    EXPECT_EQ(step->PopupTitle(nullptr, cpijo_changeImage), QStringLiteral("Change to photo:"));

    // The category opens the picture chooser for the page shown.
    step->ButtonOptionsCategoryBackground->OnClick(step->ButtonOptionsCategoryBackground);
    auto chooser = std::dynamic_pointer_cast<TCtrlPopupImageJump>(w->getCurrentController());
    ASSERT_NE(chooser, nullptr);
    // Closed without a choice. The pictures below go straight to OnImageClick, the call by which
    // the chooser reports one.
    chooser->Close();

    TCustomizedPageBase* recto = step->pageByIndex(0);
    TCustomizedPageBase* verso = step->pageByIndex(1);
    const int bg = IndexOfType(recto, TTypeFrame::FrameBackground);
    ASSERT_GE(bg, 0) << "the template's background";
    // The template's background is kept for its size, which the photo frame has to match.
    const TCustomizedFrame* ground = Frames(recto)[size_t(bg)];
    // Counted once before both rounds: the first photo adds a frame, the second replaces it, so
    // each round expects before + 1.
    const size_t before = Frames(recto).size();
    const int versoUsers = CountOfType(verso, TTypeFrame::FrameBgUser);

    TOrderImageBase* last = nullptr;
    for (const char* name : {"first.jpg", "second.jpg"}) {
        SCOPED_TRACE(name);
        // Made with a bare new and not deleted here, because the card takes the picture over, as
        // the detached check confirms.
        auto* stub = new TStubPicture(QLatin1String(name), MakeTestPattern(60, 40, Qt::green, Qt::blue));
        TChosenPicture chosen;
        chosen.picture = stub;
        step->OnImageClick(nullptr, cpijo_changeBackgroundThisPage, &chosen);
        EXPECT_EQ(chosen.detached, stub) << "the card keeps the very picture";
        EXPECT_EQ(chosen.ends, 1);
        const auto frames = Frames(recto);
        ASSERT_EQ(frames.size(), before + 1);
        EXPECT_EQ(CountOfType(recto, TTypeFrame::FrameBgUser), 1);
        // The frame list's order is the order of stacking, so bg + 1 is right above the template's
        // background and below the template's other frames.
        TCustomizedFrame* user = frames[size_t(bg) + 1];
        EXPECT_EQ(user->TypeFrame(), TTypeFrame::FrameBgUser);
        EXPECT_EQ(user->Image(), stub);
        EXPECT_FLOAT_EQ(user->Width(), ground->Width());
        EXPECT_FLOAT_EQ(user->Height(), ground->Height());
        EXPECT_FLOAT_EQ(user->PositionX(), 0);
        EXPECT_FLOAT_EQ(user->PositionY(), 0);
        EXPECT_EQ(user->Page(), recto);
        // The new background is left selected, ready for the next change.
        EXPECT_EQ(step->frameSelected(), user);
        last = stub;
    }
    EXPECT_EQ(CountOfType(verso, TTypeFrame::FrameBgUser), versoUsers) << "only the page shown";
    EXPECT_EQ(Frames(recto)[size_t(bg) + 1]->Image(), last);

    // A page without a background gets nothing.
    TTestPage bare{100, 150};
    AddFrame(bare, TTypeFrame::FrameUser, TRectF(10, 10, 50, 50));
    TStubPicture spare(QStringLiteral("spare.jpg"));
    step->userBackgroundSet(&bare, &spare);
    // Neither a second frame nor a change of the first: the call leaves this page as it was.
    ASSERT_EQ(Frames(&bare).size(), 1u);
    EXPECT_EQ(Frames(&bare)[0]->TypeFrame(), TTypeFrame::FrameUser);
}

TEST_F(DesignCardTest, RemoveAllAsksFirstDeclinedChangesNothingAcceptedGivesBackTheExamples)
{
    // Outlive the window, whose order refers to them.
    std::vector<std::unique_ptr<TStubPicture>> pictures;
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    const auto frames = FillableFrames(*step);
    ASSERT_FALSE(frames.empty());
    // Each frame gets a picture of its own, so a removal or an exchange between frames would both
    // show.
    for (TCustomizedFrame* f : frames) {
        pictures.push_back(std::make_unique<TStubPicture>(QStringLiteral("fill-%1.jpg").arg(pictures.size())));
        f->SetImage(pictures.back().get());
    }

    step->ButtonRemoveAll->OnClick(step->ButtonRemoveAll);
    ASSERT_NE(w->MsgBox(), nullptr);
    EXPECT_EQ(w->MsgBox()->Message(), QStringLiteral("All images will be removed from frames.\r\nAre you sure ?"));
    // The second button declines: each frame must still hold its own picture.
    w->MsgBox()->ButtonPopUpMsgBox2Click();
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i]->Image(), pictures[i].get()) << i;

    step->ButtonRemoveAll->OnClick(step->ButtonRemoveAll);
    ASSERT_NE(w->MsgBox(), nullptr);
    // The first button accepts. The question had to be asked again, since declining closed it.
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_NE(frames[i]->Image(), pictures[i].get()) << i;
        // A cleared frame is not left null: it shows the example picture that the window gives for
        // the frame's width and height, and the same object is expected.
        EXPECT_EQ(frames[i]->Image(), w->GetDropImgExample(frames[i]->Width(), frames[i]->Height())) << i;
    }
}

TEST_F(DesignCardTest, AutofillFillsTheEmptyFramesWithTheCardsPictures)
{
    // Declared before the window and so destroyed after it, because the card's list holds bare
    // pointers to these pictures.
    std::vector<std::unique_ptr<TStubPicture>> pictures;
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // Puts six pictures into the card's list before the step opens, without placing any in a
    // frame.
    auto step = OpenCard(*w, TTemplateType::ClassicTemplate, [&](TTemplateProduct& card) {
        for (int i = 0; i < 6; ++i) {
            pictures.push_back(std::make_unique<TStubPicture>(QStringLiteral("auto-%1.jpg").arg(i)));
            card.ImgsAvailableList()->Add(pictures.back().get());
        }
    });
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    const auto frames = FillableFrames(*step);
    ASSERT_FALSE(frames.empty());
    // Proves that opening alone has not filled the frames, so what is found later comes from the
    // button.
    for (TCustomizedFrame* f : frames)
        ASSERT_FALSE(f->IsImageValid()) << "an example picture to start with";
    step->ButtonAutofill->OnClick(step->ButtonAutofill);
    for (TCustomizedFrame* f : frames) {
        // Any of the six will do; which picture goes to which frame, and whether one is used
        // twice, is left open.
        const bool fromCard = std::any_of(pictures.begin(), pictures.end(),
                                          [&](const auto& p) { return f->Image() == p.get(); });
        EXPECT_TRUE(fromCard) << (f->Image() ? qPrintable(f->Image()->ImageID()) : "none");
    }
}

TEST_F(DesignCardTest, InTheHomeDesignAddPhotosAndDesktopFilesOnTheStripJoinTheCardElsewhereTheStripTakesNoFiles)
{
    // Connected before any window is made, as the strip's drag handlers are looked at right after
    // the card opens.
    ConnectMainWindowDrag();
    const QString folder = fCfg->CalcDemoImagePath() + QLatin1Char('/');
    QDir().mkpath(folder);
    // q0 and q1 are for the file dialog, q2 for the drag, so each way of adding brings pictures
    // not yet in the card.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PictureFixtures::Quadrants(320, 240).save(folder + QStringLiteral("q%1.jpg").arg(i)));
    // One row for each kind of station: the mode to set and whether the home design should result.
    struct TRow
    {
        TKVUseMode mode;
        bool home;
    };
    for (const TRow& row : {TRow{Std, true}, TRow{Kiosk, false}}) {
        SCOPED_TRACE(row.home ? "home" : "kiosk");
        // The kiosk logs in with an account of its own; the home row, which runs first, keeps the
        // fixture's login.
        if (row.mode == Kiosk) {
            fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
            fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
        }
        fCfg->SetKVuseMode(row.mode);
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        // Makes sure that the mode led to the expected design, or the checks below would test the
        // wrong case.
        ASSERT_EQ(w->KZTdesign() == kztd_home, row.home);
        auto step = OpenCard(*w);
        ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
        TKVguiVarSizeListViewImgForCtrlDesign* strip = step->ListViewImages;
        ASSERT_NE(strip, nullptr);
        if (!row.home) {
            // Unset handlers, not handlers that refuse: the strip has no drop target at all here.
            EXPECT_FALSE(strip->OnDragOver) << "no desktop to drop from";
            EXPECT_FALSE(strip->OnDragDrop);
            continue;
        }
        ASSERT_TRUE(strip->OnDragOver && strip->OnDragLeave && strip->OnDragDrop);
        const auto count = [&] { return step->Card()->ImgsAvailableList()->GetCount(); };
        // The counts below are relative to this: two files from the dialog make before + 2, the
        // dropped one before + 3.
        const int before = count();
        auto dialogs = std::make_shared<TAnsweringDialogs>();
        SetFileDialogService(dialogs);

        // Cancelled: nothing.
        step->ButtonAddPhoto->Click();
        ASSERT_EQ(dialogs->asked.size(), 1u);
        EXPECT_TRUE(dialogs->asked[0].Options.testFlag(TFileDialogOption::AllowMultiSelect));
        // Lets the window settle first, so that a picture still on its way would be counted.
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
        EXPECT_EQ(count(), before);
        // The same dialog service now answers with two files, which its request allowed by asking
        // for several.
        dialogs->answer = {folder + QStringLiteral("q0.jpg"), folder + QStringLiteral("q1.jpg")};
        step->ButtonAddPhoto->Click();
        // The pictures are taken in while the window runs, so the count is waited for and not read
        // at once.
        EXPECT_TRUE(PumpUntil(*w, [&] { return count() == before + 2 && w->IsGuiReady(); })) << count();

        // A drag of no file is refused; a desktop file is taken.
        TDragObject nothing;
        // Starts as Copy so that the refusal has to change it; the next call starts from None, so
        // the acceptance has to change it back.
        TDragOperation op = TDragOperation::Copy;
        strip->OnDragOver(strip, nothing, TPointF(5, 5), op);
        EXPECT_EQ(op, TDragOperation::None);
        TDragObject drag;
        drag.Files = {folder + QStringLiteral("q2.jpg")};
        strip->OnDragOver(strip, drag, TPointF(5, 5), op);
        EXPECT_EQ(op, TDragOperation::Copy);
        strip->OnDragDrop(strip, drag, TPointF(5, 5));
        EXPECT_TRUE(PumpUntil(*w, [&] { return count() == before + 3 && w->IsGuiReady(); })) << count();
        // The service is shared by the program, so the test's one is taken out before the next
        // row.
        SetFileDialogService(nullptr);
        // The automatic fill is not asked for by these pictures.
        EXPECT_FALSE(TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(w.get())->autofillUserFramesPending());
    }
}

// Checks the sideways scroll with rectangles in window coordinates, then with a real control on
// the page.
TEST_F(DesignCardTest, ScrollingToARectangleMovesThePageSidewaysTwentyPastTheEdgeItCrosses)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // Without a control there is nothing to scroll to, and the answer is false.
    EXPECT_FALSE(step->scrollToControl(nullptr));
    TScrollBox* box = step->ScrollBoxPage;
    // A page zoomed to three widths of the view, seen from its middle.
    step->LayoutPageZoom->SetSize(box->Width() * 3, box->Height());
    // With the page three views wide, an offset of one width leaves one width free on either side,
    // so no case runs into the end of the scroll range.
    const TPointF middle(box->Width(), 0);
    const TRectF view = box->AbsoluteRect();
    struct TCase
    {
        const char* what;
        TRectF rect;
        float dx;
    };
    // The rectangles are x, y, width, height. Starting 50 past the right edge and 50 wide, one
    // ends 100 past it, and 20 more makes 120. Starting 60 before the left edge gives -60 - 20 =
    // -80. The last is 10 out on the left and 30 on the right: the left wins with -10 - 20 = -30.
    const TCase cases[] = {
        {"inside", TRectF(view.left() + 10, view.top() + 10, 50, 50), 0},
        {"100 past the right", TRectF(view.right() + 50, view.top() + 10, 50, 50), 120},
        {"60 past the left", TRectF(view.left() - 60, view.top() + 10, 30, 30), -80},
        {"past both: the left edge counts", TRectF(view.left() - 10, view.top(), view.width() + 40, 30), -30},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the middle for each case, so the movements do not add up.
        box->SetViewportPosition(middle);
        ASSERT_FLOAT_EQ(box->ViewportPosition().x(), middle.x());
        EXPECT_TRUE(step->scrollToRect(c.rect));
        EXPECT_FLOAT_EQ(box->ViewportPosition().x(), middle.x() + c.dx);
        EXPECT_FLOAT_EQ(box->ViewportPosition().y(), middle.y()) << "never up or down";
    }
    // A control seen whole stays where it is.
    box->SetViewportPosition(middle);
    auto* probe = new TLayout(nullptr);
    // Bounds count from the page's left edge, not the view's: middle.x() + 20 lies 20 inside the
    // visible part.
    probe->SetBounds(middle.x() + 20, 20, 40, 40);
    probe->SetParent(step->LayoutPageZoom);
    EXPECT_TRUE(step->scrollToControl(probe));
    EXPECT_FLOAT_EQ(box->ViewportPosition().x(), middle.x());
    // One past the view's right edge: the view follows it.
    probe->SetBounds(middle.x() + box->Width() + 10, 20, 40, 40);
    EXPECT_TRUE(step->scrollToControl(probe));
    // The control begins 10 past the edge and is 40 wide, so the view moves those 50 and the
    // margin of 20, 70 in all.
    EXPECT_FLOAT_EQ(box->ViewportPosition().x(), middle.x() + 10 + 40 + 20);
    // Made without an owner for this test, so it is taken off the page by hand while the window
    // still stands.
    delete probe;
}

TEST_F(DesignCardTest, TheMobileCommandBarCentresItsShownButtonsWithWholeCaptionsAndMoreOpensASecondRow)
{
    fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kKioskLogin));
    fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kKioskPassword));
    fCfg->SetKVuseMode(Mobile);
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // The checks below hold for the mobile design alone, so another one ends the test here.
    ASSERT_EQ(int(w->KZTdesign()), int(kztd_mobile));
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TLayout* bar = step->LayoutProductOptionsMobile;
    ASSERT_TRUE(bar->Visible());
    // The card has no layouts to change, nor pages to add or remove.
    const std::vector<TControl*> first = {step->ButtonBack, step->ButtonAddTextMobile, step->ButtonMoreMobile,
                                          step->ButtonNext};
    const std::vector<TControl*> second = {step->ButtonAddFrameMobile, step->ButtonAddClipartMobile};
    // Every button of a row must be visible at the same height; ExpectMobileRowPlaced then checks
    // the row against the bar's width.
    const auto expectRow = [&](const std::vector<TControl*>& row, float top) {
        for (TControl* b : row) {
            SCOPED_TRACE(qPrintable(b->Name()));
            EXPECT_TRUE(b->Visible());
            EXPECT_FLOAT_EQ(b->Position().y(), top);
        }
        ExpectMobileRowPlaced(row, bar->Width());
    };
    // Drawn first, so that the positions read below come from a finished layout.
    RenderForm(*w);
    EXPECT_FLOAT_EQ(bar->Height(), 55);
    EXPECT_FALSE(step->LayoutProductOptionsMobileMore->Visible());
    expectRow(first, 5);
    // "Previous Page" is wider than a 70 round button: its button widened.
    EXPECT_GT(step->ButtonBack->Width(), 70.f);

    step->ButtonMoreMobileClick();
    // The bar grows from one row of 55 to two. The first row moves down by the same 55, from 5 to
    // 60, so the second row opens above it.
    EXPECT_FLOAT_EQ(bar->Height(), 110);
    ASSERT_TRUE(step->LayoutProductOptionsMobileMore->Visible());
    expectRow(first, 60);
    // The second row lies in its own layout, which the bar's padding centres.
    for (TControl* b : second)
        EXPECT_EQ(b->Parent(), static_cast<TComponent*>(step->LayoutProductOptionsMobileMore));
    // The padding has to equal the first button's offset, which ties the centring to the layout
    // and not to buttons moved one by one.
    EXPECT_FLOAT_EQ(step->LayoutProductOptionsMobileMore->Padding().Left, second.front()->Position().x());
    ExpectMobileRowPlaced(second, bar->Width());

    // The same button closes the second row again, and height and positions return to their first
    // values.
    step->ButtonMoreMobileClick();
    EXPECT_FLOAT_EQ(bar->Height(), 55);
    EXPECT_FALSE(step->LayoutProductOptionsMobileMore->Visible());
    expectRow(first, 5);
    ExpectMobileBarFits(*w, *step);
}

TEST_F(DesignCardTest, OnAKioskAddPhotosOpensTheChoosePicturesPopupWhoseConfirmationRefillsTheStrip)
{
    // Outlive the window, whose order refers to them.
    std::vector<std::unique_ptr<TStubPicture>> pictures;
    fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
    fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
    fCfg->SetKVuseMode(Kiosk);
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(int(w->KZTdesign()), int(kztd_kiosk));
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    step->ButtonAddPhoto->Click();
    // Holding the shared pointer keeps the popup's object alive past Close, since it is passed to
    // the step afterwards.
    auto chooser = std::dynamic_pointer_cast<TCtrlPopupImageSelect>(w->getCurrentController());
    ASSERT_NE(chooser, nullptr) << "the choose-pictures popup";
    // Pictures chosen meanwhile, then the popup confirmed.
    for (int i = 0; i < 3; ++i) {
        pictures.push_back(std::make_unique<TStubPicture>(QStringLiteral("chosen-%1.jpg").arg(i),
                                                          MakeTestPattern(40, 30, Qt::red, Qt::white)));
        // Added straight to the card's list, in place of tapping pictures in the popup.
        step->Card()->ImgsAvailableList()->Add(pictures.back().get());
    }
    chooser->Close();
    // The confirmation is reported by hand; it is this call that has to refill the strip from the
    // card's list.
    step->onPopupImageSelectClose(chooser.get());
    std::vector<TOrderImageBase*> shown;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        // Emptied in each round, or items seen in an earlier one would be counted twice and end
        // the wait too soon.
        shown.clear();
        std::function<void(const TVarFolderRef&)> walk = [&](const TVarFolderRef& f) {
            for (const TVarItemRef& c : f->enumSnapshot()) {
                if (auto leaf = std::dynamic_pointer_cast<TKVguiVarSizeImgDesignSel>(c))
                    shown.push_back(leaf->Image());
                else if (auto sub = std::dynamic_pointer_cast<TKVguiVarSizeFolderBase>(c))
                    walk(sub);
            }
        };
        walk(step->ListViewImages->RootFolder());
        // At least as many, not exactly: the strip may hold other pictures too, so each of the
        // three is looked up below.
        return shown.size() >= pictures.size() && w->IsGuiReady();
    })) << shown.size();
    for (const auto& p : pictures)
        EXPECT_NE(std::find(shown.begin(), shown.end(), p.get()), shown.end()) << qPrintable(p->ImageID());
}

} // namespace
