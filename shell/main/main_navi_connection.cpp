// The main window's connection state: the shop information installed by the
// connection step, the connection and use modes, the laboratory address and
// the requester, the kiosk's local order folders and the connection line.
#include "shell/main/main_navi.h"
#include "shell/main/open_document.h"

#include "catalog/catalogue/shop_prod_print_info.h"
#include "catalog/config/config.h"
#include "catalog/shopinfo/product_visibility.h"
#include "catalog/shopinfo/shop_info.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/station_clock.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "labservice/contract/records.h"
#include "labservice/soap/wvx_lab_client.h"
#include "order/base/ctrl_screen_base.h"
#include "order/prices/order_prices.h"
#include "shell/main/main_popup_registry.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/card_workflow_data.h"
#include "order/workflow/media_save_workflow_data.h"
#include "order/workflow/print_workflow_data.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/image.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/styled/virtual_keyboard.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

// Whole address prefixes, so that a host merely starting with the same
// letters is not taken for the main server.
const char* const kMainServerPrefixes[] = {
    "https://lab.rjm-photo.example/",
    "http://lab.rjm-photo.example/",
    "https://198.51.100.20/",
    "http://198.51.100.20/",
};
// As the connection step's server list writes them.
const char* const kJapanServerPrefixes[] = {
    "https://lab.rjm-photo.example/JPN/",
    "https://test.rjm-photo.example/JPN/",
};

// The count is passed along because an array handed over as a pointer loses its length. The
// comparison minds case, so an address typed with a capital in its host matches no prefix.
bool startsWithAny(const QString& url, const char* const* prefixes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (url.startsWith(QLatin1String(prefixes[i]), Qt::CaseSensitive))
            return true;
    return false;
}

// The consumer's mode is a character code held in a number. 'L' and 'O' give their kiosk mode
// whatever the network state, 'I' needs the network and raises without it, and any other value is
// an ordinary user: online true gives kcm_userOnline.
qint32 modeFromConsumer(qint32 borneMode, bool online)
{
    switch (borneMode) {
    case 'I':
        if (!online)
            throw Econnection(DefaultTexts().txInternetNotAvailable.Text());
        return kcm_kioskOnline;
    case 'L':
        return kcm_kioskLocal;
    case 'O':
        return kcm_kioskOffline;
    default:
        return online ? kcm_userOnline : kcm_userOffline;
    }
}

QDateTime folderCreated(const QFileInfo& info)
{
    // Some file systems keep no creation time, and Qt then returns an invalid date; the last
    // change stands in for it.
    const QDateTime born = info.birthTime();
    return born.isValid() ? born : info.lastModified();
}

} // namespace

// ------------------------------------------------------------------ shop information

void TMainNavi::SetWebSvcShopInfo(std::unique_ptr<TShopInfo> shopInfo, bool online)
{
    mainThreadCheck();
    // This raw pointer belongs to the shop information. It stays good after the move into
    // fShopInfo below, because the move changes the owner and not the object.
    KZTconsumer2* consumer = shopInfo ? shopInfo->Consumer() : nullptr;
    // Decided before anything is freed: a refused shop leaves the installed
    // one, its order and the mode in place (the refused one goes with the argument).
    const qint32 mode = consumer ? modeFromConsumer(consumer->BorneModeCommunication(), online) : kcm_userOffline;

    // Taken down from the dependent end: the order is saved while its shop still exists, then the
    // workflow data goes, then the shop, whose loading is cancelled before it is freed.
    orderSaveAndFree();
    fWorkflowData.reset();
    if (fShopInfo)
        fShopInfo->productInfoLoadCancel();
    fShopInfo.reset();
    SetShopInfoLoaded(false);
    fProductVisibility.clear();
    fOnline = false;
    fConnectionMode = TKVConnectionMode(mode);
    // Without a consumer the window ends up disconnected: no shop, offline, and kcm_userOffline as
    // its mode. onCtrlDisconnected relies on this by passing null.
    if (!consumer)
        return;

    // The use mode follows the account: a kiosk account turns the station into a kiosk, and
    // another account on a kiosk asks for the full touch screen. setUseMode may refuse the second
    // and keep Kiosk.
    if (IsKioskConnectionMode(fConnectionMode)) {
        if (fCfg.KVuseMode() != Kiosk)
            setUseMode(Kiosk);
    } else if (fCfg.KVuseMode() == Kiosk) {
        setUseMode(FullTouchScreen);
    }
    fShopInfo = std::move(shopInfo);
    // Announced once the new shop is in place, as the reverse of the false set after the old one
    // was freed.
    SetShopInfoLoaded(true);
    fOnline = online;
    LogInfoFmt(QStringLiteral("SetWebSvcShopInfo [CONNECTION] : Consumer = ID : %d"), {consumer->Id()});
    LogInfoFmt(QStringLiteral("SetWebSvcShopInfo [CONNECTION] : Photographer = ID : %d / Name: %s"),
               {consumer->PhotographeId(), consumer->ShopName()});
    LogInfoFmt(QStringLiteral("SetWebSvcShopInfo [CONNECTION] : Use mode = %s"),
               {RttiEnumTypeOf(fCfg.KVuseMode()).NameOf(fCfg.KVuseMode())});
    LogInfoFmt(QStringLiteral("SetWebSvcShopInfo [CONNECTION] : Connection mode = %d"), {int(fConnectionMode)});
    if (fCfg.GetLaunchMode() == Normal)
        InitZUVeziroviConfig(int(fConnectionMode));
    fLanguageToCheck = true;
}

void TMainNavi::onCtrlConnected(TCtrlScreenBase*)
{
    mainThreadCheck();
    const bool kiosk = fCfg.KVuseMode() == Kiosk;
    kioskKeyboardChoiceApply();
    // A negative margin is replaced by a default, 10 on the main server and 0 on others; a margin
    // of 0 or more, such as a 0 set earlier, is kept.
    if (kiosk && fCfg.KioskReceiptMargins() < 0)
        fCfg.SetKioskReceiptMargins(isMainServer() ? 10.0f : 0.0f);
    auto action = [this](const char* name, bool status) {
        if (auto* a = dynamic_cast<TAction*>(FindComponent(QLatin1String(name))))
            setActionActivatedStatus(a, status);
    };
    action("ActionStartAgain", true);
    // Example: a full touch screen working offline keeps the account and disconnect actions but
    // loses the update and the orders, which ask for a server that is not offline.
    action("ActionUpdateApp", KZTdesign() != kztd_mobile && !kiosk && !fCfg.ServerOffline());
    action("ActionMyOrders", !kiosk && !fCfg.ServerOffline());
    action("ActionMyAccount", !kiosk);
    action("ActionDisconnect", !kiosk);
    action("ActionLangKiosk", KZTdesign() != kztd_mobile);
    shopActionsUpdate();
    // This launch mode stops here and queues the closing of the window, so neither the products
    // nor an order are loaded.
    if (fCfg.GetLaunchMode() == InitData) {
        GuiQueueAddCall([this] { closeConfirmed(); }, true, {});
        return;
    }
    if (fShopInfo)
        fShopInfo->productInfoLoad(this);
    // Reloading is proposed when a saved order exists and the command line brings no order of its
    // own; an order from the command line takes precedence over the backup.
    if (!QFileInfo::exists(fCfg.GetFileOrderBackupPath()) || fCfg.CmdToExec_OrderToLoad()) {
        fOrderLoadAsking = false;
        LogDebug(QStringLiteral("TMainNavi.onCtrlConnected: no order to reload"));
    } else {
        fOrderLoadAsking = true;
        LogDebug(QStringLiteral("TMainNavi.onCtrlConnected: order to reload"));
    }
    orderReset(false);
    setConnecStatus(fOnline ? cst_connected : cst_offline);
    fTabControlMain->Repaint();
    if (fOrderLoadAsking) {
        // The question about the saved order is queued, while the other branch runs the startup
        // command at once. With a reload to ask about, the startup command is not run from here.
        GuiQueueAddCall(
            [this] {
                popupNoneCheck();
                waitingGuiTasksBegin();
                orderReloadAsked();
            },
            false, {});
    } else {
        startupCommandAfterConnection();
    }
}

void TMainNavi::onCtrlDisconnected(TCtrlScreenBase*)
{
    mainThreadCheck();
    // Product loading is cancelled first, before the actions and steps that show its results are
    // taken down.
    if (fShopInfo)
        fShopInfo->productInfoLoadCancel();
    for (const char* name : {"ActionStartAgain", "ActionSaveOrder", "ActionLoadOrder", "ActionUpdateApp",
                             "ActionPriceFile", "ActionMyOrders", "ActionCart", "ActionCgu", "ActionCgv",
                             "ActionPrivacyPolicy", "ActionMyAccount", "ActionDisconnect", "ActionShopInfo"})
        if (auto* a = dynamic_cast<TAction*>(FindComponent(QLatin1String(name))))
            setActionActivatedStatus(a, false);
    setWorkflowStepMax(wsConnec);
    setConnecStatus(cst_notConnected);
    // Comes last, since it saves and frees the order and clears the shop, the visibilities and the
    // connection mode.
    SetWebSvcShopInfo(nullptr, false);
}

void TMainNavi::kioskInit()
{
    // The time is read once and handed on, so that all folders in one purge are measured against
    // the same moment.
    kioskInit(TStationClock::Now());
}

void TMainNavi::kioskInit(const QDateTime& now)
{
    mainThreadCheck();
    // Kiosks that work locally or offline have these folders; the other modes create and purge
    // nothing.
    if (fConnectionMode != kcm_kioskLocal && fConnectionMode != kcm_kioskOffline)
        return;
    const QString root = fCfg.CalcLocalOrdersPath();
    QDir().mkpath(root);
    for (const char* sub : {"Ready", "Direct", "Archive"})
        QDir().mkpath(QDir(root).filePath(QLatin1String(sub)));
    // "Ready" is created above but is not in this list, so its orders are left alone whatever
    // their age.
    const std::pair<const char*, const char*> purged[] = {{"Archive", "TMainNavi.kioskInit(1)/ error deleting dir %s"},
                                                          {"Direct", "TMainNavi.kioskInit(2)/ error deleting dir %s"}};
    for (const auto& [sub, failText] : purged) {
        const QDir dir(QDir(root).filePath(QLatin1String(sub)));
        // Subfolders are examined, not loose files, and symbolic links are left out so that the
        // purge does not follow one elsewhere.
        for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            // The division drops the part of a day: 13 days and 23 hours give 13 and the folder is
            // kept, 14 full days give 14 and it is deleted. A creation date in the future gives a
            // negative age and is kept too.
            if (folderCreated(info).secsTo(now) / 86400 <= 13)
                continue;
            try {
                TFileTools::DeleteDirRec(QDir::cleanPath(info.absoluteFilePath()));
            } catch (const std::exception& e) {
                // A folder that cannot be deleted is noted and the loop goes on, so one locked
                // folder does not hold up the others.
                LogDebugFmt(QLatin1String(failText), {info.absoluteFilePath()});
                LogDebug(ExceptionMessage(e));
            }
        }
    }
}

// ------------------------------------------------------------------ server address and requester

void TMainNavi::SetWebSvcRootUrlChecked(const QString& url, TKVUseMode useMode)
{
    if (!url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        throw EUser(nullptr, DefaultTexts().txServerUrlInvalid);
    // The closing slash is added before the comparison, so retyping the current address without it
    // does not count as a server change. The whole server prefixes above also end with a slash.
    QString stored = url;
    if (!stored.endsWith(QLatin1Char('/')))
        stored += QLatin1Char('/');
    // Checked before anything is stored: a refusal leaves the address, the use mode and the
    // service connection as they were. Confirming the same server needs no permission.
    if (stored != fCfg.ServerUrl() && !privilegedAllowed(TPrivilegedOp::ServerChange))
        throw Exception(QStringLiteral("TMainNavi: the kiosk's account and server change only in a staff session"));
    fCfg.SetServerUrl(stored);
    setUseMode(useMode);
    // The connection is closed after the new address has been stored, so that one opened later can
    // start from it.
    TThreadTaskQueue::WebSvcWVXclose();
    setConnecStatus(cst_connecting);
}

void TMainNavi::SetWebSvcRootUrl(const QString& url)
{
    // The same address returns early and keeps the connection open. Unlike
    // SetWebSvcRootUrlChecked, this method stores the address as given and leaves the use mode and
    // the status alone.
    if (url == fCfg.ServerUrl())
        return;
    if (!privilegedAllowed(TPrivilegedOp::ServerChange))
        throw Exception(QStringLiteral("TMainNavi: the kiosk's account and server change only in a staff session"));
    fCfg.SetServerUrl(url);
    TThreadTaskQueue::WebSvcWVXclose();
}

QString TMainNavi::GetWebSvcAskerClearPassword()
{
    return fCfg.Password();
}

QString TMainNavi::GetWebSvcAskerClearLogin()
{
    return fCfg.Login();
}

void TMainNavi::SetWebSvcAskerClearPassword(const QString& pwd)
{
    // Only a different password needs the permission, so a login that repeats the stored one also
    // works outside a staff session.
    if (pwd != fCfg.Password() && !privilegedAllowed(TPrivilegedOp::AccountChange))
        throw Exception(QStringLiteral("TMainNavi: the kiosk's account and server change only in a staff session"));
    fCfg.SetPassword(pwd);
    // The configuration takes the password as given, while the requester gets it as converted for
    // service calls. Both have to be updated together.
    fAsker->SetPassword(TAppTools::CrypterMotDePasseAppelService(fCfg.Password()));
}

void TMainNavi::SetWebSvcAskerClearLogin(const QString& log)
{
    if (log != fCfg.Login() && !privilegedAllowed(TPrivilegedOp::AccountChange))
        throw Exception(QStringLiteral("TMainNavi: the kiosk's account and server change only in a staff session"));
    fCfg.SetLogin(log);
    // The requester is fed from the configuration after the store, so the two hold the same login.
    fAsker->SetLogin(fCfg.Login());
}

// ------------------------------------------------------------------ modes

bool TMainNavi::IsKzwOffline()
{
    return fCfg.ServerOffline();
}

void TMainNavi::setUseMode(TKVUseMode mode)
{
    // An installed kiosk stays one, whatever account logs in or key is pressed.
    if (mode != Kiosk && fInstalledKiosk && !privilegedAllowed(TPrivilegedOp::UseModeChange))
        mode = Kiosk;
    fCfg.SetKVuseMode(mode);
    useModeApply();
}

bool TMainNavi::useModeFullScreen() const
{
    const TKVUseMode mode = fCfg.KVuseMode();
    // Full screen needs the Normal launch mode as well, so a kiosk launched in another mode,
    // InitData for instance, is not put in full screen.
    return fCfg.GetLaunchMode() == Normal && (mode == TKVUseMode::FullScreen || mode == FullTouchScreen || mode == Kiosk);
}

void TMainNavi::useModeFullScreenAtStart()
{
    // A kiosk never shows a window on its desktop, not even for its login.
    if (useModeFullScreen())
        SetFullScreen(true);
}

void TMainNavi::useModeApply()
{
    const TKVUseMode mode = fCfg.KVuseMode();
    // Done first, because the check mark below is read back from the window's resulting state and
    // not from the mode.
    SetFullScreen(useModeFullScreen());
    if (auto* a = dynamic_cast<TAction*>(FindComponent(QStringLiteral("ActionFullScreen")))) {
        a->SetChecked(FullScreen());
        // A kiosk may not leave full screen and a mobile has no such choice; a kiosk also loses
        // its exit action below.
        setActionActivatedStatus(a, mode != Kiosk && mode != Mobile);
    }
    if (auto* a = dynamic_cast<TAction*>(FindComponent(QStringLiteral("ActionExitApp"))))
        setActionActivatedStatus(a, mode != Kiosk);
    if (auto* a = dynamic_cast<TAction*>(FindComponent(QStringLiteral("ActionLangKiosk"))))
        setActionActivatedStatus(a, KZTdesign() != kztd_mobile);
    designUpdate();
    keyboardAutoShowApply();
    putToolbarButtonsBackInOrder();
}

void TMainNavi::designUpdate()
{
    const TKZTdesign design = KZTdesign();
    // Compared with the design last applied, so a change of mode that keeps the design does not
    // lay out the bars again.
    if (design != fKZTdesign) {
        // Stored before designApply, which reads this field, and announced afterwards, so
        // observers find the new layout in place.
        fKZTdesign = design;
        designApply();
        EventObservedRaise(moe_KZTdesign, nullptr);
    }
    debugInfoUpdate();
}

void TMainNavi::designApply()
{
    const bool mobile = fKZTdesign == kztd_mobile;
    for (const char* name : {"LayoutToolBarButtonHome", "LayoutToolBarButtons"})
        if (auto* c = dynamic_cast<TControl*>(FindComponent(QLatin1String(name))))
            c->SetVisible(!mobile);
    setActionActivatedStatus(component<TAction>("ActionMobileMenuOpen"), mobile);
    // The mobile bar's buttons run Previous and Next; elsewhere they are hidden.
    const std::pair<const char*, const char*> mobileButtons[] = {{"ButtonMobileBack", "ActionPreviousStep"},
                                                                 {"ButtonMobileDone", "ActionNextStep"}};
    for (const auto& [button, action] : mobileButtons) {
        auto* b = dynamic_cast<TButton*>(FindComponent(QLatin1String(button)));
        if (!b)
            continue;
        // Off mobile the action is detached before the button is hidden, so that a later change of
        // the action cannot show it again. On mobile nothing is shown here: the action governs the
        // button.
        b->SetAction(mobile ? component<TAction>(action) : nullptr);
        if (!mobile)
            b->SetVisible(false);
    }
    // The shop's information has a button of its own in the mobile bar only.
    if (auto* shopInfo = dynamic_cast<TButton*>(FindComponent(QStringLiteral("ButtonMobileShopInfo")))) {
        shopInfo->SetAction(mobile ? component<TAction>("ActionShopInfo") : nullptr);
        if (!mobile)
            shopInfo->SetVisible(false);
    }
    // The cart is only hidden here; shopActionsUpdate shows it on mobile once the catalogue is
    // visible and an order exists.
    if (!mobile)
        if (auto* cart = dynamic_cast<TControl*>(FindComponent(QStringLiteral("ButtonMobileCart"))))
            cart->SetVisible(false);
    minimumSizeUpdate();
}

// ------------------------------------------------------------------ server tests

bool TMainNavi::isMainServerUrl(const QString& url)
{
    return startsWithAny(url, kMainServerPrefixes, std::size(kMainServerPrefixes));
}

bool TMainNavi::isJapanServerUrl(const QString& url)
{
    // An address can pass both server tests: the Japanese path on the main server begins with a
    // main prefix too. The Japanese list holds secure addresses only, so a plain http one does not
    // match.
    return startsWithAny(url, kJapanServerPrefixes, std::size(kJapanServerPrefixes));
}

bool TMainNavi::isMainServer()
{
    return isMainServerUrl(fCfg.ServerUrl());
}

bool TMainNavi::isJapanAddressStyle()
{
    return isJapanAddressStyle(fCfg.ServerUrl());
}

bool TMainNavi::isJapanAddressStyle(const QString& serverUrl)
{
    // On a Japanese server the answer is given here and the currency is not looked at. Development
    // mode adds a condition on the language: "ja" gives true, "fr" gives false.
    if (isJapanServerUrl(serverUrl))
        return !fCfg.DevMode() || fCfg.Language().toUpper() == QLatin1String("JA");
    // Elsewhere the currency decides, and only offline or in development mode. The common part is
    // tested first because reading it before it is loaded raises; a missing currency gives false.
    if (fCfg.ServerOffline() || fCfg.DevMode()) {
        Monnaie2* currency = fShopInfo && fShopInfo->CommonLoaded() ? fShopInfo->Common()->Currency() : nullptr;
        return currency && currency->Code().toUpper() == QLatin1String("JPY");
    }
    return false;
}

// ------------------------------------------------------------------ actions and connection line

void TMainNavi::shopActionsUpdate()
{
    const bool common = fShopInfo && fShopInfo->CommonLoaded();
    auto action = [this](const char* name, bool status) {
        if (auto* a = dynamic_cast<TAction*>(FindComponent(QLatin1String(name))))
            setActionActivatedStatus(a, status);
    };
    // A kiosk offers none of these, even with its shop loaded, and without the common part there
    // is nothing to read them from.
    if (IsKiosk() || !common) {
        for (const char* name : {"ActionPriceFile", "ActionCgu", "ActionCgv", "ActionPrivacyPolicy", "ActionShopInfo"})
            action(name, false);
    } else {
        TShopCommonInfo* c = fShopInfo->Common();
        Photographe2* ph = c->Photographer();
        // Only a price file the station would open: a document of its own folder.
        action("ActionPriceFile",
               TDocumentOpener(fCfg.CalcConfigPath()).Refusal(c->GetPhotographerPriceFilepath(&fCfg)).isEmpty());
        action("ActionCgu", !c->fPhotographerCgu.isEmpty());
        action("ActionCgv", !c->fPhotographerCgv.isEmpty());
        // The photographer may be null even when the common part is loaded, hence the test before
        // the address is read.
        action("ActionPrivacyPolicy", ph && !ph->PolitiqueConfidentialiteUrl().isEmpty());
        action("ActionShopInfo", true);
    }
    const bool catalogue = getProductVisibility(pvt_all) == pvm_visible;
    action("ActionLoadOrder", !IsKiosk() && catalogue);
    auto* cart = component<TAction>("ActionCart");
    if (catalogue) {
        // The price is written here when the cart is about to appear; a cart already visible keeps
        // its text. The text is set before the action is activated, so it does not appear with an
        // old price.
        if (fOrder && !cart->Visible()) {
            cart->SetText(priceToStr(TOrderPrices(*fOrder).totalPrice(), true));
            setActionActivatedStatus(cart, true);
            if (auto* mobileCart = dynamic_cast<TControl*>(FindComponent(QStringLiteral("ButtonMobileCart"))))
                mobileCart->SetVisible(KZTdesign() == kztd_mobile && WorkflowStep() == wsTileChoiceHomeProducts);
            // Raised after the cart is shown, and it leaves the method: the language check, the
            // end of crash detection and the margin update below are then skipped.
            if (!fShopInfo || !fShopInfo->hasProducts())
                throw EUser(nullptr, DefaultTexts().txNoProductAvailable);
        }
        // The language is copied into the lambda, so a later change of fLanguage does not alter
        // which one this check is run for.
        languageCheck([this, lang = fLanguage] { RunLanguageCheck(this, lang); });
        fCfg.SoftCrashDetectionEnd();
    } else {
        setActionActivatedStatus(cart, false);
    }
    topBarMobileMarginUpdate();
}

QString TMainNavi::ConnecStatusText() const
{
    switch (fConnecStatus) {
    case cst_connected:
        // The size limit is added in the two states that have a shop. The cast is needed because
        // PrintSizeLimitInfo is not const.
        return DefaultTexts().txAppConnected.Text() + const_cast<TMainNavi*>(this)->PrintSizeLimitInfo();
    case cst_offline:
        return DefaultTexts().txAppOffline.Text() + const_cast<TMainNavi*>(this)->PrintSizeLimitInfo();
    case cst_notConnected:
        return DefaultTexts().txAppNotConnected.Text();
    case cst_connecting:
        return DefaultTexts().txAppConnecting.Text();
    default:
        return {};
    }
}

void TMainNavi::setConnecStatus(TConnecStatus status)
{
    // An unchanged status redraws nothing. The new one is stored before the display is refreshed,
    // since connecStatusShow reads the field.
    if (status == fConnecStatus)
        return;
    fConnecStatus = status;
    connecStatusShow();
}

namespace {

// The connection glyph's picture of a status: a disc in its colour with its
// mark (a tick, a bar, a cross, three dots); none for any other value.
TBitmap connecStatusGlyph(TConnecStatus status)
{
    // The colour switch also filters: a status it does not know returns an empty bitmap, so the
    // mark switch further down can treat its default as cst_connecting.
    TAlphaColor colour = 0;
    switch (status) {
    case cst_connected: colour = 0xFF2E9E44; break;
    case cst_offline: colour = 0xFF7A7A7A; break;
    case cst_notConnected: colour = 0xFFD03030; break;
    case cst_connecting: colour = 0xFFE69A1A; break;
    default: return TBitmap();
    }
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the scene and the canvas before the image is turned into a bitmap,
        // so that the drawing is complete by then.
        TCanvas canvas(&image);
        TCanvasScene scene(canvas);
        canvas.Fill() = TBrush(TBrushKind::Solid, colour);
        canvas.FillEllipse(TRectF(1, 1, 30, 30), 1);
        canvas.Stroke() = TStrokeBrush(TBrushKind::Solid, TAlphaColors::White);
        canvas.Stroke().Thickness = 3;
        canvas.Stroke().Cap = TStrokeCap::Round;
        // The fill turns white after the disc is drawn, for the three dots; the other marks are
        // lines and use the stroke.
        canvas.Fill() = TBrush(TBrushKind::Solid, TAlphaColors::White);
        const auto line = [&](float x1, float y1, float x2, float y2) {
            canvas.DrawLine(TPointF(x1, y1), TPointF(x2, y2), 1);
        };
        switch (status) {
        case cst_connected:
            line(9, 16, 14, 21);
            line(14, 21, 23, 11);
            break;
        case cst_offline: line(9, 16, 23, 16); break;
        case cst_notConnected:
            line(10, 10, 22, 22);
            line(22, 10, 10, 22);
            break;
        default:
            // Each dot is 3.5 wide and they start 6.5 apart, at 8, 14.5 and 21, which leaves a gap
            // of 3 between neighbours.
            for (float x : {8.0f, 14.5f, 21.0f})
                canvas.FillEllipse(TRectF(x, 14, 3.5f, 3.5f), 1);
            break;
        }
    }
    return TBitmap(image);
}

} // namespace

void TMainNavi::connecStatusShow()
{
    // The glyph's image number is the status, its picture the status' own.
    if (auto* glyph = dynamic_cast<TControl*>(FindComponent(QStringLiteral("GlyphPopUpHelpConnectionInfo")))) {
        // Any control found under this name gets the tag, but the picture is set only if it is a
        // TImage.
        glyph->SetTag(fConnecStatus);
        if (auto* image = dynamic_cast<TImage*>(glyph))
            image->SetBitmap(connecStatusGlyph(fConnecStatus));
    }
    if (auto* label = dynamic_cast<TTextControl*>(FindComponent(QStringLiteral("LabelPopUpHelpConnectionInfo"))))
        label->SetText(ConnecStatusText());
}

QString TMainNavi::PrintSizeLimitInfo()
{
    try {
        // No shop or common part gives an empty text, so the status line stands alone.
        if (!fShopInfo || !fShopInfo->CommonLoaded())
            return {};
        Photographe2* ph = fShopInfo->Common()->Photographer();
        const qint32 dpi = ph ? ph->ResolutionDpi() : 0;
        // A missing photographer and a resolution of 0 end here alike, which also keeps the
        // division below from dividing by zero.
        if (dpi == 0)
            return QStringLiteral("\n(?1)");
        const quint32 px = MaxBitmapSizeSupported();
        // Pixels over dots per inch give inches, times 25.4 gives millimetres: 8192 pixels at 300
        // dpi make 693.6, shown as 694. The conversion to double comes first; whole numbers would
        // give 27 inches and 686.
        const double mm = std::nearbyint(double(px) / dpi * 25.4); // halves to even
        return QStringLiteral("\n") + TLangText::Format(DefaultTexts().txPrintSizeLimit.Text(), {qint32(mm), qint32(px), dpi});
    } catch (const std::exception& e) {
        // The text is part of a status label, so an error is logged and replaced by a short mark
        // instead of reaching the display code.
        LogFatal(QStringLiteral("TMainNavi.PrintSizeLimitInfo"), e);
        return QStringLiteral("\n(?2)");
    }
}

// ------------------------------------------------------------------ shop accessors

KZTconsumer2* TMainNavi::GetWebSvcConsumerBoot()
{
    // Comes with the shop itself, so it can be read before the common part is loaded;
    // GetWebSvcConsumerFull goes through that part and can raise until then.
    return fShopInfo ? fShopInfo->Consumer() : nullptr;
}

Consommateur2* TMainNavi::GetWebSvcConsumerFull()
{
    return fShopInfo ? fShopInfo->Common()->Consumer() : nullptr;
}

void TMainNavi::WebSvcConsumerForceUpdate()
{
    if (!fShopInfo || !fShopInfo->Consumer())
        return;
    fShopInfo->Consumer()->SetLastUpdateConsumer(nullptr);
    fShopInfo->SetDirty();
}

Monnaie2* TMainNavi::GetWebSvcCurrency()
{
    return fShopInfo ? fShopInfo->Common()->Currency() : nullptr;
}

QString TMainNavi::WebSvcPhotographerName()
{
    return fShopInfo && fShopInfo->Consumer() ? fShopInfo->Consumer()->ShopName() : QString();
}

TChannelList* TMainNavi::GetWebSvcChannels()
{
    return fShopInfo ? fShopInfo->Common()->ChannelList() : nullptr;
}

bool TMainNavi::GetWebSvcFrontPrintActivated()
{
    Photographe2* ph = GetWebSvcPhotographer();
    // All four values must be filled: a date format without one of the three checksums still
    // leaves front printing off.
    return ph && !ph->FrontPrintDateFormat().isEmpty() && !ph->FrontPrintWithDateMD5().isEmpty()
           && !ph->FrontPrintWithDateTimeMD5().isEmpty() && !ph->FrontPrintWithoutDateMD5().isEmpty();
}

QString TMainNavi::GetWebSvcFrontPrintFormat()
{
    Photographe2* ph = GetWebSvcPhotographer();
    // Returns the format even when front printing is off; GetWebSvcFrontPrintActivated has to be
    // asked separately.
    return ph ? ph->FrontPrintDateFormat() : QString();
}

TPrintTarifList* TMainNavi::GetWebSvcPrintPrices()
{
    return fShopInfo ? fShopInfo->ProdPrint()->PrintTarifList() : nullptr;
}

Adresse2* TMainNavi::GetWebSvcAddressHome()
{
    return fShopInfo ? fShopInfo->Common()->AddressHome() : nullptr;
}

Adresse2* TMainNavi::GetWebSvcAddressInvoice()
{
    return fShopInfo ? fShopInfo->Common()->AddressInvoice() : nullptr;
}

Adresse2* TMainNavi::GetWebSvcAddressPhotographer()
{
    return fShopInfo ? fShopInfo->Common()->AddressPhotographer() : nullptr;
}

TAdresseList* TMainNavi::GetWebSvcAddressesDelivery()
{
    return fShopInfo ? fShopInfo->Common()->AddressesDeliveryList() : nullptr;
}

TAdresseList* TMainNavi::GetWebSvcAltShopAddresses()
{
    return fShopInfo ? fShopInfo->Common()->AltShopAddressesList() : nullptr;
}

QString TMainNavi::GetWebSvcPhotographerCgu()
{
    return fShopInfo ? fShopInfo->Common()->fPhotographerCgu : QString();
}

QString TMainNavi::GetWebSvcPhotographerCgv()
{
    return fShopInfo ? fShopInfo->Common()->fPhotographerCgv : QString();
}

QString TMainNavi::GetWebSvcPhotographerPriceFilename()
{
    return fShopInfo ? fShopInfo->Common()->fPhotographerPriceFilename : QString();
}

QString TMainNavi::GetWebSvcPhotographerPriceFilepath()
{
    // The path is worked out with the configuration, whereas GetWebSvcPhotographerPriceFilename
    // returns the stored name. Both are empty without a shop.
    return fShopInfo ? fShopInfo->Common()->GetPhotographerPriceFilepath(&fCfg) : QString();
}

ConditionsKioskUse2* TMainNavi::GetWebSvcCondKioskUse()
{
    return fShopInfo ? fShopInfo->Common()->CondKioskUse() : nullptr;
}

KZTtemplateVandrelFrameInfo* TMainNavi::GetWebSvcTemplateVandrelInfo(KZTtemplateVandrel2* tpl)
{
    KZTtemplateVandrelFrameInfo* info = fShopInfo ? fShopInfo->GetTemplateVandrelInfo(tpl) : nullptr;
    // A missing shop and information not loaded yet both raise ETaskNotReady, so a caller that
    // gets an answer need not test it for null.
    if (!info)
        throw ETaskNotReady(QStringLiteral("Template info not ready"));
    return info;
}

bool TMainNavi::LoadWebSvcTemplateVandrelInfo(qint32 themeId, qint32 tplWidth, qint32 tplHeight)
{
    // Without a shop nothing loads; the caller's task waits for a connection.
    return fShopInfo && fShopInfo->LoadTemplateVandrelInfo(themeId, tplWidth, tplHeight, this);
}

bool TMainNavi::isAltPrintWorkflow()
{
    if (!fShopInfo)
        return false;
    TGroupIdChoiceList* groups = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(this)->getPrintGroupList();
    // A single group leaves nothing to choose between, so the alternative workflow begins at two.
    return groups->Count() > 1;
}

void TMainNavi::setProductVisibility(TProductVisibilityType prod, TProductVisibilityMode mode)
{
    mainThreadCheck();
    const auto found = fProductVisibility.find(prod);
    // A first entry counts as a change even when it is pvm_hidden, the answer for an unknown
    // family; a repeated mode raises no event.
    if (found != fProductVisibility.end() && found->second == mode)
        return;
    // Stored before the event, so observers that ask getProductVisibility in return read the new
    // mode.
    fProductVisibility[prod] = mode;
    EventObservedRaise(moe_productVisibility, nullptr);
    // Reached once per change to visible. SetWebSvcShopInfo clears the table, so the next shop's
    // common part comes through here again.
    if (prod == pvt_common && mode == pvm_visible)
        commonShopInfoVisible();
}

TProductVisibilityMode TMainNavi::getProductVisibility(TProductVisibilityType prod)
{
    mainThreadCheck();
    const auto found = fProductVisibility.find(prod);
    // A family not announced yet, or forgotten at a change of shop, reads as hidden.
    if (found == fProductVisibility.end())
        return pvm_hidden;
    if (found->second != pvm_visible)
        return found->second;
    // A family the catalogue says is there still needs products to show.
    bool present = true;
    // Example: calendars marked visible in a shop with 0 calendar products read as hidden. Cards
    // and photo products ask the same workflow data for different lists, and families without a
    // case are taken as present.
    switch (prod) {
    case pvt_mediaSave:
        present = TCtrlScreenBase::WorkflowData<TWorkflowDataProductMediaSave>(this)->hasMediaSaves();
        break;
    case pvt_card:
        present = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(this)->hasCards();
        break;
    case pvt_photoprod:
        present = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(this)->hasDesignerPrints();
        break;
    case pvt_calendar:
        present = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(this)->allCalendarProductCount() > 0;
        break;
    default:
        break;
    }
    return present ? pvm_visible : pvm_hidden;
}
