#pragma once

#include "platform/graphics/graphic_types.h"

// The arithmetic of the product information and zoom popups, apart from
// any control. Sizes are in millimetres where they are a product's, else in
// control units; a product size below 0 means the product has none.

// The preview tile's margins inside a W × H preview area: the product
// fitted keeping its proportions with 20 around it, its text lines (extH)
// below; 5 all round for a sizeless product.
TBounds ProductInfoPreviewMargins(float areaW, float areaH, float extH, const TSizeF& productMm);

// The zoom popup's preview: its size and the copy's margins in it.
struct TProductZoomFit
{
    float width = 0;
    float height = 0;
    TBounds margins;
};
// W × H is the zoomed preview, box the scroll box's size.
TProductZoomFit ProductZoomFit(float previewW, float previewH, float extH, const TSizeF& productMm, const TSizeF& box);

// The highest zoom (percent) a renderer with the given largest bitmap side
// draws for a box at the zoom asked; 0 when the zoom asked fits.
float ProductZoomLimit(quint32 maxBitmapSize, const TSizeF& box, float zoomPercent, float maxZoomOk);
// The highest trusted zoom after a paint failure at lastZoom.
float ProductZoomAfterPaintFailure(float maxZoomOk, float lastZoom);

// The zoom popup's arrangement for a background panel's width.
struct TProductZoomArrangement
{
    bool narrow = false;
    float groupBoxMargin = 50;
    float trackBarAreaLeftMargin = 130;
    float trackBarWidth = 250;
    bool trackShown = true;
};
TProductZoomArrangement ProductZoomArrangementFor(float panelWidth);
