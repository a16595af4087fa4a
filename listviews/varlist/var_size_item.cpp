/*
 * Keeps the tree of a list's elements, leaves and folders under one root, with their marks, texts
 * and rectangles. The tree shares a single recursive mutex, made by the root and handed from
 * folder to child. Requests climb: a change marks the element and goes through the weak parent
 * links to the root, which passes it to the list view while one is attached. A layout pass writes
 * into the elements in two stages, first the size rectangle, then the final one. Placing the final
 * one also enters the element in its folder's position index, which must be started, filled in
 * order and ended, and which mouse hits are searched in.
 */
#include "listviews/varlist/var_size_item.h"

#include "foundation/texts/exceptions.h"
#include "listviews/varlist/var_size_list_view.h"

#include <QDir>
#include <algorithm>
#include <cmath>

namespace {

using TGuard = std::lock_guard<std::recursive_mutex>;

// The separator of file paths, which the picture lists feed.
QChar pathSep()
{
    // This is a backslash on Windows and a slash elsewhere. The path methods split at this one
    // character, so an id must not contain it, and on Windows "a/b" counts as a single name.
    return QDir::separator();
}

// Blanks and control characters off both ends.
QString trimPath(const QString& path)
{
    // Characters up to the space, U+0020, are dropped at both ends and inner ones stay: " a b "
    // gives "a b". For a string of nothing but blanks the two ends meet and the result is empty.
    qsizetype b = 0;
    qsizetype e = path.size();
    while (b < e && path.at(b).unicode() <= ' ')
        ++b;
    while (e > b && path.at(e - 1).unicode() <= ' ')
        --e;
    return path.mid(b, e - b);
}

// The noreturn mark lets methods with a result, such as elementByID, end in this call without a
// return after it.
[[noreturn]] void raise(const QString& text)
{
    throw Exception(text);
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

bool emptyRect(const TRectF& r)
{
    return r.width() <= 0 || r.height() <= 0;
}

// Exactly the same rectangle (QRectF's own comparison is fuzzy).
bool sameRect(const TRectF& a, const TRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

}

// ---------------------------------------------------------------- item base

TKVguiVarSizeItemBase::TKVguiVarSizeItemBase(const TVarFolderRef& parent, const QString& id)
    : fParent(parent), fSect(parent->fSect), fId(id)
{
    // The parent must not be null, as its mutex was just taken over. While this mark is set,
    // ContentUpdate and RecalcSize return at once, so a new element can be filled in without
    // starting a pass; InitializationEnd clears it.
    fOps.Include(vo_notInit);
}

// Used for the root: there is no parent, and vo_notInit is not set, so the root takes
// recalculation requests from the start.
TKVguiVarSizeItemBase::TKVguiVarSizeItemBase(TLock lock) : fSect(std::move(lock)) {}

TKVguiVarSizeItemBase::~TKVguiVarSizeItemBase() = default;

void TKVguiVarSizeItemBase::raiseUnexpected(const QString& where)
{
    raise(where + QStringLiteral(": unexpected call"));
}

// The strong reference keeps the folder alive while the caller uses it after the lock is released.
// It is null for the root and for an element whose folder is gone.
TVarFolderRef TKVguiVarSizeItemBase::parentRef() const
{
    TGuard g(*fSect);
    return fParent.lock();
}

// The marks are atomic: a mark alone needs no lock.
bool TKVguiVarSizeItemBase::hasOp(TKVguiVarOp op) const
{
    return fOps.Has(op);
}

void TKVguiVarSizeItemBase::setOp(TKVguiVarOp op, bool on)
{
    if (fOps.Has(op) == on)
        return;
    if (on)
        fOps.Include(op);
    else
        fOps.Exclude(op);
}

void* TKVguiVarSizeItemBase::Data() const
{
    // The pointer is handed out as stored; nothing here frees the object, so its lifetime is the
    // business of whoever set it.
    TGuard g(*fSect);
    return fData;
}

void TKVguiVarSizeItemBase::SetData(void* obj)
{
    {
        // The comparison and the write share one lock, so of two threads setting the same value
        // one sees the change. The hook runs after this block, so the setter does not hold the
        // tree's lock during it. SetTitle and SetQty work the same way.
        TGuard g(*fSect);
        if (fData == obj)
            return;
        fData = obj;
    }
    onDataChanged();
}

QString TKVguiVarSizeItemBase::GetTitle() const
{
    TGuard g(*fSect);
    // The fallback applies to reading only: SetTitle compares with the stored title, so setting
    // the id as title on an untitled element still counts as a change.
    return fTitle.isEmpty() ? fId : fTitle;
}

void TKVguiVarSizeItemBase::SetTitle(const QString& text)
{
    {
        TGuard g(*fSect);
        if (fTitle == text)
            return;
        fTitle = text;
    }
    onTitleChanged();
}

QString TKVguiVarSizeItemBase::Qty() const
{
    TGuard g(*fSect);
    return fQty;
}

void TKVguiVarSizeItemBase::SetQty(const QString& text)
{
    {
        TGuard g(*fSect);
        if (fQty == text)
            return;
        fQty = text;
    }
    onQtyChanged();
}

QString TKVguiVarSizeItemBase::ID() const
{
    // No lock is taken, unlike for the title: the id is set in the constructor and no method here
    // changes it.
    return fId;
}

QString TKVguiVarSizeItemBase::Path() const
{
    const TVarFolderRef p = parentRef();
    // Builds the path by recursion up the tree, with one separator before each id. An element
    // whose folder is gone starts the path itself. The lookup methods drop a leading separator, so
    // the result can be passed back to them from the root.
    return (p ? p->Path() : QString()) + pathSep() + fId;
}

TVarFolderRef TKVguiVarSizeItemBase::Parent() const
{
    return parentRef();
}

bool TKVguiVarSizeItemBase::SizeToCalc() const
{
    return hasOp(vo_SizeToCalc);
}

TRectF TKVguiVarSizeItemBase::SizeCalcRect(TKVguiVarResizeType rstype) const
{
    if (rstype != vrt_Item)
        raise(QStringLiteral("TKVguiVarSizeItemBase.SizeCalcRect: unexpected call (not item)"));
    if (!fResizeRectCalc)
        raiseUnexpected(QStringLiteral("TKVguiVarSizeItemBase.SizeCalcRect"));
    return fResizeRect;
}

// The rectangle must be set before the final one, because placeAsItem takes the position in the
// index and the list's direction from the fields written here.
void TKVguiVarSizeItemBase::SetSizeCalcRect(TKVguiVarResizeType rstype, const TRectF& rect, bool horzList)
{
    if (rstype != vrt_Item)
        raise(QStringLiteral("TKVguiVarSizeItemBase.SetSizeCalcRect: unexpected call (not item)"));
    // Only the main thread writes the rectangles, so it may read them without
    // the lock: a leaf placed where it was is left alone.
    if (fResizeRectCalc && fbHorzList == horzList && sameRect(fResizeRect, rect))
        return;
    // Workers read the marks beside these fields under the same lock.
    TGuard g(*fSect);
    fResizeRect = rect;
    fResizeRectCalc = true;
    fbHorzList = horzList;
}

TRectF TKVguiVarSizeItemBase::FinalViewRect(TKVguiVarResizeType rstype) const
{
    if (rstype != vrt_Item)
        raise(QStringLiteral("TKVguiVarSizeItemBase.FinalViewRect: unexpected call (not item)"));
    if (!fFinalRectCalc)
        raiseUnexpected(QStringLiteral("TKVguiVarSizeItemBase.FinalViewRect"));
    return fFinalRect;
}

void TKVguiVarSizeItemBase::placeAsItem(const TRectF& rect)
{
    // The old position has to be read before the write below replaces it. The folder needs both
    // values to decide whether its later index entries are still in order, and it is told even
    // when nothing changed, because it counts the elements as they come.
    const float old = fFinalRectTop;
    // The position is the start of the size rectangle, not of the final one. So the size
    // rectangles are what must come in non-falling order, or the folder's index raises; a block
    // moved inside its line keeps its position.
    const float top = float(fbHorzList ? fResizeRect.left() : fResizeRect.top());
    // As with the size rectangle: unchanged, nothing is written.
    if (!(fFinalRectCalc && top == old && sameRect(fFinalRect, rect))) {
        // Workers read the marks beside these fields under the same lock.
        TGuard g(*fSect);
        fFinalRect = rect;
        fFinalRectCalc = true;
        fFinalRectTop = top;
    }
    // The parent link never changes after construction: no lock to read it.
    if (const TVarFolderRef p = fParent.lock())
        p->FinalViewYpositionPlace(this, old, top);
}

void TKVguiVarSizeItemBase::SetFinalViewRect(TKVguiVarResizeType rstype, const TRectF& rect)
{
    if (rstype != vrt_Item)
        raise(QStringLiteral("TKVguiVarSizeItemBase.SetFinalViewRect: unexpected call (not item)"));
    placeAsItem(rect);
}

void TKVguiVarSizeItemBase::ValidateFinalViewRect(TKVguiVarResizeType rstype)
{
    if (rstype != vrt_Item)
        raise(QStringLiteral("TKVguiVarSizeItemBase.ValidateFinalViewRect: unexpected call (not item)"));
    // The element stays where it is, so old and new position are equal. The call still matters: it
    // moves the folder's index on by one entry, and without it PlaceEnd would cut this element
    // off.
    if (const TVarFolderRef p = parentRef())
        p->FinalViewYpositionPlace(this, fFinalRectTop, fFinalRectTop);
}

void TKVguiVarSizeItemBase::SizeCalcDone(TKVguiVarResizeType)
{
    setOp(vo_SizeToCalc, false);
}

bool TKVguiVarSizeItemBase::FinalViewIntersects(const TRectF& rect, TKVguiVarResizeType rstype) const
{
    // An element not placed yet counts as outside, where FinalViewRect would raise.
    if (!fFinalRectCalc)
        return false;
    return FinalViewRect(rstype).intersects(rect);
}

bool TKVguiVarSizeItemBase::FinalViewYposContains(float pos) const
{
    // Exact comparison of floats works here because the positions searched for are themselves
    // stored values of this field or are meant to match one exactly.
    return fFinalRectTop == pos;
}

bool TKVguiVarSizeItemBase::elementByMousePos(const TPointF& point, TKVguiVarThumbInfo& info)
{
    if (!fFinalRectCalc)
        return false;
    // Folders have their own search, which goes down into their children; the rest of this method
    // is for leaves.
    if (auto* folder = dynamic_cast<TKVguiVarSizeFolderBase*>(this))
        return folder->elementByMousePosFolder(point, info);
    const TRectF r = FinalViewRect(vrt_Item);
    float half = 0;
    if (TKVguiVarSizeListViewBase* list = ListView())
        half = float(list->SpacesCalc().width() / 2);
    // Half the horizontal gap is added on both sides, so two neighbours cover the space between
    // them. With a gap of 10, a leaf from 110 to 210 answers from 105 to 215. The edges count as
    // inside, so the exact middle goes to the leaf that is searched first. Nothing is added above
    // or below.
    const TRectF wide = r.adjusted(-half, 0, half, 0);
    if (point.x() < wide.left() || point.x() > wide.right() || point.y() < wide.top() || point.y() > wide.bottom())
        return false;
    info.item = shared_from_this();
    info.ptMouse = point;
    // Measured from the real corner, not the widened one, so x is negative for a point in the gap
    // on the left and exceeds the width on the right.
    info.ptLocal = point - r.topLeft();
    info.itemRect = r;
    return true;
}

bool TKVguiVarSizeItemBase::IsPainted() const
{
    return hasOp(vo_Painted);
}

void TKVguiVarSizeItemBase::SetPainted(bool value)
{
    {
        TGuard g(*fSect);
        if (fOps.Has(vo_Painted) == value)
            return;
        if (value)
            fOps.Include(vo_Painted);
        else
            fOps.Exclude(vo_Painted);
    }
    onPaintedChanged(value);
}

void TKVguiVarSizeItemBase::InvalidateRect(const TRectF& rect)
{
    TVarFolderRef p;
    {
        TGuard g(*fSect);
        // The same test is made at each level on the way up, so a repaint asked for under a folder
        // that is only partly placed is dropped there and does not reach the list.
        if (!(fResizeRectCalc && fFinalRectCalc))
            return;
        p = fParent.lock();
    }
    if (p)
        p->InvalidateRect(rect);
}

// Parent and flag are read under one lock so that they belong together. The flag tells whether
// this level has a size rectangle; the final one is not asked about.
bool TKVguiVarSizeItemBase::parentAndCalc(TVarFolderRef& parent) const
{
    TGuard g(*fSect);
    parent = fParent.lock();
    return fResizeRectCalc;
}

void TKVguiVarSizeItemBase::notifyFocus(const TVarItemRef& element, const TRectF& rect, bool rectValid)
{
    TVarFolderRef p;
    const bool calc = parentAndCalc(p);
    // The validity is combined with that of each level passed, so the list gets true only if the
    // element and the folders above it have been sized. The other notifications that carry a
    // rectangle climb in the same way.
    if (p)
        p->notifyFocus(element, rect, rectValid && calc);
}

void TKVguiVarSizeItemBase::notifyChange(const TVarItemRef& element, const TRectF& rect, bool rectValid,
                                         const TVarResource& data)
{
    TVarFolderRef p;
    const bool calc = parentAndCalc(p);
    if (p)
        p->notifyChange(element, rect, rectValid && calc, data);
}

void TKVguiVarSizeItemBase::notifySelected(const TVarItemRef& element, const TRectF& rect, bool rectValid,
                                           bool selected)
{
    TVarFolderRef p;
    const bool calc = parentAndCalc(p);
    if (p)
        p->notifySelected(element, rect, rectValid && calc, selected);
}

void TKVguiVarSizeItemBase::notifyCurrent(const TVarItemRef& element, const TRectF& rect, bool rectValid,
                                          bool current)
{
    TVarFolderRef p;
    const bool calc = parentAndCalc(p);
    if (p)
        p->notifyCurrent(element, rect, rectValid && calc, current);
}

void TKVguiVarSizeItemBase::notifyClick(const TVarItemRef& element)
{
    if (const TVarFolderRef p = parentRef())
        p->notifyClick(element);
}

void TKVguiVarSizeItemBase::askGuiOp(const TVarItemRef& element)
{
    if (const TVarFolderRef p = parentRef())
        p->askGuiOp(element);
}

void TKVguiVarSizeItemBase::cancelGuiOp(const TVarItemRef& element)
{
    if (const TVarFolderRef p = parentRef())
        p->cancelGuiOp(element);
}

bool TKVguiVarSizeItemBase::Current() const
{
    TGuard g(*fSect);
    return fbCurrent;
}

void TKVguiVarSizeItemBase::SetCurrent(bool value)
{
    TVarFolderRef p;
    TRectF rect;
    bool valid;
    {
        // The flag, the parent and the rectangle are copied in one locked step and used after it,
        // so the list's handler is not called from under this lock and still gets values that
        // belong together.
        TGuard g(*fSect);
        if (fbCurrent == value)
            return;
        fbCurrent = value;
        p = fParent.lock();
        rect = fFinalRect;
        valid = fResizeRectCalc && fFinalRectCalc;
    }
    // A detached element keeps the new flag, but neither the hook nor the list hears of it.
    if (!p)
        return;
    onCurrentChanged();
    p->notifyCurrent(shared_from_this(), rect, valid, value);
}

void TKVguiVarSizeItemBase::ContentUpdateProcess()
{
    // Every element of every pass comes here: the mark is read without the lock.
    if (!fOps.Take(vo_ContentToUpdate))
        return;
    // The mark was taken off before this call, so a ContentUpdate that arrives while the hook runs
    // sets it again and is served by a later pass instead of being lost.
    onContentUpdate();
}

void TKVguiVarSizeItemBase::Invalidate()
{
    TVarFolderRef p;
    TRectF rect;
    {
        TGuard g(*fSect);
        if (!(fResizeRectCalc && fFinalRectCalc))
            return;
        p = fParent.lock();
        rect = fFinalRect;
    }
    if (p)
        p->InvalidateRect(rect);
}

// A folder calls its children with slaveCall true: they are marked, and the recalculation is asked
// for once, by the element the call began with. Otherwise a folder of 500 leaves would send 500
// requests up to the root.
void TKVguiVarSizeItemBase::ContentUpdate(bool slaveCall)
{
    {
        TGuard g(*fSect);
        if (fOps.Has(vo_notInit))
            return;
        fOps.Include(vo_ContentToUpdate);
    }
    if (!slaveCall)
        RecalcSize();
}

void TKVguiVarSizeItemBase::RecalcSize()
{
    TVarFolderRef p;
    {
        TGuard g(*fSect);
        // An uninitialized folder stops a request that climbs from a child. The child keeps its
        // mark, and the folder sends its own request when its initialization ends.
        if (fOps.Has(vo_notInit))
            return;
        fOps.Include(vo_SizeToCalc);
        p = fParent.lock();
    }
    if (p)
        p->RecalcSize();
}

// Asks the list to focus the element and changes nothing here. On a tree whose list is detached
// this raises ECancel in the root, where the other notifications are silently dropped.
void TKVguiVarSizeItemBase::Focus()
{
    TVarFolderRef p;
    TRectF rect;
    bool valid;
    {
        TGuard g(*fSect);
        p = fParent.lock();
        rect = fFinalRect;
        valid = fResizeRectCalc && fFinalRectCalc;
    }
    if (p)
        p->notifyFocus(shared_from_this(), rect, valid);
}

void TKVguiVarSizeItemBase::Click()
{
    if (const TVarFolderRef p = parentRef())
        p->notifyClick(shared_from_this());
}

// Climbs to the root and does not return null: a break in the chain or a detached list raises
// ECancel, so callers must be ready for the exception.
TKVguiVarSizeListViewBase* TKVguiVarSizeItemBase::ListView() const
{
    const TVarFolderRef p = parentRef();
    if (!p)
        throw ECancel(QStringLiteral("TKVguiVarSizeItemBase.ListView: element detached"));
    return p->ListView();
}

IMainFrame* TKVguiVarSizeItemBase::mainFrame() const
{
    return ListView()->mainFrame();
}

void TKVguiVarSizeItemBase::InitializationEnd()
{
    {
        TGuard g(*fSect);
        if (!fOps.Has(vo_notInit))
            raise(QStringLiteral("TKVguiVarSizeItemBase.InitializationEnd: already called"));
        fOps.Exclude(vo_notInit);
    }
    // The mark has to be off by now, since RecalcSize returns at once while it is set. This sends
    // the element's first request for a size.
    RecalcSize();
}

// The form that may be called repeatedly, for folders that a path lookup passes through.
// InitializationEnd instead raises the second time, as it belongs to the one who created the
// element.
void TKVguiVarSizeItemBase::initializationEndIfNot()
{
    {
        TGuard g(*fSect);
        if (!fOps.Has(vo_notInit))
            return;
        fOps.Exclude(vo_notInit);
    }
    RecalcSize();
}

bool TKVguiVarSizeItemBase::IsInitialized() const
{
    return !hasOp(vo_notInit);
}

void TKVguiVarSizeItemBase::AddArcResource(const TVarResource& resource)
{
    TGuard g(*fSect);
    // The list is made with the first resource, so elements without resources carry just a null
    // pointer. A resource already present is skipped by a linear search, and the order of adding
    // is kept.
    if (!fLstResource)
        fLstResource = std::make_unique<std::vector<TVarResource>>();
    if (std::find(fLstResource->begin(), fLstResource->end(), resource) == fLstResource->end())
        fLstResource->push_back(resource);
}

// ---------------------------------------------------------------- leaf

bool TKVguiVarSizeItem::Selected() const
{
    TGuard g(*fSect);
    return fbSelected;
}

void TKVguiVarSizeItem::SetSelected(bool value)
{
    TVarFolderRef p;
    TRectF rect;
    bool valid;
    {
        // Works like SetCurrent: copied under the lock, reported after it, and on a detached leaf
        // the flag changes without hook or notification.
        TGuard g(*fSect);
        if (fbSelected == value)
            return;
        fbSelected = value;
        p = fParent.lock();
        rect = fFinalRect;
        valid = fResizeRectCalc && fFinalRectCalc;
    }
    if (!p)
        return;
    onSelectedChanged();
    p->notifySelected(shared_from_this(), rect, valid, value);
}

// ---------------------------------------------------------------- folder

TKVguiVarSizeFolderBase::TKVguiVarSizeFolderBase(const TVarFolderRef& parent, const QString& id)
    : TKVguiVarSizeItemBase(parent, id)
{
}

TKVguiVarSizeFolderBase::TKVguiVarSizeFolderBase(TLock lock) : TKVguiVarSizeItemBase(std::move(lock)) {}

TKVguiVarSizeFolderBase::~TKVguiVarSizeFolderBase() = default;

bool TKVguiVarSizeFolderBase::SizeToCalc() const
{
    // Either mark makes the folder due, so RecalcAllSize need not set vo_SizeToCalc on the folder
    // itself.
    return fOps.Has(vo_SizeToCalc) || fOps.Has(vo_AllSizeToCalc);
}

bool TKVguiVarSizeFolderBase::AllSizeToCalc() const
{
    return hasOp(vo_AllSizeToCalc);
}

void TKVguiVarSizeFolderBase::RecalcAllSize()
{
    TVarFolderRef p;
    {
        TGuard g(*fSect);
        if (fOps.Has(vo_notInit))
            return;
        fOps.Include(vo_AllSizeToCalc);
        p = fParent.lock();
    }
    // The parent gets the plain request, so it is marked as due without its other children being
    // forced to a new size.
    if (p)
        p->RecalcSize();
}

void TKVguiVarSizeFolderBase::SizeCalcDone(TKVguiVarResizeType rstype)
{
    // The marks are cleared at the header, not at the closing block. A request that comes in while
    // the children are being sized therefore stays set for the next pass; clearing again at the
    // end would wipe it out.
    if (rstype == vrt_FolderEnd)
        return;
    setOp(vo_SizeToCalc, false);
    setOp(vo_AllSizeToCalc, false);
}

void TKVguiVarSizeFolderBase::SetSizeCalcRect(TKVguiVarResizeType rstype, const TRectF& rect, bool horzList)
{
    // Workers read the marks beside these fields under the same lock.
    TGuard g(*fSect);
    // A closed folder is set as vrt_Item, an open one as vrt_FolderStart and later vrt_FolderEnd.
    // fDrawnExpanded records which it was in this pass, because fExpanded may change on another
    // thread in the meantime.
    switch (rstype) {
    case vrt_Item:
    case vrt_FolderStart:
        fResizeRect = rect;
        fResizeRectCalc = true;
        fbHorzList = horzList;
        fDrawnExpanded = rstype == vrt_FolderStart;
        // The end from an earlier pass is dropped, so a new header cannot be joined with an old
        // closing block.
        fResizeRectEnd = TRectF();
        fResizeRectEndSet = false;
        return;
    case vrt_FolderEnd:
        if (!fDrawnExpanded)
            raise(QStringLiteral(
                "TKVguiVarSizeFolderBase.SetSizeCalcRect: unexpected call (folderEnd without folderStart)"));
        fResizeRectEnd = rect;
        fResizeRectEndSet = true;
        return;
    }
    raise(QStringLiteral("TKVguiVarSizeFolderBase.SetSizeCalcRect: unexpected call (rstype)"));
}

// Joins header and closing block into the area of an open folder: along the list from the start of
// the header to the end of the block, across it the larger of both. In a vertical list a header
// from 0 to 40 and an end from 150 to 160 give 0 to 160.
TRectF TKVguiVarSizeFolderBase::wholeRect(const char* where, const TRectF& head, const TRectF& end) const
{
    const QString w = QLatin1String(where);
    if (fbHorzList) {
        if (std::lround(end.left()) < std::lround(head.right()))
            raise(w + QStringLiteral(": unexpected call (folderEnd not well set)"));
        TRectF r = head;
        r.setRight(end.right());
        r.setBottom(std::max(head.bottom(), end.bottom()));
        return r;
    }
    // Both sides are rounded to whole units first, so small fractions left by adding sizes do not
    // count as an overlap: a header ending at 40.2 and an end starting at 40 are accepted.
    if (std::lround(end.top()) < std::lround(head.bottom()))
        raise(w + QStringLiteral(": unexpected call (folderEnd not well set)"));
    TRectF r = head;
    r.setBottom(end.bottom());
    r.setRight(std::max(head.right(), end.right()));
    return r;
}

TRectF TKVguiVarSizeFolderBase::SizeCalcRect(TKVguiVarResizeType rstype) const
{
    const char* w = "TKVguiVarSizeFolderBase.SizeCalcRect";
    if (!fResizeRectCalc)
        raiseUnexpected(QLatin1String(w));
    switch (rstype) {
    case vrt_FolderStart:
        if (!fDrawnExpanded)
            raise(QLatin1String(w) + QStringLiteral(": unexpected call (folderStart not set)"));
        return fResizeRect;
    case vrt_FolderEnd:
        if (!fDrawnExpanded || !fResizeRectEndSet)
            raise(QLatin1String(w) + QStringLiteral(": unexpected call (folderEnd not set)"));
        return fResizeRectEnd;
    case vrt_Item:
        if (!fDrawnExpanded)
            return fResizeRect;
        // Between header and closing block the extent of an open folder is unknown, so asking for
        // the whole raises while vrt_FolderStart can already be read.
        if (!fResizeRectEndSet)
            raise(QLatin1String(w) + QStringLiteral(": unexpected call (folderEnd not set)"));
        return wholeRect(w, fResizeRect, fResizeRectEnd);
    }
    raise(QLatin1String(w) + QStringLiteral(": unexpected call (rstype)"));
}

TRectF TKVguiVarSizeFolderBase::FinalViewRect(TKVguiVarResizeType rstype) const
{
    const char* w = "TKVguiVarSizeFolderBase.FinalViewRect";
    if (!fFinalRectCalc)
        raiseUnexpected(QLatin1String(w));
    switch (rstype) {
    case vrt_FolderStart:
        if (!fFinalDrawnExpanded)
            raise(QLatin1String(w) + QStringLiteral(": unexpected call (folderStart not set)"));
        return fFinalRect;
    case vrt_FolderEnd:
        if (!fFinalDrawnExpanded || !fFinalRectEndSet)
            raise(QLatin1String(w) + QStringLiteral(": unexpected call (folderEnd not set)"));
        return fFinalRectEnd;
    case vrt_Item:
        if (!fFinalDrawnExpanded)
            return fFinalRect;
        if (!fFinalRectEndSet)
            raise(QLatin1String(w) + QStringLiteral(": unexpected call (folderEnd not set)"));
        return wholeRect(w, fFinalRect, fFinalRectEnd);
    }
    raise(QLatin1String(w) + QStringLiteral(": unexpected call (rstype)"));
}

void TKVguiVarSizeFolderBase::SetFinalViewRect(TKVguiVarResizeType rstype, const TRectF& rect)
{
    // Workers read the marks beside these fields under the same lock.
    TGuard g(*fSect);
    switch (rstype) {
    case vrt_Item:
        placeAsItem(rect);
        fFinalDrawnExpanded = false;
        fFinalRectEnd = TRectF();
        fFinalRectEndSet = false;
        // Starting and ending the index with nothing placed in between cuts it to zero entries, so
        // a closed folder keeps no children from the time it was open.
        FinalViewYpositionPlaceStart();
        FinalViewYpositionPlaceEnd();
        return;
    case vrt_FolderStart: {
        placeAsItem(rect);
        fFinalDrawnExpanded = true;
        // While the children are placed anew, the end of the previous pass still serves if it lies
        // after the new header. Header 0 to 40 with an old end at 150 stays valid; if the header
        // moves to 200 to 240, the folder counts as not placed until its new end arrives.
        const bool endAfter = fbHorzList ? std::lround(rect.right()) <= std::lround(fFinalRectEnd.left())
                                         : std::lround(rect.bottom()) <= std::lround(fFinalRectEnd.top());
        // This must follow placeAsItem, which sets the flag to true.
        if (!fFinalRectEndSet || !endAfter)
            fFinalRectCalc = false;
        FinalViewYpositionPlaceStart();
        return;
    }
    case vrt_FolderEnd:
        if (!fFinalDrawnExpanded)
            raise(QStringLiteral(
                "TKVguiVarSizeFolderBase.SetFinalViewRect: unexpected call (folderEnd without folderStart)"));
        fFinalRectEnd = rect;
        fFinalRectEndSet = true;
        fFinalRectCalc = true;
        FinalViewYpositionPlaceEnd();
        return;
    }
    raise(QStringLiteral("TKVguiVarSizeFolderBase.SetFinalViewRect: unexpected call (rstype)"));
}

void TKVguiVarSizeFolderBase::ValidateFinalViewRect(TKVguiVarResizeType rstype)
{
    // Workers read the marks beside these fields under the same lock.
    TGuard g(*fSect);
    switch (rstype) {
    case vrt_Item:
        // Validation confirms the state already drawn, so a folder last drawn open cannot be
        // confirmed as a closed block; it needs SetFinalViewRect for that.
        if (fFinalDrawnExpanded)
            raise(QStringLiteral("TKVguiVarSizeFolderBase.ValidateFinalViewRect: unexpected call"));
        TKVguiVarSizeItemBase::ValidateFinalViewRect(vrt_Item);
        fFinalDrawnExpanded = false;
        fFinalRectEnd = TRectF();
        fFinalRectEndSet = false;
        return;
    case vrt_FolderStart:
        if (!fFinalDrawnExpanded)
            raise(QStringLiteral("TKVguiVarSizeFolderBase.ValidateFinalViewRect: unexpected call (2)"));
        TKVguiVarSizeItemBase::ValidateFinalViewRect(vrt_Item);
        // An index that is already open keeps its place, for example one that
        // FinalViewYpositionPlaceRestart set to a middle entry. Starting again would go back to
        // entry 0.
        if (fChildYposIdx == -1)
            FinalViewYpositionPlaceStart();
        return;
    case vrt_FolderEnd:
        if (!fFinalDrawnExpanded)
            raise(QStringLiteral("TKVguiVarSizeFolderBase.ValidateFinalViewRect: unexpected call (3)"));
        FinalViewYpositionPlaceEnd();
        return;
    }
    raise(QStringLiteral("TKVguiVarSizeFolderBase.ValidateFinalViewRect: unexpected call (rstype)"));
}

bool TKVguiVarSizeFolderBase::FinalViewIntersects(const TRectF& rect, TKVguiVarResizeType rstype) const
{
    if (!fFinalRectCalc)
        return false;
    const TRectF r = FinalViewRect(rstype);
    // QRectF.intersects is false for a rectangle without area, so a folder of no width or height
    // would be skipped together with its children. It counts as visible instead.
    if (rstype == vrt_Item && emptyRect(r))
        return true;
    return r.intersects(rect);
}

bool TKVguiVarSizeFolderBase::FinalViewYposContains(float pos) const
{
    if (fFinalRectTop == pos)
        return true;
    if (!fFinalDrawnExpanded || !fFinalRectEndSet)
        return false;
    // An open folder covers the stretch from its header to the end of its closing block, both
    // included, while a closed one matches its start alone, like a leaf.
    const double last = fbHorzList ? fFinalRectEnd.right() : fFinalRectEnd.bottom();
    return fFinalRectTop <= pos && pos <= last;
}

void TKVguiVarSizeFolderBase::ContentUpdate(bool slaveCall)
{
    // Runs over a copy of the child list, so children may be added or hooks may run without
    // disturbing the loop.
    for (const TVarItemRef& c : enumSnapshot())
        c->ContentUpdate(true);
    TKVguiVarSizeItemBase::ContentUpdate(slaveCall);
}

// --- position index

void TKVguiVarSizeFolderBase::FinalViewYpositionPlaceStart()
{
    // The old entries are kept. Elements placed next are compared with them one by one, so a pass
    // that changes nothing writes nothing to the index. The value -1 means that no placing is
    // under way.
    fChildYposIdx = 0;
}

// Resumes placing at an element already in the index: the entries before it are kept, and the next
// element placed is compared with this one's entry.
void TKVguiVarSizeFolderBase::FinalViewYpositionPlaceRestart(const TVarItemRef& element)
{
    const auto it = std::find(fChildYpos.begin(), fChildYpos.end(), element);
    if (it == fChildYpos.end())
        raise(QStringLiteral("TKVguiVarSizeFolderBase.FinalViewYpositionPlaceRestart: unexpected call (2)"));
    fChildYposIdx = int(it - fChildYpos.begin());
}

void TKVguiVarSizeFolderBase::FinalViewYpositionPlaceEnd()
{
    if (fChildYposIdx == -1)
        raiseUnexpected(QStringLiteral("TKVguiVarSizeFolderBase.FinalViewYpositionPlaceEnd"));
    TGuard g(*fSect);
    // Cuts off old entries that were not reached this time: with 5 entries and 3 elements placed,
    // 3 remain. The minimum keeps resize from ever adding null entries.
    fChildYpos.resize(std::min<size_t>(fChildYpos.size(), size_t(fChildYposIdx)));
    fChildYposIdx = -1;
}

// The index is written on the main thread only: it is read there without the
// lock, and an element found where it was costs no write.
void TKVguiVarSizeFolderBase::FinalViewYpositionPlace(TKVguiVarSizeItemBase* element, float oldPos, float newPos)
{
    if (fChildYposIdx == -1)
        raiseUnexpected(QStringLiteral("TKVguiVarSizeFolderBase.FinalViewYpositionPlace"));
    const int n = int(fChildYpos.size());
    // FinalViewFirstAt and FinalViewLastAt search the index by halves, so the positions must not
    // fall. Equal ones are allowed, as for the blocks of one line.
    if (fChildYposIdx > 0 && fChildYposIdx <= n && fChildYpos[fChildYposIdx - 1]->FinalViewYpos() > newPos)
        raise(QStringLiteral("TKVguiVarSizeFolderBase.FinalViewYpositionPlace: unexpected call (1)"));
    if (fChildYposIdx > n)
        raise(QStringLiteral("TKVguiVarSizeFolderBase.FinalViewYpositionPlace: unexpected call (2)"));
    // Three cases: past the end the element is appended; the same element, not moved further on,
    // leaves the index alone; otherwise the rest is cut off and rebuilt. The move matters for the
    // order: with entries at 0, 110 and 220, moving the second to 300 would leave 220 behind it,
    // while moving it to 90 keeps the order.
    if (fChildYposIdx == n) {
        TGuard g(*fSect);
        fChildYpos.push_back(element->shared_from_this());
    } else if (fChildYpos[fChildYposIdx].get() != element || newPos > oldPos) {
        TGuard g(*fSect);
        fChildYpos.resize(size_t(fChildYposIdx));
        fChildYpos.push_back(element->shared_from_this());
    }
    fChildYposIdx += 1;
}

namespace {

// Lower bound of pos in the index and whether an entry equals it.
int yposLowerBound(const TVarItemList& index, float pos, bool& found)
{
    const auto it = std::lower_bound(index.begin(), index.end(), pos,
                                     [](const TVarItemRef& e, float key) { return e->FinalViewYpos() < key; });
    found = it != index.end() && (*it)->FinalViewYpos() == pos;
    return int(it - index.begin());
}

}

int TKVguiVarSizeFolderBase::FinalViewFirstAt(float pos) const
{
    if (fChildYpos.empty())
        return 0;
    bool found;
    int i = yposLowerBound(fChildYpos, pos, found);
    // Without an exact match the entry before is the one that starts last ahead of pos, so pos may
    // lie inside it.
    if (!found) {
        if (i == 0)
            return 0;
        i -= 1;
    }
    // Goes back to the start of the line, past entries with the same position and open folders
    // that reach this far. With positions 0, 0, 110, 110, 220 and pos 150, the search gives 4, the
    // step back 3 and this loop 2.
    const float y = fChildYpos[i]->FinalViewYpos();
    while (i > 0 && fChildYpos[i - 1]->FinalViewYposContains(y))
        --i;
    return i;
}

int TKVguiVarSizeFolderBase::FinalViewLastAt(float pos) const
{
    // With -1 a loop from FinalViewFirstAt, which gives 0 for an empty index, runs no round at
    // all.
    if (fChildYpos.empty())
        return -1;
    bool found;
    int i = yposLowerBound(fChildYpos, pos, found);
    // Between two positions the entry that starts after pos is included, and past the last one the
    // index is capped: with 0, 110 and 220, both 150 and 500 give 2.
    if (!found)
        return std::min(i, int(fChildYpos.size()) - 1);
    // The last entry before the line that starts at pos.
    do {
        i -= 1;
    } while (i > 0 && fChildYpos[i]->FinalViewYposContains(pos));
    return std::max(i, 0);
}

bool TKVguiVarSizeFolderBase::elementByMousePosFolder(const TPointF& point, TKVguiVarThumbInfo& info)
{
    // FinalViewRect raises for a folder not placed; elementByMousePos, which calls this, has
    // tested that before.
    const TRectF whole = FinalViewRect(vrt_Item);
    if (!whole.contains(point))
        return false;
    // A closed folder is hit as a whole and behaves like a leaf, without the half gap.
    if (!fFinalDrawnExpanded) {
        info.item = shared_from_this();
        info.ptMouse = point;
        info.ptLocal = point - whole.topLeft();
        info.itemRect = whole;
        return true;
    }
    const float p = float(fbHorzList ? point.x() : point.y());
    const int last = FinalViewLastAt(p);
    // Just the entries near the point are asked, and open subfolders search on by themselves. A
    // point on the folder's own header or between lines finds no child and gives false.
    for (int i = FinalViewFirstAt(p); i <= last && i < int(fChildYpos.size()); ++i)
        if (fChildYpos[i]->elementByMousePos(point, info))
            return true;
    return false;
}

// --- children

bool TKVguiVarSizeFolderBase::Expanded() const
{
    TGuard g(*fSect);
    return fExpanded;
}

void TKVguiVarSizeFolderBase::SetExpanded(bool value)
{
    TVarFolderRef p;
    {
        TGuard g(*fSect);
        if (fExpanded == value)
            return;
        fExpanded = value;
        // The children may have no valid sizes after the time the folder was closed, so opening
        // has them sized anew. The mark is set even before the initialization ends and then waits
        // for the first pass; closing needs no such step.
        if (value)
            fOps.Include(vo_AllSizeToCalc);
        p = fParent.lock();
    }
    RecalcSize();
    // Opening a folder opens the one above it too, so that it can be seen. The climb ends at a
    // folder that is already open, and closing leaves the parents as they are.
    if (value && p)
        p->SetExpanded(true);
}

TVarIdComparer TKVguiVarSizeFolderBase::sortComparer(TKVguiVarSortMode mode) const
{
    const TVarFolderRef p = parentRef();
    if (!p)
        throw ECancel(QStringLiteral("TKVguiVarSizeFolderBase.sortComparer: folder detached"));
    // The request climbs to the list view, so the whole tree sorts by the list's rule while each
    // folder supplies its own mode.
    return p->sortComparer(mode);
}

int TKVguiVarSizeFolderBase::Count() const
{
    TGuard g(*fSect);
    return int(fChild.size());
}

TVarItemRef TKVguiVarSizeFolderBase::GetItem(int index) const
{
    // Count and GetItem lock separately, so another thread may change the children between the two
    // calls. To go over them, take enumSnapshot or enumShared.
    TGuard g(*fSect);
    if (index < 0 || index >= int(fChild.size()))
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return fChild[size_t(index)];
}

TVarItemRef TKVguiVarSizeFolderBase::ItemYpos(int index) const
{
    // Read without the lock, so this belongs on the main thread, where the index is written. The
    // order is that of placing, and children of a folder drawn closed are not in it.
    if (index < 0 || index >= int(fChildYpos.size()))
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return fChildYpos[size_t(index)];
}

TVarItemRef TKVguiVarSizeFolderBase::itemCreate(int index, const QString& id)
{
    auto self = std::static_pointer_cast<TKVguiVarSizeFolderBase>(shared_from_this());
    TVarItemRef e = newItem(self, id);
    TGuard g(*fSect);
    // The index should be the one elementByID gave for the missing id, as it keeps the children
    // sorted; a value out of range is only clamped, not corrected to the sorted place. The caller
    // holds the lock from the search to this point.
    fChild.insert(fChild.begin() + std::clamp(index, 0, int(fChild.size())), e);
    // The cached copy no longer matches and is rebuilt on the next enumShared. Threads still
    // reading the old copy keep it alive through their own reference.
    fChildShared.reset();
    return e;
}

TVarItemRef TKVguiVarSizeFolderBase::folderCreate(int index, const QString& id)
{
    auto self = std::static_pointer_cast<TKVguiVarSizeFolderBase>(shared_from_this());
    TVarItemRef e = newFolder(self, id);
    TGuard g(*fSect);
    fChild.insert(fChild.begin() + std::clamp(index, 0, int(fChild.size())), e);
    fChildShared.reset();
    return e;
}

TVarItemRef TKVguiVarSizeFolderBase::newItem(const TVarFolderRef& parent, const QString& id)
{
    const TVarFolderRef p = parentRef();
    if (!p)
        throw ECancel(QStringLiteral("TKVguiVarSizeFolderBase.newItem: folder detached"));
    // The call climbs to the list view, which decides the class of the element. The parent
    // argument stays the folder that asked first, while p is just the next stop.
    return p->newItem(parent, id);
}

TVarItemRef TKVguiVarSizeFolderBase::newFolder(const TVarFolderRef& parent, const QString& id)
{
    const TVarFolderRef p = parentRef();
    if (!p)
        throw ECancel(QStringLiteral("TKVguiVarSizeFolderBase.newFolder: folder detached"));
    return p->newFolder(parent, id);
}

TVarItemList TKVguiVarSizeFolderBase::enumSnapshot() const
{
    // The copy also holds a reference to each child, so they stay alive while the caller works on
    // them without the lock.
    TGuard g(*fSect);
    return fChild;
}

std::shared_ptr<const TVarItemList> TKVguiVarSizeFolderBase::enumShared() const
{
    TGuard g(*fSect);
    // The list is copied once after a change and then shared by the callers, which spares a copy
    // per call where enumSnapshot makes one each time. It is const because several threads may
    // read it.
    if (!fChildShared)
        fChildShared = std::make_shared<const TVarItemList>(fChild);
    return fChildShared;
}

// Finds the first child not less than id by halving; the caller must hold the lock. With a, c, d
// and id b the range 0 to 3 shrinks to 0 to 1 and then to 1: the result is false and index 1, the
// place to insert b.
bool TKVguiVarSizeFolderBase::findIndex(const QString& id, int& index) const
{
    const TVarIdComparer cmp = sortComparer(fSortMode);
    int lo = 0;
    int hi = int(fChild.size());
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (cmp(fChild[size_t(mid)], id) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < int(fChild.size()) && cmp(fChild[size_t(lo)], id) == 0;
}

TVarItemRef TKVguiVarSizeFolderBase::elementByID(const QString& id, int& index, TKVguiVarFind findmode) const
{
    // The index is set even when nothing is found, which the creating methods rely on. Nothing is
    // created here: any mode other than vf_optional raises for a missing id, vf_createIfNot
    // included.
    TGuard g(*fSect);
    if (findIndex(id, index))
        return fChild[size_t(index)];
    if (findmode == vf_optional)
        return nullptr;
    raise(QStringLiteral("TKVguiVarSizeFolderBase.elementByID: element ") + quoted(id) + QStringLiteral(" not found"));
}

TVarFolderRef TKVguiVarSizeFolderBase::folderByPath(const QString& path, TKVguiVarFind findmode)
{
    auto current = std::static_pointer_cast<TKVguiVarSizeFolderBase>(shared_from_this());
    QString rest = path;
    for (;;) {
        rest = trimPath(rest);
        // An empty path means the folder itself. The last folder is returned before its
        // initialization is ended, so a caller that created it can still set it up and call
        // InitializationEnd.
        if (rest.isEmpty())
            return current;
        // Another name follows, so this folder is just passed through. Ending its initialization
        // lets the requests of its children reach the root.
        if (current.get() != this)
            current->initializationEndIfNot();
        // Separators at both ends and doubled ones are dropped one per round: "/a//b/" becomes
        // "a//b", then a with the rest "/b", then b.
        if (rest.startsWith(pathSep())) {
            rest.remove(0, 1);
            continue;
        }
        if (rest.endsWith(pathSep())) {
            rest.chop(1);
            continue;
        }
        const qsizetype sep = rest.indexOf(pathSep());
        const QString name = sep < 0 ? rest : rest.left(sep);
        rest = sep < 0 ? QString() : rest.mid(sep + 1);
        TVarItemRef found;
        {
            // Search and creation share one lock, so two threads that ask for the same missing
            // path cannot both create it.
            TGuard g(*current->fSect);
            int index;
            found = current->elementByID(name, index, vf_optional);
            if (!found) {
                if (findmode == vf_optional)
                    return nullptr;
                if (findmode == vf_required)
                    raise(QStringLiteral("TKVguiVarSizeFolderBase.folderByPath: element ") + quoted(name)
                          + QStringLiteral(" not found"));
                found = current->folderCreate(index, name);
            }
        }
        // A leaf of that name is not replaced, even in creating mode: with vf_optional the result
        // is null, otherwise the call raises.
        if (!found->IsFolder()) {
            if (findmode == vf_optional)
                return nullptr;
            raise(QStringLiteral("TKVguiVarSizeFolderBase.folderByPath: element ") + quoted(name)
                  + QStringLiteral(" exists but it is not a folder"));
        }
        current = std::static_pointer_cast<TKVguiVarSizeFolderBase>(found);
    }
}

// Separates the last name from the folder before it, which is looked up or created according to
// the mode. The result is false only where vf_optional finds no such folder. A path without
// separator belongs to this folder.
bool TKVguiVarSizeFolderBase::splitLast(QString path, TKVguiVarFind findmode, TVarFolderRef& folder, QString& name)
{
    path = trimPath(path);
    if (path.startsWith(pathSep()))
        path.remove(0, 1);
    if (path.endsWith(pathSep()))
        path.chop(1);
    path = trimPath(path);
    const qsizetype sep = path.lastIndexOf(pathSep());
    if (sep < 0) {
        folder = std::static_pointer_cast<TKVguiVarSizeFolderBase>(shared_from_this());
        name = path;
        return true;
    }
    folder = folderByPath(path.left(sep), findmode);
    if (!folder)
        return false;
    // folderByPath leaves its last folder as it was, but a child is about to be looked up in this
    // one, so its initialization is ended here.
    folder->initializationEndIfNot();
    name = path.mid(sep + 1);
    return true;
}

std::shared_ptr<TKVguiVarSizeItem> TKVguiVarSizeFolderBase::itemByPath(const QString& path, TKVguiVarFind findmode)
{
    TVarFolderRef folder;
    QString name;
    if (!splitLast(path, findmode, folder, name))
        return nullptr;
    // Held from the search to the creation, so the index stays right for the insertion and the
    // same leaf is not made twice.
    TGuard g(*folder->fSect);
    int index;
    TVarItemRef found = folder->elementByID(name, index, vf_optional);
    if (found) {
        auto item = std::dynamic_pointer_cast<TKVguiVarSizeItem>(found);
        // A folder of that name is not a leaf: the cast gives null, which vf_optional returns and
        // the other modes report.
        if (!item && findmode != vf_optional)
            raise(QStringLiteral("TKVguiVarSizeFolderBase.itemByPath: element ") + quoted(name)
                  + QStringLiteral(" exists but it is not an item"));
        return item;
    }
    if (findmode == vf_optional)
        return nullptr;
    if (findmode == vf_required)
        raise(QStringLiteral("TKVguiVarSizeFolderBase.itemByPath: element ") + quoted(name)
              + QStringLiteral(" not found"));
    // The new leaf is still uninitialized: the caller fills it in and calls InitializationEnd,
    // which asks for its size.
    return std::dynamic_pointer_cast<TKVguiVarSizeItem>(folder->itemCreate(index, name));
}

// With vf_createIfNot the missing folders on the way are created but not the element itself, since
// the path does not tell whether it is a leaf or a folder; if it is missing, elementByID raises.
TVarItemRef TKVguiVarSizeFolderBase::elementByPath(const QString& path, TKVguiVarFind findmode)
{
    const TKVguiVarFind folderMode = findmode == vf_createIfNot ? vf_createIfNot : findmode;
    TVarFolderRef folder;
    QString name;
    if (!splitLast(path, folderMode, folder, name))
        return nullptr;
    int index;
    return folder->elementByID(name, index, findmode == vf_optional ? vf_optional : vf_required);
}

TVarItemRef TKVguiVarSizeFolderBase::lastElement() const
{
    TGuard g(*fSect);
    return fChild.empty() ? nullptr : fChild.back();
}

int TKVguiVarSizeFolderBase::IndexOf(const TKVguiVarSizeItemBase* element) const
{
    // Compares addresses and not ids, so it goes through the children one by one; an element of
    // another folder gives -1.
    TGuard g(*fSect);
    for (size_t i = 0; i < fChild.size(); ++i)
        if (fChild[i].get() == element)
            return int(i);
    return -1;
}

TVarItemRef TKVguiVarSizeFolderBase::elementByData(void* data) const
{
    // Searches depth first and returns the first match in child order, a folder before its own
    // children. The pointers are compared without looking at the object, so null matches an
    // element whose data is null.
    for (const TVarItemRef& c : enumSnapshot()) {
        if (c->Data() == data)
            return c;
        if (c->IsFolder())
            if (TVarItemRef r = static_cast<TKVguiVarSizeFolderBase*>(c.get())->elementByData(data))
                return r;
    }
    return nullptr;
}

void TKVguiVarSizeFolderBase::SetSortMode(TKVguiVarSortMode mode)
{
    TGuard g(*fSect);
    if (mode == fSortMode)
        return;
    // The halving search in findIndex relies on the children being sorted by the present mode.
    // Setting the same mode again is allowed at any time.
    if (!fChild.empty())
        raise(QStringLiteral("TKVguiVarSizeFolderBase.SetSortMode: can't be changed when children already present"));
    fSortMode = mode;
}

TKVguiVarSortMode TKVguiVarSizeFolderBase::ItemsSortMode() const
{
    TGuard g(*fSect);
    return fSortMode;
}

// ---------------------------------------------------------------- root

TKVguiVarSizeRoot::TKVguiVarSizeRoot(TKVguiVarSizeListViewBase* ctrl)
    : TKVguiVarSizeFolderBase(std::make_shared<std::recursive_mutex>()), fCtrl(ctrl)
{
    // Written directly, because SetExpanded would go on to RecalcSize and could call askCalcSize
    // of the list from inside this constructor.
    fExpanded = true;
}

TKVguiVarSizeRoot::~TKVguiVarSizeRoot() = default;

void TKVguiVarSizeRoot::ListViewDetach()
{
    // After this, repaints, size requests and most notifications are dropped, while calls that
    // need the list raise ECancel. Elements still held by other threads remain usable.
    TGuard g(*fSect);
    fCtrl = nullptr;
}

TKVguiVarSizeListViewBase* TKVguiVarSizeRoot::ctrl() const
{
    TGuard g(*fSect);
    return fCtrl;
}

bool TKVguiVarSizeRoot::rectsCalc() const
{
    TGuard g(*fSect);
    return fResizeRectCalc && fFinalRectCalc;
}

void TKVguiVarSizeRoot::SizeCalcDone(TKVguiVarResizeType rstype)
{
    TKVguiVarSizeFolderBase::SizeCalcDone(rstype);
}

void TKVguiVarSizeRoot::InvalidateRect(const TRectF& rect)
{
    // The last of the checks on the way up: the list is asked to repaint only if it is attached
    // and the root has both its rectangles.
    if (TKVguiVarSizeListViewBase* c = ctrl(); c && rectsCalc())
        c->invalidate(rect);
}

void TKVguiVarSizeRoot::Invalidate()
{
    if (TKVguiVarSizeListViewBase* c = ctrl(); c && rectsCalc())
        c->invalidate();
}

void TKVguiVarSizeRoot::notifyFocus(const TVarItemRef& element, const TRectF& rect, bool rectValid)
{
    TVarFolderRef none;
    const bool calc = parentAndCalc(none);
    // ListView raises when the list is detached, so Focus fails aloud there, while the
    // notifications below test ctrl() and do nothing.
    ListView()->onItemFocus(element, rect, rectValid && calc);
}

void TKVguiVarSizeRoot::notifyChange(const TVarItemRef& element, const TRectF& rect, bool rectValid,
                                     const TVarResource& data)
{
    // The root has no parent, so the reference stays empty; the call is made for the root's own
    // flag, the last one combined into the validity.
    TVarFolderRef none;
    const bool calc = parentAndCalc(none);
    if (TKVguiVarSizeListViewBase* c = ctrl())
        c->onItemChange(element, rect, rectValid && calc, data);
}

void TKVguiVarSizeRoot::notifySelected(const TVarItemRef& element, const TRectF& rect, bool rectValid,
                                       bool selected)
{
    TVarFolderRef none;
    const bool calc = parentAndCalc(none);
    if (TKVguiVarSizeListViewBase* c = ctrl())
        c->onItemSelected(element, rect, rectValid && calc, selected);
}

void TKVguiVarSizeRoot::notifyCurrent(const TVarItemRef& element, const TRectF& rect, bool rectValid, bool current)
{
    TVarFolderRef none;
    const bool calc = parentAndCalc(none);
    if (TKVguiVarSizeListViewBase* c = ctrl())
        c->onItemCurrent(element, rect, rectValid && calc, current);
}

void TKVguiVarSizeRoot::notifyClick(const TVarItemRef& element)
{
    if (TKVguiVarSizeListViewBase* c = ctrl())
        c->onItemClick(element);
}

void TKVguiVarSizeRoot::askGuiOp(const TVarItemRef& element)
{
    if (TKVguiVarSizeListViewBase* c = ctrl())
        c->askGuiOp(element);
}

void TKVguiVarSizeRoot::cancelGuiOp(const TVarItemRef& element)
{
    if (TKVguiVarSizeListViewBase* c = ctrl())
        c->cancelGuiOp(element);
}

void TKVguiVarSizeRoot::RecalcSize()
{
    // The end of the climb for size requests. The mark is set before the list is asked, so the
    // work is already visible when the list reacts, and it stays set if no list is attached.
    setOp(vo_SizeToCalc, true);
    if (TKVguiVarSizeListViewBase* c = ctrl())
        c->askCalcSize();
}

void TKVguiVarSizeRoot::RecalcAllSize()
{
    // There is no parent to pass this to, so the list is asked directly; the folder's own version
    // would reach nobody from here.
    setOp(vo_AllSizeToCalc, true);
    if (TKVguiVarSizeListViewBase* c = ctrl())
        c->askCalcSize();
}

TKVguiVarSizeListViewBase* TKVguiVarSizeRoot::ListView() const
{
    // The climb of the elements' ListView ends here. The exception breaks off work that goes on
    // after the list has let go of the tree.
    TKVguiVarSizeListViewBase* c = ctrl();
    if (!c)
        throw ECancel(QStringLiteral("TKVguiVarSizeRoot.ListView: root detached"));
    return c;
}

IMainFrame* TKVguiVarSizeRoot::mainFrame() const
{
    return ListView()->mainFrame();
}

TVarIdComparer TKVguiVarSizeRoot::sortComparer(TKVguiVarSortMode mode) const
{
    return ListView()->sortComparer(mode);
}

TVarItemRef TKVguiVarSizeRoot::newItem(const TVarFolderRef& parent, const QString& id)
{
    // The end of the climb for creating elements. On a detached tree ListView raises, so no new
    // element is made.
    return ListView()->newItem(parent, id);
}

TVarItemRef TKVguiVarSizeRoot::newFolder(const TVarFolderRef& parent, const QString& id)
{
    return ListView()->newFolder(parent, id);
}
