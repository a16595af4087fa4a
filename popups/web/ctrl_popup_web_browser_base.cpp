/*
 * Shows web pages in a popup whose browser view lies over the form's content area. Opening creates
 * the browser, closing stops it but keeps it for the next opening, and the destructor frees it.
 * Load events raise and lower a counter; a short timer, restarted by each event that ends a load,
 * then updates the status and hands over to pageScan(). The view has to be placed again after each
 * layout change and hidden while another popup covers this one.
 */
#include "popups/web/ctrl_popup_web_browser_base.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "labservice/contract/records.h"
#include "order/main_frame.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/timer.h"
#include "platform/web/web_browser.h"
#include "platform/web/web_session.h"

#include <QApplication>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

namespace {

// A scan may end the popup from inside the timer's own tick: the timer then
// goes once the tick is over.
void timerFree(TTimer* timer, bool inTick)
{
    if (!timer)
        return;
    // Switched off at once, so it cannot tick again while it waits for its deletion.
    timer->SetEnabled(false);
    // Deleting the timer here would destroy the OnTimer function while it is still running, so the
    // deletion waits for the event loop.
    if (inTick)
        QTimer::singleShot(0, qApp, [timer] { delete timer; });
    else
        delete timer;
}

void addHost(QStringList& hosts, const QString& address)
{
    const QString host = QUrl(address.trimmed()).host().toLower();
    if (!host.isEmpty() && !hosts.contains(host))
        hosts << host;
}

} // namespace

// Without a main frame the answer is false, so no restriction applies.
bool WebBrowsersKeepToShopHosts(IMainFrame* main)
{
    return main && main->IsKiosk();
}

// The web service's own host comes first. A missing shop record or link only shortens the list;
// main itself must not be null.
QStringList ShopWebHosts(IMainFrame* main)
{
    QStringList hosts;
    addHost(hosts, main->WebSvcRootUrl());
    if (Photographe2* shop = main->GetWebSvcPhotographer()) {
        addHost(hosts, shop->PolitiqueConfidentialiteUrl());
        if (PhotographeWebLink2* link = shop->WebLink())
            addHost(hosts, link->URL());
    }
    return hosts;
}

TCtrlPopupWebBrowserBase::TCtrlPopupWebBrowserBase(IMainFrame* main, TControl* bgPanel, TControl* focusControl)
    : TCtrlPopupHard(main, bgPanel, focusControl)
{
    fOriginalWidth = 1200;
    fOriginalHeight = 780;
}

TCtrlPopupWebBrowserBase::~TCtrlPopupWebBrowserBase()
{
    // An exception must not leave a destructor, so it is logged and the clean-up below still runs.
    try {
        stopBrowser(true);
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TCtrlPopupWebBrowserBase.Destroy"), e);
    }
    *fAlive = false;
    // After a normal stopBrowser the pointer is already null and this does nothing.
    timerFree(fTimerPageScan, fInScanTick);
    fTimerPageScan = nullptr;
    // A subclass's override is gone by now: the browser must not outlive us.
    fWebBrowser.reset();
}

void TCtrlPopupWebBrowserBase::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, gbPopUpWebBrowser);
    LC_BIND(b, lblPopUpWebBrowserStatus);
    LC_BIND(b, layPopUpWebBrowserBtn);
    LC_BIND(b, btnPopUpWebBrowserCancel);
    LC_BIND(b, btnPopUpWebBrowserAccept);
    LC_BIND(b, layPopUpWebBrowserContent);
}

void TCtrlPopupWebBrowserBase::EndSession()
{
    TWebSession::EndSession();
}

void TCtrlPopupWebBrowserBase::ClearCache()
{
    // The engine holds up the loads of a profile whose cache is being
    // cleared: the session ends instead (it clears its cache on the way
    // out) and the next browser starts on a fresh, empty one.
    EndSession();
}

void TCtrlPopupWebBrowserBase::ClearCacheNoThrow()
{
    try {
        ClearCache();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TCtrlPopupWebBrowserBase.ClearCache"), e);
    }
}

// ------------------------------------------------------------------ opening

void TCtrlPopupWebBrowserBase::OnOpen(IMainFrame* main)
{
    // Kept once, before the first change: at a later opening the box may already carry the big
    // size's style.
    if (!fDesignStyleKept) {
        fDesignStyle = gbPopUpWebBrowser->StyleLookup();
        fDesignStyleKept = true;
    }
    TBounds padding = gbPopUpWebBrowser->Padding();
    if (fPopupSize == mps_big) {
        gbPopUpWebBrowser->SetStyleLookup(QStringLiteral("GroupBoxSimpleStyle"));
        padding.Top = 10;
    } else {
        // The form's own style stands for the plain group box.
        gbPopUpWebBrowser->SetStyleLookup(fDesignStyle);
        padding.Top = 60;
    }
    gbPopUpWebBrowser->SetPadding(padding);
    TCtrlPopupHard::OnOpen(main);
    btnPopUpWebBrowserCancel->OnClick = [this](TComponent*) { ButtonCloseClick(); };
    lblPopUpWebBrowserStatus->SetText(QStringLiteral("..."));
    startBrowser();
}

void TCtrlPopupWebBrowserBase::OnClose()
{
    TCtrlPopupHard::OnClose();
    btnPopUpWebBrowserCancel->OnClick = nullptr;
    // The browser object survives the close; only its page, its events and the counters are reset.
    stopBrowser(false);
}

void TCtrlPopupWebBrowserBase::OnPopupResize(TComponent* sender)
{
    const float clientWidth = fbg->Width();
    const float clientHeight = fbg->Height();
    // Set before the base class's resize. A panel 900 wide gets margins of 100, one of 800 or less
    // gets 10.
    fMarginsWidth = clientWidth > 800 ? 100 : 10;
    fMarginsHeight = fMarginsWidth;
    TCtrlPopupHard::OnPopupResize(sender);
    float scale = 1;
    if (clientWidth > 0 && clientWidth < 500)
        scale = clientWidth / 500;
    const float barHeight = layPopUpWebBrowserBtn->Height();
    // The button bar may take a tenth of the height at most, and the smaller scale wins. At 400 by
    // 300 with a bar of 50, the width gives 0.8 and the height 30 / 50 = 0.6, so 0.6 is used.
    if (barHeight > clientHeight / 10 && barHeight > 0)
        scale = std::min(scale, (clientHeight / 10) / barHeight);
    if (layPopUpWebBrowserBtn->Scale() != TPointF(scale, scale))
        layPopUpWebBrowserBtn->SetScale(TPointF(scale, scale));
    if (TForm* form = layPopUpWebBrowserContent->Root())
        form->Realign();
    browserPlace();
}

void TCtrlPopupWebBrowserBase::OnPopupCovered(bool covered)
{
    TCtrlPopupHard::OnPopupCovered(covered);
    // Remembered even when there is no browser yet, because BrowserDidFinishLoad reads it: a page
    // that finishes while covered must stay hidden.
    fPopupBgEffect = covered;
    if (!fWebBrowser || !fWebBrowser->View())
        return;
    if (covered) {
        fWebBrowser->Hide();
    } else {
        browserPlace();
        fWebBrowser->Show();
    }
}

// ------------------------------------------------------------------ browser

void TCtrlPopupWebBrowserBase::startBrowser()
{
    // The same browser is used again, with the host restriction it got when it was created.
    if (fWebBrowser) {
        // Opened again: its events were taken at the close.
        browserEventsHook();
        browserPlace();
        return;
    }
    const QString cls = ClassName();
    // Qt WebEngine renders current standards: no emulation mode to ask for.
    LogDebugFmt(QStringLiteral("%s.startBrowser: start %s"), {cls, fMain->AppMemoryUsageStr()});
    // In memory only: nothing of a page reaches the disk.
    fWebBrowser = std::make_unique<TWebBrowser>();
    if (WebBrowsersKeepToShopHosts(fMain))
        fWebBrowser->RestrictToHosts(kioskHosts());
    browserEventsHook();
    // Stays hidden until BrowserDidFinishLoad shows it, so no empty view covers the popup.
    fWebBrowser->Hide();
    browserPlace();
    LogDebugFmt(QStringLiteral("%s.startBrowser: end %s"), {cls, fMain->AppMemoryUsageStr()});
}

QStringList TCtrlPopupWebBrowserBase::kioskHosts()
{
    return ShopWebHosts(fMain);
}

// The handlers hold a bare pointer to this popup, so stopBrowser has to clear them before the
// popup goes.
void TCtrlPopupWebBrowserBase::browserEventsHook()
{
    fWebBrowser->OnStartLoad = [this](TWebBrowser&) { BrowserStartLoad(); };
    fWebBrowser->OnEndLoad = [this](TWebBrowser&) { BrowserEndLoad(); };
    fWebBrowser->OnDidFinishLoad = [this](TWebBrowser&) { BrowserDidFinishLoad(); };
}

void TCtrlPopupWebBrowserBase::browserPlace()
{
    if (!fWebBrowser || !fWebBrowser->View() || !fOpened)
        return;
    // The form is laid out first, otherwise the view would be placed over the content area's old
    // bounds.
    if (TForm* form = layPopUpWebBrowserContent->Root())
        form->Realign();
    fWebBrowser->PlaceOver(*layPopUpWebBrowserContent);
}

void TCtrlPopupWebBrowserBase::stopBrowser(bool fromDestroy)
{
    // A scan may close the popup, so this can run inside the timer's own tick; fInScanTick then
    // delays the deletion.
    timerFree(fTimerPageScan, fInScanTick);
    fTimerPageScan = nullptr;
    if (fWebBrowser) {
        const QString cls = ClassName();
        LogDebugFmt(QStringLiteral("%s.stopBrowser: start(loading cnt=%d) %s"),
                    {cls, fLoadingCount, fMain->AppMemoryUsageStr()});
        // A window the form took with it on its way out is stopped already.
        if (fWebBrowser->View()) {
            fWebBrowser->Hide();
            fWebBrowser->Stop();
            fWebBrowser->ClearEvents();
            fWebBrowser->SetParentWidget(nullptr);
        }
        if (fromDestroy) {
            fWebBrowser.reset();
            LogDebugFmt(QStringLiteral("%s.stopBrowser(Destroy): end %s"), {cls, fMain->AppMemoryUsageStr()});
        } else {
            LogDebugFmt(QStringLiteral("%s.stopBrowser(onClose): end %s"), {cls, fMain->AppMemoryUsageStr()});
        }
    }
    // The next opening counts afresh.
    fLoadingCount = 0;
    fLoading = false;
    fPageLoaded = false;
}

// ------------------------------------------------------------------ events

void TCtrlPopupWebBrowserBase::ButtonCloseClick()
{
    Close();
}

void TCtrlPopupWebBrowserBase::BrowserStartLoad()
{
    ++fLoadingCount;
    loadingStatusUpdate();
    UserActivityNotify();
}

void TCtrlPopupWebBrowserBase::BrowserEndLoad()
{
    // An end may come without a counted start, for example after a close has reset the counter.
    // Below zero, the next load would bring it back to 0 and pass for finished.
    if (fLoadingCount > 0)
        --fLoadingCount;
    if (fLoadingCount == 0)
        LogDebug(QStringLiteral("TCtrlPopupWebBrowserBase.BrowserEndLoad(): loading count=0"));
    // The status is not updated here but in the timer's tick. If a redirect takes the counter from
    // 1 to 0 and back to 1 before that, the text and the button do not flicker.
    pageScanStart();
    UserActivityNotify();
}

bool TCtrlPopupWebBrowserBase::isGuiReady()
{
    // With a browser, a page must have finished, the counter be zero and fLoading have caught up,
    // which happens only at the timer's tick.
    return TCtrlPopupHard::isGuiReady() && (!fWebBrowser || (fPageLoaded && fLoadingCount == 0 && !fLoading));
}

void TCtrlPopupWebBrowserBase::BrowserDidFinishLoad()
{
    fPageLoaded = true;
    // A page may finish after the popup was closed or covered; the view must not appear then.
    if (fWebBrowser && fWebBrowser->View() && !fPopupBgEffect && fOpened) {
        browserPlace();
        fWebBrowser->Show();
    }
    pageScanStart();
}

bool TCtrlPopupWebBrowserBase::PageScanPending() const
{
    return fTimerPageScan && fTimerPageScan->Enabled();
}

void TCtrlPopupWebBrowserBase::pageScanStart()
{
    if (!fTimerPageScan) {
        fTimerPageScan = new TTimer();
        fTimerPageScan->SetInterval(100);
        fTimerPageScan->OnTimer = [this](TComponent*) {
            // A copy that outlives the popup: pageScan() may destroy it, and afterwards only this
            // flag may be read, not the popup's fields.
            const std::shared_ptr<bool> alive = fAlive;
            // Switched off first, so the timer fires once per start and pageScan() can start it
            // again for another look.
            fTimerPageScan->SetEnabled(false);
            fInScanTick = true;
            loadingStatusUpdate();
            if (fWebBrowser)
                pageScan();
            if (*alive)
                fInScanTick = false;
        };
    }
    // Off and on again restarts the full interval: events at 0, 40 and 80 ms lead to one scan at
    // about 180 ms.
    fTimerPageScan->SetEnabled(false);
    fTimerPageScan->SetEnabled(true);
}

QString TCtrlPopupWebBrowserBase::StatusTextLoading()
{
    return DefaultTexts().txLoadingPage.Text();
}

QString TCtrlPopupWebBrowserBase::StatusTextLoaded()
{
    return DefaultTexts().txPageLoaded.Text();
}

void TCtrlPopupWebBrowserBase::loadingStatusUpdate()
{
    const bool loading = fLoadingCount > 0;
    // Acts only when the state flips; a second load that starts during the first changes nothing.
    if (loading == fLoading)
        return;
    fLoading = loading;
    lblPopUpWebBrowserStatus->SetText(loading ? StatusTextLoading() : StatusTextLoaded());
    ButtonsEnabledUpdate();
    LogDebugFmt(QStringLiteral("TCtrlPopupWebBrowserBase.loadingStatusUpdate(): loading count=%d"), {fLoadingCount});
}

void TCtrlPopupWebBrowserBase::ButtonsEnabledUpdate()
{
    // Cancel follows fLoading: off while a page loads, on again once the counter has been seen at
    // zero.
    btnPopUpWebBrowserCancel->SetEnabled(!fLoading);
}
