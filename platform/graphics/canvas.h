#pragma once

#include "platform/graphics/bitmap.h"
#include "platform/graphics/matrix.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QString>
#include <vector>

class QPainter;

using TPathData = QPainterPath;

struct TGradientPoint
{
    TAlphaColor Color = TAlphaColors::Black;
    float Offset = 0;
};

// A linear gradient; start and stop are relative to the filled area (0..1).
struct TGradient
{
    QList<TGradientPoint> Points;
    TPointF StartPosition{0, 0};
    TPointF StopPosition{0, 1};
};

class TBrush
{
public:
    TBrush() = default;
    TBrush(TBrushKind kind, TAlphaColor color) : Kind(kind), Color(color) {}

    TBrushKind Kind = TBrushKind::Solid;
    TAlphaColor Color = TAlphaColors::White;
    TGradient Gradient;
    QImage BitmapImage;
    TBrushWrapMode WrapMode = TBrushWrapMode::Tile;

    bool IsVisible() const { return Kind != TBrushKind::None; }
};

class TStrokeBrush : public TBrush
{
public:
    TStrokeBrush() : TBrush(TBrushKind::Solid, TAlphaColors::Black) {}
    TStrokeBrush(TBrushKind kind, TAlphaColor color) : TBrush(kind, color) {}

    float Thickness = 1;
    TStrokeCap Cap = TStrokeCap::Flat;
    TStrokeJoin Join = TStrokeJoin::Miter;
    TStrokeDash Dash = TStrokeDash::Solid;
};

// Sizes are in pixels of the drawing surface, as the screens give them.
struct TFont
{
    QString Family; // empty: the application's default family
    float Size = 12;
    TFontStyles Style;

    bool operator==(const TFont&) const = default;
    QFont ToQFont() const;
};

// The path of a rectangle whose listed corners are rounded (or cut) by the radii.
TPathData RectPath(const TRectF& rect, float xRadius, float yRadius, TCorners corners,
                   TCornerType cornerType);

// Drawing with a fill brush, a stroke brush and a font, as the screens paint.
// Either wraps a painter that is already open (a control's paint), or owns the
// painter of a bitmap between BeginScene and EndScene.
class TCanvas
{
public:
    explicit TCanvas(QPainter* painter);
    explicit TCanvas(QImage* target);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    bool BeginScene();
    void EndScene();
    bool InScene() const { return fPainter != nullptr; }

    TBrush& Fill() { return fFill; }
    TStrokeBrush& Stroke() { return fStroke; }
    TFont& Font() { return fFont; }

    // A token for RestoreState, which brings back matrix, clip, brushes and font.
    int SaveState();
    void RestoreState(int state);

    TMatrix Matrix() const;
    void SetMatrix(const TMatrix& m);
    // Applies m before the current matrix: m works in the current coordinates.
    void MultiplyMatrix(const TMatrix& m);
    void IntersectClipRect(const TRectF& rect);
    void ExcludeClipRect(const TRectF& rect);

    void Clear(TAlphaColor color);
    void ClearRect(const TRectF& rect, TAlphaColor color);

    void FillRect(const TRectF& rect, float xRadius, float yRadius, TCorners corners, float opacity,
                  TCornerType cornerType = TCornerType::Round);
    void DrawRect(const TRectF& rect, float xRadius, float yRadius, TCorners corners, float opacity,
                  TCornerType cornerType = TCornerType::Round);
    // Strokes only the given sides; partial sides are drawn as straight lines.
    void DrawRectSides(const TRectF& rect, float xRadius, float yRadius, TCorners corners,
                       float opacity, TSides sides, TCornerType cornerType = TCornerType::Round);
    void FillEllipse(const TRectF& rect, float opacity);
    void DrawEllipse(const TRectF& rect, float opacity);
    void DrawLine(const TPointF& p1, const TPointF& p2, float opacity);
    void FillPath(const TPathData& path, float opacity);
    void DrawPath(const TPathData& path, float opacity);

    // Text in the fill colour, laid out inside rect.
    void FillText(const TRectF& rect, const QString& text, bool wordWrap, float opacity,
                  TTextAlign horzAlign, TTextAlign vertAlign = TTextAlign::Center,
                  TTextTrimming trimming = TTextTrimming::None);
    // Sets rect to where FillText would put the text.
    void MeasureText(TRectF& rect, const QString& text, bool wordWrap, TTextAlign horzAlign,
                     TTextAlign vertAlign) const;
    float TextWidth(const QString& text) const;
    float TextHeight(const QString& text) const;

    void DrawBitmap(const TBitmap& bitmap, const TRectF& srcRect, const TRectF& dstRect,
                    float opacity, bool highSpeed = false);

    // The painter of the scene; null outside a bitmap's scene.
    QPainter* Painter() const { return fPainter; }

private:
    struct State
    {
        TBrush fill;
        TStrokeBrush stroke;
        TFont font;
    };

    bool strokeVisible() const;
    void fillShape(const TPathData& path, float opacity);
    void strokeShape(const TPathData& path, float opacity);

    QPainter* fPainter = nullptr;
    QImage* fTarget = nullptr;
    bool fOwnsPainter = false;
    TBrush fFill;
    TStrokeBrush fStroke;
    TFont fFont;
    std::vector<State> fStates;
};

// Opens a bitmap's scene for the scope of a block.
class TCanvasScene
{
public:
    explicit TCanvasScene(TCanvas& canvas) : fCanvas(canvas), fOpen(canvas.BeginScene()) {}
    ~TCanvasScene()
    {
        if (fOpen)
            fCanvas.EndScene();
    }
    bool IsOpen() const { return fOpen; }

private:
    TCanvas& fCanvas;
    bool fOpen;
};

// Saves the canvas state for the scope of a block.
class TCanvasStateGuard
{
public:
    explicit TCanvasStateGuard(TCanvas& canvas) : fCanvas(canvas), fState(canvas.SaveState()) {}
    ~TCanvasStateGuard() { fCanvas.RestoreState(fState); }

private:
    TCanvas& fCanvas;
    int fState;
};
