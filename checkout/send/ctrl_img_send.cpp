/*
 * Sends the current order product by product: uploaded to the laboratory, written into a kiosk's
 * local folders or packed into a zip, as the send type and connection mode decide. Opening the
 * step queues AsyncSend; asyncSendDo then tests the connection, settles what earlier attempts
 * left, may stop for a staff code that starts a new run, and walks the products. A product's
 * pictures are prepared and delivered, its lab order file is generated, and StagedPost takes it
 * through its stages. fStages keeps the stage reached, so a retry continues instead of registering
 * twice, while fMode, fOrderFile and fWVXorderNo carry the run's state between methods. The task
 * touches the window's controls through MainThreadSynchro, and the station's own printing and
 * burning come last.
 */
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
#include "foundation/texts/format.h"
#include "labservice/net/http_client.h"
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

// Both limits are shared by the whole process and are read from the sending task while a static
// setter may run on another thread, hence the atomics. The defaults, in milliseconds, are three
// minutes and one minute.
std::atomic<qint64> gImageWaitLimitMs{3 * 60 * 1000};
std::atomic<qint64> gLabSilenceLimitMs{60 * 1000};

// The lab order kinds a post registers.
enum TPostKind { pkProduct, pkTemplate, pkAlbum };

// Joins with a slash unless the folder already ends in either kind of separator: "a" and "b" give
// "a/b", "a\" and "b" give "a\b". An empty folder returns the name alone, so no leading slash
// turns it into a root path.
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

// Null when there is no order, or when its receipt is not a TReceipt. Callers take null as an
// order without a receipt and go on sending.
TReceipt* receiptOf(TPrintOrder* order)
{
    return order ? dynamic_cast<TReceipt*>(order->sendReceipt()) : nullptr;
}

// The account's history is read from its newest lab orders, ten times more
// at each turn, until the lab order is found or the whole history was read.
constexpr int kHistoryAsked = 100;
// With the first constant this bounds the growth: 100, 1000, 10000, 100000, then 1000000 lab
// orders, and no further turn after that.
constexpr int kHistoryMost = 1000000;

// What the laboratory charges for a lab order from its lines and fees;
// negative when it prices a line itself (or the photo book, or a card or
// calendar sent without its unit price).
double expectedAmount(const Commande2* posted, const ArrayOfLigneDeCommande& lines, bool album)
{
    // A negative result means the amount cannot be told from here. StagedPost stores it as it is
    // in the stage entry, so whatever compares amounts later has to treat a negative one as
    // unknown, not as a price.
    if (!posted || album)
        return -1;
    if (const auto* designed = dynamic_cast<const CommandeTemplate2*>(posted); designed && designed->TemplatePU() < 0)
        return -1;
    double amount = 0;
    for (const auto& l : lines) {
        // One line without its own price makes the whole sum meaningless, so the amount is given
        // up at once rather than returned too low.
        if (!l || l->UnitePrix() < 0)
            return -1;
        // The coefficient comes as an integer scaled by 10000: 5000 stands for 0.5. A line without
        // one counts at full price. A unit price of 2, a quantity of 3 and a coefficient of 5000
        // add 2 * 3 * 0.5 = 3.
        const double coefficient = l->CoefficientPrix() ? double(l->CoefficientPrix()->ToFixed4()) / 10000 : 1.0;
        amount += l->UnitePrix() * l->Quantite() * coefficient;
    }
    // The fees are added once per lab order, after the lines. With lines worth 3, a delivery fee
    // of 4 and the other fees at zero, the result is 7.
    return amount + posted->FraisDePort() + posted->FraisDePriseEnCharge() + posted->FraisCD() + posted->FraisIndex();
}

// An order can hold laboratory prints and station prints together. They are posted as two lab
// orders, so each needs a stage record of its own.
QString printsKey(bool direct)
{
    return direct ? QStringLiteral("prints-direct") : QStringLiteral("prints");
}

// The index is the product's position in the order's list, counted from zero, so the first media
// save is "mediasave-0". A stored key finds its product again only while the list keeps its order.
QString mediaSaveKey(int index)
{
    return QStringLiteral("mediasave-%1").arg(index);
}

// What the station itself made for the order: a retry never makes it twice.
const QString kStationPrintsKey = QStringLiteral("station-prints");
const QString kStationBurnKey = QStringLiteral("station-burn");
// The order written whole into the local folders or the offline package:
// a retry (after a disc that did not burn) writes no second order there.
const QString kKeptOnStationKey = QStringLiteral("station-kept");

// Positions start again at zero for each kind, and the prefix keeps template-0 and album-0 apart.
QString templateKey(int index)
{
    return QStringLiteral("template-%1").arg(index);
}

QString albumKey(int index)
{
    return QStringLiteral("album-%1").arg(index);
}

// The order cannot be sent again without risking a second lab order.
[[noreturn]] void holdForStaff(const QString& why)
{
    // The log gets the precise reason while the exception carries a general text for the window.
    // Since this function does not return, callers need no code after the call.
    LogError(QStringLiteral("TCtrlImgSend: sending held: ") + why);
    throw EUser(nullptr, DefaultTexts().txSendingHeldForStaff);
}

// A null product, or one that is not a print product, gives false: the cast yields null in both
// cases.
bool isDirectPrintProduct(TProduct* product)
{
    auto* prints = dynamic_cast<TTirageProduct*>(product);
    return prints && prints->IsDirectPrint();
}

} // namespace

// The shop information is fetched through a callback because fNotif is not set before OnOpen;
// asked earlier, the callback answers null.
TCtrlImgSend::TCtrlImgSend(IMainFrame* main, TControl* page)
    : TCtrlStepBase(main, page),
      fOutput(main, [this]() -> TShopInfo* { return fNotif ? fNotif->ShopInfo() : nullptr; })
{
}

// Once fNotif is cleared, the callback given to fOutput answers null instead of going through the
// main window.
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

void TCtrlImgSend::SetLabSilenceLimit(std::chrono::milliseconds limit)
{
    gLabSilenceLimitMs = limit.count();
}

std::chrono::milliseconds TCtrlImgSend::LabSilenceLimit()
{
    return std::chrono::milliseconds(gLabSilenceLimitMs.load());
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
    LC_BIND(b, ButtonSendImgCancel);
    // The click only sets a flag. labSilence reads it at its next report of a stalled transfer and
    // throws there, on the side of the sending, so a click does not interrupt anything by itself.
    ButtonSendImgCancel->OnClick = [this](TComponent*) {
        LogInfo(QStringLiteral("TCtrlImgSend: cancelled while the laboratory does not answer"));
        fCancelAsked = true;
    };
}

// ------------------------------------------------------------------ step

void TCtrlImgSend::OnOpen(IMainFrame* main)
{
    // The base's open is not called: this step has no navigation to set up,
    // it starts the sending.
    fNeedAuthorization = true;
    // Null when the main frame does not implement the interface, which is why the uses of fNotif
    // below test it first.
    fNotif = dynamic_cast<ICtrlImgSendNotif*>(main);
    forder = main->GetOrder();
    // These flags are read once, at opening, and serve the whole step: the numbering of the
    // receipt, the station's printing and burning, and the wording of a burn failure.
    fHasDirectPrint = forder && forder->HasDirectPrint();
    fHasDirectBurn = forder && forder->HasDirectBurn();
    fHasLabPrint = forder && forder->HasLabPrint();
    const bool mobile = main->KZTdesign() == kztd_mobile;
    const TDefaultTexts& tx = DefaultTexts();
    GroupBoxSendImg->SetText(tx.txSendingOrdersAndImages.Text());
    LabelMainInfoSendImg->SetText(infoText());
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
    // An unchanged scale returns early, so repeated resize events of the same effective size cause
    // no new layout pass.
    if (GroupBoxSendImg->Scale().x() == s && GroupBoxSendImg->Scale().y() == s)
        return;
    GroupBoxSendImg->SetScale(TPointF(s, s));
    // The alignment is taken off while the position is reset and then put back, so that the
    // realign that follows starts from the origin with the new scale.
    GroupBoxSendImg->SetAlign(TAlignLayout::None);
    GroupBoxSendImg->SetPosition(TPointF(0, 0));
    GroupBoxSendImg->SetAlign(TAlignLayout::Client);
    tabControl->Realign();
}

void TCtrlImgSend::StartSend()
{
    // This covers the start and the queueing only. A failure of the sending itself happens later,
    // in the queued task, and is dealt with by AsyncSend.
    try {
        waitStart();
        status(QStringLiteral("Sending..."));
        fMain->WebSvcAddCall([this] { AsyncSend(); });
    } catch (const std::exception& e) {
        // The notification has its own handler: if it throws, the wait must still be ended below,
        // or the step would stay in its waiting state.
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
    // Inside a web-service queue task the queue's own frame is used; outside one, Current() gives
    // null and the step's main frame takes its place.
    IMainFrame* q = TThreadTaskWebSvcQueue::Current();
    return q ? *q : *fMain;
}

// Meaningful only once asyncSendDo has set fMode, and its answer can change during connectionTest,
// which may turn kcm_userOffline into kcm_userOnline. Stages, upload folders, renaming and payment
// all hang on this test.
bool TCtrlImgSend::toLab() const
{
    return forder->sendType() == stUpload && (fMode == kcm_userOnline || fMode == kcm_kioskOnline);
}

// Exclusive with toLab: a saved order is not an upload, and kcm_kioskOffline is not an online
// mode. In kcm_kioskLocal with an upload order both are false, and files go to the local folders.
bool TCtrlImgSend::toPackage() const
{
    return forder->sendType() == stSave || fMode == kcm_kioskOffline;
}

QString TCtrlImgSend::ftpPath()
{
    // The folder an earlier attempt began to fill, whatever the order's
    // date says now.
    if (toLab() && !fStages.UploadFolder().isEmpty())
        return fStages.UploadFolder();
    IMainFrame& q = queueMain();
    // The full consumer is preferred, then the one known from the start. With neither, the id
    // stays 0 and the path is built from that.
    qint32 consumerId = 0;
    if (Consommateur2* full = q.GetWebSvcConsumerFull())
        consumerId = full->Id();
    else if (KZTconsumer2* boot = q.GetWebSvcConsumerBoot())
        consumerId = boot->Id();
    return forder->ftpPathGet(consumerId);
}

// Body of the queued task, and also what an accepted staff code calls. It turns whatever
// asyncSendDo throws into a notification and an end of the wait, so nothing escapes to the queue
// from the sending itself.
void TCtrlImgSend::AsyncSend()
{
    // A run queued by an accepted staff code keeps the flag cleared, so it
    // neither numbers nor asks again.
    if (!fResumeAfterCode)
        fNeedAuthorization = true;
    fResumeAfterCode = false;
    fCancelAsked = false;
    fLabSilent = false;
    fSilenceShown = -1;
    // Stays false both on failure and when the run stops to wait for a staff code. In the second
    // case the wait is deliberately not ended here: the popup's callbacks either start a new run
    // or end it.
    bool sent = false;
    try {
        // The scope lasts for asyncSendDo only. While it lives, labSilence is told how long a
        // transfer has been idle and may give up by throwing.
        THttpClient::TStallScope silence([this](std::chrono::milliseconds idle) { labSilence(idle); });
        sent = asyncSendDo();
    } catch (const std::exception& caught) {
        ftransfer.reset();
        // Given up on a silent laboratory: told, the order kept for a new
        // attempt (a Cancel pressed meanwhile goes back quietly).
        const EUser silent(nullptr, DefaultTexts().txLabSilentOrderKept);
        // labSilence throws a textless ECancel both for a pressed Cancel and for a laboratory that
        // stayed silent too long. fLabSilent tells them apart: only the second is replaced by a
        // message for the customer.
        const std::exception& e = fLabSilent ? silent : caught;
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

// One complete attempt. It returns false when a staff popup has been opened and a later run must
// take over, true when the order is delivered, and throws otherwise. Since a run may be repeated
// from the top, each part has to recognise what was already done.
bool TCtrlImgSend::asyncSendDo()
{
    IMainFrame& q = queueMain();
    // What a failed run left.
    fOutput.zipFileCancel();
    fOutput.NewSending();
    // The order and the mode are read again on each run, because either may differ from what it
    // was when the step was opened or when a previous attempt ran.
    forder = q.GetOrder();
    fMode = q.KVConnectionMode();
    fWVXorderCount = 0;
    fWVXorderNo = 0;
    ftransfer.reset();
    // kcm_userOffline gets a transfer too: connectionTest below either brings the account back
    // online or throws. Saved orders, kcm_kioskLocal and kcm_kioskOffline get none, and so skip
    // the connection test.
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
    // A release given by the staff holds for this run only.
    struct TReleaseEnd {
        bool& released;
        ~TReleaseEnd() { released = false; }
    } releaseEnd{fStaffRelease};
    // False means the staff have been asked for a release code. The transfer is dropped, and the
    // run started by the code builds a new one.
    if (!StagesResume()) {
        ftransfer.reset();
        return false;
    }
    fFirstProdSent = !forder->IsSentToLabInProgress();
    // The marker is looked up only for an order uploaded without the laboratory. A saved package
    // is made again each time, and towards the laboratory each product has its own stages instead.
    const TSendStageEntry* kept = toLab() || forder->sendType() != stUpload ? nullptr : fStages.Find(kKeptOnStationKey);
    const bool keptAlready = kept && kept->stage == TSendStage::Paid;

    // Must come before the staff popup opens, since the customer goes to the counter with the
    // numbers. Once a code has been accepted fNeedAuthorization is false, so the next run does not
    // draw a second set of numbers.
    if (fFirstProdSent && !keptAlready && HasDirectPrintOrBurn() && fNeedAuthorization)
        ReceiptNumberAhead();
    // StaffAuthorization returns true when the popup is open. Nothing has been sent at this point,
    // so ending the run and starting again after the code repeats only the checks.
    if (HasDirectPrintOrBurn() && fNeedAuthorization && StaffAuthorization()) {
        ftransfer.reset();
        return false;
    }

    // Total shown in the progress title. Two templates, one album and one media save make 4;
    // laboratory prints and direct prints add one each, whatever the number of pictures, giving 6.
    fWVXorderCount = int(forder->TemplateProducts().size() + forder->AlbumProducts().size() +
                         size_t(forder->MediaSavesProducts().Count()));
    fWVXorderNo = 0;
    const bool hasPrints = forder->TirageProducts().Count() > 0;
    if (hasPrints)
        fWVXorderCount += (forder->GetFirstDirectPrintProduct() ? 1 : 0) + (forder->GetFirstLabPrintProduct() ? 1 : 0);
    // An order already written on the station skips the delivery but still goes through the
    // receipt and the printing or burning below, which is what such a retry is for.
    if (keptAlready)
        keptOnStationResume();
    else
        productsSend();
    // Before what is made on the station: a disc that fails to burn leaves
    // the customer a receipt naming what was sent.
    if (IsKioskConnectionMode(fMode))
        ReceiptPrint(false);
    // Runs on the main thread because it creates a popup. A failure thrown inside has to reach
    // AsyncSend, so the order is not announced as sent.
    if (HasDirectPrintOrBurn())
        TThreadTaskQueueWithoutThread::MainThreadSynchro([this] { DirectPrintAndBurn(); });
    status(forder->sendType() == stSave ? QStringLiteral("Order saved !") : QStringLiteral("Order posted !"));
    ftransfer.reset();
    PaymentNotify();
    return true;
}

// Prints have two fixed receipt orders, one for direct prints and one for laboratory prints; other
// products are looked up individually. Null when the order has no receipt.
TReceiptOrder* TCtrlImgSend::receiptOrderOf(TProduct* product) const
{
    TReceipt* receipt = receiptOf(forder);
    if (!receipt)
        return nullptr;
    if (auto* prints = dynamic_cast<TTirageProduct*>(product))
        return prints->IsDirectPrint() ? receipt->getDirectPrintOrder() : receipt->getPrintOrder();
    return receipt->getOrderByProduct(product);
}

// Rebuilds what productsSend would have left behind, without writing any file: the progress
// position, the numbers on the receipt and the folder of the direct copies. It relies on the
// products having kept the number they were given.
void TCtrlImgSend::keptOnStationResume()
{
    LogInfo(QStringLiteral("TCtrlImgSend: the order was written on the station by an earlier attempt"));
    // The counter is put at its end, so progress titles show the products as done.
    fWVXorderNo = fWVXorderCount;
    // The receipt made again by the recap names the order as it was written.
    for (const auto& [key, product] : stagedProducts())
        if (TReceiptOrder* receiptOrder = receiptOrderOf(product); receiptOrder && !product->NumCommande().isEmpty())
            receiptOrder->Setnumber(product->NumCommande());
    // The copies of what the station prints go where its number says.
    if (TTirageProduct* direct = forder->GetFirstDirectPrintProduct(); direct && !direct->NumCommande().isEmpty())
        fOutput.SetPathDirectCopies(direct->NumCommande());
}

// Laboratory work goes first and the station's own work last: laboratory prints, media saves not
// burnt here, templates, albums, then direct burns and direct prints. If something fails on the
// way, the exception leaves before the end steps and before the marker of a kept order is written.
void TCtrlImgSend::productsSend()
{
    const bool hasPrints = forder->TirageProducts().Count() > 0;
    TMacroPlay::GeneratedFileStart();

    if (hasPrints) {
        LogInfo(QStringLiteral("TCtrlImgSend: Sending Prints (not direct) : BEGIN"));
        PrintsSend(false);
    }
    // The same list is walked twice. MediaSaveSend returns at once for a product whose kind of
    // burn does not match its argument, so each product is handled in exactly one of the two
    // passes.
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
    // Comes after the last product, because it closes the list of generated files and, towards the
    // laboratory, validates the orders as a group.
    SendOrdersEnd();
    if (!toLab() && forder->sendType() == stUpload && IsKioskConnectionMode(fMode)) {
        // Offline, only the station's own prints have a folder: the others
        // keep the receipt's number all the same.
        for (const auto& [key, product] : stagedProducts())
            if (TReceiptOrder* receiptOrder = receiptOrderOf(product); receiptOrder && product->NumCommande().isEmpty())
                product->SetNumCommande(receiptOrder->number());
        // Written only when the products and SendOrdersEnd have gone through. Set earlier, it
        // would make a retry skip products that were never written.
        fStages.Entry(kKeptOnStationKey).stage = TSendStage::Paid;
        fStages.Save();
    }
}

// Checks the file transfer first, then the web service and the account. On failure the sending
// stops before any product is touched, and an account that was online is announced as offline.
void TCtrlImgSend::connectionTest()
{
    IMainFrame& q = queueMain();
    const TKVConnectionMode was = fMode;
    try {
        status(QStringLiteral("Testing http transfer..."));
        ftransfer->CheckConnec();
        status(QStringLiteral("Testing web service..."));
        // The consumer is fetched again from the service, not taken from memory, to show both that
        // the service answers and that the login still leads to the same account.
        std::unique_ptr<KZTconsumer2> now =
            q.GetWebSvcWVX()->GetKZTconsumerByLogin(q.GetWebSvcAsker(), q.GetWebSvcAskerClearLogin());
        Photographe2* shop = q.GetWebSvcPhotographer();
        KZTconsumer2* boot = q.GetWebSvcConsumerBoot();
        // The fresh consumer must have the id of the one known since the start and belong to the
        // same photographer. Otherwise the order would go to an account other than the one it was
        // prepared for.
        if (!now || !shop || !boot || now->PhotographeId() != shop->Id() || now->Id() != boot->Id())
            throw ESystem(QStringLiteral("Web service available but consumer account has changed"));
        // A customer who was offline and now reaches the server goes on in this same run: fMode is
        // changed as well as announced, because toLab and the delivery switches read it.
        if (was == kcm_userOffline) {
            if (fNotif)
                fNotif->onCtrlImgSendChangeConnectionMode(this, kcm_userOnline);
            fMode = kcm_userOnline;
        }
    } catch (const ECancel&) {
        // A cancel passes unchanged. Handled below, it would switch the account to offline and be
        // reported as an unavailable server.
        throw;
    } catch (const std::exception& e) {
        // Only an online customer account changes its mode here; a kiosk keeps its own. An error
        // while announcing the change is logged, so that it does not hide the message about the
        // server.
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

// Gives a product its local number and points fOutput at the matching folders. Both belong
// together: the pictures and the lab order file written afterwards go to the paths set here.
QString TCtrlImgSend::localNumber(TReceiptOrder* receiptOrder, bool direct)
{
    // A number already on the receipt, drawn by ReceiptNumberAhead for instance, is used again,
    // because the customer may hold it on paper. With "57" on the receipt the folder is made for
    // "57"; with none, the next number is drawn and written back to the receipt.
    const bool numbered = receiptOrder && !receiptOrder->number().isEmpty();
    const QString number = numbered ? receiptOrder->number() : fOutput.NextNumCmdGet();
    if (receiptOrder && !numbered)
        receiptOrder->Setnumber(number);
    // Offline, the lab order file goes into the package: only the copies of
    // what the station prints stay here, outside the folders the companion
    // takes as orders.
    if (direct && fMode == kcm_kioskOffline)
        fOutput.SetPathDirectCopies(number);
    else
        fOutput.SetPathOrderReadyForWithCmdNum(direct, number);
    return number;
}

// Pairs each product with the key of its stage record. The keys must be the ones PrintsSend,
// MediaSaveSend and DesignedSend compute, or a registered product would not be found again and its
// record would be dropped as belonging to nothing.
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
    i = 0;
    for (TTemplateProduct* p : forder->TemplateProducts())
        out.emplace_back(templateKey(i++), p);
    i = 0;
    for (TAlbumProduct* p : forder->AlbumProducts())
        out.emplace_back(albumKey(i++), p);
    return out;
}

// Reads the stages an earlier attempt left and brings the products back to that state before
// anything is sent. Returns false when a staff release has been asked for, in which case the run
// must stop.
bool TCtrlImgSend::StagesResume()
{
    try {
        // A package saved on a drive keeps nothing: it is made whole each time.
        fStages.Load(forder->sendType() == stSave ? QString() : forder->SendStagesPath());
    } catch (const ECancel&) {
        throw;
    } catch (const std::exception& e) {
        // Without a readable record it is not known whether a product was already registered, so
        // the order is held rather than posted again.
        holdForStaff(QString::fromUtf8(e.what()));
    }
    // Away from the laboratory nothing was registered, so there are no lab orders to restore. The
    // stages are loaded all the same: the marker of a kept order and those of the station's prints
    // and discs are read from them.
    if (!toLab())
        return true;
    fRestored.clear();
    LogDebugFmt(QStringLiteral("TCtrlImgSend: stages of %s: %d"), {fStages.Path(), qint32(fStages.Entries().size())});
    const auto products = stagedProducts();
    // Keys of products the order no longer has.
    std::vector<QString> gone;
    // The station's three markers belong to no product and are spared. Keys are collected first
    // and dropped in a second loop, so the container is not changed while it is being walked.
    for (const auto& [key, entry] : fStages.Entries())
        if (key != kStationPrintsKey && key != kStationBurnKey && key != kKeptOnStationKey && std::none_of(products.begin(), products.end(), [&](const auto& p) { return p.first == key; }))
            gone.push_back(key);
    for (const QString& key : gone)
        fStages.Drop(key);
    for (const auto& [key, product] : products) {
        TSendStageEntry* entry = fStages.Find(key);
        // This run's own lab orders are in memory already.
        if (!entry || product->SentLabOrder())
            continue;
        // Registering means the call was begun and its answer never recorded, so the laboratory
        // may or may not have the order. That has to be settled before anything else is done with
        // the product.
        if (entry->stage == TSendStage::Registering && !registrationSettle(key, *entry))
            return false;
        // Looked up a second time because registrationSettle may have dropped the entry, which
        // leaves the earlier pointer unusable. A dropped entry means the product is sent from the
        // beginning.
        entry = fStages.Find(key);
        if (!entry || entry->stage < TSendStage::Registered)
            continue;
        auto labOrder = std::make_unique<Commande2>();
        labOrder->SetId(entry->id);
        labOrder->SetNumero(entry->number);
        Commande2* restored = labOrder.get();
        product->SetSentLabOrder(std::move(labOrder));
        fRestored.append(key);
        // The order's first lab order is the one whose entry was saved with main set. It points to
        // the object the product now owns, and one already known is not replaced.
        if (entry->main && !forder->WebSvcFirstLabOrderSent())
            forder->SetWebSvcFirstLabOrderSent(restored);
        LogInfoFmt(QStringLiteral("TCtrlImgSend: Product = %s registered by an earlier attempt as %s (%s)"),
                   {product->DebugLabel(), entry->number, TSendStages::StageName(entry->stage)});
    }
    fStages.Save();
    return true;
}

// Asks the laboratory for the account's latest lab orders and looks for the one this entry
// describes, widening the search until something matches or there is nothing older to read. Only
// reads; the decision is taken by registrationSettle.
TRegistrationLookup TCtrlImgSend::historyLookup(const QString& key, const TSendStageEntry& entry)
{
    IMainFrame& q = queueMain();
    // Lab orders already attached to other products are passed along as taken, so that two similar
    // products of the same order are not both matched to one registration.
    std::vector<qint32> claimed;
    for (const auto& [other, e] : fStages.Entries())
        if (other != key && e.stage >= TSendStage::Registered)
            claimed.push_back(e.id);
    Consommateur2* consumer = q.GetWebSvcConsumerFull();
    if (!consumer) {
        LogError(QStringLiteral("TCtrlImgSend: no consumer to look the lab order up"));
        return {};
    }
    // An account with 250 lab orders is asked for 100 and returns 100, so there may be more; asked
    // for 1000 it returns 250, fewer than asked, and the search ends there with the whole history
    // read.
    for (int asked = kHistoryAsked;; asked *= 10) {
        ArrayOfHistoConsoCommande history;
        try {
            history = q.GetWebSvcWVX()->GetConsumerLastOrders(q.GetWebSvcAsker(), consumer->Id(), asked);
        } catch (const ECancel&) {
            throw;
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TCtrlImgSend: the history of the account cannot be read"), e);
            return {};
        }
        // Plain pointers into history, which is made anew at each turn: they are good for this
        // lookup only.
        std::vector<const HistoConsoCommande2*> rows;
        for (const auto& h : history)
            rows.push_back(h.get());
        const TRegistrationLookup found = RegistrationLookup(entry, rows, asked, claimed);
        LogInfoFmt(QStringLiteral("TCtrlImgSend: %s looked up among %d lab orders: %d candidates"),
                   {key, qint32(rows.size()), qint32(found.matches)});
        // Three ways to stop: a candidate was found, the answer was shorter than the request and
        // so complete, or the upper bound was reached.
        if (found.matches > 0 || int(rows.size()) < asked || asked >= kHistoryMost)
            return found;
    }
}

// Turns a registration with an unknown outcome into a known one. Found sets the entry to
// Registered with the laboratory's id and number, NotRegistered drops it, and Unsettled either
// stops the run for a staff code (false) or holds the order by throwing.
bool TCtrlImgSend::registrationSettle(const QString& key, TSendStageEntry& entry)
{
    TRegistrationLookup found = historyLookup(key, entry);
    // The staff's answer counts only where the history could not decide. A lookup that gives a
    // clear result is followed even when a release was given.
    if (found.result == TRegistrationLookup::Unsettled && fStaffRelease) {
        // The staff looked at the laboratory's orders themselves.
        if (staffSendsAgain(key))
            found.result = TRegistrationLookup::NotRegistered;
    }
    switch (found.result) {
    case TRegistrationLookup::Found:
        LogInfoFmt(QStringLiteral("TCtrlImgSend: %s found registered at the laboratory as %s"), {key, found.number});
        entry.stage = TSendStage::Registered;
        entry.id = found.id;
        entry.number = found.number;
        break;
    case TRegistrationLookup::NotRegistered:
        LogInfoFmt(QStringLiteral("TCtrlImgSend: %s never reached the laboratory, sent again"), {key});
        // The reference to the entry must not be used after this line. The caller finds the key
        // gone and the product is posted like a new one.
        fStages.Drop(key);
        break;
    case TRegistrationLookup::Unsettled:
        // Released behind the staff code: the run queued by the code looks
        // again, then asks the staff.
        if (!fStaffRelease && StaffRelease())
            return false;
        holdForStaff(QStringLiteral("%1 posted %2: not settled by the account's history").arg(key, entry.posted));
    }
    fStages.Save();
    return true;
}

// False means no code is set up, so nobody could release the order here and the caller holds it.
// True means the popup is open and the current run has to end.
bool TCtrlImgSend::StaffRelease()
{
    const QString code = queueMain().PasswordForDirectPrintOrBurn();
    if (code.isEmpty())
        return false;
    status(QStringLiteral("Waiting photographer release..."));
    staffCodeAsk(true);
    return true;
}

// Serves both the authorization before printing or burning and the release of a held order. The
// caller returns right after it; what follows depends on which callback the popup calls.
void TCtrlImgSend::staffCodeAsk(bool release)
{
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this, release] {
        // The staff are there: the code is not asked again in this sending.
        fNeedAuthorization = false;
        // Both flags are set before the new run starts. fResumeAfterCode makes AsyncSend leave
        // fNeedAuthorization cleared, and fStaffRelease lets registrationSettle put its question
        // to the staff.
        auto resume = [this, release] {
            fStaffRelease = release;
            fResumeAfterCode = true;
            AsyncSend();
        };
        // The run that opened the popup ended without closing the wait, so a refusal has to close
        // it here, after telling the window that the sending did not succeed.
        auto cancelled = [this] {
            if (fNotif)
                fNotif->onCtrlImgSendError(this);
            waitEnd();
        };
        fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupWaitForCode>(fMain, PanelPopupWaitForCode, nullptr,
                                                                        resume, cancelled));
    });
}

// Puts a yes or no question on the main thread and waits for the answer on the task's side. Only a
// yes returns true; it allows a product to be posted again although its earlier registration is
// still unknown.
bool TCtrlImgSend::staffSendsAgain(const QString& key)
{
    // 0 is unanswered, 1 yes, 2 no. The value is shared with the callbacks, so an answer that
    // comes after this wait was left still writes to live memory.
    auto answer = std::make_shared<std::atomic<int>>(0);
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this, answer] {
        fMain->ConfirmYesNo(DefaultTexts().txSendingHeldRelease.Text(), [answer] { *answer = 1; },
                            [answer] { *answer = 2; }, mps_std);
    });
    // Polls twenty times a second and checks for a cancel at each turn, so an unanswered question
    // does not keep the task waiting through a cancel.
    while (*answer == 0) {
        TThreadTaskQueueWithoutThread::CheckCancel();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    LogInfoFmt(QStringLiteral("TCtrlImgSend: %s: the staff %s"),
               {key, *answer == 1 ? QStringLiteral("send it again") : QStringLiteral("keep it held")});
    return *answer == 1;
}

// Tells a product that has stages left from one that is finished. Callers ask it for a product
// that already has a lab order: true means continue it, false means it is done and can be skipped.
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

// The laboratory knows a registered product by the file names it was posted with, and a new
// preparation may give other names. This puts the old names back, pairing by position, so items,
// files and the stored names must be in the same order. Products not restored from an earlier
// attempt are left alone.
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
        // Registered as "a1.jpg" and prepared now as "a2.jpg", the item is renamed to "a1.jpg".
        // The path is then read back from the item, so that the list names the renamed file.
        items[size_t(i)]->TransferFileRename(entry->files[i]);
        files[i] = items[size_t(i)]->GetFTPFilepath();
    }
}

// Takes one product from registration to payment, saving after each step, so a retry enters at the
// first step not yet recorded. Towards the laboratory the order is register, rename the folder,
// validate, send the file, pay. Elsewhere nothing is recorded and only the lab order file is
// written. The lab order must already have been initialised and fOrderFile generated.
void TCtrlImgSend::StagedPost(TProduct* product, const QString& key, TReceiptOrder* receiptOrder, bool rename,
                              const QString& ending, const QStringList& files, int kind)
{
    const bool kept = toLab();
    TSendStageEntry* found = kept ? fStages.Find(key) : nullptr;
    // The stage as it was on entry. It is not updated as the steps advance, so it decides which
    // steps to skip; the tests below rely on the stages comparing in the order in which they are
    // reached.
    const TSendStage from = found ? found->stage : TSendStage::None;
    auto reached = [&](TSendStage stage) {
        if (!kept)
            return;
        fStages.Entry(key).stage = stage;
        fStages.Save();
    };
    if (kept && from < TSendStage::Registered) {
        TThreadTaskQueueWithoutThread::CheckCancel();
        // The entry describes the order about to be posted by its date, reference and expected
        // amount. Should the answer be lost, this is what the account's history is searched with.
        Commande2* posted = forder->LabRegistration().LabOrder();
        TSendStageEntry& entry = fStages.Entry(key);
        entry = TSendStageEntry();
        entry.stage = TSendStage::Registering;
        entry.posted = posted && posted->DateCommande() ? posted->DateCommande()->NativeToXS() : QString();
        entry.reference = posted ? posted->Reference() : QString();
        entry.amount = expectedAmount(posted, forder->LabRegistration().LabOrderLines(), kind == pkAlbum);
        // True for the first lab order of this order. StagesResume uses it to restore which one
        // was first after a restart.
        entry.main = forder->WebSvcFirstLabOrderSent() == nullptr;
        for (const QString& f : files)
            entry.files.append(QFileInfo(f).fileName());
        // On disk before the call: a lost answer is looked up, never posted
        // blindly again.
        fStages.Save();
        // The id and number exist only once this call has returned. Until the next save the record
        // on disk still says Registering, so a break here leads to a lookup at the next attempt.
        LabOrderRegister(product, kind);
        entry.id = product->SentLabOrder()->Id();
        entry.number = product->SentLabOrder()->Numero();
        reached(TSendStage::Registered);
    }
    // The pictures were uploaded to a folder named before the number was known. The rename gives
    // that folder the laboratory's number, and it frees the old name for the next product's
    // upload.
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
    // Reached with or without a rename: products whose pictures were not uploaded go straight from
    // Registered to Validated.
    if (kept && from < TSendStage::Validated) {
        forder->LabRegistration().WebSvcValidateOrder(&queueMain(), product);
        reached(TSendStage::Validated);
    }
    // Done on resumed products too, so a receipt made again gets the laboratory's number in place
    // of a local one. That change is what later makes ReceiptPrint print again.
    if (kept && receiptOrder && product->SentLabOrder())
        receiptOrder->Setnumber(product->SentLabOrder()->Numero());
    // Comes after the rename, because for uploaded products the file goes into the folder that
    // bears the lab order's number.
    if (from < TSendStage::FileSent) {
        OrderAsXmlSend(product);
        reached(TSendStage::FileSent);
    }
    if (!ending.isEmpty())
        LogInfo(ending);
    // Last, so that Paid means the product is finished: isResumed takes that stage as nothing left
    // to do.
    if (from < TSendStage::Paid) {
        OrderPaymentSet(product);
        reached(TSendStage::Paid);
    }
}

// All the prints of one kind form a single lab order. Laboratory prints have their pictures
// uploaded, while direct prints are only prepared here and printed later by DirectPrintAndBurn.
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
    // Already finished: no picture is prepared, but the receipt's number, the local folder and the
    // progress counter are still brought to where a real sending would have left them.
    if (product->SentLabOrder() && !resumed) {
        // A receipt made again (after a restart) names the lab order too.
        if (toLab() && receiptOrder)
            receiptOrder->Setnumber(product->SentLabOrder()->Numero());
        // Its local folder is the one it was given, whatever the receipt now says.
        if (direct && !product->NumCommande().isEmpty())
            fOutput.SetPathOrderReadyForWithCmdNum(true, product->NumCommande());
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
    // The paths and the items come back in step with each other, which preparedNamesKeep needs to
    // match them by position.
    QStringList files = PrintImagesPrepare(direct, &prepared);
    if (resumed)
        preparedNamesKeep(key, prepared, files);
    // A registered product's pictures are in its own folder already.
    if (!direct && !resumed) {
        status(QStringLiteral("Posting print images..."));
        ImageSend(files);
    } else if (toPackage()) {
        // ImageSend opens the package itself. Where it is skipped, the package has to be opened
        // here, since the lab order file is added to it later.
        fOutput.zipFileOpen();
    }

    TThreadTaskQueueWithoutThread::CheckCancel();
    // Fills the registration that the order file and StagedPost work from. It is shared by the
    // whole order, so each product must be initialised, written and posted before the next one
    // starts.
    forder->LabRegistration().WebSvcInitOrderPrint(&q, product);
    // The flag says whether this is the order's first lab order. A resumed product cannot trust
    // fFirstProdSent, which speaks of this run, so it is compared with the first lab order on
    // record.
    fOrderFile = forder->GenerateLabOrderFile(
        &q, resumed ? forder->WebSvcFirstLabOrderSent() == product->SentLabOrder() : fFirstProdSent);
    fFirstProdSent = false;
    // No rename for direct prints: their pictures were not uploaded, so no folder is waiting for a
    // number.
    StagedPost(product, key, receiptOrder, !direct,
               direct ? QStringLiteral("TCtrlImgSend: Sending Prints : ENDING Direct Prints")
                      : QStringLiteral("TCtrlImgSend: Sending Prints : ENDING Normal Prints"),
               files, pkProduct);
    ++fWVXorderNo;
}

// Handles one media save in the pass that fits its kind of burn. A disc burnt on the station may
// still need a label or index from the laboratory, so the place of the burn and the need for an
// upload are tested separately.
void TCtrlImgSend::MediaSaveSend(TMediaSaveProduct* product, bool direct)
{
    TThreadTaskQueueWithoutThread::CheckCancel();
    // In the other pass this product is skipped before anything is counted or numbered, so it does
    // not advance the progress twice.
    if (product->IsDirectBurn() != direct)
        return;
    IMainFrame& q = queueMain();
    TReceipt* receipt = receiptOf(forder);
    TReceiptOrder* receiptOrder = receipt ? receipt->getOrderByProduct(product) : nullptr;
    // Decides whether pictures go to the laboratory, and with that whether there is a folder to
    // rename later.
    const bool atLab = product->HasLabBurnOrLabelIndex();
    const QString key = mediaSaveKey(forder->MediaSavesProducts().IndexOf(product));
    const bool resumed = product->SentLabOrder() && isResumed(product, key);
    if (product->SentLabOrder() && !resumed) {
        if (toLab() && receiptOrder)
            receiptOrder->Setnumber(product->SentLabOrder()->Numero());
        if (!atLab && !product->NumCommande().isEmpty())
            fOutput.SetPathOrderReadyForWithCmdNum(true, product->NumCommande());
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
    // A disc made wholly on the station uploads nothing, but its lab order file may still go into
    // a package, which is opened here for that.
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
    // Media saves are registered by the general call, the same one as prints, hence pkProduct.
    StagedPost(product, key, receiptOrder, atLab, QString(), files, pkProduct);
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

// Common path of templates and albums. The kind must agree with the product's real type, because
// the casts below are static and are not checked.
void TCtrlImgSend::DesignedSend(TProduct* product, int kind)
{
    TThreadTaskQueueWithoutThread::CheckCancel();
    const bool album = kind == pkAlbum;
    const QString key = album ? albumKey(forder->AlbumsProducts().IndexOf(static_cast<TAlbumProduct*>(product)))
                              : templateKey(forder->TemplatesProducts().IndexOf(static_cast<TTemplateProduct*>(product)));
    const bool resumed = product->SentLabOrder() && isResumed(product, key);
    TReceipt* receipt = receiptOf(forder);
    TReceiptOrder* receiptOrder = receipt ? receipt->getOrderByProduct(product) : nullptr;
    if (product->SentLabOrder() && !resumed) {
        if (toLab() && receiptOrder)
            receiptOrder->Setnumber(product->SentLabOrder()->Numero());
        LogInfoFmt(QStringLiteral("TCtrlImgSend: Product = %s already sent"), {product->DebugLabel()});
        ++fWVXorderNo;
        return;
    }
    IMainFrame& q = queueMain();
    LogInfoFmt(QStringLiteral("TCtrlImgSend: Sending product = %s"), {product->DebugLabel()});
    if (fMode == kcm_kioskLocal)
        product->SetNumCommande(localNumber(receiptOrder, false));
    status(album ? QStringLiteral("Processing Albums...") : QStringLiteral("Processing images templates..."));
    const std::vector<TCustomizedPageBase*> pages = album ? static_cast<TAlbumProduct*>(product)->Pages()
                                                          : static_cast<TTemplateProduct*>(product)->Pages();
    std::vector<TImageToTransfer*> prepared;
    QStringList files = FramesImagesPrepare(pages, &prepared);
    // A template or album without a picture to send is an error and stops the whole sending before
    // anything of this product is uploaded or registered.
    if (files.isEmpty())
        throw Exception(album ? QStringLiteral("Album doesn't have Image to send")
                              : QStringLiteral("Template doesn't have Image to send"));
    if (resumed) {
        // The pictures are prepared again even though the laboratory has them, because the order
        // file is generated from these items. Only their names are brought back to the registered
        // ones.
        preparedNamesKeep(key, prepared, files);
    } else {
        status(album ? QStringLiteral("Posting Albums...") : QStringLiteral("Posting Templates..."));
        ImageSend(files);
    }
    TThreadTaskQueueWithoutThread::CheckCancel();
    TLabOrderRegistration& reg = forder->LabRegistration();
    if (album) {
        status(QStringLiteral("Generating album %1 order...").arg(product->DebugLabel()));
        reg.WebSvcInitOrderAlbum(&q, static_cast<TAlbumProduct*>(product));
        status(QStringLiteral("Generating order xml file for %1...").arg(product->DebugLabel()));
    } else {
        reg.WebSvcInitOrderTemplate(&q, static_cast<TTemplateProduct*>(product));
    }
    fOrderFile = forder->GenerateLabOrderFile(
        &q, resumed ? forder->WebSvcFirstLabOrderSent() == product->SentLabOrder() : fFirstProdSent);
    fFirstProdSent = false;
    if (album)
        status(QStringLiteral("Order xml file %1 generated...").arg(fOrderFile));
    StagedPost(product, key, receiptOrder, true, QString(), files, kind);
    if (album)
        status(QStringLiteral("Album order sent !"));
    ++fWVXorderNo;
}

// ------------------------------------------------------------------ pictures

QStringList TCtrlImgSend::PrintImagesPrepare(bool direct, std::vector<TImageToTransfer*>* prepared)
{
    ProgressTitleSet(DefaultTexts().txProcessingPhotos.Text());
    // The pictures of the wanted kind are gathered first, so the progress bar knows its total
    // before the slow work begins.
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
        // For prints the crop argument is the kind itself: forced for direct prints, not for those
        // the laboratory makes.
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
    // The list is held in a local for the length of the loop, so the pictures walked through stay
    // reachable while they are prepared.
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

QStringList TCtrlImgSend::FramesImagesPrepare(const std::vector<TCustomizedPageBase*>& pages,
                                              std::vector<TImageToTransfer*>* prepared)
{
    ProgressTitleSet(DefaultTexts().txProcessingPhotos.Text());
    std::vector<TCustomizedFrame*> frames;
    for (TCustomizedPageBase* page : pages)
        for (TCustomizedFrame* frame : page->Frames())
            if (frame->isToSendToWVXlab())
                frames.push_back(frame);
    // Progress counts frames, not files. Three frames, one of them with a clip-art border, give a
    // maximum of 3 but four files.
    ProgressMaxSet(int(frames.size()));
    QStringList files;
    int done = 0;
    for (TCustomizedFrame* frame : frames) {
        ProgressLabelSet(frame->isText() || !frame->Image() ? QString() : frame->Image()->GetImageLabel());
        // Frames are sent with the crop forced, unlike the pictures of a media save.
        files.append(ImageTransfo(frame, true));
        if (prepared)
            prepared->push_back(frame);
        // Only a clip-art border is a picture of its own; a plain one is a
        // line the lab order describes.
        if (frame->HasClipartFrame()) {
            TFrameBorder* border = frame->FrameBorder();
            // The border follows its frame directly, in both lists. Changing this order would
            // break the pairing with the names kept from an earlier attempt.
            files.append(ImageTransfo(border, true));
            if (prepared)
                prepared->push_back(border);
        }
        ProgressSet(++done);
    }
    return files;
}

// Prepares one picture and returns its file path. It repeats while the picture reports that it is
// not ready, and once more after a shortage of memory; other errors go to the caller.
QString TCtrlImgSend::ImageTransfo(TImageToTransfer* item, bool forceCrop)
{
    IMainFrame& q = queueMain();
    // Measured from the first try and not restarted, so the limit covers the whole wait for this
    // picture. At least one try is made, even with a limit of zero.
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
            // A pause of a tenth of a second between tries. With the default limit of three
            // minutes that is at most about 1800 tries.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } catch (const ECancel&) {
            throw;
        } catch (const std::exception& e) {
            // Memory is cleaned up once per picture. A second shortage, or an error of another
            // sort, is thrown on, so the loop cannot go round for ever on a picture that is too
            // large.
            if (memoryCleaned || !TAppTools::IsOutOfMem(e))
                throw;
            memoryCleaned = true;
            q.memoryCleanUp();
            // The item is told to forget its load error before the next try, which is meant to
            // load the picture again.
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
    // Fixed once for the whole list, so the check, the record and the uploads below speak of the
    // same folder.
    const QString folder = ftpPath();
    // Becomes true only for a folder that was already there and may hold pictures of an earlier
    // attempt. A folder made just now is empty and has nothing to compare with.
    bool sizeCheck = false;
    if (toLab()) {
        LogDebugFmt(QStringLiteral("TCtrlImgSend.ImageSend: test: ftp path=%s"), {folder});
        if (ftransfer->DirectoryExists(folder)) {
            LogDebugFmt(QStringLiteral("TCtrlImgSend.ImageSend: ftp path=%s, dir exists"), {folder});
            sizeCheck = true;
            // Must run before the new names are stored below, because it needs the names of the
            // earlier attempt, which that storing replaces.
            uploadedNamesFollow(folder, files);
        } else {
            LogDebugFmt(QStringLiteral("TCtrlImgSend.ImageSend: ftp path=%s, dir does not exist, create"), {folder});
            ftransfer->DirectoryCreate(folder);
        }
        // Kept before the first byte goes: a restart cut in the middle
        // finds the folder and what it holds.
        QStringList names;
        for (const QString& file : files)
            names.append(QFileInfo(file).fileName());
        // From here on ftpPath returns this folder on a retry, even if the path computed from the
        // order has changed since.
        fStages.SetUploadFolder(folder);
        fStages.SetUploadFiles(names);
        fStages.Save();
    }
    if (toPackage())
        fOutput.zipFileOpen();
    int done = 0;
    for (const QString& file : files) {
        const QFileInfo info(file);
        ProgressLabelSet(info.completeBaseName());
        TMacroPlay::GeneratedFileAdd(fWVXorderNo, file);
        const QString name = info.fileName();
        // Saving to a drive is decided by the send type alone and comes before the mode, so it
        // works in modes where the switch below would throw.
        if (forder->sendType() == stSave) {
            fOutput.zipFileAdd(file, QStringLiteral("IMAGE/") + name);
        } else {
            switch (fMode) {
            case kcm_userOnline:
            case kcm_kioskOnline:
                ftransfer->UploadFile(file, folder + QLatin1Char('\\') + name, sizeCheck);
                break;
            case kcm_userOffline:
                // connectionTest either leaves this mode or throws, so an upload order does not
                // normally arrive here; if it does, it fails instead of losing pictures silently.
                throw EUser(nullptr, DefaultTexts().txServerNotAvailable);
            case kcm_kioskLocal:
                // The folder was set by localNumber for this product, so the number must have been
                // given before the pictures are delivered.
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

// A new preparation can give the same pictures other names. Renaming those already in the folder
// spares a second upload and avoids leaving the old copies beside the new ones. Pictures are
// matched by position.
void TCtrlImgSend::uploadedNamesFollow(const QString& folder, const QStringList& files)
{
    const QStringList& before = fStages.UploadFiles();
    // Nothing to follow on a first upload, or when the record speaks of another folder.
    if (before.isEmpty() || folder != fStages.UploadFolder())
        return;
    // Another preparation than the one the folder holds: nothing to match.
    if (before.size() != files.size()) {
        LogWarnFmt(QStringLiteral("TCtrlImgSend.ImageSend: %s holds %d pictures of an earlier attempt, %d prepared now"),
                   {folder, qint32(before.size()), qint32(files.size())});
        return;
    }
    const std::optional<QStringList> there = ftransfer->DirectoryList(folder, true);
    for (int i = 0; i < files.size(); ++i) {
        const QString name = QFileInfo(files[i]).fileName();
        // Skipped when the name has not changed, when the old file never arrived, or when the new
        // name is already taken there. With "a1.jpg" stored and present, "a2.jpg" prepared and
        // absent, the file is renamed to "a2.jpg".
        if (before[i] == name || !there->contains(before[i]) || there->contains(name))
            continue;
        LogInfoFmt(QStringLiteral("TCtrlImgSend.ImageSend: %s uploaded by an earlier attempt as %s"), {name, before[i]});
        ftransfer->DirectoryOrFileRename(folder + QLatin1Char('\\') + before[i], folder + QLatin1Char('\\') + name);
    }
}

// Delivers the file that GenerateLabOrderFile left in fOrderFile, by the same choice of send type
// and mode as the pictures. In a package it is DATA/order.xml, beside the IMAGE folder.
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
        // Direct prints are registered at the laboratory but printed here, so their file is kept
        // in the local folder and not uploaded.
        if (isDirectPrintProduct(product)) {
            // A customer account has no local folders yet: the copy of the
            // direct prints' lab order file needs one all the same.
            if (fOutput.pathOrdersReadyForXml().isEmpty())
                product->SetNumCommande(fOutput.NextNumCmdGetWithPath(true));
            const QString target = combine(fOutput.pathOrdersReadyForXml(), QStringLiteral("order.xml"));
            LogInfo(QStringLiteral("TCtrlImgSend: Order sent: xml saved to ") + target + QStringLiteral(" (KioskOnline)"));
            copyAsText(fOrderFile, target);
        } else {
            // For a lab order numbered "123" the file goes to 123\DATA\. That is the name the
            // picture folder received from the rename, so pictures and file end up together.
            // Products without uploaded pictures have no such folder yet, hence the check and
            // creation.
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

// Chooses the web-service call by kind. The product must have its lab order attached afterwards,
// since StagedPost reads the id and number from it straight away. Prints and media saves take the
// default branch.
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

// Relies on ftpPath still giving the folder ImageSend filled; a path computed anew could differ if
// the order's date had changed.
void TCtrlImgSend::ftpPathRename(TProduct* product)
{
    ftransfer->DirectoryOrFileRename(ftpPath(), product->SentLabOrder()->Numero());
}

void TCtrlImgSend::OrderPaymentSet(TProduct* product)
{
    // Payment is known to the laboratory only, so for local folders and packages this step is
    // passed over without an error.
    if (!toLab())
        return;
    status(QStringLiteral("Order payment..."));
    IMainFrame& q = queueMain();
    forder->LabRegistration().WebSvcOrderMakePayment(&q, product);
}

void TCtrlImgSend::SendOrdersEnd()
{
    IMainFrame& q = queueMain();
    // fOutput is given the two closing actions as callbacks and decides when they run. Towards
    // anything but the laboratory the second one does nothing.
    fOutput.SendOrdersEnd([] { TMacroPlay::GeneratedFileEnd(); },
                          [this, &q] {
                              if (toLab())
                                  forder->LabRegistration().WebSvcValidateAllOrders(&q);
                          });
}

// Prints the receipt unless the same one has been printed already. The argument changes only the
// warning shown on failure: ahead of the sending, or after it.
void TCtrlImgSend::ReceiptPrint(bool ahead)
{
    TReceipt* receipt = receiptOf(forder);
    if (!receipt) {
        LogInfo(QStringLiteral("TCtrlImgSend: no receipt to print"));
        return;
    }
    // The numbers identify the receipt as printed. If it was printed ahead with "12" and "13" and
    // a lab order then turns "13" into the laboratory's number, the lists differ and it is printed
    // again; if nothing changed, the customer's copy stands.
    QStringList numbers;
    for (const auto& receiptOrder : receipt->orderList())
        numbers.append(receiptOrder->number());
    // The customer holds it already, with the numbers the laboratory and the
    // local folders know the order by.
    if (fReceiptPrinted && numbers == fReceiptPrintedNumbers) {
        LogInfo(QStringLiteral("TCtrlImgSend: receipt printed already with these numbers"));
        return;
    }
    // A receipt that does not print is told, and the sending goes on.
    bool printed = false;
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this, receipt, ahead, &printed] {
        try {
            receipt->print();
            printed = true;
        } catch (const std::exception& e) {
            LogWarn(QStringLiteral("TCtrlImgSend: receipt not printed"), e);
            // Showing the warning may fail as well. That is only logged, because the order itself
            // has been or will still be sent.
            try {
                const TDefaultTexts& tx = DefaultTexts();
                fMain->ShowWarning((ahead ? tx.txReceiptNotPrintedAhead : tx.txReceiptNotPrinted).Text(), nullptr);
            } catch (const std::exception& shown) {
                LogWarn(QStringLiteral("TCtrlImgSend: receipt not printed"), shown);
            }
        }
    });
    // Remembered only after a successful print, so a failed one is tried again at the next call.
    if (printed) {
        fReceiptPrinted = true;
        fReceiptPrintedNumbers = numbers;
    }
}

// ------------------------------------------------------------------ on the station

void TCtrlImgSend::ReceiptNumberAhead()
{
    TReceipt* receipt = receiptOf(forder);
    if (!receipt) {
        LogInfo(QStringLiteral("TCtrlImgSend: no receipt to number"));
        return;
    }
    // Draws a new number each time it is called, so the caller runs it once per sending. The draws
    // below fix the sequence: direct prints, media saves, laboratory prints, templates, albums.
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
        ReceiptPrint(true);
}

// Returns true when the popup is open and the run must end, false when no code is set up and the
// sending may go on at once.
bool TCtrlImgSend::StaffAuthorization()
{
    const QString code = queueMain().PasswordForDirectPrintOrBurn();
    if (code.isEmpty()) {
        fNeedAuthorization = false;
        LogDebug(QStringLiteral("TCtrlImgSend: direct print or burn: no password -> no authorization request"));
        return false;
    }
    status(QStringLiteral("Waiting photographer authorization..."));
    staffCodeAsk(false);
    return true;
}

// The last step, with everything else already delivered. Prints and burn each have their own
// marker, so a disc that fails does not cause the prints to be made again at the next attempt.
void TCtrlImgSend::DirectPrintAndBurn()
{
    // The station's markers use just one stage: Paid stands here for made. A missing entry counts
    // as not made.
    auto done = [this](const QString& key) {
        const TSendStageEntry* entry = fStages.Find(key);
        return entry && entry->stage == TSendStage::Paid;
    };
    auto record = [this](const QString& key) {
        fStages.Entry(key).stage = TSendStage::Paid;
        fStages.Save();
    };
    if (fHasDirectPrint && done(kStationPrintsKey)) {
        LogInfo(QStringLiteral("TCtrlImgSend: direct prints printed by an earlier attempt"));
    } else if (fHasDirectPrint) {
        // A failure goes on to the task's handler, which tells the window.
        forder->SendDirectPrint(fOutput.pathOrdersReadyForImgDirect());
        // Recorded before the burn begins, because the burn may throw and leave this method.
        record(kStationPrintsKey);
    }
    if (fHasDirectBurn && done(kStationBurnKey)) {
        LogInfo(QStringLiteral("TCtrlImgSend: disc burnt by an earlier attempt"));
    } else if (fHasDirectBurn) {
        auto* window = dynamic_cast<TMainNavi*>(fMain);
        // Without a TMainNavi as main frame the popup gets an empty factory.
        auto popup = TCtrlCommonBase::Create<TCtrlPopupCDBurner>(
            fMain, PanelPopupCdBurner, window ? window->CDburnerFactory() : TCtrlPopupCDBurner::TBurnerFactory());
        // A retry burns only the discs an earlier attempt did not make.
        popup->SetStages(&fStages);
        // Returns once the burn has ended and the popup has closed.
        fMain->popupAdd(popup);
        // Everything else of the order was delivered before the burn; the
        // order stays for a new attempt, which burns again.
        if (!popup->Completed()) {
            LogWarn(QStringLiteral("TCtrlImgSend: direct burn not completed"));
            const TDefaultTexts& tx = DefaultTexts();
            throw EUser(nullptr, hasMoreThanTheDisc() ? tx.txBurnFailedRestSent : tx.txBurnFailedOrderKept);
        }
        // Reached only when the popup reports completion; otherwise the marker stays unset and the
        // next attempt opens the burner again.
        record(kStationBurnKey);
    }
}

// Chooses between the two burn failure messages: the rest was sent, or the order is simply kept. A
// disc burnt here that also needs something from the laboratory counts as more than the disc.
bool TCtrlImgSend::hasMoreThanTheDisc() const
{
    if (fHasLabPrint || fHasDirectPrint || !forder->TemplateProducts().empty() || !forder->AlbumProducts().empty())
        return true;
    for (TMediaSaveProduct* product : forder->MediaSavesProducts())
        if (!product->IsDirectBurn() || product->HasLabBurnOrLabelIndex())
            return true;
    return false;
}

// True only for an order that is not saved to a drive and whose consumer has the EurosCB tariff.
// Without a full consumer there is nothing to pay.
bool TCtrlImgSend::isPaymentToDo()
{
    if (forder->sendType() == stSave)
        return false;
    Consommateur2* consumer = queueMain().GetWebSvcConsumerFull();
    return consumer && consumer->TypeTarif() == Tarif_TypeTarif::EurosCB;
}

// Called while a transfer is idle. It shows a countdown with a Cancel button, and gives up by
// throwing when the customer cancels or the limit is reached. An idle time of zero puts the usual
// text back and hides the button.
void TCtrlImgSend::labSilence(std::chrono::milliseconds idle)
{
    int shown = -1;
    if (idle.count() > 0) {
        // Without a text: the customer's own choice is not told back.
        if (fCancelAsked)
            throw ECancel(QString());
        const qint64 leftMs = (LabSilenceLimit() - idle).count();
        if (leftMs <= 0) {
            // Set before throwing, because AsyncSend has no other way to tell this from the
            // customer's cancel.
            fLabSilent = true;
            LogWarnFmt(QStringLiteral("TCtrlImgSend: the laboratory did not answer for %d s: given up"),
                       {qint32(idle.count() / 1000)});
            throw ECancel(QString());
        }
        // Rounded up to whole seconds, so the countdown does not show 0 while time remains. With
        // the default limit and 15500 ms idle, 44500 ms are left and (44500 + 999) / 1000 gives
        // 45.
        shown = int((leftMs + 999) / 1000);
    }
    // The window is updated only when the displayed second changes, which spares a switch to the
    // main thread for each report.
    if (shown == fSilenceShown)
        return;
    // A negative fSilenceShown means no countdown was on display, so the warning is logged once
    // per silence and not at each second.
    if (fSilenceShown < 0)
        LogWarn(QStringLiteral("TCtrlImgSend: the laboratory does not answer"));
    fSilenceShown = shown;
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this, shown] {
        LabelMainInfoSendImg->SetText(shown < 0 ? infoText()
                                                : FormatText(DefaultTexts().txLabNotAnswering.Text(), {shown}));
        ButtonSendImgCancel->SetVisible(shown >= 0);
    });
}

QString TCtrlImgSend::infoText() const
{
    const TDefaultTexts& tx = DefaultTexts();
    return (fMain->KZTdesign() == kztd_mobile ? tx.txKeepAppOpen : tx.txWaitPreparingOrder).Text();
}

void TCtrlImgSend::PaymentNotify()
{
    // Sent for orders without a payment too; the flag tells the window which case it is.
    if (fNotif)
        fNotif->onCtrlImgSendPayment(this, isPaymentToDo());
}

// ------------------------------------------------------------------ progress

void TCtrlImgSend::ProgressMaxSet(int count)
{
    LogDebugFmt(QStringLiteral("TCtrlImgSend.ProgressMaxSet: cnt=%d"), {count});
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this, count] {
        // The value goes back to zero before the maximum changes, so a count left from a longer
        // list does not exceed a shorter new one.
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
        // Value and maximum are read back from the bar itself, so the percentage shown agrees with
        // what the bar displays. This has to happen on the main thread, like the update.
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
    // The title is composed on the task's side from the counters and captured as finished text, so
    // the main thread does not read the counters.
    const QString shown = SendProgressTitle(title, fWVXorderNo, fWVXorderCount);
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this, shown] { GroupBoxSendImgContent->SetText(shown); });
    // Restarts the bar with a provisional maximum of 100. Callers must therefore set the title
    // first and their real count afterwards, or the count would be overwritten.
    ProgressMaxSet(100);
}

// Q_INIT_RESOURCE cannot be used inside a namespace, which is why this small function stands at
// global scope.
static void initSendStepResources()
{
    Q_INIT_RESOURCE(send_steps);
}

void RegisterImgSendStep()
{
    // The resources and the popup for the staff code are registered before the step class, so both
    // are in place by the time a step is created.
    initSendStepResources();
    RegisterWaitForCodePopup();
    RegisterStepClass(wsImgSend, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlImgSend>(main, static_cast<TControl*>(page));
    });
}
