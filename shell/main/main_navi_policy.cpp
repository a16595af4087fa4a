// What the main window checks of the shop once it is connected: whether it
// may take orders, the privacy policy its customers accept, the features it
// turns off, the customer-detail mode, the calibration picture, its logo
// and its message.
#include "sources/resources/res_exe_pictures.h"
#include "shell/main/main_navi.h"

#include "catalog/catalogue/shop_prod_print_info.h"
#include "catalog/config/config.h"
#include "catalog/shopinfo/product_visibility.h"
#include "catalog/shopinfo/shop_common_info.h"
#include "catalog/shopinfo/shop_info.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/lang_text.h"
#include "labservice/contract/records.h"
#include "labservice/soap/wvx_lab_service.h"
#include "order/web_svc_queue.h"
#include "platform/gui/control.h"
#include "shell/main/main_popup_registry.h"

#include <QFile>

namespace {

// A missing date is written as "nil", so both log lines of privacyPolicyCheck keep their two
// values even when the customer has never accepted.
QString dateText(const TXSDateTime* t)
{
    return t ? t->NativeToXS() : QStringLiteral("nil");
}

// The time of day is left out: an acceptance at 17:30 on 25 May matches a policy changed at 00:00
// that day, while one at 23:59:59 on 24 May does not.
bool sameDay(const TXSDateTime& a, const TXSDateTime& b)
{
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day;
}

} // namespace

// ------------------------------------------------------------------ shop checks

bool TMainNavi::isKZTfeatureOk(const QString& featId)
{
    // Without a loaded common part there is no list to look in, and the answer is yes: a feature
    // is off only when the shop names it. Case counts, so a disabled "Book" leaves "book" on.
    Photographe2* ph = fShopInfo && fShopInfo->CommonLoaded() ? fShopInfo->Common()->Photographer() : nullptr;
    return !ph || !ph->KZTfeaturesDisabled().contains(featId, Qt::CaseSensitive);
}

// An enabled account takes orders whatever the other arguments say. The active flag counts only
// when the status has no value, and the mode only when it is locked: a locked account works with
// kcm_kioskLocal but not with kcm_kioskOnline. A disabled account matches none of the three.
bool TMainNavi::ShopTakesOrders(PhotographerStatus status, bool accountActive, TKVConnectionMode mode)
{
    return status == PhotographerStatus::enabled || (status == PhotographerStatus::novalue && accountActive)
           || (status == PhotographerStatus::locked && mode == kcm_kioskLocal);
}

// Queues at most one warning: the payment is looked at only if the account passes. With no
// photographer record the answer is no, without a warning.
bool TMainNavi::checkPhotographer()
{
    Photographe2* ph = GetWebSvcPhotographer();
    if (!ph)
        return false;
    const bool takesOrders = ShopTakesOrders(ph->AccountStatus(), ph->CompteActif(), fConnectionMode);
    const QString shopName = WebSvcPhotographerName();
    // The text is captured by value because the queued call can run after this method has returned
    // and its locals are gone.
    const auto warnLater = [this](QString text) {
        GuiQueueAddCall(
            [this, text] {
                // Comes before the warning so that it waits for an open popup instead of covering
                // it.
                popupNoneCheck();
                ShowWarning(text, nullptr);
            },
            false, {});
    };
    if (!takesOrders) {
        warnLater(TLangText::Format(DefaultTexts().txShopCannotTakeOrders.Text(), {shopName}));
        return false;
    }
    Consommateur2* full = GetWebSvcConsumerFull();
    // Only the EurosCB tariff needs web payment. With another tariff, or no full consumer record,
    // missing payment support does not matter.
    if (full && full->TypeTarif() == Tarif_TypeTarif::EurosCB) {
        const TWebPaymentSupport payment = WebPaymentSupport(this);
        if (!payment.supported) {
            warnLater(payment.paymentMode.isEmpty()
                          ? TLangText::Format(DefaultTexts().txWebPaymentModeInvalid.Text(), {shopName})
                          : TLangText::Format(DefaultTexts().txWebPaymentModeUnsupported.Text(), {shopName, payment.paymentMode}));
            return false;
        }
    }
    return true;
}

TCustomerDetailMode TMainNavi::customerDetailMode()
{
    Consommateur2* full = GetWebSvcConsumerFull();
    return CustomerDetailModeOf(full ? full->KioskConsumerDetails() : QString());
}

// The order of the tests decides mixed text. "NP" must come before 'N', which it contains, and 'N'
// comes before the dash, so "N-" gives cdm_NameNote. Text with none of these, such as "P" or the
// lower-case "np", falls through to cdm_NamePhoneNote.
TCustomerDetailMode TMainNavi::CustomerDetailModeOf(const QString& details)
{
    if (details.contains(QLatin1String("NP")))
        return cdm_NamePhoneNote;
    if (details.contains(QLatin1Char('N')))
        return cdm_NameNote;
    if (details.contains(QLatin1Char('-')))
        return cdm_none;
    return cdm_NamePhoneNote;
}

QString TMainNavi::calibrationImagePath()
{
    // Only the presence of the checksum is tested, not whether it fits the file. A picture left on
    // disk is ignored once the shop gives no checksum for it.
    if (!isCalibrationEnabledForDevice() || !fShopInfo || !fShopInfo->CommonLoaded()
        || fShopInfo->Common()->fPhotographerCalibMD5.isEmpty())
        return {};
    const QString path = fCfg.CalcCalibrationPath();
    return QFile::exists(path) ? path : QString();
}

TProductGroupList* TMainNavi::GetWebSvcPrintGroups()
{
    return fShopInfo ? fShopInfo->ProdPrint()->ProductGroupList() : nullptr;
}

TProductGroupList* TMainNavi::GetWebSvcPrintSurfaces()
{
    return fShopInfo ? fShopInfo->ProdPrint()->SurfaceGroupList() : nullptr;
}

// ------------------------------------------------------------------ common part loaded

void TMainNavi::commonShopInfoVisible()
{
    photographerLogoRefresh();
    // The connection line's print-size part needs the common part.
    connecStatusShow();
    // Without a full record the two settings keep the values they already have in the
    // configuration.
    if (Consommateur2* full = GetWebSvcConsumerFull()) {
        fCfg.SetKioskReceiptCopyNumber(full->KioskQtyReceipts());
        fCfg.SetKioskTurnOverTimer(full->KioskDelayReset());
    }
    // A customer who is being told that no order can be sent is not asked about the policy as
    // well.
    if (checkPhotographer())
        privacyPolicyCheck();
}

// ------------------------------------------------------------------ privacy policy

void TMainNavi::privacyPolicyCheck()
{
    KZTconsumer2* boot = GetWebSvcConsumerBoot();
    // Without both an address and a change date from the service there is nothing to compare, so
    // the method leaves before its first log line.
    if (fCfg.GetLaunchMode() != Normal || IsKiosk() || !fOnline || !boot || boot->PrivacyPolicyUrl().isEmpty()
        || !boot->PrivacyPolicyModifDate())
        return;
    const TXSDateTime* changed = boot->PrivacyPolicyModifDate();
    const TXSDateTime* accepted = boot->PrivacyPolicyConsumerDate();
    if (accepted && sameDay(*accepted, *changed)) {
        LogDebugFmt(QStringLiteral("TMainNavi.privacyPolicyCheck: no change (user: %s) = (svc: %s)"),
                    {dateText(accepted), dateText(changed)});
        // The acceptance still holds, so no popup is needed, but the stored address may lag behind
        // the service's and is brought into line.
        privacyPolicyUrlUpdate(QStringLiteral("TMainNavi.privacyPolicyCheck: url corrected (old: %s) <> (new: %s)"));
        return;
    }
    LogDebugFmt(QStringLiteral("TMainNavi.privacyPolicyCheck: to update (user: %s) <> (svc: %s)"),
                {dateText(accepted), dateText(changed)});
    GuiQueueAddCall(
        [this] {
            popupNoneCheck();
            // Tested before the address update below, so without the popup the stored address
            // stays as it was.
            if (!HasMainPopupClass(TMainPopupKind::PrivacyPolicy)) {
                // Asked after every connection: no box for a popup not there.
                LogInfo(QStringLiteral("TMainNavi.privacyPolicyCheck: %1").arg(
                    NotAvailableText(MainPopupClassName(TMainPopupKind::PrivacyPolicy))));
                return;
            }
            TMainPopupRequest request;
            request.kind = TMainPopupKind::PrivacyPolicy;
            request.main = this;
            request.background = component<TControl>("PanelPopUpWebBrowser");
            request.acceptProc = [this] { privacyPolicyAccepted(); };
            request.refuseProc = [this] { privacyPolicyRefused(); };
            request.returnToConnecScreenMsg = true;
            // The popup shows the address the customer is asked to accept.
            privacyPolicyUrlUpdate(QStringLiteral("TMainNavi.privacyPolicyCheck: url changed (old: %s) <> (new: %s)"));
            popupAdd(CreateMainPopup(request));
        },
        false, {});
}

void TMainNavi::privacyPolicyUrlUpdate(const QString& logText)
{
    KZTconsumer2* boot = GetWebSvcConsumerBoot();
    Photographe2* ph = GetWebSvcPhotographer();
    // An unchanged address ends here, which spares a log line and a save at each connection.
    if (!boot || !ph || ph->PolitiqueConfidentialiteUrl() == boot->PrivacyPolicyUrl())
        return;
    // Logged before the setter runs, while the record still holds the old address.
    LogDebugFmt(logText, {ph->PolitiqueConfidentialiteUrl(), boot->PrivacyPolicyUrl()});
    ph->SetPolitiqueConfidentialiteUrl(boot->PrivacyPolicyUrl());
    TShopCommonInfo* common = fShopInfo->Common();
    common->SetDirty();
    common->Save(&fCfg);
}

void TMainNavi::privacyPolicyAccepted()
{
    LogDebug(QStringLiteral("TMainNavi.privacyPolicyAccepted: starting"));
    KZTconsumer2* boot = GetWebSvcConsumerBoot();
    if (!boot || !boot->PrivacyPolicyModifDate())
        return;
    const qint32 consumerId = boot->Id();
    // Copied: the shop information may be replaced while the call runs.
    auto changed = std::make_shared<TXSDateTime>();
    // Going through text gives a date that shares nothing with the record, and the shared pointer
    // keeps it alive until the queued task is done with it.
    changed->XSToNative(boot->PrivacyPolicyModifDate()->NativeToXS());
    WebSvcAddCall([consumerId, changed] {
        const QString svc = changed->NativeToXS();
        try {
            // The task takes its main frame from the queue it runs on and captures no pointer to
            // this window.
            IMainFrame* queueMain = TThreadTaskWebSvcQueue::Current();
            if (!queueMain)
                throw Exception(QStringLiteral("not on the web-service queue"));
            const bool done = queueMain->GetWebSvcWVX()->ModifyConsumerPrivacyPolicyDate(
                queueMain->GetWebSvcAsker(), consumerId, changed.get());
            if (done)
                LogDebugFmt(QStringLiteral("TMainNavi.privacyPolicyAccepted: done (svc: %s)"), {svc});
            else
                LogErrorFmt(QStringLiteral("TMainNavi.privacyPolicyAccepted: error (svc: %s)"), {svc});
        } catch (const ECancel&) {
            // This clause stands before the general one so that a cancel leaves the task instead
            // of being logged as an error.
            throw;
        } catch (const std::exception& e) {
            // Nothing is shown to the customer.
            LogError(QStringLiteral("TMainNavi.privacyPolicyAccepted: error (svc: %1)").arg(svc), e);
        }
    });
}

void TMainNavi::privacyPolicyRefused()
{
    LogDebug(QStringLiteral("TMainNavi.privacyPolicyRefused: called"));
    ActionDisconnectExecute();
}

// ------------------------------------------------------------------ logo and message

bool TMainNavi::photographerLogoExists()
{
    if (!QFile::exists(fCfg.CalcLogoPath()))
        return false;
    // Until the common part is loaded, the file alone decides. After that an empty checksum hides
    // a logo file that is still on disk.
    if (!fShopInfo || !fShopInfo->CommonLoaded())
        return true;
    return !fShopInfo->Common()->fPhotographerLogoMD5.isEmpty();
}

void TMainNavi::photographerLogoRefresh()
{
    fPhotographerLogoImg.reset(); // made again from the file at the next paint
    // The top bar asks photographerLogoExists again.
    updateTopBarInfo();
}

void TMainNavi::showPhotographerMessage(TCtrlScreenBase*, const QString& message, bool fromStartup)
{
    // A kiosk's customers do not see the message the shop leaves for the staff.
    if (fromStartup && KZTdesign() == kztd_kiosk)
        return;
    const QString text = TLangText::Format(DefaultTexts().txMessageFrom.Text(), {WebSvcPhotographerName(), message});
    GuiQueueAddCall(
        [this, text, fromStartup] {
            // Only a start-up message waits for an open popup; other messages are shown as soon as
            // the queue reaches them.
            if (fromStartup)
                popupNoneCheck();
            ShowInfo(text, nullptr);
        },
        false, {});
}
