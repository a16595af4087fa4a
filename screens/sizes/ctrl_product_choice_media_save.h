#pragma once

#include "popups/products/ctrl_popup_product_info.h"
#include "screens/sizes/ctrl_product_size_print.h"

class ProductMediaSave2;
class TMediaSaveProduct;
class TPrintOrder;

// A copy-to-media tile: the medium's name lines, the per-picture price and
// the basic and per-medium charges.
class TProductMediaSaveButton : public TProductPrintSizeButton
{
    LC_GUI_CLASS(TProductMediaSaveButton)

public:
    explicit TProductMediaSaveButton(ProductMediaSave2* med = nullptr);

    ProductMediaSave2* MediaSave() const { return fMediaSave; }
    const QString& priceBasicTxt() const { return fPriceBasicTxt; }
    void SetpriceBasicTxt(const QString& text);
    const QString& priceMediaTxt() const { return fPriceMediaTxt; }
    void SetpriceMediaTxt(const QString& text);
    TText* BasicPricePart() const { return fPriceBasic; }
    TText* MediaPricePart() const { return fPriceMedia; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;

private:
    void pricesShow();

    ProductMediaSave2* fMediaSave;
    TText* fPriceBasic = nullptr;
    TText* fPriceMedia = nullptr;
    QString fPriceBasicTxt;
    QString fPriceMediaTxt;
};

// The copy-to-media step: the shop's disc and stick products; the chosen
// one is added to the order and the picture selection follows.
class TCtrlProductChoiceMediaSave : public TCtrlProductSizeBase, public IProductInfoPopup
{
public:
    using TCtrlProductSizeBase::TCtrlProductSizeBase;
    ~TCtrlProductChoiceMediaSave() override;

    QString ClassName() const override { return QStringLiteral("TCtrlProductChoiceMediaSave"); }
    QString TopBarTitle() override;
    TCtrlPagingTileChoiceScrollBox* scrollBoxCreate() override;
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void buttonsCreate(TPagingTileList& list) override;
    void onChoiceButtonClick(TCtrlPagingTileChoiceButton* sender) override;

    // IProductInfoPopup
    QString productTitle(TTileButton* tile) override;
    QString productDetails(TTileButton* tile) override;
    TTileButton* createPreviewButton(TTileButton*) override { return nullptr; }
    TSizeF productSizeMm(TTileButton*) override { return TSizeF(-1, -1); }
    void executeChoiceButtonClick(TTileButton* tile, const std::shared_ptr<TOrderImageArcList>& pictures) override;
    void productCancel(void*) override {}
    IMainFrame* mainFrame() override { return fMain; }

    TText* SubTitle() const { return fTextSubTitle; }
    // Refuses a disc burnt on the station while the order already has one,
    // not counting the product it replaces.
    static void CheckDiscAllowed(TPrintOrder& order, const ProductMediaSave2* record, const TMediaSaveProduct* replaced);

private:
    TText* fTextSubTitle = nullptr;
};
