// The text-frame popup on the real window over the laboratory simulator,
// with an owner that applies the changes as the design steps do, over a
// page canvas showing the text frame.
#include "design/design_screens.h"
#include "design/testsupport/edit_text_owner.h"
#include "design/textedit/ctrl_popup_edit_text.h"
#include "foundation/tools/system_fonts.h"
#include "order/base/ctrl_screen_base.h"
#include "order/pages/testsupport/page_fakes.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/edit.h"
#include "screens/ordering_screens.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/screen_driver.h"
#include "shell/testsupport/station_window_test.h"
#include "sources/media/workflow_data_source.h"

#include <QFontInfo>
#include <gtest/gtest.h>

namespace {

// Stands in for the page's owner: it hands the canvas the real window and bitmap queue, counts
// page invalidations and frame removals, and ignores the other events. The counters are never
// reset, so a test compares against an earlier reading or relies on the new host that each TOpened
// brings.
class TPageHost : public IKZTguiCustomizedPageNotif
{
public:
    explicit TPageHost(TMainNavi& w) : fWindow(w) {}
    IMainFrame* getMain() override { return &fWindow; }
    TThreadTaskQueueBase* getBitmapTaskQueue() override
    {
        // The queue is the one of the window's own workflow data, so the canvas shares it with the
        // rest of the window.
        return &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&fWindow)->bitmapTaskQueue();
    }
    void OnFrameSelected(TCustomizedFrame*) override {}
    void OnFrameRemoved() override { ++removed; }
    void OnTextEditStart() override {}
    void OnTextEditEnd(TCustomizedFrame*) override {}
    void OnPageInvalidated(TCustomizedPageBase*) override { ++invalidated; }
    void OnSelectedFramingCorrect() override {}
    void OnSelectedFrameRefresh() override {}
    void OnSelectedFrameRedraw() override {}
    void OnFramePopupEdit(TKZTguiCustomizedPage*, TCustomizedFrame*) override {}
    void OnEditGestureStart(TKZTguiCustomizedPage*) override {}
    void OnEditGestureEnd(TKZTguiCustomizedPage*) override {}
    void OnSwapModeChanged(TKZTguiCustomizedPage*, bool) override {}
    int invalidated = 0;
    int removed = 0;

private:
    // Only a reference: the window has to outlive the host.
    TMainNavi& fWindow;
};

class PopupEditText : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterDesignScreens();
    }
    // Undoes the step registration before the base tears down, the reverse of the order in SetUp.
    void TearDown() override
    {
        UnregisterStepClass(wsTileChoiceHomeProducts);
        TStationConnectionTest::TearDown();
    }

    // A card with one text frame on a canvas, and the popup opened on it.
    struct TOpened
    {
        // Builds from the outside in: canvas, page with its frame, owner, and the popup last,
        // because the popup reads the selected frame through the owner as soon as it opens.
        TOpened(TMainNavi& w, const QString& text) : window(w), host(w)
        {
            stage = new TLayout(&w);
            stage->SetBounds(0, 0, 400, 600);
            stage->SetParent(&w);
            // The stage is both owner and parent of the canvas, so the destructor has only the
            // stage to delete.
            canvas = new TKZTguiCustomizedPage(stage);
            canvas->SetNotif(&host);
            canvas->SetBounds(0, 0, 400, 600);
            canvas->SetParent(stage);
            // The card's frame list holds the frame and this pointer only refers to it. After an
            // agreed removal the list is empty and the pointer must not be followed.
            frame = AddFrame(card, TTypeFrame::FrameUser, TRectF(10, 10, 80, 30));
            auto bloc = std::make_unique<TTextBloc>();
            bloc->SetText(text);
            frame->SetTextBloc(std::move(bloc));
            canvas->SetCurrentPage(&card);
            canvas->SetFrameSelected(frame);
            owner = std::make_shared<TFakeEditTextOwner>();
            owner->main = &w;
            owner->frame = frame;
            owner->canvas = canvas;
            popup = TCtrlCommonBase::Create<TCtrlPopupEditText>(
                owner, dynamic_cast<TControl*>(w.FindComponent(QStringLiteral("PanelPopUpEditText"))));
            // Adding the popup to the window also opens it; tests can rely on Opened() right after
            // construction.
            w.popupAdd(popup);
        }
        // The popup closes first, while the window, canvas and frame it works with still exist.
        // Some tests have closed it already, hence the check. The canvas then lets go of the card,
        // which is a member and is destroyed only after this body.
        ~TOpened()
        {
            if (popup->Opened())
                popup->Close();
            canvas->SetCurrentPage(nullptr);
            delete stage;
        }
        TMainNavi& window;
        // The host and card are declared before the owner and popup, so they are destroyed after
        // them.
        TPageHost host;
        TTestPage card{100, 150};
        TLayout* stage = nullptr;
        TKZTguiCustomizedPage* canvas = nullptr;
        TCustomizedFrame* frame = nullptr;
        std::shared_ptr<TFakeEditTextOwner> owner;
        std::shared_ptr<TCtrlPopupEditText> popup;
    };
};

} // namespace

TEST_F(PopupEditText, OpeningOnANewTextFrameSelectsTheDefaultTextOtherTextStaysUnselected)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    const QString fresh = QStringLiteral("Replace this default text with yours.");
    for (const QString& text : {fresh, QStringLiteral("Happy birthday")}) {
        SCOPED_TRACE(text.toStdString());
        TOpened o(*w, text);
        ASSERT_TRUE(o.popup->Opened());
        // Focus arrives later than the opening itself, so the test waits for it before it reads
        // the selection.
        ASSERT_TRUE(PumpUntil(*w, [&] { return o.popup->Memo()->IsFocused(); }));
        EXPECT_EQ(o.popup->Memo()->Text(), text);
        // Only the exact default sentence is selected as a whole, so that the first key typed
        // replaces it. Any other text opens with an empty selection.
        EXPECT_EQ(o.popup->Memo()->SelText(), text == fresh ? fresh : QString());
        EXPECT_EQ(o.popup->GroupBox()->Text(), QStringLiteral("Edit Text"));
        EXPECT_EQ(o.popup->RemoveButton()->Text(), QStringLiteral("Remove this Text"));
    }
}

TEST_F(PopupEditText, EachControlReachesItsOperationAndTheTogglesFollowTheBlock)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TOpened o(*w, QStringLiteral("Hello"));
    TCtrlPopupEditText& p = *o.popup;
    // A reference to the frame's own block, so the checks below see the owner's changes without
    // fetching it again.
    TTextBloc& t = *o.frame->TextBloc();
    using TGet = TComponent* (*)(TCtrlPopupEditText&);
    struct TCase
    {
        const char* op;
        TGet control;
    };
    const TCase cases[] = {
        {"fontFamilyChange", [](TCtrlPopupEditText& q) -> TComponent* { return q.FontFamilyBox(); }},
        {"fontSizeChange", [](TCtrlPopupEditText& q) -> TComponent* { return q.FontSizeBox(); }},
        {"fontColorChange", [](TCtrlPopupEditText& q) -> TComponent* { return q.FontColorBox(); }},
        {"backColorChange", [](TCtrlPopupEditText& q) -> TComponent* { return q.BackColorBox(); }},
        {"fontBoldClick", [](TCtrlPopupEditText& q) -> TComponent* { return q.BoldButton(); }},
        {"fontItalicClick", [](TCtrlPopupEditText& q) -> TComponent* { return q.ItalicButton(); }},
        {"fontUnderlineClick", [](TCtrlPopupEditText& q) -> TComponent* { return q.UnderlineButton(); }},
        {"fontPositionLeftClick", [](TCtrlPopupEditText& q) -> TComponent* { return q.LeftButton(); }},
        {"fontPositionCenterClick", [](TCtrlPopupEditText& q) -> TComponent* { return q.CenterButton(); }},
        {"fontPositionRightClick", [](TCtrlPopupEditText& q) -> TComponent* { return q.RightButton(); }},
    };
    // The order of the table matters for the checks after the loop: each style is toggled once,
    // and of the three alignments the right one comes last and wins.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.op);
        // Emptied for each case, so that front() below is the call this control caused.
        o.owner->calls.clear();
        TComponent* control = c.control(p);
        ASSERT_NE(control, nullptr);
        p.controlChange(control);
        // Has to stop the test here, as front() on an empty list is undefined.
        ASSERT_FALSE(o.owner->calls.empty());
        EXPECT_EQ(o.owner->calls.front().first, QLatin1String(c.op));
        EXPECT_EQ(o.owner->calls.front().second, control);
    }
    // Bold, italic and underline toggled once each; the last alignment clicked was right.
    EXPECT_EQ(t.FontStyle(), TFontStyles(TFontStyle::Bold) | TFontStyle::Italic | TFontStyle::Underline);
    EXPECT_EQ(t.FontHorzPosition(), TTextAlign::Trailing);
    // The button style is the visible state of a toggle: the first name means on, the second off.
    const QString on = QStringLiteral("btnfloatingblackimage");
    const QString off = QStringLiteral("btnfloatinglowimage");
    EXPECT_EQ(p.BoldButton()->StyleLookup(), on);
    EXPECT_EQ(p.ItalicButton()->StyleLookup(), on);
    EXPECT_EQ(p.UnderlineButton()->StyleLookup(), on);
    EXPECT_EQ(p.LeftButton()->StyleLookup(), off);
    EXPECT_EQ(p.CenterButton()->StyleLookup(), off);
    EXPECT_EQ(p.RightButton()->StyleLookup(), on);
    // Italic again: only italic goes off.
    p.controlChange(p.ItalicButton());
    EXPECT_EQ(p.ItalicButton()->StyleLookup(), off);
    EXPECT_EQ(p.BoldButton()->StyleLookup(), on);

    try {
        // The OK button belongs to the popup but changes nothing in the frame, so controlChange
        // rejects it like a foreign sender.
        p.controlChange(p.OkButton());
        FAIL() << "no error";
    } catch (const EToDo& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Option not supported"));
    }
}

TEST_F(PopupEditText, AFamilyTheSystemLacksShowsTheFamilyItIsDrawnInAndTheBlockUnchanged)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    for (const QString& missing : {QStringLiteral("Arial"), QStringLiteral("No Such Family Here")}) {
        SCOPED_TRACE(qPrintable(missing));
        TOpened o(*w, QStringLiteral("Hello"));
        // The popup has already opened with the former family. Closing it and calling OnOpen again
        // makes it read the block anew.
        o.frame->TextBloc()->SetFontFamily(missing);
        o.popup->Close();
        o.popup->OnOpen(w.get());
        TFont font;
        font.Family = missing;
        // The expected name is asked of Qt on the running machine, not fixed. Where the family is
        // installed after all, drawn is that same name and the checks still hold.
        const QString drawn = QFontInfo(font.ToQFont()).family();
        TComboBox* box = o.popup->FontFamilyBox();
        ASSERT_GT(box->Count(), 0);
        ASSERT_NE(box->Selected(), nullptr) << "nothing shown, drawn in " << qPrintable(drawn);
        EXPECT_EQ(box->Selected()->Text(), drawn);
        // Showing the substitute must not count as a choice by the customer, or opening the popup
        // would already alter the page.
        EXPECT_EQ(o.frame->TextBloc()->FontFamily(), missing);
        o.popup->OnClose();
    }
    // An installed family is selected, and choosing another reaches the block.
    QStringList families;
    TPlatformExtensions::GetSystemFonts(families);
    // Two families are needed: the block starts with the second, so that picking index 0 is a real
    // change.
    ASSERT_GE(families.size(), 2);
    TOpened o(*w, QStringLiteral("Hello"));
    o.frame->TextBloc()->SetFontFamily(families[1]);
    o.popup->Close();
    o.popup->OnOpen(w.get());
    // Holds only while the box lists the families in the order GetSystemFonts returns them.
    EXPECT_EQ(o.popup->FontFamilyBox()->ItemIndex(), 1);
    // No controlChange call here: the box's own change event has to carry the choice through the
    // owner to the block.
    o.popup->FontFamilyBox()->SetItemIndex(0);
    EXPECT_EQ(o.frame->TextBloc()->FontFamily(), families[0]);
    o.popup->OnClose();
}

// The popup keeps below the top bar with the shop's logo, and gives the
// window's shared layout back as it found it: a second opening lays out alike.
TEST_F(PopupEditText, ItStaysBelowTheTopBarAndEachOpeningLaysOutAlike)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // Half of 600 is 300, less than the 350 the content is designed for, even before the top bar
    // takes its share.
    w->SetClientSize(1280, 600); // small enough for the content to shrink
    auto* group = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("GroupBoxPopUpEditText")));
    auto* layout = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("LayoutPopUpEditText")));
    auto* bar = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("TopToolBar")));
    ASSERT_TRUE(group && layout && bar);
    // Read before the first opening, so these are the form's own values, which each closing must
    // bring back.
    const TBounds formGroup = group->Margins();
    const TBounds formLayout = layout->Margins();
    struct TSeen
    {
        TRectF group;
        TPointF scale;
        TBounds layoutMargins;
    };
    std::vector<TSeen> seen;
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        TOpened o(*w, QStringLiteral("Hello"));
        RenderForm(*w);
        EXPECT_GE(group->AbsoluteRect().top(), bar->AbsoluteRect().bottom());
        seen.push_back({group->AbsoluteRect(), layout->Scale(), layout->Margins()});
        // Closed here rather than by the destructor, so that the restored layout can be checked
        // while the window still stands.
        o.popup->Close();
        EXPECT_EQ(group->Margins(), formGroup);
        EXPECT_EQ(layout->Margins(), formLayout);
        EXPECT_EQ(layout->Scale(), TPointF(1, 1));
    }
    // Makes sure the content did shrink; at scale 1 a scale left behind by the first opening would
    // go unnoticed in the comparisons below.
    EXPECT_LT(seen[0].scale.x(), 1);
    EXPECT_EQ(seen[1].group, seen[0].group);
    EXPECT_EQ(seen[1].scale, seen[0].scale);
    EXPECT_EQ(seen[1].layoutMargins, seen[0].layoutMargins);
}

TEST_F(PopupEditText, TypingReachesTheBlockAtEachKeyOkOnlyCloses)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TOpened o(*w, QStringLiteral("Hi"));
    // The opening's task has run: the window waits no more.
    ASSERT_TRUE(PumpUntil(*w, [&] { return o.popup->Memo()->IsFocused() && w->IsGuiReady(); }));
    // The opening may repaint the page too, so the count starts only once the window is idle.
    const int before = o.host.invalidated;
    // Setting the text raises the same change event as a keystroke. Each change must write the
    // block and invalidate the page exactly once.
    o.popup->Memo()->SetText(QStringLiteral("Hi!"));
    EXPECT_EQ(o.frame->TextBloc()->Text(), QStringLiteral("Hi!"));
    EXPECT_EQ(o.host.invalidated, before + 1);
    o.popup->Memo()->SetText(QStringLiteral("Hi!!"));
    EXPECT_EQ(o.frame->TextBloc()->Text(), QStringLiteral("Hi!!"));
    EXPECT_EQ(o.host.invalidated, before + 2);

    // Cleared before OK is pressed, so any call found afterwards would come from closing.
    o.owner->calls.clear();
    TScreenDriver(*w).Press(QStringLiteral("ButtonOK"));
    ASSERT_TRUE(PumpUntil(*w, [&] { return !o.popup->Opened(); }));
    EXPECT_TRUE(o.owner->calls.empty());
    EXPECT_EQ(o.frame->TextBloc()->Text(), QStringLiteral("Hi!!"));
    EXPECT_EQ(o.host.invalidated, before + 2);
}

TEST_F(PopupEditText, RemoveAsksThroughTheCanvasYesDeletesAndClosesNoKeepsBoth)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // Each answer gets a new page and popup, so the refusal leaves nothing behind for the agreed
    // removal.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        TOpened o(*w, QStringLiteral("Hello"));
        // The click passes through the popup to the owner's removeTextClick with the popup itself
        // as sender; the question then appears in a message box, which the test has to wait for.
        o.popup->RemoveButton()->Click();
        EXPECT_EQ(o.owner->removeAskedBy, o.popup.get());
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
        // The first button of the box agrees, the second declines.
        if (yes)
            w->MsgBox()->ButtonPopUpMsgBox1Click();
        else
            w->MsgBox()->ButtonPopUpMsgBox2Click();
        PumpUntil(*w, [&] { return w->MsgBox() == nullptr; });
        EXPECT_EQ(o.card.CustomizedFrameList().GetCount(), yes ? 0 : 1);
        EXPECT_EQ(o.host.removed, yes ? 1 : 0);
        // Agreeing closes the popup through FrameDeleteConfirmed; declining leaves it open on the
        // same frame.
        EXPECT_EQ(o.popup->Opened(), !yes);
    }
}

// Tests the layout calculation alone, without a window.
TEST(PopupEditTextLayout, TakesTheUpperHalfAndOnlyEverShrinksTheContent)
{
    struct TCase
    {
        float w, h;
        float bottomMargin;
        float scale;
    };
    const TBounds layout{0, 40, 0, 0};
    // The bottom margin is half the height less 10: 1080 / 2 - 10 = 530. At 1280 x 800 the height
    // allows (400 - 40) / 350, just over 1, so the scale stays 1. At 800 x 400 the height decides,
    // 160 / 350 or about 0.457; at 300 x 1000 the width does, 280 / 320 = 0.875.
    const TCase cases[] = {
        {1920, 1080, 530, 1},
        {1280, 800, 390, 1},
        {800, 400, 190, (400 - 10 - 190 - 40) / 350.0f},
        {300, 1000, 490, (300 - 20) / 320.0f},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const TEditTextPopupLayout l = EditTextPopupLayoutFor(c.w, c.h, layout, 1);
        // Below a top bar, the room above shrinks by its height.
        const TEditTextPopupLayout below = EditTextPopupLayoutFor(c.w, c.h, layout, 1, 64);
        // The top margin is the usual 10 plus the 64 of the bar. The bottom margin stays, so the
        // height loses exactly 64.
        EXPECT_FLOAT_EQ(below.groupMargins.Top, 74);
        EXPECT_FLOAT_EQ(below.availHeight, l.availHeight - 64);
        EXPECT_FLOAT_EQ(l.groupMargins.Bottom, c.bottomMargin);
        EXPECT_FLOAT_EQ(l.groupMargins.Top, 10);
        EXPECT_FLOAT_EQ(l.groupMargins.Left, 10);
        EXPECT_FLOAT_EQ(l.scale, c.scale);
        // Sizes inside the scaled content are divided by the scale so they come out unchanged on
        // screen: at 0.875 the memo font is about 13.7, which is drawn as 12.
        EXPECT_FLOAT_EQ(l.memoFontSize, 12 / c.scale);
        EXPECT_FLOAT_EQ(l.layoutTopMargin, 40 / c.scale);
        // Also in unscaled units: for the 300 wide window 280 / 0.875 = 320, and (320 - 10) / 2 -
        // 20 = 135.
        EXPECT_FLOAT_EQ(l.leftHalfWidth, (l.availWidth / c.scale - 10) / 2 - 20);
    }
}
