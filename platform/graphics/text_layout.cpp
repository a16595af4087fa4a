/*
 * Breaks a text into lines, trims them to a rectangle and paints them. Layout does all the
 * measuring: it splits the text into paragraphs, wraps them, drops lines that do not fit the
 * height, shortens those that are too wide and aligns the rest. It keeps the font, the ascent and
 * the placed lines, which Draw and Lines only read, so it must run before them and again when a
 * parameter changes. Without trimming, text may extend beyond the rectangle.
 */
#include "platform/graphics/text_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kEllipsis = QString(QChar(0x2026));

struct RawLine
{
    QString text;
};

QString trimRight(const QString& s)
{
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

std::vector<RawLine> breakLines(const QStringList& paragraphs, const QFont& font, bool wordWrap,
                                double width)
{
    std::vector<RawLine> lines;
    // Without wrapping the width is practically unlimited; with it, the floor of 1 keeps zero or
    // negative widths out of the layout.
    const double lineWidth = wordWrap ? std::max(1.0, width) : 1e9;
    for (int p = 0; p < paragraphs.size(); ++p) {
        const QString& para = paragraphs.at(p);
        // An empty paragraph still takes up a line, so "a\n\nb" gives three.
        if (para.isEmpty()) {
            lines.push_back({QString()});
            continue;
        }
        QTextLayout layout(para, font);
        QTextOption option;
        option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                    : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            const int start = line.textStart();
            const int end = start + line.textLength();
            // Spaces left at a break would count in the measured width and shift centred or
            // trailing lines.
            lines.push_back({trimRight(para.mid(start, end - start))});
        }
        layout.endLayout();
    }
    return lines;
}

// The text cut so that it and an ellipsis fit in width; `force` adds the
// ellipsis even to a text that fits (more text followed it).
QString elide(const QString& s, TTextTrimming trimming, const QFontMetricsF& fm, double width,
              bool force)
{
    if (!force && fm.horizontalAdvance(s) <= width)
        return s;
    // Drops one word per pass: "one two three" is tried whole with the ellipsis, then as "one
    // two", then as "one". If even the first word is too wide, the cut by characters below takes
    // over.
    if (trimming == TTextTrimming::Word) {
        QString cut = s;
        for (;;) {
            const QString candidate = trimRight(cut) + kEllipsis;
            if (fm.horizontalAdvance(candidate) <= width)
                return candidate;
            const int space = int(cut.lastIndexOf(QLatin1Char(' ')));
            if (space <= 0)
                break;
            cut = cut.left(space);
        }
    }
    for (int n = int(s.size()); n > 0; --n) {
        const QString candidate = trimRight(s.left(n)) + kEllipsis;
        if (fm.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    // Returned even when it is wider than the width itself, so a trimmed line is never blank.
    return kEllipsis;
}

}

void TTextLayout::Layout(const Params& params)
{
    fLines.clear();
    fTrimmed = false;
    fFont = params.Font.ToQFont();
    const QFontMetricsF fm(fFont);
    fAscent = fm.ascent();
    const double lineStep = fm.lineSpacing();
    const TRectF& rect = params.Rect;

    if (params.Text.isEmpty()) {
        fTextRect = TRectF(rect.topLeft(), TSizeF(0, 0));
        return;
    }

    QString text = params.Text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The marks that keep equal translations apart are no part of the wording;
    // a fallback font would draw them as boxes.
    text.remove(QChar(0x0002));
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    std::vector<RawLine> raw = breakLines(paragraphs, fFont, params.WordWrap, rect.width());

    const bool trims = params.Trimming != TTextTrimming::None;
    if (trims && rect.height() > 0) {
        // The small addend keeps rounding from losing a line when the height is an exact multiple
        // of the step. At least one line stays, even in a rectangle lower than a line.
        const auto fit = std::max<size_t>(1, size_t(std::floor(rect.height() / lineStep + 1e-6)));
        if (raw.size() > fit) {
            raw.resize(fit);
            RawLine& last = raw.back();
            last.text = elide(last.text, params.Trimming, fm, rect.width(), true);
            fTrimmed = true;
        }
    }
    if (trims && rect.width() > 0) {
        for (RawLine& line : raw) {
            // A last line already cut above comes back unchanged here.
            const QString shown = elide(line.text, params.Trimming, fm, rect.width(), false);
            if (shown != line.text) {
                line.text = shown;
                fTrimmed = true;
            }
        }
    }

    const double height = double(raw.size()) * lineStep;
    double y = rect.top();
    // A block taller than the rectangle starts above its top: 40 high in 20 begins 10 higher.
    if (params.VertAlign == TTextAlign::Center)
        y = rect.top() + (rect.height() - height) / 2;
    else if (params.VertAlign == TTextAlign::Trailing)
        y = rect.bottom() - height;

    double minX = std::numeric_limits<double>::max();
    double maxX = std::numeric_limits<double>::lowest();
    for (const RawLine& r : raw) {
        Line line;
        line.text = r.text;
        line.width = fm.horizontalAdvance(r.text);
        double x = rect.left();
        if (params.HorzAlign == TTextAlign::Center)
            x = rect.left() + (rect.width() - line.width) / 2;
        else if (params.HorzAlign == TTextAlign::Trailing)
            x = rect.right() - line.width;
        line.pos = TPointF(x, y);
        y += lineStep;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + line.width);
        fLines.push_back(line);
    }
    // There is a first line here: empty text has returned early, and each paragraph yields at
    // least one line. The width comes from the lines, not from the rectangle.
    fTextRect = TRectF(minX, fLines.front().pos.y(), maxX - minX, height);
}

QStringList TTextLayout::Lines() const
{
    QStringList out;
    for (const Line& l : fLines)
        out << l.text;
    return out;
}

void TTextLayout::Draw(QPainter& painter, TAlphaColor color, float opacity) const
{
    if (fLines.empty())
        return;
    const qreal oldOpacity = painter.opacity();
    // Multiplied into the painter's own opacity, so fading set by the caller still counts; it is
    // put back at the end, while font and pen stay changed.
    painter.setOpacity(oldOpacity * std::clamp(opacity, 0.0f, 1.0f));
    painter.setFont(fFont);
    painter.setPen(ToQColor(color));
    // The stored positions are line tops, but drawText expects the baseline, hence the ascent.
    for (const Line& l : fLines)
        painter.drawText(TPointF(l.pos.x(), l.pos.y() + fAscent), l.text);
    painter.setOpacity(oldOpacity);
}
