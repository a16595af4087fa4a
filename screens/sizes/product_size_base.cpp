/*
 * Works out where the size tiles of one page go and applies the result to the tile controls. The
 * two layout functions handle plain numbers; a page gathers its own tiles, passes their product
 * sizes in, and copies the returned rectangles back by index, so both lists must keep one order.
 * The step class creates these pages and holds the phone drawing, which a page fetches through its
 * controller the first time it lays out scaled products side by side.
 */
#include "screens/sizes/product_size_base.h"

#include "foundation/tools/image_tools.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/svg_image.h"

#include <algorithm>
#include <cmath>

// ------------------------------------------------------------------ layouts

TProductSizeLayout ProductSizeLayoutHorizontal(const TSizeF& area, int perPage, const std::vector<QSize>& products,
                                               float extH, bool withPhone)
{
    TProductSizeLayout out;
    // A full page holds perPage tiles and the phone, so there are perPage + 2 gaps counting both
    // edges. With an area 1280 wide and three tiles, 1280 - 5 * 35 leaves 1105.
    const float availW = float(area.width()) - float(perPage + 2) * kSizeTileGap;
    float sumW = 0;
    // Starting from the phone's height keeps the phone inside the area even when every product is
    // shorter than it.
    float maxH = kPhoneHeightMm;
    for (const QSize& p : products) {
        sumW += float(p.width());
        maxH = std::max(maxH, float(p.height()));
    }
    out.maxH = maxH;
    // Reached for an empty list as well as for products without width. It also keeps tiles empty,
    // so callers must test laidOut before indexing.
    if (sumW == 0)
        return out;
    const float availH = float(area.height()) - extH;
    // Few tiles are drawn as if the page were full, so that a lone size
    // keeps the scale of its neighbours on full pages.
    if (products.size() == 2)
        sumW = float(std::nearbyint(double(sumW) * 1.5)); // the default rounding: halves to even
    else if (products.size() == 1)
        sumW = sumW * 3;
    // The phone's width counts even when withPhone is false, so the scale does not depend on
    // whether the phone is shown.
    sumW += kPhoneWidthMm;
    out.sumW = sumW;
    const float margin = maxH / 12;
    // Pixels per millimetre, taken from the tighter of the two directions. For one 100 x 150
    // product, availH 325 and availW 1105, sumW is 358 and margin 12.5, so height gives 325 /
    // 162.5 = 2 and width about 3.09; 2 wins.
    const float scale = std::min(availH / (maxH + margin), availW / sumW);
    out.scale = scale;
    // Centres the row, then shifts it right by half a scaled margin. In the same example the spare
    // width is 1105 - 716 = 389 and x0 is (389 - 25) / 2 + 25 = 207.
    const float x0 =
        availW - sumW * scale > 0 ? (availW - sumW * scale - margin * scale) / 2 + margin * scale : 0;
    const float y0 = std::max(0.0f, (availH - maxH * scale) / 2);
    out.bottomLine = y0 + maxH * scale;
    float x = x0 + kSizeTileGap;
    if (withPhone) {
        const float w = kPhoneWidthMm * scale;
        const float h = kPhoneHeightMm * scale;
        out.phone = TRectF(x, out.bottomLine - h, w, h);
        x += w + kSizeTileGap;
    }
    for (const QSize& p : products) {
        const float w = float(p.width()) * scale;
        const float h = float(p.height()) * scale + extH;
        // The shared line is the picture's bottom, not the tile's: extH hangs below it. With y0
        // 12.5, scale 2 and maxH 150, a product 100 high starts at 112.5 and its picture ends at
        // 312.5, which is bottomLine.
        out.tiles.emplace_back(x, y0 + (maxH - float(p.height())) * scale, w, h);
        x += w + kSizeTileGap;
    }
    out.laidOut = true;
    return out;
}

std::vector<TRectF> ProductSizeLayoutVertical(const TSizeF& area, int perPage, const std::vector<QSize>& products,
                                              float extH)
{
    std::vector<TRectF> out;
    const int per = std::max(perPage, 1);
    // Ten pixels separate the boxes and border both ends. Height 790, three tiles and extH 50 give
    // (790 - 150 - 40) / 3 = 200; with only two products the boxes then grow to 300.
    float boxH = (float(area.height()) - float(per) * extH - float(per + 1) * 10) / float(per);
    if (int(products.size()) < per)
        boxH *= 1.5f;
    float y = 10;
    const float areaW = float(area.width());
    for (const QSize& p : products) {
        float w = areaW - 20;
        float h = boxH;
        // A product without a usable size has no aspect ratio, so it keeps the whole box. Every
        // product still yields a rectangle, which layoutVertical relies on when it indexes the
        // result.
        if (p.width() > 0 && p.height() > 0 && w > 0 && h > 0)
            TImageTools::AspectRatioSizeCoerceF(w, h, float(p.width()), float(p.height()));
        out.emplace_back((areaW - w) / 2, y + (boxH - h) / 2, w, h + extH);
        y += boxH + extH + 10;
    }
    return out;
}

// ------------------------------------------------------------------ tile

const TClassInfo& TProductSizeButton::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TProductSizeButton>("TProductSizeButton", &TCtrlPagingTileChoiceButton::StaticClassInfo())
            .Build();
    return info;
}

TProductSizeButton::TProductSizeButton(TRSFmxSVGDocument* defaultImage, const QString& dfltStyle)
    : TCtrlPagingTileChoiceButton(defaultImage, dfltStyle)
{
}

// ------------------------------------------------------------------ page

const TClassInfo& TProductSizePage::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TProductSizePage>("TProductSizePage", &TCtrlPagingTileChoicePage::StaticClassInfo()).Build();
    return info;
}

TProductSizePage::TProductSizePage(TCtrlPagingTileChoiceScrollBox* scrollBox, int pageNo)
    : TCtrlPagingTileChoicePage(scrollBox, pageNo)
{
}

std::vector<TCtrlPagingTileChoiceButton*> TProductSizePage::PageTiles() const
{
    const TPagingTileList& all = Tiles();
    const int per = fScrollBox->ItemPerPage();
    // Pages count from 1. With four tiles a page and ten in the list, page 3 covers indices 8 to
    // 9, because last is cut to the list's end; an empty list makes last -1 and the loop does not
    // run.
    const int first = per * (fPageNo - 1);
    const int last = std::min(first + per - 1, int(all.size()) - 1);
    std::vector<TCtrlPagingTileChoiceButton*> out;
    for (int i = first; i <= last; ++i)
        out.push_back(all[std::size_t(i)]);
    return out;
}

void TProductSizePage::buttonsLayout()
{
    if (!fbVertScroll)
        layoutHorizontal();
    else if (!fbScaledProducts)
        layoutVertical();
}

void TProductSizePage::layoutHorizontal()
{
    // The phone is created once and reused by later layouts. Without a controller of the expected
    // class it gets a null document.
    if (fbScaledProducts && !fSvgImageIphone5) {
        auto* ctrl = dynamic_cast<TCtrlProductSizeBase*>(Controller());
        fSvgImageIphone5 = new TRSSVGImage(this);
        fSvgImageIphone5->SetHitTest(false);
        fSvgImageIphone5->SetSVGDocument(ctrl ? ctrl->PhoneDocument() : nullptr);
        fSvgImageIphone5->SetParent(this);
    }
    const std::vector<TCtrlPagingTileChoiceButton*> tiles = PageTiles();
    std::vector<QSize> products;
    // Here a tile's x() and y() carry the product's width and height, not a position on screen.
    for (const TCtrlPagingTileChoiceButton* t : tiles)
        products.emplace_back(t->x(), t->y());
    const TProductSizeLayout layout = ProductSizeLayoutHorizontal(
        TSizeF(Width(), Height()), fScrollBox->ItemPerPage(), products, ExternalHeight(), fSvgImageIphone5 != nullptr);
    // Leaves the tiles' bounds and visibility as they were; going on would index an empty
    // rectangle list.
    if (!layout.laidOut)
        return;
    if (fSvgImageIphone5 && layout.phone) {
        const TRectF& r = *layout.phone;
        fSvgImageIphone5->SetBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const TRectF& r = layout.tiles[i];
        tiles[i]->SetVisible(true);
        tiles[i]->SetBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
        if (!tiles[i]->Parent())
            tiles[i]->SetParent(this);
    }
}

void TProductSizePage::layoutVertical()
{
    const std::vector<TCtrlPagingTileChoiceButton*> tiles = PageTiles();
    std::vector<QSize> products;
    for (const TCtrlPagingTileChoiceButton* t : tiles)
        products.emplace_back(t->x(), t->y());
    const std::vector<TRectF> rects =
        ProductSizeLayoutVertical(TSizeF(Width(), Height()), fScrollBox->ItemPerPage(), products, ExternalHeight());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const TRectF& r = rects[i];
        tiles[i]->SetVisible(true);
        tiles[i]->SetBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
        // The text gets the page's width, although the tile itself may have been narrowed to its
        // product's proportions.
        tiles[i]->setTextAndDescMinWidth(Width());
        if (!tiles[i]->Parent())
            tiles[i]->SetParent(this);
    }
}

// ------------------------------------------------------------------ step

void TCtrlProductSizeBase::BindFields(TFieldBinder& b)
{
    TCtrlPagingTileChoiceBase::BindFields(b);
    LC_BIND(b, svgDocAppleIphone5);
    LC_BIND(b, PanelPopupProductInfo);
    LC_BIND(b, PanelPopupProductZoom);
}

TCtrlPagingTileChoicePage* TCtrlProductSizeBase::pageCreate(TCtrlPagingTileChoiceScrollBox* scrollBox, int pageNo)
{
    return new TProductSizePage(scrollBox, pageNo);
}
