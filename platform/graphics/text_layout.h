#pragma once

#include "platform/graphics/canvas.h"

#include <QString>
#include <QStringList>
#include <vector>

class QPainter;

// Lines of a text laid out in a rectangle: word wrap, trimming with an
// ellipsis when the text does not fit, and the two alignments. Used by the
// canvas and the text control, which also reads its measured size.
class TTextLayout
{
public:
    struct Params
    {
        QString Text;
        TFont Font;
        TRectF Rect;          // where the text goes; its width bounds wrapping
        bool WordWrap = false;
        TTextTrimming Trimming = TTextTrimming::None;
        TTextAlign HorzAlign = TTextAlign::Leading;
        TTextAlign VertAlign = TTextAlign::Center;
    };

    TTextLayout() = default;
    explicit TTextLayout(const Params& params) { Layout(params); }

    void Layout(const Params& params);

    // The lines as they are shown (a trimmed line ends with "…").
    QStringList Lines() const;
    // Where the laid-out text lies, aligned within Rect.
    TRectF TextRect() const { return fTextRect; }
    // Width of the widest line and height of all lines.
    TSizeF TextSize() const { return fTextRect.size(); }
    bool Trimmed() const { return fTrimmed; }

    void Draw(QPainter& painter, TAlphaColor color, float opacity) const;

private:
    struct Line
    {
        QString text;
        TPointF pos; // top-left of the line
        double width = 0;
    };

    std::vector<Line> fLines;
    TRectF fTextRect;
    QFont fFont;
    double fAscent = 0;
    bool fTrimmed = false;
};
