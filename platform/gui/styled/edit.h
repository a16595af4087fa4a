#pragma once

#include "platform/gui/styled/styled_control.h"
#include "platform/gui/styled/virtual_keyboard.h"

// A single-line text field. Its style shows the text in part "text", the
// hint (TextPrompt) in part "prompt" while the text is empty, and the caret
// in part "caret" while focused. Every change of the text (typing, deleting,
// input-method commits, SetText) passes through one setter: it reports the
// new text to a macro recorder, then OnChangeTracking runs; OnChange runs
// when the field is left or Enter is pressed and the text differs from what
// it was at the last OnChange.
class TEdit : public TStyledControl, public IVirtualKeyboardField
{
    LC_GUI_CLASS(TEdit)

public:
    explicit TEdit(TComponent* owner = nullptr);

    const QString& Text() const { return fText; }
    void SetText(const QString& text);
    const QString& TextPrompt() const { return fPrompt; }
    void SetTextPrompt(const QString& p);
    bool Password() const { return fPassword; }
    void SetPassword(bool p);
    int MaxLength() const { return fMaxLength; } // 0: no limit
    void SetMaxLength(int n) { fMaxLength = std::max(0, n); }
    bool ReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool r) { fReadOnly = r; }
    TVirtualKeyboardType KeyboardType() const override { return fKeyboardType; }
    void SetKeyboardType(TVirtualKeyboardType t) { fKeyboardType = t; }
    TImeMode ImeMode() const override { return fImeMode; }
    void SetImeMode(TImeMode m) { fImeMode = m; }
    // Font of the text part; an empty family, a size of 0 or a colour of 0
    // keeps the style's.
    const QString& FontFamily() const { return fFontFamily; }
    void SetFontFamily(const QString& family);
    float FontSize() const { return fFontSize; }
    void SetFontSize(float size);
    TFontStyles FontStyle() const { return fFontStyle; }
    void SetFontStyle(TFontStyles style);
    TAlphaColor FontColor() const { return fFontColor; }
    void SetFontColor(TAlphaColor c);

    int CaretPosition() const { return fCaret; }
    void SetCaretPosition(int pos);
    // The selected span (Ctrl+A selects the whole text); typing or deleting
    // replaces it, moving the caret or a new text drops it.
    int SelStart() const { return fSelStart; }
    int SelLength() const { return fSelLength; }
    QString SelText() const { return fText.mid(fSelStart, fSelLength); }
    void SelectAll();
    // Text being composed by an input method, not yet part of Text.
    const QString& PreeditText() const { return fPreedit; }
    // What the text part shows: bullets for a password, the composition at the caret.
    QString DisplayText() const;

    TNotifyEvent OnChange;
    TNotifyEvent OnChangeTracking;

    void InputMethod(QInputMethodEvent& event) override;
    QVariant InputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void KeyDown(quint16& key, QChar& keyChar, TShiftState shift) override;
    void DoEnter() override;
    void DoExit() override;
    void StyleApplied() override;
    void DoRealign() override;
    // Enter in a memo breaks the line.
    virtual bool Multiline() const { return false; }
    void insertText(const QString& s);
    void updateParts();

private:
    void setTextInternal(const QString& text, int caret);
    void changeDone();
    // The text without the selected span, the caret where it began.
    QString withoutSelection(int& caret) const;
    void updateSelectionMark(TText* text);

    QString fText;
    QString fFontFamily;
    float fFontSize = 0;
    TFontStyles fFontStyle;
    bool fFontStyleSet = false;
    TAlphaColor fFontColor = 0;
    QString fPrompt;
    QString fPreedit;
    QString fTextAtLastChange;
    bool fPassword = false;
    int fMaxLength = 0;
    bool fReadOnly = false;
    TVirtualKeyboardType fKeyboardType = TVirtualKeyboardType::Default;
    TImeMode fImeMode = TImeMode::imDontCare;
    int fCaret = 0;
    int fSelStart = 0;
    int fSelLength = 0;
    TControl* fSelectionMark = nullptr; // owned by the field, over the text part
};

// Several lines; wraps at the width with WordWrap. The style's text part is
// aligned to the top left unless told otherwise.
class TMemo : public TEdit
{
    LC_GUI_CLASS(TMemo)

public:
    explicit TMemo(TComponent* owner = nullptr);

    bool WordWrap() const { return fWordWrap; }
    void SetWordWrap(bool w);
    QStringList Lines() const { return Text().split(QLatin1Char('\n')); }
    TTextAlign HorzTextAlign() const { return fHorzAlign; }
    TTextAlign VertTextAlign() const { return fVertAlign; }
    void SetTextAlign(TTextAlign horz, TTextAlign vert);

protected:
    bool Multiline() const override { return true; }
    void StyleApplied() override;

private:
    bool fWordWrap = true;
    TTextAlign fHorzAlign = TTextAlign::Leading;
    TTextAlign fVertAlign = TTextAlign::Leading;
};
