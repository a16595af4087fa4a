/*
 * Sizes and paints a list of equal thumbnail cells grouped under title bars. The layout pass calls
 * the size methods, which answer with a width of -1 where a block should take the rest of the
 * line; painting then reads the final rectangles that the pass stored in the elements. A picture
 * that is not loaded yet is skipped, and its load notification asks for another paint.
 */
#include "listviews/varlist/thumb_list_view.h"

#include "listviews/varlist/var_resize_ctx.h"
#include "order/main_frame.h"
#include "platform/graphics/canvas.h"

#include <cmath>

TKVguiVarSizeThumbList::TKVguiVarSizeThumbList(TComponent* owner, IMainFrame* main, TThreadTaskQueueBase* bitmapQueue)
    : TKVguiVarSizeListViewBase(owner), fMain(main), fBitmapQueue(bitmapQueue)
{
}

TSizeF TKVguiVarSizeThumbList::calcItemSize(TKVguiVarResizeCalcCtx* pass, const TVarItemRef&)
{
    return pass->ItemSizeMax();
}

TSizeF TKVguiVarSizeThumbList::calcFolderStartSize(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder,
                                                  bool expanded)
{
    // The root's header: a line of its own without height.
    if (folder.get() == RootFolder().get())
        return TSizeF(-1, 0);
    // The indent has to be set during this call, since the pass reads it right after placing the
    // header. The pass may call twice for one folder when a line wraps, so the hook sets the
    // indent and does not add to it.
    if (expanded)
        applyFolderStart(pass, folder);
    return TSizeF(-1, std::max<float>(kFolderTitleHeight, float(fMinFolderHeight)));
}

TSizeF TKVguiVarSizeThumbList::calcFolderEndSize(TKVguiVarResizeCalcCtx*, const TVarFolderRef&)
{
    // A block of the whole line and no height: it closes the last line of
    // the folder and takes no gap.
    return TSizeF(-1, 0);
}

void TKVguiVarSizeThumbList::applyFolderStart(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef&)
{
    pass->SetIndentLeft(fFolderIndent);
}

void TKVguiVarSizeThumbList::paintTitle(const TRectF& rect, const QString& title, TCanvas& canvas)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.Fill().Color = 0xFFE8E8E8;
    canvas.FillRect(rect, 0, 0, {}, 1);
    canvas.Fill().Color = 0xFF303030;
    canvas.Font().Size = 16;
    canvas.FillText(rect.adjusted(10, 0, -10, 0), title, false, 1, TTextAlign::Leading, TTextAlign::Center);
}

void TKVguiVarSizeThumbList::paintFolderCollapsed(const TVarFolderRef& folder, TCanvas& canvas, const TRectF&)
{
    paintTitle(folder->FinalViewRect(vrt_Item), folder->GetTitle(), canvas);
}

void TKVguiVarSizeThumbList::paintFolderStart(const TVarFolderRef& folder, TCanvas& canvas, const TRectF&)
{
    // The count restarts with the root's start block. The root's header has no height, so
    // paintTitle returns without drawing a title for it.
    if (folder.get() == RootFolder().get())
        fThumbsDrawn = 0;
    paintTitle(folder->FinalViewRect(vrt_FolderStart), folder->GetTitle(), canvas);
}

void TKVguiVarSizeThumbList::paintFolderEnd(const TVarFolderRef&, TCanvas&, const TRectF&) {}

void TKVguiVarSizeThumbList::paintItem(const std::shared_ptr<TKVguiVarSizeItem>& item, TCanvas& canvas,
                                       const TRectF&)
{
    const TRectF cell = item->FinalViewRect(vrt_Item);
    // The cast is unchecked: an item's data must be a TImageSource or null. A null one still gets
    // its selection background.
    auto* src = static_cast<TImageSource*>(item->Data());
    if (item->Selected() || item->Current()) {
        canvas.Fill().Color = item->Selected() ? 0xFF1E90FF : 0xFFA0C8F0;
        canvas.FillRect(cell, 6, 6, AllCorners, 1);
    }
    if (!src)
        return;
    // The cache is asked in whole pixels, rounded to the nearest: a cell 119.6 wide asks for 120.
    const int w = int(std::lround(cell.width()));
    const int h = int(std::lround(cell.height()));
    const std::shared_ptr<IOrderBitmap> bmp = fMain->BitmapCache(src, w, h, obm_sizeMax);
    // Passing this list as the one to notify leads to OnOrderBitmapLoaded, whose repaint comes
    // back here and finds the picture.
    if (!bmp || !bmp->IsBitmapLoaded(fBitmapQueue, this, false))
        return;
    const std::shared_ptr<IOrderBitmap2D> b = bmp->Bitmap();
    if (!b)
        return;
    const TRectF srcRect(0, 0, b->Width(), b->Height());
    // Centres the picture at its own size: 100 x 60 in a 120 x 100 cell starts 10 from the left
    // and 20 from the top.
    const TRectF dst(cell.left() + (cell.width() - b->Width()) / 2, cell.top() + (cell.height() - b->Height()) / 2,
                     b->Width(), b->Height());
    canvas.DrawBitmap(b->Data(), srcRect, dst, 1, true);
    fThumbsDrawn += 1;
}

void TKVguiVarSizeThumbList::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    askPaint();
}
