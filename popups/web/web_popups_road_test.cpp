// The web popups on the real window over labsim: the privacy policy agreed
// after a login. The payment's road, after a real sending, is the station
// program's (app/start/payment_road_test.cpp).
#include "popups/social/station_web_popups.h"
#include "popups/web/popup_web_browser_privacy_policy.h"

#include "platform/web/web_browser.h"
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

    template <class T>
    static std::shared_ptr<T> Shown(TMainNavi& w)
    {
        for (int i = 0; auto shown = w.popupShownGet(i); ++i)
            if (auto popup = std::dynamic_pointer_cast<T>(shown))
                return popup;
        return nullptr;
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
        policy = Shown<TCtrlPopupWebBrowserPrivacyPolicy>(*w);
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
        policy = Shown<TCtrlPopupWebBrowserPrivacyPolicy>(*w);
        return policy && policy->isGuiReady();
    })) << qPrintable(fLog.Text().right(2000));
    EXPECT_FALSE(agree->Visible());
    dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("btnPopUpWebBrowserCancel")))->Click();
    EXPECT_FALSE(policy->Opened());
    EXPECT_EQ(w->MsgBox(), nullptr) << "nothing asked when nothing is to agree";
}
