/*
 * Hangs a style tree from the book under a control as its lowest child and keeps a text control's
 * settings in step with it. The setters for lookup and book only ask for a new style; ApplyStyle
 * later frees the old tree, builds the new one and lets StyleApplied copy the control's state into
 * it. As the tree goes and returns with visibility, that state lives in the control's own fields
 * and is written again after each build. ApplyPendingStyles runs the same step on demand for a
 * whole tree.
 */
#include "platform/gui/styled/styled_control.h"

#include "platform/gui/styled/animation.h"
#include "platform/gui/styled/style_book.h"

#include <algorithm>
#include <cmath>

namespace {

void applyTriggersNow(TComponent* root, TComponent* instance)
{
    root->ForEachInTree([instance](TComponent* c) {
        if (auto* a = dynamic_cast<TAnimation*>(c))
            a->ApplyTriggerNow(instance);
    });
}

} // namespace

const TClassInfo& TStyledControl::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TStyledControl>("TStyledControl", &TControl::StaticClassInfo())
            .Creatable()
            .String("StyleLookup", &TStyledControl::StyleLookup, &TStyledControl::SetStyleLookup)
            .Build();
    return info;
}

TStyledControl::TStyledControl(TComponent* owner) : TControl(owner)
{
    NeedStyleLookup();
}

TStyledControl::~TStyledControl()
{
    // Done here, while this class's part of the object still exists. The style tree is one of the
    // children, so the pointer is only cleared afterwards; deleting it as well would free it
    // twice.
    DestroyChildrenAndComponents();
    fResource = nullptr;
}

void TStyledControl::SetStyleLookup(const QString& name)
{
    if (name == fStyleLookup)
        return;
    fStyleLookup = name;
    NeedStyleLookup();
}

QString TStyledControl::DefaultStyleLookupName() const
{
    QString name = ClassName();
    if (name.startsWith(QLatin1Char('T')))
        name.remove(0, 1);
    return name.toLower() + QStringLiteral("style");
}

// The book is referenced, not owned, and has to outlive its use by this control. Null returns to
// the default book.
void TStyledControl::SetStyleBook(const TStyleBook* book)
{
    fBook = book;
    NeedStyleLookup();
}

const TStyleBook& TStyledControl::StyleBook() const
{
    return fBook ? *fBook : TStyleBook::Default();
}

// The root wins over parts of the same name, and among those the first one visited wins.
TComponent* TStyledControl::FindStyleResource(const QString& styleName)
{
    if (!fResource || styleName.isEmpty())
        return nullptr;
    if (fResource->StyleName().compare(styleName, Qt::CaseInsensitive) == 0)
        return fResource;
    TComponent* found = nullptr;
    fResource->ForEachInTree([&](TComponent* c) {
        if (!found && c != fResource && c->StyleName().compare(styleName, Qt::CaseInsensitive) == 0)
            found = c;
    });
    return found;
}

void TStyledControl::ApplyStyle()
{
    FreeStyle();
    if (!Visible())
        return; // built again when shown
    const TStyleBook& book = StyleBook();
    // A name the book does not have ends up at the class default, just as an empty one does.
    QString name = fStyleLookup;
    if (name.isEmpty() || !book.Contains(name))
        name = DefaultStyleLookupName();
    fResource = book.CreateStyle(name, nullptr);
    if (!fResource)
        return;
    fAppliedName = book.Resolve(name);
    fResource->SetAlign(TAlignLayout::None);
    fResource->SetHitTest(false);
    fResource->SetParent(this);
    // Needed because ChildAdded skips the style tree itself and only moves it down when other
    // children arrive.
    fResource->SetChildIndex(0);
    fResource->SetBounds(0, 0, Width(), Height());
    // State first, then triggers, then the event, so a handler finds the parts already filled in.
    StyleApplied();
    applyTriggersNow(fResource, this);
    if (OnApplyStyleLookup)
        OnApplyStyleLookup(this);
}

void TStyledControl::FreeStyle()
{
    if (!fResource)
        return;
    // The field is cleared before the delete, so a lookup made during the teardown finds no style
    // instead of a half-destroyed one.
    TControl* r = fResource;
    fResource = nullptr;
    fAppliedName.clear();
    delete r;
}

void TStyledControl::VisibleChanged()
{
    if (!Visible())
        FreeStyle();
    else
        NeedStyleLookup();
}

void TStyledControl::DoRealign()
{
    if (fResource)
        fResource->SetBounds(0, 0, Width(), Height());
    TControl::DoRealign();
}

void TStyledControl::ChildAdded(TComponent* child)
{
    TControl::ChildAdded(child);
    // the style stays below what the form adds
    if (fResource && child != fResource)
        fResource->SetChildIndex(0);
}

void TStyledControl::TriggerStateChanged(const QString& trigger)
{
    StartTriggerAnimation(trigger);
}

// --- TTextControl

const TClassInfo& TTextControl::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TTextControl>("TTextControl", &TStyledControl::StaticClassInfo())
            .String("Text", &TTextControl::Text, &TTextControl::SetText)
            .Float("FontSize", &TTextControl::FontSize, &TTextControl::SetFontSize, 0)
            .Color("FontColor", &TTextControl::FontColor, &TTextControl::SetFontColor, 0)
            .Set("FontStyle", [](const TTextControl& t) { return int(t.FontStyle().toInt()); },
                 [](TTextControl& t, int v) { t.SetFontStyle(TFontStyles::fromInt(v)); }, 0,
                 {"Bold", "Italic", "Underline", "StrikeOut"})
            .Bool("WordWrap", &TTextControl::WordWrap, &TTextControl::SetWordWrap, false)
            .Build();
    return info;
}

TTextControl::TTextControl(TComponent* owner) : TStyledControl(owner) {}

void TTextControl::SetText(const QString& text)
{
    if (text == fText)
        return;
    fText = text;
    updateTextObject();
    if (OnChangeText)
        OnChangeText(this);
}

void TTextControl::SetFontFamily(const QString& family)
{
    fFontFamily = family;
    updateTextObject();
}

void TTextControl::SetFontSize(float size)
{
    fFontSize = size;
    updateTextObject();
}

void TTextControl::SetFontColor(TAlphaColor c)
{
    fFontColor = c;
    updateTextObject();
}

void TTextControl::SetFontStyle(TFontStyles s)
{
    fFontStyle = s;
    // An empty set is a valid choice, so unlike size or colour it needs a flag to tell it from
    // "keep the style's".
    fFontStyleSet = true;
    updateTextObject();
}

void TTextControl::SetWordWrap(bool w)
{
    fWordWrap = w;
    updateTextObject();
}

void TTextControl::StyleApplied()
{
    updateTextObject();
}

void TTextControl::updateTextObject()
{
    TText* t = TextObject();
    if (!t)
        return;
    t->SetAutoTranslate(AutoTranslate());
    t->SetCaptionAmpersands(true);
    // Set before the text, so that the change of text below already refits the width.
    t->OnShownChange = [this] { fitWidthToText(); };
    t->SetText(ShownText());
    if (!fFontFamily.isEmpty())
        t->SetFontFamily(fFontFamily);
    if (fFontSize > 0)
        t->SetFontSize(fFontSize);
    if (fFontColor != 0)
        t->SetColor(fFontColor);
    if (fFontStyleSet)
        t->SetFontStyle(fFontStyle);
    if (fWordWrap)
        t->SetWordWrap(true);
    Repaint();
}

void TTextControl::SetFitWidthToText(bool fit)
{
    // Taken only when switching from off to on; a repeated call would otherwise make an already
    // widened control its own minimum.
    if (fit && !fFitWidth)
        fFitMinWidth = Width();
    fFitWidth = fit;
    fitWidthToText();
}

void TTextControl::fitWidthToText()
{
    TText* t = fFitWidth ? TextObject() : nullptr;
    if (!t)
        return;
    // The style's insets around its text part stay, with a little air.
    const float insets = std::max(0.0f, Width() - t->Width());
    // Example: control 100 wide, text part 80, so insets are 20; a text measuring 90.3 gives 91 +
    // 20 + 4 = 115.
    const float wanted = std::ceil(t->MeasureSize().width()) + insets + 4;
    if (fFitStyleFont <= 0 && fFontSize <= 0)
        fFitStyleFont = t->Font().Size;
    // Example: style font 16 and set size 12 give 0.75, so a minimum of 120 becomes 90. A larger
    // font never raises the minimum.
    const float scale = fFontSize > 0 && fFitStyleFont > 0 ? std::min(1.0f, fFontSize / fFitStyleFont) : 1.0f;
    const float width = std::max(fFitMinWidth * scale, wanted);
    if (std::abs(width - Width()) >= 0.5f)
        SetWidth(width);
}

void ApplyPendingStyles(TComponent* root)
{
    // A style may hold styled controls (a tile's zoom button): their styles
    // are pending once it is applied, so passes go on until none is, within a
    // bound against styles that hold themselves.
    for (int pass = 0; pass < 8; ++pass) {
        // Collected first and applied afterwards, as applying a style adds to the tree being
        // walked.
        std::vector<TControl*> pending;
        root->ForEachInTree([&](TComponent* c) {
            if (auto* ctl = dynamic_cast<TControl*>(c); ctl && ctl->StyleLookupNeeded())
                pending.push_back(ctl);
        });
        if (pending.empty())
            return;
        for (TControl* c : pending)
            c->ApplyStyleLookup();
    }
}
