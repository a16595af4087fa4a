// The main window's zoom, navigation actions and the top bar's order.
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "order/base/main_controller.h"
#include "shell/main/open_document.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/controls.h"

#include <cmath>

void TMainNavi::ActionZoomIncExecute()
{
    SetZoomFactor(fZoomFactor + 10);
}

void TMainNavi::ActionZoomDecExecute()
{
    SetZoomFactor(fZoomFactor - 10);
}

void TMainNavi::ZoomApply()
{
    const float s = fZoomFactor / 100;
    const auto scaleTo = [s](TControl* control) {
        if (control->Scale().x() == s)
            return;
        control->SetScale(TPointF(s, s));
        control->Realign();
    };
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

void TMainNavi::ActionCartExecute()
{
    setWorkflowType(TWorkflowNone);
    goWorkflowStep(wsShoppingCart, true, true);
    EventObservedRaise(moe_cartEmptiedOrReloaded, nullptr);
}

void TMainNavi::ActionPriceFileExecute()
{
    const QString path = GetWebSvcPhotographerPriceFilepath();
    // The laboratory names the file: only a document of our own folder opens.
    TDocumentOpener(fCfg.CalcConfigPath()).Open(path);
    LogInfoFmt(QStringLiteral("open price file in : %s"), {path});
}

void TMainNavi::ActionDisconnectExecute()
{
    if (!fShopInfoLoaded)
        return;
    popupCloseAll();
    setWorkflowStepVisible(wsConnec, true);
    goWorkflowStep(wsConnec, true, true);
}

void TMainNavi::ActionMobileMenuOpenExecute()
{
    if (const auto front = getCurrentController(); front && front->OnActionMobileMenu())
        return;
    throw ENotAvailableYet(NotAvailableText("ActionMobileMenuOpenExecute")); // the menu popup is not built
}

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
    for (const char* name : leftSide)
        if (TControl* c = find(name))
            c->SetAlign(TAlignLayout::None);
    if (cart)
        cart->SetAlign(TAlignLayout::None);
    if (orders)
        orders->SetAlign(TAlignLayout::None);
    // Left and right alignment keep controls in the order of their positions.
    float x = 20;
    if (save)
        save->SetPosition(TPointF(x, save->Position().y()));
    for (const char* name : leftSide) {
        x += 70;
        if (TControl* c = find(name))
            c->SetPosition(TPointF(x, c->Position().y()));
    }
    if (bar && cart) {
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
