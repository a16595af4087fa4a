#include "popups/social/station_web_popups.h"

#include "popups/social/popup_web_browser_facebook.h"
#include "shell/main/main_navi.h"
#include "shell/main/main_popup_registry.h"

void ConnectWebPopups(TMainNavi& window)
{
    window.SetWebCacheClear(&TCtrlPopupWebBrowserBase::ClearCacheNoThrow);
    RegisterMainPopupClass(TMainPopupKind::SocialLogin, [](const TMainPopupRequest& request) {
        return std::static_pointer_cast<IMainPopupController>(
            TCtrlCommonBase::Create<TCtrlPopupWebBrowserFacebook>(request.main, request.background, nullptr));
    });
}

void DisconnectWebPopups()
{
    UnregisterMainPopupClass(TMainPopupKind::SocialLogin);
}
