// Text frames, frame borders and clip-art on the card's design step, in the
// real window over the laboratory simulator.
#include "design/base/ctrl_popup_change_clipart.h"
#include "design/testsupport/design_card_fixture.h"
#include "foundation/texts/default_texts.h"
#include "foundation/tools/system_fonts.h"
#include "listviews/controls/color_palette.h"
#include "order/bitmapcache/order_bitmap.h"
#include "order/main_observed_event.h"
#include "order/main_observer.h"
#include "order/order/print_order.h"
#include "order/pages/frame_border.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/text.h"
#include "shell/frame/popup_msg_box.h"

#include <cmath>

namespace {

// The family list some of these tests put in place is static on TCtrlDesignBase, so it would
// outlive the test and its window. The fixture lifts it after each test.
class DesignText : public TDesignCardTest
{
protected:
    void TearDown() override
    {
        // std::nullopt lifts the override, while an empty list is an override of its own that
        // stands for no fonts at all. Without this line a later test in the same run would still
        // be offered the families of an earlier one.
        TCtrlDesignBase::SetTextFontFamiliesForTests(std::nullopt);
        TDesignCardTest::TearDown();
    }

    // A text frame added where none is selected; its text popup closed again.
    static TCustomizedFrame* AddText(TMainNavi& w, TCtrlDesignBase& step)
    {
        // The frame is told apart by selection: with nothing selected beforehand, whatever
        // frameSelected returns afterwards is what the click selected.
        step.setFrameSelected(nullptr);
        step.ButtonAddTextClick(nullptr);
        TCustomizedFrame* f = step.frameSelected();
        // This closes the text popup but leaves the in-place memo open on the frame. A caller that
        // needs the frame at rest has to call textEditEnd itself; one that wants to type can go on
        // with MemoText at once.
        w.popupCloseAll();
        // Gives null both when nothing is selected and when the selected frame holds no text, so
        // callers assert on the result before they use TextBloc.
        return f && f->isText() ? f : nullptr;
    }

    // The on state is read from the name of the button's style, the one thing that differs between
    // on and off here. If that style is renamed, this literal has to follow, or lit buttons read
    // as off. The button must not be null.
    static bool IsOn(TButton* b) { return b->StyleLookup() == QStringLiteral("btnfloatingblackimage"); }
};

// Takes one frame through both of its editors, the memo on the canvas and the popup, and checks
// which of them has the last word on the text. A second frame, added at the end under an empty
// family list, covers the fallback of the font.
TEST_F(DesignText, ANewFrameIsHalfThePageCentredInTheFirstFamilyTypedInAtOnceWithTheDefaultTextSelected)
{
    QStringList installed;
    TPlatformExtensions::GetSystemFonts(installed);
    ASSERT_FALSE(installed.isEmpty()) << "the setup script installs fonts";
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TCustomizedPageBase* page = step->pageSelected();
    // The opened page may already carry frames, so the test compares with this count and not with
    // a fixed number.
    const size_t before = Frames(page).size();
    float W = 0;
    float H = 0;
    step->pageSizeInMm(W, H);

    // The text category's own click: the panel, then a new frame.
    step->ButtonOptionsCategoryText->OnClick(step->ButtonOptionsCategoryText);
    TCustomizedFrame* f = step->frameSelected();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isText());
    EXPECT_EQ(Frames(page).size(), before + 1);
    EXPECT_EQ(f->TypeFrame(), TTypeFrame::FrameUser);
    EXPECT_FLOAT_EQ(f->Width(), W / 2);
    EXPECT_FLOAT_EQ(f->Height(), H / 2);
    // The middle of the frame is its position plus half its size. On a page 150 mm wide the frame
    // is 75 mm wide and has to start at 37.5 mm, as 37.5 + 37.5 gives 75, the middle of the page.
    EXPECT_FLOAT_EQ(f->PositionX() + f->Width() / 2, W / 2) << "centred";
    EXPECT_FLOAT_EQ(f->PositionY() + f->Height() / 2, H / 2);
    EXPECT_EQ(f->TextBloc()->FontFamily(), installed.first());
    EXPECT_EQ(step->CurrentOptionCategory(), step->ButtonOptionsCategoryText);
    EXPECT_EQ(step->ButtonOptionsCategoryText->Text(), QStringLiteral("Text effects"));

    TMemo* memo = step->MemoText();
    ASSERT_NE(memo, nullptr);
    TKZTguiCustomizedPage* canvas = step->pageControlSelected();
    // The memo hangs on the canvas only while the frame is being typed in. Once typing has ended
    // its parent is null again, as checked further down, though the step keeps the same memo
    // object for the next time.
    EXPECT_EQ(memo->Parent(), canvas);
    EXPECT_TRUE(step->isTextEditing());
    EXPECT_EQ(memo->Text(), DefaultTexts().txReplaceDefaultText.Text());
    EXPECT_EQ(memo->SelStart(), 0);
    EXPECT_EQ(memo->SelLength(), memo->Text().size()) << "the first key replaces the default text";
    // And the text popup over it.
    auto popup = std::dynamic_pointer_cast<TCtrlPopupEditText>(w->popupShownGet(0));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Memo()->Text(), DefaultTexts().txReplaceDefaultText.Text());
    // What the customer types in the popup survives the end of the untouched memo.
    popup->Memo()->SetText(QStringLiteral("From the popup"));
    w->popupCloseAll();
    // The memo was opened on the default text and is still open here, under the popup that has
    // just closed. Were its end to write that text back although nobody typed in it, the popup's
    // text would be lost.
    step->textEditEnd(f);
    EXPECT_EQ(f->TextBloc()->Text(), QStringLiteral("From the popup"));
    EXPECT_FALSE(step->isTextEditing());

    // Typing goes into the frame once the customer leaves it.
    step->textEditStart();
    ASSERT_TRUE(step->isTextEditing());
    EXPECT_EQ(memo->Text(), QStringLiteral("From the popup"));
    memo->SetText(QStringLiteral("Happy birthday"));
    // Taking the selection away is enough to end the typing and commit it; there is no textEditEnd
    // here. The frame belongs to the page and not to the selection, so f can still be read
    // afterwards.
    step->setFrameSelected(nullptr);
    EXPECT_EQ(f->TextBloc()->Text(), QStringLiteral("Happy birthday"));
    EXPECT_FALSE(step->isTextEditing());
    EXPECT_EQ(memo->Parent(), nullptr);

    // Without installed fonts the text block keeps its own family.
    TCtrlDesignBase::SetTextFontFamiliesForTests(QStringList());
    step->ButtonAddTextClick(nullptr);
    TCustomizedFrame* second = step->frameSelected();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, f);
    // The expected family is read from a fresh text block and not written as a literal, so the
    // check follows the default of TTextBloc if that changes.
    EXPECT_EQ(second->TextBloc()->FontFamily(), TTextBloc().FontFamily());
    w->popupCloseAll();
}

// The rows build on each other: each click starts from what the previous one left, so a row can't
// be moved or dropped without working out the expectations after it again.
TEST_F(DesignText, TheToggleAndAlignmentButtonsSetTheFrameAndShowItsState)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TCustomizedFrame* f = AddText(*w, *step);
    ASSERT_NE(f, nullptr);
    step->textEditEnd(f);
    TTextBloc* t = f->TextBloc();
    // The first row counts on this start: from leading, a click on centre must give centre. Its
    // empty style likewise counts on a new frame having no style flags.
    ASSERT_EQ(t->FontHorzPosition(), TTextAlign::Leading);

    // A row names the button as a pointer to member and gives the whole state expected after its
    // click, not just what the click changes. After "underline on" the style is bold and
    // underline; the next click on bold must leave underline alone.
    struct TRow
    {
        TButton* TCtrlDesignBase::*button;
        TTextAlign align;
        TFontStyles style;
        const char* what;
    };
    const TRow rows[] = {
        {&TCtrlDesignBase::ButtonFontPositionCenter, TTextAlign::Center, {}, "centre"},
        {&TCtrlDesignBase::ButtonFontPositionCenter, TTextAlign::Leading, {}, "the active one again: leading"},
        {&TCtrlDesignBase::ButtonFontPositionRight, TTextAlign::Trailing, {}, "right"},
        {&TCtrlDesignBase::ButtonFontPositionCenter, TTextAlign::Center, {}, "from right to centre"},
        {&TCtrlDesignBase::ButtonFontPositionLeft, TTextAlign::Leading, {}, "left"},
        {&TCtrlDesignBase::ButtonFontPositionLeft, TTextAlign::Leading, {}, "left again stays leading"},
        {&TCtrlDesignBase::ButtonFontBold, TTextAlign::Leading, TFontStyle::Bold, "bold on"},
        {&TCtrlDesignBase::ButtonFontUnderline, TTextAlign::Leading, TFontStyle::Bold | TFontStyle::Underline,
         "underline on"},
        {&TCtrlDesignBase::ButtonFontBold, TTextAlign::Leading, TFontStyle::Underline, "bold off"},
        {&TCtrlDesignBase::ButtonFontItalic, TTextAlign::Leading, TFontStyle::Underline | TFontStyle::Italic,
         "italic on"},
    };
    for (const TRow& r : rows) {
        TButton* b = (*step).*r.button;
        ASSERT_NE(b, nullptr) << r.what;
        b->Click();
        EXPECT_EQ(t->FontHorzPosition(), r.align) << r.what;
        EXPECT_EQ(t->FontStyle(), r.style) << r.what;
        // The panel was reloaded: its buttons show the frame.
        EXPECT_EQ(IsOn(step->ButtonFontPositionLeft), r.align == TTextAlign::Leading) << r.what;
        // Alignment is one value out of three, so exactly one of these three buttons may be lit in
        // a row. Clicking the lit centre button falls back to leading, which must light the left
        // button and not leave the three of them dark.
        EXPECT_EQ(IsOn(step->ButtonFontPositionCenter), r.align == TTextAlign::Center) << r.what;
        EXPECT_EQ(IsOn(step->ButtonFontPositionRight), r.align == TTextAlign::Trailing) << r.what;
        // The style buttons, unlike the alignment ones, are independent flags. In the last row
        // underline and italic are lit together while bold is dark.
        EXPECT_EQ(IsOn(step->ButtonFontBold), r.style.testFlag(TFontStyle::Bold)) << r.what;
        EXPECT_EQ(IsOn(step->ButtonFontItalic), r.style.testFlag(TFontStyle::Italic)) << r.what;
        EXPECT_EQ(IsOn(step->ButtonFontUnderline), r.style.testFlag(TFontStyle::Underline)) << r.what;
    }

    // The value controls: loading the frame wrote nothing back, a change writes it.
    EXPECT_DOUBLE_EQ(step->SpinBoxFontSize->Value(), t->FontSize());
    step->ComboColorBoxFontColor->SetColor(0xFFFF0000);
    EXPECT_EQ(t->FontAlphaColor(), 0xFFFF0000u);
    step->ComboColorBoxFontBackgroundColor->SetTransparency(true);
    // Colours are held as alpha, red, green and blue from the highest byte down, so the shift by
    // 24 leaves the alpha alone: 0x00FFFFFF gives 0, 0xFFFFFFFF gives 255. The other three bytes
    // are left open here.
    EXPECT_EQ(t->BackAlphaColor() >> 24, 0u);
    ASSERT_GE(step->ComboBoxFontFamily->Count(), 1);
    // The count was asserted to be at least 1, so the index is valid; with a single family it is
    // 0. The family is then compared with the item's own text, which keeps the test independent of
    // the fonts installed.
    const int last = step->ComboBoxFontFamily->Count() - 1;
    step->ComboBoxFontFamily->SetItemIndex(last);
    EXPECT_EQ(t->FontFamily(), step->ComboBoxFontFamily->ListBox()->ItemByIndex(last)->Text());
    EXPECT_EQ(step->ComboBoxFontFamily->ItemIndex(), last) << "reloaded on the new family";
}

// Covers a change made in the panel while the memo is still open. Both have to reach the same text
// block: the typed text by the closing of the memo, and the size by the change itself.
TEST_F(DesignText, ChangingTheSizeWhileTypingCommitsTheTypedTextThenTheSize)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TCustomizedFrame* f = AddText(*w, *step);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(step->isTextEditing());
    step->MemoText()->SetText(QStringLiteral("Typed here"));
    // Three more than the present size, so that setting it is a real change whatever size a new
    // frame starts with.
    const double size = f->TextBloc()->FontSize() + 3;
    step->SpinBoxFontSize->SetValue(size);
    EXPECT_FALSE(step->isTextEditing()) << "the memo closed";
    EXPECT_EQ(f->TextBloc()->Text(), QStringLiteral("Typed here"));
    EXPECT_DOUBLE_EQ(f->TextBloc()->FontSize(), size);
    EXPECT_DOUBLE_EQ(step->SpinBoxFontSize->Value(), size);

    // The memo shows the frame's font, its size in pixels of the canvas, always in black.
    TTextBloc* t = f->TextBloc();
    t->SetFontAlphaColor(0xFF00FF00);
    t->SetFontStyle(TFontStyle::Italic);
    t->SetFontHorzPosition(TTextAlign::Trailing);
    // The font was set on the text block directly, past the panel, so the memo can only have these
    // values by reading the block when typing starts.
    step->textEditStart();
    TMemo* memo = step->MemoText();
    EXPECT_EQ(memo->FontFamily(), t->FontFamily());
    // The size of the font is a length on the page in millimetres and goes through the scale of
    // the canvas like any other length. At 4 pixels per millimetre a size of 8 becomes 32 pixels,
    // so the memo's text keeps its proportion to the page.
    EXPECT_FLOAT_EQ(memo->FontSize(), step->pageControlSelected()->MmToPx(float(size)));
    EXPECT_EQ(memo->FontStyle(), TFontStyles(TFontStyle::Italic));
    EXPECT_EQ(memo->HorzTextAlign(), TTextAlign::Trailing);
    // The frame's own colour was set to green just above, so black here shows that the colour is
    // deliberately not carried over as the font, style and alignment are.
    EXPECT_EQ(memo->FontColor(), 0xFF000000u);
    EXPECT_EQ(memo->SelLength(), 0) << "a text of the customer's is not selected";
}

TEST_F(DesignText, WithoutATextFrameThePanelShowsItsDefaultsDisabledAndTheHandlersDoNothing)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // A bold, centred text frame first, so that defaults are not left-overs.
    TCustomizedFrame* text = AddText(*w, *step);
    ASSERT_NE(text, nullptr);
    text->TextBloc()->SetFontStyle(TFontStyle::Bold);
    text->TextBloc()->SetFontHorzPosition(TTextAlign::Center);
    text->TextBloc()->SetFontSize(9);
    // The text block was changed without the panel knowing. This makes the panel load the frame
    // again, and the lit bold button asserted next proves that it now shows values other than its
    // defaults.
    step->SelectedFrameChanged();
    ASSERT_TRUE(IsOn(step->ButtonFontBold));

    TCustomizedFrame* picture = PictureFrame(*step);
    ASSERT_NE(picture, nullptr);
    step->setFrameSelected(picture);
    step->TextOptionsShow();
    // An index of -1 means that no family is selected. The size of 5 is the panel's default and
    // differs from the 9 given to the text frame, so a value left over from that frame would show.
    EXPECT_EQ(step->ComboBoxFontFamily->ItemIndex(), -1);
    EXPECT_DOUBLE_EQ(step->SpinBoxFontSize->Value(), 5);
    EXPECT_EQ(step->ComboColorBoxFontColor->Color(), 0xFF000000u);
    EXPECT_EQ(step->ComboColorBoxFontBackgroundColor->Color(), 0xFF000000u);
    // The controls are of different classes, so the list has to name TControl* as its element
    // type; a plain braced list would give the compiler no common type to deduce. The buttons
    // further down share one type and need no such help.
    for (TControl* c : std::initializer_list<TControl*>{
             step->ComboBoxFontFamily, step->SpinBoxFontSize, step->ComboColorBoxFontColor,
             step->ComboColorBoxFontBackgroundColor, step->ButtonFontBold, step->ButtonFontItalic,
             step->ButtonFontUnderline, step->ButtonFontPositionLeft, step->ButtonFontPositionCenter,
             step->ButtonFontPositionRight})
        EXPECT_FALSE(c->Enabled()) << qPrintable(c->Name());
    for (TButton* b : {step->ButtonFontBold, step->ButtonFontItalic, step->ButtonFontUnderline,
                       step->ButtonFontPositionLeft, step->ButtonFontPositionCenter, step->ButtonFontPositionRight})
        EXPECT_FALSE(IsOn(b)) << qPrintable(b->Name());

    // Handlers without a text frame, or with a sender of another kind, change nothing.
    step->ButtonFontBoldClick();
    // The picture frame is still selected for these calls. If they reached the text frame all the
    // same, bold would be toggled off and the alignment would become trailing, and the checks at
    // the end would show it.
    step->ButtonFontPositionRightClick();
    step->SpinBoxFontSizeChange(step->SpinBoxFontSize);
    // With the text frame selected and the panel enabled again, a handler has a frame it could
    // write to. What must hold it back now is the sender, which is either of the wrong class or
    // null.
    step->setFrameSelected(text);
    ASSERT_TRUE(step->ComboBoxFontFamily->Enabled());
    step->SpinBoxFontSizeChange(step->ComboColorBoxFontColor);
    step->ComboBoxFontFamilyChange(step->SpinBoxFontSize);
    step->ComboColorBoxFontColorChange(nullptr);
    step->ComboColorBoxFontBackgroundColorChange(step->ComboBoxFontFamily);
    EXPECT_EQ(text->TextBloc()->FontStyle(), TFontStyles(TFontStyle::Bold));
    EXPECT_EQ(text->TextBloc()->FontHorzPosition(), TTextAlign::Center);
    EXPECT_DOUBLE_EQ(text->TextBloc()->FontSize(), 9);
    // The test never set this colour, so it must still be the default of a new text block. The
    // style, alignment and size checked above are the ones it set itself.
    EXPECT_EQ(text->TextBloc()->FontAlphaColor(), TTextBloc().FontAlphaColor());
}

TEST_F(DesignText, TheFontListShowsEachFamilyInItsOwnTypefaceAtSizeTwenty)
{
    const QStringList families = {QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Mono")};
    // Set before the window and its step exist, so the font box is filled from these two names and
    // not from the fonts installed.
    TCtrlDesignBase::SetTextFontFamiliesForTests(families);
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TCustomizedFrame* f = AddText(*w, *step);
    ASSERT_NE(f, nullptr);
    TComboBox* box = step->ComboBoxFontFamily;
    // This has to stop the test on a mismatch, because the loop below uses the index of the box to
    // read from families.
    ASSERT_EQ(box->Count(), families.size());
    EXPECT_FLOAT_EQ(box->ListBox()->ItemHeight(), 50);
    box->DropDown();
    // An item has its text object only once its style is applied, and that is where the typeface
    // can be read. The list is therefore dropped down and styled first, and each item is then
    // asked to apply its own style before TextObject is used.
    ApplyPendingStyles(box->ListBox());
    for (int i = 0; i < box->Count(); ++i) {
        TListBoxItem* item = box->ListBox()->ItemByIndex(i);
        EXPECT_EQ(item->Text(), families[i]);
        // The names of typefaces must reach the customer as they are; a translated name would no
        // longer match the family it stands for.
        EXPECT_FALSE(item->AutoTranslate());
        item->ApplyStyleLookup();
        TText* text = item->TextObject();
        ASSERT_NE(text, nullptr) << i;
        EXPECT_EQ(text->Font().Family, families[i]);
        EXPECT_FLOAT_EQ(text->Font().Size, 20);
    }
    EXPECT_EQ(box->ItemIndex(), 0) << "the frame's family, the first";
    box->CloseDropDown();
}

TEST_F(DesignText, TheMemoCoversTheFrameLessFiveMillimetresAtEveryScaleAndAngle)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TCustomizedFrame* f = AddText(*w, *step);
    ASSERT_NE(f, nullptr);

    // The panel size sets the scale of the canvas in pixels; the other fields place the frame in
    // millimetres and degrees. The second row is the tight case: a frame of 12 by 12 mm leaves a
    // memo of just 2 by 2 mm.
    struct TRow
    {
        QSizeF panel;
        float x, y, width, height, angle;
    };
    const TRow rows[] = {
        {{600, 425}, 10, 20, 60, 30, 0},
        {{600, 425}, 0, 0, 12, 12, 45},
        {{450, 320}, 30, 5, 80, 40, -90},
        {{300, 212}, 15.5f, 40, 50, 25, 12.5f},
    };
    TControl* tab = step->StepTabItem();
    float firstScale = 0;
    for (const TRow& r : rows) {
        SCOPED_TRACE(QStringLiteral("panel %1 x %2, frame at %3, %4 angle %5")
                         .arg(r.panel.width()).arg(r.panel.height()).arg(r.x).arg(r.y).arg(r.angle)
                         .toStdString());
        // The memo is already open at this point, from AddText in the first row and from the end
        // of the previous row after that. Starting again must therefore be harmless, and the text
        // set next must land in the open memo.
        step->textEditStart();
        step->MemoText()->SetText(QStringLiteral("resized"));
        // A resize of the step ends the typing.
        step->OnStepResize(tab);
        EXPECT_FALSE(step->isTextEditing());
        EXPECT_EQ(f->TextBloc()->Text(), QStringLiteral("resized"));
        // The order matters: the panel is sized and realigned first, as the scale of the canvas
        // follows from it, then the frame is placed, and only then is the memo opened, so that it
        // is laid out from the final values.
        step->PanelPageFrame()->SetSize(float(r.panel.width()), float(r.panel.height()));
        step->PanelPageFrame()->Realign();
        f->SetPositionX(r.x);
        f->SetPositionY(r.y);
        f->SetWidth(r.width);
        f->SetHeight(r.height);
        f->SetRotationAngle(r.angle);
        step->textEditStart();
        ASSERT_TRUE(step->isTextEditing());
        TKZTguiCustomizedPage* canvas = step->pageControlSelected();
        const float pxPerMm = canvas->MmToPx(1);
        if (firstScale == 0)
            firstScale = pxPerMm;
        TMemo* memo = step->MemoText();
        // Five millimetres come off each side, hence 10 from the width and 5 added to the
        // position. In the first row 60 mm from x = 10 becomes 50 mm from x = 15, and both have
        // their middle at 40 mm, so the memo stays centred on its frame. At 4 pixels per
        // millimetre the memo is 200 pixels wide.
        EXPECT_NEAR(memo->Width(), (r.width - 10) * pxPerMm, 0.01);
        EXPECT_NEAR(memo->Height(), (r.height - 10) * pxPerMm, 0.01);
        EXPECT_NEAR(memo->Position().x(), (r.x + 5) * pxPerMm + canvas->OffsetFrame().x(), 0.01);
        EXPECT_NEAR(memo->Position().y(), (r.y + 5) * pxPerMm + canvas->OffsetFrame().y(), 0.01);
        // The frame and the control count their angles in opposite directions: a frame at 45
        // degrees needs a memo at -45 to lie over it.
        EXPECT_FLOAT_EQ(memo->RotationAngle(), -r.angle);
    }
    // The panel shrinks from 600 to 300 wide between the first and last row. Were the scale the
    // same, the rows would prove nothing about the conversion.
    EXPECT_NE(step->pageControlSelected()->MmToPx(1), firstScale) << "the rows cover more than one scale";
}

// ------------------------------------------------------------------ borders

class DesignBorder : public TDesignCardTest
{
};

// Counts the changes reported for the order, so that a test can show that an action wrote nothing
// even where the values would look the same afterwards.
class TOrderChangeCounter : public IMainObserver
{
public:
    void EventObserved(TMainObservedEvent evtype, void*) override
    {
        if (evtype == moe_orderChanged)
            ++count;
    }
    int count = 0;
};

// Walks one frame through a chain of choices and compares the border with the three controls of
// the panel after each. A border is either plain, with a colour and a thickness, or made from a
// clip-art, and choosing one kind must clear the other.
TEST_F(DesignBorder, ThicknessColourAndClipartBordersReplaceEachOtherAsTheCustomerChooses)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TCustomizedFrame* f = PictureFrame(*step);
    ASSERT_NE(f, nullptr);
    step->setFrameSelected(f);
    ASSERT_TRUE(step->ButtonOptionsCategoryBorder->Enabled());
    step->ButtonOptionsCategoryBorder->Click();
    ASSERT_EQ(step->CurrentOptionCategory(), step->ButtonOptionsCategoryBorder);
    ASSERT_NE(step->fCtrlClipartFrame, nullptr);
    const std::vector<TClipartFrame*> catalogue = step->clipartFrameList();
    ASSERT_FALSE(catalogue.empty()) << "the demonstration shop has clip-art borders";
    TOrderImageBase* clipartPicture = catalogue.front()->Image();
    ASSERT_NE(clipartPicture, nullptr);
    const auto thickness = [&] { return step->SpinBoxBorderThickness->Value(); };
    // As the list does on a tap: its selection, then the report.
    const auto tapBorder = [&](TOrderImageBase* picture) {
        // Calling the handler alone does not move the list's selection, and the loop below checks
        // that selection, so both halves of a tap are needed here.
        step->fCtrlClipartFrame->SetSelected(picture);
        step->onClipartFrameChanged(step->fCtrlClipartFrame, picture);
    };

    // border and clipart tell which kind of border is expected, thick what both the border and the
    // spin box must show. color is compared only for a plain border and is 0 elsewhere; palette is
    // what the colour box shows and is compared in each row.
    struct TRow
    {
        const char* what;
        std::function<void()> act;
        bool border;
        bool clipart;
        double thick;
        TAlphaColor color;
        TAlphaColor palette;
    };
    // The expected thicknesses come from borders built just to be asked, one from the clip-art and
    // one from nothing. The test thus follows the catalogue and the default without fixed numbers.
    const double clipartThickness = TFrameBorder(nullptr, catalogue.front(), nullptr).BorderThickness();
    const double plainDefault = TFrameBorder(nullptr, nullptr, nullptr).BorderThickness();
    // The rows run in order on the same frame. Removing a border also forgets its colour: after
    // red at 30, a thickness of 0 puts the palette back to black, and raising it to 12 gives a
    // black border and not a red one. The lambdas hold references to the locals above, which have
    // to outlive the table.
    const TRow rows[] = {
        {"a thickness makes a plain border in the palette's colour", [&] { step->SpinBoxBorderThickness->SetValue(30); },
         true, false, 30, 0xFF000000, 0xFF000000},
        {"a colour colours it", [&] { step->ComboColorBoxBorder->SetColor(0xFFFF0000); }, true, false, 30, 0xFFFF0000,
         0xFFFF0000},
        {"0 removes it, the panel shows no border", [&] { step->SpinBoxBorderThickness->SetValue(0); }, false, false, 0,
         0, 0xFF000000},
        {"raised again: plain, the palette's colour", [&] { step->SpinBoxBorderThickness->SetValue(12); }, true, false,
         12, 0xFF000000, 0xFF000000},
        {"0 again", [&] { step->SpinBoxBorderThickness->SetValue(0); }, false, false, 0, 0, 0xFF000000},
        {"a colour without a border: plain of the default thickness",
         [&] { step->ComboColorBoxBorder->SetColor(0xFF00FF00); }, true, false, plainDefault, 0xFF00FF00, 0xFF00FF00},
        {"a clip-art border: its own thickness, the palette black",
         [&] { tapBorder(clipartPicture); }, true, true, clipartThickness, 0, 0xFF000000},
        {"a colour over it: plain of the default thickness, the list unselected",
         [&] { step->ComboColorBoxBorder->SetColor(0xFF0000FF); }, true, false, plainDefault, 0xFF0000FF, 0xFF0000FF},
        {"a picture not in the catalogue removes the border", [&] { tapBorder(f->Image()); }, false,
         false, 0, 0, 0xFF000000},
        {"the clip-art border again", [&] { tapBorder(clipartPicture); }, true, true,
         clipartThickness, 0, 0xFF000000},
    };
    for (const TRow& r : rows) {
        r.act();
        // Asked again in each row, since a choice may replace the border object or remove it; a
        // pointer kept from the row before could be stale.
        TFrameBorder* b = f->FrameBorder();
        ASSERT_EQ(b != nullptr, r.border) << r.what;
        EXPECT_DOUBLE_EQ(thickness(), r.thick) << r.what;
        EXPECT_EQ(step->ComboColorBoxBorder->Color(), r.palette) << r.what;
        // Compares two yes-or-no answers, so it also fails when the list still shows the clip-art
        // after a colour has turned the border plain.
        EXPECT_EQ(step->fCtrlClipartFrame->Selected() == clipartPicture, r.clipart) << r.what;
        if (!b)
            continue;
        EXPECT_EQ(b->ClipartFrame() != nullptr, r.clipart) << r.what;
        EXPECT_DOUBLE_EQ(b->BorderThickness(), r.thick) << r.what;
        if (r.clipart)
            EXPECT_EQ(b->ClipartFrame()->Image(), clipartPicture) << r.what;
        else
            EXPECT_EQ(b->BorderAlphaColor(), r.color) << r.what;
    }
    EXPECT_FALSE(step->BorderChangePaused());

    // The panel opened again on the frame: its border selected, the frame untouched.
    TFrameBorder* kept = f->FrameBorder();
    step->setFrameSelected(nullptr);
    EXPECT_FALSE(step->ButtonOptionsCategoryBorder->Enabled());
    auto counter = std::make_shared<TOrderChangeCounter>();
    // Registered after the selection was cleared and unregistered before the count is read, so
    // what is counted is limited to selecting the frame and loading the panel.
    w->EventObserverRegister(counter, moe_orderChanged);
    step->setFrameSelected(f);
    step->BorderOptionsShow();
    w->EventObserverUnregister(counter, moe_orderChanged);
    EXPECT_EQ(counter->count, 0) << "loading the panel wrote nothing";
    EXPECT_EQ(f->FrameBorder(), kept);
    EXPECT_EQ(step->fCtrlClipartFrame->Selected(), clipartPicture);
    EXPECT_DOUBLE_EQ(thickness(), clipartThickness);
    EXPECT_EQ(step->ComboColorBoxBorder->Color(), 0xFF000000u);
}

TEST_F(DesignBorder, TheClipartBorderListIsTheCatalogueAndATapOnItBordersTheFrame)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TCustomizedFrame* f = PictureFrame(*step);
    ASSERT_NE(f, nullptr);
    step->setFrameSelected(f);
    step->ButtonOptionsCategoryBorder->Click();
    const std::vector<TClipartFrame*> catalogue = step->clipartFrameList();
    ASSERT_FALSE(catalogue.empty());
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(w.get());
    ASSERT_EQ(catalogue.size(), size_t(data->getClipartFrameList().Count()));
    // Image and border are matched by position, so the look-up by index has to keep the order of
    // the catalogue. Valid indexes run from 0 to the size less one; the neighbours on both sides,
    // -1 and the size itself, must give null.
    for (size_t i = 0; i < catalogue.size(); ++i)
        EXPECT_EQ(step->clipartFrameImageByIndex(int(i)), catalogue[i]->Image());
    EXPECT_EQ(step->clipartFrameImageByIndex(-1), nullptr);
    EXPECT_EQ(step->clipartFrameImageByIndex(int(catalogue.size())), nullptr);
    EXPECT_EQ(step->clipartFrameFromImage(nullptr), nullptr);

    // The list's own report, as after a tap.
    step->onClipartFrameChanged(step->fCtrlClipartFrame, catalogue.back()->Image());
    ASSERT_NE(f->FrameBorder(), nullptr);
    ASSERT_NE(f->FrameBorder()->ClipartFrame(), nullptr);
    EXPECT_EQ(f->FrameBorder()->ClipartFrame()->Image(), catalogue.back()->Image());
    // Another category takes the column: the list goes, and nothing points at it.
    step->ButtonOptionsCategoryClipart->Click();
    // The controls of a category go when another one takes the column. The step's pointers have to
    // be null by then, or a later handler would reach for a control that no longer exists.
    EXPECT_EQ(step->fCtrlClipartFrame, nullptr);
    EXPECT_EQ(step->SpinBoxBorderThickness, nullptr);
    ASSERT_NE(step->fCtrlClipart, nullptr);
    EXPECT_EQ(step->fCtrlClipart->DragMode(), TDragMode::Manual);
    EXPECT_TRUE(step->fCtrlClipart->AutoCapture());
}

// ------------------------------------------------------------------ clip-art popup

class ClipartPopup : public TDesignCardTest
{
protected:
    // The popup's clip-art picked, as the list does on a tap; a refusal shown
    // as the window shows what a tap raised.
    static void Pick(TMainNavi& w, TCtrlPopupChangeClipart& popup, int index)
    {
        // A refusal arrives as an exception. It is caught here and handed to the window, which
        // turns it into a message box, so callers look at MsgBox to learn whether the pick was
        // accepted.
        try {
            popup.addImgIntoCustomizedPage(popup.clipartByIndex(index));
        } catch (const std::exception& e) {
            w.ShowEx(e, nullptr);
        }
    }
};

TEST_F(ClipartPopup, AClipartPickedWithAPageLandsOnItAndClosesThePopup)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    step->ButtonAddClipartClick();
    auto popup = std::dynamic_pointer_cast<TCtrlPopupChangeClipart>(w->popupShownGet(0));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->showImagesWorkingWait());
    ASSERT_NE(popup->ClipartList(), nullptr);
    EXPECT_TRUE(popup->ClipartList()->AutoCapture());
    const TClipartList cliparts = popup->clipartList();
    ASSERT_FALSE(cliparts.empty()) << "the demonstration shop has cliparts";
    EXPECT_EQ(cliparts.size(), size_t(TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(w.get())
                                          ->getClipartList()
                                          .size()));
    EXPECT_EQ(popup->clipartByIndex(int(cliparts.size())), nullptr);
    TOrderImageBase* picture = cliparts.front()->Image();
    ASSERT_NE(picture, nullptr);
    // Fetched as the list fetches it: its thumbnail asked.
    TThreadTaskQueueBase* queue = step->getBitmapTaskQueue();
    // The condition does part of the work: asking the cache for the thumbnail is what gets the
    // picture fetched, and PumpUntil repeats it while events are handled. Both the thumbnail and
    // the picture itself must be ready before the pick.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        const auto bmp = w->BitmapCache(picture, 100, 100, obm_sizeMax);
        return bmp && bmp->IsBitmapLoaded(queue, nullptr, false) && picture->IsImageReadyToUse();
    })) << qPrintable(fLog.Text());

    TCustomizedPageBase* page = step->pageSelected();
    const size_t before = Frames(page).size();
    Pick(*w, *popup, 0);
    EXPECT_EQ(w->MsgBox(), nullptr);
    EXPECT_EQ(Frames(page).size(), before + 1);
    bool placed = false;
    for (TCustomizedFrame* fr : Frames(page))
        placed = placed || (fr->Image() && fr->Image()->IsImageScrap());
    EXPECT_TRUE(placed) << "the clip-art is on the page";
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->popupShownGet(0) == nullptr; })) << "the popup closed itself";
    // The popup is off the window, but the test's shared pointer keeps the object alive, so its
    // cleared list can still be checked.
    EXPECT_EQ(popup->ClipartList(), nullptr);
}

TEST_F(ClipartPopup, WithoutAPageTheMessageShowsAndThePopupStays)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    step->ButtonAddClipartClick();
    auto popup = std::dynamic_pointer_cast<TCtrlPopupChangeClipart>(w->popupShownGet(0));
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popup->clipartList().empty());
    TCustomizedPageBase* page = step->pageSelected();
    const size_t before = Frames(page).size();
    // The page was fetched before this line because it can't be reached through the selection
    // afterwards; its frames are counted again below to show that nothing was placed.
    step->PanelPageFrame()->SetCurrentPage(nullptr);
    ASSERT_EQ(step->pageControlSelected(), nullptr);

    Pick(*w, *popup, 0);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_EQ(w->MsgBox()->Message(), QStringLiteral("Please select a frame or a page first."));
    EXPECT_EQ(Frames(page).size(), before);
    // The message may itself stand above the popup, so the popup is looked for at each depth and
    // not only at 0. The loop ends at the first depth that gives null.
    bool stillOpen = false;
    for (int depth = 0; w->popupShownGet(depth); ++depth)
        stillOpen = stillOpen || w->popupShownGet(depth) == popup;
    EXPECT_TRUE(stillOpen);
    EXPECT_NE(popup->ClipartList(), nullptr);
    w->popupCloseAll();
}

// ------------------------------------------------------------------ clip-art payloads

class ClipartPayloads : public TDesignCardTest
{
protected:
    // Every clip-art of the list with its picture fetched, as the list paints them.
    static bool Fetched(TMainNavi& w, TCtrlDesignBase& step)
    {
        // The form is painted on each turn because painting is what starts the fetching, and the
        // list is asked for anew each time. An empty list would count as fetched at once, so the
        // caller first asserts that there are clip-arts.
        return PumpUntil(w, [&] {
            RenderForm(w);
            for (const auto& c : step.clipartList())
                if (!c->Image() || !c->Image()->IsImageReadyToUse())
                    return false;
            return true;
        });
    }

    // The first clip-art dragged from the panel through the window and let go
    // in the middle of the page.
    static void DropFirst(TMainNavi& w, TCtrlDesignBase& step)
    {
        TKZTguiClipart* list = step.fCtrlClipart;
        TKZTguiCustomizedPage* canvas = step.pageControlSelected();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(canvas, nullptr);
        float W = 0;
        float H = 0;
        step.pageSizeInMm(W, H);
        // The window takes mouse positions in its own coordinates, so both points are converted.
        // The target starts in millimetres on the page: for 150 by 100 mm it is (75, 50), which
        // becomes pixels of the canvas and then a point of the window.
        const TPointF from = list->LocalToAbsolute(TPointF(50, 50));
        const TPointF over = canvas->LocalToAbsolute(canvas->PointMmToPointPx(TPointF(W / 2, H / 2)));
        const TShiftState left(TShiftFlag::Left);
        w.MouseDown(TMouseButton::Left, {}, float(from.x()), float(from.y()));
        TKVguiThumbInfo first;
        first.indice = 0;
        // The drag is begun through the list's own handler for the item at index 0, after the
        // press and before the move. The move then takes the drag over the canvas, so that the
        // release finds the page under it.
        ASSERT_TRUE(list->onItemDragStart(first));
        ASSERT_TRUE(w.IsDragging());
        w.MouseMove(left, float(over.x()), float(over.y()));
        w.MouseUp(TMouseButton::Left, {}, float(over.x()), float(over.y()));
        EXPECT_FALSE(w.IsDragging());
    }
};

// A clip-art dragged onto the page leaves its picture to the order, which
// frees it once its frame is gone: the list must not keep showing, nor hand
// out, that picture.
TEST_F(ClipartPayloads, AClipartDroppedOnThePageThenFreedByTheOrderIsMadeAgainForTheList)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    step->ButtonOptionsCategoryClipart->Click();
    ASSERT_NE(step->fCtrlClipart, nullptr);
    ASSERT_FALSE(step->clipartList().empty());
    ASSERT_TRUE(Fetched(*w, *step)) << qPrintable(fLog.Text());
    // The id is copied as text because the picture it belongs to is going to be freed; it is what
    // identifies the clip-art from here on.
    const QString id = step->clipartList().front()->Image()->ImageID();
    TCustomizedPageBase* page = step->pageSelected();

    DropFirst(*w, *step);
    TPrintOrder* order = w->GetOrder();
    TOrderImageBase* used = order->ImageUsedFind(id);
    ASSERT_NE(used, nullptr) << "the order took the clip-art over";
    TCustomizedFrame* holder = nullptr;
    for (TCustomizedFrame* f : Frames(page))
        if (f->Image() == used)
            holder = f;
    ASSERT_NE(holder, nullptr) << "the clip-art is on the page";
    // The list and the order share one picture object at this point. That is what makes the rest
    // matter: when the order frees it, the list's pointer goes stale unless the payload is made
    // again.
    ASSERT_EQ(step->clipartList().front()->Image(), used);

    // Deleted as the customer does, the frame selected first.
    TKZTguiCustomizedPage* canvas = step->pageControlSelected();
    canvas->SetFrameSelected(holder);
    canvas->removeFrameSelected();
    // The frame had to go first, as a picture still in use is not removed. After this call used
    // may be compared or passed on no more, and the test goes on with the id alone.
    order->ImageRemoveIfNoMoreUsed(used, nullptr, nullptr);
    ASSERT_EQ(order->ImageUsedFind(id), nullptr) << "the order freed the picture";

    // Only the look-up, no picture touched: a payload's picture is its own
    // or one the order still holds.
    const auto payload = std::dynamic_pointer_cast<TClipartObj>(step->clipartList().front());
    ASSERT_NE(payload, nullptr);
    ASSERT_NE(payload->Image(), nullptr);
    // The two sides are the two possible owners. As long as the order finds nothing under the id,
    // the right side compares null with a picture asserted to be there and is false, so the
    // payload must own its picture.
    EXPECT_TRUE(payload->ImageToFree() || order->ImageUsedFind(id) == payload->Image());
    EXPECT_EQ(payload->Image()->ImageID(), id);
    // Painted and placed again from the list.
    ASSERT_TRUE(Fetched(*w, *step)) << qPrintable(fLog.Text());
    // Placing the clip-art again proves that the new picture is a working one: it has to enter the
    // order under the same id, without a message.
    step->addImgIntoCustomizedPage(step->clipartByIndex(0));
    EXPECT_NE(order->ImageUsedFind(id), nullptr);
    EXPECT_EQ(w->MsgBox(), nullptr);
}

} // namespace
