/*
 * Draws one page of a product into a tile, inside a start and end of the tile's bitmap cache use.
 * PaintTemplatePreview only turns its product callback into a page callback and hands over to
 * PaintPagePreview. That one calls the callback inside its try block, so a failure to build the
 * page is logged and reported just like a failure to draw it.
 */
#include "screens/templates/template_preview_paint.h"

#include "foundation/log/log_file.h"
#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"
#include "labservice/contract/records.h"
#include "order/images/order_image.h"
#include "order/pages/customized_page.h"
#include "order/products/template_product.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/shapes.h"
#include "sources/media/workflow_data_source.h"

void PaintTemplatePreview(IMainFrame* main, TComponent* tile, IOrderBitmapNotif* notif, TLayout* layout,
                          TCanvas& canvas, const std::function<TTemplateProduct*()>& makeOrComplete,
                          const char* where)
{
    PaintPagePreview(
        main, tile, notif, layout, canvas,
        [&]() -> TCustomizedPageBase* {
            TTemplateProduct* preview = makeOrComplete();
            // A null product or one without pages gives null, which counts as nothing to draw, not
            // as a failure.
            return preview && preview->CustomizedPageList()->GetCount() > 0 ? preview->TemplatePage(0) : nullptr;
        },
        where);
}

void PaintPagePreview(IMainFrame* main, TComponent* tile, IOrderBitmapNotif* notif, TLayout* layout, TCanvas& canvas,
                      const std::function<TCustomizedPageBase*()>& pickPage, const char* where)
{
    if (!main || !layout)
        return;
    main->BitmapCacheCtrlStartUse(tile);
    // The destructor pairs the end with the start on every way out, also when something not
    // derived from std::exception passes the catch below.
    struct TEndUse
    {
        IMainFrame* main;
        TComponent* tile;
        ~TEndUse() { main->BitmapCacheCtrlEndUse(tile, true); }
    } endUse{main, tile};
    const std::shared_ptr<IGuiPaintFeedBack> sink = GetGuiPaintFeedBack();
    try {
        if (TCustomizedPageBase* page = pickPage()) {
            TThreadTaskQueueBase* queue =
                &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(main)->bitmapTaskQueue();
            page->draw(main, canvas, layout->LocalRect(), queue, notif, TPagePlacement::PageCenter, nullptr);
        }
        // Also reached when pickPage answered null: a tile without a page reports success.
        if (sink)
            sink->GuiPaintOk(tile);
    } catch (const std::exception& e) {
        LogError(QString::fromLatin1(where), e);
        if (sink)
            sink->GuiPaintFailure(tile, e);
    }
}

void ReleaseTileBitmaps(IMainFrame* main, TComponent* tile)
{
    if (!main)
        return;
    // A use with no drawing in between is what lets the tile's bitmaps go.
    main->BitmapCacheCtrlStartUse(tile);
    main->BitmapCacheCtrlEndUse(tile, true);
}
