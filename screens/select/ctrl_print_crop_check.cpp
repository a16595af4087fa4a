#include "screens/select/ctrl_print_crop_check.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/format.h"
#include "labservice/contract/records.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "order/main_observed_event.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "order/workflow/print_workflow_data.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/styled/tab_control.h"
#include "screens/select/picture_selection.h"
#include "shell/workflow/step_registry.h"
#include "sources/media/workflow_data_source.h"

#include <unordered_set>

TCtrlPrintCropCheck::TCtrlPrintCropCheck(IMainFrame* main, TControl* stepTabItem)
    : TCtrlStepBase(main, stepTabItem), TPrintImageEditorOwner(QStringLiteral("TCtrlPrintCropCheck"))
{
}

TCtrlPrintCropCheck::~TCtrlPrintCropCheck()
{
    delete fVertScrollBoxContainer;
}

void TCtrlPrintCropCheck::BindFields(TFieldBinder& b)
{
    TCtrlStepBase::BindFields(b);
    LC_BIND(b, printCropBtnBar);
    LC_BIND(b, btnPrintCropChangeView);
    LC_BIND(b, btnPrintCropShowFileNames);
    LC_BIND(b, btnPrintCropNext);
    LC_BIND(b, printCropTrackBarLayout);
    LC_BIND(b, btnPrintCropTrackBarForImageSize);
    LC_BIND(b, btnPrintCropTrackBarLabel);
    LC_BIND(b, printCropStepTitle);
    LC_BIND(b, printCropStepTitleLabel);
    LC_BIND(b, PanelPopupImageEditor);
}

TKVguiVarSizeListViewBase* TCtrlPrintCropCheck::editedList()
{
    return fCtrlLst;
}

std::vector<TOrderImageBase*> TCtrlPrintCropCheck::printedPictures()
{
    std::vector<TOrderImageBase*> out;
    std::unordered_set<TOrderImageBase*> seen;
    for (TTirageProduct* line : *WorkflowData<TWorkflowDataProductPrint>()->currentPrintProductList())
        for (TOrderImageBase* p : line->ImgsAvailableList()->ToArray())
            if (seen.insert(p).second)
                out.push_back(p);
    return out;
}

void TCtrlPrintCropCheck::OnOpen(IMainFrame* main)
{
    TCtrlStepBase::OnOpen(main);
    fMain->EventObserverRegister(std::dynamic_pointer_cast<IMainObserver>(shared_from_this()), moe_orderChanged);
    fObserving = true;
    const bool mobile = fMain->KZTdesign() == kztd_mobile;

    fVertScrollBoxContainer = new TVertScrollBox(fStepTabItem->Owner());
    fVertScrollBoxContainer->SetAlign(TAlignLayout::Client);
    fVertScrollBoxContainer->SetParent(fStepTabItem);
    fCtrlLst = new TKVguiVarSizeListViewPrintImgCrop(nullptr, main, this);
    fCtrlLst->SetAlign(TAlignLayout::Top);
    fCtrlLst->SetParent(fVertScrollBoxContainer);

    ThumbBigSizeBarConnect(fMain, btnPrintCropTrackBarForImageSize);

    const TDefaultTexts& tx = DefaultTexts();
    btnPrintCropNext->SetText(tx.txNext.Text());
    btnPrintCropTrackBarLabel->SetText(tx.txThumbnailsSizes.Text());
    printCropStepTitleLabel->SetText(tx.txCheckCropping.Text());
    btnPrintCropShowFileNames->OnClick = [this](TComponent*) { showFileNamesToggle(); };
    btnPrintCropNext->OnClick = [this](TComponent*) { fMain->goWorkflowNext(true); };
    // The view cannot change here: a button that does nothing would mislead.
    btnPrintCropChangeView->SetVisible(false);
    namesButtonUpdate();

    // The lines and their pictures change on the main thread: the fill works
    // on this copy, and hands each picture over only while the order still
    // uses it.
    auto pictures = std::make_shared<std::vector<TOrderImageBase*>>(printedPictures());
    const IDataSourceImgTargetPtr target = fCtrlLst->FeedTarget();
    const auto source = WorkflowData<TWorkflowDataSource>();
    const TPhotoSourceGroupBy groupBy = source->ImageGroupBy();
    IMainFrame* m = fMain;
    fTask = source->feedCtrlTaskQueue().AddCall(
        [pictures, target, groupBy, m] {
            target->ImageFeedStart();
            struct TEnd
            {
                IDataSourceImgTarget* t;
                ~TEnd()
                {
                    try {
                        t->ImageFeedEnd();
                    } catch (const std::exception& e) {
                        LogError(QStringLiteral("TCtrlPrintCropCheck.cropListFeed"), e);
                    }
                }
            } end{target.get()};
            target->ImageFeedReset(groupBy);
            for (TOrderImageBase* p : *pictures) {
                TThreadTaskQueueWithoutThread::CheckCancel();
                TThreadTaskQueueWithoutThread::MainThreadSynchro([&] {
                    TPrintOrder* order = m->GetOrder();
                    if (order && order->usedImagesList().Contains(p))
                        target->ImageFeed(nullptr, p);
                });
            }
            TThreadTaskQueueWithoutThread::CheckCancel();
        },
        {}, false);

    printCropTrackBarLayout->SetVisible(!mobile);
    printCropStepTitle->SetVisible(!mobile);

    barButtonLayout(btnPrintCropChangeView, true, false, false);
    barButtonLayout(btnPrintCropShowFileNames, false, false, true);
    barButtonLayout(btnPrintCropNext, false, true, false);

    nextStepStateUpdate();
}

void TCtrlPrintCropCheck::barButtonLayout(TControl* button, bool extraLeft, bool extraRight, bool fullWidth)
{
    const TKZTdesign design = fMain->KZTdesign();
    SetBarButtonLayout(design, button, extraLeft, extraRight, fullWidth);
    button->SetWidth(design == kztd_mobile && !fullWidth ? 130 : 190);
}

void TCtrlPrintCropCheck::OnClose()
{
    if (fObserving) {
        fMain->EventObserverUnregister(std::dynamic_pointer_cast<IMainObserver>(shared_from_this()),
                                       moe_orderChanged);
        fObserving = false;
    }
    // The list must outlive a running fill; the wait serves the fill's
    // hand-overs to this thread.
    if (fTask)
        fTask->CancelAsk(ttwm_wait);
    fTask.reset();
    btnPrintCropTrackBarForImageSize->OnChange = nullptr;
    btnPrintCropTrackBarForImageSize->OnDblClick = nullptr;
    btnPrintCropChangeView->OnClick = nullptr;
    btnPrintCropShowFileNames->OnClick = nullptr;
    btnPrintCropNext->OnClick = nullptr;
    btnPrintCropChangeView->SetVisible(true);
    delete fVertScrollBoxContainer;
    fVertScrollBoxContainer = nullptr;
    // Freed with the scroll box.
    fCtrlLst = nullptr;
    TCtrlStepBase::OnClose();
}

QString TCtrlPrintCropCheck::TopBarTitle()
{
    return DefaultTexts().txCropPhotos.Text();
}

QString TCtrlPrintCropCheck::TopBarSubTitle()
{
    const int n = WorkflowData<TWorkflowDataProductPrint>()->ImageSelectedCount();
    return n != 0 ? FormatText(DefaultTexts().txPrintsCount.Text(), {n}) : QString();
}

void TCtrlPrintCropCheck::EventObserved(TMainObservedEvent evtype, void*)
{
    if (evtype == moe_orderChanged)
        nextStepStateUpdate();
}

void TCtrlPrintCropCheck::nextStepStateUpdate()
{
    if (WorkflowData<TWorkflowDataProductPrint>()->HasImageSelected()) {
        fMain->setWorkflowStepNextMax(wsPrintCropCheck);
        btnPrintCropNext->SetEnabled(true);
    } else {
        fMain->setWorkflowStepMax(wsPrintCropCheck);
        btnPrintCropNext->SetEnabled(false);
    }
    fMain->updateTopBarInfo();
}

void TCtrlPrintCropCheck::namesButtonUpdate()
{
    const TDefaultTexts& tx = DefaultTexts();
    btnPrintCropShowFileNames->SetText(fCtrlLst && fCtrlLst->ShowFileNames() ? tx.txHideProductNames.Text()
                                                                             : tx.txShowProductNames.Text());
}

void TCtrlPrintCropCheck::showFileNamesToggle()
{
    if (!fCtrlLst)
        return;
    fCtrlLst->SetShowFileNames(!fCtrlLst->ShowFileNames());
    namesButtonUpdate();
}

void TCtrlPrintCropCheck::OnStepResize(TControl* tabControl)
{
    if (!tabControl || !printCropBtnBar)
        return;
    const float threshold = fMain->KZTdesign() == kztd_mobile ? 500 : 1200;
    const float scale =
        BottomBarScale(tabControl->Width(), tabControl->Height(), printCropBtnBar->Height(), threshold);
    if (scale > 0 && printCropBtnBar->Scale().x() != scale) {
        printCropBtnBar->SetScale(TPointF(scale, scale));
        printCropBtnBar->Realign();
    }
}

void RegisterPrintCropCheckStep()
{
    RegisterStepClass(wsPrintCropCheck, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlPrintCropCheck>(main, static_cast<TControl*>(page));
    });
}
