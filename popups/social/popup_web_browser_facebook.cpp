#include "popups/social/popup_web_browser_facebook.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"
#include "labservice/contract/records.h"
#include "order/main_frame.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/virtual_keyboard.h"
#include "shell/social/facebook_web_login.h"
#include "sources/social/facebook_settings.h"
#include "sources/social/kvfs_facebook.h"
#include "sources/tree/kvfs_media_root.h"

namespace {

// The shop's application, when the shop record is there to give one.
TFacebookAppKeys shopKeysOf(IMainFrame& main)
{
    try {
        if (const Photographe2* shop = main.GetWebSvcPhotographer())
            return {shop->FacebookAppID(), shop->FacebookAppSecret()};
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TCtrlPopupWebBrowserFacebook: shop record"), e);
    }
    return {};
}

} // namespace

TCtrlPopupWebBrowserFacebook::TCtrlPopupWebBrowserFacebook(IMainFrame* main, TControl* bgPanel,
                                                           TControl* focusControl)
    : TCtrlPopupWebBrowserBase(main, bgPanel, focusControl)
{
    fOriginalWidth = 700;
    fOriginalHeight = 450;
}

TCtrlPopupWebBrowserFacebook::~TCtrlPopupWebBrowserFacebook()
{
    // The login's own end clears the session before the browser goes.
    fLogin.reset();
}

void TCtrlPopupWebBrowserFacebook::OnOpen(IMainFrame* main)
{
    gbPopUpWebBrowser->SetText(DefaultTexts().txFacebook.Text());
    ClearCacheNoThrow();
    TCtrlPopupWebBrowserBase::OnOpen(main);
    fMain->orderMarkAsUsed();
    // The browser is no text field: on a touch station the keyboard is
    // brought up for it by hand.
    if (VKAutoShowMode() == TVKAutoShowMode::Always) {
        if (auto ext = GetVirtualKeyboardServiceExt())
            ext->ResetVirtualKeyboard(layPopUpWebBrowserContent);
        if (auto keyboard = GetVirtualKeyboardService())
            keyboard->ShowVirtualKeyboard(layPopUpWebBrowserContent);
    }
}

void TCtrlPopupWebBrowserFacebook::OnClose()
{
    if (fLogin)
        fLogin->Close();
    TCtrlPopupWebBrowserBase::OnClose();
    // The retired browsing session goes with its last browser.
    stopBrowser(true);
    if (VKAutoShowMode() == TVKAutoShowMode::Always)
        if (auto keyboard = GetVirtualKeyboardService())
            keyboard->HideVirtualKeyboard();
}

IKVfsFacebookRoot* TCtrlPopupWebBrowserFacebook::facebookRoot()
{
    if (!fRootFolder) {
        auto* container = dynamic_cast<IKVfsMediaRootContainer*>(fMain);
        IKVfsMediaRoot* root = container ? container->MediaRoot() : nullptr;
        if (root)
            fRootFolder = root->FolderFind(QStringLiteral("facebook:"));
    }
    return dynamic_cast<IKVfsFacebookRoot*>(fRootFolder.get());
}

QStringList TCtrlPopupWebBrowserFacebook::kioskHosts()
{
    QStringList hosts = TCtrlPopupWebBrowserBase::kioskHosts();
    const QString dialog = QUrl(FacebookEndpoints().dialogUrl).host().toLower();
    if (!dialog.isEmpty())
        hosts << dialog;
    return hosts;
}

void TCtrlPopupWebBrowserFacebook::startBrowser()
{
    if (!fLogin) {
        auto* cfg = dynamic_cast<TConfig*>(fMain->Config());
        const TFacebookAppKeys shop = shopKeysOf(*fMain);
        const TFacebookAppKeys keys = cfg ? FacebookAppKeysChoose(*cfg, shop) : shop;
        IKVfsFacebookRoot* root = facebookRoot();
        if (!root)
            LogError(QStringLiteral("TCtrlPopupWebBrowserFacebook: no \"facebook:\" branch in the picture sources"));
        fLogin = std::make_unique<TFacebookWebLogin>(
            TFacebookWebLogin::TSettings{keys.appId, keys.appSecret, fMain->WebSvcRootUrl() + QStringLiteral("facebook.aspx")},
            root);
        fLogin->OnStatus = [this](const QString& status) { lblPopUpWebBrowserStatus->SetText(status); };
        fLogin->OnFinished = [this](TFacebookWebLogin& sender) { loginFinished(sender); };
    }
    TCtrlPopupWebBrowserBase::startBrowser();
    fLogin->Start(*Browser());
}

void TCtrlPopupWebBrowserFacebook::stopBrowser(bool final)
{
    TCtrlPopupWebBrowserBase::stopBrowser(final);
    // A close may come from inside the login's own outcome: it goes once
    // that has returned.
    if (final && fLogin)
        fLogin.release()->deleteLater();
}

TProc TCtrlPopupWebBrowserFacebook::closeProc()
{
    return [weak = std::weak_ptr<TCtrlScreenBase>(shared_from_this()), this] {
        if (weak.lock())
            Close();
    };
}

void TCtrlPopupWebBrowserFacebook::loginFinished(TFacebookWebLogin& sender)
{
    switch (sender.Result()) {
    case TFacebookWebLogin::TResult::Ready:
        if (!facebookRoot()) {
            // Logged in, but no branch of the picture sources to show the account in.
            fMain->ShowError(TLangTextBase::Format(DefaultTexts().txFacebookConnectionFailed.Text(),
                                                   {QStringLiteral("no picture source for the account")}),
                             closeProc());
            return;
        }
        fMain->GuiQueueAddCall(closeProc(), true, {});
        return;
    case TFacebookWebLogin::TResult::Cancelled:
        fMain->GuiQueueAddCall(closeProc(), true, {});
        return;
    case TFacebookWebLogin::TResult::Failed:
        fMain->ShowError(sender.ErrorText(), closeProc());
        return;
    case TFacebookWebLogin::TResult::Pending:
        return;
    }
}
