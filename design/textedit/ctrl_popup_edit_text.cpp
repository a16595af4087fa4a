/*
 * Runs the popup that edits the selected frame's text. Opening it builds the controls inside the
 * form's layout, fills them from the frame and only then connects their events. Font, colour and
 * alignment changes go to the notifier, after which the buttons are redrawn from the frame; typed
 * text is written straight into the text block. Resizing scales the layout to the space below the
 * top bar, and closing puts the form's layout back and deletes the controls, so their pointers are
 * valid just between opening and closing.
 */
#include "design/textedit/ctrl_popup_edit_text.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/system_fonts.h"
#include "listviews/controls/color_palette.h"
#include "listviews/controls/floating_button.h"
#include "order/main_frame.h"
#include "order/pages/frame_border.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"

#include <QFontInfo>
#include <algorithm>

// Kept outside any namespace: Q_INIT_RESOURCE declares the resource's function in the scope where
// it stands, and inside a namespace it would not link.
static void initEditTextPopupResources() { Q_INIT_RESOURCE(edit_text_popups); }

void RegisterEditTextPopup() { initEditTextPopupResources(); }

namespace {

// The space the controls are laid out for at scale 1. Less room shrinks them, more room does not
// enlarge them.
constexpr float kDesignWidth = 320;
constexpr float kDesignHeight = 350;
const QString kToggleOff = QStringLiteral("btnfloatinglowimage");

TBounds bounds(float l, float t, float r, float b) { return TBounds{l, t, r, b}; }

// The size is a width for Left and Right and a height otherwise. A height of 0 is not set, which
// suits Client layouts, whose size comes from their parent.
TLayout* layoutIn(TControl* parent, const char* name, TAlignLayout align, float size, const TBounds& margins)
{
    auto* l = new TLayout(parent);
    l->SetName(QLatin1String(name));
    l->SetParent(parent);
    l->SetAlign(align);
    if (align == TAlignLayout::Left || align == TAlignLayout::Right)
        l->SetWidth(size);
    else if (size > 0)
        l->SetHeight(size);
    l->SetMargins(margins);
    return l;
}

// A caption over its control, in one half of a line.
void captionIn(TControl* half, const char* name, const QString& text)
{
    auto* t = new TText(half);
    t->SetName(QLatin1String(name));
    t->SetParent(half);
    t->SetAlign(TAlignLayout::Top);
    t->SetHeight(25);
    t->SetText(text);
    t->SetHorzTextAlign(TTextAlign::Leading);
}

// The family a text of that family is drawn in: itself when installed, else
// the one the system matches in its place.
QString drawnFamily(const QString& family)
{
    TFont font;
    font.Family = family;
    // QFontInfo describes the font really matched, where QFont would just repeat the requested
    // family.
    return QFontInfo(font.ToQFont()).family();
}

// The window's top bar, in window coordinates: the popup keeps below it.
float topBarBottom(TForm& form)
{
    auto* bar = dynamic_cast<TControl*>(form.FindComponent(QStringLiteral("TopToolBar")));
    if (!bar || !bar->Visible())
        return 0;
    // A bar lying above the window's edge reserves nothing, rather than a negative height.
    return std::max(0.0f, float(bar->AbsoluteRect().bottom()));
}

} // namespace

// Pure arithmetic, with no control touched. Example without layout margins, in a window of 400 by
// 600 with 50 reserved on top: the group margins are 60 and 290, leaving 250 by 380, so the scale
// is 250 / 350, about 0.714. The top margin becomes 56, the memo font 16.8 and the left half (532
// - 10) / 2 - 20 = 241.
TEditTextPopupLayout EditTextPopupLayoutFor(float windowWidth, float windowHeight, const TBounds& layoutMargins,
                                            float layoutScale, float topReserved)
{
    TEditTextPopupLayout out;
    // The bottom margin is half the window less 10, so the box ends 10 below the middle and the
    // lower part of the window stays uncovered.
    out.groupMargins = bounds(10, topReserved + 10, 10, windowHeight / 2 - 10);
    const TBounds& g = out.groupMargins;
    out.availHeight = windowHeight - g.Top - g.Bottom - (layoutMargins.Top + layoutMargins.Bottom) * layoutScale;
    out.availWidth = windowWidth - g.Left - g.Right - (layoutMargins.Left + layoutMargins.Right) * layoutScale;
    out.scale = std::min({1.0f, out.availHeight / kDesignHeight, out.availWidth / kDesignWidth});
    // A very small window can make the available space zero or negative. The values below divide
    // by the scale, so they are then left as they were initialised, and the caller must test the
    // scale before using them.
    if (out.scale > 0) {
        // Divided by the scale that will later multiply it, so the margin stays 40 on screen: 56
        // at a scale of 0.714.
        out.layoutTopMargin = 40 / out.scale;
        out.memoFontSize = 12 / out.scale;
        out.leftHalfWidth = (out.availWidth / out.scale - 10) / 2 - 20;
    }
    return out;
}

// The notifier is read for the main window before it is moved into the field, because the base
// class is initialised first. A null notifier gives a null main window.
TCtrlPopupEditText::TCtrlPopupEditText(std::shared_ptr<ICtrlPopupEditTextNotif> notif, TControl* bgPanel)
    : TCtrlPopupHard(notif ? notif->getMain() : nullptr, bgPanel, nullptr), fNotif(std::move(notif))
{
}

TCtrlPopupEditText::~TCtrlPopupEditText() = default;

void TCtrlPopupEditText::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopUpEditText);
    LC_BIND(b, LayoutPopUpEditText);
    LC_BIND(b, svgDocFontBold);
    LC_BIND(b, svgDocFontItalic);
    LC_BIND(b, svgDocFontUnderline);
    LC_BIND(b, svgDocAlignLeft);
    LC_BIND(b, svgDocAlignCenter);
    LC_BIND(b, svgDocAlignRight);
}

// Needs the bound layout and icons, and runs at each opening, since closing deletes what it
// builds. The left halves that a resize must widen are kept in fields; the right halves are Client
// and take what remains of their line.
void TCtrlPopupEditText::controlsCreate()
{
    const TDefaultTexts& tx = DefaultTexts();
    TLayout* root = LayoutPopUpEditText;
    // Bottom-aligned from the top line down: each next one goes under the previous.
    fLines[0] = layoutIn(root, "LayoutLine1", TAlignLayout::Bottom, 60, bounds(10, 0, 10, 10));
    fLines[1] = layoutIn(root, "LayoutLine2", TAlignLayout::Bottom, 60, bounds(10, 10, 10, 10));
    fLines[2] = layoutIn(root, "LayoutLine3", TAlignLayout::Bottom, 35, bounds(10, 10, 10, 10));
    fLines[3] = layoutIn(root, "LayoutLine4", TAlignLayout::Bottom, 35, bounds(10, 10, 10, 10));
    // The rising start positions give the lines their order before alignment: 350, 351, 352 and
    // 353 in a root 350 high.
    for (int i = 0; i < 4; ++i)
        fLines[i]->SetPosition(TPointF(0, root->Height() + float(i)));

    fMemo = new TMemo(root);
    fMemo->SetName(QStringLiteral("MemoEditText"));
    fMemo->SetParent(root);
    // Takes what the four lines leave. With their margins these need 70, 80, 55 and 55, together
    // 260, so a root 350 high leaves 90, of which 10 is the memo's own bottom margin.
    fMemo->SetAlign(TAlignLayout::Client);
    fMemo->SetMargins(bounds(10, 0, 10, 10));
    fMemo->SetStyleLookup(QStringLiteral("MemoFrameTextBorderStyle"));
    fMemo->SetWordWrap(true);

    // A starting width; OnPopupResize replaces it with the one computed for the window.
    const float half = 140;
    fFamilyHalf = layoutIn(fLines[0], "LayoutPresentationComboBoxFontFamily", TAlignLayout::Left, half, bounds(0, 0, 5, 0));
    captionIn(fFamilyHalf, "TextLabelComboBoxFontFamily", tx.txFont.Text());
    fFontFamily = new TComboBox(fFamilyHalf);
    fFontFamily->SetName(QStringLiteral("ComboBoxFontFamily"));
    fFontFamily->SetParent(fFamilyHalf);
    fFontFamily->SetAlign(TAlignLayout::Client);
    TLayout* sizeHalf = layoutIn(fLines[0], "LayoutPresentationSpinBoxFontSize", TAlignLayout::Client, 0, bounds(5, 0, 0, 0));
    captionIn(sizeHalf, "TextLabelSpinBoxFontSize", tx.txFontSizeMm.Text());
    fFontSize = new TSpinBox(sizeHalf);
    fFontSize->SetName(QStringLiteral("SpinBoxFontSize"));
    fFontSize->SetParent(sizeHalf);
    fFontSize->SetAlign(TAlignLayout::Client);

    fFontColorHalf = layoutIn(fLines[1], "LayoutPresentationComboColorBoxFontColor", TAlignLayout::Left, half, bounds(0, 0, 5, 0));
    captionIn(fFontColorHalf, "TextLabelComboColorBoxFontColor", tx.txFontColor.Text());
    fFontColor = new TColorPalette(fFontColorHalf, false);
    fFontColor->SetName(QStringLiteral("ComboColorBoxFontColor"));
    fFontColor->SetParent(fFontColorHalf);
    fFontColor->SetAlign(TAlignLayout::Client);
    TLayout* backHalf = layoutIn(fLines[1], "LayoutPresentationComboColorBoxFontBackgroundColor", TAlignLayout::Client, 0, bounds(5, 0, 0, 0));
    captionIn(backHalf, "TextLabelComboColorBoxFontBackgroundColor", tx.txBackgroundColor.Text());
    fBackColor = new TColorPalette(backHalf, true);
    fBackColor->SetName(QStringLiteral("ComboColorBoxFontBackgroundColor"));
    fBackColor->SetParent(backHalf);
    fBackColor->SetAlign(TAlignLayout::Client);

    // Each button starts with the unselected look, until frameValuesShow sets it from the frame.
    // The icon must already be bound when the button is made.
    auto toggle = [](TLayout* in, const char* name, TRSFmxSVGDocument* icon, TAlignLayout align) {
        auto* b = new TFloatingButtonImage(in, icon, kToggleOff);
        b->SetName(QLatin1String(name));
        b->SetParent(in);
        b->SetAlign(align);
        b->SetWidth(35);
        b->SetText(QString());
        return b;
    };
    fButtonsHalf = layoutIn(fLines[2], "LayoutPresentationButtonsFont", TAlignLayout::Left, half, bounds(0, 0, 5, 0));
    fBold = toggle(fButtonsHalf, "ButtonFontBold", svgDocFontBold, TAlignLayout::Left);
    fItalic = toggle(fButtonsHalf, "ButtonFontItalic", svgDocFontItalic, TAlignLayout::HorzCenter);
    fUnderline = toggle(fButtonsHalf, "ButtonFontUnderline", svgDocFontUnderline, TAlignLayout::Right);
    TLayout* alignHalf = layoutIn(fLines[2], "LayoutPresentationButtonsFontPosition", TAlignLayout::Client, 0, bounds(5, 0, 0, 0));
    fLeft = toggle(alignHalf, "ButtonFontPositionLeft", svgDocAlignLeft, TAlignLayout::Left);
    fCenter = toggle(alignHalf, "ButtonFontPositionCenter", svgDocAlignCenter, TAlignLayout::HorzCenter);
    fRight = toggle(alignHalf, "ButtonFontPositionRight", svgDocAlignRight, TAlignLayout::Right);

    auto* buttons = layoutIn(fLines[3], "LayoutButtonContainer", TAlignLayout::HorzCenter, 0, TBounds{});
    buttons->SetWidth(260);
    fRemove = new TButton(buttons);
    fRemove->SetName(QStringLiteral("ButtonRemoveText"));
    fRemove->SetParent(buttons);
    fRemove->SetAlign(TAlignLayout::Left);
    // Two buttons of 125 at opposite ends of the 260 leave a gap of 10 between them.
    fRemove->SetWidth((260 - 10) / 2);
    fRemove->SetStyleLookup(QStringLiteral("btnfloatinglow"));
    fRemove->SetText(tx.txRemoveText.Text());
    fOk = new TButton(buttons);
    fOk->SetName(QStringLiteral("ButtonOK"));
    fOk->SetParent(buttons);
    fOk->SetAlign(TAlignLayout::Right);
    fOk->SetWidth((260 - 10) / 2);
    fOk->SetStyleLookup(QStringLiteral("btnfloatingblack"));
    fOk->SetText(tx.txOKEditText.Text());
}

void TCtrlPopupEditText::OnOpen(IMainFrame* main)
{
    // Before the base moves the group box and its layout.
    if (!fShared.kept && GroupBoxPopUpEditText && LayoutPopUpEditText) {
        // Taken once per opening. The flag keeps a repeated call from saving margins and scale
        // that a resize has already changed as if they were the form's.
        fShared = {true, GroupBoxPopUpEditText->Margins(), LayoutPopUpEditText->Margins(),
                   LayoutPopUpEditText->Scale()};
    }
    TCtrlPopupHard::OnOpen(main);
    GroupBoxPopUpEditText->SetText(DefaultTexts().txEditText.Text());
    controlsCreate();
    // Must follow controlsCreate, which makes the controls it fills, and precede the hooks below.
    frameValuesShow(false);

    // One handler serves the lists, palettes and buttons; controlChange tells them apart by
    // comparing the sender with the fields.
    const auto change = [this](TComponent* sender) { controlChange(sender); };
    fFontFamily->OnChange = change;
    fFontSize->OnChange = change;
    fFontColor->OnChange = change;
    fBackColor->OnChange = change;
    for (TFloatingButtonImage* b : {fBold, fItalic, fUnderline, fLeft, fCenter, fRight})
        b->OnClick = change;
    fMemo->OnChangeTracking = [this](TComponent*) { memoChangeTracking(); };
    fRemove->OnClick = [this](TComponent*) { removeTextButtonClick(); };
    fOk->OnClick = [this](TComponent*) { okButtonClick(); };

    // A new frame's default text is selected, so that the first key replaces it.
    std::weak_ptr<bool> alive = fAlive;
    fMain->GuiQueueAddCall(
        [this, alive] {
            // By the time the queue gets here the popup may be destroyed, or closed with its memo
            // deleted. The weak pointer is tested first, because reading fMemo needs a living
            // popup.
            if (alive.expired() || !fMemo)
                return;
            fMemo->SetFocus();
            if (fMemo->Text() == DefaultTexts().txReplaceDefaultText.Text())
                fMemo->SelectAll();
        },
        true, {});
}

// Undoes OnOpen: the shared layout is restored first, then the controls are deleted and every
// pointer to them cleared. With the pointers null, a second call finds nothing left to delete.
void TCtrlPopupEditText::OnClose()
{
    TCtrlPopupHard::OnClose();
    if (fShared.kept) {
        // The next opening, of this popup or another, starts from the form's layout.
        GroupBoxPopUpEditText->SetMargins(fShared.groupMargins);
        LayoutPopUpEditText->SetScale(fShared.layoutScale);
        LayoutPopUpEditText->SetMargins(fShared.layoutMargins);
        fShared.kept = false;
    }
    if (fMemo) {
        // Unhooked before the delete, so that nothing the memo does while being destroyed can
        // write into the frame's text. It is deleted by itself because its parent is the root, not
        // a line.
        fMemo->OnChangeTracking = nullptr;
        delete fMemo;
        fMemo = nullptr;
    }
    // The lines take every control but the memo with them.
    for (TLayout*& line : fLines) {
        // The loop takes the pointers by reference, so the null below lands in the array itself.
        delete line;
        line = nullptr;
    }
    // These went with their lines. A resize arriving after the close relies on fFamilyHalf being
    // null to leave the widths alone.
    fFamilyHalf = fFontColorHalf = fButtonsHalf = nullptr;
    fFontFamily = nullptr;
    fFontSize = nullptr;
    fFontColor = fBackColor = nullptr;
    fBold = fItalic = fUnderline = fLeft = fCenter = fRight = nullptr;
    fRemove = fOk = nullptr;
}

// With refreshOnly, just the six buttons are brought up to date; otherwise the lists, colours and
// memo are filled too. Without a selected text frame nothing is touched, so the controls keep what
// they show.
void TCtrlPopupEditText::frameValuesShow(bool refreshOnly)
{
    TCustomizedFrame* frame = fNotif ? fNotif->frameSelected() : nullptr;
    TTextBloc* t = frame ? frame->TextBloc() : nullptr;
    if (!t)
        return;
    const TFontStyles style = t->FontStyle();
    fNotif->buttonSelectedSet(style.testFlag(TFontStyle::Bold), fBold);
    fNotif->buttonSelectedSet(style.testFlag(TFontStyle::Italic), fItalic);
    fNotif->buttonSelectedSet(style.testFlag(TFontStyle::Underline), fUnderline);
    fNotif->buttonSelectedSet(t->FontHorzPosition() == TTextAlign::Leading, fLeft);
    fNotif->buttonSelectedSet(t->FontHorzPosition() == TTextAlign::Center, fCenter);
    fNotif->buttonSelectedSet(t->FontHorzPosition() == TTextAlign::Trailing, fRight);
    // After a change the hooks are connected, so filling the controls again here could report
    // shown values as new changes. It would also rebuild the family list for each click.
    if (refreshOnly)
        return;
    // Filled without the change hooks: showing a value is not a change.
    QStringList families;
    TPlatformExtensions::GetSystemFonts(families);
    fFontFamily->Clear();
    int selected = -1;
    for (const QString& family : families) {
        fFontFamily->AddItem(family);
        // The first exact match wins, even if the system lists a family twice.
        if (selected < 0 && family == t->FontFamily())
            selected = fFontFamily->Count() - 1;
    }
    if (selected < 0) {
        // Not installed: the family the system draws the frame in instead.
        const QString drawn = drawnFamily(t->FontFamily());
        // The box was cleared and received the families in this same order, so an index in the
        // list is also one in the box. If the drawn family is not listed either, the result is -1.
        selected = int(families.indexOf(drawn));
    }
    fFontFamily->SetItemIndex(selected);
    fFontSize->SetValue(t->FontSize());
    fFontColor->SetColor(t->FontAlphaColor());
    fBackColor->SetColor(t->BackAlphaColor());
    fMemo->SetText(t->Text());
}

// Hands the change to the matching notifier operation and edits nothing itself. The sender is
// tested for null each time because the fields are null while the popup is closed, and a null
// sender would otherwise match the first of them. An unknown sender throws.
void TCtrlPopupEditText::controlChange(TComponent* sender)
{
    if (!fNotif)
        return;
    ICtrlPopupEditTextNotif& n = *fNotif;
    if (sender && sender == fFontFamily)
        n.fontFamilyChange(sender);
    else if (sender && sender == fFontSize)
        n.fontSizeChange(sender);
    else if (sender && sender == fFontColor)
        n.fontColorChange(sender);
    else if (sender && sender == fBackColor)
        n.backColorChange(sender);
    else if (sender && sender == fBold)
        n.fontBoldClick(sender);
    else if (sender && sender == fItalic)
        n.fontItalicClick(sender);
    else if (sender && sender == fUnderline)
        n.fontUnderlineClick(sender);
    else if (sender && sender == fLeft)
        n.fontPositionLeftClick(sender);
    else if (sender && sender == fCenter)
        n.fontPositionCenterClick(sender);
    else if (sender && sender == fRight)
        n.fontPositionRightClick(sender);
    else
        throw EToDo(nullptr, DefaultTexts().txOptionNotSupported);
    // Read back from the frame because the notifier decides the result: choosing Center must also
    // clear the look of Left or Right, and a second press may fall back to Leading.
    frameValuesShow(true);
}

// Runs on each edit of the memo and bypasses the notifier's operations. The buttons are not
// refreshed, as none of them depends on the wording.
void TCtrlPopupEditText::memoChangeTracking()
{
    TCustomizedFrame* frame = fNotif ? fNotif->frameSelected() : nullptr;
    if (!frame || !frame->TextBloc() || !fMemo)
        return;
    frame->TextBloc()->SetText(fMemo->Text());
    // The cached drawing is dropped before the canvas is told, so that a repaint uses the new
    // text.
    frame->CacheInvalidate(nullptr);
    if (TKZTguiCustomizedPage* canvas = fNotif->pageControlSelected())
        canvas->contentAndOrderChanged();
}

void TCtrlPopupEditText::removeTextButtonClick()
{
    // Passes the popup itself along, and leaves both the removal and any closing to the notifier.
    if (fNotif)
        fNotif->removeTextClick(this);
}

void TCtrlPopupEditText::okButtonClick()
{
    std::weak_ptr<bool> alive = fAlive;
    // Closing deletes the OK button, whose click handler is still running here. Queuing the close
    // lets that handler return first, and the weak pointer covers a popup destroyed in the
    // meantime.
    fMain->GuiQueueAddCall(
        [this, alive] {
            if (!alive.expired())
                Close();
        },
        true, {});
}

void TCtrlPopupEditText::OnPopupResize(TComponent* sender)
{
    auto* form = dynamic_cast<TForm*>(sender);
    // When the sender is not a form, the main window supplies the size, provided it is one.
    if (!form)
        form = dynamic_cast<TForm*>(fMain);
    if (!form || !GroupBoxPopUpEditText || !LayoutPopUpEditText)
        return;
    // From the form's own layout, not from what an earlier resize made of it:
    // the same window lays out alike at every opening and every resize.
    const TBounds layoutMargins = fShared.kept ? fShared.layoutMargins : LayoutPopUpEditText->Margins();
    const float layoutScale = fShared.kept ? float(fShared.layoutScale.x()) : float(LayoutPopUpEditText->Scale().x());
    const TEditTextPopupLayout l = EditTextPopupLayoutFor(form->ClientWidth(), form->ClientHeight(), layoutMargins,
                                                          layoutScale, topBarBottom(*form));
    // Set even when the scale turns out unusable, so the box follows the window in any case.
    GroupBoxPopUpEditText->SetMargins(l.groupMargins);
    // Written as a negation so that a scale that is not a number also stops here.
    if (!(l.scale > 0))
        return;
    // Scale and top margin are set together, as the margin was computed for that scale; when
    // neither differs, the layout and the memo font size are left alone.
    if (float(LayoutPopUpEditText->Scale().x()) != l.scale || LayoutPopUpEditText->Margins().Top != l.layoutTopMargin) {
        LayoutPopUpEditText->SetScale(TPointF(l.scale, l.scale));
        TBounds m = LayoutPopUpEditText->Margins();
        // Just the top margin is replaced; the other three stay as the form has them.
        m.Top = l.layoutTopMargin;
        LayoutPopUpEditText->SetMargins(m);
        fMemoFontSize = l.memoFontSize;
    }
    // The three halves are created and cleared together, so testing one is enough. The width is in
    // unscaled units, since the layout's scale shrinks it again on screen: 241 at 0.714 shows as
    // about 172.
    if (fFamilyHalf) {
        for (TLayout* halfLayout : {fFamilyHalf, fFontColorHalf, fButtonsHalf})
            halfLayout->SetWidth(l.leftHalfWidth);
    }
}
