/*
 * Keeps a text, its shown form and its font, and lays them out for painting. Setters that can
 * alter the text's size go through changed(), which fits an auto-sized control, repaints and then
 * tells the owner; the others just repaint. Painting asks Layout(), which takes font size and
 * wrapping from fitToRoom(), where a one-line text too wide for its control is wrapped or shrunk.
 */
#include "platform/gui/text.h"

#include "foundation/texts/translate_hook.h"
#include "platform/gui/text_fit.h"

#include <QPainter>
#include <cmath>

namespace {

const QStringList kTextAligns = {"Center", "Leading", "Trailing"};

}

const TClassInfo& TText::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TText>("TText", &TControl::StaticClassInfo())
            .Creatable()
            .String("Text", &TText::Text, &TText::SetText)
            .String("Font.Family", [](const TText& t) { return t.Font().Family; }, &TText::SetFontFamily)
            .Float("Font.Size", [](const TText& t) { return t.Font().Size; }, &TText::SetFontSize, 12)
            .Set("Font.Style", [](const TText& t) { return int(t.Font().Style.toInt()); },
                 [](TText& t, int v) { t.SetFontStyle(TFontStyles::fromInt(v)); }, 0,
                 {"Bold", "Italic", "Underline", "StrikeOut"})
            .Color("Color", &TText::Color, &TText::SetColor, TAlphaColors::Black)
            .Enum("HorzTextAlign", &TText::HorzTextAlign, &TText::SetHorzTextAlign, TTextAlign::Center,
                  kTextAligns)
            .Enum("VertTextAlign", &TText::VertTextAlign, &TText::SetVertTextAlign, TTextAlign::Center,
                  kTextAligns)
            .Bool("WordWrap", &TText::WordWrap, &TText::SetWordWrap, true)
            .Enum("Trimming", &TText::Trimming, &TText::SetTrimming, TTextTrimming::None,
                  {"None", "Character", "Word"})
            .Bool("AutoSize", &TText::AutoSize, &TText::SetAutoSize, false)
            .Build();
    return info;
}

TText::TText(TComponent* owner) : TControl(owner) {}

void TText::SetText(const QString& text)
{
    // An unset text is null and compares equal to an empty one, so the null test lets a first
    // SetText("") through to changed().
    if (text == fText && !fText.isNull())
        return;
    fText = text;
    fDisplayText = shownOf(text);
    changed();
}

// Translates before it replaces, so the translation procedure gets the text with its "&&" as
// written. With caption ampersands on, "Save && close" then shows as "Save & close"; a single "&"
// is kept.
QString TText::shownOf(const QString& text) const
{
    QString shown = AutoTranslate() ? TranslateText(text) : text;
    if (fCaptionAmpersands)
        shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return shown;
}

void TText::SetCaptionAmpersands(bool c)
{
    if (c == fCaptionAmpersands)
        return;
    fCaptionAmpersands = c;
    fDisplayText = shownOf(fText);
    changed();
}

void TText::Retranslate()
{
    // Compares what is shown, so a text whose translation stays the same causes no resize and no
    // call to the owner.
    const QString shown = shownOf(fText);
    if (shown == fDisplayText)
        return;
    fDisplayText = shown;
    changed();
}

void TText::SetFont(const TFont& font)
{
    if (font == fFont)
        return;
    fFont = font;
    changed();
}

void TText::SetFontFamily(const QString& family)
{
    TFont f = fFont;
    f.Family = family;
    SetFont(f);
}

void TText::SetFontSize(float size)
{
    TFont f = fFont;
    f.Size = size;
    SetFont(f);
}

void TText::SetFontStyle(TFontStyles style)
{
    TFont f = fFont;
    f.Style = style;
    SetFont(f);
}

void TText::SetColor(TAlphaColor c)
{
    fColor = c;
    Repaint();
}

void TText::SetHorzTextAlign(TTextAlign a)
{
    fHorzAlign = a;
    Repaint();
}

void TText::SetVertTextAlign(TTextAlign a)
{
    fVertAlign = a;
    Repaint();
}

void TText::SetWordWrap(bool w)
{
    if (w == fWordWrap)
        return;
    fWordWrap = w;
    changed();
}

void TText::SetTrimming(TTextTrimming t)
{
    // No measuring is needed here: fitToRoom compares the trimming with its stored one and works
    // the fit out again at the next paint.
    fTrimming = t;
    Repaint();
}

void TText::SetAutoSize(bool a)
{
    if (a == fAutoSize)
        return;
    fAutoSize = a;
    changed();
}

void TText::changed()
{
    // Fitted before the callback, so an owner that resizes itself reads the new size.
    fitSize();
    Repaint();
    if (OnShownChange)
        OnShownChange();
}

void TText::Resize()
{
    // With word wrap the height follows a new width.
    if (fAutoSize && fWordWrap)
        fitSize();
}

void TText::fitSize()
{
    if (!fAutoSize || fFitting)
        return;
    // Setting the size can lead back here through Resize, and the flag ends that round.
    fFitting = true;
    const TSizeF s = MeasureSize(fWordWrap ? Width() : 0);
    // Rounded up so the control is not smaller than its text: 14.2 becomes 15.
    const float h = float(std::ceil(s.height()));
    if (fWordWrap)
        SetHeight(h);
    else
        SetSize(float(std::ceil(s.width())), h);
    fFitting = false;
}

void TText::fitToRoom() const
{
    const TSizeF room(Width(), Height());
    TRoomFit& f = fRoomFit;
    if (f.valid && f.text == fDisplayText && f.font == fFont && f.room == room && f.wordWrap == fWordWrap &&
        f.trimming == fTrimming && f.autoSize == fAutoSize)
        return;
    // Stores the result for a text painted as it is set, so the early returns below leave a valid
    // answer. The values follow the order of TRoomFit's fields.
    f = {fDisplayText, fFont, room, fWordWrap, fTrimming, fAutoSize, true, fFont.Size, fWordWrap};
    if (fWordWrap || fAutoSize || fTrimming != TTextTrimming::None || room.width() <= 0 || room.height() <= 0 ||
        fDisplayText.trimmed().isEmpty())
        return;
    // Layout rounding: a text exactly as wide as its room measures a hair over.
    constexpr float kTolerance = 0.5f;
    // A single line is tested for width alone. A wrapped text must also keep within the height and
    // break between words.
    const auto fits = [&](float size, bool wrap) {
        TTextLayout::Params p;
        p.Text = fDisplayText;
        p.Font = fFont;
        p.Font.Size = size;
        p.Rect = TRectF(0, 0, wrap ? room.width() : 0, 0);
        p.WordWrap = wrap;
        p.HorzAlign = TTextAlign::Leading;
        p.VertAlign = TTextAlign::Leading;
        const TTextLayout layout(p);
        const TSizeF s = layout.TextSize();
        if (s.width() > room.width() + kTolerance)
            return false;
        return !wrap || (s.height() <= room.height() + kTolerance && !WrapCutsAWord(fDisplayText, layout));
    };
    if (fits(fFont.Size, false))
        return;
    // Goes down in steps of 5 %, trying one line before wrapping at each size. For a font of 20
    // the order is 20 wrapped, 19 on one line, 19 wrapped, and so on to 14. One line at full size
    // was tried above and is skipped.
    for (int step = 0; step <= 6; ++step) {
        const float size = fFont.Size * (1.0f - 0.05f * float(step));
        for (bool wrap : {false, true})
            if ((step > 0 || wrap) && fits(size, wrap)) {
                f.size = size;
                f.wrapped = wrap;
                return;
            }
    }
    // Nothing fitted: the text stays on one line at the smallest size, 14 for a font of 20, and is
    // wider than its room.
    f.size = fFont.Size * 0.7f;
}

float TText::ShownFontSize() const
{
    fitToRoom();
    return fRoomFit.size;
}

bool TText::ShownWordWrap() const
{
    fitToRoom();
    return fRoomFit.wrapped;
}

TTextLayout TText::Layout() const
{
    TTextLayout::Params p;
    p.Text = fDisplayText;
    p.Font = fFont;
    p.Font.Size = ShownFontSize();
    p.Rect = LocalRect();
    p.WordWrap = ShownWordWrap();
    p.Trimming = fTrimming;
    p.HorzAlign = fHorzAlign;
    p.VertAlign = fVertAlign;
    return TTextLayout(p);
}

// Measures in the font as set, not in the reduced size from ShownFontSize. A maxWidth of 0 or less
// turns wrapping off even when WordWrap is on.
TSizeF TText::MeasureSize(float maxWidth) const
{
    TTextLayout::Params p;
    p.Text = fDisplayText;
    p.Font = fFont;
    p.Rect = TRectF(0, 0, maxWidth > 0 ? maxWidth : 0, 0);
    p.WordWrap = fWordWrap && maxWidth > 0;
    p.HorzAlign = TTextAlign::Leading;
    p.VertAlign = TTextAlign::Leading;
    return TTextLayout(p).TextSize();
}

void TText::Paint(TCanvas& canvas)
{
    if (QPainter* p = canvas.Painter())
        Layout().Draw(*p, fColor, 1);
}
