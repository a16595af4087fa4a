#include "popups/web/ctrl_popup_web_browser_base.h"

#include "foundation/log/log_file.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/web/web_browser.h"
#include "platform/web/web_session.h"

#include <QWebEngineView>

TCtrlPopupWebBrowserBase::TCtrlPopupWebBrowserBase(IMainFrame* main, TControl* bgPanel, TControl* focusControl)
    : TCtrlPopupHard(main, bgPanel, focusControl)
{
    fOriginalWidth = 1200;
    fOriginalHeight = 780;
}

TCtrlPopupWebBrowserBase::~TCtrlPopupWebBrowserBase()
{
    try {
        stopBrowser(true);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TCtrlPopupWebBrowserBase.Destroy"), e);
    }
}

void TCtrlPopupWebBrowserBase::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, gbPopUpWebBrowser);
    LC_BIND(b, lblPopUpWebBrowserStatus);
    LC_BIND(b, LayoutPopUpWebBrowser);
}

void TCtrlPopupWebBrowserBase::ClearCacheNoThrow()
{
    // The engine holds up the loads of a profile whose cache is being
    // cleared: the session ends instead (it clears its cache on the way
    // out) and the next browser starts on a fresh, empty one.
    try {
        TWebSession::EndSession();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TCtrlPopupWebBrowserBase.ClearCacheNoThrow"), e);
    }
}

void TCtrlPopupWebBrowserBase::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    lblPopUpWebBrowserStatus->SetText(QString());
    startBrowser();
}

void TCtrlPopupWebBrowserBase::OnClose()
{
    stopBrowser(false);
    TCtrlPopupHard::OnClose();
}

void TCtrlPopupWebBrowserBase::OnPopupResize(TComponent* sender)
{
    TCtrlPopupHard::OnPopupResize(sender);
    if (fBrowser && fBrowser->Visible())
        placeBrowser();
}

void TCtrlPopupWebBrowserBase::startBrowser()
{
    // In memory only: nothing of a page reaches the disk.
    if (!fBrowser)
        fBrowser = std::make_unique<TWebBrowser>();
    placeBrowser();
    fBrowser->Show();
}

void TCtrlPopupWebBrowserBase::placeBrowser()
{
    if (TForm* form = LayoutPopUpWebBrowser->Root())
        form->Realign();
    fBrowser->PlaceOver(*LayoutPopUpWebBrowser);
}

void TCtrlPopupWebBrowserBase::stopBrowser(bool final)
{
    if (!fBrowser)
        return;
    // A window the form took with it on its way out is stopped already.
    if (fBrowser->View()) {
        fBrowser->Stop();
        fBrowser->Hide();
    }
    if (final)
        fBrowser.reset();
}
