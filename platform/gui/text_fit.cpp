#include "platform/gui/text_fit.h"

#include "platform/gui/control.h"
#include "platform/gui/form.h"
#include "platform/gui/text.h"

#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QTextBoundaryFinder>
#include <QTextLayout>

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


// Whether the font, or one it falls back on, draws the character. Asked once
// per font and character: a text layout per character is slow.
bool hasGlyph(const QFont& font, char32_t ucs4)
{
    static QMutex lock;
    static QHash<QString, QHash<char32_t, bool>> known;
    const QString key = font.key();
    {
        QMutexLocker g(&lock);
        const auto family = known.constFind(key);
        if (family != known.constEnd()) {
            const auto it = family->constFind(ucs4);
            if (it != family->constEnd())
                return *it;
        }
    }
    QTextLayout layout(QString::fromUcs4(&ucs4, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool drawn = false;
    bool boxed = false;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes()) {
            // Glyph 0 is every font's "missing glyph" box.
            boxed = boxed || glyph == 0;
            drawn = true;
        }
    drawn = drawn && !boxed;
    QMutexLocker g(&lock);
    known[key].insert(ucs4, drawn);
    return drawn;
}

} // namespace

bool ControlShown(const TControl& control)
{
    return shown(control);
}

QString ControlPath(const TComponent& component)
{
    return pathOf(component);
}

TTextLayout MeasuredLayout(const TText& text)
{
    // As TText::MeasureSize lays it out, in the font and wrapping its room
    // makes it painted with.
    TTextLayout::Params p;
    p.Text = text.DisplayText();
    p.Font = text.Font();
    p.Font.Size = text.ShownFontSize();
    p.Rect = TRectF(0, 0, text.ShownWordWrap() ? text.Width() : 0, 0);
    p.WordWrap = text.ShownWordWrap() && text.Width() > 0;
    p.HorzAlign = TTextAlign::Leading;
    p.VertAlign = TTextAlign::Leading;
    return TTextLayout(p);
}

bool WrapCutsAWord(const QString& text, const TTextLayout& layout)
{
    // The lines are the paragraphs' slices less their trailing blanks: each
    // one's end is found again in its paragraph.
    QString all = text;
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList paragraphs = all.split(u'\n');
    const QStringList lines = layout.Lines();
    qsizetype line = 0;
    for (const QString& para : paragraphs) {
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, para);
        qsizetype pos = 0;
        while (line < lines.size()) {
            const QString& shown = lines.at(line);
            if (!para.mid(pos).startsWith(shown))
                return false; // trimmed with an ellipsis: not a plain wrap
            ++line;
            pos += shown.size();
            // Blanks and the marks the layout drops end a line too.
            while (pos < para.size() && (para.at(pos).isSpace() || para.at(pos) == QChar(0x0002) ||
                                         para.at(pos).category() == QChar::Other_Format))
                ++pos;
            if (pos >= para.size())
                break;
            breaks.setPosition(int(pos));
            if (!breaks.isAtBoundary())
                return true;
        }
    }
    return false;
}

QString MissingGlyphs(const QString& text, const TFont& font)
{
    const QFont qfont = font.ToQFont();
    QList<char32_t> missing;
    for (char32_t c : text.toUcs4()) {
        // Nothing to draw: spaces and line ends, joiners, combining marks
        // (drawn with their letter) and the marks keeping equal translations
        // apart (the layout drops them). Other control characters are drawn
        // as boxes.
        const QChar::Category cat = QChar::category(c);
        if (QChar::isSpace(c) || c == 0x0002 || cat == QChar::Other_Format || cat == QChar::Separator_Line ||
            cat == QChar::Separator_Paragraph || cat == QChar::Mark_NonSpacing)
            continue;
        if (!missing.contains(c) && !hasGlyph(qfont, c))
            missing << c;
    }
    return QString::fromUcs4(missing.constData(), missing.size());
}

bool TextFits(const TText& text, TTextFitProblem* problem)
{
    const TSizeF room(text.Width(), text.Height());
    const TTextLayout layout = MeasuredLayout(text);
    const TSizeF needed = layout.TextSize();
    bool fits = needed.width() <= room.width() + kTolerance;
    // A single line is held to its width only, wrapped or not: a symbol's
    // fallback font may set it taller than its room without cutting it.
    if (text.ShownWordWrap() && layout.Lines().size() > 1)
        fits = fits && needed.height() <= room.height() + kTolerance;
    QString fault;
    if (text.ShownWordWrap() && WrapCutsAWord(text.DisplayText(), layout))
        fault = QStringLiteral("a word wider than the room");
    const QString missing = MissingGlyphs(text.DisplayText(), text.Font());
    if (!missing.isEmpty()) {
        QStringList codes;
        for (char32_t c : missing.toUcs4())
            codes << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
        fault = QStringLiteral("no installed font draws ") + codes.join(u' ');
    }
    fits = fits && fault.isEmpty();
    if (!fits && problem)
        *problem = {pathOf(text), text.DisplayText(), needed, room, fault};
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

std::vector<TTextFitProblem> TextsThatOverlap(TForm& form, TComponent* root)
{
    struct TShown
    {
        TText* text;
        TRectF painted;
    };
    std::vector<TShown> texts;
    (root ? root : &form)->ForEachInTree([&](TComponent* c) {
        auto* text = dynamic_cast<TText*>(c);
        if (!text || text->DisplayText().trimmed().isEmpty() || !shown(*text))
            return;
        const TRectF local = text->Layout().TextRect();
        const TRectF painted =
            TRectF(text->LocalToAbsolute(local.topLeft()), text->LocalToAbsolute(local.bottomRight())).normalized();
        // What takes the pointer at the text's centre is the text or holds
        // it; anything else but another text lies over it (a text over a
        // text is what is looked for).
        TControl* at = form.ObjectAtPoint(painted.center());
        while (at && at != text && dynamic_cast<TText*>(at))
            at = at->ParentControl();
        bool seen = !at;
        for (TControl* p = text; p && !seen; p = p->ParentControl())
            seen = p == at;
        if (seen && !painted.isEmpty())
            texts.push_back({text, painted});
    });
    std::vector<TTextFitProblem> problems;
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const TRectF both = texts[i].painted.intersected(texts[j].painted);
            // Lines set edge to edge touch by a rounding.
            if (both.width() <= 1 || both.height() <= 1)
                continue;
            const TText& a = *texts[i].text;
            const TText& b = *texts[j].text;
            problems.push_back({pathOf(a), a.DisplayText(), {}, {},
                                QStringLiteral("drawn over %1 \"%2\"").arg(pathOf(b), b.DisplayText())});
        }
    return problems;
}

double ShownTextsWidth(TComponent* root)
{
    double width = 0;
    if (root)
        root->ForEachInTree([&](TComponent* c) {
            auto* text = dynamic_cast<TText*>(c);
            if (text && !text->DisplayText().trimmed().isEmpty() && shown(*text))
                width += text->MeasureSize().width();
        });
    return width;
}

QString DescribeTextFit(const std::vector<TTextFitProblem>& problems)
{
    QStringList lines;
    for (const TTextFitProblem& p : problems) {
        if (p.Needed.isEmpty() && p.Room.isEmpty()) {
            lines << QStringLiteral("%1: \"%2\": %3").arg(p.Name, QString(p.Text).replace(u'\n', QStringLiteral("\\n")), p.Fault);
            continue;
        }
        lines << QStringLiteral("%1: \"%2\" needs %3 x %4, has %5 x %6")
                     .arg(p.Name, QString(p.Text).replace(u'\n', QStringLiteral("\\n")))
                     .arg(double(p.Needed.width()), 0, 'f', 1)
                     .arg(double(p.Needed.height()), 0, 'f', 1)
                     .arg(double(p.Room.width()), 0, 'f', 1)
                     .arg(double(p.Room.height()), 0, 'f', 1) +
                     (p.Fault.isEmpty() ? QString() : QStringLiteral(": ") + p.Fault);
    }
    return lines.join(u'\n');
}
