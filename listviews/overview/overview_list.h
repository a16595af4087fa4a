#pragma once

#include "listviews/styled/var_list_ext.h"
#include "order/workflow/album_workflow_data.h"
#include "order/workflow/overview_page_list.h"

#include <cstdint>
#include <functional>
#include <vector>

class IThreadTask;
class TCustomizedPageBase;
class TLayout;
class TPanel;
class TRectangle;
class TTimer;
class TWorkflowDataProductBase;
enum TWorkflowType : std::uint8_t;
enum TWorkflowStep : std::uint8_t;
class TThreadTaskQueueBase;

enum TKZTguiOverviewDragOp : std::uint8_t { godo_moveBefore, godo_Replace, godo_moveAfter };

// Which page of the element under the pointer a drop is about.
enum class TOverviewDropSide : std::uint8_t { single, left, right };

struct TOverviewDropZone
{
    TKZTguiOverviewDragOp op = godo_Replace;
    TRectF rect; // where the marker goes
    TOverviewDropSide side = TOverviewDropSide::single;
};
// A single page's zones: the middle (the element narrowed by a sixth each
// side) exchanges, left of it inserts before, right of it after. margins are
// the element's content margins, spacing the list's horizontal gap.
TOverviewDropZone OverviewDropZone(const TRectF& element, const TRectF& margins, float spacing, float x);
// A spread's zones: each half's middle (narrowed by a twelfth of the whole
// each side) exchanges its page, beyond the outer edges inserts, the band
// around the spine inserts after the left page.
TOverviewDropZone OverviewSpreadDropZone(const TRectF& element, const TRectF& margins, float spacing, float x);

// The product's page move of a drop of the page at source onto target:
// an exchange, or the index the moved page ends at. Raises for equal or
// missing positions and an unknown operation.
struct TOverviewPageMove
{
    bool replace = false;
    int from = -1;
    int to = -1;
};
TOverviewPageMove OverviewPageMove(TKZTguiOverviewDragOp op, int source, int target);
// Whether the page at dragged may drop on target with op, from the pages'
// moveable flags in product order.
bool OverviewPageDroppable(const std::vector<bool>& moveable, int dragged, int target, TKZTguiOverviewDragOp op);

// Told when a page of a hosted overview was tapped.
class IOverviewListItemNotif
{
public:
    virtual ~IOverviewListItemNotif() = default;
    virtual void onOverviewItemClick() = 0;
};

// Where a tap asks the design to open: the workflow data of the kind keeps
// the page number (registered by the designed workflows).
using TOverviewAskedPageSetter = std::function<void(IMainFrame* main, TWorkflowType kind, int pageNum)>;
void SetOverviewAskedPageSetter(TOverviewAskedPageSetter setter);
void OverviewAskedPageSet(IMainFrame* main, TWorkflowType kind, int pageNum);
// Where page thumbnails load: the media-source data's bitmap queue unless set.
void SetOverviewBitmapTaskQueue(TThreadTaskQueueBase* queue);

class TKZTguiOverviewBaseList;
class TKZTguiOverviewBaseItemCtrl;

// One page (or spread) of the overview; its data is the page. It is the
// tile the card and calendar workflows fill.
class TKZTguiOverviewBaseItem : public TKVguiVarSizeExtItem, public IOverviewPageItem
{
public:
    using TKVguiVarSizeExtItem::TKVguiVarSizeExtItem;

    TCustomizedPageBase* customizedPage() const { return static_cast<TCustomizedPageBase*>(Data()); }
    void SetcustomizedPage(TCustomizedPageBase* page) override;
    bool IsInitialized() const override { return TKVguiVarSizeExtItem::IsInitialized(); }
    void InitializationEnd() override { TKVguiVarSizeExtItem::InitializationEnd(); }
    // The page a drag of this element carries.
    virtual TCustomizedPageBase* draggedPage() { return customizedPage(); }
    virtual QString getCtrlStyleIdFmx() const = 0;
    QString getCtrlStyleIdMem() const;
    virtual TSizeF GetOverviewSize(const TSizeF& szMax) const = 0;
    // The pages shown, right (or only) first.
    virtual std::vector<TCustomizedPageBase*> pages() const { return {customizedPage()}; }
    TKZTguiOverviewBaseList* overviewList() const;

    void onItemPaint(TKVguiVarSizeListViewExtBase* listView) override;
    void onItemPaintHidden(TKVguiVarSizeListViewExtBase* listView) override;

    bool fIsItemInDrag = false;
    bool fIsItemInDragHidden = false;
};

// The styled control of a page: the page painted into "drawlayout", its
// label in "description", tap, long tap or move to drag.
class TKZTguiOverviewBaseItemCtrl : public TKVguiVarSizeListViewExtCtrlItem
{
    LC_GUI_CLASS(TKZTguiOverviewBaseItemCtrl)

public:
    static constexpr int kLongTapMs = 500;
    static constexpr int kLongTapRetryMs = 250;
    static constexpr float kTapSlop = 5;
    static constexpr float kDragMove = 50;

    explicit TKZTguiOverviewBaseItemCtrl(TComponent* owner = nullptr);
    ~TKZTguiOverviewBaseItemCtrl() override;

    std::shared_ptr<TKZTguiOverviewBaseItem> OverviewItem() const;
    TKZTguiOverviewBaseList* overviewList() const;

    void Attach(TKVguiVarSizeListViewExtBase* list, const std::shared_ptr<TKVguiVarSizeExtItem>& item) override;
    void Detach() override;
    QString titleText() override;
    // Paints the element's pages into their layouts.
    virtual void pagePaint(TCanvas& canvas, TLayout* layout, TCustomizedPageBase* page,
                           std::shared_ptr<IOrderBitmap>& lastGood);
    virtual bool dragStart();
    void dragBegin();
    // The tap's meaning: the design at a page, or the host told.
    virtual void tapAction();
    virtual TWorkflowType workflowKind() const = 0;
    virtual TWorkflowStep designStep() const = 0;
    bool LongTapPending() const { return fLongTapTimer != nullptr; }
    bool CheckDrag() const { return fCheckDrag; }
    TLayout* DrawLayout() const { return fDrawLayout; }
    void longTapTick();

protected:
    void applyStyleParts() override;
    void freeStyleParts() override;
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void MouseMove(TShiftState shift, float x, float y) override;
    void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
    void DoClick() override;
    // The window's drag of this control ended.
    void DragEnd() override;
    void onFmxImgPainting(TCanvas& canvas, TLayout* layout, TCustomizedPageBase* page,
                          std::shared_ptr<IOrderBitmap>& lastGood, const char* where);
    void createLongTapTimer(int ms);
    void destroyLongTapTimer();
    void bitmapCacheForget();
    // The pages the control paints: the element's first into drawlayout.
    virtual void bindLayouts();
    void tapAt(int pageNum);

    TLayout* fDrawLayout = nullptr;
    TText* fTitleText = nullptr;
    bool fCheckDrag = false;
    bool fInDrag = false;
    TPointF fDragInitialPos;
    TPointF fPressTop;
    std::shared_ptr<IOrderBitmap> fBmpCacheLastGood;
    bool fbDragEnabled = false;
    bool fbDragVertOk = false;
    bool fbDragHorzOk = false;
    TTimer* fLongTapTimer = nullptr;
    bool fDragLongTapPending = false;
};

// The page overview of a designed product: elements in the root only,
// reordered by dragging a page onto another, filled again after a drop.
class TKZTguiOverviewBaseList : public TKVguiVarSizeListViewExtBase, public IOverviewPageList
{
public:
    static constexpr int kAutoScrollMs = 125;

    TKZTguiOverviewBaseList(TComponent* owner, IMainFrame* main);
    ~TKZTguiOverviewBaseList() override;

    IOverviewListItemNotif* itemNotif() const { return fItemNotif; }
    void SetitemNotif(IOverviewListItemNotif* n) { fItemNotif = n; }
    bool showDesc() const { return fShowDesc; }
    void SetshowDesc(bool v) { fShowDesc = v; }
    bool dragEnabled() const { return fDragEnabled; }
    void SetdragEnabled(bool v) { fDragEnabled = v; }
    bool dragVertOk();
    bool dragHorzOk();
    bool dragLongTap();
    float GetThumbnailsFactor() override;

    virtual TWorkflowDataProductBase* productWorkflowData() = 0;
    // The root's element at path, made when missing (null for a folder path).
    IOverviewPageItem* pageItemByPath(const QString& path) override;
    virtual void dragOverItem(const std::shared_ptr<TKZTguiOverviewBaseItem>& item, const TPointF& point);
    virtual void onDragDrop(TCustomizedPageBase* page, TCustomizedPageBase* target, TKZTguiOverviewDragOp op);
    virtual bool isPageDroppable(TCustomizedPageBase* page);
    virtual bool isPageDroppableAfterPageNotMoveable(TCustomizedPageBase* page, TCustomizedPageBase* target);
    virtual bool isPageDroppableBeforePageNotMoveable(TCustomizedPageBase* page, TCustomizedPageBase* target);

    void setItemInDrag(TKZTguiOverviewBaseItemCtrl* ctrl);
    TKZTguiOverviewBaseItemCtrl* CtrlInDrag() const { return fCtrlInDrag; }
    // The page a drag carries, or null for another drag.
    static TCustomizedPageBase* draggedPageOf(const TDragObject& data);
    void dragOverPoint(const TDragObject& data, const TPointF& point, TDragOperation& operation);
    void dropAt(const TDragObject& data, const TPointF& point);
    void dragLeft();
    void dragAutoScrollUpdate(const TPointF& point);
    void dragAutoScrollStart(const TPointF& offset);
    void dragAutoScrollStop();
    void dragTargetHide();
    void updateTaskLaunch();

    TKZTguiOverviewDragOp DragOp() const { return fDragOp; }
    TCustomizedPageBase* DragTargetPage() const { return fDragTargetPage; }
    TRectF DragTargetRect() const { return fDragTargetRect; }
    TPanel* DragTargetPanel() const { return fDragTargetPanel; }
    TTimer* AutoScrollTimer() const { return fDragAutoScrollTimer; }
    TPointF AutoScrollOffset() const { return fDragAutoScrollOffset; }
    std::shared_ptr<IThreadTask> UpdateTask() const { return fUpdateTask; }

    // --- layout: elements only
    TSizeF calcItemSize(TKVguiVarResizeCalcCtx* pass, const TVarItemRef& item) override;
    TSizeF calcFolderStartSize(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder, bool expanded) override;
    TSizeF calcFolderEndSize(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder) override;
    void applyFolderStart(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder) override;
    TVarItemRef createFolderElement(const TVarFolderRef& parent, const QString& id) override;
    TKVguiVarSizeListViewExtCtrlFolder* folderControlNew() override;

protected:
    void DragOver(const TDragObject& data, const TPointF& point, TDragOperation& operation) override;
    void DragDrop(const TDragObject& data, const TPointF& point) override;
    void DragLeave() override;
    int pageIndex(TCustomizedPageBase* page);
    void dragTargetShow();

    IOverviewListItemNotif* fItemNotif = nullptr;
    bool fShowDesc = true;
    bool fDragEnabled = true;
    TRectF fDragTargetRect;
    TKZTguiOverviewDragOp fDragOp = godo_Replace;
    TCustomizedPageBase* fDragTargetPage = nullptr;
    TPanel* fDragTargetPanel = nullptr;
    TTimer* fDragAutoScrollTimer = nullptr;
    TPointF fDragAutoScrollOffset;
    TKZTguiOverviewBaseItemCtrl* fCtrlInDrag = nullptr;
    std::shared_ptr<IThreadTask> fUpdateTask;
};

// --- the card and calendar variants: one page per element, "%02d"

class TKZTguiOverviewCardItem : public TKZTguiOverviewBaseItem
{
public:
    using TKZTguiOverviewBaseItem::TKZTguiOverviewBaseItem;
    QString getCtrlStyleIdFmx() const override { return QStringLiteral("productsizecalendarannual"); }
    TSizeF GetOverviewSize(const TSizeF& szMax) const override;
};

class TKZTguiOverviewCardItemCtrl : public TKZTguiOverviewBaseItemCtrl
{
    LC_GUI_CLASS(TKZTguiOverviewCardItemCtrl)

public:
    using TKZTguiOverviewBaseItemCtrl::TKZTguiOverviewBaseItemCtrl;
    TWorkflowType workflowKind() const override;
    TWorkflowStep designStep() const override;
};

class TKZTguiOverviewCardList : public TKZTguiOverviewBaseList
{
public:
    using TKZTguiOverviewBaseList::TKZTguiOverviewBaseList;
    TVarItemRef createItemElement(const TVarFolderRef& parent, const QString& id) override;
    TKVguiVarSizeListViewExtCtrlItem* itemControlNew() override;
    TWorkflowDataProductBase* productWorkflowData() override;
};

// The calendar's style follows its template: monthly or annual.
class TKZTguiOverviewCalendarItem : public TKZTguiOverviewCardItem
{
public:
    using TKZTguiOverviewCardItem::TKZTguiOverviewCardItem;
    QString getCtrlStyleIdFmx() const override;
};

class TKZTguiOverviewCalendarItemCtrl : public TKZTguiOverviewBaseItemCtrl
{
    LC_GUI_CLASS(TKZTguiOverviewCalendarItemCtrl)

public:
    using TKZTguiOverviewBaseItemCtrl::TKZTguiOverviewBaseItemCtrl;
    TWorkflowType workflowKind() const override;
    TWorkflowStep designStep() const override;
};

class TKZTguiOverviewCalendarList : public TKZTguiOverviewBaseList
{
public:
    using TKZTguiOverviewBaseList::TKZTguiOverviewBaseList;
    TVarItemRef createItemElement(const TVarFolderRef& parent, const QString& id) override;
    TKVguiVarSizeListViewExtCtrlItem* itemControlNew() override;
    TWorkflowDataProductBase* productWorkflowData() override;
};

// --- the photo book: spreads of a left and a right page, "%04d"

class TKZTguiOverviewAlbumItem : public TKZTguiOverviewBaseItem, public IAlbumOverviewSpread
{
public:
    using TKZTguiOverviewBaseItem::TKZTguiOverviewBaseItem;

    void SetcustomizedPage(TCustomizedPageBase* page) override { TKZTguiOverviewBaseItem::SetcustomizedPage(page); }
    bool IsInitialized() const override { return TKZTguiOverviewBaseItem::IsInitialized(); }
    void InitializationEnd() override { TKZTguiOverviewBaseItem::InitializationEnd(); }
    TCustomizedPageBase* customizedPageLeft() const { return fCustomizedPageLeft; }
    void SetcustomizedPageLeft(TCustomizedPageBase* page) override;
    bool IsSpread() const { return fCustomizedPageLeft && customizedPage(); }
    TCustomizedPageBase* draggedPage() override;
    void SetDraggedPage(TCustomizedPageBase* page) { fDraggedPage = page; }
    QString getCtrlStyleIdFmx() const override;
    TSizeF GetOverviewSize(const TSizeF& szMax) const override;
    std::vector<TCustomizedPageBase*> pages() const override;
    // The page under a press at x of the control's width.
    TCustomizedPageBase* pageAt(float x, float width) const;

private:
    TCustomizedPageBase* fCustomizedPageLeft = nullptr;
    TCustomizedPageBase* fDraggedPage = nullptr;
};

class TKZTguiOverviewAlbumItemCtrl : public TKZTguiOverviewBaseItemCtrl
{
    LC_GUI_CLASS(TKZTguiOverviewAlbumItemCtrl)

public:
    using TKZTguiOverviewBaseItemCtrl::TKZTguiOverviewBaseItemCtrl;
    TWorkflowType workflowKind() const override;
    TWorkflowStep designStep() const override;
    QString titleText() override;
    bool dragStart() override;
    void tapAction() override;

protected:
    void bindLayouts() override;
    void freeStyleParts() override;
    // Each page of a spread in half the drawing rectangle.
    void spreadHalvesFit();

    TLayout* fDrawLayoutRight = nullptr;
    TRectangle* fDrawRectGlobal = nullptr;
    std::shared_ptr<IOrderBitmap> fBmpCacheLastGoodLeft;
};

class TKZTguiOverviewAlbumList : public TKZTguiOverviewBaseList
{
public:
    TKZTguiOverviewAlbumList(TComponent* owner, IMainFrame* main);
    ~TKZTguiOverviewAlbumList() override;
    // The list as the photo-book workflow fills it: spreads keyed "%04d".
    IAlbumOverviewList& albumOverviewList() { return *fAlbumOverviewList; }
    TVarItemRef createItemElement(const TVarFolderRef& parent, const QString& id) override;
    TKVguiVarSizeListViewExtCtrlItem* itemControlNew() override;
    TWorkflowDataProductBase* productWorkflowData() override;
    void dragOverItem(const std::shared_ptr<TKZTguiOverviewBaseItem>& item, const TPointF& point) override;

private:
    std::unique_ptr<IAlbumOverviewList> fAlbumOverviewList;
};

// Connects the page overviews to the workflows of the designed products:
// the card and calendar lists to their page fill, the photo-book list to
// its spread fill, and a tapped page to the asked page number of the card,
// calendar or photo-book workflow data. The program calls it once.
void ConnectOverviewsToWorkflows();
