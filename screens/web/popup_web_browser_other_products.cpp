/*
 * Shows the shop's page of other products in a popup's embedded browser. Registration hands a
 * factory to TOtherProductsLink, which calls it when the page is to open inside the program; the
 * base class then runs the browser, and this class supplies the address and the kiosk's clean-up.
 */
#include "screens/web/popup_web_browser_other_products.h"

#include "foundation/log/log_file.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "platform/gui/styled/controls.h"
#include "platform/web/web_browser.h"
#include "screens/weblink/other_products.h"

#include <QUrl>
#include <QWebEngineView>

TCtrlPopupWebBrowserOtherProducts::TCtrlPopupWebBrowserOtherProducts(IMainFrame* main, TControl* bgPanel)
    : TCtrlPopupWebBrowserBase(main, bgPanel, nullptr)
{
    // No preferred box: it fills its panel less the margins.
    fOriginalWidth = -1;
    fOriginalHeight = -1;
}

void TCtrlPopupWebBrowserOtherProducts::OnOpen(IMainFrame* main)
{
    // The box can still carry a title left by another popup, so it is emptied before the base
    // opens.
    gbPopUpWebBrowser->SetText(QString());
    TCtrlPopupWebBrowserBase::OnOpen(main);
}

void TCtrlPopupWebBrowserOtherProducts::startBrowser()
{
    TCtrlPopupWebBrowserBase::startBrowser();
    const QString url = TOtherProductsLink::Address(fMain);
    Browser()->Navigate(QUrl(url));
    LogDebugFmt(QStringLiteral("TCtrlPopupWebBrowserOtherProducts.startBrowser: url=%s"), {url});
}

void TCtrlPopupWebBrowserOtherProducts::OnClose()
{
    // Kept in a local so that the kiosk test below does not depend on fMain after the base has
    // closed.
    IMainFrame* main = fMain;
    TCtrlPopupWebBrowserBase::OnClose();
    if (main && main->IsKiosk()) {
        // The browser goes first: a session ends with its last browser.
        stopBrowser(true);
        ClearCacheNoThrow();
    }
}

void RegisterWebScreens()
{
    TOtherProductsLink::SetBrowserPopupFactory([](IMainFrame* main, TControl* panel) {
        return std::static_pointer_cast<IMainPopupController>(
            TCtrlCommonBase::Create<TCtrlPopupWebBrowserOtherProducts>(main, panel));
    });
}

void UnregisterWebScreens()
{
    TOtherProductsLink::SetBrowserPopupFactory(nullptr);
}
