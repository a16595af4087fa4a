/*
 * Base control of a scrollable list that shows a tree of folders and variable-sized items.
 * Requests from items and feeding code only set flags or queue elements under fLock; onTimer then
 * takes them on a tick and runs layout, repaint, element work and the end-of-feed notice. Layout
 * runs in slices through fResizeCtx, which stays alive between ticks until a pass is complete.
 * Painting walks the root downwards and tracks which elements are on screen. Closing is signalled
 * through the shared fLife object, which queued work can still read after the control is gone.
 */
#include "listviews/varlist/var_size_list_view.h"

#include <QCoreApplication>

#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/file_tools.h"
#include "listviews/varlist/var_resize_ctx.h"
#include "order/main_frame.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/timer.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace {

using TGuard = std::lock_guard<std::recursive_mutex>;

class TNoObserverSeam final : public IVarListObserverSeam
{
public:
    void Register(TKVguiVarSizeListViewBase*) override {}
    void Unregister(TKVguiVarSizeListViewBase*) override {}
};

std::mutex gSeamLock;
std::shared_ptr<IVarListObserverSeam> gSeam;

// Returns a shared_ptr by value: the caller's copy keeps the seam alive through its call even if
// SetVarListObserverSeam replaces it meanwhile.
std::shared_ptr<IVarListObserverSeam> observerSeam()
{
    std::lock_guard g(gSeamLock);
    if (!gSeam)
        gSeam = std::make_shared<TNoObserverSeam>();
    return gSeam;
}

}

// Passing null is allowed: the next observerSeam() call then creates the empty seam again.
void SetVarListObserverSeam(std::shared_ptr<IVarListObserverSeam> seam)
{
    std::lock_guard g(gSeamLock);
    gSeam = std::move(seam);
}

TKVguiVarSizeListViewBase::TKVguiVarSizeListViewBase(TComponent* owner) : TControl(owner)
{
    fRootFolder = std::make_shared<TKVguiVarSizeRoot>(this);
    SetHitTest(true);
    SetAutoCapture(true);
    SetCanFocus(true);
    // fTimer gets its handler in visibilityChanged, only while the list is shown. The slice timer
    // keeps its handler for life and is switched by updateSliceTimer.
    fTimer = new TTimer(this);
    fTimer->SetEnabled(false);
    fTimer->SetInterval(kTimerMs);
    fSliceTimer = new TTimer(this);
    fSliceTimer->SetEnabled(false);
    fSliceTimer->SetInterval(kSliceTimerMs);
    fSliceTimer->OnTimer = [this](TComponent*) { onTimer(); };
}

// Stops the timers first, then leaves the observer and the bitmap cache, then drops the pass, the
// painted marks and at last the tree. Exceptions from the outside calls are logged here, because
// one leaving a destructor would end the program.
TKVguiVarSizeListViewBase::~TKVguiVarSizeListViewBase()
{
    ListClose();
    if (fObserverRegistered) {
        try {
            observerSeam()->Unregister(this);
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TKVguiVarSizeListViewBase.Destroy"), e);
        }
        fObserverRegistered = false;
    }
    // The subclass is gone: only the main frame seen while it lived is known.
    if (fMainSeen) {
        try {
            fMainSeen->BitmapCacheCtrlDestroyed(this);
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TKVguiVarSizeListViewBase.Destroy(2)"), e);
        }
    }
    fResizeCtx.reset();
    paintEnd();
    // The root is moved out under the lock but detached after it is released, so the tree's own
    // code does not run while fLock is held.
    std::shared_ptr<TKVguiVarSizeRoot> root;
    {
        TGuard g(fLock);
        root = std::move(fRootFolder);
        fItemToFocus.reset();
        fHasItemToFocus = false;
        fItemCurrent.reset();
        fItemSelected.clear();
        fItemSelectedCache.reset();
        fAskGuiOpLst.clear();
    }
    if (root)
        root->ListViewDetach();
}

// Sets closing before stopping the timers. From then on visibilityChanged and updateSliceTimer do
// not start them again, and queued prompt ticks do nothing. Calling it twice is harmless; the
// destructor calls it in any case.
void TKVguiVarSizeListViewBase::ListClose()
{
    fLife->closing = true;
    fTimer->SetEnabled(false);
    fSliceTimer->SetEnabled(false);
}

// ---------------------------------------------------------------- tree

std::shared_ptr<TKVguiVarSizeRoot> TKVguiVarSizeListViewBase::RootFolder() const
{
    TGuard g(fLock);
    return fRootFolder;
}

// Swaps in an empty root and hands the old one back through the parameter. The pass goes first
// because it works on the old tree; the selection and painted marks are cleared while that tree is
// still the root, and the exchange comes last.
void TKVguiVarSizeListViewBase::detachOnMainThread(std::shared_ptr<TKVguiVarSizeRoot>& old)
{
    fResizeCtx.reset();
    {
        TGuard g(fLock);
        fItemToFocus.reset();
        fHasItemToFocus = false;
        fItemToFocusKeep = false;
    }
    selectedClear();
    // An empty paint round: nothing is marked between the two calls, so paintEnd sets every
    // element painted before to not painted.
    paintBegin();
    paintEnd();
    auto fresh = std::make_shared<TKVguiVarSizeRoot>(this);
    // The new tree is empty, so the first items fed to it should ask for prompt ticks again.
    fScreenShort.store(true, std::memory_order_relaxed);
    TGuard g(fLock);
    old = std::exchange(fRootFolder, fresh);
}

// Gives the caller the old tree and leaves the list with a fresh one. The swap itself runs on the
// main thread. Throws ECancel if the list is closing, so a normal return always carries a tree.
std::shared_ptr<TKVguiVarSizeRoot> TKVguiVarSizeListViewBase::RootDetach()
{
    const std::shared_ptr<TLife> life = fLife;
    std::shared_ptr<TKVguiVarSizeRoot> old;
    // A closing list is not served: its owner may be waiting for this very
    // thread, and the tree it would swap is going away.
    if (!life->closing)
        TThreadTaskQueueWithoutThread::MainThreadSynchro([this, &life, &old] {
            // Tested again, because closing can be set while this call waits for the main thread.
            // The local life reference is used since the control itself may be gone by then.
            if (!life->closing)
                detachOnMainThread(old);
        });
    if (!old)
        throw ECancel(QStringLiteral("TKVguiVarSizeListViewBase.RootDetach: list closing"));
    askRecalcAll();
    return old;
}

TVarItemRef TKVguiVarSizeListViewBase::elementByData(void* data) const
{
    return RootFolder()->elementByData(data);
}

TVarItemRef TKVguiVarSizeListViewBase::elementByID(const QString& id, TKVguiVarFind findmode)
{
    int index;
    return RootFolder()->elementByID(id, index, findmode);
}

TVarItemRef TKVguiVarSizeListViewBase::elementByPath(const QString& path, TKVguiVarFind findmode)
{
    return RootFolder()->elementByPath(path, findmode);
}

std::shared_ptr<TKVguiVarSizeItem> TKVguiVarSizeListViewBase::itemByPath(const QString& path, TKVguiVarFind findmode)
{
    return RootFolder()->itemByPath(path, findmode);
}

TVarFolderRef TKVguiVarSizeListViewBase::folderByPath(const QString& path, TKVguiVarFind findmode)
{
    return RootFolder()->folderByPath(path, findmode);
}

// Compares an item's ID with a key. Descending order is the same comparison with its sign turned;
// any mode other than vdm_sortDesc sorts ascending.
TVarIdComparer TKVguiVarSizeListViewBase::sortComparer(TKVguiVarSortMode mode)
{
    if (mode == vdm_sortDesc)
        return [](const TVarItemRef& item, const QString& key) { return -TFileTools::naturalSort(item->ID(), key); };
    return [](const TVarItemRef& item, const QString& key) { return TFileTools::naturalSort(item->ID(), key); };
}

TVarItemRef TKVguiVarSizeListViewBase::newItem(const TVarFolderRef& parent, const QString& id)
{
    return std::make_shared<TKVguiVarSizeItem>(parent, id);
}

TVarItemRef TKVguiVarSizeListViewBase::newFolder(const TVarFolderRef& parent, const QString& id)
{
    return std::make_shared<TKVguiVarSizeFolder>(parent, id);
}

// ---------------------------------------------------------------- scroll box

TCustomScrollBox* TKVguiVarSizeListViewBase::parentScrollBox()
{
    if (!fScrollDetected) {
        fScrollObj = nullptr;
        for (TControl* c = ParentControl(); c; c = c->ParentControl())
            if (auto* box = dynamic_cast<TCustomScrollBox*>(c)) {
                fScrollObj = box;
                break;
            }
        fScrollHorz = dynamic_cast<THorzScrollBox*>(fScrollObj) != nullptr;
        fScrollDetected = true;
    }
    return fScrollObj;
}

// The call to parentScrollBox is needed for its side effect: it fills fScrollHorz.
bool TKVguiVarSizeListViewBase::parentScrollBoxHorz()
{
    parentScrollBox();
    return fScrollHorz;
}

bool TKVguiVarSizeListViewBase::parentScrollBoxScrolling()
{
    TCustomScrollBox* box = parentScrollBox();
    return box && box->TouchScrollRunning();
}

namespace {

// Content moves down (right) for a positive amount, as the lists count.
void scrollContentBy(TCustomScrollBox* box, float dx, float dy)
{
    box->ScrollBy(-dx, -dy);
}

}

// Scrolls the box just when the rectangle, given in local coordinates, crosses one of its edges.
// Returns false only if there is no box; true does not mean that anything moved. The near edge is
// tested first, so for an element larger than the box its start wins.
bool TKVguiVarSizeListViewBase::scrollIntoView(const TRectF& rect)
{
    TCustomScrollBox* box = parentScrollBox();
    if (!box)
        return false;
    const TPointF a = LocalToAbsolute(rect.topLeft());
    const TPointF b = LocalToAbsolute(rect.bottomRight());
    const TRectF boxRect = box->AbsoluteRect();
    if (!fScrollHorz) {
        // An element above the box ends up 20 below the top edge. One below it is brought well
        // inside: with a box from 0 to 600 and an element from 620 to 720 the content moves up by
        // 120 + max(300, 100) = 420, which puts the element at 200 to 300.
        if (a.y() < boxRect.top())
            scrollContentBy(box, 0, float(boxRect.top() - a.y() + 20));
        else if (b.y() > boxRect.bottom())
            scrollContentBy(box, 0,
                            -float((b.y() - boxRect.bottom()) + std::max(boxRect.height() / 2, b.y() - a.y())));
    } else {
        if (a.x() < boxRect.left())
            scrollContentBy(box, float(boxRect.left() - a.x() + 20), 0);
        else if (b.x() > boxRect.right())
            scrollContentBy(box, -float(b.x() - boxRect.right() + 20), 0);
    }
    return true;
}

// Part of the view that the scroll box lets through, in local coordinates. The intersection is
// made in absolute coordinates, since both rectangles share only those. If nothing shows, the
// result has zero size at the view's corner.
TRectF TKVguiVarSizeListViewBase::visibleRect()
{
    const TRectF view = getViewRect();
    TCustomScrollBox* box = parentScrollBox();
    if (!box)
        return view;
    const TRectF absView(LocalToAbsolute(view.topLeft()), LocalToAbsolute(view.bottomRight()));
    const TRectF both = box->AbsoluteRect().intersected(absView);
    if (both.isEmpty())
        return TRectF(view.left(), view.top(), 0, 0);
    return TRectF(AbsoluteToLocal(both.topLeft()), AbsoluteToLocal(both.bottomRight()));
}

// End of the box along the scroll direction in local coordinates. It is not cut to the view, so it
// can lie beyond the control's present end; setContentHeight and setContentWidth need this to see
// that the content does not fill the box yet.
float TKVguiVarSizeListViewBase::shownEnd(bool horz)
{
    const TRectF view = getViewRect();
    TCustomScrollBox* box = parentScrollBox();
    if (!box)
        return float(horz ? view.right() : view.bottom());
    const TPointF end = AbsoluteToLocal(box->AbsoluteRect().bottomRight());
    return float(horz ? end.x() : end.y());
}

// Height kept free for the empty-list text, and the least content height in setContentHeight. A
// fixed fNoImgHeight wins, then the box height less the padding, then 100.
float TKVguiVarSizeListViewBase::noItemHeight()
{
    if (fNoImgHeight > 0)
        return fNoImgHeight;
    if (TCustomScrollBox* box = parentScrollBox())
        return box->Height() - Padding().Top - Padding().Bottom;
    return 100;
}

float TKVguiVarSizeListViewBase::noItemWidth()
{
    if (fNoImgWidth > 0)
        return fNoImgWidth;
    if (TCustomScrollBox* box = parentScrollBox())
        return box->Width() - Padding().Left - Padding().Right;
    return 100;
}

// ---------------------------------------------------------------- selection

void TKVguiVarSizeListViewBase::onItemSelected(const TVarItemRef& element, const TRectF&, bool, bool selected)
{
    auto item = std::dynamic_pointer_cast<TKVguiVarSizeItem>(element);
    if (!item)
        return;
    bool clearFirst = false;
    {
        TGuard g(fLock);
        const auto it = std::find(fItemSelected.begin(), fItemSelected.end(), item);
        if (selected) {
            if (it != fItemSelected.end())
                return;
            clearFirst = !fMultiSelect;
        } else {
            if (it == fItemSelected.end())
                return;
            fItemSelected.erase(it);
        }
    }
    if (selected) {
        // Done after the lock is released, because selectedClear calls into other items.
        if (clearFirst)
            selectedClear();
        // Another thread's item may have been selected since the clear: in a
        // single selection the later one wins.
        std::vector<std::shared_ptr<TKVguiVarSizeItem>> meanwhile;
        {
            TGuard g(fLock);
            if (!fMultiSelect)
                meanwhile.swap(fItemSelected);
            fItemSelected.push_back(item);
        }
        for (const auto& other : meanwhile)
            if (other != item)
                other->SetSelected(false);
    }
    {
        TGuard g(fLock);
        // The cached copy is dropped after the list has changed; selectedList builds a new one on
        // demand.
        fItemSelectedCache.reset();
    }
    askPaint();
}

// The list is emptied before the items are told, so an item that reports its deselection back to
// onItemSelected is no longer found there and the call ends at once. Also clears the current item.
void TKVguiVarSizeListViewBase::selectedClear()
{
    std::vector<std::shared_ptr<TKVguiVarSizeItem>> taken;
    {
        TGuard g(fLock);
        taken.swap(fItemSelected);
        fItemSelectedCache.reset();
    }
    for (const auto& item : taken)
        item->SetSelected(false);
    currentClear();
}

void TKVguiVarSizeListViewBase::currentClear()
{
    TVarItemRef taken;
    {
        TGuard g(fLock);
        taken = std::move(fItemCurrent);
        fItemCurrent.reset();
    }
    if (taken)
        taken->SetCurrent(false);
}

// Keeps one current item. A new one first takes the mark from the old one through currentClear; a
// "not current" report counts only if it comes from the item now held, so a late report cannot
// clear its successor.
void TKVguiVarSizeListViewBase::onItemCurrent(const TVarItemRef& element, const TRectF&, bool, bool current)
{
    if (current) {
        {
            TGuard g(fLock);
            if (fItemCurrent == element)
                return;
        }
        currentClear();
        TGuard g(fLock);
        fItemCurrent = element;
    } else {
        TGuard g(fLock);
        if (fItemCurrent != element)
            return;
        fItemCurrent.reset();
    }
    onCurrentItemChanged();
    askPaint();
}

// Returns a copy in the order of selection. The cached vector is built once per change and the
// caller's copy is not affected by later selections.
std::vector<std::shared_ptr<TKVguiVarSizeItem>> TKVguiVarSizeListViewBase::selectedList() const
{
    TGuard g(fLock);
    if (!fItemSelectedCache)
        fItemSelectedCache = std::make_shared<std::vector<std::shared_ptr<TKVguiVarSizeItem>>>(fItemSelected);
    return *fItemSelectedCache;
}

std::shared_ptr<TKVguiVarSizeItem> TKVguiVarSizeListViewBase::selectedItem() const
{
    TGuard g(fLock);
    return fItemSelected.empty() ? nullptr : fItemSelected.front();
}

TVarItemRef TKVguiVarSizeListViewBase::Current() const
{
    TGuard g(fLock);
    return fItemCurrent;
}

// ---------------------------------------------------------------- feeding

void TKVguiVarSizeListViewBase::feedStart()
{
    TGuard g(fLock);
    if (fcFeedInProgress < 0)
        fcFeedInProgress = 0;
    fcFeedInProgress += 1;
    fbFeedEndNotif = false;
}

// Must match a feedStart, otherwise it throws. Only the last end sets the notice: after two
// starts, the first feedEnd leaves the count at 1 and the second brings it to 0. onFeedEnd itself
// is called later, from onTimer.
void TKVguiVarSizeListViewBase::feedEnd()
{
    TGuard g(fLock);
    if (fcFeedInProgress <= 0)
        throw Exception(QStringLiteral("TKVguiVarSizeListViewBase.feedEnd: unexpected call"));
    fcFeedInProgress -= 1;
    if (fcFeedInProgress == 0)
        fbFeedEndNotif = true;
}

bool TKVguiVarSizeListViewBase::feedInProgress() const
{
    TGuard g(fLock);
    return fcFeedInProgress != 0;
}

void TKVguiVarSizeListViewBase::onFeedEnd()
{
    // An empty list must be redrawn because noItemText changes from the loading text to the text
    // for no images once the feed is over.
    if (fbNoItem)
        Repaint();
}

// ---------------------------------------------------------------- requests

void TKVguiVarSizeListViewBase::invalidate()
{
    askPaint();
}

void TKVguiVarSizeListViewBase::invalidate(const TRectF&)
{
    // Repaints asked from any thread are coalesced into one per tick.
    askPaint();
}

void TKVguiVarSizeListViewBase::askPaint()
{
    TGuard g(fLock);
    fToPaint = true;
}

void TKVguiVarSizeListViewBase::askRecalcAll()
{
    RootFolder()->RecalcAllSize();
}

void TKVguiVarSizeListViewBase::askCalcSize()
{
    {
        TGuard g(fLock);
        fToCalcSize = true;
    }
    // Until the screen is full a customer waits on every fed item; after,
    // the timer's period bounds how often a pass starts.
    if (fScreenShort.load(std::memory_order_relaxed))
        askPromptTick();
}

// Queues an element for one doGuiOp call on the next tick; asking again before that tick adds no
// second entry.
void TKVguiVarSizeListViewBase::askGuiOp(const TVarItemRef& element)
{
    {
        TGuard g(fLock);
        if (std::find(fAskGuiOpLst.begin(), fAskGuiOpLst.end(), element) == fAskGuiOpLst.end())
            fAskGuiOpLst.push_back(element);
    }
    // An element's GUI work (a thumbnail whose picture came in) shows at once.
    askPromptTick();
}

void TKVguiVarSizeListViewBase::askPromptTick()
{
    const std::shared_ptr<TLife> life = fLife;
    QCoreApplication* app = QCoreApplication::instance();
    // The exchange comes last in the test, so the flag is set only if a call is really posted.
    // While it is set, further requests share the tick already queued.
    if (!app || life->closing || life->promptPosted.exchange(true))
        return;
    QMetaObject::invokeMethod(
        app,
        [this, life] {
            // Cleared before onTimer runs, so a request made during that tick can post the next
            // one. The lambda holds its own reference to life and reads closing from it before it
            // touches the list.
            life->promptPosted = false;
            // A closing list is gone or going; a hidden one does no work.
            if (!life->closing && fTimer->Enabled())
                onTimer();
        },
        Qt::QueuedConnection);
}

void TKVguiVarSizeListViewBase::cancelGuiOp(const TVarItemRef& element)
{
    TGuard g(fLock);
    const auto it = std::find(fAskGuiOpLst.begin(), fAskGuiOpLst.end(), element);
    if (it != fAskGuiOpLst.end())
        fAskGuiOpLst.erase(it);
}

void TKVguiVarSizeListViewBase::onItemChange(const TVarItemRef&, const TRectF&, bool rectValid, const TVarResource&)
{
    if (rectValid)
        askPaint();
}

// Makes the element current and remembers it as the focus target. Without a valid rectangle it
// cannot be scrolled to yet; onItemPlaced then calls Focus again once layout has placed it.
void TKVguiVarSizeListViewBase::onItemFocus(const TVarItemRef& element, const TRectF& rect, bool rectValid)
{
    element->SetCurrent(true);
    {
        TGuard g(fLock);
        fItemToFocus = element;
        fHasItemToFocus = true;
    }
    if (rectValid) {
        // Set before scrolling: the move shows up in Painting as a changed position, and
        // onUserScroll uses this flag to tell it from a scroll by the user.
        fItemToFocusKeep = true;
        scrollIntoView(rect);
    }
}

void TKVguiVarSizeListViewBase::onItemClick(const TVarItemRef& element)
{
    element->Focus();
    if (element->IsFolder()) {
        // The cast relies on IsFolder being true only for classes derived from
        // TKVguiVarSizeFolderBase.
        auto* folder = static_cast<TKVguiVarSizeFolderBase*>(element.get());
        folder->SetExpanded(!folder->Expanded());
    }
}

void TKVguiVarSizeListViewBase::onThumbClick(const TKVguiVarThumbInfo& info)
{
    if (info.item)
        info.item->Click();
}

void TKVguiVarSizeListViewBase::onItemPlaced(const TVarItemRef& element, TKVguiVarResizeType)
{
    // Every placed block comes here; most passes have nothing to focus.
    if (!fHasItemToFocus.load(std::memory_order_acquire))
        return;
    TVarItemRef focus;
    {
        TGuard g(fLock);
        focus = fItemToFocus;
    }
    if (focus && focus == element)
        element->Focus();
}

// The parent is realigned first so that the box knows the new size; only then is the focus target
// brought into view again, as its place may have shifted.
void TKVguiVarSizeListViewBase::onContentResized()
{
    if (TControl* p = ParentControl())
        p->Realign();
    TVarItemRef focus;
    {
        TGuard g(fLock);
        focus = fItemToFocus;
    }
    if (focus)
        focus->Focus();
}

// Called from Painting when the list has moved. A move caused by onItemFocus uses up the keep flag
// and leaves the target alone; any other move drops the target, so later layout passes do not pull
// the user back to it.
void TKVguiVarSizeListViewBase::onUserScroll()
{
    if (fItemToFocusKeep) {
        fItemToFocusKeep = false;
        return;
    }
    TGuard g(fLock);
    fItemToFocus.reset();
    fHasItemToFocus = false;
}

bool TKVguiVarSizeListViewBase::folderDrawnExpanded(TKVguiVarResizeCalcCtx*, const TVarFolderRef& folder)
{
    return folder->Expanded();
}

// ---------------------------------------------------------------- properties

void TKVguiVarSizeListViewBase::SetAlignHorz(TKVguiVarAlignType v)
{
    if (v == fAlignHorz)
        return;
    fAlignHorz = v;
    askRecalcAll();
}

void TKVguiVarSizeListViewBase::SetAlignVert(TKVguiVarAlignType v)
{
    if (v == fAlignVert)
        return;
    fAlignVert = v;
    askRecalcAll();
}

void TKVguiVarSizeListViewBase::SetAlignHorzLineNotFull(TKVguiVarAlignType v)
{
    if (v == fAlignHorzLineNotFull)
        return;
    fAlignHorzLineNotFull = v;
    askRecalcAll();
}

void TKVguiVarSizeListViewBase::SetViewItemSizeMax(const TSizeF& v)
{
    if (v == fViewItemSizeMaxDefault)
        return;
    fViewItemSizeMaxDefault = v;
    askRecalcAll();
}

void TKVguiVarSizeListViewBase::SetVarDragMode(TKVguiVarDragMode mode)
{
    if (mode == fVarDragMode)
        return;
    // The hook runs before the field is changed, so it can still read the old mode, and the old
    // mode stays if it throws.
    onVarDragModeChange(mode);
    fVarDragMode = mode;
}

void TKVguiVarSizeListViewBase::EventObserved(int, void*)
{
    askRecalcAll();
}

// ---------------------------------------------------------------- layout

TRectF TKVguiVarSizeListViewBase::getViewRect() const
{
    return Padding().Deflate(LocalRect());
}

float TKVguiVarSizeListViewBase::GetThumbnailsFactor()
{
    IMainFrame* main = mainFrame();
    // A kiosk shows thumbnails a quarter larger: a factor of 80 becomes 100.
    return main->GetThumbnailsFactor() * (main->IsKiosk() ? 1.25f : 1.0f);
}

// Works out the largest item size and the spacing for a pass. In a list that does not scroll
// horizontally, the spacing is capped at a fortieth of the view, so a width of 400 allows at most
// 10, and the item width may be fitted to whole columns. The factor is a percentage applied at the
// end; 100 changes nothing.
void TKVguiVarSizeListViewBase::calcItemSizeMax(const TRectF& viewRect, float factor, TSizeF& itemSizeMax,
                                                TSizeF& spaces)
{
    spaces = fSpacesDefault;
    if (!parentScrollBoxHorz()) {
        spaces.setWidth(std::min(spaces.width(), viewRect.width() / 40.0));
        spaces.setHeight(std::min(spaces.height(), viewRect.height() / 40.0));
    }
    fSpacesCalc = spaces;
    itemSizeMax = fViewItemSizeMaxDefault;
    if (!parentScrollBoxHorz()) {
        // One spacing is added because n columns have only n - 1 gaps between them, while the
        // division below counts one for each column.
        const double avail = viewRect.width() + spaces.width() - reservedWidth() - 2.0;
        const double n = avail / (itemSizeMax.width() + spaces.width());
        const int k = int(std::trunc(n));
        int columns = 0;
        if (k < minColumns())
            columns = minColumns();
        else if (int(std::trunc(n + 0.6)) != k)
            columns = int(std::trunc(n + 0.4)) > k ? k + 1 : k;
        if (columns > 0) {
            // The height follows the width in the proportions of the default size.
            itemSizeMax.setWidth(avail / columns - spaces.width());
            itemSizeMax.setHeight(fViewItemSizeMaxDefault.height() * itemSizeMax.width()
                                  / fViewItemSizeMaxDefault.width());
        }
    }
    itemSizeMax *= factor / 100.0;
}

// Takes the end of the content laid out so far. During a pass the control may only grow; shrinking
// waits for the final call, so the list does not jump while a slice has placed only part of the
// items.
void TKVguiVarSizeListViewBase::setContentHeight(TKVguiVarResizeCalcCtx* pass, float y, bool final)
{
    const float top = float(pass->ViewRect().top());
    // Nothing lies below the top of the view, so Painting shows the empty-list text. This and
    // fScreenShort are set from the real end, before y is raised to the minimum height.
    fbNoItem = top >= y;
    fScreenShort.store(y < shownEnd(false), std::memory_order_relaxed);
    y = std::max(y, top + noItemHeight());
    const float wanted = y + Padding().Bottom;
    if (wanted != Height() && (final || Height() < wanted)) {
        SetHeight(wanted);
        onContentResized();
    }
}

void TKVguiVarSizeListViewBase::setContentWidth(TKVguiVarResizeCalcCtx* pass, float x, bool final)
{
    const float left = float(pass->ViewRect().left());
    fbNoItem = left >= x;
    fScreenShort.store(x < shownEnd(true), std::memory_order_relaxed);
    x = std::max(x, left + noItemWidth());
    const float wanted = x + Padding().Right;
    if (wanted != Width() && (final || Width() < wanted)) {
        SetWidth(wanted);
        onContentResized();
    }
}

void TKVguiVarSizeListViewBase::freeResizeCtx()
{
    fResizeCtx.reset();
}

// Runs one slice of layout: continues the open pass, or starts one if the root has something to
// calculate. When CalcSize returns false the context is kept and the next tick goes on from it;
// when it returns true the pass is finished and the list repainted.
void TKVguiVarSizeListViewBase::calcSizeStep()
{
    if (fResizeCtx) {
        // A step can resize the control and so lead back here; the inner call must not enter the
        // running pass.
        if (fResizeCtx->fbInResize)
            return;
        fResizeCtx->Prepare();
    } else {
        if (!RootFolder()->SizeToCalc())
            return;
        fResizeCtx = std::make_unique<TKVguiVarResizeCalcCtx>(this);
    }
    TKVguiVarResizeCalcCtx* pass = fResizeCtx.get();
    pass->fbInResize = true;
    try {
        if (pass->CalcSize()) {
            pass->CalcSizeEnd();
            fResizeCtx.reset();
            Repaint();
        }
    } catch (...) {
        if (fResizeCtx)
            fResizeCtx->fbInResize = false;
        throw;
    }
    // The context is tested again because it is gone after a finished pass.
    if (fResizeCtx)
        fResizeCtx->fbInResize = false;
}

// True means that no work is pending. An open pass counts as pending work.
bool TKVguiVarSizeListViewBase::isGuiReady()
{
    TGuard g(fLock);
    return !(fToPaint || fToCalcSize || fResizeCtx || !fAskGuiOpLst.empty() || fbFeedEndNotif);
}

// Requests are taken over under the lock and served outside it, so anything asked for meanwhile is
// kept for the next tick. Exceptions are logged and do not leave the timer handler.
void TKVguiVarSizeListViewBase::onTimer()
{
    if (isGuiReady()) {
        updateSliceTimer();
        return;
    }
    try {
        bool paint;
        bool calc;
        bool feedEnd;
        TVarItemList ops;
        {
            TGuard g(fLock);
            paint = std::exchange(fToPaint, false);
            // With a pass open, fToCalcSize is left as it is: a request that came in during the
            // pass then starts a check of its own after it.
            if (fResizeCtx)
                calc = true;
            else
                calc = std::exchange(fToCalcSize, false);
            ops.swap(fAskGuiOpLst);
            feedEnd = std::exchange(fbFeedEndNotif, false);
        }
        if (calc) {
            try {
                calcSizeStep();
            } catch (const std::exception& e) {
                LogFatal(QStringLiteral("TKVguiVarSizeListViewBase.onTimer/resize"), e);
                fResizeCtx.reset();
                // The failed pass already cleared the marks of what it placed
                // (the root's header first): the next one starts from scratch.
                RootFolder()->RecalcAllSize();
                TGuard g(fLock);
                fToCalcSize = true;
            }
        }
        if (paint)
            Repaint();
        for (const TVarItemRef& e : ops)
            e->doGuiOp();
        if (feedEnd)
            onFeedEnd();
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TKVguiVarSizeListViewBase.onTimer"), e);
    }
    updateSliceTimer();
}

void TKVguiVarSizeListViewBase::updateSliceTimer()
{
    // Only a list whose own timer runs goes on with its passes by itself.
    fSliceTimer->SetEnabled(fResizeCtx != nullptr && fTimer->Enabled() && !fLife->closing);
}

void TKVguiVarSizeListViewBase::Resize()
{
    TControl::Resize();
    const TRectF view = getViewRect();
    const float w = float(parentScrollBoxHorz() ? view.height() : view.width());
    // Only the size across the scroll direction affects the layout. Outside horizontal boxes the
    // last two widths are remembered: going from 500 to 483 and back to 500 asks for a
    // recalculation twice, not three times, so a width that flips between two values does not
    // restart layout endlessly.
    if (!parentScrollBoxHorz()) {
        if (w != fResizeWidth && w != fResizeWidthPrev) {
            fResizeWidthPrev = fResizeWidth;
            fResizeWidth = w;
            askRecalcAll();
        }
    } else if (w != fResizeWidth) {
        fResizeWidth = w;
        askRecalcAll();
    }
}

// ---------------------------------------------------------------- visibility

void TKVguiVarSizeListViewBase::visibilityChanged()
{
    // The next paint only records the position, so a move made while hidden or reparented is not
    // taken for a user scroll.
    fPtPaintTopInit = false;
    if (ParentControl() && Visible() && !fLife->closing) {
        fTimer->SetEnabled(false);
        fTimer->OnTimer = [this](TComponent*) { onTimer(); };
        fTimer->SetEnabled(true);
        if (!fObserverRegistered) {
            observerSeam()->Register(this);
            fObserverRegistered = true;
        }
    } else {
        if (fObserverRegistered) {
            observerSeam()->Unregister(this);
            fObserverRegistered = false;
        }
        fTimer->SetEnabled(false);
        fTimer->OnTimer = nullptr;
    }
    updateSliceTimer();
}

void TKVguiVarSizeListViewBase::VisibleChanged()
{
    TControl::VisibleChanged();
    visibilityChanged();
}

void TKVguiVarSizeListViewBase::ParentChanged(TComponent* oldParent)
{
    TControl::ParentChanged(oldParent);
    fPtPaintTopInit = false;
    fScrollDetected = false;
    fScrollObj = nullptr;
    visibilityChanged();
}

// ---------------------------------------------------------------- painting

void TKVguiVarSizeListViewBase::Painting(TCanvas& canvas)
{
    try {
        const TPointF top = LocalToAbsolute(TPointF(0, 0));
        // Scrolling moves the control within its box, so a changed absolute position of its corner
        // is how a scroll is noticed.
        if (!fPtPaintTopInit || top != fPtPaintTop) {
            if (fPtPaintTopInit)
                onUserScroll();
            fPtPaintTop = top;
            fPtPaintTopInit = true;
        }
        IMainFrame* main = mainFrame();
        // Remembered for the destructor, which can no longer ask the subclass for it.
        fMainSeen = main;
        main->BitmapCacheCtrlStartUse(this);
        try {
            paintView(canvas, getViewRect(), visibleRect());
        } catch (...) {
            // Each start of use must be closed on the error path as well, before the exception
            // goes on to be logged.
            main->BitmapCacheCtrlEndUse(this, true);
            throw;
        }
        main->BitmapCacheCtrlEndUse(this, true);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TKVguiVarSizeListViewBase.Painting"), e);
    }
    TControl::Painting(canvas);
}

void TKVguiVarSizeListViewBase::paintView(TCanvas& canvas, const TRectF& viewRect, const TRectF& visible)
{
    TCanvasStateGuard state(canvas);
    paintBegin();
    try {
        const auto root = RootFolder();
        if (fbNoItem)
            paintNoItem(canvas, viewRect);
        else if (markPainted(root, canvas, visible))
            paintFolder(root, canvas, visible);
    } catch (...) {
        paintEnd();
        throw;
    }
    paintEnd();
}

void TKVguiVarSizeListViewBase::paintBegin()
{
    fItemInPaint = std::make_unique<TVarItemList>();
}

// Closes a paint round. markPainted has removed the elements still visible from fItemPainted, so
// those left there have gone out of view and lose their mark. The list of this round then becomes
// the one to compare with next time.
void TKVguiVarSizeListViewBase::paintEnd()
{
    TVarItemList gone;
    gone.swap(fItemPainted);
    for (const TVarItemRef& e : gone)
        e->SetPainted(false);
    if (fItemInPaint)
        fItemPainted = std::move(*fItemInPaint);
    fItemInPaint.reset();
}

// Returns false for an element outside the visible part, and the caller then skips it with all its
// children. A visible one is entered in the running round and taken out of the previous one.
bool TKVguiVarSizeListViewBase::markPainted(const TVarItemRef& element, TCanvas&, const TRectF& visible)
{
    if (!element->FinalViewIntersects(visible, vrt_Item))
        return false;
    if (fItemInPaint)
        fItemInPaint->push_back(element);
    const auto it = std::find(fItemPainted.begin(), fItemPainted.end(), element);
    if (it != fItemPainted.end())
        fItemPainted.erase(it);
    element->SetPainted(true);
    return true;
}

void TKVguiVarSizeListViewBase::paintFolder(const TVarFolderRef& folder, TCanvas& canvas, const TRectF& visible)
{
    if (!folder->FinalDrawnExpanded()) {
        paintFolderCollapsed(folder, canvas, visible);
        return;
    }
    paintFolderStart(folder, canvas, visible);
    const bool horz = parentScrollBoxHorz();
    const int first = folder->FinalViewFirstAt(float(horz ? visible.left() : visible.top()));
    const int last = folder->FinalViewLastAt(float(horz ? visible.right() : visible.bottom()));
    // Only children in the range found for the visible part are visited. The count is read again
    // on every turn, so the index stays within the folder.
    for (int i = first; i <= last && i < folder->YposCount(); ++i)
        onViewItemPaint(folder->ItemYpos(i), canvas, visible);
    paintFolderEnd(folder, canvas, visible);
}

void TKVguiVarSizeListViewBase::onViewItemPaint(const TVarItemRef& element, TCanvas& canvas, const TRectF& visible)
{
    if (!markPainted(element, canvas, visible))
        return;
    if (auto item = std::dynamic_pointer_cast<TKVguiVarSizeItem>(element))
        paintItem(item, canvas, visible);
    else if (element->IsFolder())
        paintFolder(std::static_pointer_cast<TKVguiVarSizeFolderBase>(element), canvas, visible);
    else
        throw Exception(QStringLiteral("TKVguiVarSizeListViewBase.onViewItemPaint: invalid item"));
}

void TKVguiVarSizeListViewBase::paintNoItem(TCanvas& canvas, const TRectF& viewRect)
{
    TRectF r = viewRect;
    r.setBottom(viewRect.top() + noItemHeight());
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.Fill().Color = 0xFFD3D3D3;
    canvas.Font().Size = float(fNoImgFontSize);
    canvas.Font().Style = TFontStyle::Bold;
    canvas.FillText(r, noItemText(canvas, r), true, 1, TTextAlign::Center, TTextAlign::Center);
    canvas.Fill().Color = 0xFFFFFFFF;
}

QString TKVguiVarSizeListViewBase::noItemText(TCanvas&, const TRectF&)
{
    return feedInProgress() ? DefaultTexts().txLoadingImages.Text() : DefaultTexts().txNoImageFound.Text();
}

void TKVguiVarSizeListViewBase::paintLineNow()
{
    {
        TGuard g(fLock);
        // The repaint below covers the pending request too; left set, the flag would cause a
        // second one on the next tick.
        fToPaint = false;
    }
    Repaint();
}

// A miss is reported by a null item, which onThumbClick tests for.
TKVguiVarThumbInfo TKVguiVarSizeListViewBase::getThumbInfoByMousePos(const TPointF& point)
{
    TKVguiVarThumbInfo info;
    if (!RootFolder()->elementByMousePos(point, info))
        info.item.reset();
    return info;
}
