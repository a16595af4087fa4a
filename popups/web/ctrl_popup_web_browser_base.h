#pragma once

#include "order/base/screen_enums.h"
#include "shell/frame/ctrl_popup_base.h"

#include <QString>
#include <QStringList>
#include <memory>

class TButton;
class TGroupBox;
class TLabel;
class TLayout;
class TTimer;
class TWebBrowser;

// Whether the station's browsers keep to the shop's hosts: on a kiosk.
bool WebBrowsersKeepToShopHosts(IMainFrame* main);
// The hosts the shop's configuration names: the laboratory's (with its
// payment pages), the privacy policy's and the "Other Products" link's.
QStringList ShopWebHosts(IMainFrame* main);

// A popup that shows a page in the embedded browser, which lies over the
// layout layPopUpWebBrowserContent of its group box. The browser is made
// hidden when the popup first opens and shown once a page has loaded (and
// while no other popup covers it); closing hides it and takes it out of the
// window, and only the destruction frees it: a retired browsing session goes
// with its last browser.
//
// The downloads in progress are counted: while one runs the status says so
// and Cancel waits. A page scan, which each popup defines, runs once 100 ms
// after the last load event.
class TCtrlPopupWebBrowserBase : public TCtrlPopupHard
{
public:
    TCtrlPopupWebBrowserBase(IMainFrame* main, TControl* bgPanel, TControl* focusControl);
    ~TCtrlPopupWebBrowserBase() override;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;
    void OnPopupCovered(bool covered) override;
    bool isPopupInAppContent() override { return true; }
    // Ready once a page has loaded and none loads.
    bool isGuiReady() override;

    // Drops the session's cookies: the browsers made afterwards start on a
    // fresh session.
    static void EndSession();
    // Drops the cookies and the cache: the browsers made afterwards start
    // empty.
    static void ClearCache();
    // The same, a failure only logged.
    static void ClearCacheNoThrow();
    // The window's close: the browsers go with their popups.
    static void WebBrowserDestroy() {}

    // Null before the first opening.
    TWebBrowser* Browser() const { return fWebBrowser.get(); }
    int LoadingCount() const { return fLoadingCount; }
    bool Loading() const { return fLoading; }
    // A scan is due (its timer runs).
    bool PageScanPending() const;
    TTimer* PageScanTimer() const { return fTimerPageScan; }
    void SetPopupSize(TMainPopupSize size) { fPopupSize = size; }

    // The browser's events, as it raises them.
    virtual void ButtonCloseClick();
    virtual void BrowserStartLoad();
    virtual void BrowserEndLoad();
    virtual void BrowserDidFinishLoad();

protected:
    void BindFields(TFieldBinder& binder) override;
    // Reads or acts on the page once the loads settled.
    virtual void pageScan() = 0;
    // The hosts this popup's browser loads pages from where the browsers
    // keep to the shop's hosts; a popup whose pages lie elsewhere adds theirs.
    virtual QStringList kioskHosts();
    // Makes the browser when there is none, hidden, over its layout (kept to
    // kioskHosts on a kiosk); subclasses navigate after it.
    virtual void startBrowser();
    // Stops and hides the browser and takes it out of the window; from the
    // destruction frees it.
    virtual void stopBrowser(bool fromDestroy);
    virtual QString StatusTextLoading();
    virtual QString StatusTextLoaded();
    // Shows what the loading state changed, when it changed.
    virtual void loadingStatusUpdate();
    virtual void ButtonsEnabledUpdate();
    // The scan 100 ms from now (restarted by every call).
    void pageScanStart();
    // The browser follows its layout while it is shown.
    void browserPlace();

    TGroupBox* gbPopUpWebBrowser = nullptr;
    TLabel* lblPopUpWebBrowserStatus = nullptr;
    TLayout* layPopUpWebBrowserBtn = nullptr;
    TButton* btnPopUpWebBrowserCancel = nullptr;
    TButton* btnPopUpWebBrowserAccept = nullptr;
    TLayout* layPopUpWebBrowserContent = nullptr;

    TTimer* fTimerPageScan = nullptr;
    std::unique_ptr<TWebBrowser> fWebBrowser;
    bool fPopupBgEffect = false;
    qint32 fLoadingCount = 0;
    TMainPopupSize fPopupSize = mps_std;
    bool fLoading = false;
    // A page finished loading since the browser started.
    bool fPageLoaded = false;

private:
    void browserEventsHook();

    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
    bool fInScanTick = false;
    QString fDesignStyle;
    bool fDesignStyleKept = false;
};
