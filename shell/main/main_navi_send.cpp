// The main window's side of a sending: its start, failure, connection-mode
// changes and end; the hand-over to the online payment popup and back; the
// staff code that guards direct print and disc burning on a kiosk, the
// self-print authorisation and the presence of a disc recorder.
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "catalog/shopinfo/shop_info.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "platform/gui/control.h"
#include "shell/burner/cd_burner.h"
#include "shell/frame/popup_stack.h"
#include "shell/main/kiosk_self_print_flag.h"

#include <QFile>
#include <algorithm>

namespace {

// The shop's "*": no code is asked.
const QString kNoCodeAsked = QStringLiteral("*");

// A staff code is known: the shop's own (or its "*"), else the station's.
bool staffCodeSet(const Photographe2* shop, const TConfig& cfg)
{
    return (shop && !shop->PasswordForImprimanteBorne().isEmpty()) || !cfg.DirectPrintStaffCode().isEmpty();
}

// The shop record, or null while none is installed or its common part is
// not loaded yet.
Photographe2* shopRecord(TShopInfo* shopInfo)
{
    return shopInfo && shopInfo->CommonLoaded() ? shopInfo->Common()->Photographer() : nullptr;
}

} // namespace

// ------------------------------------------------------------------ sending

void TMainNavi::onCtrlImgSendStart(TCtrlScreenBase*)
{
    mainThreadCheck();
    naviTaskCancel();
    topToolBarDisable();
    // The order as it is sent (its date names its lab orders and its folder
    // at the laboratory) is on disk before the first registration: a
    // restarted station resumes that very sending.
    try {
        orderBackupSave();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainNavi.onCtrlImgSendStart / order backup"), e);
    }
}

void TMainNavi::onCtrlImgSendError(TCtrlScreenBase*)
{
    mainThreadCheck();
    topToolBarEnable();
    goWorkflowStep(wsOrderRecap, true, false);
}

void TMainNavi::onCtrlImgSendChangeConnectionMode(TCtrlScreenBase*, TKVConnectionMode mode)
{
    if (mode != kcm_userOnline && mode != kcm_userOffline)
        throw Exception(QStringLiteral("TMainNavi.onCtrlImgSendChangeConnectionMode: unexpected mode"));
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this, mode] {
        fConnectionMode = mode;
        fOnline = mode == kcm_userOnline;
        setConnecStatus(fOnline ? cst_connected : cst_offline);
    });
}

void TMainNavi::onCtrlImgSendPayment(TCtrlScreenBase*, bool toPay)
{
    if (!toPay) {
        onCtrlPaymentEnd(nullptr);
        return;
    }
    // Straight to the main thread, without the queue's cancellation checks:
    // the order is registered by now, and a cancellation seen after the popup
    // opened would make the sending undo and repeat the registration.
    TMainThread::Synchronize([this] { onCtrlPaymentToDo(); });
}

// ------------------------------------------------------------------ payment

void TMainNavi::onCtrlPaymentToDo()
{
    mainThreadCheck();
    // Whatever fails from here on is shown and cancels the payment; nothing
    // goes back to the sending, which would take it for a failed sending.
    auto failed = [this](const std::exception& e, const std::shared_ptr<IPaymentPopup>& popup) {
        LogError(QStringLiteral("TMainNavi.onCtrlPaymentToDo"), e);
        try {
            ShowEx(e, nullptr);
        } catch (const std::exception& shown) {
            LogError(QStringLiteral("TMainNavi.onCtrlPaymentToDo"), shown);
        }
        onCtrlPaymentCancel(popup.get());
    };
    // A popup whose opening was cancelled is not on the stack: nobody would
    // end the payment, so it is cancelled here.
    auto add = [this](const std::shared_ptr<IPaymentPopup>& popup) {
        const std::shared_ptr<IMainPopupController> shown = popup->Popup();
        popupAdd(shown);
        const auto& open = fPopupLst->Popups();
        if (std::find(open.begin(), open.end(), shown) != open.end())
            return;
        LogInfo(QStringLiteral("TMainNavi.onCtrlPaymentToDo: payment popup not opened"));
        onCtrlPaymentCancel(popup.get());
    };
    std::shared_ptr<IPaymentPopup> popup;
    try {
        if (!fPaymentPopupFactory)
            throw Exception(QStringLiteral("TMainNavi.onCtrlPaymentToDo: no payment popup"));
        popup = fPaymentPopupFactory(this, component<TControl>("PanelPopUpWebBrowser"));
        if (!popup || !popup->Popup())
            throw Exception(QStringLiteral("TMainNavi.onCtrlPaymentToDo: no payment popup"));
        const QString mode = popup->PaymentMode();
        if (mode == QLatin1String("PJP") || mode == QLatin1String("TAP")) {
            add(popup);
            return;
        }
        const TDefaultTexts& tx = DefaultTexts();
        const QString message = TLangText::Format(tx.txRedirectedToPayment.Text(), {popup->PaymentModeLabel()});
        MessageDlgCusto(
            QStringLiteral("msgbox_info"), tx.txInformation.Text(), message, tx.txOK.Text(),
            [popup, failed, add] {
                try {
                    add(popup);
                } catch (const std::exception& e) {
                    failed(e, popup);
                }
            },
            QString(), nullptr, false, nullptr, mps_std);
    } catch (const std::exception& e) {
        failed(e, popup);
    }
}

void TMainNavi::onCtrlPaymentCancel(IPaymentPopup*)
{
    mainThreadCheck();
    LogInfo(QStringLiteral("TMainNavi.onCtrlPaymentCancel: back to the order recap, the order kept"));
    topToolBarEnable();
    goWorkflowStep(wsOrderRecap, true, false);
}

void TMainNavi::onCtrlPaymentEnd(IPaymentPopup* popup)
{
    // A payment page that ended without accepting the payment is a cancel:
    // the order is neither archived nor reset, and never shown as paid.
    if (popup && !popup->PaymentAccepted()) {
        LogInfo(QStringLiteral("TMainNavi.onCtrlPaymentEnd: payment not accepted"));
        onCtrlPaymentCancel(popup);
        return;
    }
    if (fSendOrderSeam.archive)
        fSendOrderSeam.archive();
    else
        archiveOrder();
    const bool paid = popup != nullptr;
    GuiQueueAddCall(
        [this, paid] {
            popupNoneCheck();
            TPrintOrder* order = fSendOrderSeam.order ? fSendOrderSeam.order() : GetOrder();
            const TSendType sendType = paid ? stPayed : order ? order->sendType() : stUpload;
            if (fSendOrderSeam.cancelAndUserPrefReset)
                fSendOrderSeam.cancelAndUserPrefReset();
            else
                orderCancelAndUserPrefReset();
            topToolBarEnable();
            if (!fOrderSentPopupFactory) {
                LogDebugFmt(QStringLiteral("TMainNavi.onCtrlPaymentEnd: order-sent popup not available yet (%d)"),
                            {int(sendType)});
                return;
            }
            popupAdd(fOrderSentPopupFactory(this, component<TControl>("PanelPopupOrderSent"), sendType));
        },
        false, {});
}

// ------------------------------------------------------------------ tool bar

void TMainNavi::topToolBarEnable()
{
    component<TControl>("TopToolBar")->SetEnabled(true);
}

void TMainNavi::topToolBarDisable()
{
    component<TControl>("TopToolBar")->SetEnabled(false);
}

// ------------------------------------------------------------------ staff code and direct print

QString TMainNavi::PasswordForDirectPrintOrBurn()
{
    Photographe2* shop = shopRecord(fShopInfo.get());
    if (!shop)
        throw Exception(QStringLiteral("TMainNavi.PasswordForDirectPrintOrBurn: unexpected context"));
    const QString code = shop->PasswordForImprimanteBorne();
    if (code == kNoCodeAsked) {
        LogDebug(QStringLiteral("Password for direct print or burn: password set to none"));
        return {};
    }
    if (!code.isEmpty()) {
        LogDebug(QStringLiteral("Password for direct print or burn: the shop's code"));
        return code;
    }
    if (!fCfg.DirectPrintStaffCode().isEmpty()) {
        LogDebug(QStringLiteral("Password for direct print or burn: the station's code"));
        return fCfg.DirectPrintStaffCode();
    }
    // An empty answer would mean that no code is asked.
    LogWarn(QStringLiteral("Password for direct print or burn: no code set, locked"));
    throw EUser(nullptr, DefaultTexts().txNoStaffCode);
}

bool TMainNavi::IsDirectPrintAvailable()
{
    try {
        if (!IsKioskConnectionMode(fConnectionMode))
            return false;
        Photographe2* shop = shopRecord(fShopInfo.get());
        if (!shop)
            throw Exception(QStringLiteral("TMainNavi.IsDirectPrintAvailable: unexpected context"));
        if (!staffCodeSet(shop, fCfg)) {
            LogDebug(QStringLiteral("TMainNavi.IsDirectPrintAvailable: no staff code set, locked"));
            return false;
        }
        if (shop->SelfPrintVersion() <= 0)
            return true;
        updateKioskSelfPrintAuth();
        Consommateur2* consumer = GetWebSvcConsumerFull();
        return consumer && consumer->KioskSelfPrintAuth();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainNavi.IsDirectPrintAvailable"), e);
        return false;
    }
}

void TMainNavi::updateKioskSelfPrintAuth()
{
    const QString where = QStringLiteral("TMainNavi.updateKioskSelfPrintAuth");
    try {
        const TKioskSelfPrintFlag::TReading flag = TKioskSelfPrintFlag::Read(fCfg.CalcTempPath());
        if (flag.state == TKioskSelfPrintFlag::TState::Absent)
            return;
        if (flag.state == TKioskSelfPrintFlag::TState::Refused) {
            LogWarn(where + QStringLiteral(": flag file ignored, ") + flag.refusal);
            return;
        }
        if (!fShopInfo || !fShopInfo->CommonLoaded() || !fShopInfo->Common()->Consumer())
            throw Exception(where + QStringLiteral(": unexpected context"));
        TShopCommonInfo* common = fShopInfo->Common();
        Consommateur2* consumer = common->Consumer();
        if (flag.firstLine == QLatin1String("0") && consumer->KioskSelfPrintAuth()) {
            consumer->SetKioskSelfPrintAuth(false);
            common->SetDirty();
        } else if (flag.firstLine == QLatin1String("1") && !consumer->KioskSelfPrintAuth()) {
            consumer->SetKioskSelfPrintAuth(true);
            common->SetDirty();
        }
        common->Save(&fCfg);
        QFile file(flag.path);
        if (!file.remove())
            LogDebug(where + QStringLiteral(": cannot delete ") + flag.path + QStringLiteral(". ") + file.errorString());
    } catch (const std::exception& e) {
        LogError(where, e);
    }
}

// ------------------------------------------------------------------ disc burning

bool TMainNavi::kioskCdBurnerPresent()
{
    try {
        std::unique_ptr<ICDburner> burner = CDburnerFactory()();
        return burner && burner->GetActiveDrive() != nullptr;
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainNavi.kioskCdBurnerPresent"), e);
        return false;
    }
}

TMainNavi::TCDburnerFactory TMainNavi::CDburnerFactory() const
{
    if (fCDburnerFactory)
        return fCDburnerFactory;
    return [] { return CDBurner(); };
}

bool TMainNavi::IsKioskCdBurningProductAvailable()
{
    if (fCfg.KVuseMode() != Kiosk)
        return false;
    if (!staffCodeSet(shopRecord(fShopInfo.get()), fCfg)) {
        LogDebug(QStringLiteral("TMainNavi.IsKioskCdBurningProductAvailable: no staff code set, locked"));
        return false;
    }
    return kioskCdBurnerPresent();
}

bool TMainNavi::IsKioskCdBurningOptionAvailable()
{
    if (fCfg.KVuseMode() != Kiosk)
        return false;
    // Asked after a connection; without a shop record burning is not offered.
    Photographe2* shop = shopRecord(fShopInfo.get());
    if (!shop || !shop->CDburnOnKiosk())
        return false;
    return IsKioskCdBurningProductAvailable();
}
