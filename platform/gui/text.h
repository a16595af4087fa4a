#pragma once

#include <functional>

#include "platform/graphics/canvas.h"
#include "platform/graphics/text_layout.h"
#include "platform/gui/control.h"

// A text painted in the control's rect, with the layer's text layout (word
// wrap, trimming, alignments). With automatic translation on, it shows the
// translation of its text by the process-wide translation procedure.
class TText : public TControl
{
    LC_GUI_CLASS(TText)

public:
    explicit TText(TComponent* owner = nullptr);

    const QString& Text() const { return fText; }
    void SetText(const QString& text);
    // What is painted: the translation of Text, or Text itself.
    const QString& DisplayText() const { return fDisplayText; }

    const TFont& Font() const { return fFont; }
    void SetFont(const TFont& font);
    void SetFontFamily(const QString& family);
    void SetFontSize(float size);
    void SetFontStyle(TFontStyles style);
    TAlphaColor Color() const { return fColor; }
    void SetColor(TAlphaColor c);
    TTextAlign HorzTextAlign() const { return fHorzAlign; }
    void SetHorzTextAlign(TTextAlign a);
    TTextAlign VertTextAlign() const { return fVertAlign; }
    void SetVertTextAlign(TTextAlign a);
    bool WordWrap() const { return fWordWrap; }
    void SetWordWrap(bool w);
    TTextTrimming Trimming() const { return fTrimming; }
    void SetTrimming(TTextTrimming t);
    // The control's size follows the text: its height with word wrap (the
    // width stays), both sides without.
    bool AutoSize() const { return fAutoSize; }
    void SetAutoSize(bool a);
    // A control's caption: "&&" shows as one "&" (the form files write an
    // ampersand so, as accelerator marks would take a single one).
    void SetCaptionAmpersands(bool c);

    // After the shown text or its font changed (the owner may resize).
    std::function<void()> OnShownChange;

    // The text laid out in the control's rect, as it is painted.
    TTextLayout Layout() const;
    // A one-line text wider than its room is painted wrapped when the room
    // holds its lines without cutting a word, else in a smaller font (down
    // to 70 %, wrapped again where that fits): what the room shows of it.
    // Auto-sized and trimmed texts are painted as they are set.
    float ShownFontSize() const;
    bool ShownWordWrap() const;
    // Size of the text laid out without limit (word wrap within maxWidth when
    // maxWidth > 0).
    TSizeF MeasureSize(float maxWidth = 0) const;

    void Retranslate() override;

protected:
    void Paint(TCanvas& canvas) override;
    void Resize() override;

private:
    void changed();
    void fitSize();
    QString shownOf(const QString& text) const;
    void fitToRoom() const;

    QString fText;
    QString fDisplayText;
    TFont fFont;
    TAlphaColor fColor = TAlphaColors::Black;
    TTextAlign fHorzAlign = TTextAlign::Center;
    TTextAlign fVertAlign = TTextAlign::Center;
    bool fWordWrap = true;
    TTextTrimming fTrimming = TTextTrimming::None;
    bool fAutoSize = false;
    bool fFitting = false;
    bool fCaptionAmpersands = false;

    // What fitToRoom found, for the text, font and room it was found for.
    struct TRoomFit
    {
        QString text;
        TFont font;
        TSizeF room;
        bool wordWrap = false;
        TTextTrimming trimming = TTextTrimming::None;
        bool autoSize = false;
        bool valid = false;
        float size = 0;
        bool wrapped = false;
    };
    mutable TRoomFit fRoomFit;
};
