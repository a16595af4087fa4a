#include "platform/gui/layout_check.h"

#include "platform/gui/shapes.h"
#include "platform/gui/styled/styled_control.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "platform/gui/text_fit.h"

namespace {

// A fill below this shows the screen under it through the text.
constexpr int kOpaqueAlpha = 0xE0;

bool opaqueOver(const TComponent* c, const TPointF& at)
{
    const auto* shape = dynamic_cast<const TShape*>(c);
    if (!shape || !shape->Visible() || shape->AbsoluteOpacity() < kOpaqueAlpha / 255.f)
        return false;
    const TBrush& fill = shape->Fill();
    if (fill.Kind == TBrushKind::None || (fill.Kind == TBrushKind::Solid && int(fill.Color >> 24) < kOpaqueAlpha))
        return false;
    return shape->AbsoluteRect().contains(at);
}

// Whether an opaque shape under the subtree's own children paints at `at`:
// the shape itself, or a control's style (laid below its children).
bool paintsBoxAt(const TComponent* c, const TPointF& at)
{
    if (opaqueOver(c, at))
        return true;
    const auto* styled = dynamic_cast<const TStyledControl*>(c);
    if (!styled || !styled->ResourceLink())
        return false;
    bool found = false;
    styled->ResourceLink()->ForEachInTree([&](TComponent* part) { found = found || opaqueOver(part, at); });
    return found;
}

// A box under the text: painted by one of its parents below the panel, or
// by a sibling of one of them painted before it; a panel of its own opaque
// fill (a popup over the whole window) is the box itself.
bool onABox(const TText& text, const TControl& panel)
{
    const TPointF at = text.AbsoluteRect().center();
    if (paintsBoxAt(&panel, at))
        return true;
    for (const TComponent* c = &text; c && c != &panel; c = c->Parent()) {
        const TComponent* parent = c->Parent();
        if (c != &text && paintsBoxAt(c, at))
            return true;
        if (!parent || parent == &panel)
            continue;
        for (const TComponent* sibling : parent->Children()) {
            if (sibling == c)
                break;
            if (opaqueOver(sibling, at))
                return true;
        }
    }
    return false;
}

// The control's own picture part: not one of a styled control inside its style.
TRSSVGImage* ownPicturePart(TStyledControl& styled)
{
    TRSSVGImage* found = nullptr;
    styled.ResourceLink()->ForEachInTree([&](TComponent* c) {
        auto* image = dynamic_cast<TRSSVGImage*>(c);
        if (found || !image || image->StyleName().compare(QLatin1String("image"), Qt::CaseInsensitive) != 0)
            return;
        const TComponent* owner = image->Parent();
        while (owner && owner != &styled && !dynamic_cast<const TStyledControl*>(owner))
            owner = owner->Parent();
        if (owner == &styled)
            found = image;
    });
    return found;
}

} // namespace

std::vector<TLayoutProblem> PopupTextsWithoutBox(TControl* panel)
{
    std::vector<TLayoutProblem> problems;
    if (!panel || !ControlShown(*panel))
        return problems;
    panel->ForEachInTree([&](TComponent* c) {
        auto* text = dynamic_cast<TText*>(c);
        if (!text || text->DisplayText().trimmed().isEmpty() || !ControlShown(*text) || onABox(*text, *panel))
            return;
        problems.push_back({ControlPath(*text), QStringLiteral("\"%1\" is drawn on no box of the popup")
                                                    .arg(QString(text->DisplayText()).replace(u'\n', u' '))});
    });
    return problems;
}

std::vector<TLayoutProblem> ButtonsWithoutPicture(TComponent* root)
{
    std::vector<TLayoutProblem> problems;
    if (!root)
        return problems;
    root->ForEachInTree([&](TComponent* c) {
        auto* styled = dynamic_cast<TStyledControl*>(c);
        if (!styled || !styled->ResourceLink() || !ControlShown(*styled))
            return;
        const TRSSVGImage* image = ownPicturePart(*styled);
        if (!image || !ControlShown(*image) || image->Width() <= 0 || image->Height() <= 0)
            return;
        if (image->SVGDocument() && !image->SVGDocument()->IsEmpty())
            return;
        problems.push_back({ControlPath(*styled), QStringLiteral("its style \"%1\" has a picture, none is shown")
                                                      .arg(styled->AppliedStyleName())});
    });
    return problems;
}

QString DescribeLayout(const std::vector<TLayoutProblem>& problems)
{
    QStringList lines;
    for (const TLayoutProblem& p : problems)
        lines << p.Name + QStringLiteral(": ") + p.Fault;
    return lines.join(u'\n');
}
