/*
 * Joins the overview lists to the workflow data of cards, calendars and albums by installing three
 * global handlers. Two of them turn a plain control into the list interface a workflow can fill,
 * or null if the kind does not fit; the third carries a tapped page number back to the workflow.
 */
#include "listviews/overview/overview_list.h"

#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/order/print_order.h"
#include "order/workflow/designed_workflow_data.h"

void ConnectOverviewsToWorkflows()
{
    SetOverviewPageListResolver([](TControl* ctrl) -> IOverviewPageList* {
        // The book's spreads are keyed and filled otherwise.
        if (dynamic_cast<TKZTguiOverviewAlbumList*>(ctrl))
            return nullptr;
        return dynamic_cast<TKZTguiOverviewBaseList*>(ctrl);
    });
    // The interface belongs to the list, so the pointer is good only as long as the control lives.
    SetAlbumOverviewListOf([](TControl* ctrl) -> IAlbumOverviewList* {
        auto* list = dynamic_cast<TKZTguiOverviewAlbumList*>(ctrl);
        return list ? &list->albumOverviewList() : nullptr;
    });
    SetOverviewAskedPageSetter([](IMainFrame* main, TWorkflowType kind, int pageNum) {
        switch (kind) {
        case TWorkflowCard:
        case TWorkflowDesignerPrint:
            TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(main)->SetaskedPageNum(pageNum);
            break;
        case TWorkflowCalendarMonthly:
        case TWorkflowCalendarAnnual:
            TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(main)->SetaskedPageNum(pageNum);
            break;
        case TWorkflowAlbum:
            TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(main)->SetaskedPageNum(pageNum);
            break;
        // These kinds have no asked page, so the number is dropped.
        case TWorkflowNone:
        case TWorkflowPrint:
        case TWorkflowMediaSave:
        case TWorkflowGift:
            break;
        }
    });
}
