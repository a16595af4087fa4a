#pragma once

#include "popups/web/ctrl_popup_web_browser_base.h"

// The shop's page of other products in the embedded browser, as big as the
// window lets it, without a title. At a kiosk, whatever closes it (its
// button, the popup stack, the idle turn-over) clears the browser's cache,
// so the next customer finds nothing of this one's session.
class TCtrlPopupWebBrowserOtherProducts : public TCtrlPopupWebBrowserBase
{
public:
    TCtrlPopupWebBrowserOtherProducts(IMainFrame* main, TControl* bgPanel);

    QString ClassName() const override { return QStringLiteral("TCtrlPopupWebBrowserOtherProducts"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void PanelClick(TComponent*) override {}

protected:
    void startBrowser() override;
    // The page is the customer's to read: nothing to watch.
    void pageScan() override {}
};

// Hands the embedded browser's popup to the other-products link; the
// program calls it once at start-up with the browser engine linked.
void RegisterWebScreens();
void UnregisterWebScreens();
