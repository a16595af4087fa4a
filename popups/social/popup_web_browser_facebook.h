#pragma once

#include "foundation/tasks/thread_task.h"
#include "popups/web/ctrl_popup_web_browser_base.h"
#include "sources/tree/kvfs_folder.h"

#include <memory>

class IKVfsFacebookRoot;
class TFacebookWebLogin;

// The customer's login to the social network: its login dialog in the
// browser; on success the account joins the social-network branch of the
// picture sources and the popup closes. However the popup closes, the next
// customer finds nothing of this one in the browser.
class TCtrlPopupWebBrowserFacebook : public TCtrlPopupWebBrowserBase
{
public:
    TCtrlPopupWebBrowserFacebook(IMainFrame* main, TControl* bgPanel, TControl* focusControl);
    ~TCtrlPopupWebBrowserFacebook() override;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;

    // The login of the opened popup; null before the opening and after the close.
    TFacebookWebLogin* Login() const { return fLogin.get(); }

protected:
    // The social network's login pages besides the shop's.
    QStringList kioskHosts() override;
    void startBrowser() override;
    void stopBrowser(bool final) override;
    // The login watches its pages itself.
    void pageScan() override {}

private:
    void loginFinished(TFacebookWebLogin& sender);
    // Closes the popup if it is still there when the procedure runs.
    TProc closeProc();
    IKVfsFacebookRoot* facebookRoot();

    std::unique_ptr<TFacebookWebLogin> fLogin;
    IKVfsFolderPtr fRootFolder;
};
