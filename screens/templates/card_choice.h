#pragma once

#include "order/bitmapcache/order_bitmap.h"
#include "order/main_observer.h"
#include "popups/products/ctrl_popup_product_info.h"
#include "screens/sizes/ctrl_product_size_print.h"
#include "screens/tiles/tile_choice_base.h"

#include <memory>

class TCanvas;
class TOrderImageBase;
class TTemplateProduct;
class TTemplateVandrelData;
class TWorkflowDataProductCard;
class Tirage2;

// A card theme tile: the theme's built-in picture through the bitmap cache,
// the placeholder picture while there is none.
class TProductThemeButton : public TProductButton, public IOrderBitmapNotif
{
    LC_GUI_CLASS(TProductThemeButton)

public:
    explicit TProductThemeButton(TRSFmxSVGDocument* defaultImage = nullptr);
    ~TProductThemeButton() override;

    IMainFrame* main() const { return fMain; }
    void Setmain(IMainFrame* main) { fMain = main; }
    qint32 themeId() const { return fThemeId; }
    void setThemeId(qint32 id);
    TOrderImageBase* ThemeImg() const { return fThemeImg; }
    TLayout* DrawLayout() const { return fDrawLayout; }

    void updateImage() override;
    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override { return this; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;

private:
    void layoutCardPaint(TCanvas& canvas);

    qint32 fThemeId = 0;
    TLayout* fDrawLayout = nullptr;
    TOrderImageBase* fThemeImg = nullptr; // the window's resource cache owns it
    IMainFrame* fMain = nullptr;
};

// The theme tiles' captions: cards take the themes below 100, designer prints
// those above; any other id gets no tile (an empty caption).
QString CardThemeCaption(bool designerPrint, qint32 themeId);

// The card theme step: a tile per theme of the mode.
class TCtrlProductChoiceCardGroups : public TCtrlProductChoiceBase
{
public:
    using TCtrlProductChoiceBase::TCtrlProductChoiceBase;

    QString ClassName() const override { return QStringLiteral("TCtrlProductChoiceCardGroups"); }
    void OnOpen(IMainFrame* main) override;
    void buttonsCreate() override;
    TProductThemeButton* themeButtonCreate(const QString& caption, TRSFmxSVGDocument* picture);
    void themeButtonClick(TProductThemeButton* tile);
};

// A card size tile: the print size tile's text lines in the card style.
class TProductCardSizeButton : public TProductPrintSizeButton
{
    LC_GUI_CLASS(TProductCardSizeButton)

public:
    TProductCardSizeButton() : TProductPrintSizeButton(QStringLiteral("productsizecard")) {}
    Tirage2* cardProduct() const { return fCardProduct; }
    void SetcardProduct(Tirage2* t) { fCardProduct = t; }

private:
    Tirage2* fCardProduct = nullptr; // the catalogue's
};

// The card size step: a tile per card product of the theme, to scale.
class TCtrlProductSizeCard : public TCtrlProductSizeBase
{
public:
    using TCtrlProductSizeBase::TCtrlProductSizeBase;

    QString ClassName() const override { return QStringLiteral("TCtrlProductSizeCard"); }
    QString TopBarTitle() override;
    void buttonsCreate(TPagingTileList& list) override;
    void onChoiceButtonClick(TCtrlPagingTileChoiceButton* sender) override;
    // The description line of a card product: its paper and its sides.
    static QString CardDescription(const Tirage2& t);
};

// A background tile: a one-copy preview card of the chosen product over the
// background, built on first paint and completed once the frames are known.
class TCardBackgroundButton : public TProductButtonText3lines, public IOrderBitmapNotif
{
    LC_GUI_CLASS(TCardBackgroundButton)

public:
    explicit TCardBackgroundButton(TRSFmxSVGDocument* defaultImage = nullptr);
    ~TCardBackgroundButton() override;

    IMainFrame* main() const { return fMain; }
    void Setmain(IMainFrame* main) { fMain = main; }
    Tirage2* cardProduct() const { return fCardProduct; }
    void SetcardProduct(Tirage2* t) { fCardProduct = t; }
    TTemplateVandrelData* templateVandrelData() const { return fTemplateVandrelData; }
    void SettemplateVandrelData(TTemplateVandrelData* t) { fTemplateVandrelData = t; }
    TTemplateProduct* CardPreview() const { return fCardPreview.get(); }
    TLayout* DrawLayout() const { return fDrawCardLayout; }

    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override { return this; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;
    void VisibleChanged() override;

private:
    void layoutPaint(TCanvas& canvas);

    TTemplateVandrelData* fTemplateVandrelData = nullptr;
    TLayout* fDrawCardLayout = nullptr;
    IMainFrame* fMain = nullptr;
    Tirage2* fCardProduct = nullptr;
    std::unique_ptr<TTemplateProduct> fCardPreview;
};

// Which backgrounds of the theme fit the chosen card: a two-sided card
// needs a verso; the template size counts in either orientation.
bool CardBackgroundFits(const Tirage2& chosen, const Tirage2& ofTemplate, bool hasVerso);

// The zoom popup's owner for a step's tiles, handing the calls to the step
// (the zoom and information interfaces differ in one return type).
class TTileZoomOwner : public IPopupProductZoom
{
public:
    explicit TTileZoomOwner(IProductInfoPopup* step, TControl* panel) : fStep(step), fPanel(panel) {}
    TTileButton* createZoomButton(TTileButton* button) override { return fStep->createPreviewButton(button); }
    TPointF productSizeMm(TTileButton* button) override;
    IMainFrame* mainFrame() override { return fStep->mainFrame(); }
    TControl* getPanelPopupZoom() override { return fPanel; }

private:
    IProductInfoPopup* fStep;
    TControl* fPanel;
};

// The card background step: a preview tile per fitting background; the
// choice creates or replaces the card being edited.
class TCtrlCardBackground : public TCtrlProductChoiceBase, public IProductInfoPopup, public IMainObserver
{
public:
    using TCtrlProductChoiceBase::TCtrlProductChoiceBase;

    QString ClassName() const override { return QStringLiteral("TCtrlCardBackground"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void buttonsCreate() override;
    TCardBackgroundButton* backgroundButtonCreate(const QString& caption, TRSFmxSVGDocument* picture);
    void backgroundButtonClick(TCardBackgroundButton* tile);
    void EventObserved(TMainObservedEvent evtype, void* data) override;

    // IProductInfoPopup
    QString productTitle(TTileButton* tile) override;
    QString productDetails(TTileButton* tile) override;
    TTileButton* createPreviewButton(TTileButton* tile) override;
    TSizeF productSizeMm(TTileButton* tile) override;
    void executeChoiceButtonClick(TTileButton* tile, const std::shared_ptr<TOrderImageArcList>& pictures) override;
    void productCancel(void*) override {}
    IMainFrame* mainFrame() override { return fMain; }

    TControl* InfoPanel() const { return PanelPopupProductInfo; }
    IPopupProductZoom* ZoomOwner() { return fZoom.get(); }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    // Adds and builds the new card, then lets the replaced one go: a
    // failure leaves the order as it was.
    void createCard(TCardBackgroundButton* tile, TTemplateProduct* replaced,
                    const std::shared_ptr<TOrderImageArcList>& pictures, qint32 quantity);

    TControl* PanelPopupProductInfo = nullptr;
    TControl* PanelPopupProductZoom = nullptr;
    std::unique_ptr<TTileZoomOwner> fZoom;
};

void RegisterTemplateChoiceSteps();
void UnregisterTemplateChoiceSteps();
