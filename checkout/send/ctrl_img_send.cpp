#include "checkout/send/ctrl_img_send.h"

#include "checkout/send/ctrl_popup_cd_burner.h"

#include "checkout/receipt/receipt.h"
#include "checkout/send/send_progress.h"
#include "checkout/send/send_stages.h"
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

// Kept in the account's history long enough for a lab order whose answer
// was lost a moment ago.
constexpr int kHistoryAsked = 100;

QString printsKey(bool direct)
{
    return direct ? QStringLiteral("prints-direct") : QStringLiteral("prints");
}

QString mediaSaveKey(int index)
{
    return QStringLiteral("mediasave-%1").arg(index);
}

// The order cannot be sent again without risking a second lab order.
[[noreturn]] void holdForStaff(const QString& why)
{
    LogError(QStringLiteral("TCtrlImgSend: sending held: ") + why);
    throw EUser(nullptr, DefaultTexts().txSendingHeldForStaff);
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
    StagesResume();
    fFirstProdSent = !forder->IsSentToLabInProgress();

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

std::vector<std::pair<QString, TProduct*>> TCtrlImgSend::stagedProducts() const
{
    std::vector<std::pair<QString, TProduct*>> out;
    if (TTirageProduct* p = forder->GetFirstLabPrintProduct())
        out.emplace_back(printsKey(false), p);
    if (TTirageProduct* p = forder->GetFirstDirectPrintProduct())
        out.emplace_back(printsKey(true), p);
    int i = 0;
    for (TMediaSaveProduct* p : forder->MediaSavesProducts())
        out.emplace_back(mediaSaveKey(i++), p);
    return out;
}

void TCtrlImgSend::StagesResume()
{
    if (!toLab())
        return;
    try {
        fStages.Load(forder->SendStagesPath());
    } catch (const ECancel&) {
        throw;
    } catch (const std::exception& e) {
        holdForStaff(QString::fromUtf8(e.what()));
    }
    fRestored.clear();
    LogDebugFmt(QStringLiteral("TCtrlImgSend: stages of %s: %d"), {fStages.Path(), qint32(fStages.Entries().size())});
    const auto products = stagedProducts();
    // Keys of products the order no longer has.
    std::vector<QString> gone;
    for (const auto& [key, entry] : fStages.Entries())
        if (std::none_of(products.begin(), products.end(), [&](const auto& p) { return p.first == key; }))
            gone.push_back(key);
    for (const QString& key : gone)
        fStages.Drop(key);
    for (const auto& [key, product] : products) {
        TSendStageEntry* entry = fStages.Find(key);
        // This run's own lab orders are in memory already.
        if (!entry || product->SentLabOrder())
            continue;
        if (entry->stage == TSendStage::Registering)
            registrationSettle(key, *entry);
        entry = fStages.Find(key);
        if (!entry || entry->stage < TSendStage::Registered)
            continue;
        auto labOrder = std::make_unique<Commande2>();
        labOrder->SetId(entry->id);
        labOrder->SetNumero(entry->number);
        Commande2* restored = labOrder.get();
        product->SetSentLabOrder(std::move(labOrder));
        fRestored.append(key);
        if (entry->main && !forder->WebSvcFirstLabOrderSent())
            forder->SetWebSvcFirstLabOrderSent(restored);
        LogInfoFmt(QStringLiteral("TCtrlImgSend: Product = %s registered by an earlier attempt as %s (%s)"),
                   {product->DebugLabel(), entry->number, TSendStages::StageName(entry->stage)});
    }
    fStages.Save();
}

void TCtrlImgSend::registrationSettle(const QString& key, TSendStageEntry& entry)
{
    IMainFrame& q = queueMain();
    std::vector<qint32> claimed;
    for (const auto& [other, e] : fStages.Entries())
        if (other != key && e.stage >= TSendStage::Registered)
            claimed.push_back(e.id);
    Consommateur2* consumer = q.GetWebSvcConsumerFull();
    if (!consumer)
        holdForStaff(QStringLiteral("no consumer to look the lab order up"));
    ArrayOfHistoConsoCommande history;
    try {
        history = q.GetWebSvcWVX()->GetConsumerLastOrders(q.GetWebSvcAsker(), consumer->Id(), kHistoryAsked);
    } catch (const ECancel&) {
        throw;
    } catch (const std::exception& e) {
        holdForStaff(QStringLiteral("the history of the account cannot be read: ") + QString::fromUtf8(e.what()));
    }
    std::vector<const HistoConsoCommande2*> rows;
    for (const auto& h : history)
        rows.push_back(h.get());
    const TRegistrationLookup found = RegistrationLookup(entry, rows, kHistoryAsked, claimed);
    switch (found.result) {
    case TRegistrationLookup::Found:
        LogInfoFmt(QStringLiteral("TCtrlImgSend: %s found registered at the laboratory as %s"), {key, found.number});
        entry.stage = TSendStage::Registered;
        entry.id = found.id;
        entry.number = found.number;
        break;
    case TRegistrationLookup::NotRegistered:
        LogInfoFmt(QStringLiteral("TCtrlImgSend: %s never reached the laboratory, sent again"), {key});
        fStages.Drop(key);
        break;
    case TRegistrationLookup::Unsettled:
        holdForStaff(QStringLiteral("%1 posted %2: not settled by the account's history").arg(key, entry.posted));
    }
    fStages.Save();
}

bool TCtrlImgSend::isResumed(TProduct* product, const QString& key)
{
    if (!toLab())
        return false;
    const TSendStageEntry* entry = fStages.Find(key);
    if (!entry || entry->stage == TSendStage::Paid)
        return false;
    LogInfoFmt(QStringLiteral("TCtrlImgSend: Product = %s resumed after its stage %s"),
               {product->DebugLabel(), TSendStages::StageName(entry->stage)});
    return true;
}

void TCtrlImgSend::preparedNamesKeep(const QString& key, std::vector<TImageToTransfer*>& items, QStringList& files)
{
    const TSendStageEntry* entry = fStages.Find(key);
    if (!entry || !fRestored.contains(key))
        return;
    // Registered with other pictures than the order now has: the order
    // changed without its stages being forgotten.
    if (entry->files.size() != files.size())
        holdForStaff(QStringLiteral("%1: %2 pictures registered, %3 prepared")
                         .arg(key)
                         .arg(entry->files.size())
                         .arg(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        if (QFileInfo(files[i]).fileName() == entry->files[i])
            continue;
        items[size_t(i)]->TransferFileRename(entry->files[i]);
        files[i] = items[size_t(i)]->GetFTPFilepath();
    }
}

void TCtrlImgSend::StagedPost(TProduct* product, const QString& key, TReceiptOrder* receiptOrder, bool rename,
                              const QString& ending, const QStringList& files)
{
    const bool kept = toLab();
    TSendStageEntry* found = kept ? fStages.Find(key) : nullptr;
    const TSendStage from = found ? found->stage : TSendStage::None;
    auto reached = [&](TSendStage stage) {
        if (!kept)
            return;
        fStages.Entry(key).stage = stage;
        fStages.Save();
    };
    if (kept && from < TSendStage::Registered) {
        TThreadTaskQueueWithoutThread::CheckCancel();
        Commande2* posted = forder->LabRegistration().LabOrder();
        TSendStageEntry& entry = fStages.Entry(key);
        entry = TSendStageEntry();
        entry.stage = TSendStage::Registering;
        entry.posted = posted && posted->DateCommande() ? posted->DateCommande()->NativeToXS() : QString();
        entry.reference = posted ? posted->Reference() : QString();
        entry.main = forder->WebSvcFirstLabOrderSent() == nullptr;
        for (const QString& f : files)
            entry.files.append(QFileInfo(f).fileName());
        // On disk before the call: a lost answer is looked up, never posted
        // blindly again.
        fStages.Save();
        LabOrderRegister(product, pkProduct);
        entry.id = product->SentLabOrder()->Id();
        entry.number = product->SentLabOrder()->Numero();
        reached(TSendStage::Registered);
    }
    if (kept && rename && from < TSendStage::Renamed) {
        // A rename whose answer was lost has left no folder to rename.
        const bool done = from == TSendStage::Registered && !ftransfer->DirectoryExists(ftpPath()) &&
                          ftransfer->DirectoryExists(product->SentLabOrder()->Numero());
        if (done)
            LogInfoFmt(QStringLiteral("TCtrlImgSend: %s already renamed"), {product->SentLabOrder()->Numero()});
        else
            ftpPathRename(product);
        reached(TSendStage::Renamed);
    }
    if (kept && from < TSendStage::Validated) {
        forder->LabRegistration().WebSvcValidateOrder(&queueMain(), product);
        reached(TSendStage::Validated);
    }
    if (kept && receiptOrder && product->SentLabOrder())
        receiptOrder->Setnumber(product->SentLabOrder()->Numero());
    if (from < TSendStage::FileSent) {
        OrderAsXmlSend(product);
        reached(TSendStage::FileSent);
    }
    if (!ending.isEmpty())
        LogInfo(ending);
    if (from < TSendStage::Paid) {
        OrderPaymentSet(product);
        reached(TSendStage::Paid);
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
    const QString key = printsKey(direct);
    const bool resumed = product->SentLabOrder() && isResumed(product, key);
    if (product->SentLabOrder() && !resumed) {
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
    std::vector<TImageToTransfer*> prepared;
    QStringList files = PrintImagesPrepare(direct, &prepared);
    if (resumed)
        preparedNamesKeep(key, prepared, files);
    // A registered product's pictures are in its own folder already.
    if (!direct && !resumed) {
        status(QStringLiteral("Posting print images..."));
        ImageSend(files);
    } else if (toPackage()) {
        fOutput.zipFileOpen();
    }

    TThreadTaskQueueWithoutThread::CheckCancel();
    forder->LabRegistration().WebSvcInitOrderPrint(&q, product);
    fOrderFile = forder->GenerateLabOrderFile(
        &q, resumed ? forder->WebSvcFirstLabOrderSent() == product->SentLabOrder() : fFirstProdSent);
    fFirstProdSent = false;
    StagedPost(product, key, receiptOrder, !direct,
               direct ? QStringLiteral("TCtrlImgSend: Sending Prints : ENDING Direct Prints")
                      : QStringLiteral("TCtrlImgSend: Sending Prints : ENDING Normal Prints"),
               files);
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
    const QString key = mediaSaveKey(forder->MediaSavesProducts().IndexOf(product));
    const bool resumed = product->SentLabOrder() && isResumed(product, key);
    if (product->SentLabOrder() && !resumed) {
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
    std::vector<TImageToTransfer*> prepared;
    QStringList files = MediaSaveImagesPrepare(product, &prepared);
    if (resumed)
        preparedNamesKeep(key, prepared, files);
    if (atLab && !resumed) {
        status(QStringLiteral("Posting media save images..."));
        ImageSend(files);
    } else if (toPackage()) {
        fOutput.zipFileOpen();
    }
    TThreadTaskQueueWithoutThread::CheckCancel();
    forder->LabRegistration().WebSvcInitOrderMediaSave(&q, product);
    fOrderFile = forder->GenerateLabOrderFile(
        &q, resumed ? forder->WebSvcFirstLabOrderSent() == product->SentLabOrder() : fFirstProdSent);
    fFirstProdSent = false;
    StagedPost(product, key, receiptOrder, atLab, QString(), files);
    ++fWVXorderNo;
}

void TCtrlImgSend::TemplateSend(TTemplateProduct* product)
{
    DesignedSend(product, pkTemplate);
}

void TCtrlImgSend::AlbumSend(TAlbumProduct* product)
{
    DesignedSend(product, pkAlbum);
}

void TCtrlImgSend::DesignedSend(TProduct* product, int kind)
{
    TThreadTaskQueueWithoutThread::CheckCancel();
    if (product->SentLabOrder()) {
        LogInfoFmt(QStringLiteral("TCtrlImgSend: Product = %s already sent"), {product->DebugLabel()});
        ++fWVXorderNo;
        return;
    }
    const bool album = kind == pkAlbum;
    IMainFrame& q = queueMain();
    LogInfoFmt(QStringLiteral("TCtrlImgSend: Sending product = %s"), {product->DebugLabel()});
    TReceipt* receipt = receiptOf(forder);
    TReceiptOrder* receiptOrder = receipt ? receipt->getOrderByProduct(product) : nullptr;
    if (fMode == kcm_kioskLocal)
        product->SetNumCommande(localNumber(receiptOrder, false));
    status(album ? QStringLiteral("Processing Albums...") : QStringLiteral("Processing images templates..."));
    const std::vector<TCustomizedPageBase*> pages = album ? static_cast<TAlbumProduct*>(product)->Pages()
                                                          : static_cast<TTemplateProduct*>(product)->Pages();
    const QStringList files = FramesImagesPrepare(pages);
    if (files.isEmpty())
        throw Exception(album ? QStringLiteral("Album doesn't have Image to send")
                              : QStringLiteral("Template doesn't have Image to send"));
    status(album ? QStringLiteral("Posting Albums...") : QStringLiteral("Posting Templates..."));
    ImageSend(files);
    TThreadTaskQueueWithoutThread::CheckCancel();
    TLabOrderRegistration& reg = forder->LabRegistration();
    if (album) {
        status(QStringLiteral("Generating album %1 order...").arg(product->DebugLabel()));
        reg.WebSvcInitOrderAlbum(&q, static_cast<TAlbumProduct*>(product));
        status(QStringLiteral("Generating order xml file for %1...").arg(product->DebugLabel()));
    } else {
        reg.WebSvcInitOrderTemplate(&q, static_cast<TTemplateProduct*>(product));
    }
    fOrderFile = forder->GenerateLabOrderFile(&q, fFirstProdSent);
    fFirstProdSent = false;
    if (album)
        status(QStringLiteral("Order xml file %1 generated...").arg(fOrderFile));
    postGuarded(product, receiptOrder, [&] { LabOrderPost(product, true, kind); }, QString(), album);
    if (album)
        status(QStringLiteral("Album order sent !"));
    ++fWVXorderNo;
}

// ------------------------------------------------------------------ pictures

QStringList TCtrlImgSend::PrintImagesPrepare(bool direct, std::vector<TImageToTransfer*>* prepared)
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
        if (prepared)
            prepared->push_back(use);
        ProgressSet(++done);
    }
    return files;
}

QStringList TCtrlImgSend::MediaSaveImagesPrepare(TMediaSaveProduct* product, std::vector<TImageToTransfer*>* prepared)
{
    ProgressTitleSet(DefaultTexts().txProcessingPhotos.Text());
    ProgressMaxSet(product->ImgsAvailableCount());
    const auto entries = product->ImgsDataList();
    QStringList files;
    int done = 0;
    for (TImageMediaSaveData* data : *entries) {
        ProgressLabelSet(data->ImageLabel());
        files.append(ImageTransfo(data, false));
        if (prepared)
            prepared->push_back(data);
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
    LabOrderRegister(product, kind);
    if (rename)
        ftpPathRename(product);
    forder->LabRegistration().WebSvcValidateOrder(&queueMain(), product);
}

void TCtrlImgSend::LabOrderRegister(TProduct* product, int kind)
{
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
        // A retry burns only the discs an earlier attempt did not make.
        popup->SetStages(&fStages);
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
