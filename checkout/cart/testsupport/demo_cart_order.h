#pragma once

#include "checkout/send/testsupport/demo_send_order.h"
#include "order/base/ctrl_screen_base.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/products/album_product.h"
#include "order/products/template_product.h"
#include "order/workflow/album_workflow_data.h"
#include "order/workflow/calendar_workflow_data.h"
#include "shell/testsupport/fake_cd_burner.h"

#include <stdexcept>

// The demonstration shop's cart of the cart's scenes and road test: two lab
// prints, a photo book and a monthly calendar (both still being designed, so
// they stay in the cart while empty) and the disc option, with a disc
// recorder on the kiosk.
namespace DemoCartOrder {

inline TFakeCDburners& Burners()
{
    static TFakeCDburners burners;
    burners.SetDrive(TCDburnerDrive{"VND", "Writer", "/dev/sr0"});
    return burners;
}

inline void Fill(TMainNavi& w, const QString& folder)
{
    w.SetCDburnerFactory(Burners().Factory());
    DemoSendOrder::AddLabPrints(w, folder, {QStringLiteral("beach"), QStringLiteral("pier")});
    TPrintOrder* order = w.GetOrder();
    TPhotographerAlbumList* albums = w.GetWebSvcAlbumProducts();
    if (!albums || albums->Count() == 0)
        throw std::runtime_error("the shop has no photo book");
    TAlbumProduct* book = order->AlbumProductAdd(albums->Items(0), 1);
    TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(&w)->SetcurrentAlbumProduct(book);
    TTirageList* templates = w.GetWebSvcTemplateProducts();
    if (!templates || templates->Count() == 0)
        throw std::runtime_error("the shop has no template format");
    TTemplateProduct* calendar = order->TemplateProductAdd(templates->Items(0), 1);
    calendar->SetTplType(TTemplateType::MonthCalendar);
    TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&w)->SetcurrentCalendarProduct(calendar);
    order->SetCdWanted(true);
}

} // namespace DemoCartOrder
