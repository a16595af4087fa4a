/*
 * Draws shapes, text and bitmaps with QPainter, using the canvas's current fill, stroke and font.
 * The painter is either borrowed from the caller or created by BeginScene on a target image and
 * destroyed by EndScene; without one, drawing calls do nothing. Most shapes become a path that
 * goes to fillShape or strokeShape, which apply the opacity and fit the brush to the path's
 * bounds. SaveState and RestoreState keep the canvas's settings in step with the painter's own
 * stack of transform and clip.
 */
#include "platform/graphics/canvas.h"

#include "platform/graphics/text_layout.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Multiplies the painter's opacity for the length of a block and puts the old value back on every
// exit. Because it multiplies, drawing at 0.5 under an existing 0.5 gives 0.25.
class OpacityScope
{
public:
    OpacityScope(QPainter* p, float opacity) : fPainter(p), fOld(p->opacity())
    {
        p->setOpacity(fOld * std::clamp(opacity, 0.0f, 1.0f));
    }
    ~OpacityScope() { fPainter->setOpacity(fOld); }

private:
    QPainter* fPainter;
    qreal fOld;
};

// The area anchors gradients and pictures, so the same brush looks alike on a shape wherever it
// stands.
QBrush makeBrush(const TBrush& b, const TRectF& area)
{
    switch (b.Kind) {
    case TBrushKind::None:
        return Qt::NoBrush;
    case TBrushKind::Solid:
        return QBrush(ToQColor(b.Color));
    case TBrushKind::Gradient: {
        // Start and stop positions are fractions of the area: for an area at (10, 20) sized
        // 100x50, a stop of (1, 0) lies at (110, 20).
        const TPointF origin = area.topLeft();
        QLinearGradient g(origin + TPointF(b.Gradient.StartPosition.x() * area.width(),
                                           b.Gradient.StartPosition.y() * area.height()),
                          origin + TPointF(b.Gradient.StopPosition.x() * area.width(),
                                           b.Gradient.StopPosition.y() * area.height()));
        for (const TGradientPoint& p : b.Gradient.Points)
            g.setColorAt(std::clamp(double(p.Offset), 0.0, 1.0), ToQColor(p.Color));
        return QBrush(g);
    }
    case TBrushKind::Bitmap: {
        if (b.BitmapImage.isNull())
            return Qt::NoBrush;
        QBrush brush(b.BitmapImage);
        // A texture brush otherwise starts at the painter's origin; the shift makes it start at
        // the area's corner.
        QTransform t = QTransform::fromTranslate(area.left(), area.top());
        if (b.WrapMode == TBrushWrapMode::Stretch)
            t = QTransform::fromScale(area.width() / b.BitmapImage.width(),
                                      area.height() / b.BitmapImage.height())
                * t;
        brush.setTransform(t);
        return brush;
    }
    }
    return Qt::NoBrush;
}

Qt::PenStyle penStyle(TStrokeDash d)
{
    switch (d) {
    case TStrokeDash::Solid:
        return Qt::SolidLine;
    case TStrokeDash::Dash:
        return Qt::DashLine;
    case TStrokeDash::Dot:
        return Qt::DotLine;
    case TStrokeDash::DashDot:
        return Qt::DashDotLine;
    case TStrokeDash::DashDotDot:
        return Qt::DashDotDotLine;
    }
    return Qt::SolidLine;
}

Qt::PenJoinStyle penJoin(TStrokeJoin j)
{
    switch (j) {
    case TStrokeJoin::Miter:
        return Qt::MiterJoin;
    case TStrokeJoin::Round:
        return Qt::RoundJoin;
    case TStrokeJoin::Bevel:
        return Qt::BevelJoin;
    }
    return Qt::MiterJoin;
}

}

QFont TFont::ToQFont() const
{
    QFont f = Family.isEmpty() ? QGuiApplication::font() : QFont(Family);
    // Qt rejects pixel sizes of zero or less, so a size of 0.3, which rounds to 0, becomes 1.
    f.setPixelSize(std::max(1, int(std::lround(Size))));
    f.setBold(Style.testFlag(TFontStyle::Bold));
    f.setItalic(Style.testFlag(TFontStyle::Italic));
    f.setUnderline(Style.testFlag(TFontStyle::Underline));
    f.setStrikeOut(Style.testFlag(TFontStyle::StrikeOut));
    return f;
}

// Walks the outline clockwise from the top left, cutting or rounding the chosen corners. Anything
// other than the round type gives a straight cut.
TPathData RectPath(const TRectF& rect, float xRadius, float yRadius, TCorners corners,
                   TCornerType cornerType)
{
    TPathData path;
    // Radii stop at half a side so that neighbouring corners cannot overlap: 20 by 20 on a 40x30
    // rectangle becomes 20 by 15.
    const double xr = std::min<double>(xRadius, rect.width() / 2);
    const double yr = std::min<double>(yRadius, rect.height() / 2);
    if (xr <= 0 || yr <= 0 || corners == TCorners()) {
        path.addRect(rect);
        return path;
    }
    const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const bool round = cornerType == TCornerType::Round;
    const bool tl = corners.testFlag(TCorner::TopLeft);
    const bool tr = corners.testFlag(TCorner::TopRight);
    const bool br = corners.testFlag(TCorner::BottomRight);
    const bool bl = corners.testFlag(TCorner::BottomLeft);

    if (tl) {
        path.moveTo(l, t + yr);
        // arcTo takes the box of the whole ellipse, hence twice the radii, and a negative sweep
        // runs clockwise. From 180 degrees, the left point, -90 leads to the top point, where the
        // top edge begins.
        if (round)
            path.arcTo(TRectF(l, t, 2 * xr, 2 * yr), 180, -90);
        else
            path.lineTo(l + xr, t);
    } else {
        path.moveTo(l, t);
    }
    // Each edge stops one radius short when its far corner is shaped, which is exactly where the
    // following arc or cut starts.
    path.lineTo(tr ? r - xr : r, t);
    if (tr) {
        if (round)
            path.arcTo(TRectF(r - 2 * xr, t, 2 * xr, 2 * yr), 90, -90);
        else
            path.lineTo(r, t + yr);
    }
    path.lineTo(r, br ? b - yr : b);
    if (br) {
        if (round)
            path.arcTo(TRectF(r - 2 * xr, b - 2 * yr, 2 * xr, 2 * yr), 0, -90);
        else
            path.lineTo(r - xr, b);
    }
    path.lineTo(bl ? l + xr : l, b);
    if (bl) {
        if (round)
            path.arcTo(TRectF(l, b - 2 * yr, 2 * xr, 2 * yr), 270, -90);
        else
            path.lineTo(l, b - yr);
    }
    path.closeSubpath();
    return path;
}

// The painter stays the caller's: BeginScene finds it present and creates none, and the destructor
// does not delete it.
TCanvas::TCanvas(QPainter* painter) : fPainter(painter) {}

TCanvas::TCanvas(QImage* target) : fTarget(target) {}

TCanvas::~TCanvas()
{
    // Closes a scene left open, so the painter lets go of the image before the image can be
    // destroyed.
    if (fOwnsPainter)
        EndScene();
}

bool TCanvas::BeginScene()
{
    // Nested calls succeed but are not counted, so the first EndScene closes the scene for all of
    // them.
    if (fPainter)
        return true;
    if (!fTarget || fTarget->isNull())
        return false;
    fPainter = new QPainter;
    // On failure the painter is removed again; otherwise a later call would take it for an open
    // scene.
    if (!fPainter->begin(fTarget)) {
        delete fPainter;
        fPainter = nullptr;
        return false;
    }
    fOwnsPainter = true;
    fPainter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                             | QPainter::TextAntialiasing);
    return true;
}

void TCanvas::EndScene()
{
    if (!fOwnsPainter)
        return;
    // States not yet restored are dropped, and the current fill, stroke and font stay as last set.
    // Emptying the stack makes the next scene's tokens start at 0.
    fStates.clear();
    fPainter->end();
    delete fPainter;
    fPainter = nullptr;
    fOwnsPainter = false;
}

int TCanvas::SaveState()
{
    // The token is the stack depth before the push, so restoring to it also undoes everything
    // saved later.
    const int token = int(fStates.size());
    fStates.push_back({fFill, fStroke, fFont});
    if (fPainter)
        fPainter->save();
    return token;
}

void TCanvas::RestoreState(int state)
{
    // After tokens 0, 1 and 2, RestoreState(1) pops two entries and ends with the settings saved
    // under token 1. A token at or above the current depth does nothing.
    while (int(fStates.size()) > state && !fStates.empty()) {
        State& s = fStates.back();
        fFill = s.fill;
        fStroke = s.stroke;
        fFont = s.font;
        fStates.pop_back();
        if (fPainter)
            fPainter->restore();
    }
}

TMatrix TCanvas::Matrix() const
{
    return fPainter ? TMatrix(fPainter->worldTransform()) : TMatrix();
}

void TCanvas::SetMatrix(const TMatrix& m)
{
    if (fPainter)
        fPainter->setWorldTransform(m.ToQTransform());
}

void TCanvas::MultiplyMatrix(const TMatrix& m)
{
    if (fPainter)
        fPainter->setWorldTransform(m.ToQTransform(), true);
}

void TCanvas::IntersectClipRect(const TRectF& rect)
{
    // The rectangle is in current canvas coordinates. Clips here only shrink, and RestoreState
    // brings back a wider one.
    if (fPainter)
        fPainter->setClipRect(rect, Qt::IntersectClip);
}

void TCanvas::ExcludeClipRect(const TRectF& rect)
{
    if (!fPainter)
        return;
    TPathData all;
    // Qt has no clip operation for subtracting, so the hole is cut from a huge rectangle and the
    // rest is intersected with the current clip.
    all.addRect(TRectF(-1e7, -1e7, 2e7, 2e7));
    TPathData hole;
    hole.addRect(rect);
    fPainter->setClipPath(all.subtracted(hole), Qt::IntersectClip);
}

void TCanvas::Clear(TAlphaColor color)
{
    if (!fPainter)
        return;
    fPainter->save();
    // The rectangle is given in device pixels, so the transform must be off to cover the whole
    // target. The clip remains in force, and restore brings the transform back.
    fPainter->resetTransform();
    fPainter->setCompositionMode(QPainter::CompositionMode_Source);
    fPainter->fillRect(TRectF(0, 0, fPainter->device()->width(), fPainter->device()->height()),
                       ToQColor(color));
    fPainter->restore();
}

void TCanvas::ClearRect(const TRectF& rect, TAlphaColor color)
{
    if (!fPainter)
        return;
    fPainter->save();
    // Overwrites alpha instead of blending, and unlike Clear it follows the current transform.
    fPainter->setCompositionMode(QPainter::CompositionMode_Source);
    fPainter->fillRect(rect, ToQColor(color));
    fPainter->restore();
}

void TCanvas::fillShape(const TPathData& path, float opacity)
{
    if (!fPainter || !fFill.IsVisible())
        return;
    OpacityScope scope(fPainter, opacity);
    fPainter->fillPath(path, makeBrush(fFill, path.boundingRect()));
}

void TCanvas::strokeShape(const TPathData& path, float opacity)
{
    if (!strokeVisible())
        return;
    OpacityScope scope(fPainter, opacity);
    // The stroke is centred on the path, so a thickness of 3 reaches 1.5 to either side of it.
    QPen pen(makeBrush(fStroke, path.boundingRect()), fStroke.Thickness, penStyle(fStroke.Dash),
             fStroke.Cap == TStrokeCap::Round ? Qt::RoundCap : Qt::FlatCap, penJoin(fStroke.Join));
    fPainter->strokePath(path, pen);
}

void TCanvas::FillRect(const TRectF& rect, float xRadius, float yRadius, TCorners corners,
                       float opacity, TCornerType cornerType)
{
    if (!fPainter || !fFill.IsVisible())
        return;
    // Plain and evenly rounded solid rectangles are most of a screen: they take
    // Qt's direct paths instead of a general path fill.
    if (fFill.Kind == TBrushKind::Solid) {
        // One radius of zero is enough for square corners, the same rule RectPath uses.
        const bool square = xRadius <= 0 || yRadius <= 0 || corners == TCorners();
        if (square || (corners == AllCorners && cornerType == TCornerType::Round)) {
            OpacityScope scope(fPainter, opacity);
            if (square) {
                fPainter->fillRect(rect, ToQColor(fFill.Color));
                return;
            }
            // drawRoundedRect uses the painter's own pen and brush, so both are saved by hand and
            // put back; without NoPen it would add an outline.
            const QPen pen = fPainter->pen();
            const QBrush brush = fPainter->brush();
            fPainter->setPen(Qt::NoPen);
            fPainter->setBrush(ToQColor(fFill.Color));
            fPainter->drawRoundedRect(rect, std::min<double>(xRadius, rect.width() / 2),
                                      std::min<double>(yRadius, rect.height() / 2));
            fPainter->setPen(pen);
            fPainter->setBrush(brush);
            return;
        }
    }
    fillShape(RectPath(rect, xRadius, yRadius, corners, cornerType), opacity);
}

bool TCanvas::strokeVisible() const
{
    // Qt draws a pen of width 0 as a one pixel line, so zero thickness has to be excluded here.
    return fPainter && fStroke.IsVisible() && fStroke.Thickness > 0;
}

void TCanvas::DrawRect(const TRectF& rect, float xRadius, float yRadius, TCorners corners,
                       float opacity, TCornerType cornerType)
{
    if (!strokeVisible())
        return;
    strokeShape(RectPath(rect, xRadius, yRadius, corners, cornerType), opacity);
}

void TCanvas::DrawRectSides(const TRectF& rect, float xRadius, float yRadius, TCorners corners,
                            float opacity, TSides sides, TCornerType cornerType)
{
    if (!strokeVisible())
        return;
    // A full set of sides is one closed outline with joined and shaped corners. A partial set is
    // drawn as separate straight lines, without radii or joins.
    if (sides == AllSides) {
        DrawRect(rect, xRadius, yRadius, corners, opacity, cornerType);
        return;
    }
    TPathData path;
    auto side = [&](TSide s, TPointF a, TPointF b) {
        if (sides.testFlag(s)) {
            path.moveTo(a);
            path.lineTo(b);
        }
    };
    side(TSide::Top, rect.topLeft(), rect.topRight());
    side(TSide::Right, rect.topRight(), rect.bottomRight());
    side(TSide::Bottom, rect.bottomRight(), rect.bottomLeft());
    side(TSide::Left, rect.bottomLeft(), rect.topLeft());
    strokeShape(path, opacity);
}

void TCanvas::FillEllipse(const TRectF& rect, float opacity)
{
    TPathData path;
    path.addEllipse(rect);
    fillShape(path, opacity);
}

void TCanvas::DrawEllipse(const TRectF& rect, float opacity)
{
    TPathData path;
    path.addEllipse(rect);
    strokeShape(path, opacity);
}

void TCanvas::DrawLine(const TPointF& p1, const TPointF& p2, float opacity)
{
    TPathData path;
    path.moveTo(p1);
    path.lineTo(p2);
    strokeShape(path, opacity);
}

void TCanvas::FillPath(const TPathData& path, float opacity)
{
    fillShape(path, opacity);
}

void TCanvas::DrawPath(const TPathData& path, float opacity)
{
    strokeShape(path, opacity);
}

void TCanvas::FillText(const TRectF& rect, const QString& text, bool wordWrap, float opacity,
                       TTextAlign horzAlign, TTextAlign vertAlign, TTextTrimming trimming)
{
    if (!fPainter || !fFill.IsVisible())
        return;
    TTextLayout::Params p;
    p.Text = text;
    p.Font = fFont;
    p.Rect = rect;
    p.WordWrap = wordWrap;
    p.Trimming = trimming;
    p.HorzAlign = horzAlign;
    p.VertAlign = vertAlign;
    // Text takes the plain fill colour even when the fill is a gradient or a picture.
    TTextLayout(p).Draw(*fPainter, fFill.Color, opacity);
}

// Works without a painter. On entry rect is the space to lay the text out in, on return the area
// the text takes up.
void TCanvas::MeasureText(TRectF& rect, const QString& text, bool wordWrap, TTextAlign horzAlign,
                          TTextAlign vertAlign) const
{
    TTextLayout::Params p;
    p.Text = text;
    p.Font = fFont;
    p.Rect = rect;
    p.WordWrap = wordWrap;
    p.HorzAlign = horzAlign;
    p.VertAlign = vertAlign;
    rect = TTextLayout(p).TextRect();
}

float TCanvas::TextWidth(const QString& text) const
{
    // Without the marks that keep equal translations apart, as drawn.
    return float(QFontMetricsF(fFont.ToQFont()).horizontalAdvance(QString(text).remove(QChar(0x0002))));
}

float TCanvas::TextHeight(const QString& text) const
{
    TTextLayout::Params p;
    // An empty string is measured as a single space.
    p.Text = text.isEmpty() ? QStringLiteral(" ") : text;
    p.Font = fFont;
    return float(TTextLayout(p).TextSize().height());
}

void TCanvas::DrawBitmap(const TBitmap& bitmap, const TRectF& srcRect, const TRectF& dstRect,
                         float opacity, bool highSpeed)
{
    if (!fPainter || bitmap.IsEmpty())
        return;
    OpacityScope scope(fPainter, opacity);
    // Smoothing is switched off for high speed, and the previous hint is put back so that later
    // drawing is unaffected.
    const bool smooth = fPainter->testRenderHint(QPainter::SmoothPixmapTransform);
    fPainter->setRenderHint(QPainter::SmoothPixmapTransform, !highSpeed);
    fPainter->drawImage(dstRect, bitmap.Image(), srcRect);
    fPainter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}
