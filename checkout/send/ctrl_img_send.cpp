#include "checkout/send/ctrl_img_send.h"

#include "checkout/send/ctrl_popup_cd_burner.h"

#include "checkout/receipt/receipt.h"
#include "checkout/send/send_progress.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "labservice/contract/records.h"
#include "labservice/net/net_transfer.h"
#include "labservice/soap/wvx_lab_service.h"
#include "order/images/image_use.h"
#include "order/images/print_group.h"
#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/frame_border.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"
#include "order/registration/lab_order_registration.h"
#include "order/web_svc_queue.h"
#include "platform/gui/styled/controls.h"
#include "popups/code/ctrl_popup_wait_for_code.h"
#include "shell/macro/macro_play.h"
#include "shell/main/main_navi.h"
#include "shell/main/send_notif.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/workflow/step_registry.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <thread>

namespace {

std::atomic<qint64> gImageWaitLimitMs{3 * 60 * 1000};

// The lab order kinds a post registers.
enum TPostKind { pkProduct, pkTemplate, pkAlbum };

QString combine(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// A copy that keeps the bytes, hence the source's text encoding.
void copyAsText(const QString& from, const QString& to)
{
    TAppTools::WriteByteArrayToFile(TAppTools::LoadByteArrayFromFile(from), to);
}

TReceipt* receiptOf(TPrintOrder* order)
{
    return order ? dynamic_cast<TReceipt*>(order->sendReceipt()) : nullptr;
}

bool isDirectPrintProduct(TProduct* product)
{
    auto* prints = dynamic_cast<TTirageProduct*>(product);
    return prints && prints->IsDirectPrint();
}

} // namespace

TCtrlImgSend::TCtrlImgSend(IMainFrame* main, TControl* page)
    : TCtrlStepBase(main, page),
      fOutput(main, [this]() -> TShopInfo* { return fNotif ? fNotif->ShopInfo() : nullptr; })
{
}

TCtrlImgSend::~TCtrlImgSend()
{
    fNotif = nullptr;
}

void TCtrlImgSend::SetImageWaitLimit(std::chrono::milliseconds limit)
{
    gImageWaitLimitMs = limit.count();
}

std::chrono::milliseconds TCtrlImgSend::ImageWaitLimit()
{
    return std::chrono::milliseconds(gImageWaitLimitMs.load());
}

void TCtrlImgSend::BindFields(TFieldBinder& b)
{
    TCtrlStepBase::BindFields(b);
    LC_BIND(b, GroupBoxSendImg);
    LC_BIND(b, GroupBoxSendImgContent);
    LC_BIND(b, ProgressBarSendImg);
    LC_BIND(b, LabelProgressBarSendImg);
    LC_BIND(b, LabelMainInfoSendImg);
    LC_BIND(b, PanelPopupWaitForCode);
    LC_BIND(b, PanelPopupCdBurner);
}

// ------------------------------------------------------------------ step

void TCtrlImgSend::OnOpen(IMainFrame* main)
{
    // The base's open is not called: this step has no navigation to set up,
    // it starts the sending.
    fNeedAuthorization = true;
    fNotif = dynamic_cast<ICtrlImgSendNotif*>(main);
    forder = main->GetOrder();
    fHasDirectPrint = forder && forder->HasDirectPrint();
    fHasDirectBurn = forder && forder->HasDirectBurn();
    fHasLabPrint = forder && forder->HasLabPrint();
    const bool mobile = main->KZTdesign() == kztd_mobile;
    const TDefaultTexts& tx = DefaultTexts();
    GroupBoxSendImg->SetText(tx.txSendingOrdersAndImages.Text());
    LabelMainInfoSendImg->SetText(mobile ? tx.txKeepAppOpen.Text() : tx.txWaitPreparingOrder.Text());
    GroupBoxSendImg->SetStyleLookup(mobile ? QStringLiteral("GroupBoxPanelSimpleMobileStyle")
                                           : QStringLiteral("GroupBoxPanelSimpleStyle"));
    StartSend();
}

void TCtrlImgSend::OnClose()
{
    // A package still open is incomplete.
    fOutput.zipFileCancel();
    TCtrlStepBase::OnClose();
}

void TCtrlImgSend::OnStatus(const QString& lbl)
{
    LogInfoFmt(QStringLiteral("TCtrlImgSend: status=%s"), {lbl});
    fMain->MemCheckAll(lbl);
}

void TCtrlImgSend::OnWaitStart()
{
    ProgressTitleSet(DefaultTexts().txConnecting.Text());
    if (fNotif)
        fNotif->onCtrlImgSendStart(this);
}

void TCtrlImgSend::OnStepResize(TControl* tabControl)
{
    TCtrlStepBase::OnStepResize(tabControl);
    if (!tabControl || !GroupBoxSendImg)
        return;
    const float s = float(SendPanelScale(tabControl->Width()));
    if (GroupBoxSendImg->Scale().x() == s && GroupBoxSendImg->Scale().y() == s)
        return;
    GroupBoxSendImg->SetScale(TPointF(s, s));
    GroupBoxSendImg->SetAlign(TAlignLayout::None);
    GroupBoxSendImg->SetPosition(TPointF(0, 0));
    GroupBoxSendImg->SetAlign(TAlignLayout::Client);
    tabControl->Realign();
}

void TCtrlImgSend::StartSend()
{
    try {
        waitStart();
        status(QStringLiteral("Sending..."));
        fMain->WebSvcAddCall([this] { AsyncSend(); });
    } catch (const std::exception& e) {
        try {
            if (fNotif)
                fNotif->onCtrlImgSendError(this);
        } catch (const std::exception& ignored) {
            LogError(QStringLiteral("TCtrlImgSend.StartSend"), ignored);
        }
        waitEndEx(e, nullptr);
    }
}

// ------------------------------------------------------------------ the send task

IMainFrame& TCtrlImgSend::queueMain() const
{
    IMainFrame* q = TThreadTaskWebSvcQueue::Current();
    return q ? *q : *fMain;
}

bool TCtrlImgSend::toLab() const
{
    return forder->sendType() == stUpload && (fMode == kcm_userOnline || fMode == kcm_kioskOnline);
}

bool TCtrlImgSend::toPackage() const
{
    return forder->sendType() == stSave || fMode == kcm_kioskOffline;
}

QString TCtrlImgSend::ftpPath()
{
    IMainFrame& q = queueMain();
    qint32 consumerId = 0;
    if (Consommateur2* full = q.GetWebSvcConsumerFull())
        consumerId = full->Id();
    else if (KZTconsumer2* boot = q.GetWebSvcConsumerBoot())
        consumerId = boot->Id();
    return forder->ftpPathGet(consumerId);
}

void TCtrlImgSend::AsyncSend()
{
    // A run queued by an accepted staff code keeps the flag cleared, so it
    // neither numbers nor asks again.
    if (!fResumeAfterCode)
        fNeedAuthorization = true;
    fResumeAfterCode = false;
    bool sent = false;
    try {
        sent = asyncSendDo();
    } catch (const std::exception& e) {
        ftransfer.reset();
        try {
            TThreadTaskQueueWithoutThread::MainThreadSynchro([this] {
                if (fNotif)
                    fNotif->onCtrlImgSendError(this);
            });
        } catch (const std::exception& ignored) {
            LogError(QStringLiteral("TCtrlImgSend.AsyncSend"), ignored);
        }
        // The step may have been left meanwhile (the error notice took the
        // window back to the recap, or the order was reset): the wait's end
        // then comes queued, and nothing is shown any more.
        waitEndEx(e, nullptr);
    }
    // Outside the error path: a sending done is never reported as failed
    // because its step was left meanwhile.
    if (sent)
        waitEnd();
}

bool TCtrlImgSend::asyncSendDo()
{
    IMainFrame& q = queueMain();
    // What a failed run left.
    fOutput.zipFileCancel();
    fOutput.NewSending();
    forder = q.GetOrder();
    fMode = q.KVConnectionMode();
    fFirstProdSent = !forder->IsSentToLabInProgress();
    fWVXorderCount = 0;
    fWVXorderNo = 0;
    ftransfer.reset();
    if (forder->sendType() == stUpload &&
        (fMode == kcm_userOnline || fMode == kcm_userOffline || fMode == kcm_kioskOnline)) {
        Photographe2* shop = q.GetWebSvcPhotographer();
        if (!shop)
            throw EUser(nullptr, DefaultTexts().txServerNotAvailable);
        ftransfer = std::make_unique<TNetTransfer>(shop->ProtoFtp(), shop->ServeurFtpOrHttp(), shop->LoginFtp(),
                                                   shop->PasswordFtp());
    }
    if (ftransfer)
        connectionTest();

    if (fFirstProdSent && HasDirectPrintOrBurn() && fNeedAuthorization)
        ReceiptNumberAhead();
    if (HasDirectPrintOrBurn() && fNeedAuthorization && StaffAuthorization()) {
        ftransfer.reset();
        return false;
    }

    fWVXorderCount = int(forder->TemplateProducts().size() + forder->AlbumProducts().size() +
                         size_t(forder->MediaSavesProducts().Count()));
    fWVXorderNo = 0;
    const bool hasPrints = forder->TirageProducts().Count() > 0;
    if (hasPrints)
        fWVXorderCount += (forder->GetFirstDirectPrintProduct() ? 1 : 0) + (forder->GetFirstLabPrintProduct() ? 1 : 0);
    TMacroPlay::GeneratedFileStart();

    if (hasPrints) {
        LogInfo(QStringLiteral("TCtrlImgSend: Sending Prints (not direct) : BEGIN"));
        PrintsSend(false);
    }
    const std::vector<TMediaSaveProduct*> mediaSaves(forder->MediaSavesProducts().begin(),
                                                     forder->MediaSavesProducts().end());
    for (TMediaSaveProduct* product : mediaSaves)
        MediaSaveSend(product, false);
    for (TTemplateProduct* product : forder->TemplateProducts())
        TemplateSend(product);
    for (TAlbumProduct* product : forder->AlbumProducts())
        AlbumSend(product);
    for (TMediaSaveProduct* product : mediaSaves)
        MediaSaveSend(product, true);
    if (hasPrints) {
        LogInfo(QStringLiteral("TCtrlImgSend: Sending Prints (direct) : BEGIN"));
        PrintsSend(true);
    }
    SendOrdersEnd();
    if (HasDirectPrintOrBurn()) {
        TThreadTaskQueueWithoutThread::MainThreadSynchro([this] { DirectPrintAndBurn(); });
    } else if (IsKioskConnectionMode(fMode)) {
        ReceiptPrint();
    }
    status(forder->sendType() == stSave ? QStringLiteral("Order saved !") : QStringLiteral("Order posted !"));
    ftransfer.reset();
    PaymentNotify();
    return true;
}

void TCtrlImgSend::connectionTest()
{
    IMainFrame& q = queueMain();
    const TKVConnectionMode was = fMode;
    try {
        status(QStringLiteral("Testing http transfer..."));
        ftransfer->CheckConnec();
        status(QStringLiteral("Testing web service..."));
        std::unique_ptr<KZTconsumer2> now =
            q.GetWebSvcWVX()->GetKZTconsumerByLogin(q.GetWebSvcAsker(), q.GetWebSvcAskerClearLogin());
        Photographe2* shop = q.GetWebSvcPhotographer();
        KZTconsumer2* boot = q.GetWebSvcConsumerBoot();
        if (!now || !shop || !boot || now->PhotographeId() != shop->Id() || now->Id() != boot->Id())
            throw ESystem(QStringLiteral("Web service available but consumer account has changed"));
        if (was == kcm_userOffline) {
            if (fNotif)
                fNotif->onCtrlImgSendChangeConnectionMode(this, kcm_userOnline);
            fMode = kcm_userOnline;
        }
    } catch (const ECancel&) {
        throw;
    } catch (const std::exception& e) {
        if (was == kcm_userOnline) {
            try {
                if (fNotif)
                    fNotif->onCtrlImgSendChangeConnectionMode(this, kcm_userOffline);
            } catch (const std::exception& modeFailure) {
                LogError(QStringLiteral("TCtrlImgSend: connection mode"), modeFailure);
            }
        }
        LogError(QStringLiteral("TCtrlImgSend: web service or http transfer not available"), e);
        throw EUser(nullptr, DefaultTexts().txServerNotAvailable);
    }
}

QString TCtrlImgSend::localNumber(TReceiptOrder* receiptOrder, bool direct)
{
    if (receiptOrder && !receiptOrder->number().isEmpty()) {
        fOutput.SetPathOrderReadyForWithCmdNum(direct, receiptOrder->number());
        return receiptOrder->number();
    }
    const QString number = fOutput.NextNumCmdGetWithPath(direct);
    if (receiptOrder)
        receiptOrder->Setnumber(number);
    return number;
}

template <class Post>
void TCtrlImgSend::postGuarded(TProduct* product, TReceiptOrder* receiptOrder, Post post, const QString& ending,
                               bool albumTexts)
{
    IMainFrame& q = queueMain();
    try {
        post();
        if (toLab() && receiptOrder && product->SentLabOrder())
            receiptOrder->Setnumber(product->SentLabOrder()->Numero());
        if (albumTexts)
            status(QStringLiteral("Sending order xml file %1 ...").arg(fOrderFile));
        OrderAsXmlSend(product);
        if (!ending.isEmpty())
            LogInfo(ending);
        OrderPaymentSet(product);
    } catch (...) {
        forder->LabRegistration().WebSvcSendReset(&q, product);
        throw;
    }
}

void TCtrlImgSend::PrintsSend(bool direct)
{
    TThreadTaskQueueWithoutThread::CheckCancel();
    IMainFrame& q = queueMain();
    TTirageProduct* product = direct ? forder->GetFirstDirectPrintProduct() : forder->GetFirstLabPrintProduct();
    if (!product)
        return;
    TReceipt* receipt = receiptOf(forder);
    TReceiptOrder* receiptOrder = receipt ? (direct ? receipt->getDirectPrintOrder() : receipt->getPrintOrder()) : nullptr;
    if (product->SentLabOrder()) {
        if (direct && receiptOrder && !receiptOrder->number().isEmpty())
            fOutput.SetPathOrderReadyForWithCmdNum(true, receiptOrder->number());
        ++fWVXorderNo;
        LogInfo(direct ? QStringLiteral("TCtrlImgSend: Direct Prints already sent")
                       : QStringLiteral("TCtrlImgSend: Normal Prints already sent"));
        return;
    }
    // Direct prints always get their local folders on a kiosk: their JPEG
    // copies and the copy of their lab order file go there.
    if (fMode == kcm_kioskLocal || (direct && IsKioskConnectionMode(fMode)))
        product->SetNumCommande(localNumber(receiptOrder, direct));

    status(QStringLiteral("Processing print images..."));
    const QStringList files = PrintImagesPrepare(direct);
    if (!direct) {
        status(QStringLiteral("Posting print images..."));
        ImageSend(files);
    } else if (toPackage()) {
        fOutput.zipFileOpen();
    }

    TThreadTaskQueueWithoutThread::CheckCancel();
    forder->LabRegistration().WebSvcInitOrderPrint(&q, product);
    fOrderFile = forder->GenerateLabOrderFile(&q, fFirstProdSent);
    fFirstProdSent = false;
    LabOrderPost(product, !direct, pkProduct);
    postGuarded(product, receiptOrder, [] {},
                direct ? QStringLiteral("TCtrlImgSend: Sending Prints : ENDING Direct Prints")
                       : QStringLiteral("TCtrlImgSend: Sending Prints : ENDING Normal Prints"),
                false);
    ++fWVXorderNo;
}

void TCtrlImgSend::MediaSaveSend(TMediaSaveProduct* product, bool direct)
{
    TThreadTaskQueueWithoutThread::CheckCancel();
    if (product->IsDirectBurn() != direct)
        return;
    IMainFrame& q = queueMain();
    TReceipt* receipt = receiptOf(forder);
    TReceiptOrder* receiptOrder = receipt ? receipt->getOrderByProduct(product) : nullptr;
    const bool atLab = product->HasLabBurnOrLabelIndex();
    if (product->SentLabOrder()) {
        if (!atLab && receiptOrder && !receiptOrder->number().isEmpty())
            fOutput.SetPathOrderReadyForWithCmdNum(true, receiptOrder->number());
        ++fWVXorderNo;
        LogInfoFmt(direct ? QStringLiteral("TCtrlImgSend: Product = %s already sent (Direct burn)")
                          : QStringLiteral("TCtrlImgSend: Product = %s already sent (Normal burn)"),
                   {product->DebugLabel()});
        return;
    }
    LogInfoFmt(QStringLiteral("TCtrlImgSend: Sending product = %s"), {product->DebugLabel()});
    if (fMode == kcm_kioskLocal)
        product->SetNumCommande(localNumber(receiptOrder, !atLab));
    status(QStringLiteral("Processing media save images..."));
    const QStringList files = MediaSaveImagesPrepare(product);
    if (atLab) {
        status(QStringLiteral("Posting media save images..."));
        ImageSend(files);
    } else if (toPackage()) {
        fOutput.zipFileOpen();
    }
    TThreadTaskQueueWithoutThread::CheckCancel();
    forder->LabRegistration().WebSvcInitOrderMediaSave(&q, product);
    fOrderFile = forder->GenerateLabOrderFile(&q, fFirstProdSent);
    fFirstProdSent = false;
    LabOrderPost(product, atLab, pkProduct);
    postGuarded(product, receiptOrder, [] {}, QString(), false);
    ++fWVXorderNo;
}

void TCtrlImgSend::TemplateSend(TTemplateProduct* product)
{
    TThreadTaskQueueWithoutThread::CheckCancel();
    if (product->SentLabOrder()) {
        LogInfoFmt(QStringLiteral("TCtrlImgSend: Product = %s already sent"), {product->DebugLabel()});
        ++fWVXorderNo;
        return;
    }
    IMainFrame& q = queueMain();
    LogInfoFmt(QStringLiteral("TCtrlImgSend: Sending product = %s"), {product->DebugLabel()});
    TReceipt* receipt = receiptOf(forder);
    TReceiptOrder* receiptOrder = receipt ? receipt->getOrderByProduct(product) : nullptr;
    if (fMode == kcm_kioskLocal)
        product->SetNumCommande(localNumber(receiptOrder, false));
    status(QStringLiteral("Processing images templates..."));
    const QStringList files = FramesImagesPrepare(product->Pages());
    if (files.isEmpty())
        throw Exception(QStringLiteral("Template doesn't have Image to send"));
    status(QStringLiteral("Posting Templates..."));
    ImageSend(files);
    TThreadTaskQueueWithoutThread::CheckCancel();
    TLabOrderRegistration& reg = forder->LabRegistration();
    reg.WebSvcInitOrderTemplate(&q, product);
    fOrderFile = forder->GenerateLabOrderFile(&q, fFirstProdSent);
    fFirstProdSent = false;
    postGuarded(product, receiptOrder, [&] { LabOrderPost(product, true, pkTemplate); }, QString(), false);
    ++fWVXorderNo;
}

void TCtrlImgSend::AlbumSend(TAlbumProduct* product)
{
    TThreadTaskQueueWithoutThread::CheckCancel();
    if (product->SentLabOrder()) {
        LogInfoFmt(QStringLiteral("TCtrlImgSend: Product = %s already sent"), {product->DebugLabel()});
        ++fWVXorderNo;
        return;
    }
    IMainFrame& q = queueMain();
    LogInfoFmt(QStringLiteral("TCtrlImgSend: Sending product = %s"), {product->DebugLabel()});
    TReceipt* receipt = receiptOf(forder);
    TReceiptOrder* receiptOrder = receipt ? receipt->getOrderByProduct(product) : nullptr;
    if (fMode == kcm_kioskLocal)
        product->SetNumCommande(localNumber(receiptOrder, false));
    status(QStringLiteral("Processing Albums..."));
    const QStringList files = FramesImagesPrepare(product->Pages());
    if (files.isEmpty())
        throw Exception(QStringLiteral("Album doesn't have Image to send"));
    status(QStringLiteral("Posting Albums..."));
    ImageSend(files);
    TThreadTaskQueueWithoutThread::CheckCancel();
    status(QStringLiteral("Generating album %1 order...").arg(product->DebugLabel()));
    TLabOrderRegistration& reg = forder->LabRegistration();
    reg.WebSvcInitOrderAlbum(&q, product);
    status(QStringLiteral("Generating order xml file for %1...").arg(product->DebugLabel()));
    fOrderFile = forder->GenerateLabOrderFile(&q, fFirstProdSent);
    fFirstProdSent = false;
    status(QStringLiteral("Order xml file %1 generated...").arg(fOrderFile));
    postGuarded(product, receiptOrder, [&] { LabOrderPost(product, true, pkAlbum); }, QString(), true);
    status(QStringLiteral("Album order sent !"));
    ++fWVXorderNo;
}

// ------------------------------------------------------------------ pictures

QStringList TCtrlImgSend::PrintImagesPrepare(bool direct)
{
    ProgressTitleSet(DefaultTexts().txProcessingPhotos.Text());
    std::vector<std::pair<TImageTirageGroupData*, TImageTirageData*>> items;
    for (TImageTirageGroupData* group : forder->ImagesSelectionneesTirage())
        for (const auto& use : group->Formats())
            if (use->IsDirectPrint() == direct)
                items.emplace_back(group, use.get());
    ProgressMaxSet(int(items.size()));
    QStringList files;
    int done = 0;
    for (const auto& [group, use] : items) {
        ProgressLabelSet(group->ImageLabel());
        files.append(ImageTransfo(use, direct));
        ProgressSet(++done);
    }
    return files;
}

QStringList TCtrlImgSend::MediaSaveImagesPrepare(TMediaSaveProduct* product)
{
    ProgressTitleSet(DefaultTexts().txProcessingPhotos.Text());
    ProgressMaxSet(product->ImgsAvailableCount());
    const auto entries = product->ImgsDataList();
    QStringList files;
    int done = 0;
    for (TImageMediaSaveData* data : *entries) {
        ProgressLabelSet(data->ImageLabel());
        files.append(ImageTransfo(data, false));
        ProgressSet(++done);
    }
    return files;
}

QStringList TCtrlImgSend::FramesImagesPrepare(const std::vector<TCustomizedPageBase*>& pages)
{
    ProgressTitleSet(DefaultTexts().txProcessingPhotos.Text());
    std::vector<TCustomizedFrame*> frames;
    for (TCustomizedPageBase* page : pages)
        for (TCustomizedFrame* frame : page->Frames())
            if (frame->isToSendToWVXlab())
                frames.push_back(frame);
    ProgressMaxSet(int(frames.size()));
    QStringList files;
    int done = 0;
    for (TCustomizedFrame* frame : frames) {
        ProgressLabelSet(frame->isText() || !frame->Image() ? QString() : frame->Image()->GetImageLabel());
        files.append(ImageTransfo(frame, true));
        if (TFrameBorder* border = frame->FrameBorder())
            files.append(ImageTransfo(border, true));
        ProgressSet(++done);
    }
    return files;
}

QString TCtrlImgSend::ImageTransfo(TImageToTransfer* item, bool forceCrop)
{
    IMainFrame& q = queueMain();
    const auto since = std::chrono::steady_clock::now();
    bool memoryCleaned = false;
    for (;;) {
        TThreadTaskQueueWithoutThread::CheckCancel();
        try {
            return item->ImageTransfo(&q, forceCrop);
        } catch (const ETaskRetry& e) {
            // A picture that never becomes ready must not hold the
            // web-service queue, which every laboratory call waits for.
            if (std::chrono::steady_clock::now() - since >= ImageWaitLimit()) {
                LogError(QStringLiteral("TCtrlImgSend.ImageTransfo: not ready in time"), e);
                throw EUser(nullptr, TLangText::Format(DefaultTexts().txPictureNotReadyToSend.Text(),
                                                       {item->DebugLabel()}));
            }
            LogDebug(QStringLiteral("TCtrlImgSend.ImageTransfo: retry"), e);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } catch (const ECancel&) {
            throw;
        } catch (const std::exception& e) {
            if (memoryCleaned || !TAppTools::IsOutOfMem(e))
                throw;
            memoryCleaned = true;
            q.memoryCleanUp();
            item->onBitmapLoadErrorClear(&q);
        }
    }
}

// ------------------------------------------------------------------ delivery

void TCtrlImgSend::ImageSend(const QStringList& files)
{
    TThreadTaskQueueWithoutThread::CheckCancel();
    ProgressTitleSet(DefaultTexts().txUploadingPhotos.Text());
    ProgressMaxSet(int(files.size()));
    const QString folder = ftpPath();
    bool sizeCheck = false;
    if (toLab()) {
        LogDebugFmt(QStringLiteral("TCtrlImgSend.ImageSend: test: ftp path=%s"), {folder});
        if (ftransfer->DirectoryExists(folder)) {
            LogDebugFmt(QStringLiteral("TCtrlImgSend.ImageSend: ftp path=%s, dir exists"), {folder});
            sizeCheck = true;
        } else {
            LogDebugFmt(QStringLiteral("TCtrlImgSend.ImageSend: ftp path=%s, dir does not exist, create"), {folder});
            ftransfer->DirectoryCreate(folder);
        }
    }
    if (toPackage())
        fOutput.zipFileOpen();
    int done = 0;
    for (const QString& file : files) {
        const QFileInfo info(file);
        ProgressLabelSet(info.completeBaseName());
        TMacroPlay::GeneratedFileAdd(fWVXorderNo, file);
        const QString name = info.fileName();
        if (forder->sendType() == stSave) {
            fOutput.zipFileAdd(file, QStringLiteral("IMAGE/") + name);
        } else {
            switch (fMode) {
            case kcm_userOnline:
            case kcm_kioskOnline:
                ftransfer->UploadFile(file, folder + QLatin1Char('\\') + name, sizeCheck);
                break;
            case kcm_userOffline:
                throw EUser(nullptr, DefaultTexts().txServerNotAvailable);
            case kcm_kioskLocal:
                TAppTools::WriteByteArrayToFile(TAppTools::LoadByteArrayFromFile(file),
                                                combine(fOutput.pathOrdersReadyForImg(), name));
                break;
            case kcm_kioskOffline:
                fOutput.zipFileAdd(file, QStringLiteral("IMAGE/") + name);
                break;
            default:
                throw Exception(QStringLiteral("TCtrlImgSend.ImageSend: ConnectionMode not supported"));
            }
        }
        ProgressSet(++done);
    }
}

void TCtrlImgSend::OrderAsXmlSend(TProduct* product)
{
    TThreadTaskQueueWithoutThread::CheckCancel();
    status(QStringLiteral("Posting xml..."));
    TMacroPlay::GeneratedFileAdd(fWVXorderNo, fOrderFile);
    if (forder->sendType() == stSave) {
        fOutput.zipFileAdd(fOrderFile, QStringLiteral("DATA/order.xml"));
        LogInfo(QStringLiteral("TCtrlImgSend: Order sent: xml zipped (stSave)"));
        return;
    }
    switch (fMode) {
    case kcm_userOnline:
    case kcm_kioskOnline:
        if (isDirectPrintProduct(product)) {
            // A customer account has no local folders yet: the copy of the
            // direct prints' lab order file needs one all the same.
            if (fOutput.pathOrdersReadyForXml().isEmpty())
                product->SetNumCommande(fOutput.NextNumCmdGetWithPath(true));
            const QString target = combine(fOutput.pathOrdersReadyForXml(), QStringLiteral("order.xml"));
            LogInfo(QStringLiteral("TCtrlImgSend: Order sent: xml saved to ") + target + QStringLiteral(" (KioskOnline)"));
            copyAsText(fOrderFile, target);
        } else {
            const QString folder = product->SentLabOrder()->Numero() + QStringLiteral("\\DATA\\");
            if (!ftransfer->DirectoryExists(folder))
                ftransfer->DirectoryCreate(folder);
            const QString name = QFileInfo(fOrderFile).fileName();
            LogInfo(QStringLiteral("TCtrlImgSend: Order sent: xml uploaded to ") + folder + name +
                    QStringLiteral(" (UserOnline, KioskOnline)"));
            ftransfer->UploadFile(fOrderFile, folder + name, false);
        }
        break;
    case kcm_userOffline:
        throw EUser(nullptr, DefaultTexts().txServerNotAvailable);
    case kcm_kioskLocal: {
        const QString target = fOutput.XmlFilePath();
        LogInfo(QStringLiteral("TCtrlImgSend: Order sent: xml saved to ") + target + QStringLiteral(" (KioskLocal)"));
        copyAsText(fOrderFile, target);
        break;
    }
    case kcm_kioskOffline:
        fOutput.zipFileAdd(fOrderFile, QStringLiteral("DATA/order.xml"));
        LogInfo(QStringLiteral("TCtrlImgSend: Order. sent: xml zipped (KioskOffline)"));
        break;
    default:
        throw Exception(QStringLiteral("TCtrlImgSend.OrderAsXmlSend: ConnectionMode not supported"));
    }
}

void TCtrlImgSend::LabOrderPost(TProduct* product, bool rename, int kind)
{
    if (!toLab())
        return;
    TThreadTaskQueueWithoutThread::CheckCancel();
    IMainFrame& q = queueMain();
    TLabOrderRegistration& reg = forder->LabRegistration();
    switch (kind) {
    case pkTemplate:
        reg.WebSvcSendOrderTemplate(&q, static_cast<TTemplateProduct*>(product));
        break;
    case pkAlbum:
        reg.WebSvcSendOrderAlbum(&q, static_cast<TAlbumProduct*>(product));
        break;
    default:
        reg.WebSvcSendOrder(&q, product);
        break;
    }
    if (rename)
        ftpPathRename(product);
    reg.WebSvcValidateOrder(&q, product);
}

void TCtrlImgSend::ftpPathRename(TProduct* product)
{
    ftransfer->DirectoryOrFileRename(ftpPath(), product->SentLabOrder()->Numero());
}

void TCtrlImgSend::OrderPaymentSet(TProduct* product)
{
    if (!toLab())
        return;
    status(QStringLiteral("Order payment..."));
    IMainFrame& q = queueMain();
    forder->LabRegistration().WebSvcOrderMakePayment(&q, product);
}

void TCtrlImgSend::SendOrdersEnd()
{
    IMainFrame& q = queueMain();
    fOutput.SendOrdersEnd([] { TMacroPlay::GeneratedFileEnd(); },
                          [this, &q] {
                              if (toLab())
                                  forder->LabRegistration().WebSvcValidateAllOrders(&q);
                          });
}

void TCtrlImgSend::ReceiptPrint()
{
    TReceipt* receipt = receiptOf(forder);
    if (!receipt) {
        LogInfo(QStringLiteral("TCtrlImgSend: no receipt to print"));
        return;
    }
    // The order is registered by now: a receipt that does not print is told,
    // and the sending completes.
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this, receipt] {
        try {
            receipt->print();
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TCtrlImgSend: receipt not printed"), e);
            try {
                fMain->ShowWarning(DefaultTexts().txReceiptNotPrinted.Text(), nullptr);
            } catch (const std::exception& shown) {
                LogError(QStringLiteral("TCtrlImgSend: receipt not printed"), shown);
            }
        }
    });
}

// ------------------------------------------------------------------ on the station

void TCtrlImgSend::ReceiptNumberAhead()
{
    TReceipt* receipt = receiptOf(forder);
    if (!receipt) {
        LogInfo(QStringLiteral("TCtrlImgSend: no receipt to number"));
        return;
    }
    auto give = [this](TReceiptOrder* receiptOrder) {
        if (receiptOrder)
            receiptOrder->Setnumber(fOutput.NextNumCmdGet());
    };
    if (fHasDirectPrint)
        give(receipt->getDirectPrintOrder());
    for (TMediaSaveProduct* product : forder->MediaSavesProducts())
        give(receipt->getOrderByProduct(product));
    if (fHasLabPrint)
        give(receipt->getPrintOrder());
    for (TTemplateProduct* product : forder->TemplateProducts())
        give(receipt->getOrderByProduct(product));
    for (TAlbumProduct* product : forder->AlbumProducts())
        give(receipt->getOrderByProduct(product));
    // The customer takes the receipt to the counter while the staff come.
    if (IsKioskConnectionMode(fMode))
        TThreadTaskQueueWithoutThread::MainThreadSynchro([receipt] { receipt->print(); });
}

bool TCtrlImgSend::StaffAuthorization()
{
    const QString code = queueMain().PasswordForDirectPrintOrBurn();
    if (code.isEmpty()) {
        fNeedAuthorization = false;
        LogDebug(QStringLiteral("TCtrlImgSend: direct print or burn: no password -> no authorization request"));
        return false;
    }
    status(QStringLiteral("Waiting photographer authorization..."));
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this] {
        fNeedAuthorization = false;
        auto resume = [this] {
            fResumeAfterCode = true;
            AsyncSend();
        };
        auto cancelled = [this] {
            if (fNotif)
                fNotif->onCtrlImgSendError(this);
            waitEnd();
        };
        fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupWaitForCode>(fMain, PanelPopupWaitForCode, nullptr,
                                                                        resume, cancelled));
    });
    return true;
}

void TCtrlImgSend::DirectPrintAndBurn()
{
    if (fHasDirectPrint) {
        // A failure goes on to the task's handler, which tells the window.
        forder->SendDirectPrint(fOutput.pathOrdersReadyForImgDirect());
    }
    if (fHasDirectBurn) {
        auto* window = dynamic_cast<TMainNavi*>(fMain);
        auto popup = TCtrlCommonBase::Create<TCtrlPopupCDBurner>(
            fMain, PanelPopupCdBurner, window ? window->CDburnerFactory() : TCtrlPopupCDBurner::TBurnerFactory());
        // Returns once the burn has ended and the popup has closed.
        fMain->popupAdd(popup);
        // An order whose disc was not made is not sent: it stays for a new
        // attempt, which burns again.
        if (!popup->Completed()) {
            LogWarn(QStringLiteral("TCtrlImgSend: direct burn not completed"));
            throw EUser(nullptr, DefaultTexts().txBurnNotCompleted);
        }
    }
}

bool TCtrlImgSend::isPaymentToDo()
{
    if (forder->sendType() == stSave)
        return false;
    Consommateur2* consumer = queueMain().GetWebSvcConsumerFull();
    return consumer && consumer->TypeTarif() == Tarif_TypeTarif::EurosCB;
}

void TCtrlImgSend::PaymentNotify()
{
    if (fNotif)
        fNotif->onCtrlImgSendPayment(this, isPaymentToDo());
}

// ------------------------------------------------------------------ progress

void TCtrlImgSend::ProgressMaxSet(int count)
{
    LogDebugFmt(QStringLiteral("TCtrlImgSend.ProgressMaxSet: cnt=%d"), {count});
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this, count] {
        ProgressBarSendImg->SetValue(0);
        ProgressBarSendImg->SetMax(float(count));
        LabelProgressBarSendImg->SetText(SendProgressPercentText(0, 0));
    });
}

void TCtrlImgSend::ProgressSet(int count)
{
    LogDebugFmt(QStringLiteral("TCtrlImgSend.ProgressSet: cnt=%d"), {count});
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this, count] {
        ProgressBarSendImg->SetValue(float(count));
        LabelProgressBarSendImg->SetText(
            SendProgressPercentText(qint64(ProgressBarSendImg->Value()), qint64(ProgressBarSendImg->Max())));
    });
}

void TCtrlImgSend::ProgressLabelSet(const QString& label)
{
    LogDebugFmt(QStringLiteral("TCtrlImgSend.ProgressLabelSet: lbl=%s"), {label});
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this] {
        LabelProgressBarSendImg->SetText(
            SendProgressPercentText(qint64(ProgressBarSendImg->Value()), qint64(ProgressBarSendImg->Max())));
    });
}

void TCtrlImgSend::ProgressTitleSet(const QString& title)
{
    LogDebugFmt(QStringLiteral("TCtrlImgSend.ProgressTitleSet(%d/%d): title=%s"), {fWVXorderNo, fWVXorderCount, title});
    const QString shown = SendProgressTitle(title, fWVXorderNo, fWVXorderCount);
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this, shown] { GroupBoxSendImgContent->SetText(shown); });
    ProgressMaxSet(100);
}

static void initSendStepResources()
{
    Q_INIT_RESOURCE(send_steps);
}

void RegisterImgSendStep()
{
    initSendStepResources();
    RegisterWaitForCodePopup();
    RegisterStepClass(wsImgSend, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlImgSend>(main, static_cast<TControl*>(page));
    });
}
