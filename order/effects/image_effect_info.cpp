/*
 * Derives the frame rectangle, its centre, the visible shift and the load size from one
 * placement's sizes, zooms and offset. frameRect caches its result, so dst has to be set before
 * the first call that reaches it.
 */
#include "order/effects/image_effect_info.h"

#include "foundation/tools/image_tools.h"

TImageEffectInfo::TImageEffectInfo()
{
    Reset();
}

void TImageEffectInfo::Reset()
{
    opLimit = TImageEffectFrameLimit::StayFillIn;
    angle = 0;
    zoomUser = 1;
    zoomFillInStart = 1;
    offset = QPointF(0, 0);
}

QRectF TImageEffectInfo::frameRect()
{
    // Negated tests also catch NaN sizes, and an empty dst is computed again on the next call.
    if (!(frameRectCalc.width() > 0) || !(frameRectCalc.height() > 0))
        frameRectCalc = QRectF(0, 0, dst.width(), dst.height());
    return frameRectCalc;
}

QPointF TImageEffectInfo::frameCenter()
{
    if (DstOriginCustom)
        return DstOrigin;
    return frameRect().center();
}

QPointF TImageEffectInfo::offsetCalc()
{
    const QRectF r = frameRect();
    const double z = ZoomCalc();
    // Offset 10 in a frame 200 wide at zoom 1.5 gives 10 * 200 / 100 * 1.5 = 30.
    return QPointF(offset.x() * r.width() / 100 * z, offset.y() * r.height() / 100 * z);
}

QSizeF TImageEffectInfo::RecommandedSourceSize(const QSizeF& imgSize) const
{
    float w = float(src.width() * zoomUser);
    float h = float(src.height() * zoomUser);
    const float iw = float(imgSize.width());
    const float ih = float(imgSize.height());
    if (iw <= 0 || ih <= 0)
        return QSizeF(w, h);
    TImageTools::AspectRatioSizeCoerceMinF(w, h, iw, ih);
    if (w > iw || h > ih) {
        // Never more than the picture has: the largest such size inside it.
        const float rw = w, rh = h;
        w = iw;
        h = ih;
        TImageTools::AspectRatioSizeCoerceF(w, h, rw, rh);
    }
    return QSizeF(w, h);
}
