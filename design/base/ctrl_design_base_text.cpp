// The design steps' text frames, frame borders and clip-art.
#include "design/base/ctrl_design_base.h"

#include "design/base/ctrl_popup_change_clipart.h"
#include "foundation/texts/default_texts.h"
#include "labservice/contract/records.h"
#include "order/images/order_image.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/system_fonts.h"
#include "listviews/controls/color_palette.h"
#include "listviews/controls/floating_button.h"
#include "order/main_frame.h"
#include "order/pages/frame_border.h"
#include "order/workflow/card_workflow_data.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"

namespace {

// The margin in millimetres between a text frame's edge and the typing memo laid over it, applied
// on all four sides, so the memo is 10 mm narrower and 10 mm lower than its frame.
constexpr float kMemoInnerMarginMm = 5;
constexpr TAlphaColor kBlack = 0xFF000000;
// Row height in the font list, kept well above kFontItemSize because each family name is drawn in
// its own typeface and some typefaces stand taller than others.
constexpr float kFontItemHeight = 50;
constexpr float kFontItemSize = 20;

// One list shared by every design step in the process. An unset optional means the system's fonts
// are asked for; a set but empty list means there are no fonts at all, so the two cases must stay
// distinct.
std::optional<QStringList>& fontFamiliesForTests()
{
    static std::optional<QStringList> families;
    return families;
}

// Names a control and hands the same pointer back with its concrete type, so that a control can be
// created, named and stored in its field in one statement. The name is read as Latin-1.
template <class T>
T* named(T* control, const char* name)
{
    control->SetName(QLatin1String(name));
    return control;
}

} // namespace

// ------------------------------------------------------------------ fonts

QStringList TCtrlDesignBase::TextFontFamilies()
{
    // The list set for tests wins over the system's. Without it the system is asked again on each
    // call, since nothing is cached here.
    if (fontFamiliesForTests())
        return *fontFamiliesForTests();
    QStringList families;
    TPlatformExtensions::GetSystemFonts(families);
    return families;
}

// Passing std::nullopt brings the system's fonts back. A panel that is already built keeps the
// families it was filled with, because TextOptionsShow fills the combo box just once per build.
void TCtrlDesignBase::SetTextFontFamiliesForTests(std::optional<QStringList> families)
{
    fontFamiliesForTests() = std::move(families);
}

// Fills the svgDoc fields that TextOptionsShow hands to its icon buttons, so it has to run before
// those buttons are made. fTextIcons owns the documents, and the fields are plain pointers into
// it.
void TCtrlDesignBase::textIconsLoad()
{
    // A non-empty list means an earlier build of the panel has loaded the icons, and the fields
    // still point at them.
    if (!fTextIcons.empty())
        return;
    // The step forms do not carry them: the text popup's resources are the station's one set.
    const auto load = [this](TRSFmxSVGDocument*& field, const char* file) {
        auto doc = std::make_unique<TRSFmxSVGDocument>();
        doc->LoadFromFile(QStringLiteral(":/lumacraft/shell/popups/") + QLatin1String(file));
        // The raw pointer stays good when fTextIcons grows, because the vector moves the
        // unique_ptr and not the document it points to.
        field = doc.get();
        fTextIcons.push_back(std::move(doc));
    };
    load(svgDocFontBold, "font_bold.svg");
    load(svgDocFontItalic, "font_italic.svg");
    load(svgDocFontUnderline, "font_underline.svg");
    load(svgDocAlignLeft, "align_left.svg");
    load(svgDocAlignCenter, "align_center.svg");
    load(svgDocAlignRight, "align_right.svg");
}

// ------------------------------------------------------------------ adding text

void TCtrlDesignBase::ButtonAddTextClick(TComponent*)
{
    // With a text frame already selected no new one is made, and the click goes straight on to the
    // text popup for that frame.
    if (!isTextFrameSelected()) {
        if (!canAddText())
            return;
        float W = 0;
        float H = 0;
        pageSizeInMm(W, H);
        TCustomizedPageBase* page = pageSelected();
        auto frame = std::make_unique<TCustomizedFrame>(page);
        frame->SetTypeFrame(TTypeFrame::FrameUser);
        auto bloc = std::make_unique<TTextBloc>();
        const QStringList families = TextFontFamilies();
        // Without a single known family the block keeps the font it was constructed with.
        if (!families.isEmpty())
            bloc->SetFontFamily(families.first());
        frame->SetTextBloc(std::move(bloc));
        // The new frame takes half the page in each direction and is centred. On a page of 200 by
        // 100 mm it becomes 100 by 50 mm, placed at (200 - 100) / 2 = 50 and (100 - 50) / 2 = 25.
        frame->SetWidth(W / 2);
        frame->SetHeight(H / 2);
        frame->SetPositionX((W - W / 2) / 2);
        frame->SetPositionY((H - H / 2) / 2);
        // The plain pointer is taken before the page receives the frame, since the unique_ptr is
        // empty after the move and the steps below still need the frame.
        TCustomizedFrame* f = frame.get();
        page->FrameAdd(std::move(frame));
        FrameChanged(f);
        // The selection must come before textEditStart, which works on fFrameSelected and gives up
        // when that is not a text frame.
        setFrameSelected(f);
        textEditStart();
    }
    // Asked again because the selection may have changed above; the popup is opened just for a
    // selected text frame, whether new or old.
    if (!isTextFrameSelected())
        return;
    // The popup reports back through the notification interface of this object. shared_from_this
    // needs the step to be held by a shared_ptr already, otherwise it throws.
    fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupEditText>(
        std::dynamic_pointer_cast<ICtrlPopupEditTextNotif>(shared_from_this()), PanelPopUpEditText));
}

void TCtrlDesignBase::removeTextClick(TCtrlPopupEditText* sender)
{
    // The selected page control carries out the removal and is given the popup that asked for it.
    // With no page selected the request is dropped.
    if (TKZTguiCustomizedPage* c = pageControlSelected())
        c->removeFrameSelectedConfirm(sender);
}

void TCtrlDesignBase::buttonSelectedSet(bool selected, TFloatingButtonImage* button)
{
    setToggleButtonState(selected, button);
}

// The on or off look is nothing but the button's style. The state itself lives in the text block,
// so the look has to be set again whenever the block or the selection changes. A null button is
// accepted.
void TCtrlDesignBase::setToggleButtonState(bool on, TButton* button)
{
    if (button)
        button->SetStyleLookup(on ? QStringLiteral("btnfloatingblackimage") : QStringLiteral("btnfloatinglowimage"));
}

// ------------------------------------------------------------------ the text panel

void TCtrlDesignBase::TextOptionsShow()
{
    // Recorded even when there is no right column to show the panel in.
    fCurrentOptionCategory = ButtonOptionsCategoryText;
    if (!PanelRightColumn)
        return;
    const TDefaultTexts& tx = DefaultTexts();
    // The last control to be built serves as the sign that the panel exists. textPanelForget sets
    // it to null, and the next call then builds everything anew.
    if (!ButtonFontPositionRight) {
        OptionsListReset();
        textIconsLoad();
        VertScrollBoxPresentationTextEffects = named(new TVertScrollBox(nullptr), "VertScrollBoxPresentationTextEffects");
        VertScrollBoxPresentationTextEffects->SetAlign(TAlignLayout::Client);
        // The negative margin stretches the box by 9 past its parent's edge and the padding takes
        // the same 9 back inside, so the rows keep their width.
        VertScrollBoxPresentationTextEffects->SetMargins({0, 0, -9, 0});
        VertScrollBoxPresentationTextEffects->SetPadding({0, 0, 9, 0});
        VertScrollBoxPresentationTextEffects->SetParent(LayoutOptionsList);
        LayoutPresentationTextEffects = named(new TLayout(nullptr), "LayoutPresentationTextEffects");
        LayoutPresentationTextEffects->SetAlign(TAlignLayout::Top);
        LayoutPresentationTextEffects->SetParent(VertScrollBoxPresentationTextEffects);
        TControl* into = LayoutPresentationTextEffects;
        float top = 0;
        const auto right = [](TControl* c, TLayout* row, float width) {
            c->SetAlign(TAlignLayout::Right);
            c->SetWidth(width);
            c->SetParent(row);
        };

        LayoutPresentationComboBoxFontFamily = named(addOptionRow(top, into), "LayoutPresentationComboBoxFontFamily");
        ComboBoxFontFamily = named(new TComboBox(nullptr), "ComboBoxFontFamily");
        right(ComboBoxFontFamily, LayoutPresentationComboBoxFontFamily, 160);
        ComboBoxFontFamily->ListBox()->SetItemHeight(kFontItemHeight);
        for (const QString& family : TextFontFamilies()) {
            TListBoxItem* item = ComboBoxFontFamily->AddItem(family);
            // The item's text is a font name and must stay as it is: the search further down
            // compares it with the block's FontFamily, and ComboBoxFontFamilyChange writes it into
            // the block.
            item->SetAutoTranslate(false);
            item->SetFontFamily(family);
            item->SetFontSize(kFontItemSize);
        }
        TextLabelComboBoxFontFamily = named(
            addOptionLabel(LayoutPresentationComboBoxFontFamily, tx.txFont.Text(), TTextAlign::Leading),
            "TextLabelComboBoxFontFamily");

        LayoutPresentationSpinBoxFontSize = named(addOptionRow(top, into), "LayoutPresentationSpinBoxFontSize");
        SpinBoxFontSize = named(new TSpinBox(nullptr), "SpinBoxFontSize");
        right(SpinBoxFontSize, LayoutPresentationSpinBoxFontSize, 80);
        SpinBoxFontSize->SetRepeatClick(true);
        TextLabelSpinBoxFontSize = named(
            addOptionLabel(LayoutPresentationSpinBoxFontSize, tx.txFontSizeMm.Text(), TTextAlign::Leading),
            "TextLabelSpinBoxFontSize");

        LayoutPresentationComboColorBoxFontColor =
            named(addOptionRow(top, into), "LayoutPresentationComboColorBoxFontColor");
        ComboColorBoxFontColor = named(new TColorPalette(nullptr, false), "ComboColorBoxFontColor");
        right(ComboColorBoxFontColor, LayoutPresentationComboColorBoxFontColor, 80);
        TextLabelComboColorBoxFontColor = named(
            addOptionLabel(LayoutPresentationComboColorBoxFontColor, tx.txFontColor.Text(), TTextAlign::Leading),
            "TextLabelComboColorBoxFontColor");

        LayoutPresentationComboColorBoxFontBackgroundColor =
            named(addOptionRow(top, into), "LayoutPresentationComboColorBoxFontBackgroundColor");
        ComboColorBoxFontBackgroundColor = named(new TColorPalette(nullptr, true), "ComboColorBoxFontBackgroundColor");
        right(ComboColorBoxFontBackgroundColor, LayoutPresentationComboColorBoxFontBackgroundColor, 80);
        TextLabelComboColorBoxFontBackgroundColor =
            named(addOptionLabel(LayoutPresentationComboColorBoxFontBackgroundColor, tx.txBackgroundColor.Text(),
                                 TTextAlign::Leading),
                  "TextLabelComboColorBoxFontBackgroundColor");

        // Puts a row of icon buttons side by side and stores each one through the address of its
        // field. The names are walked in step with the buttons and without a check, so there must
        // be at least one name for each button.
        const auto icons = [this](TLayout* row, std::initializer_list<std::pair<TButton**, TRSFmxSVGDocument*>> list,
                                  std::initializer_list<const char*> names) {
            float x = 0;
            auto name = names.begin();
            for (const auto& [field, svg] : list) {
                TButton* b = addOptionIconButton(row, svg);
                b->SetName(QLatin1String(*name++));
                b->SetPosition({x, 0});
                // The next button starts where this one ends, its right margin included. With
                // buttons 40 wide and a right margin of 5, for example, they would stand at 0, 45
                // and 90.
                x = b->Position().x() + b->Width() + b->Margins().Right;
                *field = b;
            }
        };
        LayoutPresentationButtonsFont = named(addOptionRow(top, into), "LayoutPresentationButtonsFont");
        icons(LayoutPresentationButtonsFont,
              {{&ButtonFontBold, svgDocFontBold}, {&ButtonFontItalic, svgDocFontItalic},
               {&ButtonFontUnderline, svgDocFontUnderline}},
              {"ButtonFontBold", "ButtonFontItalic", "ButtonFontUnderline"});
        LayoutPresentationButtonsFontPosition = named(addOptionRow(top, into), "LayoutPresentationButtonsFontPosition");
        icons(LayoutPresentationButtonsFontPosition,
              {{&ButtonFontPositionLeft, svgDocAlignLeft}, {&ButtonFontPositionCenter, svgDocAlignCenter},
               {&ButtonFontPositionRight, svgDocAlignRight}},
              {"ButtonFontPositionLeft", "ButtonFontPositionCenter", "ButtonFontPositionRight"});
        // The click handlers are set once and stay in place during a refresh. Showing a state
        // changes a button's style and not its click, so they need no detaching as the OnChange
        // handlers do.
        ButtonFontBold->OnClick = [this](TComponent*) { ButtonFontBoldClick(); };
        ButtonFontItalic->OnClick = [this](TComponent*) { ButtonFontItalicClick(); };
        ButtonFontUnderline->OnClick = [this](TComponent*) { ButtonFontUnderlineClick(); };
        ButtonFontPositionLeft->OnClick = [this](TComponent*) { ButtonFontPositionLeftClick(); };
        ButtonFontPositionCenter->OnClick = [this](TComponent*) { ButtonFontPositionCenterClick(); };
        ButtonFontPositionRight->OnClick = [this](TComponent*) { ButtonFontPositionRightClick(); };
        // The same top has gone through every addOptionRow call of this panel, and what it has
        // reached is used as the height of the layout that the scroll box scrolls.
        LayoutPresentationTextEffects->SetHeight(top);
        LayoutPresentationTextEffects->Realign();
    }

    // Without a selected text frame the controls remain visible but disabled, and they show the
    // neutral values set below.
    const bool on = isTextFrameSelected();
    for (TControl* c : std::initializer_list<TControl*>{
             ComboBoxFontFamily, SpinBoxFontSize, ComboColorBoxFontColor, ComboColorBoxFontBackgroundColor,
             ButtonFontBold, ButtonFontItalic, ButtonFontUnderline, ButtonFontPositionLeft, ButtonFontPositionCenter,
             ButtonFontPositionRight})
        c->SetEnabled(on);

    // Showing a value is not a change.
    textControlsDetach();
    // The handlers must be off from here until textControlsAttach. Otherwise setting the font
    // size, say, would run SpinBoxFontSizeChange, which could end typing in place or report a
    // frame change. Both ways out of this method attach them again.
    TTextBloc* t = selectedTextBloc();
    if (!t) {
        ComboBoxFontFamily->SetItemIndex(-1);
        SpinBoxFontSize->SetValue(5);
        ComboColorBoxFontColor->SetColor(kBlack);
        ComboColorBoxFontBackgroundColor->SetColor(kBlack);
        for (TButton* b : {ButtonFontBold, ButtonFontItalic, ButtonFontUnderline, ButtonFontPositionLeft,
                           ButtonFontPositionCenter, ButtonFontPositionRight})
            setToggleButtonState(false, b);
        textControlsAttach();
        return;
    }
    // Stops at the first family with the frame's name: with A, B, C in the list and a frame in B,
    // the index becomes 1 and the loop ends. A font that is not in the list leaves -1, so the box
    // shows no choice while the frame keeps its font.
    int index = -1;
    for (int i = 0; i < ComboBoxFontFamily->Count() && index < 0; ++i)
        if (ComboBoxFontFamily->ListBox()->ItemByIndex(i)->Text() == t->FontFamily())
            index = i;
    ComboBoxFontFamily->SetItemIndex(index);
    SpinBoxFontSize->SetValue(t->FontSize());
    ComboColorBoxFontColor->SetColor(t->FontAlphaColor());
    ComboColorBoxFontBackgroundColor->SetColor(t->BackAlphaColor());
    const TFontStyles style = t->FontStyle();
    setToggleButtonState(style.testFlag(TFontStyle::Bold), ButtonFontBold);
    setToggleButtonState(style.testFlag(TFontStyle::Italic), ButtonFontItalic);
    setToggleButtonState(style.testFlag(TFontStyle::Underline), ButtonFontUnderline);
    // The alignment is a single value compared three times, so at most one of these buttons is
    // lit.
    setToggleButtonState(t->FontHorzPosition() == TTextAlign::Leading, ButtonFontPositionLeft);
    setToggleButtonState(t->FontHorzPosition() == TTextAlign::Center, ButtonFontPositionCenter);
    setToggleButtonState(t->FontHorzPosition() == TTextAlign::Trailing, ButtonFontPositionRight);
    textControlsAttach();
}

// Expects a built panel, as the four controls are used without a null check. textControlsAttach
// has the same condition.
void TCtrlDesignBase::textControlsDetach()
{
    ComboBoxFontFamily->OnChange = nullptr;
    SpinBoxFontSize->OnChange = nullptr;
    ComboColorBoxFontColor->OnChange = nullptr;
    ComboColorBoxFontBackgroundColor->OnChange = nullptr;
}

void TCtrlDesignBase::textControlsAttach()
{
    ComboBoxFontFamily->OnChange = [this](TComponent* s) { ComboBoxFontFamilyChange(s); };
    SpinBoxFontSize->OnChange = [this](TComponent* s) { SpinBoxFontSizeChange(s); };
    ComboColorBoxFontColor->OnChange = [this](TComponent* s) { ComboColorBoxFontColorChange(s); };
    ComboColorBoxFontBackgroundColor->OnChange = [this](TComponent* s) { ComboColorBoxFontBackgroundColorChange(s); };
}

// Drops the pointers to the panel's controls without deleting anything. Clearing
// ButtonFontPositionRight is what makes TextOptionsShow build the panel again, so a control added
// to the panel should be cleared here too.
void TCtrlDesignBase::textPanelForget()
{
    VertScrollBoxPresentationTextEffects = nullptr;
    LayoutPresentationTextEffects = nullptr;
    LayoutPresentationComboBoxFontFamily = LayoutPresentationSpinBoxFontSize = nullptr;
    LayoutPresentationComboColorBoxFontColor = LayoutPresentationComboColorBoxFontBackgroundColor = nullptr;
    LayoutPresentationButtonsFont = LayoutPresentationButtonsFontPosition = nullptr;
    TextLabelComboBoxFontFamily = TextLabelSpinBoxFontSize = TextLabelComboColorBoxFontColor = nullptr;
    TextLabelComboColorBoxFontBackgroundColor = nullptr;
    ComboBoxFontFamily = nullptr;
    SpinBoxFontSize = nullptr;
    ComboColorBoxFontColor = ComboColorBoxFontBackgroundColor = nullptr;
    ButtonFontBold = ButtonFontItalic = ButtonFontUnderline = nullptr;
    ButtonFontPositionLeft = ButtonFontPositionCenter = ButtonFontPositionRight = nullptr;
}

// ------------------------------------------------------------------ text properties

TTextBloc* TCtrlDesignBase::selectedTextBloc() const
{
    return isTextFrameSelected() ? fFrameSelected->TextBloc() : nullptr;
}

// The four change handlers work alike: take the value from the control that sent the event, stop
// if it equals the block's value, otherwise store it and call TextFrameChanged. The comparison
// keeps an unchanged value from ending the typing or marking the frame as changed.
void TCtrlDesignBase::ComboBoxFontFamilyChange(TComponent* sender)
{
    TTextBloc* t = selectedTextBloc();
    auto* box = dynamic_cast<TComboBox*>(sender);
    // Selected is null while the list stands at index -1, as it does for a font that is not in the
    // list.
    if (!t || !box || !box->Selected())
        return;
    const QString family = box->Selected()->Text();
    if (family == t->FontFamily())
        return;
    t->SetFontFamily(family);
    TextFrameChanged();
}

void TCtrlDesignBase::SpinBoxFontSizeChange(TComponent* sender)
{
    TTextBloc* t = selectedTextBloc();
    auto* box = dynamic_cast<TSpinBox*>(sender);
    if (!t || !box || box->Value() == t->FontSize())
        return;
    t->SetFontSize(box->Value());
    TextFrameChanged();
}

void TCtrlDesignBase::ComboColorBoxFontColorChange(TComponent* sender)
{
    TTextBloc* t = selectedTextBloc();
    auto* palette = dynamic_cast<TColorPalette*>(sender);
    if (!t || !palette || palette->Color() == t->FontAlphaColor())
        return;
    t->SetFontAlphaColor(palette->Color());
    TextFrameChanged();
}

void TCtrlDesignBase::ComboColorBoxFontBackgroundColorChange(TComponent* sender)
{
    TTextBloc* t = selectedTextBloc();
    auto* palette = dynamic_cast<TColorPalette*>(sender);
    if (!t || !palette || palette->Color() == t->BackAlphaColor())
        return;
    t->SetBackAlphaColor(palette->Color());
    TextFrameChanged();
}

void TCtrlDesignBase::toggleFontStyle(TFontStyle style)
{
    TTextBloc* t = selectedTextBloc();
    if (!t)
        return;
    TFontStyles s = t->FontStyle();
    // Flips one flag and leaves the others alone: on a bold italic text, toggling bold leaves
    // italic.
    s.setFlag(style, !s.testFlag(style));
    t->SetFontStyle(s);
    TextFrameChanged();
}

void TCtrlDesignBase::setFontHorzPosition(TTextAlign align)
{
    TTextBloc* t = selectedTextBloc();
    if (!t)
        return;
    // A second click on the active alignment returns to leading. On centred text the centre button
    // gives leading, and clicked again it gives centre; the left button gives leading in either
    // case.
    t->SetFontHorzPosition(t->FontHorzPosition() == align ? TTextAlign::Leading : align);
    TextFrameChanged();
}

void TCtrlDesignBase::ButtonFontBoldClick() { toggleFontStyle(TFontStyle::Bold); }
void TCtrlDesignBase::ButtonFontItalicClick() { toggleFontStyle(TFontStyle::Italic); }
void TCtrlDesignBase::ButtonFontUnderlineClick() { toggleFontStyle(TFontStyle::Underline); }
void TCtrlDesignBase::ButtonFontPositionLeftClick() { setFontHorzPosition(TTextAlign::Leading); }
void TCtrlDesignBase::ButtonFontPositionCenterClick() { setFontHorzPosition(TTextAlign::Center); }
void TCtrlDesignBase::ButtonFontPositionRightClick() { setFontHorzPosition(TTextAlign::Trailing); }

// The common end of each property change. While the memo is open, textEditEnd stores the typed
// text and reports the frame itself, so changing a font or colour also closes the memo.
void TCtrlDesignBase::TextFrameChanged()
{
    if (isTextEditing())
        textEditEnd(fFrameSelected);
    else
        SelectedFrameChanged();
}

// ------------------------------------------------------------------ typing in place

bool TCtrlDesignBase::isTextEditing() const
{
    return fMemoText && fMemoText->Parent();
}

// Lays the memo over the selected text frame, filled with the frame's text and styled like it.
// Without a memo, a text frame or a page control nothing happens.
void TCtrlDesignBase::textEditStart()
{
    if (!fMemoText || !isTextFrameSelected())
        return;
    TKZTguiCustomizedPage* canvas = pageControlSelected();
    if (!canvas)
        return;
    TCustomizedFrame* f = fFrameSelected;
    const float m = kMemoInnerMarginMm;
    // Frames are measured in millimetres and the memo in pixels. A frame of 60 by 40 mm gives a
    // memo of 50 by 30 mm, converted by the canvas's own scale.
    fMemoText->SetSize(canvas->MmToPx(f->Width() - 2 * m), canvas->MmToPx(f->Height() - 2 * m));
    // The margin is added before the conversion, while OffsetFrame is added after it because it is
    // already in pixels.
    fMemoText->SetPosition({canvas->MmToPx(m + f->PositionX()) + float(canvas->OffsetFrame().x()),
                            canvas->MmToPx(m + f->PositionY()) + float(canvas->OffsetFrame().y())});
    fMemoText->SetText(f->TextBloc()->Text());
    // Read back from the memo and not from the frame, so that if the control alters the text on
    // entry, that is not taken for typing when textEditEnd compares the two.
    fMemoStartText = fMemoText->Text();
    applyTextBlocToMemo();
    // The frame and the control count their angles in opposite directions, so a frame at 30 gets a
    // memo at -30.
    fMemoText->SetRotationAngle(-f->RotationAngle());
    fMemoText->SetParent(canvas);
    // A frame that still holds the placeholder text gets the focus with everything selected, so
    // the first key replaces it. Any other text is left unselected. This follows SetParent because
    // a control has to be on the form to take the focus.
    if (fMemoText->Text() == DefaultTexts().txReplaceDefaultText.Text()) {
        fMemoText->SetFocus();
        fMemoText->SelectAll();
    }
}

// Copies the look of the selected block to the memo, with the font size converted from millimetres
// to pixels by the canvas so that it matches the page's current scale.
void TCtrlDesignBase::applyTextBlocToMemo()
{
    TTextBloc* t = selectedTextBloc();
    TKZTguiCustomizedPage* canvas = pageControlSelected();
    if (!fMemoText || !t || !canvas)
        return;
    fMemoText->SetFontFamily(t->FontFamily());
    fMemoText->SetFontSize(canvas->MmToPx(float(t->FontSize())));
    fMemoText->SetFontStyle(t->FontStyle());
    fMemoText->SetTextAlign(t->FontHorzPosition(), t->FontVertPosition());
    // Black whatever the frame's colour: the memo's own background stays readable.
    fMemoText->SetFontColor(kBlack);
}

// Closes the memo and stores what was typed in the frame passed in, which should be the one the
// memo was opened over: the method does not look at the selection itself.
void TCtrlDesignBase::textEditEnd(TCustomizedFrame* frame)
{
    if (!isTextEditing())
        return;
    // The focus is given up while the memo still has its parent, before it is taken off the page.
    if (fMemoText->IsFocused())
        fMemoText->ResetFocus();
    // Untouched, the memo holds nothing new: the text popup may have written
    // the frame's text since the typing began.
    if (frame && frame->TextBloc() && fMemoText->Text() != fMemoStartText)
        frame->TextBloc()->SetText(fMemoText->Text());
    // Closed before the frame is reported, so code reached from FrameChanged already finds
    // isTextEditing false. The report is made even if the text is untouched, because
    // TextFrameChanged relies on it for font and colour changes.
    fMemoText->SetParent(nullptr);
    FrameChanged(frame);
}

// ------------------------------------------------------------------ borders

bool TCtrlDesignBase::isBorderChangeAllowed() const
{
    return fFrameSelected && !fBorderChangePaused && fFrameSelected->isBorderEditable();
}

TVertScrollBox* TCtrlDesignBase::addOptionScrollBox()
{
    auto* box = new TVertScrollBox(nullptr);
    box->SetAlign(TAlignLayout::Client);
    box->SetMargins({0, 0, -9, 0});
    box->SetParent(LayoutOptionsList);
    return box;
}

// Unlike the overload without a name, this one keeps the box within its parent's edge, with no
// negative margin.
TVertScrollBox* TCtrlDesignBase::addOptionScrollBox(const QString& name)
{
    auto* box = new TVertScrollBox(nullptr);
    box->SetName(name);
    box->SetAlign(TAlignLayout::Client);
    box->SetParent(LayoutOptionsList);
    return box;
}

// The first three parameters are outputs: the caller's own fields receive the controls made here.
// The rows go at the top of the options list, since top starts again from 0.
void TCtrlDesignBase::photoBackgroundRowsAdd(TLayout*& row, TCheckBox*& all, TButton*& button,
                                             std::function<void()> onClick)
{
    const TDefaultTexts& tx = DefaultTexts();
    float top = 0;
    row = addOptionRow(top);
    row->SetName(QStringLiteral("LayoutPresentationCheckBoxBackgroundAll"));
    all = new TCheckBox(nullptr);
    all->SetName(QStringLiteral("CheckBoxBackgroundAll"));
    all->SetAlign(TAlignLayout::Client);
    all->SetText(tx.txApplyToAllPages.Text());
    all->SetParent(row);
    button = new TButton(nullptr);
    button->SetName(QStringLiteral("ButtonPhotoBackground"));
    button->SetAlign(TAlignLayout::Top);
    button->SetHeight(35);
    button->SetMargins({0, 0, 0, 10});
    // Top-aligned controls are stacked by their position, so the top reached after the check box
    // row places the button beneath it.
    button->SetPosition({0, top});
    button->SetStyleLookup(QStringLiteral("btnfloatinglow"));
    button->SetText(tx.txChoosePhotoBackground.Text());
    // The callback is moved into the button's handler and called without a check, so it must not
    // be empty: an empty std::function throws when called.
    button->OnClick = [onClick = std::move(onClick)](TComponent*) { onClick(); };
    button->SetParent(LayoutOptionsList);
}

// Works like TextOptionsShow: the panel is built if it is not there yet, then its values are set
// from the selected frame.
void TCtrlDesignBase::BorderOptionsShow()
{
    fCurrentOptionCategory = ButtonOptionsCategoryBorder;
    if (!PanelRightColumn)
        return;
    const TDefaultTexts& tx = DefaultTexts();
    // The clip-art border list is the last control to be built and stands for the whole panel.
    if (!fCtrlClipartFrame) {
        OptionsListReset();
        float top = 0;
        LayoutPresentationSpinBoxBorderThickness = named(addOptionRow(top), "LayoutPresentationSpinBoxBorderThickness");
        SpinBoxBorderThickness = named(new TSpinBox(nullptr), "SpinBoxBorderThickness");
        SpinBoxBorderThickness->SetAlign(TAlignLayout::Right);
        SpinBoxBorderThickness->SetWidth(80);
        SpinBoxBorderThickness->SetParent(LayoutPresentationSpinBoxBorderThickness);
        SpinBoxBorderThickness->SetRepeatClick(true);
        // The starting value is set before OnChange is attached, so building the panel does not
        // count as a border change. The colour palette below follows the same order.
        SpinBoxBorderThickness->SetValue(0);
        SpinBoxBorderThickness->OnChange = [this](TComponent*) { SpinBoxBorderThicknessChange(); };
        TextLabelSpinBoxBorderThickness =
            named(addOptionLabel(LayoutPresentationSpinBoxBorderThickness, tx.txBorderThickness.Text(),
                                 TTextAlign::Leading),
                  "TextLabelSpinBoxBorderThickness");

        LayoutPresentationComboColorBoxBorder = named(addOptionRow(top), "LayoutPresentationComboColorBoxBorder");
        ComboColorBoxBorder = named(new TColorPalette(nullptr, false), "ComboColorBoxBorder");
        ComboColorBoxBorder->SetAlign(TAlignLayout::Right);
        ComboColorBoxBorder->SetWidth(80);
        ComboColorBoxBorder->SetParent(LayoutPresentationComboColorBoxBorder);
        ComboColorBoxBorder->SetColor(kBlack);
        ComboColorBoxBorder->OnChange = [this](TComponent*) { ComboColorBoxBorderChange(); };
        TextLabelComboColorBoxBorder = named(
            addOptionLabel(LayoutPresentationComboColorBoxBorder, tx.txBorderColor.Text(), TTextAlign::Leading),
            "TextLabelComboColorBoxBorder");

        // Called between the colour row and the clip-art title with the running top, so rows added
        // there fall between the two.
        BorderOptionsAdd(top);

        TextLabelLayoutListClipartBorder = named(new TText(nullptr), "TextLabelLayoutListClipartBorder");
        TextLabelLayoutListClipartBorder->SetText(tx.txAddClipartBorder.Text());
        TextLabelLayoutListClipartBorder->SetAlign(TAlignLayout::Top);
        TextLabelLayoutListClipartBorder->SetHeight(35);
        TextLabelLayoutListClipartBorder->SetMargins({0, 0, 0, 10});
        TextLabelLayoutListClipartBorder->SetHorzTextAlign(TTextAlign::Leading);
        TextLabelLayoutListClipartBorder->SetPosition({0, top});
        TextLabelLayoutListClipartBorder->SetParent(LayoutOptionsList);

        VertScrollBoxPresentationListClipartBorder =
            named(addOptionScrollBox(), "VertScrollBoxPresentationListClipartBorder");
        fCtrlClipartFrame = named(new TKZTguiClipartFrame(nullptr), "fCtrlClipartFrame");
        fCtrlClipartFrame->SetNotif(std::dynamic_pointer_cast<IKZTguiClipartFrameNotif>(shared_from_this()));
        fCtrlClipartFrame->SetAlign(TAlignLayout::Top);
        fCtrlClipartFrame->SetPosition({0, -1});
        fCtrlClipartFrame->SetParent(VertScrollBoxPresentationListClipartBorder);
    }

    TCustomizedFrame* f = fFrameSelected;
    // The border is read just for customizable pictures and texts. For any other frame, or none,
    // the panel shows thickness 0, black and no clip-art.
    TFrameBorder* border = f && (f->isImageCustomizable() || f->isText()) ? f->FrameBorder() : nullptr;
    // A clip-art border has its own picture, so the black passed here does not reach the palette:
    // borderValuesShow leaves the colour alone when it is given a picture.
    if (border && border->ClipartFrame())
        borderValuesShow(border->BorderThickness(), kBlack, border->ClipartFrame()->Image());
    else if (border)
        borderValuesShow(border->BorderThickness(), border->BorderAlphaColor(), nullptr);
    else
        borderValuesShow(0, kBlack, nullptr);
}

// Shows values without changing the frame, because the flag makes the OnChange handlers return at
// isBorderChangeAllowed. The flag ends up false whatever it was before, so this is not meant to be
// called inside another pause.
void TCtrlDesignBase::borderValuesShow(float thickness, TAlphaColor color, TOrderImageBase* clipartBorder)
{
    fBorderChangePaused = true;
    try {
        if (SpinBoxBorderThickness)
            SpinBoxBorderThickness->SetValue(thickness);
        if (ComboColorBoxBorder && !clipartBorder)
            ComboColorBoxBorder->SetColor(color);
        if (fCtrlClipartFrame)
            fCtrlClipartFrame->SetSelected(clipartBorder);
    } catch (...) {
        // Without this reset an exception would leave the pause on, and every later border change
        // by the user would be ignored.
        fBorderChangePaused = false;
        throw;
    }
    fBorderChangePaused = false;
}

void TCtrlDesignBase::borderPanelForget()
{
    LayoutPresentationSpinBoxBorderThickness = LayoutPresentationComboColorBoxBorder = nullptr;
    TextLabelSpinBoxBorderThickness = TextLabelComboColorBoxBorder = TextLabelLayoutListClipartBorder = nullptr;
    SpinBoxBorderThickness = nullptr;
    ComboColorBoxBorder = nullptr;
    VertScrollBoxPresentationListClipartBorder = nullptr;
    VertScrollBoxPresentationListClipart = nullptr;
}

// The user's path for a border change: check the gate, apply the control's value to the selected
// frame, then tell the page. The apply methods leave that last call to their caller, and the two
// handlers after this one follow the same path.
void TCtrlDesignBase::SpinBoxBorderThicknessChange()
{
    if (!isBorderChangeAllowed())
        return;
    applyBorderThickness(fFrameSelected);
    if (TKZTguiCustomizedPage* c = pageControlSelected())
        c->contentAndOrderChanged();
}

void TCtrlDesignBase::ComboColorBoxBorderChange()
{
    if (!isBorderChangeAllowed())
        return;
    applyBorderColor(fFrameSelected);
    if (TKZTguiCustomizedPage* c = pageControlSelected())
        c->contentAndOrderChanged();
}

void TCtrlDesignBase::ClipartFrameSelected(TOrderImageBase* picture)
{
    if (!isBorderChangeAllowed())
        return;
    // The list reports a picture, which is traced back to its clip-art frame. No picture, or one
    // that is not in the list, gives null and so removes the border.
    applyClipartBorder(fFrameSelected, clipartFrameFromImage(picture));
    if (TKZTguiCustomizedPage* c = pageControlSelected())
        c->contentAndOrderChanged();
}

// The value comes from the spin box, not from a parameter. Going from 0 to 2 makes a border in the
// palette's colour, 2 to 3 changes the thickness and keeps colour and clip-art, and 3 to 0 removes
// the border, clip-art included.
void TCtrlDesignBase::applyBorderThickness(TCustomizedFrame* frame)
{
    if (!frame)
        return;
    swapCancel();
    const float t = SpinBoxBorderThickness ? float(SpinBoxBorderThickness->Value()) : 0;
    if (t != 0) {
        if (!frame->FrameBorder()) {
            auto border = std::make_unique<TFrameBorder>(frame, nullptr, nullptr);
            border->SetBorderAlphaColor(ComboColorBoxBorder ? ComboColorBoxBorder->Color() : kBlack);
            frame->SetFrameBorder(std::move(border));
        }
        frame->FrameBorder()->SetBorderThickness(t);
    } else {
        frame->SetFrameBorder(nullptr);
    }
    FrameChanged(frame);
}

void TCtrlDesignBase::applyBorderColor(TCustomizedFrame* frame)
{
    if (!frame)
        return;
    swapCancel();
    // A plain colour and a clip-art border exclude each other, so choosing a colour drops the
    // clip-art border and clears its mark in the list. The block below then makes a plain one.
    if (frame->FrameBorder() && frame->FrameBorder()->ClipartFrame()) {
        frame->SetFrameBorder(nullptr);
        if (fCtrlClipartFrame)
            fCtrlClipartFrame->SetSelected(nullptr);
    }
    if (!frame->FrameBorder()) {
        frame->SetFrameBorder(std::make_unique<TFrameBorder>(frame, nullptr, nullptr));
        // The new border comes with its own thickness, which the spin box has to show. The pause
        // keeps that from running applyBorderThickness through OnChange. The former value is
        // restored instead of false, so a pause set by a caller stays in force.
        const bool paused = fBorderChangePaused;
        fBorderChangePaused = true;
        if (SpinBoxBorderThickness)
            SpinBoxBorderThickness->SetValue(frame->FrameBorder()->BorderThickness());
        fBorderChangePaused = paused;
    }
    frame->FrameBorder()->SetBorderAlphaColor(ComboColorBoxBorder ? ComboColorBoxBorder->Color() : kBlack);
    FrameChanged(frame);
}

// Replaces whatever border the frame has; a null clipartFrame just removes it. The spin box then
// shows the new border's thickness, or 0, and the palette returns to black, all under the pause so
// that neither handler undoes the border just set.
void TCtrlDesignBase::applyClipartBorder(TCustomizedFrame* frame, TClipartFrame* clipartFrame)
{
    if (!frame)
        return;
    swapCancel();
    frame->SetFrameBorder(nullptr);
    float thickness = 0;
    if (clipartFrame) {
        frame->SetFrameBorder(std::make_unique<TFrameBorder>(frame, clipartFrame, fMain));
        thickness = frame->FrameBorder()->BorderThickness();
    }
    const bool paused = fBorderChangePaused;
    fBorderChangePaused = true;
    if (SpinBoxBorderThickness)
        SpinBoxBorderThickness->SetValue(thickness);
    if (ComboColorBoxBorder)
        ComboColorBoxBorder->SetColor(kBlack);
    fBorderChangePaused = paused;
    FrameChanged(frame);
}

// Compares pointers and not contents, so the picture must be the very object held by the clip-art
// frame.
TClipartFrame* TCtrlDesignBase::clipartFrameFromImage(TOrderImageBase* picture)
{
    if (!picture)
        return nullptr;
    for (TClipartFrame* f : clipartFrameList())
        if (f && f->Image() == picture)
            return f;
    return nullptr;
}

// ------------------------------------------------------------------ clip-art

void TCtrlDesignBase::ClipartOptionsShow()
{
    // The category is recorded even if the list is already shown or there is no right column.
    fCurrentOptionCategory = ButtonOptionsCategoryClipart;
    if (fCtrlClipart || !PanelRightColumn)
        return;
    OptionsListReset();
    // Made again from the catalogue: a picture placed before may have left the order since.
    fClipartIds.clear();
    fCliparts.clear();
    VertScrollBoxPresentationListClipart = named(addOptionScrollBox(), "VertScrollBoxPresentationListClipart");
    fCtrlClipart = named(new TKZTguiClipart(nullptr), "fCtrlClipart");
    fCtrlClipart->SetNotif(std::dynamic_pointer_cast<IKZTguiClipartNotif>(shared_from_this()));
    fCtrlClipart->SetAlign(TAlignLayout::Top);
    fCtrlClipart->SetPosition({0, -1});
    // In manual mode the control itself decides when a press becomes a drag, and the capture keeps
    // mouse moves coming to it when the pointer leaves its area.
    fCtrlClipart->SetDragMode(TDragMode::Manual);
    fCtrlClipart->SetAutoCapture(true);
    fCtrlClipart->SetParent(VertScrollBoxPresentationListClipart);
}

void TCtrlDesignBase::ButtonAddClipartClick()
{
    // Clearing both makes the next clipartList call build new payloads, so the popup does not
    // start from ones used before.
    fClipartIds.clear();
    fCliparts.clear();
    fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupChangeClipart>(
        fMain, std::dynamic_pointer_cast<IKZTguiClipartNotif>(shared_from_this()), PanelPopUpChangeClipart));
}

void TCtrlDesignBase::addImgIntoCustomizedPage(const std::shared_ptr<IClipart>& clipart)
{
    TKZTguiCustomizedPage* canvas = pageControlSelected();
    if (!canvas)
        throw EUser(nullptr, DefaultTexts().txSelectFrameOrPageFirst);
    // The cache is cleared after this call and not before it: the reference may be to an entry of
    // that cache, which clearing could destroy while it is in use. If the call throws, the cache
    // stays as it was.
    canvas->addImgIntoCustomizedPage(clipart);
    // A picture the page took over is the order's now: the next payloads
    // are made again from the catalogue's ids.
    fClipartIds.clear();
    fCliparts.clear();
}

TOrderImageBase* TCtrlDesignBase::clipartFrameImageByIndex(int index)
{
    const std::vector<TClipartFrame*> list = clipartFrameList();
    // Gives null for an index outside the list and for an empty entry.
    return index >= 0 && index < int(list.size()) && list[size_t(index)] ? list[size_t(index)]->Image() : nullptr;
}

std::vector<TClipartFrame*> TCtrlDesignBase::clipartFrameList()
{
    std::vector<TClipartFrame*> out;
    // Null entries are copied too, so an index here matches the position in the workflow's list.
    // Users of the list have to check each entry.
    for (TClipartFrame* f : WorkflowData<TWorkflowDataProductCard>()->getClipartFrameList())
        out.push_back(f);
    return out;
}

// Returns one payload per catalogue id, in the catalogue's order. The list is built anew when the
// ids have changed; otherwise the payloads are kept and each is checked for a picture that has
// gone. The result is a copy that shares the payloads with the cache.
TClipartList TCtrlDesignBase::clipartList()
{
    const QStringList& ids = WorkflowData<TWorkflowDataProductCard>()->getClipartList();
    // The size is compared as well because fClipartIds is set before the payloads are made. If
    // making one throws, say the third of five, the ids match next time but 2 is not 5, and the
    // list is built again.
    if (ids != fClipartIds || fCliparts.size() != size_t(ids.size())) {
        fCliparts.clear();
        fClipartIds = ids;
        for (const QString& id : ids)
            fCliparts.push_back(std::make_shared<TClipartObj>(id, fMain));
        return fCliparts;
    }
    // A payload not owning its picture holds the order's (taken over by a
    // drop, or already used when the payload was made), which the order
    // frees once no frame shows it: kept only while the order still has it.
    for (size_t i = 0; i < fCliparts.size(); ++i) {
        auto* payload = dynamic_cast<TClipartObj*>(fCliparts[i].get());
        // This payload owns its picture, so the order cannot have freed it and there is nothing to
        // look up.
        if (payload && payload->ImageToFree())
            continue;
        bool toFree = false;
        // Asks for the picture under the same id again. toFree tells whether the result belongs to
        // the caller or to the order.
        TOrderImageBase* now = fMain->ScrapImageLoad(ids[qsizetype(i)], toFree);
        // The old picture may already be gone, so its pointer is compared and not followed. The
        // payload stays just when the order still holds that same picture; otherwise a new one is
        // made from what was loaded, along with its ownership.
        if (!toFree && payload && now == payload->Image())
            continue;
        fCliparts[i] = std::make_shared<TClipartObj>(now, toFree);
    }
    return fCliparts;
}

// The returned pointer shares ownership, so the payload lives on with its user even after the
// cache is cleared. An index outside the list gives null.
std::shared_ptr<IClipart> TCtrlDesignBase::clipartByIndex(int index)
{
    const TClipartList list = clipartList();
    return index >= 0 && index < int(list.size()) ? list[size_t(index)] : nullptr;
}
