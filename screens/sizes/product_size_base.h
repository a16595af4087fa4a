#pragma once

#include "screens/sizes/paging_tile_choice.h"

#include <QSize>
#include <optional>
#include <vector>

class TRSSVGImage;

// --- the layouts of a page of size tiles, apart from any control

// The phone beside the products on scaled pages, in millimetres.
constexpr float kPhoneWidthMm = 58;
constexpr float kPhoneHeightMm = 123;
constexpr float kSizeTileGap = 35;

struct TProductSizeLayout
{
    // False when the page's products have no width: nothing is placed.
    bool laidOut = false;
    float maxH = 0;
    float sumW = 0;
    float scale = 0;
    float bottomLine = 0;
    std::optional<TRectF> phone;
    std::vector<TRectF> tiles;
};
// Side by side, to one scale, every product's bottom (and the phone's) on
// one line and the text lines below it. perPage is the box's tiles a page.
TProductSizeLayout ProductSizeLayoutHorizontal(const TSizeF& area, int perPage, const std::vector<QSize>& products,
                                               float extH, bool withPhone);
// Stacked, each product as large as its box allows, centred in it.
std::vector<TRectF> ProductSizeLayoutVertical(const TSizeF& area, int perPage, const std::vector<QSize>& products,
                                              float extH);

// --- the controls

// A size tile: the product's filter values for the workflow data.
class TProductSizeButton : public TCtrlPagingTileChoiceButton
{
    LC_GUI_CLASS(TProductSizeButton)

public:
    TProductSizeButton(TRSFmxSVGDocument* defaultImage, const QString& dfltStyle);

    const QString& prefix() const { return fPrefix; }
    virtual void Setprefix(const QString& value) { fPrefix = value; }
    bool hideSizeTxt() const { return fHideSizeTxt; }
    void SethideSizeTxt(bool v) { fHideSizeTxt = v; }
    const QString& key() const { return fKey; }
    void Setkey(const QString& k) { fKey = k; }
    qint32 filterWidth() const { return fFilterWidth; }
    void SetfilterWidth(qint32 v) { fFilterWidth = v; }
    qint32 filterHeight() const { return fFilterHeight; }
    void SetfilterHeight(qint32 v) { fFilterHeight = v; }

protected:
    QString fPrefix;

private:
    bool fHideSizeTxt = false;
    QString fKey;
    qint32 fFilterWidth = 0;
    qint32 fFilterHeight = 0;
};

// A page of size tiles: its share of the list, to scale beside the phone
// (scaled boxes) or stacked (the mobile design).
class TProductSizePage : public TCtrlPagingTileChoicePage
{
    LC_GUI_CLASS(TProductSizePage)

public:
    TProductSizePage(TCtrlPagingTileChoiceScrollBox* scrollBox, int pageNo);

    void buttonsLayout() override;
    TRSSVGImage* PhoneImage() const { return fSvgImageIphone5; }
    // The list indices this page shows.
    std::vector<TCtrlPagingTileChoiceButton*> PageTiles() const;

private:
    void layoutHorizontal();
    void layoutVertical();

    TRSSVGImage* fSvgImageIphone5 = nullptr;
};

// The paged choice of product sizes every size step derives from.
class TCtrlProductSizeBase : public TCtrlPagingTileChoiceBase
{
public:
    using TCtrlPagingTileChoiceBase::TCtrlPagingTileChoiceBase;

    TCtrlPagingTileChoicePage* pageCreate(TCtrlPagingTileChoiceScrollBox* scrollBox, int pageNo) override;
    TControl* getPanelPopupZoom() const { return PanelPopupProductZoom; }
    TRSFmxSVGDocument* PhoneDocument() const { return svgDocAppleIphone5; }
    TControl* InfoPanel() const { return PanelPopupProductInfo; }

protected:
    void BindFields(TFieldBinder& binder) override;

    TRSFmxSVGDocument* svgDocAppleIphone5 = nullptr;
    TControl* PanelPopupProductInfo = nullptr;
    TControl* PanelPopupProductZoom = nullptr;
};
