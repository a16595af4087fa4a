/*
 * Shows one colour over a checkerboard and lets the user replace it from a drop-down grid of
 * buttons. The constructor builds the popup, the check box strip and the buttons; a click on a
 * button runs pick(), which goes through SetColor() and SetTransparency() and then closes the
 * popup. FColor is the one state behind the painting, the check box and the change events. Style
 * parts such as fContent and fRectColor are held only from StyleApplied() to FreeStyle(). The
 * popup can be freed before the palette, so methods that reach it or its check box test the
 * pointer first.
 */
#include "listviews/controls/color_palette.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/text.h"

#include <cmath>

// Button i takes entry i, so entry 6, 0xFFFF9233, is the seventh button. The popup's height comes
// from kRows and not from this count, so a longer table needs a larger kRows too.
const std::array<TAlphaColor, 16> kColorPaletteColors = {
    0xFF000000, 0xFF575757, 0xFFA0A0A0, 0xFFFFFFFF, 0xFFE9DEBB, 0xFFFFEE33, 0xFFFF9233, 0xFFFFCDF3,
    0xFF9DAFFF, 0xFF29D0D0, 0xFF2A4BD7, 0xFF8126C0, 0xFFAD2323, 0xFF814A19, 0xFF81C57A, 0xFF1D6914,
};

namespace {

constexpr float kPopupWidth = 240;
// Only the starting height: resizeColorLayout() replaces it, with 214 at the default width.
constexpr float kPopupHeight = 414;
constexpr float kAlphaStripHeight = 40;
constexpr int kRows = 4;
constexpr float kCheckerSquare = 5;
constexpr TAlphaColor kCheckerGrey = 0xFFD3D3D3;

} // namespace

// --- TColorButtonPicker

const TClassInfo& TColorButtonPicker::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TColorButtonPicker>("TColorButtonPicker", &TButton::StaticClassInfo()).Build();
    return info;
}

// The owner argument becomes the parent only. The base gets nullptr, since the palette's owning
// list deletes the button. It stays hidden until resizeColorLayout() has given it a size.
TColorButtonPicker::TColorButtonPicker(TComponent* owner, TAlphaColor color) : TButton(nullptr), fColor(color)
{
    SetStyleLookup(QStringLiteral("layoutcolorpicker"));
    SetVisible(false);
    SetParent(owner);
}

void TColorButtonPicker::SetColor(TAlphaColor c)
{
    if (c == fColor)
        return;
    fColor = c;
    // With no style applied the value just waits in fColor, and StyleApplied() hands it to the
    // rectangle later.
    if (fRectColor) {
        fRectColor->SetFillColor(c);
        fRectColor->Repaint();
    }
}

void TColorButtonPicker::StyleApplied()
{
    TButton::StyleApplied();
    fRectColor = FindStyleResource<TRectangle>(QStringLiteral("rectColor"));
    if (fRectColor)
        fRectColor->SetFillColor(fColor);
}

void TColorButtonPicker::FreeStyle()
{
    // Cleared before the base call, so that SetColor() can't reach a part whose style is being
    // freed.
    fRectColor = nullptr;
    TButton::FreeStyle();
}

// --- TColorPalette

const TClassInfo& TColorPalette::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TColorPalette>("TColorPalette", &TStyledControl::StaticClassInfo())
            .Bool("Transparency", &TColorPalette::Transparency, &TColorPalette::SetTransparency, false)
            .Bool("UseAlpha", &TColorPalette::UseAlpha, &TColorPalette::SetUseAlpha, true)
            .Build();
    return info;
}

TColorPalette::TColorPalette(TComponent* owner, bool useAlp)
    : TStyledControl(owner), FColorPaletteButtonList(true), FUseAlpha(useAlp)
{
    SetSize(60, 22);
    SetCanFocus(true);
    SetAutoCapture(true);

    FPopup = new TPopup(nullptr);
    FPopup->SetStored(false);
    FPopup->SetStyleLookup(QStringLiteral("combopopupstyle"));
    FPopup->SetPlacement(TPlacement::Bottom);
    FPopup->SetPlacementTarget(this);
    FPopup->SetSize(kPopupWidth, kPopupHeight);
    FPopup->SetPadding({.Left = 5, .Top = 5, .Right = 5, .Bottom = 5});
    FPopup->SetParent(this);
    // Open, the drop-down is a child of the form, which may free it first.
    FPopup->FreeNotification(this);

    FAlphaChoiceLayout = new TLayout(nullptr);
    FAlphaChoiceLayout->SetStored(false);
    FAlphaChoiceLayout->SetAlign(TAlignLayout::Bottom);
    FAlphaChoiceLayout->SetHeight(kAlphaStripHeight);
    FAlphaChoiceLayout->SetVisible(FUseAlpha);
    FAlphaChoiceLayout->SetParent(FPopup);

    FAlphaCheckBox = new TCheckBox(nullptr);
    FAlphaCheckBox->SetStored(false);
    FAlphaCheckBox->SetAlign(TAlignLayout::Bottom);
    FAlphaCheckBox->SetHeight(kAlphaStripHeight);
    FAlphaCheckBox->SetMargins({.Right = 15});
    FAlphaCheckBox->SetAutoTranslate(false); // set again from the table on a language change
    FAlphaCheckBox->SetText(DefaultTexts().txTransparent.Text());
    FAlphaCheckBox->SetVisible(FUseAlpha);
    // SetTransparency() sets the box itself, which lands here again. Without the flag, a
    // SetColor() that flips the box would re-enter SetTransparency() and fire an extra change.
    FAlphaCheckBox->OnChange = [this](TComponent*) {
        if (!fSyncingCheck)
            SetTransparency(FAlphaCheckBox->IsChecked());
    };
    FAlphaCheckBox->SetParent(FAlphaChoiceLayout);

    FColorLayout = new TFlowLayout(nullptr);
    FColorLayout->SetStored(false);
    FColorLayout->SetAlign(TAlignLayout::Client);
    FColorLayout->SetParent(FPopup);
    // A new width of the drop-down reaches the buttons through this handler.
    FColorLayout->OnResize = [this](TComponent*) { resizeColorLayout(); };

    for (TAlphaColor c : kColorPaletteColors) {
        auto* b = new TColorButtonPicker(FColorLayout, c);
        b->OnClick = [this, b](TComponent*) { pick(b); };
        FColorPaletteButtonList.Add(b);
    }
}

TColorPalette::~TColorPalette()
{
    if (!FPopup)
        return;
    // Taken off first, so that deleting the popup below doesn't call Notification() on a palette
    // that is being destroyed.
    FPopup->RemoveFreeNotification(this);
    FPopup->ClosePopup();
    // Children go before their parents: the buttons, the box and the grid, then the strip, and the
    // popup last. Deleting the popup first would leave the other pointers dangling.
    FColorPaletteButtonList.Clear();
    delete FAlphaCheckBox;
    delete FColorLayout;
    delete FAlphaChoiceLayout;
    delete FPopup;
}

void TColorPalette::Notification(TComponent* component, TOperation operation)
{
    TStyledControl::Notification(component, operation);
    if (operation != TOperation::Remove || component != FPopup)
        return;
    // Everything below the drop-down went with it.
    FColorPaletteButtonList.SetOwnsObjects(false);
    // Ownership is off during this call, so the list forgets its pointers without deleting the
    // buttons a second time.
    FColorPaletteButtonList.Clear();
    FColorPaletteButtonList.SetOwnsObjects(true);
    FAlphaCheckBox = nullptr;
    FColorLayout = nullptr;
    FAlphaChoiceLayout = nullptr;
    FPopup = nullptr;
}

void TColorPalette::fireChange()
{
    if (OnChange)
        OnChange(this);
}

// Swaps the alpha byte and keeps the other 24 bits: true turns 0xFFAD2323 into 0x00AD2323, and
// false brings the colour back. A change is fired even when the value stays the same.
void TColorPalette::SetTransparency(bool v)
{
    FColor = (FColor & 0x00FFFFFF) | (v ? 0u : 0xFF000000u);
    if (FAlphaCheckBox) {
        fSyncingCheck = true;
        FAlphaCheckBox->SetIsChecked(v);
        fSyncingCheck = false;
    }
    Repaint();
    fireChange();
}

// Only alpha 0 counts as transparent. 0x80123456 is stored as it is for a moment, then
// SetTransparency(false) makes it 0xFF123456. Listeners get two changes, one from
// SetTransparency() and one from here.
void TColorPalette::SetColor(TAlphaColor c)
{
    FColor = c;
    SetTransparency((c >> 24) == 0);
    fireChange();
}

// Virtual, so a subclass can react to a pick. A plain SetColor() doesn't come through here.
void TColorPalette::colorChanged()
{
    if (fContent)
        fContent->Repaint();
    Repaint();
    fireChange();
}

// Fires three changes, two in SetColor() and one in colorChanged(). They all run while the popup
// is still open, because it is closed last.
void TColorPalette::pick(TColorButtonPicker* button)
{
    SetColor(button->Color());
    colorChanged();
    ClosePopup();
}

QVariant TColorPalette::GetData() const
{
    return QVariant::fromValue(quint32(FColor));
}

void TColorPalette::SetData(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<TNotifyEvent>()) {
        OnChange = value.value<TNotifyEvent>();
        return;
    }
    // Strings end in this branch, so digits in a text are left to ParseAlphaColor() and never read
    // as an integer. A text it refuses changes nothing and fires nothing.
    if (value.metaType().id() == QMetaType::QString) {
        TAlphaColor c = 0;
        if (ParseAlphaColor(value.toString(), c))
            SetColor(c);
        return;
    }
    bool ok = false;
    // Read as 64 bits and cut to the low 32, so 4280962007 and the signed form of the same bits,
    // -14005289, both give 0xFF2A4BD7.
    const qlonglong n = value.toLongLong(&ok);
    if (ok)
        SetColor(TAlphaColor(quint32(n)));
}

bool TColorPalette::IsDroppedDown() const
{
    return FPopup && FPopup->IsOpen();
}

void TColorPalette::ClosePopup()
{
    if (FPopup)
        FPopup->ClosePopup();
}

void TColorPalette::Retranslate()
{
    TStyledControl::Retranslate();
    if (FAlphaCheckBox)
        FAlphaCheckBox->SetText(DefaultTexts().txTransparent.Text());
}

// Works as a toggle: a call while the popup is open closes it. The grid is laid out before
// opening, so the popup already has its height, and again afterwards to follow the width the open
// popup ends up with.
void TColorPalette::DropDown()
{
    if (!FPopup)
        return;
    if (FPopup->IsOpen()) {
        FPopup->ClosePopup();
        return;
    }
    FPopup->SetPlacement(TPlacement::Bottom);
    FPopup->ApplyStyleLookup();
    FPopup->Realign();
    resizeColorLayout();
    FPopup->Popup();
    FPopup->Realign();
    resizeColorLayout();
    Repaint();
}

void TColorPalette::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    TStyledControl::MouseDown(button, shift, x, y);
    if (button == TMouseButton::Left)
        DropDown();
}

// Derives everything from the grid's width. A popup 240 wide leaves 230 inside its padding, so a
// button is 57.5 wide and 41 high (40.25 raised), and the popup becomes 4 * 41 + 50 = 214 high.
void TColorPalette::resizeColorLayout()
{
    if (!FPopup)
        return;
    const float w = FColorLayout->Width() / 4;
    const float h = std::ceil(w * 0.7f);
    FColorLayout->BeginUpdate();
    for (int i = 0; i < FColorPaletteButtonList.Count(); ++i) {
        TColorButtonPicker* b = FColorPaletteButtonList[i];
        b->SetSize(w, h);
        b->SetVisible(true);
    }
    FColorLayout->EndUpdate();
    const float wanted = kRows * h + 50;
    // A new height resizes the grid, whose OnResize comes back here. The wanted height depends on
    // the width alone, so the second pass finds it equal and the recursion ends. It is a whole
    // number, which makes the exact float comparison workable.
    if (wanted != FPopup->Height()) {
        LogDebugFmt(QStringLiteral("TColorPalette.ResizeColorLayout: FPopup: old height=%.1f, new height=%.1f"),
                    {double(FPopup->Height()), double(wanted)});
        FPopup->SetHeight(wanted);
    }
}

void TColorPalette::StyleApplied()
{
    TStyledControl::StyleApplied();
    // The combo style's arrow is cut for a text box; the palette is small.
    if (auto* arrow = FindStyleResource<TText>(QStringLiteral("arrow")); arrow && arrow->Width() > Height()) {
        // At the default height of 22 the arrow gets a width of 22 and a font size of 15.4.
        arrow->SetWidth(Height());
        arrow->SetFontSize(Height() * 0.7f);
    }
    fContent = FindStyleResource<TControl>(QStringLiteral("content"));
    if (fContent)
        fContent->OnPaint = [this](TComponent* sender, TCanvas& canvas, const TRectF& rect) {
            paintContent(canvas, rect, static_cast<TControl*>(sender));
        };
}

void TColorPalette::FreeStyle()
{
    // The handler captures this palette, so it is taken off while the part is still there.
    if (fContent)
        fContent->OnPaint = nullptr;
    fContent = nullptr;
    TStyledControl::FreeStyle();
}

// Paints white, then the grey squares, then FColor over both. Alpha 0 therefore leaves the
// checkerboard in view and alpha 255 covers it.
void TColorPalette::paintContent(TCanvas& canvas, const TRectF& rect, const TControl* part)
{
    // A part of 60 by 22 gives a swatch from 3 to 58 across and from 3 to 20 down.
    const TRectF r = rect.adjusted(2.5, 2.5, -2.5, -2.5).translated(0.5, 0.5);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const float opacity = AbsoluteOpacity();
    const int state = canvas.SaveState();
    // Squares are drawn whole, and the clip cuts those that stick out over the edge.
    canvas.IntersectClipRect(r);
    canvas.Fill() = TBrush(TBrushKind::Solid, TAlphaColors::White);
    canvas.FillRect(r, 0, 0, AllCorners, opacity);
    // The squares are counted from the palette's origin, not the part's.
    const TPointF origin = part->ConvertLocalPointTo(this, TPointF(0, 0));
    canvas.Fill() = TBrush(TBrushKind::Solid, kCheckerGrey);
    // Rounds down rather than towards zero, so the cells keep their numbering left of or above the
    // origin. With the origin at 0, a swatch from 3 to 58 covers columns 0 to 11.
    const int col0 = int(std::floor((r.left() + origin.x()) / kCheckerSquare));
    const int row0 = int(std::floor((r.top() + origin.y()) / kCheckerSquare));
    const int col1 = int(std::floor((r.right() + origin.x()) / kCheckerSquare));
    const int row1 = int(std::floor((r.bottom() + origin.y()) / kCheckerSquare));
    // The parity test compares with 0 and not with 1, because a negative odd sum leaves the
    // remainder -1.
    for (int row = row0; row <= row1; ++row)
        for (int col = col0; col <= col1; ++col)
            if ((col + row) % 2 != 0)
                canvas.FillRect(TRectF(col * kCheckerSquare - origin.x(), row * kCheckerSquare - origin.y(),
                                       kCheckerSquare, kCheckerSquare),
                                0, 0, AllCorners, opacity);
    canvas.Fill() = TBrush(TBrushKind::Solid, FColor);
    canvas.FillRect(r, 0, 0, AllCorners, opacity);
    canvas.Stroke() = TStrokeBrush(TBrushKind::Solid, TAlphaColors::Black);
    canvas.DrawRect(r, 0, 0, AllCorners, opacity);
    canvas.RestoreState(state);
}
