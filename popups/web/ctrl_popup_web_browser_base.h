#pragma once

#include "shell/frame/ctrl_popup_base.h"

#include <memory>

class TGroupBox;
class TLabel;
class TLayout;
class TWebBrowser;

// A popup that shows a page in the embedded browser, which lies over the
// layout LayoutPopUpWebBrowser of its group box. The browser is made when the
// popup opens and hidden when it closes; a final stop frees it, and only then
// can a retired browsing session go (it goes with its last browser).
class TCtrlPopupWebBrowserBase : public TCtrlPopupHard
{
public:
    TCtrlPopupWebBrowserBase(IMainFrame* main, TControl* bgPanel, TControl* focusControl);
    ~TCtrlPopupWebBrowserBase() override;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    // The browser follows its layout.
    void OnPopupResize(TComponent* sender) override;

    // Clears the browsers' cache (and cookies): the browsers made afterwards
    // start empty. A failure goes to the log only.
    static void ClearCacheNoThrow();

    // Null while the popup holds none.
    TWebBrowser* Browser() const { return fBrowser.get(); }

protected:
    void BindFields(TFieldBinder& binder) override;
    // Makes the browser when there is none, places it and shows it.
    virtual void startBrowser();
    // Stops and hides the browser; the final stop frees it.
    virtual void stopBrowser(bool final);

    TGroupBox* gbPopUpWebBrowser = nullptr;
    TLabel* lblPopUpWebBrowserStatus = nullptr;
    TLayout* LayoutPopUpWebBrowser = nullptr;

private:
    void placeBrowser();

    std::unique_ptr<TWebBrowser> fBrowser;
};
