// The web popups on the real window over labsim: the privacy policy agreed
// after a login. The payment's road, after a real sending, is the station
// program's (app/start/payment_road_test.cpp).
#include "popups/social/station_web_popups.h"
#include "popups/web/popup_web_browser_privacy_policy.h"

#include "platform/web/testsupport/local_page_server.h"
#include "platform/web/web_browser.h"
#include "shell/main/main_popup_registry.h"
#include "shell/testsupport/station_window_test.h"

#include <QWebEngineView>

namespace {

// The station program's window: the web popups connected as ProgramMain does.
class TWebPopupsRoad : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        fCfg->SetKVuseMode(TKVUseMode::Std);
    }
    void TearDown() override
    {
        DisconnectWebPopups();
        TStationConnectionTest::TearDown();
    }

};

class PrivacyPolicyRoad : public TWebPopupsRoad
{
};

} // namespace

// The demonstration account never agreed to the shop's policy: its page on
// labsim is shown after the login, and Agree tells the laboratory.
TEST_F(PrivacyPolicyRoad, AfterALoginTheCustomerAgreesOnLabSimsPageAndTheActionOnlyShowsIt)
{
    auto w = Create();
    ConnectWebPopups(*w);
    std::shared_ptr<TCtrlPopupWebBrowserPrivacyPolicy> policy;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        policy = ShownPopup<TCtrlPopupWebBrowserPrivacyPolicy>(*w);
        return policy && policy->isGuiReady();
    })) << qPrintable(fLog.Text().right(2000));
    EXPECT_EQ(policy->Browser()->URL().toString(),
              fLab.ServerUrl() + "PrivacyPolicy.aspx?lang=" + w->Lang().remove(QLatin1Char('?')));
    auto* agree = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("btnPopUpWebBrowserAccept")));
    ASSERT_NE(agree, nullptr);
    EXPECT_TRUE(agree->Visible());
    agree->Click();
    EXPECT_FALSE(policy->Opened());
    ASSERT_TRUE(PumpUntil(*w, [&] { return fLog.Count("TMainNavi.privacyPolicyAccepted: done") == 1; }))
        << qPrintable(fLog.Text().right(2000));
    policy.reset();

    // From the menu: read only, Cancel closes it.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    Action(*w, "ActionPrivacyPolicy").Execute();
    ASSERT_TRUE(PumpUntil(*w, [&] {
        policy = ShownPopup<TCtrlPopupWebBrowserPrivacyPolicy>(*w);
        return policy && policy->isGuiReady();
    })) << qPrintable(fLog.Text().right(2000));
    EXPECT_FALSE(agree->Visible());
    EXPECT_FALSE(policy->Browser()->Restricted()) << "a customer's own station browses freely";
    dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("btnPopUpWebBrowserCancel")))->Click();
    EXPECT_FALSE(policy->Opened());
    EXPECT_EQ(w->MsgBox(), nullptr) << "nothing asked when nothing is to agree";
}

// The shop's kiosk (whose menu offers no policy: it is opened here as the
// window opens its popups): the policy's page on labsim leads nowhere else.
TEST_F(PrivacyPolicyRoad, OnTheShopsKioskThePolicysPageLeadsToNoOtherSite)
{
    fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
    fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
    TLocalPageServer other;
    other.SetPage(QStringLiteral("/away"), "<html><body>away</body></html>");
    QUrl away = other.Url(QStringLiteral("/away"));
    away.setHost(QStringLiteral("localhost"));
    auto w = Create();
    ConnectWebPopups(*w);
    ASSERT_TRUE(OnHome(*w) && PumpUntil(*w, [&] { return w->IsGuiReady(); })) << qPrintable(fLog.Text().right(2000));
    ASSERT_TRUE(w->IsKiosk());
    TMainPopupRequest request;
    request.kind = TMainPopupKind::PrivacyPolicy;
    request.main = w.get();
    request.background = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopUpWebBrowser")));
    w->popupAdd(CreateMainPopup(request));
    std::shared_ptr<TCtrlPopupWebBrowserPrivacyPolicy> policy;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        policy = ShownPopup<TCtrlPopupWebBrowserPrivacyPolicy>(*w);
        return policy && policy->isGuiReady();
    })) << qPrintable(fLog.Text().right(2000));
    TWebBrowser& browser = *policy->Browser();
    const QUrl page = browser.URL();
    EXPECT_EQ(page.host(), QUrl(fLab.ServerUrl()).host());
    EXPECT_TRUE(browser.Restricted());
    for (const QString& script : {QStringLiteral("location.href = '%1'"),
                                  QStringLiteral("var f = document.createElement('iframe'); f.src = '%1'; "
                                                 "document.body.appendChild(f)")}) {
        const int refused = fLog.Count("TWebBrowser: refused a");
        browser.EvaluateJavaScriptGet(script.arg(away.toString()));
        EXPECT_TRUE(PumpUntil(*w, [&] { return fLog.Count("TWebBrowser: refused a") > refused; })) << qPrintable(script);
    }
    EXPECT_EQ(other.Requests(QStringLiteral("/away")), 0);
    EXPECT_EQ(browser.URL(), page);
    dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("btnPopUpWebBrowserCancel")))->Click();
    EXPECT_FALSE(policy->Opened());
}
