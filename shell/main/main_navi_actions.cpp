// The main window's zoom, navigation actions and the top bar's order.
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "order/base/main_controller.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "shell/main/main_popup_registry.h"
#include "shell/main/open_document.h"
#include "platform/gui/image.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/controls.h"

#include <cmath>

namespace {

// The actions that open a popup, with the panel it is made on.
const struct {
    // Component names, looked up on the window when the action is bound and when the popup opens.
    // A kind should have one row: popupOpenFor does not stop at a match, so a later row with the
    // same kind would override the panel.
    const char* action;
    TMainPopupKind kind;
    const char* background;
} kPopupActions[] = {
    {"ActionMyAccount", TMainPopupKind::MyAccount, "PanelPopupMyAccount"},
    {"ActionMyOrders", TMainPopupKind::MyOrders, "PanelPopupMyOrders"},
    {"ActionShopInfo", TMainPopupKind::ShopInfo, "PanelPopUpShopInfo"},
    {"ActionCgu", TMainPopupKind::Cgu, "PanelPopUpCgu"},
    {"ActionCgv", TMainPopupKind::Cgv, "PanelPopUpCgv"},
    {"ActionPrivacyPolicy", TMainPopupKind::PrivacyPolicy, "PanelPopUpWebBrowser"},
};

} // namespace

// Ties the named actions to this window's methods. The two language actions need a mode besides
// the kind, so they go to langPopupOpen instead of through the table.
void TMainNavi::actionsCreate()
{
    // The sender is dropped, so a handler cannot tell who triggered it. Each handler holds the
    // bare window pointer, so the actions must not fire once the window is gone.
    const auto bind = [this](const char* name, std::function<void()> handler) {
        component<TAction>(name)->OnExecute = [handler = std::move(handler)](TComponent*) { handler(); };
    };
    bind("ActionFullScreen", [this] { ActionFullScreenExecute(); });
    bind("ActionStartAgain", [this] { ActionStartAgainExecute(); });
    bind("ActionClearCache", [this] { ActionClearCacheExecute(); });
    bind("ActionUpdateApp", [this] { ActionUpdateAppExecute(); });
    // The kind is copied into the closure, so the handler does not depend on the loop variable.
    for (const auto& row : kPopupActions)
        bind(row.action, [this, kind = row.kind] { popupOpenFor(kind); });
    bind("ActionLang", [this] { langPopupOpen(LangChoose); });
    bind("ActionLangKiosk", [this] { langPopupOpen(LangChooseForKiosk); });
}

void TMainNavi::langPopupOpen(TCtrlPopupLangMode mode)
{
    // Choosing a language for the running window passes freely; exporting the dictionaries and
    // setting the kiosk language each need their own permission. A refusal returns silently and no
    // request is built.
    if ((mode == LangsExport && !privilegedAllowed(TPrivilegedOp::LangsExport)) ||
        (mode == LangChooseForKiosk && !privilegedAllowed(TPrivilegedOp::KioskLanguage)))
        return;
    TMainPopupRequest request;
    request.kind = TMainPopupKind::Lang;
    request.main = this;
    request.background = component<TControl>("PanelPopupLangText");
    request.langMode = mode;
    popupAdd(CreateMainPopup(request));
}

// Builds the request in two steps, the table first and then the switch for kinds without a table
// row. Making the popup may throw, in which case popupAdd is not reached and the stack stays as it
// was.
void TMainNavi::popupOpenFor(TMainPopupKind kind)
{
    TMainPopupRequest request;
    request.kind = kind;
    request.main = this;
    for (const auto& row : kPopupActions)
        if (row.kind == kind)
            request.background = component<TControl>(row.background);
    switch (kind) {
    case TMainPopupKind::MyAccount:
        // Without the server the account can be looked at but not changed, so the popup is told
        // when it is made.
        request.readOnly = IsKzwOffline();
        break;
    case TMainPopupKind::Updater:
        request.background = component<TControl>("PanelPopupUpdater");
        break;
    case TMainPopupKind::HiddenBck:
        request.background = component<TControl>("PanelPopUpHiddenBck");
        break;
    case TMainPopupKind::MobileMenu:
        request.background = component<TControl>("PanelMobileMenuPopup");
        break;
    case TMainPopupKind::BackHome:
        request.background = component<TControl>("PanelPopupBackHome");
        break;
    case TMainPopupKind::Help:
        request.background = component<TControl>("PanelPopUpHelp");
        break;
    // Kinds from the table already have their panel. Lang and Calibration have none at this point;
    // they have their own openers, which also fill in what they need.
    default:
        break;
    }
    popupAdd(CreateMainPopup(request));
}

void TMainNavi::onCtrlOrderRecapCalibration()
{
    // The shop's chart, shown beside its explanation; a bad file leaves the
    // picture empty and the offer usable.
    if (auto* picture = dynamic_cast<TImage*>(FindComponent(QStringLiteral("imgPanelPopUpCalibration"))))
        if (const QString path = calibrationImagePath(); !path.isEmpty()) {
            // Caught here so that the popup below still opens when the picture cannot be read.
            try {
                picture->LoadFromFile(path);
            } catch (const std::exception& e) {
                LogError(QStringLiteral("TMainNavi.onCtrlOrderRecapCalibration"), e);
            }
        }
    TMainPopupRequest request;
    request.kind = TMainPopupKind::Calibration;
    request.main = this;
    request.background = component<TControl>("PanelPopUpCalibration");
    popupAdd(CreateMainPopup(request));
}

// Forced, it takes the path of a "yes" already given; otherwise it takes the ordinary exit action.
void TMainNavi::ActionExitAppClick(bool force)
{
    if (force)
        ActionExitAppExecuteYes();
    else
        ActionExitAppExecute();
}

// The action's checked state gives the direction and the current mode gives the pair to stay in:
// TouchScreen goes to FullTouchScreen and back, Std goes to FullScreen and back. Kiosk and Mobile
// have no counterpart, so they throw before anything changes.
void TMainNavi::ActionFullScreenExecute()
{
    const TKVUseMode mode = fCfg.KVuseMode();
    if (mode == Kiosk || mode == Mobile)
        throw Exception(QStringLiteral("TMainNavi.ActionFullScreenExecute: unexpected call"));
    const bool on = component<TAction>("ActionFullScreen")->Checked();
    if (on)
        setUseMode(mode == FullTouchScreen ? TouchScreen : Std);
    else
        setUseMode(mode == TouchScreen ? FullTouchScreen : TKVUseMode::FullScreen);
}

void TMainNavi::ActionUpdateAppExecute()
{
    if (IsKiosk())
        throw Exception(QStringLiteral("TMainNavi.ActionUpdateAppExecute: unexpected call"));
    // The popup checks for an update by hand.
    popupOpenFor(TMainPopupKind::Updater);
}

// Goes home at once, or asks first when the cancel action is visible, which is taken here as the
// sign of an order in progress.
void TMainNavi::ActionStartAgainExecute()
{
    if (component<TAction>("ActionCancelOrder")->Visible()) {
        popupOpenFor(TMainPopupKind::BackHome); // an order in progress: asked first
        return;
    }
    TPrintOrder* order = nullptr;
    try {
        order = GetOrder();
    } catch (const ENotAvailableYet&) {
        order = nullptr; // a window without the order's life has no order
    }
    // Must come before the step home, while the order is still the current one.
    if (order)
        order->SaveOrDelete(fCfg.GetFileOrderBackupPath());
    ActionHomeExecute();
}

// Once permitted, it ends by throwing, even though the cleaning succeeded: the exception carries
// the message. A caller must not put work after this call and expect it to run.
void TMainNavi::ActionClearCacheExecute()
{
    if (!privilegedAllowed(TPrivilegedOp::ClearCache))
        return;
    // Every help popup shows again at its next occasion.
    fCfg.SetPopupHelpOpened(QString());
    fBitmapCache->memoryDebugDump();
    memoryCleanUp();
    // Shown as a warning by whoever ran the action, not logged as an error.
    throw EUser(nullptr, DefaultTexts().txCacheCleared);
}

// Steps are ten percentage points. No limit is applied here, so any range has to be kept by
// SetZoomFactor.
void TMainNavi::ActionZoomIncExecute()
{
    SetZoomFactor(fZoomFactor + 10);
}

void TMainNavi::ActionZoomDecExecute()
{
    SetZoomFactor(fZoomFactor - 10);
}

// Brings the controls, the help popup's label and the saved setting in line with fZoomFactor.
void TMainNavi::ZoomApply()
{
    // The factor is a percentage: 100 gives scale 1.
    const float s = fZoomFactor / 100;
    const auto scaleTo = [s](TControl* control) {
        // Skips the costly realignment when nothing changes. Comparing x is enough because both
        // axes get the same value.
        if (control->Scale().x() == s)
            return;
        control->SetScale(TPointF(s, s));
        control->Realign();
    };
    // Children also holds panels placed inside other controls. Scaling those as well as their
    // parent would apply the zoom twice, hence the test on the parent.
    for (TComponent* child : Children())
        if (auto* panel = dynamic_cast<TPanel*>(child); panel && panel->Parent() == this)
            scaleTo(panel);
    scaleTo(component<TControl>("LayoutAppContent"));
    if (auto* label = dynamic_cast<TTextControl*>(FindComponent(QStringLiteral("LabelPopUpHelpZoom"))))
        label->SetText(QString::number(std::lround(fZoomFactor)) + QStringLiteral("%"));
    // A kiosk customer's zoom is not kept for the next one.
    if (!kioskWithShop())
        fCfg.SetZoomFactor(fZoomFactor);
}

void TMainNavi::ActionHomeExecute()
{
    goWorkflowStep(wsTileChoiceHomeProducts, true, true);
}

// The workflow type is cleared before the step changes, and observers hear of the cart after the
// step was requested.
void TMainNavi::ActionCartExecute()
{
    setWorkflowType(TWorkflowNone);
    goWorkflowStep(wsShoppingCart, true, true);
    EventObservedRaise(moe_cartEmptiedOrReloaded, nullptr);
}

void TMainNavi::ActionPriceFileExecute()
{
    const QString path = GetWebSvcPhotographerPriceFilepath();
    // The laboratory names the file: only a document of our own folder opens,
    // and a refusal or a failed start is said, never taken for success.
    try {
        // Anything thrown while opening skips the log line below, so that line stands for a
        // document that was really handed over.
        TDocumentOpener(fCfg.CalcConfigPath()).Open(path);
        LogInfoFmt(QStringLiteral("open price file in : %s"), {path});
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainNavi.ActionPriceFileExecute"), e);
        ShowEx(e, nullptr);
    }
}

// Does nothing without permission, before a shop is loaded or while the top bar is disabled.
// Popups are closed first so that none stays over the connection step, which is made visible
// before it is entered.
void TMainNavi::ActionDisconnectExecute()
{
    if (!privilegedAllowed(TPrivilegedOp::Disconnect))
        return;
    if (!fShopInfoLoaded || !component<TControl>("TopToolBar")->Enabled())
        return;
    popupCloseAll();
    setWorkflowStepVisible(wsConnec, true);
    goWorkflowStep(wsConnec, true, true);
}

void TMainNavi::ActionMobileMenuOpenExecute()
{
    // The controller in front may take the action for itself; when it answers true, no menu opens
    // on top of it.
    if (const auto front = getCurrentController(); front && front->OnActionMobileMenu())
        return;
    popupOpenFor(TMainPopupKind::MobileMenu);
}

// Restores the order in three passes: release the alignment, set the positions, then align again.
// The controls are optional, and a missing one is skipped.
void TMainNavi::putToolbarButtonsBackInOrder()
{
    const auto find = [this](const char* name) {
        return dynamic_cast<TControl*>(FindComponent(QLatin1String(name)));
    };
    static const char* const leftSide[] = {"ButtonToolBarLoad", "ButtonToolBarUpdate", "ButtonToolBarPrices",
                                           "ButtonToolBarCG",   "ButtonToolBarMenu",   "LabelLanguageChoose"};
    TControl* save = find("ButtonToolBarSave");
    TControl* cart = find("ButtonToolBarCart");
    TControl* orders = find("ButtonToolBarMyOrders");
    TControl* bar = find("LayoutToolBarButtons");
    // While a control is aligned the layout decides its place, so the positions set below would
    // not hold.
    for (const char* name : leftSide)
        if (TControl* c = find(name))
            c->SetAlign(TAlignLayout::None);
    if (cart)
        cart->SetAlign(TAlignLayout::None);
    if (orders)
        orders->SetAlign(TAlignLayout::None);
    // Left and right alignment keep controls in the order of their positions.
    float x = 20;
    // The save button keeps whatever alignment it has; it gets a position but takes no part in the
    // other two passes.
    if (save)
        save->SetPosition(TPointF(x, save->Position().y()));
    for (const char* name : leftSide) {
        // Advances even when a button is missing, so the others keep their slots: save is at 20,
        // ButtonToolBarLoad at 90, ButtonToolBarUpdate at 160, up to LabelLanguageChoose at 440.
        x += 70;
        if (TControl* c = find(name))
            c->SetPosition(TPointF(x, c->Position().y()));
    }
    if (bar && cart) {
        // Counted back from the bar's right edge: with a width of 1000 the cart goes to 915 and
        // the orders button to 835, which keeps the orders to the left of the cart.
        cart->SetPosition(TPointF(bar->Width() - 85, cart->Position().y()));
        if (orders)
            orders->SetPosition(TPointF(cart->Position().x() - 80, orders->Position().y()));
    }
    for (const char* name : leftSide)
        if (TControl* c = find(name))
            c->SetAlign(TAlignLayout::Left);
    if (cart)
        cart->SetAlign(TAlignLayout::Right);
    if (orders)
        orders->SetAlign(TAlignLayout::Right);
}
