#pragma once

#include <QColor>
#include <QFlags>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

// Geometry of the GUI layer is Qt's floating-point geometry: a rectangle's
// right edge is left + width, as the screens compute it.
using TPointF = QPointF;
using TSizeF = QSizeF;
using TRectF = QRectF;

// 0xAARRGGBB, the form every colour of the screens is written in.
using TAlphaColor = quint32;

namespace TAlphaColors {
constexpr TAlphaColor Null = 0x00000000;
constexpr TAlphaColor Black = 0xFF000000;
constexpr TAlphaColor White = 0xFFFFFFFF;
constexpr TAlphaColor Red = 0xFFFF0000;
constexpr TAlphaColor Green = 0xFF008000;
constexpr TAlphaColor Lime = 0xFF00FF00;
constexpr TAlphaColor Blue = 0xFF0000FF;
constexpr TAlphaColor Yellow = 0xFFFFFF00;
constexpr TAlphaColor Gray = 0xFF808080;
constexpr TAlphaColor Lightgray = 0xFFD3D3D3;
constexpr TAlphaColor Darkgray = 0xFFA9A9A9;
}

inline QColor ToQColor(TAlphaColor c)
{
    return QColor::fromRgba(c);
}

inline TAlphaColor FromQColor(const QColor& c)
{
    return c.rgba();
}

// A colour with its alpha multiplied by an opacity in [0, 1].
TAlphaColor MakeColorWithOpacity(TAlphaColor c, float opacity);

// Parses "#AARRGGBB", "#RRGGBB" or a colour name ("White", "Null", "claBlack");
// false when the text is none of these.
bool ParseAlphaColor(const QString& text, TAlphaColor& out);
QString AlphaColorToString(TAlphaColor c);

// Space around a control (margins) or inside it (padding).
struct TBounds
{
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;

    bool operator==(const TBounds&) const = default;
    bool IsEmpty() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
    TRectF Deflate(const TRectF& r) const
    {
        return r.adjusted(Left, Top, -Right, -Bottom);
    }
    TRectF Inflate(const TRectF& r) const
    {
        return r.adjusted(-Left, -Top, Right, Bottom);
    }
};

enum class TCorner { TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8 };
Q_DECLARE_FLAGS(TCorners, TCorner)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCorners)
constexpr TCorners AllCorners = TCorners(0xF);

enum class TSide { Top = 1, Left = 2, Bottom = 4, Right = 8 };
Q_DECLARE_FLAGS(TSides, TSide)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSides)
constexpr TSides AllSides = TSides(0xF);

enum class TCornerType { Round, Bevel };

enum class TTextAlign { Center, Leading, Trailing };
enum class TTextTrimming { None, Character, Word };

enum class TFontStyle { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

enum class TBrushKind { None, Solid, Gradient, Bitmap };
enum class TStrokeCap { Flat, Round };
enum class TStrokeJoin { Miter, Round, Bevel };
enum class TStrokeDash { Solid, Dash, Dot, DashDot, DashDotDot };
// How a bitmap brush covers the area it fills.
enum class TBrushWrapMode { Tile, Stretch };

// Mid-point of a rectangle, and a rectangle of a size centred on a point.
inline TPointF RectCenter(const TRectF& r)
{
    return r.center();
}
TRectF CenteredRect(const TPointF& center, const TSizeF& size);

// The largest size with the aspect ratio of `size` that fits in `box`; a size
// with no area gives an empty size.
TSizeF FitSize(const TSizeF& size, const TSizeF& box);
