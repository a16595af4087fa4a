#include "popups/social/station_web_popups.h"

#include "popups/social/popup_web_browser_facebook.h"
#include "popups/web/popup_web_browser_payment.h"
#include "popups/web/popup_web_browser_privacy_policy.h"
#include "order/main_frame.h"
#include "shell/main/main_navi.h"
#include "shell/main/main_popup_registry.h"

void ConnectWebPopups(TMainNavi& window)
{
    window.SetWebCacheClear(&TCtrlPopupWebBrowserBase::ClearCacheNoThrow);
    RegisterMainPopupClass(TMainPopupKind::SocialLogin, [](const TMainPopupRequest& request) {
        return std::static_pointer_cast<IMainPopupController>(
            TCtrlCommonBase::Create<TCtrlPopupWebBrowserFacebook>(request.main, request.background, nullptr));
    });
    // The window's privacy-policy action reads it; its check after a login
    // asks for agreement.
    RegisterMainPopupClass(TMainPopupKind::PrivacyPolicy, [](const TMainPopupRequest& request) {
        auto popup = TCtrlCommonBase::Create<TCtrlPopupWebBrowserPrivacyPolicy>(
            request.main, MainPopupBackground(request, "PanelPopUpWebBrowser"), nullptr);
        popup->SetAcceptProc(request.acceptProc);
        popup->SetRefuseProc(request.refuseProc);
        popup->SetPhotographeActivKey(request.main->GetWebSvcPhotographer());
        return std::static_pointer_cast<IMainPopupController>(popup);
    });
    ConnectPaymentPopup(window);
}

void DisconnectWebPopups()
{
    UnregisterMainPopupClass(TMainPopupKind::SocialLogin);
    UnregisterMainPopupClass(TMainPopupKind::PrivacyPolicy);
    // The window's own payment popup factory goes with the window.
    RegisterWebPaymentSupport(nullptr);
}
