#pragma once

#include "platform/graphics/graphic_types.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class IMainFrame;
class TKVguiVarSizeListViewBase;
class TKVguiVarSizeItemBase;
class TKVguiVarSizeItem;
class TKVguiVarSizeFolderBase;
class TKVguiVarSizeRoot;

// The pending-work marks of an element.
enum TKVguiVarOp : std::uint8_t { vo_SizeToCalc, vo_AllSizeToCalc, vo_ContentToUpdate, vo_Painted, vo_notInit };
// Which block of an element a rectangle is about.
enum TKVguiVarResizeType : std::uint8_t { vrt_Item, vrt_FolderStart, vrt_FolderEnd };
enum TKVguiVarFind : std::uint8_t { vf_optional, vf_required, vf_createIfNot };
enum TKVguiVarSortMode : std::uint8_t { vdm_sortAsc, vdm_sortDesc };

using TVarItemRef = std::shared_ptr<TKVguiVarSizeItemBase>;
using TVarFolderRef = std::shared_ptr<TKVguiVarSizeFolderBase>;
using TVarItemList = std::vector<TVarItemRef>;
// Compares an element's id with a key: negative when the element sorts first.
using TVarIdComparer = std::function<int(const TVarItemRef& item, const QString& key)>;
// Any object an element keeps alive with itself.
using TVarResource = std::shared_ptr<void>;

// A hit test's answer.
struct TKVguiVarThumbInfo
{
    TPointF ptMouse;
    TPointF ptLocal;
    TRectF itemRect;
    TVarItemRef item;
};

// One bit per mark. The bits are atomic so that the layout pass can read a
// mark and clear one without the tree lock; whatever must be read together
// with other fields is still read under the lock.
class TKVguiVarOps
{
public:
    bool Has(TKVguiVarOp op) const { return (fBits.load(std::memory_order_acquire) >> op) & 1u; }
    void Include(TKVguiVarOp op) { fBits.fetch_or(std::uint8_t(1u << op), std::memory_order_acq_rel); }
    void Exclude(TKVguiVarOp op) { fBits.fetch_and(std::uint8_t(~(1u << op)), std::memory_order_acq_rel); }
    bool Empty() const { return fBits.load(std::memory_order_acquire) == 0; }
    // Clears the mark; whether it was set.
    bool Take(TKVguiVarOp op)
    {
        if (!Has(op))
            return false;
        return (fBits.fetch_and(std::uint8_t(~(1u << op)), std::memory_order_acq_rel) >> op) & 1u;
    }

private:
    std::atomic<std::uint8_t> fBits{0};
};

// An element of a list's tree: a leaf or a folder. Elements are shared and
// changed from any thread; all elements of one tree share the recursive lock
// its root makes. A child knows its parent weakly, so an element kept after its
// ancestors went finds no parent instead of a freed one. Calls to the parent,
// hooks and factories run after the lock is let go.
class TKVguiVarSizeItemBase : public std::enable_shared_from_this<TKVguiVarSizeItemBase>
{
public:
    using TLock = std::shared_ptr<std::recursive_mutex>;

    TKVguiVarSizeItemBase(const TVarFolderRef& parent, const QString& id);
    virtual ~TKVguiVarSizeItemBase();
    TKVguiVarSizeItemBase(const TKVguiVarSizeItemBase&) = delete;
    TKVguiVarSizeItemBase& operator=(const TKVguiVarSizeItemBase&) = delete;

    virtual bool IsFolder() const { return false; }

    // --- identity and data (the data object is the caller's)
    virtual void* Data() const;
    virtual void SetData(void* obj);
    virtual QString GetTitle() const;
    virtual void SetTitle(const QString& text);
    virtual QString Qty() const;
    virtual void SetQty(const QString& text);
    virtual QString ID() const;
    virtual QString Path() const;
    virtual TVarFolderRef Parent() const;

    // --- the tree lock
    void MTlock() const { fSect->lock(); }
    bool tryMTlock() const { return fSect->try_lock(); }
    void MTunlock() const { fSect->unlock(); }
    const TLock& Lock() const { return fSect; }

    // --- layout (rectangles: main thread)
    virtual bool SizeToCalc() const;
    virtual TRectF SizeCalcRect(TKVguiVarResizeType rstype) const;
    virtual void SetSizeCalcRect(TKVguiVarResizeType rstype, const TRectF& rect, bool horzList);
    virtual TRectF FinalViewRect(TKVguiVarResizeType rstype) const;
    virtual void SetFinalViewRect(TKVguiVarResizeType rstype, const TRectF& rect);
    virtual void ValidateFinalViewRect(TKVguiVarResizeType rstype);
    virtual void SizeCalcDone(TKVguiVarResizeType rstype);
    virtual bool FinalViewIntersects(const TRectF& rect, TKVguiVarResizeType rstype) const;
    virtual bool FinalViewYposContains(float pos) const;
    float FinalViewYpos() const { return fFinalRectTop; }
    bool FinalRectCalc() const { return fFinalRectCalc; }
    bool elementByMousePos(const TPointF& point, TKVguiVarThumbInfo& info);
    virtual bool IsPainted() const;
    virtual void SetPainted(bool value);

    // --- notifications passed up to the list
    virtual void InvalidateRect(const TRectF& rect);
    virtual void notifyFocus(const TVarItemRef& element, const TRectF& rect, bool rectValid);
    virtual void notifyChange(const TVarItemRef& element, const TRectF& rect, bool rectValid,
                              const TVarResource& data);
    virtual void notifySelected(const TVarItemRef& element, const TRectF& rect, bool rectValid, bool selected);
    virtual void notifyCurrent(const TVarItemRef& element, const TRectF& rect, bool rectValid, bool current);
    virtual void notifyClick(const TVarItemRef& element);
    virtual void askGuiOp(const TVarItemRef& element);
    virtual void cancelGuiOp(const TVarItemRef& element);
    void requestGuiOp() { askGuiOp(shared_from_this()); }

    // --- current element
    virtual bool Current() const;
    virtual void SetCurrent(bool value);

    // --- work
    // Main thread, from the list's timer.
    virtual void doGuiOp() {}
    virtual void ContentUpdateProcess();
    virtual void Invalidate();
    virtual void ContentUpdate(bool slaveCall);
    virtual void RecalcSize();
    virtual void Focus();
    virtual void Click();
    virtual TKVguiVarSizeListViewBase* ListView() const;
    virtual IMainFrame* mainFrame() const;
    virtual void InitializationEnd();
    bool IsInitialized() const;
    // Ends the set-up unless another thread did: walks that meet a folder
    // still being set up end it once.
    void initializationEndIfNot();
    void AddArcResource(const TVarResource& resource);

protected:
    virtual void onDataChanged() {}
    virtual void onTitleChanged() {}
    virtual void onQtyChanged() {}
    virtual void onPaintedChanged(bool /*painted*/) {}
    virtual void onCurrentChanged() {}
    virtual void onContentUpdate() {}

    // The parent, counted for the time of a call; null for the root or once it went.
    TVarFolderRef parentRef() const;
    // The parent and whether the size rectangle is computed, read together.
    bool parentAndCalc(TVarFolderRef& parent) const;
    // For the root, which makes the lock.
    TKVguiVarSizeItemBase(TLock lock);
    bool hasOp(TKVguiVarOp op) const;
    void setOp(TKVguiVarOp op, bool on);
    // Places a leaf's final rectangle in the parent's position index.
    void placeAsItem(const TRectF& rect);
    [[noreturn]] static void raiseUnexpected(const QString& where);

    std::weak_ptr<TKVguiVarSizeFolderBase> fParent;
    TLock fSect;
    void* fData = nullptr;
    TRectF fResizeRect;
    bool fResizeRectCalc = false;
    bool fbHorzList = false;
    TRectF fFinalRect;
    bool fFinalRectCalc = false;
    float fFinalRectTop = 0;
    QString fId;
    TKVguiVarOps fOps;
    QString fTitle;
    QString fQty;
    std::unique_ptr<std::vector<TVarResource>> fLstResource;
    bool fbCurrent = false;

    friend class TKVguiVarSizeFolderBase;
};

// A leaf: one thumbnail.
class TKVguiVarSizeItem : public TKVguiVarSizeItemBase
{
public:
    using TKVguiVarSizeItemBase::TKVguiVarSizeItemBase;

    virtual bool Selected() const;
    virtual void SetSelected(bool value);

protected:
    virtual void onSelectedChanged() {}

    bool fbSelected = false;
};

// A folder: a header, its children in id order, a closing block.
class TKVguiVarSizeFolderBase : public TKVguiVarSizeItemBase
{
public:
    TKVguiVarSizeFolderBase(const TVarFolderRef& parent, const QString& id);
    ~TKVguiVarSizeFolderBase() override;

    bool IsFolder() const override { return true; }

    bool SizeToCalc() const override;
    TRectF SizeCalcRect(TKVguiVarResizeType rstype) const override;
    void SetSizeCalcRect(TKVguiVarResizeType rstype, const TRectF& rect, bool horzList) override;
    TRectF FinalViewRect(TKVguiVarResizeType rstype) const override;
    void SetFinalViewRect(TKVguiVarResizeType rstype, const TRectF& rect) override;
    void ValidateFinalViewRect(TKVguiVarResizeType rstype) override;
    void SizeCalcDone(TKVguiVarResizeType rstype) override;
    bool FinalViewIntersects(const TRectF& rect, TKVguiVarResizeType rstype) const override;
    bool FinalViewYposContains(float pos) const override;
    void ContentUpdate(bool slaveCall) override;

    // --- placement (main thread)
    virtual bool FinalDrawnExpanded() const { return fFinalDrawnExpanded; }
    virtual int FinalViewFirstAt(float pos) const;
    virtual int FinalViewLastAt(float pos) const;
    virtual void FinalViewYpositionPlaceRestart(const TVarItemRef& element);
    virtual void FinalViewYpositionPlaceStart();
    virtual void FinalViewYpositionPlaceEnd();
    void FinalViewYpositionPlace(TKVguiVarSizeItemBase* element, float oldPos, float newPos);
    int YposCount() const { return int(fChildYpos.size()); }

    virtual bool Expanded() const;
    virtual void SetExpanded(bool value);
    virtual TVarIdComparer sortComparer(TKVguiVarSortMode mode) const;

    // --- children
    virtual int Count() const;
    virtual TVarItemRef GetItem(int index) const;
    virtual TVarItemRef ItemYpos(int index) const;
    virtual TVarItemRef itemCreate(int index, const QString& id);
    virtual TVarItemRef folderCreate(int index, const QString& id);
    virtual TVarItemRef newItem(const TVarFolderRef& parent, const QString& id);
    virtual TVarItemRef newFolder(const TVarFolderRef& parent, const QString& id);
    // A snapshot of the children, taken under the lock.
    virtual TVarItemList enumSnapshot() const;
    // The same as one snapshot, shared: while the children do not change,
    // every call answers the same list without copying it.
    virtual std::shared_ptr<const TVarItemList> enumShared() const;
    virtual TVarItemRef elementByID(const QString& id, int& index, TKVguiVarFind findmode) const;
    virtual TVarItemRef elementByPath(const QString& path, TKVguiVarFind findmode);
    virtual std::shared_ptr<TKVguiVarSizeItem> itemByPath(const QString& path, TKVguiVarFind findmode);
    virtual TVarFolderRef folderByPath(const QString& path, TKVguiVarFind findmode);
    virtual bool AllSizeToCalc() const;
    virtual void RecalcAllSize();

    TVarItemRef lastElement() const;
    int IndexOf(const TKVguiVarSizeItemBase* element) const;
    TVarItemRef elementByData(void* data) const;
    bool elementByMousePosFolder(const TPointF& point, TKVguiVarThumbInfo& info);
    void SetSortMode(TKVguiVarSortMode mode);
    TKVguiVarSortMode ItemsSortMode() const;

protected:
    // For the root.
    explicit TKVguiVarSizeFolderBase(TLock lock);
    TRectF wholeRect(const char* where, const TRectF& head, const TRectF& end) const;
    // Under the lock: the lower bound of id and whether it is there.
    bool findIndex(const QString& id, int& index) const;
    // Splits a trimmed path into the folder part (null: this one) and the last name.
    bool splitLast(QString path, TKVguiVarFind findmode, TVarFolderRef& folder, QString& name);

    TVarItemList fChild;
    // The last shared snapshot of fChild, until a child is added.
    mutable std::shared_ptr<const TVarItemList> fChildShared;
    TVarItemList fChildYpos;
    bool fExpanded = false;
    TRectF fResizeRectEnd;
    TRectF fFinalRectEnd;
    // A closing block may be of no size: whether one is set is kept apart.
    bool fResizeRectEndSet = false;
    bool fFinalRectEndSet = false;
    bool fDrawnExpanded = false;
    bool fFinalDrawnExpanded = false;
    TKVguiVarSortMode fSortMode = vdm_sortAsc;
    int fChildYposIdx = -1;
};

class TKVguiVarSizeFolder : public TKVguiVarSizeFolderBase
{
public:
    using TKVguiVarSizeFolderBase::TKVguiVarSizeFolderBase;
};

// The root: owns the lock and hands every request to its list, until detached.
class TKVguiVarSizeRoot : public TKVguiVarSizeFolderBase
{
public:
    explicit TKVguiVarSizeRoot(TKVguiVarSizeListViewBase* ctrl);
    ~TKVguiVarSizeRoot() override;

    // Forgets the list; ListView refuses from then on.
    void ListViewDetach();

    QString ID() const override { return {}; }
    QString Path() const override { return {}; }
    void SizeCalcDone(TKVguiVarResizeType rstype) override;
    void InvalidateRect(const TRectF& rect) override;
    void Invalidate() override;
    void notifyFocus(const TVarItemRef& element, const TRectF& rect, bool rectValid) override;
    void notifyChange(const TVarItemRef& element, const TRectF& rect, bool rectValid,
                      const TVarResource& data) override;
    void notifySelected(const TVarItemRef& element, const TRectF& rect, bool rectValid, bool selected) override;
    void notifyCurrent(const TVarItemRef& element, const TRectF& rect, bool rectValid, bool current) override;
    void notifyClick(const TVarItemRef& element) override;
    void askGuiOp(const TVarItemRef& element) override;
    void cancelGuiOp(const TVarItemRef& element) override;
    void RecalcSize() override;
    void RecalcAllSize() override;
    void Focus() override {}
    void Click() override {}
    TKVguiVarSizeListViewBase* ListView() const override;
    IMainFrame* mainFrame() const override;
    TVarIdComparer sortComparer(TKVguiVarSortMode mode) const override;
    TVarItemRef newItem(const TVarFolderRef& parent, const QString& id) override;
    TVarItemRef newFolder(const TVarFolderRef& parent, const QString& id) override;

private:
    // The list, or null once detached; read under the lock.
    TKVguiVarSizeListViewBase* ctrl() const;
    bool rectsCalc() const;

    TKVguiVarSizeListViewBase* fCtrl;
};
