#pragma once

#include "platform/gui/control.h"
#include "platform/gui/text.h"

class TStyleBook;

// A control whose look is a style of the style book: a small tree of
// primitives laid over the control's rect, below its own children. The style
// is StyleLookup, or the class's default ("TButton" -> "buttonstyle"); it is
// built between paints, dropped while the control is hidden and built again
// when it is shown. Parts are found by their StyleName.
class TStyledControl : public TControl
{
    LC_GUI_CLASS(TStyledControl)

public:
    explicit TStyledControl(TComponent* owner = nullptr);
    ~TStyledControl() override;

    const QString& StyleLookup() const { return fStyleLookup; }
    void SetStyleLookup(const QString& name);
    // "TButton" gives "buttonstyle".
    virtual QString DefaultStyleLookupName() const;
    // The name whose style is shown now (empty without a style).
    const QString& AppliedStyleName() const { return fAppliedName; }

    // The book styles come from; the built-in one when not set.
    void SetStyleBook(const TStyleBook* book);
    const TStyleBook& StyleBook() const;

    // The root of the style tree while a style is applied.
    TControl* ResourceLink() const { return fResource; }
    TComponent* FindStyleResource(const QString& styleName) override;
    // A part of class T; null when missing or of another class.
    template <class T>
    T* FindStyleResource(const QString& styleName)
    {
        return dynamic_cast<T*>(FindStyleResource(styleName));
    }
    template <class T>
    bool FindStyleResource(const QString& styleName, T*& out)
    {
        out = FindStyleResource<T>(styleName);
        return out != nullptr;
    }

    // Runs after a style was applied (screens bind their parts here).
    TNotifyEvent OnApplyStyleLookup;

protected:
    void ApplyStyle() override;
    void FreeStyle() override;
    void VisibleChanged() override;
    void DoRealign() override;
    void ChildAdded(TComponent* child) override;
    // Copies the control's state into the parts of a freshly applied style.
    virtual void StyleApplied() {}
    // Tells the style a trigger of this control changed.
    void TriggerStateChanged(const QString& trigger);

private:
    QString fStyleLookup;
    QString fAppliedName;
    const TStyleBook* fBook = nullptr;
    TControl* fResource = nullptr;
};

// A styled control with a text shown in its style's part "text".
class TTextControl : public TStyledControl
{
    LC_GUI_CLASS(TTextControl)

public:
    explicit TTextControl(TComponent* owner = nullptr);

    const QString& Text() const { return fText; }
    virtual void SetText(const QString& text);
    // Font family, size and colour of the text part; empty or 0 keeps the style's.
    const QString& FontFamily() const { return fFontFamily; }
    void SetFontFamily(const QString& family);
    float FontSize() const { return fFontSize; }
    void SetFontSize(float size);
    TAlphaColor FontColor() const { return fFontColor; }
    void SetFontColor(TAlphaColor c);
    TFontStyles FontStyle() const { return fFontStyle; }
    void SetFontStyle(TFontStyles s);
    bool WordWrap() const { return fWordWrap; }
    void SetWordWrap(bool w);
    // The width follows the shown text (translated, any font), never below
    // the width the control had when this was turned on, scaled with the
    // font where a smaller font size was set.
    void SetFitWidthToText(bool fit);

    // The style's text part, while a style is applied.
    TText* TextObject() { return FindStyleResource<TText>(QStringLiteral("text")); }

    TNotifyEvent OnChangeText;

protected:
    void StyleApplied() override;
    // What the text part shows (the edit shows bullets for a password).
    virtual QString ShownText() const { return fText; }
    void updateTextObject();

private:
    void fitWidthToText();

    QString fText;
    QString fFontFamily;
    float fFontSize = 0;
    TAlphaColor fFontColor = 0;
    TFontStyles fFontStyle;
    bool fFontStyleSet = false;
    bool fWordWrap = false;
    bool fFitWidth = false;
    float fFitMinWidth = 0;
    float fFitStyleFont = 0; // the style's font size, the minimum's scale
};

// Applies now every style still waiting in a tree (an offscreen render, a
// test); a shown form applies them by itself between paints.
void ApplyPendingStyles(TComponent* root);
