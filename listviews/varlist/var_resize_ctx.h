#pragma once

#include "listviews/varlist/var_size_item.h"
#include "order/main_frame.h"

#include <memory>
#include <vector>

class TKVguiVarSizeListViewBase;

// One open folder of a layout pass's walk.
class TKVguiVarResizeLevel
{
public:
    TKVguiVarResizeLevel(TVarFolderRef folder, float marginLeft, bool recalcAll);

    float marginLeft;
    TVarFolderRef folder;
    // The same folder as an element: the open line's entry of its closing
    // block points here.
    TVarItemRef folderItem;
    // A snapshot of the folder's children, taken when the first is needed.
    std::shared_ptr<const TVarItemList> children;
    bool enumStarted = false;
    size_t next = 0;
    bool recalcAll;
    bool folderInline = false;
};

// One layout pass of a variable-size list, run in slices on the main thread:
// blocks flow left to right into lines that wrap at the view's width (one row
// in a horizontally scrolling list); each closed line is aligned and
// published at once, so the list grows while a long pass goes on.
class TKVguiVarResizeCalcCtx
{
public:
    static constexpr int kStepsPerSlice = 1000;

    explicit TKVguiVarResizeCalcCtx(TKVguiVarSizeListViewBase* list);
    ~TKVguiVarResizeCalcCtx();
    TKVguiVarResizeCalcCtx(const TKVguiVarResizeCalcCtx&) = delete;
    TKVguiVarResizeCalcCtx& operator=(const TKVguiVarResizeCalcCtx&) = delete;

    void Prepare() {}
    // Up to kStepsPerSlice steps; true once the walk is finished.
    bool CalcSize();
    // Closes the last line and publishes the final extent; the caller frees the pass.
    void CalcSizeEnd();

    // --- for the list's size callbacks
    float LastY() const { return fLastYpos; }
    void SetLastY(float value);
    float LastX() const { return fLastXpos; }
    void SetLastX(float value);
    TSizeF ItemSizeMax() const { return fItemSizeMax; }
    TSizeF Spaces() const { return fSpaces; }
    float LineWidthMax() const;
    bool IsFirstLine() const { return fViewRect.top() >= fLastYpos; }
    float IndentLeft() const { return fIndentLeft; }
    void SetIndentLeft(float v) { fIndentLeft = v; }
    TKVguiVarSizeListViewBase* ListView() const { return fParent; }
    bool HorzScroll() const { return fbScrollHorz; }
    TKZTdesign Kztd() const { return fKztd; }
    TRectF ViewRect() const { return fViewRect; }
    int ItemCount() const { return fcItemCount; }
    // Steps run so far, over all slices.
    int StepCount() const { return fcSteps; }

    bool fbInResize = false;

private:
    // An entry of the open line. The element is counted by the reference it
    // points to: a snapshot of an open level, a level closed since (kept
    // while the line is open) or the pass's root.
    struct TResizeItem
    {
        const TVarItemRef* item;
        TKVguiVarResizeType rstype;
    };

    bool calcStep();
    // The element references below must outlive the open line (see TResizeItem).
    void itemCalcSize(const TVarItemRef& item);
    void folderStartCalcSize(const TVarItemRef& element, const TVarFolderRef& folder, bool expanded);
    void folderEndCalcSize(const TVarItemRef& element, const TVarFolderRef& folder);
    bool itemPlaceSize(const TVarItemRef& element, TSizeF size, TKVguiVarResizeType rstype);
    void lineFlush(bool lineFull);
    float levelMargin() const;
    // Whether a closed line shows: the list's visible part, asked again only
    // when the list may have moved or grown since.
    bool lineVisible(const TRectF& line);

    TKVguiVarSizeListViewBase* fParent;
    std::vector<std::unique_ptr<TKVguiVarResizeLevel>> fStackFolder;
    std::vector<std::unique_ptr<TKVguiVarResizeLevel>> fClosedLevels;
    TVarItemRef fRoot;
    TRectF fViewRect;
    TSizeF fItemSizeMax;
    TSizeF fSpaces;
    float fIndentLeft = 0;
    float fLastYpos = 0;
    float fLastXpos = 0;
    int fcItemCount = 0;
    int fcSteps = 0;
    TRectF fCurLineRect;
    std::vector<TResizeItem> fCurLineItems;
    std::vector<TResizeItem> fSpareLine;
    bool fSpaceXtoApply = false;
    bool fbResizeStarted = false;
    bool fbScrollHorz = false;
    TKZTdesign fKztd{};
    TRectF fVisible;
    TSizeF fVisibleFor; // the list's size when fVisible was asked
    bool fVisibleValid = false;
};
