/*
 * Draws a picture through the bitmap cache in one pass: start a use, request the bitmap at the
 * layout's size, draw it centred if it is loaded, end the use. A bitmap that is not ready paints
 * nothing this time; notif is handed over so that its owner can repaint later.
 */
#include "screens/tiles/res_picture_paint.h"

#include "order/base/ctrl_screen_base.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/main_frame.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/shapes.h"
#include "sources/media/workflow_data_source.h"

#include <cmath>

void PaintResPictureInLayout(IMainFrame* main, TComponent* ctrl, IOrderBitmapNotif* notif, TOrderImageBase* picture,
                             TLayout* layout, TCanvas& canvas)
{
    if (!picture || !main || !layout)
        return;
    // The canvas paints in the draw layout's own coordinates.
    const TRectF rect = layout->LocalRect();
    main->BitmapCacheCtrlStartUse(ctrl);
    // Its destructor ends the use on the early returns below as well as on a throw, so starts and
    // ends stay paired.
    struct TEndUse
    {
        IMainFrame* main;
        TComponent* ctrl;
        ~TEndUse() { main->BitmapCacheCtrlEndUse(ctrl, true); }
    } endUse{main, ctrl};
    const qint32 w = qint32(std::lround(rect.width()));
    const qint32 h = qint32(std::lround(rect.height()));
    std::shared_ptr<IOrderBitmap> bmp = main->BitmapCache(picture, w, h, obm_sizeMax);
    TThreadTaskQueueBase* queue = &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(main)->bitmapTaskQueue();
    if (!bmp || !bmp->IsBitmapLoaded(queue, notif, false))
        return;
    const std::shared_ptr<IOrderBitmap2D> b = bmp->Bitmap();
    if (!b)
        return;
    const float bw = float(b->Width());
    const float bh = float(b->Height());
    // Half of the free space goes on either side: a bitmap 300 wide in a layout 400 wide starts 50
    // from the left edge. A larger bitmap would get a negative offset and still be centred.
    const float left = float(rect.left()) + (float(rect.width()) - bw) / 2;
    const float top = float(rect.top()) + (float(rect.height()) - bh) / 2;
    canvas.DrawBitmap(b->Data(), TRectF(0, 0, bw, bh), TRectF(left, top, bw, bh), 1, true);
}
