#pragma once

#include "platform/graphics/canvas.h"
#include "platform/gui/control.h"

// A control that only holds and places others: draws nothing, takes no hits.
class TLayout : public TControl
{
    LC_GUI_CLASS(TLayout)

public:
    explicit TLayout(TComponent* owner = nullptr);
};

// A control painted with a fill and a stroke. The stroke lies inside the
// control: the shape is the local rect less half the stroke on each side.
class TShape : public TControl
{
    LC_GUI_CLASS(TShape)

public:
    explicit TShape(TComponent* owner = nullptr);

    const TBrush& Fill() const { return fFill; }
    void SetFill(const TBrush& fill);
    void SetFillColor(TAlphaColor c);
    void SetFillKind(TBrushKind k);
    const TStrokeBrush& Stroke() const { return fStroke; }
    void SetStroke(const TStrokeBrush& stroke);
    void SetStrokeColor(TAlphaColor c);
    void SetStrokeKind(TBrushKind k);
    void SetStrokeThickness(float t);

    TRectF ShapeRect() const;

protected:
    void setStrokeCap(TStrokeCap c);
    void setStrokeJoin(TStrokeJoin j);
    void setStrokeDash(TStrokeDash d);

    TBrush fFill{TBrushKind::Solid, 0xFFE0E0E0};
    TStrokeBrush fStroke{TBrushKind::Solid, TAlphaColors::Black};
};

class TRectangle : public TShape
{
    LC_GUI_CLASS(TRectangle)

public:
    explicit TRectangle(TComponent* owner = nullptr);

    float XRadius() const { return fXRadius; }
    void SetXRadius(float r);
    float YRadius() const { return fYRadius; }
    void SetYRadius(float r);
    TCorners Corners() const { return fCorners; }
    void SetCorners(TCorners c);
    TCornerType CornerType() const { return fCornerType; }
    void SetCornerType(TCornerType t);
    // The sides the stroke is drawn on.
    TSides Sides() const { return fSides; }
    void SetSides(TSides s);

protected:
    void Paint(TCanvas& canvas) override;

private:
    float fXRadius = 0;
    float fYRadius = 0;
    TCorners fCorners = AllCorners;
    TCornerType fCornerType = TCornerType::Round;
    TSides fSides = AllSides;
};

enum class TLineType { Diagonal, Top, Left, Bottom, Right };

class TLine : public TShape
{
    LC_GUI_CLASS(TLine)

public:
    explicit TLine(TComponent* owner = nullptr);

    TLineType LineType() const { return fLineType; }
    void SetLineType(TLineType t);

protected:
    void Paint(TCanvas& canvas) override;

private:
    TLineType fLineType = TLineType::Diagonal;
};

class TEllipse : public TShape
{
    LC_GUI_CLASS(TEllipse)

public:
    explicit TEllipse(TComponent* owner = nullptr);

    // Hits only inside the ellipse, not in the corners of its rect.
    bool PointInObjectLocal(float x, float y) const override;

protected:
    void Paint(TCanvas& canvas) override;
};
