#include "screens/select/ctrl_select_image_base.h"

#include "labservice/contract/records.h"
#include "order/base/screen_enums.h"
#include "foundation/log/log_file.h"
#include "listviews/drag/dragged_images.h"
#include "listviews/imgsel/img_sel_list.h"
#include "order/main_frame.h"
#include "order/main_observed_event.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/svg_image.h"
#include "screens/select/ctrl_popup_image_go_to_date.h"
#include "screens/select/ctrl_popup_image_sort.h"
#include "screens/select/picture_selection.h"
#include "sources/media/workflow_data_source.h"

TCtrlSelectImageBase::~TCtrlSelectImageBase()
{
    delete fVertScrollBoxContainer;
}

void TCtrlSelectImageBase::BindFields(TFieldBinder& b)
{
    TCtrlStepBase::BindFields(b);
    LC_BIND(b, svgDocViewOptions);
    LC_BIND(b, PanelPopUpImageSort);
    LC_BIND(b, PanelPopupImageGoToDate);
}

std::shared_ptr<IMainObserver> TCtrlSelectImageBase::selfObserver()
{
    return std::dynamic_pointer_cast<IMainObserver>(shared_from_this());
}

void TCtrlSelectImageBase::OnOpen(IMainFrame* main)
{
    TCtrlStepBase::OnOpen(main);
    fVertScrollBoxContainer = new TVertScrollBox(fStepTabItem->Owner());
    fVertScrollBoxContainer->SetAlign(TAlignLayout::Client);
    fVertScrollBoxContainer->SetParent(fStepTabItem);
    if (fMain->KZTdesign() == kztd_home) {
        TKVguiVarSizeListViewImgSelBase* list = getCtrlLst();
        TVertScrollBox* box = fVertScrollBoxContainer;
        list->OnDragOver = [box](TComponent*, const TDragObject&, const TPointF&, TDragOperation& operation) {
            operation = TDragOperation::Copy;
            box->SetStyleLookup(QStringLiteral("VertScrollDragOver"));
        };
        list->OnDragLeave = [box](TComponent*) { box->SetStyleLookup(QString()); };
        IMainFrame* m = fMain;
        list->OnDragDrop = [box, list, m](TComponent*, const TDragObject& data, const TPointF&) {
            box->SetStyleLookup(QString());
            std::shared_ptr<IDragOrderImagesSet> set;
            if (m->dragObjectAsImagesSet(data, set) && set)
                list->dealWithDragOrderImagesSet(set, true);
        };
    } else {
        fMain->EventObserverRegister(selfObserver(), moe_devices);
        fDevicesObserved = true;
    }
}

void TCtrlSelectImageBase::OnClose()
{
    LogDebug(QStringLiteral("TCtrlSelectImageBase.OnClose(1)"));
    // Unregistered in every design: the window ignores an observer it does not have.
    fMain->EventObserverUnregister(selfObserver(), moe_devices);
    fDevicesObserved = false;
    LogDebug(QStringLiteral("TCtrlSelectImageBase.OnClose(2)"));
    if (TKVguiVarSizeListViewImgSelBase* list = getCtrlLst()) {
        list->OnDragOver = nullptr;
        list->OnDragLeave = nullptr;
        list->OnDragDrop = nullptr;
    }
    delete fVertScrollBoxContainer;
    fVertScrollBoxContainer = nullptr;
    LogDebug(QStringLiteral("TCtrlSelectImageBase.OnClose(4)"));
    TCtrlStepBase::OnClose();
}

void TCtrlSelectImageBase::EventObserved(TMainObservedEvent evtype, void* data)
{
    if (evtype == moe_devices)
        WorkflowData<TWorkflowDataSource>()->OnDevicesChangesDetected(static_cast<IKVfsMediaRoot*>(data));
}

bool TCtrlSelectImageBase::canGotoDate()
{
    if (WorkflowData<TWorkflowDataSource>()->ImageGroupBy() != psgb_date)
        return false;
    TKVguiVarSizeListViewImgSelBase* list = getCtrlLst();
    const auto root = list ? list->RootFolder() : nullptr;
    return root && root->Count() > 0;
}

bool TCtrlSelectImageBase::getShowFileNames()
{
    TKVguiVarSizeListViewImgSelBase* list = getCtrlLst();
    return list && list->ShowFileNames();
}

void TCtrlSelectImageBase::setShowFileNames(bool value)
{
    if (TKVguiVarSizeListViewImgSelBase* list = getCtrlLst())
        list->SetShowFileNames(value);
}

void TCtrlSelectImageBase::changeView(TComponent*)
{
    fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupImageSort>(
        fMain, PanelPopUpImageSort, std::dynamic_pointer_cast<ICtrlPopupImageSort>(shared_from_this())));
}

void TCtrlSelectImageBase::gotoDate(TComponent*)
{
    fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupImageGoToDate>(
        fMain, PanelPopupImageGoToDate, std::dynamic_pointer_cast<ICtrlPopupImageGoToDateNotif>(shared_from_this())));
}

void TCtrlSelectImageBase::onSortChanged()
{
    // Elsewhere the grouping's change already feeds every registered list again.
    if (fMain->KZTdesign() != kztd_home)
        return;
    if (TKVguiVarSizeListViewImgSelBase* list = getCtrlLst())
        list->feedOrderImages(nullptr, WorkflowData<TWorkflowDataSource>()->ImageGroupBy());
}

void TCtrlSelectImageBase::onDateChosen(TCtrlPopupBase*, const TKVguiVarSizeImgFolderDate& date)
{
    if (TKVguiVarSizeListViewImgSelBase* list = getCtrlLst())
        list->SeekToDate(date);
}

std::shared_ptr<TKVguiVarSizeRoot> TCtrlSelectImageBase::getImagesRootFolder()
{
    TKVguiVarSizeListViewImgSelBase* list = getCtrlLst();
    return list ? list->RootFolder() : nullptr;
}

void TCtrlSelectImageBase::btnAddPhotosClick(TComponent* sender)
{
    const std::shared_ptr<IDragOrderImagesSet> set = TDraggedFileSystemFiles::getImagesSetFromSelectionWindow(fMain);
    if (!set || set->DraggedImageCount() < 1)
        return;
    // The pictures are what the recording keeps, not the click on the button.
    if (HasMacroRecord())
        if (auto rec = GetMacroRecord())
            rec->removeLastMouseClick(sender);
    if (TKVguiVarSizeListViewImgSelBase* list = getCtrlLst())
        list->dealWithDragOrderImagesSet(set, true);
}

void TCtrlSelectImageBase::setBarButtonLayout(TControl* button, bool extraLeft, bool extraRight, bool fullWidth)
{
    SetBarButtonLayout(fMain->KZTdesign(), button, extraLeft, extraRight, fullWidth);
}
