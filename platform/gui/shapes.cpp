#include "platform/gui/shapes.h"

#include <algorithm>

namespace {

const QStringList kBrushKinds = {"None", "Solid", "Gradient", "Bitmap"};

}

// --- TLayout

const TClassInfo& TLayout::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TLayout>("TLayout", &TControl::StaticClassInfo()).Creatable().Build();
    return info;
}

TLayout::TLayout(TComponent* owner) : TControl(owner)
{
    SetHitTest(false);
}

// --- TShape

const TClassInfo& TShape::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TShape>("TShape", &TControl::StaticClassInfo())
            .Enum("Fill.Kind", [](const TShape& s) { return s.Fill().Kind; }, &TShape::SetFillKind,
                  TBrushKind::Solid, kBrushKinds)
            .Color("Fill.Color", [](const TShape& s) { return s.Fill().Color; }, &TShape::SetFillColor,
                   0xFFE0E0E0)
            .Enum("Stroke.Kind", [](const TShape& s) { return s.Stroke().Kind; }, &TShape::SetStrokeKind,
                  TBrushKind::Solid, kBrushKinds)
            .Color("Stroke.Color", [](const TShape& s) { return s.Stroke().Color; },
                   &TShape::SetStrokeColor, TAlphaColors::Black)
            .Float("Stroke.Thickness", [](const TShape& s) { return s.Stroke().Thickness; },
                   &TShape::SetStrokeThickness, 1)
            .Enum("Stroke.Cap", [](const TShape& s) { return s.Stroke().Cap; }, &TShape::setStrokeCap,
                  TStrokeCap::Flat, {"Flat", "Round"})
            .Enum("Stroke.Join", [](const TShape& s) { return s.Stroke().Join; }, &TShape::setStrokeJoin,
                  TStrokeJoin::Miter, {"Miter", "Round", "Bevel"})
            .Enum("Stroke.Dash", [](const TShape& s) { return s.Stroke().Dash; }, &TShape::setStrokeDash,
                  TStrokeDash::Solid, {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"})
            .Build();
    return info;
}

TShape::TShape(TComponent* owner) : TControl(owner) {}

void TShape::SetFill(const TBrush& fill)
{
    fFill = fill;
    Repaint();
}

void TShape::SetFillColor(TAlphaColor c)
{
    fFill.Color = c;
    Repaint();
}

void TShape::SetFillKind(TBrushKind k)
{
    fFill.Kind = k;
    Repaint();
}

void TShape::SetStroke(const TStrokeBrush& stroke)
{
    fStroke = stroke;
    Repaint();
}

void TShape::SetStrokeColor(TAlphaColor c)
{
    fStroke.Color = c;
    Repaint();
}

void TShape::SetStrokeKind(TBrushKind k)
{
    fStroke.Kind = k;
    Repaint();
}

void TShape::SetStrokeThickness(float t)
{
    fStroke.Thickness = std::max(0.0f, t);
    Repaint();
}

void TShape::setStrokeCap(TStrokeCap c)
{
    fStroke.Cap = c;
    Repaint();
}

void TShape::setStrokeJoin(TStrokeJoin j)
{
    fStroke.Join = j;
    Repaint();
}

void TShape::setStrokeDash(TStrokeDash d)
{
    fStroke.Dash = d;
    Repaint();
}

TRectF TShape::ShapeRect() const
{
    if (!fStroke.IsVisible() || fStroke.Thickness <= 0)
        return LocalRect();
    const double half = fStroke.Thickness / 2.0;
    return LocalRect().adjusted(half, half, -half, -half);
}

// --- TRectangle

const TClassInfo& TRectangle::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TRectangle>("TRectangle", &TShape::StaticClassInfo())
            .Creatable()
            .Float("XRadius", &TRectangle::XRadius, &TRectangle::SetXRadius, 0)
            .Float("YRadius", &TRectangle::YRadius, &TRectangle::SetYRadius, 0)
            .Set("Corners", [](const TRectangle& r) { return int(r.Corners().toInt()); },
                 [](TRectangle& r, int v) { r.SetCorners(TCorners::fromInt(v)); }, 0xF,
                 {"TopLeft", "TopRight", "BottomLeft", "BottomRight"})
            .Enum("CornerType", &TRectangle::CornerType, &TRectangle::SetCornerType, TCornerType::Round,
                  {"Round", "Bevel"})
            .Set("Sides", [](const TRectangle& r) { return int(r.Sides().toInt()); },
                 [](TRectangle& r, int v) { r.SetSides(TSides::fromInt(v)); }, 0xF,
                 {"Top", "Left", "Bottom", "Right"})
            .Build();
    return info;
}

TRectangle::TRectangle(TComponent* owner) : TShape(owner) {}

void TRectangle::SetXRadius(float r)
{
    fXRadius = r;
    Repaint();
}

void TRectangle::SetYRadius(float r)
{
    fYRadius = r;
    Repaint();
}

void TRectangle::SetCorners(TCorners c)
{
    fCorners = c;
    Repaint();
}

void TRectangle::SetCornerType(TCornerType t)
{
    fCornerType = t;
    Repaint();
}

void TRectangle::SetSides(TSides s)
{
    fSides = s;
    Repaint();
}

void TRectangle::Paint(TCanvas& canvas)
{
    const TRectF r = ShapeRect();
    canvas.Fill() = fFill;
    canvas.FillRect(r, fXRadius, fYRadius, fCorners, 1, fCornerType);
    canvas.Stroke() = fStroke;
    canvas.DrawRectSides(r, fXRadius, fYRadius, fCorners, 1, fSides, fCornerType);
}

// --- TLine

const TClassInfo& TLine::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TLine>("TLine", &TShape::StaticClassInfo())
                                       .Creatable()
                                       .Enum("LineType", &TLine::LineType, &TLine::SetLineType,
                                             TLineType::Diagonal,
                                             {"Diagonal", "Top", "Left", "Bottom", "Right"})
                                       .Build();
    return info;
}

TLine::TLine(TComponent* owner) : TShape(owner) {}

void TLine::SetLineType(TLineType t)
{
    fLineType = t;
    Repaint();
}

void TLine::Paint(TCanvas& canvas)
{
    const TRectF r = ShapeRect();
    canvas.Stroke() = fStroke;
    switch (fLineType) {
    case TLineType::Diagonal:
        canvas.DrawLine(r.topLeft(), r.bottomRight(), 1);
        break;
    case TLineType::Top:
        canvas.DrawLine(r.topLeft(), r.topRight(), 1);
        break;
    case TLineType::Left:
        canvas.DrawLine(r.topLeft(), r.bottomLeft(), 1);
        break;
    case TLineType::Bottom:
        canvas.DrawLine(r.bottomLeft(), r.bottomRight(), 1);
        break;
    case TLineType::Right:
        canvas.DrawLine(r.topRight(), r.bottomRight(), 1);
        break;
    }
}

// --- TEllipse

const TClassInfo& TEllipse::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TEllipse>("TEllipse", &TShape::StaticClassInfo()).Creatable().Build();
    return info;
}

TEllipse::TEllipse(TComponent* owner) : TShape(owner) {}

bool TEllipse::PointInObjectLocal(float x, float y) const
{
    if (Width() <= 0 || Height() <= 0)
        return false;
    const double rx = Width() / 2.0, ry = Height() / 2.0;
    const double dx = (x - rx) / rx, dy = (y - ry) / ry;
    return dx * dx + dy * dy <= 1.0;
}

void TEllipse::Paint(TCanvas& canvas)
{
    const TRectF r = ShapeRect();
    canvas.Fill() = fFill;
    canvas.FillEllipse(r, 1);
    canvas.Stroke() = fStroke;
    canvas.DrawEllipse(r, 1);
}
