#pragma once

#include "order/bitmapcache/order_bitmap.h"
#include "popups/products/ctrl_popup_product_info.h"
#include "screens/sizes/product_size_base.h"
#include "screens/tiles/tile_choice_base.h"

#include <memory>

class AlbumPhotographe2;
class PrixAlbum2;
class TAlbumProduct;
class TCanvas;
class TChoiceAlbumProduct;
class TTileButton;

// The book type step: same-day and premium tiles, both leading to the sizes.
class TCtrlTileChoiceAlbumTypes : public TCtrlTileChoiceBase
{
public:
    using TCtrlTileChoiceBase::TCtrlTileChoiceBase;

    QString ClassName() const override { return QStringLiteral("TCtrlTileChoiceAlbumTypes"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void buttonsCreate() override;

    TButton* OneDayButton() const { return ButtonAlbumTypes1Day; }
    TButton* PremiumButton() const { return ButtonAlbumTypesPremium; }

private:
    TButton* ButtonAlbumTypes1Day = nullptr;
    TButton* ButtonAlbumTypesPremium = nullptr;
};

// The texts of a book's size tile: its pages and sides, and its price
// (whole packs for pack payers, "From" before it when the page count varies).
struct TAlbumSizeTileTexts
{
    QString description;
    QString price;
};
TAlbumSizeTileTexts AlbumSizeTileTexts(IMainFrame* main, const AlbumPhotographe2& album, const PrixAlbum2* price);

// A book size tile: the front cover of a preview book of its choice, built
// on first use and owned by the tile.
class TProductAlbumSizeButton : public TProductSizeButton, public IOrderBitmapNotif
{
    LC_GUI_CLASS(TProductAlbumSizeButton)

public:
    TProductAlbumSizeButton();
    ~TProductAlbumSizeButton() override;

    TChoiceAlbumProduct* choiceAlbumProduct() const { return fChoiceAlbumProduct; }
    void SetchoiceAlbumProduct(TChoiceAlbumProduct* c) { fChoiceAlbumProduct = c; }
    // Built on first use.
    TAlbumProduct* albumPreview();
    bool HasPreview() const { return fAlbumPreview != nullptr; }
    bool hideLabel() const { return fHideLabel; }
    void SethideLabel(bool v);
    const QString& subText() const { return fTTextSubTextVal; }
    void setSubText(const QString& text);
    TLayout* DrawLayout() const { return fDrawAlbumLayout; }

    void applyTextMargins() override;
    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override { return this; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;
    void VisibleChanged() override;

private:
    void layoutCalendarPaint(TCanvas& canvas);
    void labelsUpdate();

    TChoiceAlbumProduct* fChoiceAlbumProduct = nullptr; // the workflow data's
    TLayout* fDrawAlbumLayout = nullptr;
    std::unique_ptr<TAlbumProduct> fAlbumPreview;
    QString fTTextSubTextVal;
    TText* fTTextSubText = nullptr;
    bool fHideLabel = false;
};

// The book size step: a tile per book of the shop; the choice creates the
// book and goes on to its theme.
class TCtrlProductSizeAlbum : public TCtrlProductSizeBase, public IProductInfoPopup
{
public:
    using TCtrlProductSizeBase::TCtrlProductSizeBase;

    QString ClassName() const override { return QStringLiteral("TCtrlProductSizeAlbum"); }
    QString TopBarTitle() override;
    TCtrlPagingTileChoiceScrollBox* scrollBoxCreate() override;
    void buttonsCreate(TPagingTileList& list) override;
    void onChoiceButtonClick(TCtrlPagingTileChoiceButton* sender) override;

    // IProductInfoPopup
    QString productTitle(TTileButton* tile) override;
    QString productDetails(TTileButton* tile) override;
    TTileButton* createPreviewButton(TTileButton* tile) override;
    TSizeF productSizeMm(TTileButton* tile) override;
    void executeChoiceButtonClick(TTileButton* tile, const std::shared_ptr<TOrderImageArcList>& pictures) override;
    void productCancel(void*) override {}
    IMainFrame* mainFrame() override { return fMain; }

private:
    // Adds the new book (with the pictures) before the replaced one goes:
    // a failed add leaves the order and the edited book as they were.
    void createAlbum(TProductAlbumSizeButton* tile, TAlbumProduct* replaced,
                     const std::shared_ptr<TOrderImageArcList>& pictures);
};

void RegisterAlbumSteps();
void UnregisterAlbumSteps();
