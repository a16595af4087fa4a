/*
 * Builds the rows of the cart and turns clicks, typing and paint requests on them into changes of
 * the order and calls to the cart. A row finds its controls when its style is applied and drops
 * them when the style is freed, so the code between must accept null controls. Count changes go
 * through SetcopyCount, which updates the product first and then the display. Previews are drawn
 * from the main frame's bitmap cache: a picture not loaded yet is skipped, and its arrival
 * repaints the row. Option rows clear their flag in the order at once but leave the refresh to the
 * GUI queue.
 */
#include "checkout/cart/shopping_cart_lines.h"

#include "foundation/lists/arc_list.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/base/screen_enums.h"
#include "order/images/print_group.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/pages/customized_page.h"
#include "order/prices/product_price.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/text.h"
#include "sources/media/workflow_data_source.h"

#include <cmath>

namespace {

// The integer nearest to x, halves to the even one.
int nearest(double x)
{
    // Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(x));
}

const QString kEditStyle = QStringLiteral("editFieldStyle");
const QString kEditRequiredStyle = QStringLiteral("editFieldRequiredStyle");

// Pointer input on a part: the hand cursor and the line's three handlers.
void hookPointer(TControl* part, TShoppingCartLineBase* line)
{
    if (!part)
        return;
    part->SetHitTest(true);
    part->SetCursor(TCursor::HandPoint);
    // The handlers capture the bare line pointer, so FreeStyle has to unhook them before the part
    // and the line go separate ways.
    part->OnMouseDown = [line](TComponent*, TMouseButton, TShiftState, float x, float y) {
        line->ProductMouseDown(x, y);
    };
    part->OnMouseMove = [line](TComponent*, TShiftState, float x, float y) { line->ProductMouseMove(x, y); };
    part->OnMouseUp = [line](TComponent*, TMouseButton, TShiftState, float, float) { line->ProductMouseUp(); };
}

void unhookPointer(TControl* part)
{
    if (!part)
        return;
    part->OnMouseDown = nullptr;
    part->OnMouseMove = nullptr;
    part->OnMouseUp = nullptr;
}

void setText(TText* t, const QString& text)
{
    if (t)
        t->SetText(text);
}

} // namespace

float CartPreviewPageLeft(float pageWidth, int index, bool spreads)
{
    // With pages 100 wide, single pages start at 0, 110, 220. In spreads the integer division
    // (index + 1) / 2 adds a gap only before odd indexes, giving 0, 110, 210, 320, 420.
    if (!spreads)
        return (pageWidth + 10) * float(index);
    return pageWidth * float(index) + 10 * float((index + 1) / 2);
}

// ------------------------------------------------------------------ base line

TShoppingCartLineBase::TShoppingCartLineBase(IMainFrame* main, IProductNotif* notif, TControl* parent,
                                             TProduct* product)
    : TPanel(nullptr), fMain(main), fProduct(product), fProductNotif(notif)
{
    const bool mobile = main->KZTdesign() == kztd_mobile;
    SetHeight(mobile ? 102 : 111);
    SetMargins(mobile ? TBounds{0, 10, 0, 0} : TBounds{10, 10, 10, 0});
    SetAlign(TAlignLayout::Top);
    SetCanFocus(true);
    SetTabStop(false);
    // Below the lines already there: the cart builds them in display order.
    if (parent)
        SetPosition(TPointF(0, parent->Height() + 1000));
    SetParent(parent);
}

TShoppingCartLineBase::~TShoppingCartLineBase()
{
    *fAlive = false;
    // A destructor must not let an exception out, or the program terminates; a failure to tell the
    // bitmap cache that this control is gone is therefore only logged.
    try {
        fMain->BitmapCacheCtrlDestroyed(this);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TShoppingCartLineBase.Destroy"), e);
    }
}

QString TShoppingCartLineBase::styleFor(const QString& name) const
{
    return fMain->KZTdesign() == kztd_mobile ? name + QStringLiteral("mobile") : name;
}

int TShoppingCartLineBase::copyCount() const
{
    return fProduct->Quantity();
}

// Both limits are checked before anything changes, so a refused value leaves the product, the
// editor and the order as they were. On success the product is set first, because the refreshes
// that follow read the quantity back from it.
void TShoppingCartLineBase::SetcopyCount(int value)
{
    const TDefaultTexts& tx = DefaultTexts();
    if (value < 0)
        throw EUser(nullptr, FormatText(tx.txMinimumValue.Text(), {0.0}));
    if (value > kCartQuantityMax)
        throw EUser(nullptr, FormatText(tx.txMaximumValue.Text(), {double(kCartQuantityMax)}));
    // An unchanged count ends here, so retyping the same number does not report an order change.
    if (value == fProduct->Quantity())
        return;
    fProduct->SetQuantity(value);
    copyEditRefresh();
    fMain->orderChanged();
    refreshInfo();
    // Zero is stored like any other count and then becomes a request to delete the line. The
    // request comes last, so no member is used after the cart has had the line in hand.
    if (value == 0)
        fProductNotif->askProductDel(this);
}

// Writes the product's quantity into the editor and clears a former refusal. Both handlers are off
// during SetText, so the text written here is not taken for typing. As OnChange leads back here, a
// refused text such as "12x" gives way to the real quantity when that event fires.
void TShoppingCartLineBase::copyEditRefresh()
{
    if (fEditCopyCount) {
        fEditCopyCount->OnChangeTracking = nullptr;
        fEditCopyCount->OnChange = nullptr;
        fEditCopyCount->SetText(QString::number(fProduct->Quantity()));
        fEditCopyCount->SetStyleLookup(kEditStyle);
        fCopyEditHint.clear();
        fEditCopyCount->OnChangeTracking = [this](TComponent*) { EditCopyCountChangeTracking(); };
        fEditCopyCount->OnChange = [this](TComponent*) { copyEditRefresh(); };
    }
    // The buttons stop at the limits SetcopyCount enforces: no + at 9999, no - at 0.
    if (fButtonCopieAdd)
        fButtonCopieAdd->SetEnabled(fProduct->Quantity() < kCartQuantityMax);
    if (fButtonCopieSub)
        fButtonCopieSub->SetEnabled(fProduct->Quantity() > 0);
}

// Runs while the user types. " 12 " is accepted after trimming; "" and "12a" fail the conversion,
// and "12000" converts but is refused by SetcopyCount. In these cases the typed text stays in
// place, marked by the style and explained by the hint, and the quantity is untouched. Only EUser
// is handled; other exceptions pass to the caller.
void TShoppingCartLineBase::EditCopyCountChangeTracking()
{
    if (!fEditCopyCount)
        return;
    try {
        bool ok = false;
        const int value = fEditCopyCount->Text().trimmed().toInt(&ok, 10);
        if (!ok)
            throw EUser(nullptr, FormatText(DefaultTexts().txInvalidIntegerValue.Text(), {fEditCopyCount->Text()}));
        SetcopyCount(value);
    } catch (const EUser& e) {
        fCopyEditHint = ExceptionMessage(e);
        fEditCopyCount->SetStyleLookup(kEditRequiredStyle);
    }
}

void TShoppingCartLineBase::ProductMouseDown(float x, float y)
{
    // Moves without a button pressed add to the distance too, so each press has to start it again
    // from zero.
    fClickOffset = 0;
    fLastClick = QPointF(x, y);
}

void TShoppingCartLineBase::ProductMouseMove(float x, float y)
{
    const QPointF p(x, y);
    // The distance is the length of the path, not how far the pointer ends from the press: 6 to
    // the right and 5 back make 11, which is no longer a click, while 8 and 2 make 10, which still
    // is. Past 10 the result is settled and further moves are ignored.
    if (p == fLastClick || fClickOffset > 10)
        return;
    const QPointF d = p - fLastClick;
    fClickOffset += float(std::sqrt(d.x() * d.x() + d.y() * d.y()));
    fLastClick = p;
}

void TShoppingCartLineBase::ProductMouseUp()
{
    if (fClickOffset <= 10)
        fProductNotif->askProductTransfert(this);
}

// A button click has no editor text to mark, so a refusal, such as + at 9999, goes to the main
// frame to be shown instead of into the hint.
void TShoppingCartLineBase::countStep(int delta)
{
    try {
        SetcopyCount(copyCount() + delta);
    } catch (const std::exception& e) {
        fMain->ShowEx(e, nullptr);
    }
}

// The base class goes first, then the parts are looked up again by name. The pointers belong to
// the current style only, which is why each one is tested before use. Handlers are attached here
// and taken off in FreeStyle; a handler added in one needs its counterpart in the other.
void TShoppingCartLineBase::StyleApplied()
{
    TPanel::StyleApplied();
    fLayoutControls = FindStyleResource<TLayout>(QStringLiteral("layoutcontrols"));
    fLayoutProduct = FindStyleResource<TLayout>(QStringLiteral("layoutproduct"));
    fLayoutPreview = FindStyleResource<TLayout>(QStringLiteral("layoutpreview"));
    fTextDescription = FindStyleResource<TText>(QStringLiteral("textdescription"));
    fButtonDelete = FindStyleResource<TButton>(QStringLiteral("buttondelete"));
    fTextTotalPrice = FindStyleResource<TText>(QStringLiteral("texttotalprice"));
    fButtonCopieAdd = FindStyleResource<TButton>(QStringLiteral("buttoncopieadd"));
    fButtonCopieSub = FindStyleResource<TButton>(QStringLiteral("buttoncopiesub"));
    fEditCopyCount = FindStyleResource<TEdit>(QStringLiteral("editcopiecount"));
    hookPointer(fTextDescription, this);
    hookPointer(fLayoutPreview, this);
    if (fLayoutPreview)
        fLayoutPreview->OnPaint = [this](TComponent*, TCanvas& canvas, const TRectF& rect) {
            fmxLayoutPreviewPaint(canvas, rect);
        };
    if (fButtonDelete) {
        fButtonDelete->SetTabStop(false);
        fButtonDelete->OnClick = [this](TComponent*) { fProductNotif->askProductDel(this); };
    }
    if (fButtonCopieAdd) {
        fButtonCopieAdd->SetTabStop(false);
        fButtonCopieAdd->OnClick = [this](TComponent*) { countStep(+1); };
    }
    if (fButtonCopieSub) {
        fButtonCopieSub->SetTabStop(false);
        fButtonCopieSub->OnClick = [this](TComponent*) { countStep(-1); };
    }
    if (fEditCopyCount)
        copyEditRefresh();
    // A product the shop no longer prices keeps its line, without a price.
    try {
        refreshInfo();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TShoppingCartLineBase.ApplyStyle"), e);
    }
}

// Handlers come off while the pointers are still valid, then the pointers become null, and only
// then does the base class release the style. Later calls such as refreshInfo find null and do
// nothing to the controls.
void TShoppingCartLineBase::FreeStyle()
{
    unhookPointer(fTextDescription);
    unhookPointer(fLayoutPreview);
    if (fLayoutPreview)
        fLayoutPreview->OnPaint = nullptr;
    for (TButton* b : {fButtonDelete, fButtonCopieAdd, fButtonCopieSub})
        if (b)
            b->OnClick = nullptr;
    if (fEditCopyCount) {
        fEditCopyCount->OnChange = nullptr;
        fEditCopyCount->OnChangeTracking = nullptr;
    }
    fLayoutControls = fLayoutProduct = fLayoutPreview = nullptr;
    fTextDescription = fTextTotalPrice = nullptr;
    fButtonDelete = fButtonCopieAdd = fButtonCopieSub = nullptr;
    fEditCopyCount = nullptr;
    TPanel::FreeStyle();
}

void TShoppingCartLineBase::fmxLayoutPreviewPaint(TCanvas& canvas, const TRectF& rect)
{
    try {
        // Opens a period of cache use that has to be closed again. The guard is created only after
        // this call succeeds, so a failed start is not followed by an end, while a throwing
        // previewDraw still is.
        fMain->BitmapCacheCtrlStartUse(this);
        struct TEnd
        {
            IMainFrame* main;
            TComponent* ctrl;
            ~TEnd()
            {
                // This destructor may run while another exception unwinds the stack; a second one
                // escaping would terminate the program.
                try {
                    main->BitmapCacheCtrlEndUse(ctrl, true);
                } catch (const std::exception& e) {
                    LogError(QStringLiteral("TShoppingCartLineBase.fmxLayoutPreviewPaint"), e);
                }
            }
        } end{fMain, this};
        // Declared after the cache guard, so it is destroyed first: the canvas state is restored
        // before the cache use ends.
        TCanvasStateGuard state(canvas);
        previewDraw(canvas, rect);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TShoppingCartLineBase.fmxLayoutPreviewPaint"), e);
    }
}

std::shared_ptr<IOrderBitmap2D> TShoppingCartLineBase::loadedBitmap(TImageSource* source, qint32 w, qint32 h,
                                                                    TOrderBitmapMode mode)
{
    // A collapsed preview or a missing source asks nothing of the cache. Callers treat null as
    // "not yet" and leave the place blank.
    if (!source || w <= 0 || h <= 0)
        return nullptr;
    std::shared_ptr<IOrderBitmap> bmp = fMain->BitmapCache(source, w, h, mode);
    // The line passes itself as the one to notify, which leads to OnOrderBitmapLoaded, a repaint,
    // and a new call of this method that can then return the bitmap.
    TThreadTaskQueueBase* queue = &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(fMain)->bitmapTaskQueue();
    if (!bmp || !bmp->IsBitmapLoaded(queue, this, false))
        return nullptr;
    return bmp->Bitmap();
}

void TShoppingCartLineBase::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    // The repaint is handed to the main thread and may run after the line is destroyed. The weak
    // pointer is therefore checked before any member is touched, and the preview is tested as well
    // because the style may have been freed meanwhile.
    std::weak_ptr<bool> alive = fAlive;
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this, alive] {
        const auto a = alive.lock();
        if (a && *a && fLayoutPreview)
            fLayoutPreview->Repaint();
    });
}

// ------------------------------------------------------------------ prints

TShoppingCartLinePrint::TShoppingCartLinePrint(IMainFrame* main, IProductNotif* notif, TControl* parent,
                                               TTirageProduct* product)
    : TShoppingCartLineBase(main, notif, parent, product), fPrintProduct(product)
{
    fExtraSetCount = 0;
    SetStyleLookup(styleFor(QStringLiteral("shoppingcartlineprint")));
}

void TShoppingCartLinePrint::refreshInfo()
{
    // The number of prints shown comes from the price calculation, so description and amount
    // always describe the same result.
    const TProductPrice price = fPrintProduct->GetPrice();
    setText(fTextDescription, FormatText(DefaultTexts().txCartLinePrints.Text(),
                                         {fPrintProduct->ProductCartLabel(), price.qty}));
    setText(fTextTotalPrice, fMain->priceToStr(price, true));
}

void TShoppingCartLinePrint::StyleApplied()
{
    // The two extra buttons are found before the base class runs, since its method ends with the
    // virtual refreshInfo.
    fButtonAddExtraSet = FindStyleResource<TButton>(QStringLiteral("buttonextraset"));
    fButtonRemoveExtraSet = FindStyleResource<TButton>(QStringLiteral("buttonremoveextraset"));
    if (fButtonAddExtraSet) {
        fButtonAddExtraSet->SetTabStop(false);
        fButtonAddExtraSet->SetText(DefaultTexts().txAddExtraSetOfPrints.Text());
        fButtonAddExtraSet->OnClick = [this](TComponent*) { ButtonAddExtraSetClick(); };
    }
    if (fButtonRemoveExtraSet) {
        fButtonRemoveExtraSet->SetTabStop(false);
        fButtonRemoveExtraSet->SetText(DefaultTexts().txRemoveExtraSet.Text());
        fButtonRemoveExtraSet->OnClick = [this](TComponent*) { ButtonRemoveExtraSetClick(); };
    }
    removeButtonShow();
    TShoppingCartLineBase::StyleApplied();
}

void TShoppingCartLinePrint::FreeStyle()
{
    for (TButton* b : {fButtonAddExtraSet, fButtonRemoveExtraSet})
        if (b)
            b->OnClick = nullptr;
    fButtonAddExtraSet = fButtonRemoveExtraSet = nullptr;
    TShoppingCartLineBase::FreeStyle();
}

void TShoppingCartLinePrint::removeButtonShow()
{
    if (fButtonRemoveExtraSet)
        fButtonRemoveExtraSet->SetVisible(fExtraSetCount > 0);
}

// Adds one print to each entry of this product in each picture group, skipping entries already at
// 9999. fExtraSetCount counts the entries raised, not the clicks: three entries at 1 become 2, 2,
// 2 and the count is 3. The count is kept in this line alone, so a newly built line starts at 0
// with the remove button hidden.
void TShoppingCartLinePrint::ButtonAddExtraSetClick()
{
    TPrintOrder* order = fPrintProduct->Order();
    for (TImageTirageGroupData* group : order->PrintImages()) {
        const auto entries = group->TiragesFindByProd(fPrintProduct);
        for (TImageTirageData* entry : *entries)
            if (entry->Quantity() < kCartQuantityMax) {
                entry->SetQuantity(entry->Quantity() + 1);
                ++fExtraSetCount;
            }
    }
    removeButtonShow();
    refreshInfo();
    fProductNotif->productChanged();
}

void TShoppingCartLinePrint::ButtonRemoveExtraSetClick()
{
    if (fExtraSetCount <= 0)
        return;
    TPrintOrder* order = fPrintProduct->Order();
    for (TImageTirageGroupData* group : order->PrintImages()) {
        const auto entries = group->TiragesFindByProd(fPrintProduct);
        // An entry at 1 is left alone, so removing a set never takes a picture out of the order.
        // After the example of 2, 2, 2 with a count of 3, one click gives 1, 1, 1 and 0, and the
        // button disappears.
        for (TImageTirageData* entry : *entries)
            if (entry->Quantity() >= 2) {
                entry->SetQuantity(entry->Quantity() - 1);
                --fExtraSetCount;
            }
    }
    removeButtonShow();
    refreshInfo();
    fProductNotif->productChanged();
}

void TShoppingCartLinePrint::previewDraw(TCanvas& canvas, const TRectF& rect)
{
    (void)rect;
    if (!fLayoutPreview)
        return;
    Tirage2* format = fPrintProduct->Tirage();
    // Longueur is the divisor of the scale below, so zero must stop here.
    if (!format || format->Longueur() <= 0)
        return;
    // Fetched at the first paint that gets this far and kept for the life of the line, so later
    // paints reuse the same list.
    if (!fTirageLst)
        fTirageLst = fPrintProduct->ImgsDataList();
    const int H = nearest(fLayoutPreview->Height());
    const int W = nearest(fLayoutPreview->Width());
    // Longueur fills the preview's height. With a height of 90, Longueur 150 and Largeur 100, the
    // scale is 0.6 and a picture is 60 by 90.
    const double scale = double(H) / double(format->Longueur());
    const int w = nearest(format->Largeur() * scale);
    const int h = nearest(format->Longueur() * scale);
    if (w <= 0)
        return;
    // The added 10 makes up for the gap the last picture does not need: a width of 270 gives 280 /
    // 70 = 4 pictures, taking 4 * 60 + 3 * 10 = 270.
    const int count = std::min(fTirageLst->GetCount(), (W + 10) / (w + 10));
    for (int i = 0; i < count; ++i) {
        const auto b = loadedBitmap(fTirageLst->GetItem(i), w, h, obm_sizeMax);
        if (!b)
            continue;
        // The place follows from the index, so a picture still loading leaves its own gap and the
        // others do not shift when it arrives.
        const float left = float((format->Largeur() * scale + 10) * i);
        canvas.DrawBitmap(b->Data(), TRectF(0, 0, b->Width(), b->Height()),
                          TRectF(left, 0, b->Width(), b->Height()), 1, true);
    }
}

// ------------------------------------------------------------------ copies to media

TShoppingCartLineMediaSave::TShoppingCartLineMediaSave(IMainFrame* main, IProductNotif* notif, TControl* parent,
                                                       TMediaSaveProduct* product)
    : TShoppingCartLineBase(main, notif, parent, product), fMediaSaveProduct(product)
{
    SetStyleLookup(styleFor(QStringLiteral("shoppingcartlinemediasave")));
}

void TShoppingCartLineMediaSave::refreshInfo()
{
    const TProductPrice price = fMediaSaveProduct->GetPrice();
    setText(fTextDescription, FormatText(DefaultTexts().txCartLineImages.Text(),
                                         {fMediaSaveProduct->ProductCartLabel(), price.qty}));
    setText(fTextTotalPrice, fMain->priceToStr(price, true));
}

void TShoppingCartLineMediaSave::previewDraw(TCanvas& canvas, const TRectF&)
{
    if (!fLayoutPreview)
        return;
    const int H = nearest(fLayoutPreview->Height());
    const int W = nearest(fLayoutPreview->Width());
    if (H <= 0)
        return;
    const auto pictures = fMediaSaveProduct->ImgsAvailableList();
    // Tiles are squares as high as the preview: a height of 90 and a width of 290 give 300 / 100 =
    // 3.
    const int count = std::min(pictures->GetCount(), (W + 10) / (H + 10));
    for (int i = 0; i < count; ++i) {
        const auto b = loadedBitmap(pictures->GetItem(i), H, H, obm_sizeMinForCrop);
        if (!b)
            continue;
        // Cuts the centre out of a larger bitmap without scaling it. For a height of 90 and a
        // bitmap of 120 by 90, the source starts at (120 - 90) / 2 = 15 and is 90 wide. A bitmap
        // smaller than the tile is used whole.
        const float dw = std::min<float>(H, b->Width());
        const float dh = std::min<float>(H, b->Height());
        const TRectF dst(float((H + 10) * i), 0, dw, dh);
        const TRectF src((b->Width() - dw) / 2, (b->Height() - dh) / 2, dw, dh);
        canvas.DrawBitmap(b->Data(), src, dst, 1, true);
    }
}

// ------------------------------------------------------------------ designed products

void TShoppingCartLineDesigned::refreshInfo()
{
    setText(fTextDescription, fProduct->ProductCartLabel());
    setText(fTextTotalPrice, fMain->priceToStr(fProduct->GetPrice(), true));
    if (fEditCopyCount) {
        // Typing events are silenced while the count is written, then the same handler is put
        // back. The field thus also follows the product when refreshInfo is called without
        // SetcopyCount.
        const auto tracking = std::move(fEditCopyCount->OnChangeTracking);
        fEditCopyCount->OnChangeTracking = nullptr;
        fEditCopyCount->SetText(QString::number(fProduct->Quantity()));
        fEditCopyCount->OnChangeTracking = tracking;
    }
}

namespace {

// Pages from the left at the first page's scale; photo books in spreads.
void drawPages(TLayout* preview, const std::vector<TCustomizedPageBase*>& pages, bool spreads, TCanvas& canvas,
               const std::function<std::shared_ptr<IOrderBitmap2D>(TImageSource*, int, int)>& load)
{
    // The first page is read for the scale, so the list must not be empty, and its height is a
    // divisor.
    if (!preview || pages.empty() || pages.front()->PageHeight() <= 0)
        return;
    const int H = nearest(preview->Height());
    const int W = nearest(preview->Width());
    const double scale = double(H) / double(pages.front()->PageHeight());
    const double pageW = pages.front()->PageWidth() * scale;
    const int w = nearest(pageW);
    const int h = nearest(pages.front()->PageHeight() * scale);
    if (w <= 0)
        return;
    // In spreads a gap of 10 serves two pages, hence 5 per page. With pages 60 wide and a preview
    // of 330, spreads fit 340 / 65 = 5 pages, the last ending at 320, while single pages fit 340 /
    // 70 = 4.
    const int fit = spreads ? (W + 10) / std::max(1, nearest(pageW + 5)) : (W + 10) / (w + 10);
    const int count = std::min(int(pages.size()), fit);
    for (int i = 0; i < count; ++i) {
        // The first page's size is requested for each page, whatever the page's own dimensions.
        const auto b = load(pages[size_t(i)], w, h);
        if (!b)
            continue;
        const float left = CartPreviewPageLeft(float(pageW), i, spreads);
        canvas.DrawBitmap(b->Data(), TRectF(0, 0, b->Width(), b->Height()), TRectF(left, 0, b->Width(), b->Height()),
                          1, true);
    }
}

} // namespace

TShoppingCartLineCalendar::TShoppingCartLineCalendar(IMainFrame* main, IProductNotif* notif, TControl* parent,
                                                     TTemplateProduct* product)
    : TShoppingCartLineDesigned(main, notif, parent, product), fCalendarProduct(product)
{
    // Any template type other than MonthCalendar gets the annual style.
    SetStyleLookup(styleFor(product->TplType() == TTemplateType::MonthCalendar
                                ? QStringLiteral("shoppingcartlinecalendarmonthly")
                                : QStringLiteral("shoppingcartlinecalendarannual")));
}

void TShoppingCartLineCalendar::previewDraw(TCanvas& canvas, const TRectF&)
{
    drawPages(fLayoutPreview, fCalendarProduct->Pages(), false, canvas,
              [this](TImageSource* s, int w, int h) { return loadedBitmap(s, w, h, obm_sizeMax); });
}

TShoppingCartLineAlbum::TShoppingCartLineAlbum(IMainFrame* main, IProductNotif* notif, TControl* parent,
                                               TAlbumProduct* product)
    : TShoppingCartLineDesigned(main, notif, parent, product), fAlbumProduct(product)
{
    SetStyleLookup(styleFor(QStringLiteral("shoppingcartlinealbum")));
}

void TShoppingCartLineAlbum::previewDraw(TCanvas& canvas, const TRectF&)
{
    // Albums are the only lines that ask for spreads; the lambda lets the free function reach the
    // protected loadedBitmap.
    drawPages(fLayoutPreview, fAlbumProduct->Pages(), true, canvas,
              [this](TImageSource* s, int w, int h) { return loadedBitmap(s, w, h, obm_sizeMax); });
}

TShoppingCartLineCard::TShoppingCartLineCard(IMainFrame* main, IProductNotif* notif, TControl* parent,
                                             TTemplateProduct* product)
    : TShoppingCartLineDesigned(main, notif, parent, product), fCardProduct(product)
{
    SetStyleLookup(styleFor(QStringLiteral("shoppingcartlinecard")));
}

void TShoppingCartLineCard::previewDraw(TCanvas& canvas, const TRectF&)
{
    drawPages(fLayoutPreview, fCardProduct->Pages(), false, canvas,
              [this](TImageSource* s, int w, int h) { return loadedBitmap(s, w, h, obm_sizeMax); });
}

// ------------------------------------------------------------------ option line

TShoppingCartOptionLine::TShoppingCartOptionLine(IMainFrame* main, IOptionNotif* notif, TControl* parent,
                                                 TShoppingCartOptions option)
    : TPanel(nullptr), fMain(main), fOptionNotif(notif), fOption(option)
{
    // An option added to the enum is refused here until it has a style, and it also needs its own
    // case in ButtonDeleteClick and a text in StyleApplied.
    if (option != sco_cd && option != sco_index)
        throw EToDo();
    SetStyleLookup(option == sco_cd ? QStringLiteral("shoppingcartlinecd") : QStringLiteral("shoppingcartlineindex"));
    SetMargins(TBounds{10, 10, 10, 0});
    SetHeight(46);
    SetAlign(TAlignLayout::Top);
    if (parent)
        SetPosition(TPointF(0, parent->Height() + 1000));
    SetParent(parent);
}

TShoppingCartOptionLine::~TShoppingCartOptionLine()
{
    try {
        cancelRefresh();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TShoppingCartOptionLine.Destroy"), e);
    }
}

// Does not wait for the task, since the refresh can free this line, and so reach this call, from
// within the task itself. Clearing the handle makes a second call harmless.
void TShoppingCartOptionLine::cancelRefresh()
{
    if (fRefreshTask) {
        fRefreshTask->CancelAsk(ttwm_nowait);
        fRefreshTask.reset();
    }
}

void TShoppingCartOptionLine::SettotalPrice(TMoney price)
{
    // The price is kept even when the style has no text control yet; StyleApplied writes it later.
    fTotalPrice = price;
    if (fTextTotalPrice)
        fTextTotalPrice->SetText(fMain->priceToStr(price, true));
}

void TShoppingCartOptionLine::StyleApplied()
{
    TPanel::StyleApplied();
    fLabelDescription = FindStyleResource<TText>(QStringLiteral("labeldescription"));
    fTextTotalPrice = FindStyleResource<TText>(QStringLiteral("texttotalprice"));
    fButtonDelete = FindStyleResource<TButton>(QStringLiteral("buttondelete"));
    const TDefaultTexts& tx = DefaultTexts();
    setText(fLabelDescription, fOption == sco_index ? tx.txIndexCartOption.Text() : tx.txDiscCartOption.Text());
    setText(fTextTotalPrice, fMain->priceToStr(fTotalPrice, true));
    if (fButtonDelete) {
        fButtonDelete->SetTabStop(false);
        fButtonDelete->OnClick = [this](TComponent*) { ButtonDeleteClick(); };
    }
}

void TShoppingCartOptionLine::FreeStyle()
{
    if (fButtonDelete)
        fButtonDelete->OnClick = nullptr;
    fLabelDescription = fTextTotalPrice = nullptr;
    fButtonDelete = nullptr;
    TPanel::FreeStyle();
}

// The order changes at once, but the cart is told only when the queued call runs, so this click
// handler finishes on a line that still exists.
void TShoppingCartOptionLine::ButtonDeleteClick()
{
    TPrintOrder* order = fMain->GetOrder();
    switch (fOption) {
    case sco_cd:
        order->SetCdWanted(false);
        break;
    case sco_index:
        order->SetIndexWanted(false);
        break;
    default:
        throw EToDo();
    }
    // A second click before the queue runs replaces the waiting refresh instead of adding another.
    cancelRefresh();
    // Copied to locals so that the queued call captures nothing of this line and can go on after
    // the line is gone.
    IMainFrame* main = fMain;
    IOptionNotif* notif = fOptionNotif;
    const TShoppingCartOptions option = fOption;
    // The refresh frees this line: it runs later, from the queue.
    fRefreshTask = main->GuiQueueAddCall(
        [main, notif, option] {
            // The order change is reported before the cart refreshes the option.
            main->orderChanged();
            notif->refreshOption(option);
        },
        true, nullptr);
}
