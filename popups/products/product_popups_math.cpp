/*
 * Pure calculations for both popups: fitting a product into its room, limiting the zoom and
 * choosing the arrangement. The callers pass in all sizes and apply the results to their controls.
 */
#include "popups/products/product_popups_math.h"

#include <algorithm>

TBounds ProductInfoPreviewMargins(float areaW, float areaH, float extH, const TSizeF& productMm)
{
    const float sx = float(productMm.width());
    const float sy = float(productMm.height());
    // The height is a divisor below, so 0 counts as sizeless as well.
    if (sx < 0 || sy <= 0)
        return TBounds{5, 5, 5, 5};
    const float roomW = areaW - 40;
    const float roomH = areaH - extH - 40;
    float w = 0;
    float h = 0;
    if (sx > sy) {
        w = roomW;
        h = roomW / sx * sy;
    } else {
        h = roomH;
        w = roomH / sy * sx;
    }
    // Reached when the area is narrow for its height: a square fitted to the height can be too
    // wide.
    if (w > roomW) {
        h = h / w * roomW;
        w = roomW;
    }
    // 120 × 100 in a room of 380 × 280 first gives 380 × 316.67, then 336 × 280.
    if (h > roomH) {
        w = w / h * roomH;
        h = roomH;
    }
    const float lr = (areaW - w) / 2;
    const float tb = (areaH - (h + extH)) / 2;
    return TBounds{lr, tb, lr, tb};
}

TProductZoomFit ProductZoomFit(float previewW, float previewH, float extH, const TSizeF& productMm, const TSizeF& box)
{
    TProductZoomFit fit{previewW, previewH, TBounds{5, 5, 5, 5}};
    const float pw = float(productMm.width());
    const float ph = float(productMm.height());
    if (pw < 0 || ph <= 0)
        return fit;
    const float aw = previewW - 40;
    const float ah = previewH - extH - 40;
    float t = 0;
    float u = 0;
    if (pw > ph) {
        t = aw;
        u = aw / pw * ph;
    } else {
        u = ah;
        t = ah / ph * pw;
    }
    if (t > aw) {
        u = u / t * aw;
        t = aw;
    }
    float b = t;
    float c = u;
    if (u > ah) {
        b = t / u * ah;
        c = ah;
    }
    const float full = c + extH;
    // Trims empty room but keeps at least the box: a product 693.33 wide in a 1,280 preview gives
    // 713.33 with a box of 640.
    if (fit.width > b + 20)
        fit.width = std::max(b + 20, float(box.width()));
    if (fit.height > full + 20)
        fit.height = std::max(full + 20, float(box.height()));
    const float lr = (fit.width - b) / 2;
    const float tb = (fit.height - full) / 2;
    fit.margins = TBounds{lr, tb, lr, tb};
    return fit;
}

float ProductZoomLimit(quint32 maxBitmapSize, const TSizeF& box, float zoomPercent, float maxZoomOk)
{
    const float limit = float(maxBitmapSize) - 20;
    const float z = zoomPercent / 100;
    const float w = float(box.width()) * z;
    const float h = float(box.height()) * z;
    if (box.width() <= 0 || box.height() <= 0 || (w <= limit && h <= limit))
        return 0;
    const float highest = 100 * std::min(limit / float(box.width()), limit / float(box.height()));
    // A cap not below maxZoomOk yields 0, so callers can retry without looping.
    return highest > 100 && highest < maxZoomOk ? highest : 0;
}

float ProductZoomAfterPaintFailure(float maxZoomOk, float lastZoom)
{
    if (maxZoomOk <= 100 || lastZoom <= 100)
        return maxZoomOk;
    // Taken from the smaller value: 175 after a failure at 200 gives 150.
    return std::max(100.0f, std::min(maxZoomOk, lastZoom) - 25);
}

TProductZoomArrangement ProductZoomArrangementFor(float panelWidth)
{
    TProductZoomArrangement a;
    // The defaults of the struct are the wide arrangement; 800 itself is still narrow.
    if (panelWidth <= 800) {
        a.narrow = true;
        a.groupBoxMargin = 5;
        a.trackBarAreaLeftMargin = 0;
        a.trackBarWidth = 90;
        a.trackShown = false;
    }
    return a;
}
