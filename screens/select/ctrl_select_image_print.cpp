/*
 * Runs the selection step for prints, where the thumbnails themselves carry the prints and the
 * page around them follows the order. Changes arrive as moe_orderChanged and end in
 * onOrderChanged, which sets how far the workflow may go, the next button, the count and a
 * one-time help popup. Print all and print none share one confirmed path that walks the folders of
 * the list. OnOpen builds the list before the base class opens and parents it afterwards; OnClose
 * cancels the help task and unregisters the list before the base class frees it.
 */
#include "screens/select/ctrl_select_image_print.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/thread_task.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/format.h"
#include "order/base/order_change_batch.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "order/main_observed_event.h"
#include "order/order/print_order.h"
#include "order/workflow/print_workflow_data.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/text.h"
#include "popups/help/ctrl_popup_help_info.h"
#include "screens/select/picture_selection.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/workflow/step_registry.h"
#include "sources/media/workflow_data_source.h"

TCtrlSelectImagePrint::TCtrlSelectImagePrint(IMainFrame* main, TControl* stepTabItem)
    : TCtrlSelectImageBase(main, stepTabItem), TPrintImageEditorOwner(QStringLiteral("TCtrlSelectImagePrint"))
{
}

TCtrlSelectImagePrint::~TCtrlSelectImagePrint()
{
    LogDebug(QStringLiteral("TCtrlSelectImagePrint.Destroy"));
}

void TCtrlSelectImagePrint::BindFields(TFieldBinder& b)
{
    TCtrlSelectImageBase::BindFields(b);
    LC_BIND(b, btnSelectImagePrintSelectNone);
    LC_BIND(b, btnSelectImagePrintPlaceOrder);
    LC_BIND(b, btnSelectImagePrintSelectAll);
    LC_BIND(b, selectImagePrintTrackThumbSize);
    LC_BIND(b, PanelPopupImageEditor);
    LC_BIND(b, aniSelectImagePrintLoading);
    LC_BIND(b, selectImagePrintBarForTrackThumbSize);
    LC_BIND(b, TextSelectImagePrintCount);
    LC_BIND(b, selectImagePrintBtnBar);
    LC_BIND(b, btnSelectImagePrintAddPhotos);
    LC_BIND(b, PanelPopupHelpInfo);
}

TKVguiVarSizeListViewImgSelBase* TCtrlSelectImagePrint::getCtrlLst()
{
    return fCtrlLst;
}

// Gives the image editor's owner the list it works on; null before OnOpen and after OnClose.
TKVguiVarSizeListViewBase* TCtrlSelectImagePrint::editedList()
{
    return fCtrlLst;
}

void TCtrlSelectImagePrint::OnOpen(IMainFrame* main)
{
    // Built before the base class opens, so getCtrlLst already has a list to return while the base
    // runs its OnOpen.
    fCtrlLst = new TKVguiVarSizeListViewPrintImgSel(nullptr, main, this);
    TCtrlSelectImageBase::OnOpen(main);
    const TKZTdesign design = fMain->KZTdesign();
    const bool mobile = design == kztd_mobile;
    const bool home = design == kztd_home;

    const auto source = WorkflowData<TWorkflowDataSource>();
    fCtrlLst->SetAlign(TAlignLayout::Top);
    fCtrlLst->SetParent(fVertScrollBoxContainer);
    // The home design takes the order's images at once, while the other designs are fed by the
    // source for as long as the list stays registered.
    if (home) {
        fCtrlLst->feedOrderImages(nullptr, source->ImageGroupBy());
    } else {
        source->registerControlToFeed(fCtrlLst->FeedTarget());
        fFeedRegistered = true;
    }

    ThumbSizeBarConnect(fMain, selectImagePrintTrackThumbSize);

    const TDefaultTexts& tx = DefaultTexts();
    btnSelectImagePrintSelectNone->SetText(tx.txPrintNone.Text());
    btnSelectImagePrintSelectAll->SetText(tx.txPrintAll.Text());
    btnSelectImagePrintPlaceOrder->SetText(tx.txNext.Text());
    btnSelectImagePrintAddPhotos->SetText(tx.txAddPhotos.Text());
    btnSelectImagePrintSelectNone->OnClick = [this](TComponent*) { btnSelectImagePrintSelectNoneClick(); };
    // Unlike the album step, nothing is asked here: onOrderChanged disables the button while no
    // picture has a print.
    btnSelectImagePrintPlaceOrder->OnClick = [this](TComponent*) { fMain->goWorkflowNext(true); };
    btnSelectImagePrintSelectAll->OnClick = [this](TComponent*) { btnSelectImagePrintSelectAllClick(); };
    btnSelectImagePrintAddPhotos->OnClick = [this](TComponent* sender) { btnAddPhotosClick(sender); };
    btnSelectImagePrintAddPhotos->SetVisible(home);

    // The visibility set here is read again later: onOrderChanged fills the count only when it
    // shows, and OnStepResize widens its threshold for it.
    TextSelectImagePrintCount->SetVisible(!mobile);
    selectImagePrintBarForTrackThumbSize->SetVisible(!mobile);
    btnSelectImagePrintSelectNone->SetVisible(!mobile);
    btnSelectImagePrintSelectAll->SetVisible(!mobile);

    setBarButtonLayout(btnSelectImagePrintPlaceOrder, false, true, false);

    // Shows loading that began before the observers below were registered.
    loadingUpdate();
    fMain->EventObserverRegister(selfObserver(), moe_imagesLoading);
    fMain->EventObserverRegister(selfObserver(), moe_orderChanged);
    fObserving = true;

    fBtnOptions = new TViewOptionsButton(std::dynamic_pointer_cast<IViewOptionsNotif>(shared_from_this()),
                                         svgDocViewOptions, QStringLiteral("btnfloatingbigbottombarimagelow"));
    fBtnOptions->SetAlign(TAlignLayout::MostLeft);
    setBarButtonLayout(fBtnOptions, true, false, false);
    fBtnOptions->SetParent(selectImagePrintBtnBar);

    // Comes last because it reads the visibility set above and brings the button, limit and count
    // to the order's present state, which no event has reported yet.
    onOrderChanged();
}

void TCtrlSelectImagePrint::helpTaskCancel()
{
    // Cancelling doesn't wait for the task. Clearing the pointer matters too: while it is set,
    // onOrderChanged queues no further popup.
    if (fPopupHelpInfoTask)
        fPopupHelpInfoTask->CancelAsk(ttwm_nowait);
    fPopupHelpInfoTask.reset();
}

void TCtrlSelectImagePrint::OnStepPreviousAsked()
{
    // A popup still waiting in the queue would otherwise open after the customer has gone back.
    helpTaskCancel();
}

void TCtrlSelectImagePrint::OnClose()
{
    LogDebug(QStringLiteral("TCtrlSelectImagePrint.OnClose(1)"));
    // Done first, so that the help popup isn't opened while the page is being taken down.
    helpTaskCancel();
    delete fBtnOptions;
    fBtnOptions = nullptr;
    if (fObserving) {
        fMain->EventObserverUnregister(selfObserver(), moe_imagesLoading);
        fMain->EventObserverUnregister(selfObserver(), moe_orderChanged);
        fObserving = false;
    }
    // The bound controls aren't freed here, so their handlers, which hold this, are removed from
    // them.
    selectImagePrintTrackThumbSize->OnChange = nullptr;
    selectImagePrintTrackThumbSize->OnDblClick = nullptr;
    btnSelectImagePrintSelectNone->OnClick = nullptr;
    btnSelectImagePrintPlaceOrder->OnClick = nullptr;
    btnSelectImagePrintSelectAll->OnClick = nullptr;
    btnSelectImagePrintAddPhotos->OnClick = nullptr;
    // The source must let go of the list before the base class frees it with the scroll box. The
    // flag is false in the home design, where nothing was registered.
    if (fCtrlLst && fFeedRegistered)
        WorkflowData<TWorkflowDataSource>()->unregisterControlToFeed(fCtrlLst->FeedTarget());
    fFeedRegistered = false;
    TCtrlSelectImageBase::OnClose();
    // Freed with the scroll box.
    fCtrlLst = nullptr;
    LogDebug(QStringLiteral("TCtrlSelectImagePrint.OnClose(2)"));
}

QString TCtrlSelectImagePrint::TopBarTitle()
{
    return DefaultTexts().txChoosePhotos.Text();
}

QString TCtrlSelectImagePrint::TopBarSubTitle()
{
    // A count of 0 gives an empty text instead of "0 prints". The same text serves the top bar and
    // the count in the bottom bar.
    const int n = WorkflowData<TWorkflowDataProductPrint>()->ImageSelectedCount();
    return n != 0 ? FormatText(DefaultTexts().txPrintsCount.Text(), {n}) : QString();
}

void TCtrlSelectImagePrint::loadingUpdate()
{
    const bool loading = WorkflowData<TWorkflowDataSource>()->ImagesLoading();
    aniSelectImagePrintLoading->SetVisible(loading);
    aniSelectImagePrintLoading->SetEnabled(loading);
}

void TCtrlSelectImagePrint::EventObserved(TMainObservedEvent evtype, void* data)
{
    switch (evtype) {
    case moe_imagesLoading:
        loadingUpdate();
        break;
    case moe_orderChanged:
        onOrderChanged();
        break;
    default:
        TCtrlSelectImageBase::EventObserved(evtype, data);
        break;
    }
}

void TCtrlSelectImagePrint::onOrderChanged()
{
    // The limit and the button change together, so both the workflow and the button stop the
    // customer here until a picture is selected for printing.
    if (WorkflowData<TWorkflowDataProductPrint>()->HasImageSelected()) {
        fMain->setWorkflowStepNextMax(wsSelectImagePrint);
        btnSelectImagePrintPlaceOrder->SetEnabled(true);
    } else {
        fMain->setWorkflowStepMax(wsSelectImagePrint);
        btnSelectImagePrintPlaceOrder->SetEnabled(false);
    }
    fMain->updateTopBarInfo();
    if (TextSelectImagePrintCount->Visible())
        TextSelectImagePrintCount->SetText(TopBarSubTitle());

    // The pointer stays set after the task has run, so the help is queued once and later order
    // changes end here, until helpTaskCancel clears it.
    if (fPopupHelpInfoTask)
        return;
    // In the home design the list may start empty, so the help waits until the order uses a
    // picture: opened with none, the step queues nothing, and the order change that brings the
    // count to 1 does. The other designs queue it on opening.
    if (fMain->KZTdesign() == kztd_home) {
        TPrintOrder* order = fMain->GetOrder();
        if (!order || order->ImageUsedCount() <= 0)
            return;
    }
    // The task runs later from the queue, so it captures these two pointers by value instead of
    // reading them through the step.
    IMainFrame* main = fMain;
    TPanel* panel = PanelPopupHelpInfo;
    fPopupHelpInfoTask = fMain->GuiQueueAddCall(
        [main, panel] {
            // Retried by the queue while any popup is open.
            main->popupNoneCheck();
            main->popupAdd(TCtrlCommonBase::Create<TCtrlPopupHelpInfoPrintSelection>(main, panel));
        },
        false, shared_from_this());
}

void TCtrlSelectImagePrint::selectAllAsk(bool all)
{
    const TDefaultTexts& tx = DefaultTexts();
    std::weak_ptr<TCtrlScreenBase> weak = weak_from_this();
    // The answer may come after the step has closed. The weak pointer covers a step that is gone,
    // and the test of fCtrlLst one that still exists but has been through OnClose.
    fMain->ConfirmYesNo(
        all ? tx.txConfirmPrintAllImages.Text() : tx.txConfirmRemoveAllFromPrinting.Text(),
        [weak, this, all] {
            if (!weak.lock() || !fCtrlLst)
                return;
            // Read when the customer agrees, not when the question is asked, so the print line
            // current at that moment is the one changed.
            TTirageProduct* product = WorkflowData<TWorkflowDataProductPrint>()->currentPrintProduct();
            // A named local, so the batch spans the whole loop and ends only after the last
            // folder.
            const TOrderChangeBatch batch(fMain);
            // Walks a snapshot of the root's children. Those that aren't print folders are passed
            // over.
            for (const TVarItemRef& child : fCtrlLst->RootFolder()->enumSnapshot()) {
                auto folder = std::dynamic_pointer_cast<TKVguiVarSizePrintFolder>(child);
                if (!folder)
                    continue;
                if (all)
                    folder->printSelectAll(product);
                else
                    folder->printSelectNone(product);
            }
        },
        {}, mps_std);
}

void TCtrlSelectImagePrint::btnSelectImagePrintSelectAllClick()
{
    selectAllAsk(true);
}

void TCtrlSelectImagePrint::btnSelectImagePrintSelectNoneClick()
{
    selectAllAsk(false);
}

std::vector<TControl*> TCtrlSelectImagePrint::barControls() const
{
    // Includes the count text, so it is placed and scaled with the buttons; the options button
    // aligns itself and is left out.
    return {TextSelectImagePrintCount, btnSelectImagePrintSelectAll, btnSelectImagePrintSelectNone,
            btnSelectImagePrintAddPhotos, btnSelectImagePrintPlaceOrder};
}

void TCtrlSelectImagePrint::OnStepResize(TControl* tabControl)
{
    if (!tabControl || !selectImagePrintBtnBar)
        return;
    // A bar without a height would give the scale nothing to work from, so it gets 61 first.
    if (selectImagePrintBtnBar->Height() == 0)
        selectImagePrintBtnBar->SetHeight(61);
    // The home design shows both the add button and the count and comes to 1200 + 170 + 170 =
    // 1540. Other large designs show only the count and come to 1370, and mobile shows neither and
    // stays at 500.
    float threshold = fMain->KZTdesign() == kztd_mobile ? 500 : 1200;
    if (btnSelectImagePrintAddPhotos->Visible())
        threshold += 170;
    if (TextSelectImagePrintCount->Visible())
        threshold += 170;
    const float bh = selectImagePrintBtnBar->Height();
    const float scale = BottomBarScale(tabControl->Width(), tabControl->Height(), bh, threshold);
    // OnOpen doesn't place the bar's controls in this step, so they are placed here whenever
    // applying the scale reports false.
    if (!BottomBarApply(selectImagePrintBtnBar, scale, barControls()))
        BottomBarPlace(selectImagePrintBtnBar, barControls());
}

void RegisterSelectImagePrintStep()
{
    RegisterStepClass(wsSelectImagePrint, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlSelectImagePrint>(main, static_cast<TControl*>(page));
    });
}
