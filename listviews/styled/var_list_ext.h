#pragma once

#include "listviews/styled/style_info.h"
#include "listviews/varlist/var_size_list_view.h"
#include "order/bitmapcache/order_bitmap.h"
#include "platform/gui/styled/styled_control.h"

#include <memory>
#include <vector>

class TText;
class TKVguiVarSizeListViewExtBase;
class TKVguiVarSizeListViewExtCtrlItem;
class TKVguiVarSizeListViewExtCtrlFolder;

// A leaf drawn by a styled control of its list while it is painted.
class TKVguiVarSizeExtItem : public TKVguiVarSizeItem
{
public:
    using TKVguiVarSizeItem::TKVguiVarSizeItem;
    ~TKVguiVarSizeExtItem() override;

    TKVguiVarSizeListViewExtCtrlItem* Ctrl() const { return fCtrl; }
    // The control the leaf's control lies in: the list for a child of the
    // root, else the parent folder's control.
    TControl* ParentControl() const;
    // Raises without a control.
    TKVguiVarSizeListViewExtCtrlItem* Control() const;
    TKVguiVarSizeListViewExtBase* listViewExt() const;

    virtual void controlRepaint();
    virtual void onItemPaint(TKVguiVarSizeListViewExtBase* listView);
    virtual void onItemPaintHidden(TKVguiVarSizeListViewExtBase* listView);
    void doGuiOp() override;

protected:
    void onPaintedChanged(bool painted) override;
    void onCurrentChanged() override;
    void onContentUpdate() override;
    void onSelectedChanged() override;

    TKVguiVarSizeListViewExtCtrlItem* fCtrl = nullptr;
};

// A folder drawn by a styled control; without a header of its own it is
// transparent: its children lie in the next enclosing control.
class TKVguiVarSizeExtFolder : public TKVguiVarSizeFolder
{
public:
    using TKVguiVarSizeFolder::TKVguiVarSizeFolder;
    ~TKVguiVarSizeExtFolder() override;

    TKVguiVarSizeListViewExtCtrlFolder* Ctrl() const { return fCtrl; }
    bool CtrlIsParent() const { return fCtrlIsParent; }
    TControl* ParentControl() const;
    // Its own control, else (transparent) its parent control; raises otherwise.
    TControl* Control() const;
    TKVguiVarSizeListViewExtBase* listViewExt() const;

    virtual void onFolderPaintCollapsed(TKVguiVarSizeListViewExtBase* listView);
    virtual void onFolderPaintExpandedStart(TKVguiVarSizeListViewExtBase* listView);
    virtual void onFolderPaintExpandedEnd(TKVguiVarSizeListViewExtBase* listView);
    virtual void onFolderPaintHidden(TKVguiVarSizeListViewExtBase* listView);

protected:
    void onPaintedChanged(bool painted) override;
    void onCurrentChanged() override;
    void onContentUpdate() override;

    TKVguiVarSizeListViewExtCtrlFolder* fCtrl = nullptr;
    bool fCtrlIsParent = false;
};

// The part common to item and folder controls: the texts "title" and
// "titleqty" of the style, the current-state trigger, the click guard.
class TKVguiVarSizeExtCtrlItemBase : public TStyledControl
{
    LC_GUI_CLASS(TKVguiVarSizeExtCtrlItemBase)

public:
    explicit TKVguiVarSizeExtCtrlItemBase(TComponent* owner = nullptr);

    // The element while attached, else null.
    virtual TVarItemRef Element() const { return nullptr; }
    bool IsCurrent() const;

    virtual void titleUpdate();
    virtual void qtyUpdate();
    virtual QString titleText();
    virtual QString qtyText();
    virtual void contentMarginsAdjust(TRectF& /*margins*/) {}
    virtual void mouseDownCheck();
    virtual void currentTriggerStart();
    virtual void elementClick();
    virtual void textsUpdate();
    virtual void Detach();

    IMainFrame* mainFrame() const;
    TKVguiVarSizeListViewExtBase* listViewExt() const { return fList; }
    // rect is in the list's coordinates.
    void controlPlace(TControl* listView, const TRectF& rect);
    TRectF memorizeContentMargins(const QString& styleid, TControl* contained);
    TText* TitleObject() const { return fTitle; }
    TText* QtyObject() const { return fQty; }
    // The press was on this spot and stopped no touch scroll.
    bool clickAccepted() const;

protected:
    void ApplyStyle() override;
    void FreeStyle() override;
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void DoClick() override;
    // Between the base style and the trigger: the subclasses' parts.
    virtual void applyStyleParts() {}
    virtual void freeStyleParts() {}
    // The element's trigger name and its start once the style is there.
    virtual void stateTriggersApply() {}

    TKVguiVarSizeListViewExtBase* fList = nullptr;
    TText* fTitle = nullptr;
    TText* fQty = nullptr;
    TPointF fPtClickTop{-1, -1};
    bool fShownCurrent = false;
};

class TKVguiVarSizeListViewExtCtrlItem : public TKVguiVarSizeExtCtrlItemBase, public IOrderBitmapNotif
{
    LC_GUI_CLASS(TKVguiVarSizeListViewExtCtrlItem)

public:
    static constexpr float kDragStartMove = 10;

    explicit TKVguiVarSizeListViewExtCtrlItem(TComponent* owner = nullptr);
    ~TKVguiVarSizeListViewExtCtrlItem() override;

    std::shared_ptr<TKVguiVarSizeExtItem> Item() const { return fItem.lock(); }
    TVarItemRef Element() const override { return fItem.lock(); }
    bool IsSelected() const;
    TKVguiVarDragMode VarDragMode() const { return fVarDragMode; }
    bool MouseIsDown() const { return fMouseIsDown; }

    virtual void selectedTriggerStart();
    virtual void dragModeInit();
    virtual void Attach(TKVguiVarSizeListViewExtBase* list, const std::shared_ptr<TKVguiVarSizeExtItem>& item);
    void Detach() override;

    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override { return this; }

protected:
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void MouseMove(TShiftState shift, float x, float y) override;
    void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
    void stateTriggersApply() override;

    std::weak_ptr<TKVguiVarSizeExtItem> fItem;
    TKVguiVarDragMode fVarDragMode = vdm_dragOff;
    bool fMouseIsDown = false;
    TPointF fMouseOriginalPosition{0, 0};
    bool fShownSelected = false;
};

class TKVguiVarSizeListViewExtCtrlFolder : public TKVguiVarSizeExtCtrlItemBase
{
    LC_GUI_CLASS(TKVguiVarSizeListViewExtCtrlFolder)

public:
    explicit TKVguiVarSizeListViewExtCtrlFolder(TComponent* owner = nullptr);
    ~TKVguiVarSizeListViewExtCtrlFolder() override;

    std::shared_ptr<TKVguiVarSizeExtFolder> Folder() const { return fFolder.lock(); }
    TVarItemRef Element() const override { return fFolder.lock(); }
    bool IsExpanded() const { return fExpanded; }

    virtual void expandedTriggerStart();
    virtual void Attach(TKVguiVarSizeListViewExtBase* list, const std::shared_ptr<TKVguiVarSizeExtFolder>& folder);
    void Detach() override;
    void expandedSet(bool value);
    // Folder headers keep no room below their content.
    void contentMarginsAdjust(TRectF& margins) override;

protected:
    void stateTriggersApply() override;

    std::weak_ptr<TKVguiVarSizeExtFolder> fFolder;
    bool fExpanded = false;
};

// The variable-size list whose painted elements are drawn by styled
// controls, recycled through two reserves, with the content margins of
// each style kept in its own table over the process-wide one.
class TKVguiVarSizeListViewExtBase : public TKVguiVarSizeListViewBase
{
public:
    TKVguiVarSizeListViewExtBase(TComponent* owner, IMainFrame* main);
    ~TKVguiVarSizeListViewExtBase() override;

    IMainFrame* mainFrame() const override { return fMainFrame; }

    TRectF getStyleInfo(const QString& styleid) { return fStyleInfo.getStyleInfo(styleid); }
    void setStyleInfo(const QString& styleid, const TRectF& rect) { fStyleInfo.setStyleInfo(styleid, rect); }

    virtual TKVguiVarSizeListViewExtCtrlItem* itemControlGet(const std::shared_ptr<TKVguiVarSizeExtItem>& element);
    virtual TKVguiVarSizeListViewExtCtrlFolder* folderControlGet(const std::shared_ptr<TKVguiVarSizeExtFolder>& folder);
    virtual void itemControlRelease(TKVguiVarSizeListViewExtCtrlItem* control);
    virtual void folderControlRelease(TKVguiVarSizeListViewExtCtrlFolder* control);
    // A new control of the list's classes, without owner.
    virtual TKVguiVarSizeListViewExtCtrlItem* itemControlNew() = 0;
    virtual TKVguiVarSizeListViewExtCtrlFolder* folderControlNew() = 0;

    // Element factories of the tree.
    virtual TVarItemRef createItemElement(const TVarFolderRef& parent, const QString& id);
    virtual TVarItemRef createFolderElement(const TVarFolderRef& parent, const QString& id);
    TVarItemRef newItem(const TVarFolderRef& parent, const QString& id) override;
    TVarItemRef newFolder(const TVarFolderRef& parent, const QString& id) override;

    void paintFolderCollapsed(const TVarFolderRef& folder, TCanvas& canvas, const TRectF& visibleRect) override;
    void paintFolderStart(const TVarFolderRef& folder, TCanvas& canvas, const TRectF& visibleRect) override;
    void paintFolderEnd(const TVarFolderRef& folder, TCanvas& canvas, const TRectF& visibleRect) override;
    void paintItem(const std::shared_ptr<TKVguiVarSizeItem>& item, TCanvas& canvas,
                   const TRectF& visibleRect) override;

    // Controls waiting for reuse, and all the list made.
    int ItemReserveCount() const { return int(fListItemReserve.size()); }
    int FolderReserveCount() const { return int(fListFolderReserve.size()); }
    int ItemControlsMade() const { return fItemControlsMade; }
    int FolderControlsMade() const { return fFolderControlsMade; }
    const std::vector<TKVguiVarSizeListViewExtCtrlItem*>& ItemReserve() const { return fListItemReserve; }

protected:
    // Subclass destructors call it first, while their overrides still stand:
    // every painted element gives its control back and the reserves are freed.
    void extListClose();

private:
    IMainFrame* fMainFrame;
    std::vector<TKVguiVarSizeListViewExtCtrlItem*> fListItemReserve;
    std::vector<TKVguiVarSizeListViewExtCtrlFolder*> fListFolderReserve;
    TListStyleInfo fStyleInfo;
    int fItemControlsMade = 0;
    int fFolderControlsMade = 0;
    bool fClosed = false;
};
