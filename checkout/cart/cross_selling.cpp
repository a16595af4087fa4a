/*
 * Offers further products beside the cart as a row of tiles that scales with the panel.
 * StyleApplied looks up the tiles by name, fills in texts, prices and pictures and connects the
 * clicks; FreeStyle takes all of this back before the style goes. Six product families come from
 * one table and share one click path, which resets the family's workflow data and moves the main
 * frame to another step; disc and index only set a wish on the order. Pictures are drawn from the
 * frame's bitmap cache and repainted once they are loaded.
 */
#include "checkout/cart/cross_selling.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/format.h"
#include "foundation/tools/image_tools.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/base/screen_enums.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/prices/product_price.h"
#include "order/products/template_product.h"
#include "order/workflow/album_workflow_data.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/card_workflow_data.h"
#include "order/workflow/media_save_workflow_data.h"
#include "order/workflow/print_workflow_data.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/shapes.h"
#include "platform/gui/text.h"
#include "sources/media/workflow_data_source.h"

#include <cmath>

namespace {

// Sizes of the row before scaling; recalcScale builds the row from them and RowScale fits that row
// into the panel, so they must match the tile sizes in the style.
constexpr float kTileWidth = 140;
constexpr float kTileGap = 10;
constexpr float kTileHeight = 150;

} // namespace

// One product tile: its parts, family, picture, texts, and where its click
// leads.
struct TShoppingCartCrossSelling::TTileRow
{
    const char* layout;
    // Pointer to the member that keeps this tile, so that one loop can fill six different fields.
    TControl* TShoppingCartCrossSelling::*field;
    TProductVisibilityType visibility;
    const char* imgLayout;
    const char* resName;
    const char* label;
    // A function and not a text: the table is built once, but the caption is then fetched anew
    // each time a style is applied.
    const TLangText& (*caption)();
    const char* button;
    const char* priceText;
    TWorkflowType workflow;
    // Used when the frame's design is kztd_home; in other designs the click leads to the choice of
    // the picture source.
    TWorkflowStep homeStep;
};

// The order of the rows is fixed by the LayoutXxxClick methods, which pick their row by index 0 to
// 5. A row that is inserted or moved needs those indexes changed with it.
const std::vector<TShoppingCartCrossSelling::TTileRow>& TShoppingCartCrossSelling::tileRows()
{
    using C = TShoppingCartCrossSelling;
    // Static, so the rows keep their addresses for the life of the program; the click handlers
    // hold pointers to them.
    static const std::vector<TTileRow> rows = {
        {"layoutprint", &C::fLayoutPrint, pvt_print, "layoutprintimg", "home_prints", "labelprintdesc",
         []() -> const TLangText& { return DefaultTexts().txPrint; }, "buttonprint", "textprintprice", TWorkflowPrint,
         wsProductSizePrint},
        {"layoutmediasave", &C::fLayoutMediaSave, pvt_mediaSave, "layoutmediasaveimg", "home_mediasaves",
         "labelmediasavedesc", []() -> const TLangText& { return DefaultTexts().txMediaSaveCrossSelling; },
         "buttonmediasave", "textmediasaveprice", TWorkflowMediaSave, wsProductChoiceMediaSave},
        {"layoutalbum", &C::fLayoutAlbum, pvt_book, "layoutalbumimg", "home_photobooks", "labelalbumdesc",
         []() -> const TLangText& { return DefaultTexts().txAlbum; }, "buttonalbum", "textalbumprice", TWorkflowAlbum,
         wsProductSizeAlbum},
        {"layoutcalendar", &C::fLayoutCalendar, pvt_calendar, "layoutcalendarimg", "home_calendars",
         "labelcalendardesc", []() -> const TLangText& { return DefaultTexts().txCalendar; }, "buttoncalendar",
         "textcalendarprice", TWorkflowCalendarMonthly, wsTileChoiceCalendarTypes},
        {"layoutcard", &C::fLayoutCard, pvt_card, "layoutcardimg", "home_cards", "labelcarddesc",
         []() -> const TLangText& { return DefaultTexts().txCard; }, "buttoncard", "textcardprice", TWorkflowCard,
         wsProductChoiceCardGroups},
        {"layoutdesignerprint", &C::fLayoutDesignerPrint, pvt_photoprod, "layoutdesignerprintimg",
         "home_designer_prints", "labeldesignerprintdesc",
         []() -> const TLangText& { return DefaultTexts().txDesignerPrint; }, "buttondesignerprint",
         "textdesignerprintprice", TWorkflowDesignerPrint, wsProductChoiceCardGroups},
    };
    return rows;
}

TShoppingCartCrossSelling::TShoppingCartCrossSelling(TComponent* owner) : TPanel(owner)
{
    SetAlign(TAlignLayout::Client);
    SetMargins(TBounds{0, 10, 85, 10});
    // The part names looked up in StyleApplied are those of this style.
    SetStyleLookup(QStringLiteral("crossselling"));
}

TShoppingCartCrossSelling::~TShoppingCartCrossSelling()
{
    *fAlive = false;
    // An exception must not leave a destructor, as that would end the program, so it is logged
    // here.
    try {
        if (fMain)
            fMain->BitmapCacheCtrlDestroyed(this);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TShoppingCartCrossSelling.Destroy"), e);
    }
    // Unhooks the paint handlers still registered, because they capture this panel. After a
    // FreeStyle the map is already empty and nothing happens.
    clearImgToPaint();
}

// The factor by which the row fits both the width and the height. Six tiles need 140 * 6 + 10 * 5
// = 890, so a panel of 445 by 150 gives min(0.5, 1) = 0.5.
float TShoppingCartCrossSelling::RowScale(float width, float height, int tiles)
{
    // Without a tile the row has no width to share: nothing to scale.
    if (tiles <= 0)
        return 0;
    return std::min(width / (kTileWidth * float(tiles) + kTileGap * float(tiles - 1)), height / kTileHeight);
}

// Parts that the style does not have, or that FreeStyle has dropped, are null and do not count.
int TShoppingCartCrossSelling::visibleTiles() const
{
    int n = 0;
    for (TControl* c : {fLayoutPrint, fLayoutMediaSave, fLayoutAlbum, fLayoutCalendar, fLayoutCard,
                        fLayoutDesignerPrint, fLayoutCd, fLayoutIndex})
        if (c && c->Visible())
            ++n;
    return n;
}

void TShoppingCartCrossSelling::Resize()
{
    TPanel::Resize();
    recalcScale();
}

void TShoppingCartCrossSelling::recalcScale()
{
    // A resize can come before a style is applied or after it is freed; there is no row to scale
    // then.
    if (!fLayoutCentered)
        return;
    const int n = visibleTiles();
    // The row is as wide as its visible tiles, so that centring it centres them.
    fLayoutCentered->SetSize(n > 0 ? kTileWidth * float(n) + kTileGap * float(n - 1) : 0, kTileHeight);
    // Three visible tiles make a row 440 wide, so a panel of 880 by 450 gives min(2, 3) = 2. A
    // panel without width or height gives 0, and the old scale stays.
    const float scale = RowScale(Width(), Height(), n);
    if (scale <= 0)
        return;
    // An unchanged scale skips the new layout pass.
    if (fLayoutCentered->Scale().x() != scale) {
        fLayoutCentered->SetScale(TPointF(scale, scale));
        Realign();
    }
}

void TShoppingCartCrossSelling::StyleApplied()
{
    TPanel::StyleApplied();
    // May be null when the style has no such part; recalcScale and imgToPaintPaint check for that.
    fLayoutCentered = FindStyleResource<TControl>(QStringLiteral("layoutCentered"));
    const TDefaultTexts& tx = DefaultTexts();
    // Both helpers pass over names the style does not contain, so a style may leave out parts of a
    // tile.
    const auto labelSet = [this](const char* name, const QString& text) {
        if (auto* t = FindStyleResource<TText>(QLatin1String(name)))
            t->SetText(text);
    };
    const auto buttonSet = [this, &tx](const char* name, TNotifyEvent click) {
        if (auto* b = FindStyleResource<TButton>(QLatin1String(name))) {
            b->SetText(tx.txAddToOrder.Text());
            // The tiles' buttons are narrow: the caption fits at this size.
            b->SetFontSize(14);
            b->OnClick = std::move(click);
        }
    };
    for (const TTileRow& row : tileRows()) {
        TControl* tile = FindStyleResource<TControl>(QLatin1String(row.layout));
        // Assigned even when null, so that no pointer from an earlier style remains in the field.
        this->*row.field = tile;
        // Points into the static table; capturing it is sound because the rows outlive the panel.
        const TTileRow* r = &row;
        // The tile and its button get the same handler, so a press on either leads to the same
        // place.
        const TNotifyEvent click = [this, r](TComponent*) { tileClick(*r); };
        if (tile) {
            // Without a main frame nothing can be asked about the family, and the tile stays
            // hidden.
            tile->SetVisible(fMain && fMain->getProductVisibility(row.visibility) == pvm_visible);
            tile->OnClick = click;
        }
        imgToPaintAdd(QLatin1String(row.imgLayout), QLatin1String(row.resName));
        labelSet(row.label, row.caption().Text());
        buttonSet(row.button, click);
    }
    const TNotifyEvent cdClick = [this](TComponent*) { LayoutCdClick(); };
    // Disc and index stand outside the table because their clicks change the order instead of
    // starting a workflow. Their visibility is not set in this method.
    fLayoutCd = FindStyleResource<TControl>(QStringLiteral("layoutcd"));
    if (fLayoutCd)
        fLayoutCd->OnClick = cdClick;
    labelSet("labelcddesc", tx.txDiscCrossSelling.Text());
    buttonSet("buttoncd", cdClick);
    const TNotifyEvent indexClick = [this](TComponent*) { LayoutIndexClick(); };
    fLayoutIndex = FindStyleResource<TControl>(QStringLiteral("layoutindex"));
    if (fLayoutIndex)
        fLayoutIndex->OnClick = indexClick;
    imgToPaintAdd(QStringLiteral("layoutindeximg"), QStringLiteral("printoption_index"));
    labelSet("labelindexdesc", tx.txIndexCrossSelling.Text());
    buttonSet("buttonindex", indexClick);
    pricesSet();
    fTextCd = FindStyleResource<TText>(QStringLiteral("textcdprice"));
    fTextIndex = FindStyleResource<TText>(QStringLiteral("textindexprice"));
    // Comes after the disc and index parts and their price texts are bound, so that the refresh
    // can work with the pointers of the new style.
    if (fOptionNotif) {
        fOptionNotif->refreshOption(sco_cd);
        fOptionNotif->refreshOption(sco_index);
    }
    // Last, because the row's width depends on which tiles are visible, and that is settled above.
    recalcScale();
}

void TShoppingCartCrossSelling::pricesSet()
{
    if (!fMain)
        return;
    // Each family asks its own workflow data for the lowest price. Classic cards and designer
    // prints share the card data and differ in the template type passed.
    const auto minPrice = [this](TProductVisibilityType type) -> TProductPrice {
        switch (type) {
        case pvt_print:
            return TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(fMain)->getMinPrice();
        case pvt_mediaSave:
            return TCtrlScreenBase::WorkflowData<TWorkflowDataProductMediaSave>(fMain)->getMinPrice();
        case pvt_book:
            return TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(fMain)->getMinPrice();
        case pvt_calendar:
            return TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(fMain)->getMinPrice();
        case pvt_card:
            return TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(fMain)->getMinPrice(
                TTemplateType::ClassicTemplate);
        // Serves pvt_photoprod, the one family of the table without a case of its own.
        default:
            return TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(fMain)->getMinPrice(
                TTemplateType::DesignerPrint);
        }
    };
    for (const TTileRow& row : tileRows()) {
        // Hidden families are passed over, so no price is worked out for them.
        if (fMain->getProductVisibility(row.visibility) != pvm_visible)
            continue;
        auto* text = FindStyleResource<TText>(QLatin1String(row.priceText));
        if (!text)
            continue;
        // Inside the loop, so that a family whose price fails does not keep the following ones
        // from getting theirs.
        try {
            text->SetText(FormatText(DefaultTexts().txFromPrice.Text(), {fMain->priceToStr(minPrice(row.visibility), true)}));
        } catch (const std::exception& e) {
            // A family without a price shows none.
            text->SetText(QString());
            LogError(QStringLiteral("TShoppingCartCrossSelling.ApplyStyle"), e);
        }
    }
}

void TShoppingCartCrossSelling::FreeStyle()
{
    // Must run while the style's controls still exist, since it clears handlers on them; the base
    // class frees the style at the very end.
    clearImgToPaint();
    for (TControl* c : {fLayoutPrint, fLayoutMediaSave, fLayoutAlbum, fLayoutCalendar, fLayoutCard,
                        fLayoutDesignerPrint, fLayoutCd, fLayoutIndex})
        if (c)
            c->OnClick = nullptr;
    // The buttons are not kept as members, so they are looked up again by name, which works only
    // before the base class has freed the style.
    for (const char* b : {"buttonprint", "buttonmediasave", "buttonalbum", "buttoncalendar", "buttoncard",
                          "buttondesignerprint", "buttoncd", "buttonindex"})
        if (auto* button = FindStyleResource<TButton>(QLatin1String(b)))
            button->OnClick = nullptr;
    // With these at null a late resize or refresh finds no tiles: visibleTiles counts 0 and
    // recalcScale returns at once.
    fLayoutPrint = fLayoutMediaSave = fLayoutAlbum = fLayoutCalendar = fLayoutCard = fLayoutDesignerPrint = nullptr;
    fLayoutCd = fLayoutIndex = fLayoutCentered = nullptr;
    fTextCd = fTextIndex = nullptr;
    TPanel::FreeStyle();
}

void TShoppingCartCrossSelling::imgToPaintAdd(const QString& layoutName, const QString& resName)
{
    auto* layout = FindStyleResource<TControl>(layoutName);
    if (!layout || !fMain)
        return;
    // Stays null when loading fails. The entry is still made, and the paint handler then draws
    // nothing instead of failing on each repaint.
    TOrderImageBase* picture = nullptr;
    try {
        picture = fMain->GetResImg(resName, QStringLiteral("jpg"));
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TShoppingCartCrossSelling.imgToPaintAdd"), e);
    }
    // Keyed by the layout, so adding a picture for the same layout again replaces the earlier one.
    fImgToPaint[layout] = picture;
    layout->OnPaint = [this, layout](TComponent*, TCanvas& canvas, const TRectF& rect) {
        imgToPaintPaint(layout, canvas, rect);
    };
}

void TShoppingCartCrossSelling::clearImgToPaint()
{
    for (auto& [layout, picture] : fImgToPaint) {
        (void)picture;
        // Caught for each layout by itself, so that one failure does not leave the handlers of the
        // others in place.
        try {
            layout->OnClick = nullptr;
            layout->OnPaint = nullptr;
            // Tells the cache about each layout, since painting registers its use of the cache
            // under the layout and not under the panel.
            if (fMain)
                fMain->BitmapCacheCtrlDestroyed(layout);
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TShoppingCartCrossSelling.clearImgToPaint"), e);
        }
    }
    // Drops the pointers only; the pictures themselves are not deleted here.
    fImgToPaint.clear();
}

void TShoppingCartCrossSelling::imgToPaintPaint(TControl* layout, TCanvas& canvas, const TRectF& rect)
{
    try {
        const auto found = fImgToPaint.find(layout);
        // Covers a picture that failed to load as well as a layout that is no longer registered.
        if (found == fImgToPaint.end() || !found->second || !fMain)
            return;
        // The paint rectangle is in unscaled units while the bitmap should match the screen: a
        // rectangle of 100 by 80 at scale 1.5 asks the cache for 150 by 120.
        const float f = fLayoutCentered ? float(fLayoutCentered->Scale().x()) : 1.0f;
        fMain->BitmapCacheCtrlStartUse(layout);
        // Ends the use in its destructor, so that each StartUse is matched on the early returns
        // and on exceptions too.
        struct TEnd
        {
            IMainFrame* main;
            TComponent* ctrl;
            ~TEnd()
            {
                // The destructor may run while another exception is under way, so nothing may
                // escape from it.
                try {
                    main->BitmapCacheCtrlEndUse(ctrl, true);
                } catch (const std::exception& e) {
                    LogError(QStringLiteral("TShoppingCartCrossSelling.imgToPaintPaint"), e);
                }
            }
        } end{fMain, layout};
        const qint32 w = qint32(std::nearbyint(rect.width() * f));
        const qint32 h = qint32(std::nearbyint(rect.height() * f));
        // A rectangle that rounds to nothing has no size to ask the cache for.
        if (w <= 0 || h <= 0)
            return;
        std::shared_ptr<IOrderBitmap> bmp = fMain->BitmapCache(found->second, w, h, obm_sizeMax);
        TThreadTaskQueueBase* queue = &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(fMain)->bitmapTaskQueue();
        // A bitmap that is not loaded yet draws nothing in this pass; the panel is handed over
        // with the request, and OnOrderBitmapLoaded triggers the repaint.
        if (!bmp || !bmp->IsBitmapLoaded(queue, this, false))
            return;
        const std::shared_ptr<IOrderBitmap2D> b = bmp->Bitmap();
        if (!b)
            return;
        // The largest rectangle of the bitmap's ratio inside the paint rectangle.
        float dw = float(rect.width());
        // A bitmap of 200 by 100 in a square of 100 is drawn as 100 by 50, and the centring below
        // moves it down by 25.
        float dh = float(rect.height());
        TImageTools::AspectRatioSizeCoerceF(dw, dh, float(b->Width()), float(b->Height()));
        const TRectF dst(float(rect.left()) + (float(rect.width()) - dw) / 2,
                         float(rect.top()) + (float(rect.height()) - dh) / 2, dw, dh);
        canvas.DrawBitmap(b->Data(), TRectF(0, 0, b->Width(), b->Height()), dst, 1, true);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TShoppingCartCrossSelling.imgToPaintPaint"), e);
    }
}

void TShoppingCartCrossSelling::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    // Held weakly beside the captured panel pointer: the call may run after the panel is gone, and
    // then the flag is either expired or false.
    std::weak_ptr<bool> alive = fAlive;
    // Controls may be repainted only on the main thread, so the repaint is handed over to it.
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this, alive] {
        if (const auto a = alive.lock(); a && *a)
            repaintAll();
    });
}

void TShoppingCartCrossSelling::repaintAll()
{
    // The notice is not traced back to a layout, so each registered picture is repainted; those
    // still loading simply draw nothing again.
    for (auto& [layout, picture] : fImgToPaint) {
        (void)picture;
        layout->Repaint();
    }
}

// ------------------------------------------------------------------ clicks

void TShoppingCartCrossSelling::tileClick(const TTileRow& row)
{
    // The old workflow data is cleared first, then the type is set, and the step change comes
    // last, so that the new step starts from fresh data. An exception on the way skips what
    // follows and is shown to the customer.
    try {
        switch (row.workflow) {
        case TWorkflowPrint:
            TCtrlScreenBase::WorkflowDataClear<TWorkflowDataProductPrint>(fMain);
            break;
        case TWorkflowMediaSave: {
            TCtrlScreenBase::WorkflowDataClear<TWorkflowDataProductMediaSave>(fMain);
            // Asked of the fresh data after the clear. If the order's check raises an error, the
            // customer stays in the cart and the workflow type is unchanged.
            if (TCtrlScreenBase::WorkflowData<TWorkflowDataProductMediaSave>(fMain)->HasOnlyCdToBurnOnKioskProducts())
                fMain->GetOrder()->CheckNoCdToBurnOnKiosk();
            break;
        }
        case TWorkflowAlbum:
            TCtrlScreenBase::WorkflowDataClear<TWorkflowDataProductAlbum>(fMain);
            break;
        case TWorkflowCalendarMonthly:
            TCtrlScreenBase::WorkflowDataClear<TWorkflowDataProductCalendar>(fMain);
            break;
        case TWorkflowCard:
        case TWorkflowDesignerPrint:
            TCtrlScreenBase::WorkflowDataClear<TWorkflowDataProductCard>(fMain);
            // Cards and designer prints share one data object, so the mode tells them apart. It is
            // set after the clear, which would otherwise discard it.
            TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(fMain)->mode =
                row.workflow == TWorkflowCard ? TTemplateType::ClassicTemplate : TTemplateType::DesignerPrint;
            break;
        default:
            break;
        }
        fMain->setWorkflowType(row.workflow);
        // For the print tile this is wsProductSizePrint in the kztd_home design and
        // wsTileChoiceSourceMedia in any other.
        fMain->goWorkflowStep(fMain->KZTdesign() == kztd_home ? row.homeStep : wsTileChoiceSourceMedia, true, true);
    } catch (const std::exception& e) {
        fMain->ShowEx(e, nullptr);
    }
}

// These six give each tile's action a name of its own; the index must match the row's place in
// tileRows.
void TShoppingCartCrossSelling::LayoutPrintClick() { tileClick(tileRows()[0]); }
void TShoppingCartCrossSelling::LayoutMediaSaveClick() { tileClick(tileRows()[1]); }
void TShoppingCartCrossSelling::LayoutAlbumClick() { tileClick(tileRows()[2]); }
void TShoppingCartCrossSelling::LayoutCalendarClick() { tileClick(tileRows()[3]); }
void TShoppingCartCrossSelling::LayoutCardClick() { tileClick(tileRows()[4]); }
void TShoppingCartCrossSelling::LayoutDesignerPrintClick() { tileClick(tileRows()[5]); }

void TShoppingCartCrossSelling::LayoutCdClick()
{
    try {
        TPrintOrder* order = fMain->GetOrder();
        Photographe2* shop = fMain->GetWebSvcPhotographer();
        // Runs before the order is changed, so an error raised by the check leaves the disc wish
        // as it was. Without shop data the check is skipped.
        if (shop && shop->CDburnOnKiosk())
            order->CheckNoCdToBurnOnKiosk();
        order->SetCdWanted(true);
        // The frame is told first, so that the refresh of the option after it works on an order
        // already known to have changed.
        fMain->orderChanged();
        if (fOptionNotif)
            fOptionNotif->refreshOption(sco_cd);
    } catch (const std::exception& e) {
        fMain->ShowEx(e, nullptr);
    }
}

void TShoppingCartCrossSelling::LayoutIndexClick()
{
    try {
        // Unlike the disc, the index needs no check beforehand; the rest follows the same order of
        // wish, notice and refresh.
        fMain->GetOrder()->SetIndexWanted(true);
        fMain->orderChanged();
        if (fOptionNotif)
            fOptionNotif->refreshOption(sco_index);
    } catch (const std::exception& e) {
        fMain->ShowEx(e, nullptr);
    }
}
