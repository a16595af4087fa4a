#pragma once

#include "catalog/shopinfo/product_visibility.h"
#include "checkout/cart/shopping_cart_lines.h"

#include <map>

class TOrderImageBase;

// The tiles beside the cart's buttons that invite the customer to another
// product family (a picture, a name, "Add to Order" and the family's lowest
// price) or to the disc and index options, which the cart shows and hides.
// The tiles are parts of the style "crossselling", scaled as one row.
class TShoppingCartCrossSelling : public TPanel, public IOrderBitmapNotif
{
public:
    explicit TShoppingCartCrossSelling(TComponent* owner = nullptr);
    ~TShoppingCartCrossSelling() override;

    void Setmain(IMainFrame* main) { fMain = main; }
    void SetoptionNotif(IOptionNotif* notif) { fOptionNotif = notif; }

    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override { return this; }

    // Scales the row of tiles to the panel.
    void recalcScale();
    // The row's scale for n tiles in a panel of that size; 0 without tile.
    static float RowScale(float width, float height, int tiles);

    TControl* LayoutCentered() const { return fLayoutCentered; }
    TControl* LayoutPrint() const { return fLayoutPrint; }
    TControl* LayoutMediaSave() const { return fLayoutMediaSave; }
    TControl* LayoutAlbum() const { return fLayoutAlbum; }
    TControl* LayoutCalendar() const { return fLayoutCalendar; }
    TControl* LayoutCard() const { return fLayoutCard; }
    TControl* LayoutDesignerPrint() const { return fLayoutDesignerPrint; }
    TControl* LayoutCd() const { return fLayoutCd; }
    TText* TextCd() const { return fTextCd; }
    TControl* LayoutIndex() const { return fLayoutIndex; }
    TText* TextIndex() const { return fTextIndex; }

    // The tiles' clicks.
    void LayoutPrintClick();
    void LayoutMediaSaveClick();
    void LayoutAlbumClick();
    void LayoutCalendarClick();
    void LayoutCardClick();
    void LayoutDesignerPrintClick();
    void LayoutCdClick();
    void LayoutIndexClick();

    // Paints a tile's picture as the window does.
    void imgToPaintPaint(TControl* layout, TCanvas& canvas, const TRectF& rect);

protected:
    void StyleApplied() override;
    void FreeStyle() override;
    void Resize() override;

private:
    struct TTileRow;
    static const std::vector<TTileRow>& tileRows();
    void imgToPaintAdd(const QString& layoutName, const QString& resName);
    void clearImgToPaint();
    void repaintAll();
    void pricesSet();
    void tileClick(const TTileRow& row);
    // The visible tiles.
    int visibleTiles() const;

    IMainFrame* fMain = nullptr;
    IOptionNotif* fOptionNotif = nullptr;
    TControl* fLayoutCentered = nullptr;
    TControl* fLayoutPrint = nullptr;
    TControl* fLayoutMediaSave = nullptr;
    TControl* fLayoutAlbum = nullptr;
    TControl* fLayoutCalendar = nullptr;
    TControl* fLayoutCard = nullptr;
    TControl* fLayoutDesignerPrint = nullptr;
    TControl* fLayoutCd = nullptr;
    TText* fTextCd = nullptr;
    TControl* fLayoutIndex = nullptr;
    TText* fTextIndex = nullptr;
    std::map<TControl*, TOrderImageBase*> fImgToPaint;
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};
