// The web popups on the real window over labsim: the privacy policy agreed
// after a login, and a card-paying customer's order registered at the
// laboratory, paid on labsim's page.
#include "popups/social/station_web_popups.h"
#include "popups/web/popup_web_browser_payment.h"
#include "popups/web/popup_web_browser_privacy_policy.h"

#include "catalog/config/config.h"
#include "catalog/shopinfo/shop_info.h"
#include "foundation/tasks/main_thread.h"
#include "labservice/contract/records.h"
#include "labservice/soap/wvx_lab_client.h"
#include "order/order/print_order.h"
#include "platform/web/web_browser.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/main/main_popup_registry.h"
#include "shell/testsupport/station_window_test.h"

#include <QDir>
#include <QWebEngineView>
#include <future>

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
        fLab.Payments().ReleaseSlow();
        DisconnectWebPopups();
        TStationConnectionTest::TearDown();
    }

    static bool Pump(TMainNavi& w, const std::function<bool()>& until)
    {
        return PumpWindowUntil(w, [&] {
            TMainThread::CheckSynchronize();
            return until();
        });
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

// A card-paying customer's station.
class PaymentRoad : public TWebPopupsRoad
{
protected:
    void SetUp() override
    {
        TWebPopupsRoad::SetUp();
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kConsumerLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kConsumerPassword));
    }
    // The lab order the sending registers first, as the registration
    // leaves it on the order.
    void Registered(TMainNavi& w)
    {
        const auto asker = WVXLabAsker(QString::fromLatin1(TLabSimFixture::kConsumerLogin),
                                       QString::fromLatin1(TLabSimFixture::kConsumerPassword), QStringLiteral("4.2.0"));
        Commande2 order;
        order.SetConsommateurId(TLabSimFixture::kConsumerId);
        ArrayOfLigneDeCommande lines;
        auto line = std::make_unique<LigneDeCommande2>();
        line->SetQuantite(2);
        line->SetUnitePrix(0.25);
        lines.push_back(std::move(line));
        fSent = fLab.Shop().PasserCommande(asker.get(), &order, lines);
        ASSERT_TRUE(fSent);
        w.GetOrder()->SetWebSvcFirstLabOrderSent(fSent.get());
    }
    // The sent orders kept for My Orders.
    QStringList Archives() const
    {
        return QDir(fCfg->CalcOrderArchivePath()).entryList({QStringLiteral("*.kvo")}, QDir::Files);
    }

    std::unique_ptr<Commande2> fSent;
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

TEST_F(PaymentRoad, ACardPayingCustomersSentOrderIsPaidOnLabSimsPageThenArchivedAndReset)
{
    auto w = Create();
    ConnectWebPopups(*w);
    ASSERT_TRUE(OnHome(*w) && PumpUntil(*w, [&] { return w->ShopInfo() && w->ShopInfo()->CommonLoaded(); }))
        << qPrintable(fLog.Text().right(2000));
    ASSERT_TRUE(w->GetWebSvcConsumerFull());
    EXPECT_EQ(w->GetWebSvcConsumerFull()->TypeTarif(), Tarif_TypeTarif::EurosCB);
    EXPECT_TRUE(WebPaymentSupport(w.get()).supported) << "the demonstration shop pays through Stripe";

    Registered(*w);
    ASSERT_TRUE(Archives().isEmpty());
    // The sending's task, at its end.
    auto sending = std::async(std::launch::async, [&] { w->onCtrlImgSendPayment(nullptr, true); });
    ASSERT_TRUE(Pump(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_EQ(w->MsgBox()->Message(),
              QStringLiteral("Your photos have been sent, you will be redirected to Stripe to proceed to the payment."));
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    ASSERT_TRUE(Pump(*w, [&] { return sending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    sending.get();

    std::shared_ptr<TCtrlPopupWebBrowserPayment> payment;
    ASSERT_TRUE(Pump(*w, [&] { return (payment = Shown<TCtrlPopupWebBrowserPayment>(*w)) && payment->isGuiReady(); }))
        << qPrintable(fLog.Text().right(2000));
    EXPECT_EQ(payment->Browser()->URL().path(), QStringLiteral("/ProcessPaymentStripe.aspx"));
    payment->Browser()->EvaluateJavaScriptGet(QStringLiteral("document.getElementById('pay').click()"));
    ASSERT_TRUE(Pump(*w, [&] { return !payment->Opened(); })) << qPrintable(fLog.Text().right(2000));
    EXPECT_TRUE(payment->PaymentAccepted());
    EXPECT_EQ(fLab.Shop().PaymentOrder(fSent->Id())->payment, QStringLiteral("Accepted"));
    // Archived, then reset once no popup is open; the order-sent popup comes with its own screen.
    ASSERT_TRUE(Pump(*w, [&] { return fLog.Count("TMainNavi.onCtrlPaymentEnd: order-sent popup not available yet") == 1; }))
        << qPrintable(fLog.Text().right(2000));
    EXPECT_EQ(Archives(), QStringList{QStringLiteral("%1.kvo").arg(fSent->Numero())}) << qPrintable(fLog.Text().right(2000));
    EXPECT_FALSE(w->GetOrder()->IsSentToLabInProgress()) << "a fresh order for the next customer";
    payment.reset();
}
