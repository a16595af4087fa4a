#include "platform/gui/text_fit.h"

#include "platform/gui/control.h"
#include "platform/gui/text.h"

namespace {

// Layout rounding: a text exactly as wide as its room measures a hair over.
constexpr float kTolerance = 0.5f;

// Visible, and not placed outside what a clipping parent shows (the pages
// of a tab control other than the active one lie beside it).
bool shown(const TControl& control)
{
    const TRectF rect = control.AbsoluteRect();
    for (const TControl* c = &control; c; c = c->ParentControl()) {
        if (!c->Visible())
            return false;
        if (c != &control && (c->ClipChildren() || !c->ParentControl()) && !rect.intersects(c->AbsoluteRect()))
            return false;
    }
    return true;
}

QString pathOf(const TComponent& component)
{
    QStringList names;
    for (const TComponent* c = &component; c; c = c->Parent()) {
        const QString& name = !c->Name().isEmpty() ? c->Name() : c->StyleName();
        if (!name.isEmpty())
            names.prepend(name);
    }
    return names.isEmpty() ? component.ClassName() : names.join(u'/');
}

} // namespace

bool TextFits(const TText& text, TTextFitProblem* problem)
{
    const TSizeF room(text.Width(), text.Height());
    const TSizeF needed = text.MeasureSize(text.WordWrap() ? room.width() : 0);
    bool fits = needed.width() <= room.width() + kTolerance;
    if (text.WordWrap())
        fits = fits && needed.height() <= room.height() + kTolerance;
    if (!fits && problem)
        *problem = {pathOf(text), text.DisplayText(), needed, room};
    return fits;
}

std::vector<TTextFitProblem> TextsThatDoNotFit(TComponent* root)
{
    std::vector<TTextFitProblem> problems;
    if (!root)
        return problems;
    root->ForEachInTree([&](TComponent* c) {
        auto* text = dynamic_cast<TText*>(c);
        if (!text || text->DisplayText().trimmed().isEmpty() || !shown(*text))
            return;
        TTextFitProblem p;
        if (!TextFits(*text, &p))
            problems.push_back(std::move(p));
    });
    return problems;
}

QString DescribeTextFit(const std::vector<TTextFitProblem>& problems)
{
    QStringList lines;
    for (const TTextFitProblem& p : problems)
        lines << QStringLiteral("%1: \"%2\" needs %3 x %4, has %5 x %6")
                     .arg(p.Name, QString(p.Text).replace(u'\n', QStringLiteral("\\n")))
                     .arg(double(p.Needed.width()), 0, 'f', 1)
                     .arg(double(p.Needed.height()), 0, 'f', 1)
                     .arg(double(p.Room.width()), 0, 'f', 1)
                     .arg(double(p.Room.height()), 0, 'f', 1);
    return lines.join(u'\n');
}
