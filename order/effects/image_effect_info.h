#pragma once

#include "foundation/rtti/rtti.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>

// The edit operations of a picture use, in their saved order (the values are
// stored in order files).
LC_RTTI_ENUM(TImageEffectOpType, std::uint8_t, Move, Zoom, FillIn, FitIn, FramingFree, Rotate, Sepia,
             BlackAndWhite, OilPainting, Brightness, Lightness, RedEyes, RotateFrame, AspectRatioAdjust)

// How the picture must stay in its frame after moves and zooms.
LC_RTTI_ENUM(TImageEffectFrameLimit, std::uint8_t, StayFillIn, StayFitIn, StayFree)

// The placement of one picture in one frame during one rendering. One record
// uses one unit for the frame (millimetres, printer or output pixels).
class TImageEffectInfo
{
public:
    TImageEffectInfo();

    // Geometry back to the start of a replay; the sizes, flags and the cached
    // frame rectangle stay.
    void Reset();

    // (0, 0, dst) computed on first use and kept: a later change of dst does
    // not move it until ClearFrameRect.
    QRectF frameRect();
    void ClearFrameRect() { frameRectCalc = QRectF(); }
    QPointF frameCenter();
    QRectF sourceRect() const { return QRectF(0, 0, src.width(), src.height()); }
    QRectF sourceDrawRect() const { return sourceRect(); }
    QPointF sourceCenter() const { return sourceRect().center(); }
    QPointF sourceDrawCenter() const { return sourceDrawRect().center(); }
    float ZoomCalc() const { return zoomUser * zoomFillInStart; }
    // The visible shift in frame units.
    QPointF offsetCalc();
    // The size to load the picture at so that the zoomed picture keeps its
    // detail, never more than the picture has (imgSize).
    QSizeF RecommandedSourceSize(const QSizeF& imgSize) const;

    QSizeF dst;
    QSizeF src;
    float angle = 0;
    float zoomUser = 1;
    float zoomFillInStart = 1;
    // Percent of the frame, divided by ZoomCalc at the time it was set.
    QPointF offset;
    TImageEffectFrameLimit opLimit = TImageEffectFrameLimit::StayFillIn;
    bool fastRender = true;
    bool rotate90 = false;
    bool transparencyAllowed = true;
    QRectF frameRectCalc;
    bool srcAsDstOrigin = false;
    bool DstOriginCustom = false;
    QPointF DstOrigin;
};
