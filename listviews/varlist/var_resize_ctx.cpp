/*
 * Walks the folder tree with an explicit stack instead of recursion, so that a pass can stop after
 * any step and go on in a later slice. Each step places one element or closes one folder; blocks
 * gather in an open line with provisional rectangles, and flushing the line aligns them, stores
 * the final rectangles and moves the last position on. The owner calls CalcSize until it answers
 * true, then CalcSizeEnd, which flushes what is still open.
 */
#include "listviews/varlist/var_resize_ctx.h"

#include "foundation/log/log_file.h"
#include "listviews/varlist/var_size_list_view.h"

#include <algorithm>

// folderItem is built from the member folder because f has been moved from by then; this relies on
// folder being declared before it.
TKVguiVarResizeLevel::TKVguiVarResizeLevel(TVarFolderRef f, float margin, bool all)
    : marginLeft(margin), folder(std::move(f)), folderItem(folder), recalcAll(all)
{
}

TKVguiVarResizeCalcCtx::TKVguiVarResizeCalcCtx(TKVguiVarSizeListViewBase* list) : fParent(list)
{
    const float factor = list->GetThumbnailsFactor();
    fViewRect = list->getViewRect();
    list->calcItemSizeMax(fViewRect, factor, fItemSizeMax, fSpaces);
    // Starts one gap above the view, because each line begins one gap below the last position:
    // with top 0 and a gap of 8, -8 + 8 puts the first line at 0.
    fLastYpos = float(fViewRect.top() - fSpaces.height());
    fLastXpos = float(fViewRect.left());
    fCurLineRect = TRectF(0, 0, 0, 0);
    fbScrollHorz = list->parentScrollBoxHorz();
    if (fbScrollHorz) {
        // In a horizontal list the height is the fixed side, so items take all of it and it is
        // what fResizeWidth records.
        fItemSizeMax.setHeight(fViewRect.height());
        list->fResizeWidth = float(fViewRect.height());
    } else {
        list->fResizeWidth = float(fViewRect.width());
    }
    fKztd = list->mainFrame()->KZTdesign();
}

TKVguiVarResizeCalcCtx::~TKVguiVarResizeCalcCtx() = default;

float TKVguiVarResizeCalcCtx::levelMargin() const
{
    return fStackFolder.empty() ? float(fViewRect.left()) : fStackFolder.back()->marginLeft;
}

float TKVguiVarResizeCalcCtx::LineWidthMax() const
{
    if (fbScrollHorz)
        return 0;
    return float(fViewRect.right()) - levelMargin();
}

void TKVguiVarResizeCalcCtx::SetLastY(float value)
{
    // Extents are published only after the first element has announced the starting one; false
    // marks them as not final.
    if (value != fLastYpos && fbResizeStarted)
        fParent->setContentHeight(this, value, false);
    fLastYpos = value;
}

void TKVguiVarResizeCalcCtx::SetLastX(float value)
{
    if (value != fLastXpos && fbResizeStarted)
        fParent->setContentWidth(this, value, false);
    fLastXpos = value;
}

bool TKVguiVarResizeCalcCtx::CalcSize()
{
    // Between slices the user may have scrolled.
    fVisibleValid = false;
    for (int i = 0; i < kStepsPerSlice; ++i)
        if (calcStep())
            return true;
    return false;
}

// A root with two leaves takes four steps: open the root, place each leaf, close the root. The
// last one empties the stack and answers true.
bool TKVguiVarResizeCalcCtx::calcStep()
{
    fcSteps += 1;
    // Closed levels are kept only while the open line may point into them.
    if (fCurLineItems.empty() && !fClosedLevels.empty())
        fClosedLevels.clear();
    // The element is held by the innermost level's snapshot, which stays for
    // the whole step (levels are only removed at the start of one).
    const TVarItemRef* current = nullptr;
    if (fStackFolder.empty()) {
        // Kept in a member because the open line stores the address of this reference beyond the
        // step.
        fRoot = fParent->RootFolder();
        current = &fRoot;
    } else {
        TKVguiVarResizeLevel& level = *fStackFolder.back();
        if (!level.enumStarted) {
            level.children = level.folder->enumShared();
            level.enumStarted = true;
        }
        if (level.next >= level.children->size()) {
            // Moved aside, not destroyed: the open line may still point to this level's children,
            // and the closing block placed next points to its folderItem.
            fClosedLevels.push_back(std::move(fStackFolder.back()));
            fStackFolder.pop_back();
            const TKVguiVarResizeLevel& closed = *fClosedLevels.back();
            folderEndCalcSize(closed.folderItem, closed.folder);
            return fStackFolder.empty();
        }
        current = &(*level.children)[level.next++];
    }
    const TVarItemRef& element = *current;
    element->ContentUpdateProcess();
    if (!fbResizeStarted) {
        if (fbScrollHorz)
            fParent->setContentWidth(this, fLastXpos, false);
        else
            fParent->setContentHeight(this, fLastYpos, false);
        fbResizeStarted = true;
    }
    if (element->IsFolder()) {
        const auto folder = std::static_pointer_cast<TKVguiVarSizeFolderBase>(element);
        const bool expanded = fParent->folderDrawnExpanded(this, folder);
        // The size callback may set the folder's own indent, to which the enclosing margin is
        // added below: an indent of 15 inside a margin of 20 starts the children at 35.
        fIndentLeft = 0;
        const bool recalcAll = (!fStackFolder.empty() && fStackFolder.back()->recalcAll) || folder->AllSizeToCalc();
        folderStartCalcSize(element, folder, expanded);
        if (expanded) {
            fIndentLeft += levelMargin();
            fStackFolder.push_back(std::make_unique<TKVguiVarResizeLevel>(folder, fIndentLeft, recalcAll));
        }
    } else {
        fcItemCount += 1;
        itemCalcSize(element);
    }
    return false;
}

void TKVguiVarResizeCalcCtx::itemCalcSize(const TVarItemRef& item)
{
    // A false answer means the line was flushed and the block not placed. The size is asked again
    // and the second try, on an empty line, succeeds.
    while (!itemPlaceSize(item, fParent->calcItemSize(this, item), vrt_Item)) {
    }
}

void TKVguiVarResizeCalcCtx::folderStartCalcSize(const TVarItemRef& element, const TVarFolderRef& folder,
                                                 bool expanded)
{
    // A collapsed folder is one block, stored like an item; an expanded one has a start block here
    // and an end block when its level closes.
    const TKVguiVarResizeType t = expanded ? vrt_FolderStart : vrt_Item;
    while (!itemPlaceSize(element, fParent->calcFolderStartSize(this, folder, expanded), t)) {
    }
}

void TKVguiVarResizeCalcCtx::folderEndCalcSize(const TVarItemRef& element, const TVarFolderRef& folder)
{
    while (!itemPlaceSize(element, fParent->calcFolderEndSize(this, folder), vrt_FolderEnd)) {
    }
}

bool TKVguiVarResizeCalcCtx::itemPlaceSize(const TVarItemRef& element, TSizeF size, TKVguiVarResizeType rstype)
{
    if (size.width() < 0)
        size.setWidth(LineWidthMax());
    if (size.height() < 0)
        size.setHeight(0);
    TRectF rect;
    rect.setTop(fLastYpos + fSpaces.height());
    rect.setBottom(rect.top() + size.height());
    if (!fbScrollHorz && fCurLineItems.empty()) {
        rect.setLeft(levelMargin());
        // The first block of a line is cut at the view's edge, not wrapped, so a block wider than
        // the view still gets placed and the caller's loop ends.
        rect.setRight(std::min(rect.left() + size.width(), fViewRect.right()));
        fCurLineRect = rect;
    } else {
        const double shift = fSpaceXtoApply ? fSpaces.width() : 0;
        rect.setLeft(fCurLineRect.right() + shift);
        rect.setRight(rect.left() + size.width());
        // In a view 500 wide with a gap of 10, blocks of 120 end at 120, 250 and 380; the fourth
        // would end at 510 and starts a new line.
        if (!fbScrollHorz && rect.right() > fViewRect.right()) {
            lineFlush(true);
            return false;
        }
        // A horizontal row has no edge to wrap at, so it is published in batches: a twelfth block
        // first flushes the eleven before it. fCurLineRect keeps its right edge, so the row goes
        // on from there.
        if (fbScrollHorz && fCurLineItems.size() > 10) {
            lineFlush(true);
            return false;
        }
        fCurLineRect.setRight(rect.right());
        fCurLineRect.setBottom(std::max(fCurLineRect.bottom(), rect.bottom()));
    }
    fCurLineItems.push_back({&element, rstype});
    element->SetSizeCalcRect(rstype, rect, fbScrollHorz);
    // A block without area leaves no gap after it.
    fSpaceXtoApply = rect.width() > 0 && rect.height() > 0;
    return true;
}

namespace {

// Justify spreads the free width between the blocks: 30 free among four shifts them by 0, 10, 20
// and 30. A single block stays at the left.
double horzShift(TKVguiVarAlignType align, double free, size_t i, size_t n)
{
    if (free < 0)
        return 0;
    switch (align) {
    case vat_Leading:
        return 0;
    case vat_Trailing:
        return free;
    case vat_Center:
        return free / 2;
    case vat_Justify:
        return n > 1 ? double(i) * free / double(n - 1) : 0;
    }
    return 0;
}

double vertShift(TKVguiVarAlignType align, double dy)
{
    switch (align) {
    case vat_Leading:
        return 0;
    case vat_Trailing:
        return dy;
    case vat_Center:
    case vat_Justify:
        return dy / 2;
    }
    return 0;
}

}

void TKVguiVarResizeCalcCtx::lineFlush(bool lineFull)
{
    if (fCurLineItems.empty())
        return;
    // Only a line closed by a following block counts as full, so the last line of a pass can be
    // aligned differently.
    const TKVguiVarAlignType alignH = lineFull ? fParent->AlignHorz() : fParent->AlignHorzLineNotFull();
    const TKVguiVarAlignType alignV = fParent->AlignVert();
    double free = 0;
    if (fbScrollHorz)
        fCurLineRect.setBottom(std::max(fCurLineRect.bottom(), fViewRect.bottom()));
    else
        free = fViewRect.right() - fCurLineRect.right();
    // The line is taken first: placing may ask the list to repaint. Its
    // storage goes back to the pass afterwards, so lines allocate nothing.
    std::vector<TResizeItem> line = std::move(fSpareLine);
    line.swap(fCurLineItems);
    const size_t n = line.size();
    for (size_t i = 0; i < n; ++i) {
        const TVarItemRef& item = *line[i].item;
        const TKVguiVarResizeType rstype = line[i].rstype;
        TRectF r = item->SizeCalcRect(rstype);
        const double dx = fbScrollHorz ? 0 : horzShift(alignH, free, i, n);
        const double dy = vertShift(alignV, fCurLineRect.bottom() - r.bottom());
        r.translate(dx, dy);
        item->SetFinalViewRect(rstype, r);
        item->SizeCalcDone(rstype);
        fParent->onItemPlaced(item, rstype);
        // Focusing the element may have scrolled the list.
        if (fParent->FocusPending())
            fVisibleValid = false;
    }
    line.clear();
    fSpareLine = std::move(line);
    if (fbScrollHorz) {
        SetLastX(float(fCurLineRect.right()));
        return;
    }
    fSpaceXtoApply = false;
    // A line without height must not cost a gap: after a last position of 100 with a gap of 8 it
    // lies at 108, and the position returns to 100.
    if (fCurLineRect.height() <= 0) {
        SetLastY(float(fCurLineRect.bottom() - fSpaces.height()));
    } else {
        SetLastY(float(fCurLineRect.bottom()));
        if (lineVisible(fCurLineRect)) {
            fParent->paintLineNow();
            fVisibleValid = false;
        }
    }
}

bool TKVguiVarResizeCalcCtx::lineVisible(const TRectF& line)
{
    const TSizeF size(fParent->Width(), fParent->Height());
    // A list that changed size invalidates the stored visible part even if nothing else cleared
    // the flag.
    if (!fVisibleValid || size != fVisibleFor) {
        fVisible = fParent->visibleRect();
        fVisibleFor = size;
        fVisibleValid = true;
    }
    return fVisible.intersects(line);
}

void TKVguiVarResizeCalcCtx::CalcSizeEnd()
{
    // A failure in the last line is logged and the final extent still published, with true marking
    // it as final. The flush comes first because it moves the last position.
    try {
        lineFlush(false);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TKVguiVarResizeCalcCtx.CalcSizeEnd"), e);
    }
    if (fbScrollHorz)
        fParent->setContentWidth(this, fLastXpos, true);
    else
        fParent->setContentHeight(this, fLastYpos, true);
}
