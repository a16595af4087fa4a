// The other products' embedded browser offscreen, on a page of a local server.
#include "labservice/contract/records.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/web/testsupport/browser_test_support.h"
#include "platform/web/testsupport/local_page_server.h"
#include "platform/web/web_browser.h"
#include "popups/web/testsupport/web_popup_panel.h"
#include "screens/web/popup_web_browser_other_products.h"
#include "screens/weblink/other_products.h"
#include "shell/testsupport/shell_test_frame.h"

#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// The window as the popup sees it: a kiosk or not, a language, the shop's link.
class TLinkFrame : public TShellTestFrame
{
public:
    using TShellTestFrame::TShellTestFrame;
    bool IsKiosk() override { return kiosk; }
    QString Lang() override { return QStringLiteral("fr"); }
    Photographe2* GetWebSvcPhotographer() override { return &shop; }
    QString WebSvcRootUrl() override { return root; }
    bool kiosk = true;
    QString root = QStringLiteral("https://Lab.Example:8443/kz/");
    Photographe2 shop;
};

class OtherProductsBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.SetPage(QStringLiteral("/fr/more"),
                       "<html><head><script>document.cookie='visit=1; max-age=3600';</script></head>"
                       "<body><h1 id='t'>Frames and mugs</h1></body></html>");
        server.SetPage(QStringLiteral("/fr/plain"), "<html><body>plain</body></html>");
        ASSERT_TRUE(server.Listening());
        auto link = std::make_unique<PhotographeWebLink2>();
        link->SetURL(server.Url(QStringLiteral("/[langCode]/more")).toString());
        frame.shop.SetWebLink(std::move(link));
        form.SetClientSize(1280, 800);
        panel = parts.panel;
        box = parts.box;
        box->SetText(QStringLiteral("left by another popup"));
        form.Show();
        RegisterWebScreens();
    }
    void TearDown() override
    {
        UnregisterWebScreens();
        if (popup && popup->Opened())
            popup->Close();
        popup.reset();
    }
    // Opened through the link, as the home tile does it.
    bool open()
    {
        TOtherProductsLink::otherProductsOpen(&frame, panel);
        popup = std::dynamic_pointer_cast<TCtrlPopupWebBrowserOtherProducts>(frame.popupShownGet(0));
        return popup && popup->Browser();
    }
    bool loaded()
    {
        return waitFor([&] {
            return popup->Browser()->EvaluateJavaScriptGet(QStringLiteral("document.getElementById('t') ? 'y' : ''")) ==
                   QLatin1String("y");
        });
    }

    TLocalPageServer server;
    TForm form;
    TWebPopupPanel parts{form};
    TLinkFrame frame{&form};
    TPanel* panel = nullptr;
    TGroupBox* box = nullptr;
    std::shared_ptr<TCtrlPopupWebBrowserOtherProducts> popup;
};

TEST_F(OtherProductsBrowser, AtAKioskThePageLoadsInsideAndAnyCloseClearsTheCache)
{
    ASSERT_TRUE(open());
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(box->Text(), QString());
    ASSERT_TRUE(loaded()) << qPrintable(popup->Browser()->URL().toString());
    EXPECT_EQ(popup->Browser()->URL(), server.Url(QStringLiteral("/fr/more")));
    EXPECT_EQ(popup->Browser()->EvaluateJavaScriptGet(QStringLiteral("document.cookie")), QStringLiteral("visit=1"));
    // A click beside the page leaves it open.
    popup->PanelClick(panel);
    EXPECT_TRUE(popup->Opened());
    // Closed by the stack, not by its own button: the next customer starts empty.
    frame.popupClose(popup);
    EXPECT_FALSE(panel->Visible());
    TWebBrowser next;
    EXPECT_EQ(cookiesOf(next, server.Url(QStringLiteral("/fr/plain"))), QString());
}

TEST_F(OtherProductsBrowser, AtAKioskItsPageLinksNowhereButToTheShopsHosts)
{
    frame.shop.SetPolitiqueConfidentialiteUrl(QStringLiteral("https://policy.example/p?lang=[langCode]"));
    EXPECT_EQ(ShopWebHosts(&frame), (QStringList{"lab.example", "policy.example", "127.0.0.1"}));
    TLocalPageServer other;
    other.SetPage(QStringLiteral("/away"), "<html><body>away</body></html>");
    QUrl away = other.Url(QStringLiteral("/away"));
    away.setHost(QStringLiteral("localhost"));
    ASSERT_TRUE(open());
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(popup->Browser()->Restricted());
    popup->Browser()->EvaluateJavaScriptGet(QStringLiteral("location.href = '%1'").arg(away.toString()));
    waitFor([] { return false; }, 1500);
    EXPECT_EQ(other.Requests(QStringLiteral("/away")), 0);
    EXPECT_EQ(popup->Browser()->URL(), server.Url(QStringLiteral("/fr/more")));
    // The shop's own pages still open from it.
    popup->Browser()->EvaluateJavaScriptGet(QStringLiteral("location.href = '/fr/plain'"));
    EXPECT_TRUE(waitFor([&] { return popup->Browser()->URL() == server.Url(QStringLiteral("/fr/plain")); }));
}

TEST_F(OtherProductsBrowser, OutsideAKioskTheSessionIsLeftAsItIs)
{
    frame.kiosk = false;
    // Not a kiosk, yet the desktop is not asked: the address is empty.
    frame.shop.WebLink()->SetURL(QString());
    ASSERT_TRUE(open());
    EXPECT_TRUE(popup->Browser()->URL().isEmpty());
    EXPECT_FALSE(popup->Browser()->Restricted());
    frame.popupClose(popup);
    // The browser stays for the next opening: no final stop outside a kiosk.
    EXPECT_NE(popup->Browser(), nullptr);
}

} // namespace
