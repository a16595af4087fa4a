/*
 * Shows the pages of a card, calendar or photo book as a list of thumbnails, where a tap opens a
 * page's design step and a drag replaces or moves a page. Items hold the pages and work out their
 * size. Controls paint them from the main frame's bitmap cache and turn presses into taps or
 * drags. The list turns the pointer position into a drop zone, kept in fDragOp, fDragTargetRect
 * and fDragTargetPage, and a drop becomes a call on the product's workflow data followed by a
 * queued update of the list. While a drag runs, fCtrlInDrag keeps its source control in place and
 * holds that update back.
 */
#include "listviews/overview/overview_list.h"

#include "catalog/config/config_enums.h"
#include "foundation/log/log_file.h"
#include "labservice/contract/records.h"
#include "foundation/tasks/thread_task.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/image_tools.h"
#include "listviews/imgsel/img_sel_list.h"
#include "listviews/varlist/var_resize_ctx.h"
#include "order/base/ctrl_screen_base.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/pages/customized_page.h"
#include "order/products/album_product.h"
#include "order/products/template_product.h"
#include "order/workflow/designed_workflow_data.h"
#include "order/workflow/product_workflow_data.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/text.h"
#include "platform/gui/timer.h"
#include "sources/media/workflow_data_source.h"

#include <any>
#include <cmath>
#include <mutex>

namespace {

// Guards gAsked. It is held only while the function is copied or replaced, not while it runs.
std::mutex gAskedLock;
TOverviewAskedPageSetter gAsked;

// The gap before the element, or after it.
TRectF gapRect(double left, double top, double bottom, float spacing)
{
    return TRectF(QPointF(left, top), QPointF(left + spacing, bottom));
}

} // namespace

// An empty setter is allowed and turns OverviewAskedPageSet() into a call that does nothing.
void SetOverviewAskedPageSetter(TOverviewAskedPageSetter setter)
{
    std::lock_guard g(gAskedLock);
    gAsked = std::move(setter);
}

void OverviewAskedPageSet(IMainFrame* main, TWorkflowType kind, int pageNum)
{
    // The function is copied under the lock and called after it is released. The mutex is not
    // recursive, so a setter that came back into SetOverviewAskedPageSetter() with the lock held
    // would block itself.
    TOverviewAskedPageSetter setter;
    {
        std::lock_guard g(gAskedLock);
        setter = gAsked;
    }
    if (setter)
        setter(main, kind, pageNum);
}

// ---------------------------------------------------------------- rules

TOverviewDropZone OverviewDropZone(const TRectF& r, const TRectF& m, float s, float x)
{
    // The outer sixths of the element mean insert, the middle means replace. With left 100 and
    // width 120 a sixth is 20: x below 120 is before, 120 up to but not including 200 is replace,
    // and 200 or more is after.
    const double sixth = r.width() / 6;
    // The margins cut the mark down to the picture's height, so it does not cover the frame or the
    // description.
    const double top = r.top() + m.top();
    const double bottom = r.bottom() - m.bottom();
    TOverviewDropZone z;
    if (x >= r.left() + sixth && x < r.right() - sixth) {
        z.op = godo_Replace;
        z.rect = TRectF(QPointF(r.left() + m.left(), top), QPointF(r.right() - m.right(), bottom));
    } else if (x < r.left() + sixth) {
        z.op = godo_moveBefore;
        // The mark lies outside the element, in the gap on its left: with r.left() 100 and a
        // spacing of 20 it runs from 80 to 100.
        z.rect = gapRect(r.left() - s, top, bottom, s);
    } else {
        z.op = godo_moveAfter;
        z.rect = gapRect(r.right(), top, bottom, s);
    }
    return z;
}

TOverviewDropZone OverviewSpreadDropZone(const TRectF& r, const TRectF& m, float s, float x)
{
    // Each half of the spread is treated like a single page, so a twelfth of the whole is a sixth
    // of one page. For left 0 and width 240: below 20 is before the left page, 20 to 100 replaces
    // it, 100 to 140 inserts between the two, 140 to 220 replaces the right page, and from 220 on
    // is after it.
    const double spine = r.left() + r.width() / 2;
    const double twelfth = r.width() / 12;
    const double top = r.top() + m.top();
    const double bottom = r.bottom() - m.bottom();
    const double leftMidL = r.left() + twelfth;
    const double leftMidR = spine - twelfth;
    const double rightMidL = spine + twelfth;
    const double rightMidR = r.right() - twelfth;
    TOverviewDropZone z;
    if (x >= leftMidL && x < leftMidR) {
        // The replace mark ends at the spine, so it covers just the page that would be replaced.
        // The side tells the caller which of the two pages is the target.
        z = {godo_Replace, TRectF(QPointF(r.left() + m.left(), top), QPointF(spine, bottom)), TOverviewDropSide::left};
    } else if (x < leftMidL) {
        z = {godo_moveBefore, gapRect(r.left() - s, top, bottom, s), TOverviewDropSide::left};
    } else if (x >= rightMidL && x < rightMidR) {
        z = {godo_Replace, TRectF(QPointF(spine, top), QPointF(r.right() - m.right(), bottom)), TOverviewDropSide::right};
    } else if (x >= rightMidR) {
        z = {godo_moveAfter, gapRect(r.right(), top, bottom, s), TOverviewDropSide::right};
    } else {
        // What remains is the band around the spine. It is reported as after the left page, and
        // the mark is centred on the spine: spine 120 and spacing 20 give 110 to 130.
        z = {godo_moveAfter, gapRect(spine - s / 2.0, top, bottom, s), TOverviewDropSide::left};
    }
    return z;
}

TOverviewPageMove OverviewPageMove(TKZTguiOverviewDragOp op, int source, int target)
{
    // pageIndex() answers -1 when it finds no product or page, so such a page ends here before
    // anything is changed.
    if (source < 0 || target < 0 || source == target)
        throw Exception(QStringLiteral("TKZTguiOverviewBaseList.onDragDrop: invalid pages"));
    switch (op) {
    case godo_Replace:
        return {true, source, target};
    case godo_moveAfter:
        // The result is the index the page has once it has been taken out and put back. Taking it
        // out shifts later pages down by one, so moving 1 after 4 gives 4, while moving 4 after 1
        // gives 2.
        return {false, source, target < source ? target + 1 : target};
    case godo_moveBefore:
        // The mirror case: moving 1 before 4 gives 3, and moving 4 before 1 gives 1. Moving 2
        // before 3 gives 2, which leaves the order as it was.
        return {false, source, target < source ? target : target - 1};
    }
    throw Exception(QStringLiteral("TKZTguiOverviewBaseList.onDragDrop: invalid drop operation"));
}

// Decides from the flags alone, indexed by page position. A moveable target takes any operation. A
// fixed one cannot be replaced, but a page may go next to it if the neighbour on that side is
// moveable.
bool OverviewPageDroppable(const std::vector<bool>& moveable, int dragged, int target, TKZTguiOverviewDragOp op)
{
    const int n = int(moveable.size());
    if (dragged < 0 || dragged >= n || target < 0 || target >= n)
        return false;
    // A fixed page cannot be dragged at all, and a page cannot be dropped on itself.
    if (dragged == target || !moveable[size_t(dragged)])
        return false;
    if (moveable[size_t(target)])
        return true;
    switch (op) {
    case godo_Replace:
        return false;
    case godo_moveBefore:
        // The bounds test must come first, as it keeps target - 1 from going below the vector.
        // With flags {no, yes, yes, no}, page 1 may go before page 3 because page 2 is moveable.
        // Page 2 may not, since it is itself that neighbour and would stay where it is.
        return target > 0 && target - 1 != dragged && moveable[size_t(target - 1)];
    case godo_moveAfter:
        // The same rule on the other side: with flags {no, yes, yes, no}, page 2 may go after page
        // 0, but page 1 may not because it is already there.
        return target < n - 1 && target + 1 != dragged && moveable[size_t(target + 1)];
    }
    throw Exception(QStringLiteral("TKZTguiOverviewBaseList.isPageDroppable: invalid drop operation"));
}

// ---------------------------------------------------------------- element

void TKZTguiOverviewBaseItem::SetcustomizedPage(TCustomizedPageBase* page)
{
    // Setting the same page again costs no repaint.
    if (page == customizedPage())
        return;
    SetData(page);
    controlRepaint();
}

QString TKZTguiOverviewBaseItem::getCtrlStyleIdMem() const
{
    // This is the key under which the control stores the measured margins and the list looks them
    // up again, for example "productsizecalendarmonthly.ow.desc". The description takes up room,
    // so the layouts with and without it need separate entries.
    QString id = getCtrlStyleIdFmx() + QStringLiteral(".ow");
    if (auto* list = overviewList(); list && list->showDesc())
        id += QStringLiteral(".desc");
    return id;
}

TKZTguiOverviewBaseList* TKZTguiOverviewBaseItem::overviewList() const
{
    // An ECancel raised on the way to the list counts as having no list, so callers need only test
    // for null.
    try {
        return dynamic_cast<TKZTguiOverviewBaseList*>(ListView());
    } catch (const ECancel&) {
        return nullptr;
    }
}

void TKZTguiOverviewBaseItem::onItemPaint(TKVguiVarSizeListViewExtBase* listView)
{
    // The item is in view again, so a hide postponed by onItemPaintHidden() during a drag no
    // longer applies.
    fIsItemInDragHidden = false;
    TKVguiVarSizeExtItem::onItemPaint(listView);
}

void TKZTguiOverviewBaseItem::onItemPaintHidden(TKVguiVarSizeListViewExtBase* listView)
{
    // The running drag keeps its source.
    if (fIsItemInDrag && fCtrl) {
        // Only noted here. setItemInDrag() carries out the hide when the drag ends, if the item
        // has not been painted again by then.
        fIsItemInDragHidden = true;
        return;
    }
    TKVguiVarSizeExtItem::onItemPaintHidden(listView);
}

// ---------------------------------------------------------------- control

const TClassInfo& TKZTguiOverviewBaseItemCtrl::StaticClassInfo()
{
    // Built once, on the first call. The initializer asks for the parent's class info, so that one
    // exists before this one.
    static const TClassInfo info =
        TClassInfoBuilder<TKZTguiOverviewBaseItemCtrl>("TKZTguiOverviewBaseItemCtrl",
                                                       &TKVguiVarSizeListViewExtCtrlItem::StaticClassInfo())
            .Build();
    return info;
}

TKZTguiOverviewBaseItemCtrl::TKZTguiOverviewBaseItemCtrl(TComponent* owner) : TKVguiVarSizeListViewExtCtrlItem(owner)
{
    // A starting style only: Attach() switches to the one the item asks for.
    SetStyleLookup(QStringLiteral("productsizecalendarmonthly"));
    SetCursor(TCursor::HandPoint);
}

TKZTguiOverviewBaseItemCtrl::~TKZTguiOverviewBaseItemCtrl()
{
    // The timer's handler captures this control, so it must not outlive it.
    destroyLongTapTimer();
}

std::shared_ptr<TKZTguiOverviewBaseItem> TKZTguiOverviewBaseItemCtrl::OverviewItem() const
{
    // The control holds its item weakly. The result is empty when the item is gone or is of
    // another type, and callers have to test it.
    return std::dynamic_pointer_cast<TKZTguiOverviewBaseItem>(fItem.lock());
}

TKZTguiOverviewBaseList* TKZTguiOverviewBaseItemCtrl::overviewList() const
{
    return dynamic_cast<TKZTguiOverviewBaseList*>(fList);
}

void TKZTguiOverviewBaseItemCtrl::Attach(TKVguiVarSizeListViewExtBase* list,
                                         const std::shared_ptr<TKVguiVarSizeExtItem>& item)
{
    TKVguiVarSizeListViewExtCtrlItem::Attach(list, item);
    auto* ov = overviewList();
    // A control attached in the middle of a drag must ignore the pointer just as setItemInDrag()
    // made the others do. The end of the drag turns its hit test on again.
    SetHitTest(!ov || !ov->CtrlInDrag());
    // pagePaint() falls back on this bitmap, so a control reused for another item would otherwise
    // show the previous page until the new one has loaded.
    fBmpCacheLastGood.reset();
    if (ov) {
        // Copies taken at attach time. The mouse handlers read these and not the list, so a change
        // in the list's answers reaches a control with its next Attach().
        fbDragEnabled = ov->dragEnabled();
        fbDragVertOk = ov->dragVertOk();
        fbDragHorzOk = ov->dragHorzOk();
    }
    fDragLongTapPending = false;
    if (const auto e = OverviewItem()) {
        const QString style = e->getCtrlStyleIdFmx();
        // The style is set only when it differs, which spares a control reused for the same kind
        // of item a needless change.
        if (style != StyleLookup())
            SetStyleLookup(style);
    }
}

void TKZTguiOverviewBaseItemCtrl::bitmapCacheForget()
{
    IMainFrame* main = mainFrame();
    if (!main || !fDrawLayout)
        return;
    try {
        main->BitmapCacheCtrlDestroyed(fDrawLayout);
    } catch (const std::exception& e) {
        // The error is logged and goes no further, so that Detach() can finish its remaining
        // steps.
        LogError(QStringLiteral("TKZTguiOverviewBaseItemCtrl.Detach"), e);
    }
}

void TKZTguiOverviewBaseItemCtrl::Detach()
{
    // Stopped first, so that no pending long tap starts a drag on a control that is leaving its
    // item.
    destroyLongTapTimer();
    fBmpCacheLastGood.reset();
    bitmapCacheForget();
    fCheckDrag = false;
    TKVguiVarSizeListViewExtCtrlItem::Detach();
}

QString TKZTguiOverviewBaseItemCtrl::titleText()
{
    const auto e = OverviewItem();
    TCustomizedPageBase* page = e ? e->customizedPage() : nullptr;
    // Without an item or page the title is empty, not an error.
    return page ? page->PageShortLabel() : QString();
}

void TKZTguiOverviewBaseItemCtrl::bindLayouts()
{
    if (!fDrawLayout)
        return;
    // The handler looks up the item and page at each painting, so a changed page needs a repaint
    // but no new binding. It captures this control and is removed in freeStyleParts().
    fDrawLayout->OnPainting = [this](TComponent*, TCanvas& canvas, const TRectF&) {
        const auto e = OverviewItem();
        // An album item without pages has a null entry at the front, which pagePaint() skips.
        onFmxImgPainting(canvas, fDrawLayout, e ? e->pages().front() : nullptr, fBmpCacheLastGood,
                         "TKZTguiOverviewBaseItemCtrl.onFmxImgPainting");
    };
    if (const auto e = OverviewItem()) {
        // The style is laid out before the margins are taken, since they depend on where the
        // layout ends up.
        if (TControl* r = ResourceLink())
            r->Realign();
        // Stored under the same id that calcItemSize() and dragOverItem() use to look the margins
        // up.
        memorizeContentMargins(e->getCtrlStyleIdMem(), fDrawLayout);
    }
}

void TKZTguiOverviewBaseItemCtrl::applyStyleParts()
{
    // These parts of the style are not wanted in an overview. A style that lacks one of them is
    // fine.
    for (const char* name : {"text", "pricetext", "btnzoom"})
        if (auto* part = FindStyleResource<TControl>(QString::fromLatin1(name)))
            part->SetVisible(false);
    // This and the next part may be missing from a style. The pointers are then null, and the code
    // that uses them tests for that.
    fDrawLayout = FindStyleResource<TLayout>(QStringLiteral("drawlayout"));
    fTitleText = FindStyleResource<TText>(QStringLiteral("description"));
    if (fTitleText) {
        auto* ov = overviewList();
        // The text is worked out only when the list shows descriptions, so titleText() is not
        // called for a hidden label.
        fTitleText->SetVisible(ov && ov->showDesc());
        if (fTitleText->Visible())
            fTitleText->SetText(titleText());
    }
    // This has to follow the lookup of fDrawLayout, to which it attaches the painting.
    bindLayouts();
}

void TKZTguiOverviewBaseItemCtrl::freeStyleParts()
{
    if (fDrawLayout) {
        // The handler goes before the pointer is cleared, since it uses fDrawLayout and could
        // otherwise run on a layout that is being given up.
        fDrawLayout->OnPainting = nullptr;
        // With no item the cache is not told from here. Detach() makes its own call through
        // bitmapCacheForget().
        if (Item()) {
            IMainFrame* main = mainFrame();
            try {
                if (main)
                    main->BitmapCacheCtrlDestroyed(fDrawLayout);
            } catch (const std::exception& e) {
                LogError(QStringLiteral("TKZTguiOverviewBaseItemCtrl.FreeStyle"), e);
            }
        }
    }
    // These point into the style, so they must not be kept once it is freed. applyStyleParts()
    // looks them up afresh.
    fDrawLayout = nullptr;
    fTitleText = nullptr;
}

void TKZTguiOverviewBaseItemCtrl::onFmxImgPainting(TCanvas& canvas, TLayout* layout, TCustomizedPageBase* page,
                                                   std::shared_ptr<IOrderBitmap>& lastGood, const char* where)
{
    IMainFrame* main = mainFrame();
    if (!Item() || !main || !layout)
        return;
    try {
        // Each start of use is paired with an end, on success and on failure alike. The inner
        // handler closes the use and rethrows; the outer one logs standard exceptions, so they do
        // not escape into the framework's painting.
        main->BitmapCacheCtrlStartUse(layout);
        try {
            // Its scope ends before the use of the cache does, so the canvas state is restored
            // first, also when painting throws.
            TCanvasStateGuard state(canvas);
            pagePaint(canvas, layout, page, lastGood);
        } catch (...) {
            main->BitmapCacheCtrlEndUse(layout, true);
            throw;
        }
        main->BitmapCacheCtrlEndUse(layout, true);
    } catch (const std::exception& e) {
        LogError(QString::fromLatin1(where), e);
    }
}

namespace {

// Made when missing: a calendar or a card reaches its overview before any
// picture source was opened, and its pages must still load.
TThreadTaskQueueBase* overviewBitmapQueue(IMainFrame* main)
{
    return &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(main)->bitmapTaskQueue();
}

std::mutex gQueueLock;
TThreadTaskQueueBase* gQueue = nullptr;

} // namespace

// A queue set here is used for the overview bitmaps in place of the workflow's own, and null
// brings that one back. The queue is not owned: the caller keeps it alive for as long as it is set
// or in use.
void SetOverviewBitmapTaskQueue(TThreadTaskQueueBase* queue)
{
    std::lock_guard g(gQueueLock);
    gQueue = queue;
}

namespace {

TThreadTaskQueueBase* bitmapQueueFor(IMainFrame* main)
{
    {
        // The lock covers just the look at the pointer. It is released before
        // overviewBitmapQueue() runs, which may have to create workflow data.
        std::lock_guard g(gQueueLock);
        if (gQueue)
            return gQueue;
    }
    return overviewBitmapQueue(main);
}

} // namespace

void TKZTguiOverviewBaseItemCtrl::pagePaint(TCanvas& canvas, TLayout* layout, TCustomizedPageBase* page,
                                            std::shared_ptr<IOrderBitmap>& lastGood)
{
    IMainFrame* main = mainFrame();
    if (!page || !main)
        return;
    // Rounded to whole pixels, so a width of 119.6 asks for 120. dragStart() rounds the same way
    // and so asks the cache for the same size.
    const qint32 w = qint32(std::lround(layout->Width()));
    const qint32 h = qint32(std::lround(layout->Height()));
    std::shared_ptr<IOrderBitmap> bmp = main->BitmapCache(page, w, h, obm_sizeMax);
    TThreadTaskQueueBase* queue = bitmapQueueFor(main);
    // A loaded bitmap is painted and remembered. Until the page's bitmap is ready the last good
    // one is shown, so a thumbnail being reloaded does not flash empty. With neither, nothing is
    // drawn.
    if (bmp && queue && bmp->IsBitmapLoaded(queue, this, false))
        lastGood = bmp;
    else
        bmp = lastGood;
    if (!bmp)
        return;
    const std::shared_ptr<IOrderBitmap2D> b = bmp->Bitmap();
    if (!b)
        return;
    // Source and target are the same rectangle, so the bitmap is drawn at its own size from the
    // layout's top left corner and is not stretched to fill it.
    canvas.DrawBitmap(b->Data(), TRectF(0, 0, b->Width(), b->Height()), TRectF(0, 0, b->Width(), b->Height()), 1,
                      true);
}

void TKZTguiOverviewBaseItemCtrl::createLongTapTimer(int ms)
{
    // Starting again replaces a running timer, so the wait begins anew and a control has at most
    // one.
    destroyLongTapTimer();
    fLongTapTimer = new TTimer(this);
    fLongTapTimer->SetInterval(ms);
    fLongTapTimer->OnTimer = [this](TComponent*) { longTapTick(); };
    fLongTapTimer->SetEnabled(true);
}

void TKZTguiOverviewBaseItemCtrl::destroyLongTapTimer()
{
    // Calling this without a timer does nothing, which lets the mouse and drag methods call it
    // freely.
    if (!fLongTapTimer)
        return;
    TTimer* t = std::exchange(fLongTapTimer, nullptr);
    t->SetEnabled(false);
    delete t;
}

void TKZTguiOverviewBaseItemCtrl::longTapTick()
{
    dragBegin();
}

void TKZTguiOverviewBaseItemCtrl::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    fCheckDrag = true;
    fDragInitialPos = TPointF(x, y);
    fDragLongTapPending = false;
    // The control's absolute position at the press. MouseMove() compares it with the current one
    // to tell scrolling from dragging.
    fPressTop = LocalToAbsolute(TPointF(0, 0));
    // If both directions can start a drag by moving, no long tap is needed. If either belongs to
    // scrolling, holding still is the way to drag in that direction.
    if (fbDragEnabled && (!fbDragVertOk || !fbDragHorzOk))
        createLongTapTimer(kLongTapMs);
    TKVguiVarSizeListViewExtCtrlItem::MouseDown(button, shift, x, y);
}

void TKZTguiOverviewBaseItemCtrl::MouseMove(TShiftState shift, float x, float y)
{
    TKVguiVarSizeListViewExtCtrlItem::MouseMove(shift, x, y);
    if (!fCheckDrag)
        return;
    // This is tested before the distances: x and y are relative to the control, so they can be
    // compared with the press only while it has not moved.
    if (LocalToAbsolute(TPointF(0, 0)) != fPressTop) {
        // The list scrolled under the finger.
        destroyLongTapTimer();
        fCheckDrag = false;
        return;
    }
    if (!fbDragEnabled)
        return;
    const float dx = std::abs(x - float(fDragInitialPos.x()));
    const float dy = std::abs(y - float(fDragInitialPos.y()));
    // Movement beyond the slop means the finger is not resting, so the long tap is off. The move
    // may still become a drag below.
    if (dx > kTapSlop || dy > kTapSlop)
        destroyLongTapTimer();
    // Only movement in a permitted direction counts. In a vertical scroll box a sideways pull
    // starts a drag, while an up or down pull is left to the box.
    if ((fbDragVertOk && dy > kDragMove) || (fbDragHorzOk && dx > kDragMove))
        dragBegin();
}

void TKZTguiOverviewBaseItemCtrl::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    destroyLongTapTimer();
    fDragLongTapPending = false;
    TKVguiVarSizeListViewExtCtrlItem::MouseUp(button, shift, x, y);
}

void TKZTguiOverviewBaseItemCtrl::dragBegin()
{
    destroyLongTapTimer();
    fCheckDrag = false;
    auto* list = overviewList();
    // A call during a running drag is ignored, so a late timer tick or mouse move cannot start a
    // second one.
    if (fInDrag || !list)
        return;
    fInDrag = true;
    // The list is told before the drag starts, so that scrolling is locked and the thumbnails have
    // stopped taking the pointer by the time the window's drag begins.
    list->setItemInDrag(this);
    bool started = false;
    try {
        started = dragStart();
    } catch (const std::exception& e) {
        // An exception leaves started false and is handled like a bitmap that is not ready: the
        // list is released and another try follows.
        LogError(QStringLiteral("TKZTguiOverviewBaseItemCtrl.dragBegin"), e);
    }
    // The window's drag runs on after this returns: it ends in DragEnd.
    if (started && fList && Root() && Root()->IsDragging())
        return;
    // Reached when the start failed, or when the drag was already over as the call came back. In
    // that second case DragEnd() may have released the list before, and releasing it again finds
    // no control to end.
    fInDrag = false;
    list->setItemInDrag(nullptr);
    if (!started) {
        // The page's bitmap is not there yet: try again shortly.
        fCheckDrag = true;
        fDragLongTapPending = true;
        // Each failed try sets up the next one. Lifting the finger, moving past the slop,
        // scrolling or detaching the control stops the chain.
        createLongTapTimer(kLongTapRetryMs);
    }
}

// False means that there is nothing to drag yet, on which dragBegin() retries. True means that
// BeginDrag() was called, not that the drag is still running.
bool TKZTguiOverviewBaseItemCtrl::dragStart()
{
    const auto e = OverviewItem();
    IMainFrame* main = mainFrame();
    // The item decides which page goes along: on a spread it is the one that was pressed.
    TCustomizedPageBase* page = e ? e->draggedPage() : nullptr;
    if (!page || !main || !fDrawLayout)
        return false;
    const auto bmp = main->BitmapCache(page, qint32(std::lround(fDrawLayout->Width())),
                                       qint32(std::lround(fDrawLayout->Height())), obm_sizeMax);
    TThreadTaskQueueBase* queue = bitmapQueueFor(main);
    if (!bmp || !queue || !bmp->IsBitmapLoaded(queue, nullptr, false))
        return false;
    // The shared pointer keeps the picture alive while BeginDrag() is given the address of its
    // data.
    const std::shared_ptr<IOrderBitmap2D> b = bmp->Bitmap();
    if (!b)
        return false;
    main->BeginDrag(this, &b->Data());
    return true;
}

// The qualified call goes straight to TControl, past the click handling of the classes in between.
// A subclass that wants a filter applies it in tapAction(), as the album does.
void TKZTguiOverviewBaseItemCtrl::DoClick()
{
    // Every click the framework reports is a tap here.
    TControl::DoClick();
    tapAction();
}

void TKZTguiOverviewBaseItemCtrl::DragEnd()
{
    TKVguiVarSizeListViewExtCtrlItem::DragEnd();
    // Nothing is left to release if dragBegin() has already cleaned up.
    if (!fInDrag)
        return;
    fInDrag = false;
    if (auto* list = overviewList())
        list->setItemInDrag(nullptr);
}

void TKZTguiOverviewBaseItemCtrl::tapAction()
{
    const auto e = OverviewItem();
    TCustomizedPageBase* page = e ? e->customizedPage() : nullptr;
    // Without a page the asked number is 0, and the tap still goes ahead.
    tapAt(page ? page->PageNum() : 0);
}

void TKZTguiOverviewBaseItemCtrl::tapAt(int pageNum)
{
    IMainFrame* main = mainFrame();
    auto* list = overviewList();
    if (!main || !list)
        return;
    // The page is announced before the step changes or the listener is called, so whoever reacts
    // to the tap can already find it. A listener takes the place of the step change.
    OverviewAskedPageSet(main, workflowKind(), pageNum);
    if (IOverviewListItemNotif* n = list->itemNotif())
        n->onOverviewItemClick();
    else
        main->goWorkflowStep(designStep(), true, true);
}

// ---------------------------------------------------------------- list

TKZTguiOverviewBaseList::TKZTguiOverviewBaseList(TComponent* owner, IMainFrame* main)
    : TKVguiVarSizeListViewExtBase(owner, main)
{
    SetAlignHorz(vat_Center);
    SetAlignHorzLineNotFull(vat_Center);
    SetSpacesDefault(TSizeF(20, 10));
}

TKZTguiOverviewBaseList::~TKZTguiOverviewBaseList()
{
    // The queued update captures this list, so it is cancelled before anything else is taken down.
    if (fUpdateTask) {
        fUpdateTask->CancelAsk(ttwm_nowait);
        fUpdateTask.reset();
    }
    dragAutoScrollStop();
    if (fDragTargetPanel) {
        // The panel was created without an owner, so the list has to delete it. It leaves its
        // parent first.
        fDragTargetPanel->SetParent(nullptr);
        delete std::exchange(fDragTargetPanel, nullptr);
    }
    // Cleared before the list closes, so that CtrlInDrag() no longer names a control while the
    // items are let go.
    fCtrlInDrag = nullptr;
    extListClose();
}

float TKZTguiOverviewBaseList::GetThumbnailsFactor()
{
    return mainFrame()->GetThumbnailsOvwFactor();
}

// Says whether an up or down movement may start a drag. Without a scroll box it may, and in a
// vertical box it may not. In a horizontal box it may, except in the two touch screen modes.
bool TKZTguiOverviewBaseList::dragVertOk()
{
    if (!fDragEnabled)
        return false;
    if (!parentScrollBox())
        return true;
    if (!parentScrollBoxHorz())
        return false; // the box takes vertical swipes
    const TKVUseMode mode = mainFrame()->KVUseMode();
    return mode != TouchScreen && mode != FullTouchScreen;
}

bool TKZTguiOverviewBaseList::dragHorzOk()
{
    // A sideways movement is refused only inside a horizontal box, where it scrolls.
    return fDragEnabled && (!parentScrollBox() || !parentScrollBoxHorz());
}

bool TKZTguiOverviewBaseList::dragLongTap()
{
    // True as soon as one direction is taken by scrolling, the same condition under which
    // MouseDown() starts its timer.
    return fDragEnabled && !(dragVertOk() && dragHorzOk());
}

TSizeF TKZTguiOverviewBaseList::calcItemSize(TKVguiVarResizeCalcCtx* pass, const TVarItemRef& item)
{
    auto e = std::dynamic_pointer_cast<TKZTguiOverviewBaseItem>(item);
    if (!e)
        return TSizeF(0, 0);
    const TRectF m = getStyleInfo(e->getCtrlStyleIdMem());
    const TSizeF max = pass->ItemSizeMax();
    // The margins come off the largest allowed item, but at least 30 by 30 is left, so wide
    // margins cannot make the room zero or negative.
    const TSizeF room(std::max(30.0, max.width() - m.left() - m.right()),
                      std::max(30.0, max.height() - m.top() - m.bottom()));
    const TSizeF sz = e->GetOverviewSize(room);
    // The width follows the picture and the height the full room, which gives items with equal
    // margins the same height. With a maximum of 200 by 150, side margins of 10, top 5 and bottom
    // 25, the room is 180 by 120; a picture 90 wide gives an item of 110 by 150.
    return TSizeF(m.left() + sz.width() + m.right(), m.top() + room.height() + m.bottom());
}

TSizeF TKZTguiOverviewBaseList::calcFolderStartSize(TKVguiVarResizeCalcCtx*, const TVarFolderRef& folder, bool)
{
    // The list is flat: pages sit directly in the root. The two size methods and
    // applyFolderStart() accept the root alone, and the methods that would create a folder throw
    // on every call.
    if (folder.get() != RootFolder().get())
        throw Exception(QStringLiteral("Folder not supported"));
    return TSizeF(-1, 0);
}

TSizeF TKZTguiOverviewBaseList::calcFolderEndSize(TKVguiVarResizeCalcCtx*, const TVarFolderRef& folder)
{
    if (folder.get() != RootFolder().get())
        throw Exception(QStringLiteral("Folder not supported"));
    return TSizeF(-1, 0);
}

void TKZTguiOverviewBaseList::applyFolderStart(TKVguiVarResizeCalcCtx*, const TVarFolderRef& folder)
{
    if (folder.get() != RootFolder().get())
        throw Exception(QStringLiteral("Folder not supported"));
}

TVarItemRef TKZTguiOverviewBaseList::createFolderElement(const TVarFolderRef&, const QString&)
{
    throw Exception(QStringLiteral("Folder not supported"));
}

TKVguiVarSizeListViewExtCtrlFolder* TKZTguiOverviewBaseList::folderControlNew()
{
    throw Exception(QStringLiteral("Folder not supported"));
}

void TKZTguiOverviewBaseList::setItemInDrag(TKZTguiOverviewBaseItemCtrl* ctrl)
{
    TKZTguiOverviewBaseItemCtrl* ended = nullptr;
    if (ctrl) {
        // Naming the same control again is accepted. A second one is refused, since one pointer
        // holds the whole drag state.
        if (fCtrlInDrag && fCtrlInDrag != ctrl)
            throw Exception(QStringLiteral("TKZTguiOverviewBaseList.setItemInDrag: already in drag"));
        fCtrlInDrag = ctrl;
    } else {
        if (fCtrlInDrag)
            LogDebug(QStringLiteral("TKZTguiOverviewBaseList.setItemInDrag / end drag"));
        // Remembered so that the loop below can find the item whose hide was postponed.
        ended = std::exchange(fCtrlInDrag, nullptr);
    }
    // With touch scrolling locked, the finger that drags does not also scroll the list. Scrolling
    // near the edges is done by dragAutoScrollUpdate().
    if (TCustomScrollBox* box = parentScrollBox())
        box->SetTouchScrollLocked(fCtrlInDrag != nullptr);
    // The loop runs over a snapshot, because hiding an item inside it may change what the list
    // holds.
    for (const TVarItemRef& e : RootFolder()->enumSnapshot()) {
        auto item = std::dynamic_pointer_cast<TKZTguiOverviewBaseItem>(e);
        if (!item)
            continue;
        // During a drag the thumbnails ignore the pointer, so the list itself receives it and
        // works out the target from the position.
        if (auto* c = item->Ctrl())
            c->SetHitTest(fCtrlInDrag == nullptr);
        // The first test matters: without it an item that has no control would match a null
        // fCtrlInDrag. The flag also has to be cleared before the hide below, which
        // onItemPaintHidden() would otherwise postpone again.
        item->fIsItemInDrag = fCtrlInDrag && item->Ctrl() == fCtrlInDrag;
        // Out of view during the drag: its control goes back now.
        if (!fCtrlInDrag && item->fIsItemInDragHidden && ended && item->Ctrl() == ended) {
            item->fIsItemInDragHidden = false;
            item->onItemPaintHidden(this);
        }
    }
}

TCustomizedPageBase* TKZTguiOverviewBaseList::draggedPageOf(const TDragObject& data)
{
    // A page carried in the drag data wins. Otherwise the page is asked from the control the drag
    // came from. The pointer form of any_cast gives null for another type and does not throw.
    if (const auto* p = std::any_cast<TCustomizedPageBase*>(&data.Data))
        return *p;
    if (auto* ctrl = dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(data.Source))
        if (const auto item = ctrl->OverviewItem())
            return item->draggedPage();
    return nullptr;
}

int TKZTguiOverviewBaseList::pageIndex(TCustomizedPageBase* page)
{
    TWorkflowDataProductBase* wd = productWorkflowData();
    TProduct* prod = wd ? wd->CurrentProduct() : nullptr;
    const auto pages = prod ? prod->GetPagesList() : nullptr;
    // A missing product, page list or page gives -1, which the callers treat as invalid.
    return pages && page ? pages->IndexOf(page) : -1;
}

void TKZTguiOverviewBaseList::dragOverItem(const std::shared_ptr<TKZTguiOverviewBaseItem>& item, const TPointF& point)
{
    const TOverviewDropZone z = OverviewDropZone(item->FinalViewRect(vrt_Item), getStyleInfo(item->getCtrlStyleIdMem()),
                                                 float(SpacesCalc().width()), float(point.x()));
    // These three fields are the result: isPageDroppable() judges them, dragTargetShow() draws
    // them, and dropAt() acts on them.
    fDragOp = z.op;
    fDragTargetRect = z.rect;
    fDragTargetPage = item->pages().front();
}

// Applies the rule of OverviewPageDroppable() to the current target. The product's page list is
// needed only when the target is fixed, so the common case is settled without it.
bool TKZTguiOverviewBaseList::isPageDroppable(TCustomizedPageBase* page)
{
    if (!page || page == fDragTargetPage || !page->IsMoveable() || !fDragTargetPage)
        return false;
    if (fDragTargetPage->IsMoveable())
        return true;
    switch (fDragOp) {
    case godo_Replace:
        return false;
    case godo_moveBefore:
        return isPageDroppableBeforePageNotMoveable(page, fDragTargetPage);
    case godo_moveAfter:
        return isPageDroppableAfterPageNotMoveable(page, fDragTargetPage);
    }
    throw Exception(QStringLiteral("TKZTguiOverviewBaseList.isPageDroppable: invalid drop operation"));
}

namespace {

// The flags are in page order, so they share their indexes with pageIndex(). Without a product the
// result is empty, and OverviewPageDroppable() then refuses every index.
std::vector<bool> moveableFlags(TWorkflowDataProductBase* wd)
{
    std::vector<bool> out;
    TProduct* prod = wd ? wd->CurrentProduct() : nullptr;
    if (const auto pages = prod ? prod->GetPagesList() : nullptr)
        for (TCustomizedPageBase* p : pages->ToArray())
            out.push_back(p->IsMoveable());
    return out;
}

} // namespace

bool TKZTguiOverviewBaseList::isPageDroppableAfterPageNotMoveable(TCustomizedPageBase* page, TCustomizedPageBase* target)
{
    const int src = pageIndex(page);
    const int tgt = pageIndex(target);
    // Both pages must be found in the current product, and they must differ; anything else is an
    // error and not a plain refusal.
    if (src < 0 || tgt < 0 || src == tgt)
        throw Exception(QStringLiteral("TKZTguiOverviewBaseList.isPageDroppableAfterPageNotMoveable: invalid pages"));
    return OverviewPageDroppable(moveableFlags(productWorkflowData()), src, tgt, godo_moveAfter);
}

bool TKZTguiOverviewBaseList::isPageDroppableBeforePageNotMoveable(TCustomizedPageBase* page,
                                                                   TCustomizedPageBase* target)
{
    const int src = pageIndex(page);
    const int tgt = pageIndex(target);
    if (src < 0 || tgt < 0 || src == tgt)
        throw Exception(QStringLiteral("TKZTguiOverviewBaseList.isPageDroppableBeforePageNotMoveable: invalid pages"));
    return OverviewPageDroppable(moveableFlags(productWorkflowData()), src, tgt, godo_moveBefore);
}

void TKZTguiOverviewBaseList::dragTargetShow()
{
    if (!fDragTargetPanel) {
        fDragTargetPanel = new TPanel(nullptr);
        // The mark lies under the pointer, so it must not take the drag events away from the list.
        fDragTargetPanel->SetHitTest(false);
    }
    fDragTargetPanel->SetStyleLookup(fDragOp == godo_Replace ? QStringLiteral("dragDropReplaceStyle")
                                                             : QStringLiteral("dragDropInsertStyle"));
    // The rectangle is in the list's own coordinates, as the drop zones are, and the panel is a
    // child of the list.
    fDragTargetPanel->SetBounds(float(fDragTargetRect.left()), float(fDragTargetRect.top()),
                                float(fDragTargetRect.width()), float(fDragTargetRect.height()));
    if (!fDragTargetPanel->ParentControl())
        fDragTargetPanel->SetParent(this);
    fDragTargetPanel->BringToFront();
}

void TKZTguiOverviewBaseList::dragTargetHide()
{
    // This also forgets the target, so a caller that still needs the page has to copy it first.
    // The panel is only unparented and is kept for the next time.
    fDragTargetPage = nullptr;
    if (fDragTargetPanel && fDragTargetPanel->ParentControl())
        fDragTargetPanel->SetParent(nullptr);
}

void TKZTguiOverviewBaseList::dragAutoScrollUpdate(const TPointF& point)
{
    TCustomScrollBox* box = parentScrollBox();
    // Scrolling at the edges is done only in a vertical scroll box.
    if (!box || parentScrollBoxHorz())
        return;
    const float h = box->Height();
    // A tenth of the box at the top and at the bottom, but no more than 50: a height of 400 gives
    // 40, and 800 gives 50 instead of 80.
    const float band = std::min(h / 10, 50.0f);
    // The list moves inside the box as it scrolls, so the distance to the edge has to be measured
    // in the box's coordinates.
    const TPointF p = ConvertLocalPointTo(box, point);
    if (p.y() < band)
        dragAutoScrollStart(TPointF(0, 30));
    else if (p.y() > h - band)
        dragAutoScrollStart(TPointF(0, -30));
    else
        dragAutoScrollStop();
}

void TKZTguiOverviewBaseList::dragAutoScrollStart(const TPointF& offset)
{
    if (offset.isNull()) {
        dragAutoScrollStop();
        return;
    }
    // Stored before the test for a running timer, so going from one edge to the other changes the
    // direction without a restart.
    fDragAutoScrollOffset = offset;
    if (fDragAutoScrollTimer)
        return;
    // The timer keeps scrolling while the pointer rests at the edge and sends no further moves.
    fDragAutoScrollTimer = new TTimer(this);
    fDragAutoScrollTimer->SetInterval(kAutoScrollMs);
    fDragAutoScrollTimer->OnTimer = [this](TComponent*) {
        // Content moves down for a positive offset.
        if (TCustomScrollBox* box = parentScrollBox())
            box->ScrollBy(-float(fDragAutoScrollOffset.x()), -float(fDragAutoScrollOffset.y()));
    };
    fDragAutoScrollTimer->SetEnabled(true);
}

void TKZTguiOverviewBaseList::dragAutoScrollStop()
{
    if (!fDragAutoScrollTimer)
        return;
    TTimer* t = std::exchange(fDragAutoScrollTimer, nullptr);
    t->SetEnabled(false);
    delete t;
}

void TKZTguiOverviewBaseList::dragOverPoint(const TDragObject& data, const TPointF& point, TDragOperation& operation)
{
    // Both start as refused, so a target left from an earlier position cannot be taken for this
    // one.
    operation = TDragOperation::None;
    fDragTargetPage = nullptr;
    TCustomizedPageBase* page = draggedPageOf(data);
    if (!page) {
        dragAutoScrollStop();
        dragTargetHide();
        return;
    }
    dragAutoScrollUpdate(point);
    const TKVguiVarThumbInfo info = getThumbInfoByMousePos(point);
    auto item = std::dynamic_pointer_cast<TKZTguiOverviewBaseItem>(info.item);
    if (item)
        dragOverItem(item, point);
    // dragOverItem() may leave the target null, for an item without a page, so the page is tested
    // as well as the item.
    if (item && fDragTargetPage && isPageDroppable(page)) {
        dragTargetShow();
        SetFocus();
        operation = TDragOperation::Move;
    } else {
        // Hiding also clears fDragTargetPage, which keeps a refused target from being used by
        // dropAt().
        dragTargetHide();
    }
}

void TKZTguiOverviewBaseList::dropAt(const TDragObject& data, const TPointF& point)
{
    TDragOperation op;
    // The position of the drop is judged afresh, so the result does not depend on the last move
    // event.
    dragOverPoint(data, point, op);
    TCustomizedPageBase* page = draggedPageOf(data);
    // Copied before dragTargetHide() clears the field. fDragOp is not touched by it and can be
    // read afterwards.
    TCustomizedPageBase* target = fDragTargetPage;
    dragAutoScrollStop();
    dragTargetHide();
    if (page && target && op != TDragOperation::None)
        onDragDrop(page, target, fDragOp);
}

void TKZTguiOverviewBaseList::dragLeft()
{
    dragAutoScrollStop();
    dragTargetHide();
}

void TKZTguiOverviewBaseList::DragOver(const TDragObject& data, const TPointF& point, TDragOperation& operation)
{
    dragOverPoint(data, point, operation);
}

void TKZTguiOverviewBaseList::DragDrop(const TDragObject& data, const TPointF& point)
{
    dropAt(data, point);
}

void TKZTguiOverviewBaseList::DragLeave()
{
    dragLeft();
}

void TKZTguiOverviewBaseList::onDragDrop(TCustomizedPageBase* page, TCustomizedPageBase* target,
                                         TKZTguiOverviewDragOp op)
{
    // The indexes are worked out and checked before the workflow data is changed, so invalid pages
    // throw with the product untouched.
    const TOverviewPageMove mv = OverviewPageMove(op, pageIndex(page), pageIndex(target));
    TWorkflowDataProductBase* wd = productWorkflowData();
    if (!wd)
        throw EToDo();
    if (mv.replace)
        wd->ReplacePage(mv.from, mv.to);
    else
        wd->MovePage(mv.from, mv.to);
    // The list is updated through the queue and not here, because the drop arrives while the drag
    // is still running.
    updateTaskLaunch();
}

IOverviewPageItem* TKZTguiOverviewBaseList::pageItemByPath(const QString& path)
{
    // The root holds the element; the answer lives as long as the tree.
    return std::dynamic_pointer_cast<TKZTguiOverviewBaseItem>(itemByPath(path, vf_createIfNot)).get();
}

void TKZTguiOverviewBaseList::updateTaskLaunch()
{
    // A newer request takes the place of one still waiting, so several changes in a row do not
    // queue up several updates.
    if (fUpdateTask)
        fUpdateTask->CancelAsk(ttwm_nowait);
    fUpdateTask = mainFrame()->GuiQueueAddCall(
        [this] {
            // The drop comes before DragEnd(), so the source control may still be in use by the
            // drag. The task asks to be run again until setItemInDrag() has released it.
            if (fCtrlInDrag)
                throw ETaskRetry(QStringLiteral("TKZTguiOverviewBaseList.updateTaskLaunch: waiting drag end"));
            LogDebug(QStringLiteral("TKZTguiOverviewBaseList.updateTaskLaunch / UpdateControlList"));
            if (TWorkflowDataProductBase* wd = productWorkflowData())
                wd->UpdateControlList(this);
        },
        true, {});
}

// ---------------------------------------------------------------- card

TSizeF TKZTguiOverviewCardItem::GetOverviewSize(const TSizeF& szMax) const
{
    TCustomizedPageBase* page = customizedPage();
    // A page without usable dimensions gets a size of zero, which also keeps a zero out of the
    // ratio below.
    if (!page || page->PageWidth() <= 0 || page->PageHeight() <= 0)
        return TSizeF(0, 0);
    float w = float(szMax.width());
    float h = float(szMax.height());
    // w and h go in as the room available and come out as the size to use.
    TImageTools::AspectRatioSizeCoerceF(w, h, float(page->PageWidth()), float(page->PageHeight()));
    return TSizeF(w, h);
}

const TClassInfo& TKZTguiOverviewCardItemCtrl::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TKZTguiOverviewCardItemCtrl>(
                                       "TKZTguiOverviewCardItemCtrl", &TKZTguiOverviewBaseItemCtrl::StaticClassInfo())
                                       .Build();
    return info;
}

// tapAt() passes this on with the asked page; designStep() names the step it opens when the list
// has no listener.
TWorkflowType TKZTguiOverviewCardItemCtrl::workflowKind() const
{
    return TWorkflowCard;
}

TWorkflowStep TKZTguiOverviewCardItemCtrl::designStep() const
{
    return wsDesignCard;
}

TVarItemRef TKZTguiOverviewCardList::createItemElement(const TVarFolderRef& parent, const QString& id)
{
    return std::make_shared<TKZTguiOverviewCardItem>(parent, id);
}

TKVguiVarSizeListViewExtCtrlItem* TKZTguiOverviewCardList::itemControlNew()
{
    return new TKZTguiOverviewCardItemCtrl();
}

TWorkflowDataProductBase* TKZTguiOverviewCardList::productWorkflowData()
{
    return ImgSelProductWorkflowData(mainFrame());
}

// ---------------------------------------------------------------- calendar

QString TKZTguiOverviewCalendarItem::getCtrlStyleIdFmx() const
{
    // The calendar being edited decides; a page's own product stands in.
    TTemplateProduct* tpl = nullptr;
    try {
        if (auto data = TCtrlScreenBase::WorkflowDataIfExists<TWorkflowDataProductCalendar>(mainFrame()))
            tpl = data->currentCalendarProduct();
    } catch (const ECancel&) {
    }
    if (!tpl && customizedPage())
        tpl = dynamic_cast<TTemplateProduct*>(customizedPage()->Product());
    // If no product can be found, the annual style is used.
    return tpl && tpl->IsCalendarMonthly() ? QStringLiteral("productsizecalendarmonthly")
                                           : QStringLiteral("productsizecalendarannual");
}

const TClassInfo& TKZTguiOverviewCalendarItemCtrl::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TKZTguiOverviewCalendarItemCtrl>(
                                       "TKZTguiOverviewCalendarItemCtrl", &TKZTguiOverviewBaseItemCtrl::StaticClassInfo())
                                       .Build();
    return info;
}

TWorkflowType TKZTguiOverviewCalendarItemCtrl::workflowKind() const
{
    return TWorkflowCalendarMonthly;
}

TWorkflowStep TKZTguiOverviewCalendarItemCtrl::designStep() const
{
    return wsDesignCalendar;
}

TVarItemRef TKZTguiOverviewCalendarList::createItemElement(const TVarFolderRef& parent, const QString& id)
{
    return std::make_shared<TKZTguiOverviewCalendarItem>(parent, id);
}

TKVguiVarSizeListViewExtCtrlItem* TKZTguiOverviewCalendarList::itemControlNew()
{
    return new TKZTguiOverviewCalendarItemCtrl();
}

TWorkflowDataProductBase* TKZTguiOverviewCalendarList::productWorkflowData()
{
    // The calendar workflow data once it carries the product workflow.
    if (auto* wd = dynamic_cast<TWorkflowDataProductBase*>(
            TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(mainFrame()).get()))
        return wd;
    return ImgSelProductWorkflowData(mainFrame());
}

// ---------------------------------------------------------------- photo book

void TKZTguiOverviewAlbumItem::SetcustomizedPageLeft(TCustomizedPageBase* page)
{
    if (page == fCustomizedPageLeft)
        return;
    fCustomizedPageLeft = page;
    controlRepaint();
}

// The order matters to callers of front(): the right page, held by customizedPage(), comes before
// the left one. The result has at least one entry, null if need be, so front() is valid.
std::vector<TCustomizedPageBase*> TKZTguiOverviewAlbumItem::pages() const
{
    std::vector<TCustomizedPageBase*> out;
    if (customizedPage())
        out.push_back(customizedPage());
    if (fCustomizedPageLeft)
        out.push_back(fCustomizedPageLeft);
    if (out.empty())
        out.push_back(nullptr);
    return out;
}

TCustomizedPageBase* TKZTguiOverviewAlbumItem::pageAt(float x, float width) const
{
    // The middle belongs to the right page: with a width of 300, x of 149 gives the left page and
    // 150 the right. Outside a spread the whole width stands for the one page there is.
    if (IsSpread())
        return x < width / 2 ? fCustomizedPageLeft : customizedPage();
    return customizedPage() ? customizedPage() : fCustomizedPageLeft;
}

TCustomizedPageBase* TKZTguiOverviewAlbumItem::draggedPage()
{
    // dragStart() of the control records the pressed page. With nothing recorded, the first page
    // stands in.
    return fDraggedPage ? fDraggedPage : pages().front();
}

QString TKZTguiOverviewAlbumItem::getCtrlStyleIdFmx() const
{
    // The style follows from which pages are set: both, the right one alone, or else the back
    // style, which also covers an item with no page.
    if (IsSpread())
        return QStringLiteral("productoverviewalbumopen");
    if (customizedPage())
        return QStringLiteral("productoverviewalbumfront");
    return QStringLiteral("productoverviewalbumback");
}

TSizeF TKZTguiOverviewAlbumItem::GetOverviewSize(const TSizeF& szMax) const
{
    TCustomizedPageBase* right = customizedPage();
    TCustomizedPageBase* left = fCustomizedPageLeft;
    float w;
    float h;
    float roomW = float(szMax.width());
    if (right && left) {
        // The two pages lie side by side, so their widths add up. The height is taken from the
        // right page.
        w = float(left->PageWidth() + right->PageWidth());
        h = float(right->PageHeight());
    } else if (TCustomizedPageBase* only = right ? right : left) {
        w = float(only->PageWidth());
        h = float(only->PageHeight());
        // A single page gets half the width, so that a cover appears in scale with one half of a
        // spread: where a spread has 380 to fill, a cover has 190.
        roomW /= 2;
    } else {
        return TSizeF(0, 0);
    }
    if (w <= 0 || h <= 0)
        return TSizeF(0, 0);
    float outW = roomW;
    float outH = float(szMax.height());
    TImageTools::AspectRatioSizeCoerceF(outW, outH, w, h);
    return TSizeF(outW, outH);
}

const TClassInfo& TKZTguiOverviewAlbumItemCtrl::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TKZTguiOverviewAlbumItemCtrl>(
                                       "TKZTguiOverviewAlbumItemCtrl", &TKZTguiOverviewBaseItemCtrl::StaticClassInfo())
                                       .Build();
    return info;
}

TWorkflowType TKZTguiOverviewAlbumItemCtrl::workflowKind() const
{
    return TWorkflowAlbum;
}

TWorkflowStep TKZTguiOverviewAlbumItemCtrl::designStep() const
{
    return wsDesignAlbum;
}

QString TKZTguiOverviewAlbumItemCtrl::titleText()
{
    const auto e = std::dynamic_pointer_cast<TKZTguiOverviewAlbumItem>(OverviewItem());
    IMainFrame* main = mainFrame();
    if (!e || !main)
        return {};
    auto data = TCtrlScreenBase::WorkflowDataIfExists<TWorkflowDataProductAlbum>(main);
    TAlbumProduct* book = data ? data->currentAlbumProduct() : nullptr;
    if (!book)
        return {};
    // Both kinds of item lead to the same numbering. A right page 5 gives 4, which is the number
    // of the left page beside it; a right page 1 standing alone gives 0; a left page 8 standing
    // alone gives 8.
    int index = 0;
    if (TCustomizedPageBase* right = e->customizedPage())
        index = right->PageNum() - 1;
    else if (TCustomizedPageBase* left = e->customizedPageLeft())
        index = left->PageNum();
    return book->DoublePageLabel(index, plm_short);
}

void TKZTguiOverviewAlbumItemCtrl::bindLayouts()
{
    const auto e = std::dynamic_pointer_cast<TKZTguiOverviewAlbumItem>(OverviewItem());
    // An item with one page has a single drawing area, which the base already handles.
    if (!e || !e->IsSpread()) {
        TKZTguiOverviewBaseItemCtrl::bindLayouts();
        return;
    }
    fDrawRectGlobal = FindStyleResource<TRectangle>(QStringLiteral("drawRect"));
    fDrawLayoutRight = FindStyleResource<TLayout>(QStringLiteral("drawlayoutRight"));
    if (fDrawRectGlobal) {
        // The margins of a spread are measured from the rectangle around both halves, not from one
        // half's layout.
        memorizeContentMargins(e->getCtrlStyleIdMem(), fDrawRectGlobal);
        fDrawRectGlobal->OnResize = [this](TComponent*) { spreadHalvesFit(); };
        // Now as well: a style applied at the item's final size sees no resize.
        spreadHalvesFit();
    }
    if (fDrawLayoutRight)
        fDrawLayoutRight->OnPainting = [this](TComponent*, TCanvas& canvas, const TRectF&) {
            const auto item = std::dynamic_pointer_cast<TKZTguiOverviewAlbumItem>(OverviewItem());
            // Each half keeps its own last good bitmap. With a shared one, a page still loading
            // would be shown as its neighbour.
            onFmxImgPainting(canvas, fDrawLayoutRight, item ? item->customizedPage() : nullptr, fBmpCacheLastGood,
                             "TKZTguiOverviewAlbumItemCtrl.onFmxImgPainting");
        };
    // On a spread the base's layout is the left half, so its painting is bound to the left page
    // here.
    if (fDrawLayout)
        fDrawLayout->OnPainting = [this](TComponent*, TCanvas& canvas, const TRectF&) {
            const auto item = std::dynamic_pointer_cast<TKZTguiOverviewAlbumItem>(OverviewItem());
            onFmxImgPainting(canvas, fDrawLayout, item ? item->customizedPageLeft() : nullptr, fBmpCacheLastGoodLeft,
                             "TKZTguiOverviewAlbumItemCtrl.onFmxImgPaintingLeft");
        };
}

void TKZTguiOverviewAlbumItemCtrl::spreadHalvesFit()
{
    if (!fDrawRectGlobal)
        return;
    // Both sides get exactly half, so a rectangle 300 wide gives 150 each and they meet at the
    // spine.
    const float half = fDrawRectGlobal->Width() / 2;
    for (const char* name : {"rectangleleft", "rectangleright"})
        if (auto* side = FindStyleResource<TControl>(QLatin1String(name)))
            side->SetWidth(half);
}

void TKZTguiOverviewAlbumItemCtrl::freeStyleParts()
{
    // The album's own parts are released first, then the base releases the shared ones, among them
    // the left half's layout.
    if (fDrawRectGlobal)
        fDrawRectGlobal->OnResize = nullptr;
    if (fDrawLayoutRight) {
        fDrawLayoutRight->OnPainting = nullptr;
        if (Item())
            try {
                if (IMainFrame* main = mainFrame())
                    main->BitmapCacheCtrlDestroyed(fDrawLayoutRight);
            } catch (const std::exception& e) {
                LogError(QStringLiteral("TKZTguiOverviewAlbumItemCtrl.FreeStyle"), e);
            }
    }
    fDrawRectGlobal = nullptr;
    fDrawLayoutRight = nullptr;
    fBmpCacheLastGoodLeft.reset();
    TKZTguiOverviewBaseItemCtrl::freeStyleParts();
}

bool TKZTguiOverviewAlbumItemCtrl::dragStart()
{
    const auto e = std::dynamic_pointer_cast<TKZTguiOverviewAlbumItem>(OverviewItem());
    if (!e)
        return false;
    // The page is chosen by where the press began, not by where the finger is now. It has to be
    // set before the base runs, which asks the item for its dragged page.
    e->SetDraggedPage(e->pageAt(float(fDragInitialPos.x()), Width()));
    const bool started = TKZTguiOverviewBaseItemCtrl::dragStart();
    // Cleared after a failed start. After a successful one it stays, because draggedPageOf() asks
    // for it while the drag goes on.
    if (!started)
        e->SetDraggedPage(nullptr);
    return started;
}

void TKZTguiOverviewAlbumItemCtrl::tapAction()
{
    // The styled click's guard: no tap when the content moved.
    if (!clickAccepted())
        return;
    const auto e = std::dynamic_pointer_cast<TKZTguiOverviewAlbumItem>(OverviewItem());
    // The position of the press picks the page, so a tap on the left half asks for the left page.
    TCustomizedPageBase* page = e ? e->pageAt(float(fDragInitialPos.x()), Width()) : nullptr;
    tapAt(page ? page->PageNum() : 0);
}

namespace {

// The book's list as its workflow sees it: the list's own root detach (whose
// name and answer differ from the workflow's) and its spreads by key.
class TAlbumOverviewListAdapter : public IAlbumOverviewList
{
public:
    explicit TAlbumOverviewListAdapter(TKZTguiOverviewAlbumList* list) : fList(list) {}
    std::shared_ptr<void> RootDetach() override { return fList->RootDetach(); }
    IAlbumOverviewSpread* itemByPath(const QString& key) override
    {
        return std::dynamic_pointer_cast<TKZTguiOverviewAlbumItem>(fList->itemByPath(key, vf_createIfNot)).get();
    }

private:
    // Not owned. The list owns this adapter, so the pointer is good for the adapter's whole life.
    TKZTguiOverviewAlbumList* fList;
};

} // namespace

TKZTguiOverviewAlbumList::TKZTguiOverviewAlbumList(TComponent* owner, IMainFrame* main)
    : TKZTguiOverviewBaseList(owner, main), fAlbumOverviewList(std::make_unique<TAlbumOverviewListAdapter>(this))
{
    SetViewItemSizeMax(TSizeF(400, 240));
}

TKZTguiOverviewAlbumList::~TKZTguiOverviewAlbumList() = default;

TVarItemRef TKZTguiOverviewAlbumList::createItemElement(const TVarFolderRef& parent, const QString& id)
{
    return std::make_shared<TKZTguiOverviewAlbumItem>(parent, id);
}

TKVguiVarSizeListViewExtCtrlItem* TKZTguiOverviewAlbumList::itemControlNew()
{
    return new TKZTguiOverviewAlbumItemCtrl();
}

TWorkflowDataProductBase* TKZTguiOverviewAlbumList::productWorkflowData()
{
    return ImgSelProductWorkflowData(mainFrame());
}

void TKZTguiOverviewAlbumList::dragOverItem(const std::shared_ptr<TKZTguiOverviewBaseItem>& item, const TPointF& point)
{
    auto album = std::dynamic_pointer_cast<TKZTguiOverviewAlbumItem>(item);
    // An item with a single page has no spine, so the plain zones apply.
    if (!album || !album->IsSpread()) {
        TKZTguiOverviewBaseList::dragOverItem(item, point);
        return;
    }
    const TOverviewDropZone z = OverviewSpreadDropZone(item->FinalViewRect(vrt_Item),
                                                       getStyleInfo(item->getCtrlStyleIdMem()),
                                                       float(SpacesCalc().width()), float(point.x()));
    fDragOp = z.op;
    fDragTargetRect = z.rect;
    // The side picks the page the operation refers to. A drop on the spine arrives as after the
    // left page, which puts the dragged page between the two.
    fDragTargetPage = z.side == TOverviewDropSide::left ? album->customizedPageLeft() : album->customizedPage();
}
