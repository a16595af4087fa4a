// The web-browser popups' base with pages of a local server.
#include "popups/web/ctrl_popup_web_browser_base.h"

#include "platform/gui/timer.h"
#include "platform/web/testsupport/browser_test_support.h"
#include "platform/web/testsupport/local_page_server.h"
#include "platform/web/web_browser.h"
#include "popups/web/testsupport/web_popup_test_frame.h"

#include <QGraphicsView>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// A page popup that counts its scans.
class TPagePopup : public TCtrlPopupWebBrowserBase
{
public:
    TPagePopup(IMainFrame* main, TControl* bg, QUrl url) : TCtrlPopupWebBrowserBase(main, bg, nullptr), fUrl(std::move(url)) {}
    int scans = 0;

protected:
    void pageScan() override { ++scans; }
    // The base runs first because fWebBrowser is used right after it. An empty address leaves the
    // browser without a page, so a test can send the load events by hand and count just those.
    void startBrowser() override
    {
        TCtrlPopupWebBrowserBase::startBrowser();
        if (!fUrl.isEmpty())
            fWebBrowser->Navigate(fUrl);
    }

private:
    QUrl fUrl;
};

// What covers a popup: any other popup.
class TCoverPopup : public TCtrlPopupBase
{
public:
    explicit TCoverPopup(IMainFrame* main) : TCtrlPopupBase(main, nullptr) {}
};

// The members are destroyed in reverse order, so the popup goes before the frame it points to, and
// the frame before its form and the server.
class WebBrowserBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.SetPage(QStringLiteral("/page"), "<html><body><h1 id='t'>Hello</h1></body></html>");
        server.SetPage(QStringLiteral("/cookie"),
                       "<html><head><script>document.cookie='customer=ann; max-age=3600';</script></head>"
                       "<body>set</body></html>");
        server.SetPage(QStringLiteral("/plain"), "<html><body>plain</body></html>");
        // A failed ASSERT here makes the test framework skip the test body, so no test runs
        // against a server that does not listen.
        ASSERT_TRUE(server.Listening());
        form.Show();
    }
    // Closes a popup that a failed or unfinished test left open before releasing it. The pointer
    // may be null, as a test can reset it itself.
    void TearDown() override
    {
        if (popup && popup->Opened())
            popup->Close();
        popup.reset();
    }
    void open(const QUrl& url)
    {
        popup = TCtrlCommonBase::Create<TPagePopup>(static_cast<IMainFrame*>(&frame),
                                                    static_cast<TControl*>(frame.parts.panel), url);
        frame.popupAdd(popup);
    }
    // The browser is checked for null first, since the condition is polled. Visible and no longer
    // loading are both needed, as the browser stays hidden while its first page loads.
    bool loaded() { return waitFor([&] { return popup->Browser() && popup->Browser()->Visible() && !popup->Loading(); }); }

    TLocalPageServer server;
    TForm form;
    TWebPopupTestFrame frame{form};
    std::shared_ptr<TPagePopup> popup;
};

} // namespace

TEST_F(WebBrowserBase, APageLoadsHiddenThenShowsWithTheStatusAndCancelCloses)
{
    open(server.Url(QStringLiteral("/page")));
    ASSERT_NE(popup->Browser(), nullptr);
    EXPECT_FALSE(popup->Browser()->Visible()) << "no blank browser before the page";
    // The frame's window is 1280 x 800, and the box takes 100 less each way: 1180 x 700.
    EXPECT_EQ(frame.parts.box->Size(), TSizeF(1180, 700));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(frame.parts.status->Text(), QStringLiteral("Page loaded, please follow statements..."));
    EXPECT_TRUE(frame.parts.cancel->Enabled());
    EXPECT_EQ(popup->LoadingCount(), 0);
    // The web view is a real widget placed over the scene's viewport, not an item drawn in the
    // scene. It therefore has to be taken out of the window by hand, which the check after Cancel
    // confirms.
    EXPECT_EQ(popup->Browser()->View()->parentWidget(), qobject_cast<QGraphicsView*>(form.Widget())->viewport());
    frame.parts.cancel->Click();
    EXPECT_FALSE(popup->Opened());
    // Closed: hidden and out of the window, freed only with the popup.
    ASSERT_NE(popup->Browser(), nullptr);
    EXPECT_FALSE(popup->Browser()->Visible());
    EXPECT_EQ(popup->Browser()->ParentWidget(), nullptr);
    EXPECT_FALSE(popup->PageScanPending());
}

TEST_F(WebBrowserBase, SeveralDownloadsKeepCancelDisabledUntilTheLastEndsAndTheCountNeverGoesBelowZero)
{
    open(QUrl());
    ASSERT_TRUE(popup->Opened());
    EXPECT_EQ(frame.parts.status->Text(), QStringLiteral("..."));
    // Each row is one event and the state expected after it. The seventh row is an end with
    // nothing loading: the count must stay 0. The start after it proves this, since a count that
    // had slipped to -1 would come back to 0 instead of 1, and Cancel would not be disabled.
    const struct {
        bool start;
        int count;
        bool cancelEnabled;
        const char* status;
    } steps[] = {
        {true, 1, false, "Loading page..."},       {true, 2, false, "Loading page..."},
        {true, 3, false, "Loading page..."},       {false, 2, false, "Loading page..."},
        {false, 1, false, "Loading page..."},      {false, 0, true, "Page loaded, please follow statements..."},
        {false, 0, true, "Page loaded, please follow statements..."},
        {true, 1, false, "Loading page..."},       {false, 0, true, "Page loaded, please follow statements..."},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.start ? "start" : "end") << " -> " << s.count);
        if (s.start)
            popup->BrowserStartLoad();
        else
            popup->BrowserEndLoad();
        // The end shows with the scan; the start at once.
        if (!s.start)
            popup->PageScanTimer()->Tick();
        EXPECT_EQ(popup->LoadingCount(), s.count);
        EXPECT_EQ(frame.parts.cancel->Enabled(), s.cancelEnabled);
        EXPECT_EQ(frame.parts.status->Text(), QLatin1String(s.status));
    }
}

TEST_F(WebBrowserBase, TheScanRunsOnce100msAfterTheLastLoadEvent)
{
    open(QUrl());
    ASSERT_TRUE(popup->Opened());
    popup->BrowserEndLoad();
    ASSERT_NE(popup->PageScanTimer(), nullptr);
    EXPECT_EQ(popup->PageScanTimer()->Interval(), 100);
    // Two more load events arrive while the timer is pending. They must share one scan, so the
    // final count is 1 and not 3.
    popup->BrowserDidFinishLoad();
    popup->BrowserEndLoad();
    EXPECT_TRUE(popup->PageScanPending());
    EXPECT_EQ(popup->scans, 0);
    ASSERT_TRUE(waitFor([&] { return popup->scans > 0; }));
    // One shot: nothing more until the next load event.
    QDeadlineTimer settle(400);
    // The 400 ms are four timer intervals, so a repeating timer would raise the count above 1.
    // Events have to be processed meanwhile, or no timer could fire.
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(popup->scans, 1);
    EXPECT_FALSE(popup->PageScanPending());
}

TEST_F(WebBrowserBase, APopupOverTheBrowserHidesItAndItsCloseShowsItAgain)
{
    // The first pass loads no page, so the browser shown after the cover closes cannot owe its
    // visibility to a finished load.
    for (const bool waitForPage : {false, true}) {
        SCOPED_TRACE(waitForPage ? "after the first page" : "before any page");
        open(waitForPage ? server.Url(QStringLiteral("/page")) : QUrl());
        if (waitForPage) {
            ASSERT_TRUE(loaded());
        }
        auto cover = TCtrlCommonBase::Create<TCoverPopup>(static_cast<IMainFrame*>(&frame));
        frame.popupAdd(cover);
        EXPECT_FALSE(popup->Browser()->Visible());
        // A page that finishes meanwhile stays hidden.
        popup->BrowserDidFinishLoad();
        EXPECT_FALSE(popup->Browser()->Visible());
        cover->Close();
        EXPECT_TRUE(popup->Browser()->Visible());
        popup->Close();
        // Released here so that the next pass opens a fresh popup, and TearDown finds null after
        // the last one.
        popup.reset();
    }
}

TEST_F(WebBrowserBase, MarginsAndTheButtonBarFollowTheWindow)
{
    // At 1280 x 800 the box leaves 100 each way, at 700 x 450 only 10, and at 1920 x 1080 it stops
    // at 1200 x 780. For the two low windows the bar's scale is a tenth of the height over its own
    // 57: 450 gives 45/57 and 300 gives 30/57. At 400 x 800 that tenth is 80, more than 57, yet
    // the narrow window still expects 0.8.
    const struct {
        float width, height;
        TSizeF box;
        float scale;
    } cases[] = {
        {1280, 800, {1180, 700}, 1},
        {1920, 1080, {1200, 780}, 1},
        {700, 450, {690, 440}, 45.0f / 57},
        {400, 800, {390, 790}, 0.8f},
        {400, 300, {390, 290}, 30.0f / 57},
    };
    open(QUrl());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        form.SetClientSize(c.width, c.height);
        form.Realign();
        popup->OnPopupResize(nullptr);
        EXPECT_EQ(frame.parts.box->Size(), c.box);
        EXPECT_FLOAT_EQ(float(frame.parts.buttons->Scale().x()), c.scale);
        EXPECT_FLOAT_EQ(float(frame.parts.buttons->Scale().y()), c.scale);
    }
}

TEST_F(WebBrowserBase, ClearingTheCacheLeavesACookieOfAPageUnseenByTheNextBrowser)
{
    {
        // The second browser reads the cookie on another page, which shows that the browsers share
        // one store and that the later empty result comes from the clearing. The cookie lasts 3600
        // seconds, so it cannot expire during the test. Both browsers are gone before the cache is
        // cleared.
        TWebBrowser first;
        EXPECT_EQ(cookiesOf(first, server.Url(QStringLiteral("/cookie"))), QStringLiteral("customer=ann"));
        TWebBrowser same;
        EXPECT_EQ(cookiesOf(same, server.Url(QStringLiteral("/plain"))), QStringLiteral("customer=ann"));
    }
    TCtrlPopupWebBrowserBase::ClearCacheNoThrow();
    TWebBrowser next;
    EXPECT_EQ(cookiesOf(next, server.Url(QStringLiteral("/plain"))), QString());
    // An empty cache clears without a fault.
    EXPECT_NO_THROW(TCtrlPopupWebBrowserBase::ClearCache());
}
