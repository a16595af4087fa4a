#pragma once

#include "listviews/varlist/var_size_list_view.h"
#include "order/bitmapcache/order_bitmap.h"

class TThreadTaskQueueBase;

// The plain picture list: folders as title bars over the whole line, leaves
// as thumbnails of the picture held as their data (a TImageSource), drawn
// from the bitmap cache and loaded on the given queue. The styled lists of
// the picture screens replace its painting; tools and tests use it as is.
class TKVguiVarSizeThumbList : public TKVguiVarSizeListViewBase, public IOrderBitmapNotif
{
public:
    static constexpr float kFolderTitleHeight = 40;

    TKVguiVarSizeThumbList(TComponent* owner, IMainFrame* main, TThreadTaskQueueBase* bitmapQueue);

    IMainFrame* mainFrame() const override { return fMain; }
    TSizeF calcItemSize(TKVguiVarResizeCalcCtx* pass, const TVarItemRef& item) override;
    TSizeF calcFolderStartSize(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder, bool expanded) override;
    TSizeF calcFolderEndSize(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder) override;
    void applyFolderStart(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder) override;
    void paintFolderCollapsed(const TVarFolderRef& folder, TCanvas& canvas, const TRectF& visibleRect) override;
    void paintFolderStart(const TVarFolderRef& folder, TCanvas& canvas, const TRectF& visibleRect) override;
    void paintFolderEnd(const TVarFolderRef& folder, TCanvas& canvas, const TRectF& visibleRect) override;
    void paintItem(const std::shared_ptr<TKVguiVarSizeItem>& item, TCanvas& canvas,
                   const TRectF& visibleRect) override;

    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override { return this; }

    // Indent of a folder's children.
    float FolderIndent() const { return fFolderIndent; }
    void SetFolderIndent(float v) { fFolderIndent = v; }
    // Thumbnails drawn by the last paint.
    int ThumbsDrawn() const { return fThumbsDrawn; }

private:
    void paintTitle(const TRectF& rect, const QString& title, TCanvas& canvas);

    IMainFrame* fMain;
    TThreadTaskQueueBase* fBitmapQueue;
    float fFolderIndent = 0;
    int fThumbsDrawn = 0;
};
