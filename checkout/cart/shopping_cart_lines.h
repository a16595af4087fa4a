#pragma once

#include "order/bitmapcache/order_bitmap.h"
#include "order/prices/money.h"
#include "platform/gui/styled/controls.h"

#include <QPointF>
#include <QString>
#include <memory>

class IMainFrame;
class IThreadTask;
class TAlbumProduct;
class TButton;
class TCanvas;
class TEdit;
class TImageTirageData;
class TLayout;
class TMediaSaveProduct;
class TProduct;
class TText;
class TTemplateProduct;
class TTirageProduct;
template <class T>
class IArcList;

// The most prints of one product or of one picture, shared with the other
// print-quantity controls.
inline constexpr int kCartQuantityMax = 9999;

enum TShoppingCartOptions { sco_cd, sco_index };

class TShoppingCartLineBase;

// What a product line asks of the cart.
class IProductNotif
{
public:
    virtual ~IProductNotif() = default;
    virtual void refreshTotal() = 0;
    virtual void askProductDel(TShoppingCartLineBase* line) = 0;
    virtual void productChanged() = 0;
    virtual void askProductTransfert(TShoppingCartLineBase* line) = 0;
};

// What an option line and the cross-selling panel ask of the cart.
class IOptionNotif
{
public:
    virtual ~IOptionNotif() = default;
    virtual void refreshTotal() = 0;
    virtual void refreshOption(TShoppingCartOptions option) = 0;
};

// One product of the cart: its preview, description, price, delete button
// and copy controls, all parts of its style found by name (a style without a
// part has no such control). The product belongs to the order.
class TShoppingCartLineBase : public TPanel, public IOrderBitmapNotif
{
public:
    TShoppingCartLineBase(IMainFrame* main, IProductNotif* notif, TControl* parent, TProduct* product);
    ~TShoppingCartLineBase() override;

    TProduct* product() const { return fProduct; }
    int copyCount() const;
    // Raises EUser outside 0..kCartQuantityMax.
    void SetcopyCount(int value);
    void copyEditRefresh();
    virtual void refreshInfo() = 0;
    virtual void previewDraw(TCanvas& canvas, const TRectF& rect) = 0;

    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override { return this; }

    // The hint of the copy editor: why the typed count was refused.
    const QString& CopyEditHint() const { return fCopyEditHint; }

    TLayout* LayoutPreview() const { return fLayoutPreview; }
    TText* TextDescription() const { return fTextDescription; }
    TText* TextTotalPrice() const { return fTextTotalPrice; }
    TButton* ButtonDelete() const { return fButtonDelete; }
    TButton* ButtonCopieAdd() const { return fButtonCopieAdd; }
    TButton* ButtonCopieSub() const { return fButtonCopieSub; }
    TEdit* EditCopyCount() const { return fEditCopyCount; }

    // The pointer on the description or the preview (local coordinates of
    // either: only distances count).
    void ProductMouseDown(float x, float y);
    void ProductMouseMove(float x, float y);
    void ProductMouseUp();

    // Paints the preview as the window does.
    void fmxLayoutPreviewPaint(TCanvas& canvas, const TRectF& rect);

protected:
    void StyleApplied() override;
    void FreeStyle() override;
    // The mobile design's variant of a style name.
    QString styleFor(const QString& name) const;
    // A loaded bitmap of a picture or page at that size, or null (its load
    // is queued and announced to this line).
    std::shared_ptr<IOrderBitmap2D> loadedBitmap(TImageSource* source, qint32 w, qint32 h, TOrderBitmapMode mode);
    void EditCopyCountChangeTracking();
    // The + and - buttons; a refusal is shown.
    void countStep(int delta);

    IMainFrame* fMain;
    TProduct* fProduct;
    IProductNotif* fProductNotif;
    TLayout* fLayoutControls = nullptr;
    TLayout* fLayoutProduct = nullptr;
    TLayout* fLayoutPreview = nullptr;
    TText* fTextDescription = nullptr;
    TButton* fButtonDelete = nullptr;
    TText* fTextTotalPrice = nullptr;
    TButton* fButtonCopieAdd = nullptr;
    TButton* fButtonCopieSub = nullptr;
    TEdit* fEditCopyCount = nullptr;
    float fClickOffset = 0;
    QPointF fLastClick;
    QString fCopyEditHint;
    // Alive while the line is: queued repaints check it.
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};

class TShoppingCartLinePrint : public TShoppingCartLineBase
{
public:
    TShoppingCartLinePrint(IMainFrame* main, IProductNotif* notif, TControl* parent, TTirageProduct* product);
    void refreshInfo() override;
    void previewDraw(TCanvas& canvas, const TRectF& rect) override;

    int ExtraSetCount() const { return fExtraSetCount; }
    void ButtonAddExtraSetClick();
    void ButtonRemoveExtraSetClick();
    TButton* ButtonAddExtraSet() const { return fButtonAddExtraSet; }
    TButton* ButtonRemoveExtraSet() const { return fButtonRemoveExtraSet; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;

private:
    void removeButtonShow();

    TTirageProduct* fPrintProduct;
    qint32 fExtraSetCount = 0;
    TButton* fButtonAddExtraSet = nullptr;
    TButton* fButtonRemoveExtraSet = nullptr;
    std::shared_ptr<IArcList<TImageTirageData*>> fTirageLst;
};

class TShoppingCartLineMediaSave : public TShoppingCartLineBase
{
public:
    TShoppingCartLineMediaSave(IMainFrame* main, IProductNotif* notif, TControl* parent, TMediaSaveProduct* product);
    void refreshInfo() override;
    void previewDraw(TCanvas& canvas, const TRectF& rect) override;

private:
    TMediaSaveProduct* fMediaSaveProduct;
};

// The lines of the designed products: description, price and count only.
class TShoppingCartLineDesigned : public TShoppingCartLineBase
{
public:
    using TShoppingCartLineBase::TShoppingCartLineBase;
    void refreshInfo() override;
};

class TShoppingCartLineCalendar : public TShoppingCartLineDesigned
{
public:
    TShoppingCartLineCalendar(IMainFrame* main, IProductNotif* notif, TControl* parent, TTemplateProduct* product);
    void previewDraw(TCanvas& canvas, const TRectF& rect) override;
    TTemplateProduct* calendarProduct() const { return fCalendarProduct; }

private:
    TTemplateProduct* fCalendarProduct;
};

class TShoppingCartLineAlbum : public TShoppingCartLineDesigned
{
public:
    TShoppingCartLineAlbum(IMainFrame* main, IProductNotif* notif, TControl* parent, TAlbumProduct* product);
    void previewDraw(TCanvas& canvas, const TRectF& rect) override;
    TAlbumProduct* albumProduct() const { return fAlbumProduct; }

private:
    TAlbumProduct* fAlbumProduct;
};

class TShoppingCartLineCard : public TShoppingCartLineDesigned
{
public:
    TShoppingCartLineCard(IMainFrame* main, IProductNotif* notif, TControl* parent, TTemplateProduct* product);
    void previewDraw(TCanvas& canvas, const TRectF& rect) override;
    TTemplateProduct* cardProduct() const { return fCardProduct; }

private:
    TTemplateProduct* fCardProduct;
};

// One ordered option (the disc, the index print): its name, price and a
// delete button, whose refresh runs later on the GUI queue.
class TShoppingCartOptionLine : public TPanel
{
public:
    TShoppingCartOptionLine(IMainFrame* main, IOptionNotif* notif, TControl* parent, TShoppingCartOptions option);
    ~TShoppingCartOptionLine() override;

    TShoppingCartOptions option() const { return fOption; }
    TMoney totalPrice() const { return fTotalPrice; }
    void SettotalPrice(TMoney price);
    void ButtonDeleteClick();
    TText* LabelDescription() const { return fLabelDescription; }
    TText* TextTotalPrice() const { return fTextTotalPrice; }
    TButton* ButtonDelete() const { return fButtonDelete; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;

private:
    void cancelRefresh();

    IMainFrame* fMain;
    TMoney fTotalPrice;
    IOptionNotif* fOptionNotif;
    TShoppingCartOptions fOption;
    TText* fLabelDescription = nullptr;
    TText* fTextTotalPrice = nullptr;
    TButton* fButtonDelete = nullptr;
    std::shared_ptr<IThreadTask> fRefreshTask;
};

// Where page i of a preview starts, pages of width pageWidth from the left,
// 10 apart; in spreads the cover stands alone and the pages follow in pairs.
float CartPreviewPageLeft(float pageWidth, int index, bool spreads);
