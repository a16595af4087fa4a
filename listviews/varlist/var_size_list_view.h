#pragma once

#include "foundation/tasks/macro_gui_feedback.h"
#include "listviews/varlist/var_size_item.h"
#include "platform/gui/control.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class IMainFrame;
class TCanvas;
class TCustomScrollBox;
class TKVguiVarResizeCalcCtx;
class TTimer;

enum TKVguiVarAlignType : std::uint8_t { vat_Center, vat_Leading, vat_Trailing, vat_Justify };
enum TKVguiVarDragMode : std::uint8_t {
    vdm_dragOff,
    vdm_dragOn,
    vdm_dragOnHorzOnly,
    vdm_dragOnVertOnly,
    vdm_dragOnLongClick
};

// Where a list registers for the thumbnail-size event of the main window.
// The shell's observer registry connects here; until then the default seam
// registers nothing.
class IVarListObserverSeam
{
public:
    virtual ~IVarListObserverSeam() = default;
    virtual void Register(TKVguiVarSizeListViewBase* list) = 0;
    virtual void Unregister(TKVguiVarSizeListViewBase* list) = 0;
};
// Process-wide; null restores the default.
void SetVarListObserverSeam(std::shared_ptr<IVarListObserverSeam> seam);

// The list of variable-size thumbnails grouped in folders. It lies in a
// scroll box and sizes itself to its laid-out content; layout passes, repaints
// and the GUI operations elements ask for run on its own 300 ms timer. The
// period is the wait before a pass: once one is under way, its slices follow
// each other at once, behind whatever the event loop has queued (painting
// among it). The painting and the sizes of elements are left to subclasses.
//
// Any thread may feed it (lookups, element setters, feedStart/feedEnd,
// selection, RootDetach); the state they touch is under the list's lock.
// Layout, painting, hit tests, focus and scrolling are the main thread's.
// A macro replay waits while it has work pending (isGuiReady).
class TKVguiVarSizeListViewBase : public TControl, public IMacroGuiFeedBack
{
public:
    static constexpr int kTimerMs = 300;
    // Between the slices of a pass under way.
    static constexpr int kSliceTimerMs = 1;

    explicit TKVguiVarSizeListViewBase(TComponent* owner = nullptr);
    ~TKVguiVarSizeListViewBase() override;

    // --- tree
    std::shared_ptr<TKVguiVarSizeRoot> RootFolder() const;
    // Swaps in an empty tree and answers the old one (any thread; the swap
    // runs on the main thread). Raises ECancel once the list is closing.
    std::shared_ptr<TKVguiVarSizeRoot> RootDetach();
    // The owner is closing the list (before it waits for the list's feeders):
    // the timer stops and a feeder's RootDetach is no longer served.
    void ListClose();
    TVarItemRef elementByData(void* data) const;
    virtual TVarItemRef elementByID(const QString& id, TKVguiVarFind findmode);
    virtual TVarItemRef elementByPath(const QString& path, TKVguiVarFind findmode);
    virtual std::shared_ptr<TKVguiVarSizeItem> itemByPath(const QString& path, TKVguiVarFind findmode);
    virtual TVarFolderRef folderByPath(const QString& path, TKVguiVarFind findmode);

    // --- scroll box
    TCustomScrollBox* parentScrollBox();
    bool parentScrollBoxScrolling();
    bool parentScrollBoxHorz();
    bool scrollIntoView(const TRectF& rect);
    TRectF visibleRect();
    float noItemHeight();
    // Where the part of the list its box shows ends (local, along the list's direction).
    float shownEnd(bool horz);
    float noItemWidth();

    // --- selection
    void selectedClear();
    void currentClear();
    std::vector<std::shared_ptr<TKVguiVarSizeItem>> selectedList() const;
    std::shared_ptr<TKVguiVarSizeItem> selectedItem() const;
    TVarItemRef Current() const;

    // --- feeding (any thread)
    void feedStart();
    void feedEnd();
    bool feedInProgress() const;

    // --- painting and timer
    void invalidate();
    void invalidate(const TRectF& rect);
    TKVguiVarThumbInfo getThumbInfoByMousePos(const TPointF& point);
    // Nothing pending: no repaint, layout pass, GUI operation or end of feeding.
    bool isGuiReady() override;
    void calcSizeStep();
    void onTimer();
    void paintBegin();
    void paintEnd();
    bool markPainted(const TVarItemRef& element, TCanvas& canvas, const TRectF& visibleRect);
    // A visible line was placed: repaint at once.
    void paintLineNow();
    // The thumbnail-size event (or any other the list observes).
    void EventObserved(int event, void* argument);
    bool IsObserverRegistered() const { return fObserverRegistered; }
    TTimer* Timer() const { return fTimer; }
    // Runs the next slice of a pass under way; enabled only then.
    TTimer* SliceTimer() const { return fSliceTimer; }
    bool CalcRunning() const { return fResizeCtx != nullptr; }
    // The placed items do not yet reach the end of what the box shows.
    bool ScreenShort() const { return fScreenShort.load(std::memory_order_relaxed); }
    // An element waits to be focused once it is placed.
    bool FocusPending() const { return fHasItemToFocus.load(std::memory_order_acquire); }

    // --- properties
    TKVguiVarAlignType AlignHorz() const { return fAlignHorz; }
    void SetAlignHorz(TKVguiVarAlignType v);
    TKVguiVarAlignType AlignVert() const { return fAlignVert; }
    void SetAlignVert(TKVguiVarAlignType v);
    TKVguiVarAlignType AlignHorzLineNotFull() const { return fAlignHorzLineNotFull; }
    void SetAlignHorzLineNotFull(TKVguiVarAlignType v);
    virtual TSizeF ViewItemSizeMax() const { return fViewItemSizeMaxDefault; }
    virtual void SetViewItemSizeMax(const TSizeF& v);
    TKVguiVarDragMode VarDragMode() const { return fVarDragMode; }
    void SetVarDragMode(TKVguiVarDragMode mode);
    TSizeF SpacesCalc() const { return fSpacesCalc; }
    void SetSpacesDefault(const TSizeF& s) { fSpacesDefault = s; }
    bool NoItem() const { return fbNoItem; }
    void SetNoImgHeight(float h) { fNoImgHeight = h; }

    // --- what the tree and the pass call
    virtual TRectF getViewRect() const;
    virtual void askPaint();
    virtual void askRecalcAll();
    virtual void askCalcSize();
    virtual void setContentHeight(TKVguiVarResizeCalcCtx* pass, float y, bool final);
    virtual void setContentWidth(TKVguiVarResizeCalcCtx* pass, float x, bool final);
    virtual void onItemFocus(const TVarItemRef& element, const TRectF& rect, bool rectValid);
    virtual void onItemChange(const TVarItemRef& element, const TRectF& rect, bool rectValid,
                              const TVarResource& data);
    virtual void onItemSelected(const TVarItemRef& element, const TRectF& rect, bool rectValid, bool selected);
    virtual void onItemCurrent(const TVarItemRef& element, const TRectF& rect, bool rectValid, bool current);
    virtual void onCurrentItemChanged() {}
    virtual void onItemClick(const TVarItemRef& element);
    virtual void onThumbClick(const TKVguiVarThumbInfo& info);
    virtual void onItemPlaced(const TVarItemRef& element, TKVguiVarResizeType rstype);
    virtual TVarIdComparer sortComparer(TKVguiVarSortMode mode);
    virtual TVarItemRef newItem(const TVarFolderRef& parent, const QString& id);
    virtual TVarItemRef newFolder(const TVarFolderRef& parent, const QString& id);
    virtual void paintView(TCanvas& canvas, const TRectF& viewRect, const TRectF& visibleRect);
    virtual void paintFolder(const TVarFolderRef& folder, TCanvas& canvas, const TRectF& visibleRect);
    virtual void onViewItemPaint(const TVarItemRef& element, TCanvas& canvas, const TRectF& visibleRect);
    virtual void paintNoItem(TCanvas& canvas, const TRectF& viewRect);
    virtual QString noItemText(TCanvas& canvas, const TRectF& rect);
    virtual void onContentResized();
    virtual bool thumbAccepted(const TKVguiVarThumbInfo&) { return true; }
    virtual bool folderDrawnExpanded(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder);
    virtual void onVarDragModeChange(TKVguiVarDragMode) {}
    virtual void onUserScroll();
    virtual TSizeF calcItemSize(TKVguiVarResizeCalcCtx* pass, const TVarItemRef& item) = 0;
    virtual TSizeF calcFolderStartSize(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder, bool expanded) = 0;
    virtual TSizeF calcFolderEndSize(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder) = 0;
    virtual void applyFolderStart(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder) = 0;
    virtual void paintFolderCollapsed(const TVarFolderRef& folder, TCanvas& canvas, const TRectF& visibleRect) = 0;
    virtual void paintFolderStart(const TVarFolderRef& folder, TCanvas& canvas, const TRectF& visibleRect) = 0;
    virtual void paintFolderEnd(const TVarFolderRef& folder, TCanvas& canvas, const TRectF& visibleRect) = 0;
    virtual void paintItem(const std::shared_ptr<TKVguiVarSizeItem>& item, TCanvas& canvas,
                           const TRectF& visibleRect) = 0;
    virtual void askGuiOp(const TVarItemRef& element);
    virtual void cancelGuiOp(const TVarItemRef& element);
    virtual void calcItemSizeMax(const TRectF& viewRect, float factor, TSizeF& itemSizeMax, TSizeF& spaces);
    virtual float reservedWidth() { return 0; }
    virtual int minColumns() { return 1; }
    virtual void onFeedEnd();
    virtual IMainFrame* mainFrame() const = 0;
    virtual float GetThumbnailsFactor();

    // Written by the pass.
    float fResizeWidth = 0;

protected:
    void Painting(TCanvas& canvas) override;
    void Resize() override;
    void VisibleChanged() override;
    void ParentChanged(TComponent* oldParent) override;

    float fNoImgHeight = -1;
    float fNoImgWidth = -1;
    int fNoImgFontSize = 15;
    int fMinFolderHeight = 20;
    bool fMultiSelect = false;
    // Tap and drag detection of the styled subclasses' item controls.
    bool fCheckDrag = false;
    bool fCheckClick = false;
    TPointF fDragInitialPos;
    TPointF fDragFinalPos;
    TPointF fPtClickTop;

private:
    // What a worker's main-thread call finds when it arrives: whether the
    // list is still there to be served.
    struct TLife
    {
        std::atomic<bool> closing{false};
        // A prompt tick is on its way to the main thread.
        std::atomic<bool> promptPosted{false};
    };

    void visibilityChanged();
    void updateSliceTimer();
    // One tick of the timer's work as soon as the main thread is free (any
    // thread); asks coalesce until it has run.
    void askPromptTick();
    void detachOnMainThread(std::shared_ptr<TKVguiVarSizeRoot>& old);
    void freeResizeCtx();

    TKVguiVarAlignType fAlignHorz = vat_Leading;
    TKVguiVarAlignType fAlignVert = vat_Center;
    TKVguiVarAlignType fAlignHorzLineNotFull = vat_Center;
    TSizeF fSpacesDefault{10, 10};
    TSizeF fSpacesCalc{10, 10};
    TSizeF fViewItemSizeMaxDefault{200, 200};

    // Guards the tree pointer and every field a worker may touch.
    mutable std::recursive_mutex fLock;
    std::shared_ptr<TKVguiVarSizeRoot> fRootFolder;
    std::unique_ptr<TKVguiVarResizeCalcCtx> fResizeCtx;
    float fResizeWidthPrev = 0;
    bool fbNoItem = true;
    // The placed items end before the bottom of what the list's box shows:
    // fed items are laid out at once rather than at the next tick.
    std::atomic<bool> fScreenShort{true};
    TVarItemList fItemPainted;
    std::unique_ptr<TVarItemList> fItemInPaint;
    TVarItemRef fItemToFocus;
    // Whether fItemToFocus is set, read without the lock.
    std::atomic<bool> fHasItemToFocus{false};
    bool fItemToFocusKeep = false;
    std::vector<std::shared_ptr<TKVguiVarSizeItem>> fItemSelected;
    mutable std::shared_ptr<std::vector<std::shared_ptr<TKVguiVarSizeItem>>> fItemSelectedCache;
    TVarItemRef fItemCurrent;
    TVarItemList fAskGuiOpLst;
    int fcFeedInProgress = -1;
    bool fbFeedEndNotif = false;
    TTimer* fTimer = nullptr;
    TTimer* fSliceTimer = nullptr;
    bool fToCalcSize = false;
    bool fToPaint = false;
    TPointF fPtPaintTop;
    bool fPtPaintTopInit = false;
    TKVguiVarDragMode fVarDragMode = vdm_dragOff;
    bool fScrollDetected = false;
    bool fScrollHorz = false;
    TCustomScrollBox* fScrollObj = nullptr;
    bool fObserverRegistered = false;
    // The main frame the list painted with, told when the list goes.
    IMainFrame* fMainSeen = nullptr;
    std::shared_ptr<TLife> fLife = std::make_shared<TLife>();
};
