// The payment popup on labsim's payment pages, offscreen.
#include "popups/web/popup_web_browser_payment.h"

#include "platform/web/testsupport/browser_test_support.h"
#include "platform/web/web_browser.h"
#include "popups/web/testsupport/web_popup_test_frame.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <gtest/gtest.h>

namespace {

// Runs the payment popup with its real browser against the pages of a simulated laboratory. The
// fixture registers an order there and points the frame at that server; a test then opens the
// popup, lets the event loop run until a page or a callback arrives, and compares the callbacks,
// the popup and the payment stored at the laboratory. The laboratory's answer mode and the order's
// payment have to be set before opening. The popup's clock is a variable moved by hand, so its
// three-second delay costs no real waiting.
struct TPaymentCalls : ICtrlPaymentNotif
{
    void onCtrlPaymentEnd(IPaymentPopup* popup) override
    {
        calls << QStringLiteral("end");
        accepted = popup && popup->PaymentAccepted();
    }
    void onCtrlPaymentCancel(IPaymentPopup*) override { calls << QStringLiteral("cancel"); }
    QStringList calls;
    bool accepted = false;
};

// A sent order: registered at labsim, its id the order's first lab order.
class PaymentPopupOnLabSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The frame's order takes the id the laboratory gave, so the address the popup builds
        // names an order the server knows.
        frame.labOrder.SetId(lab.PlaceConsumerOrder(2));
        frame.SetWebSvcRootUrl(lab.ServerUrl());
        frame.shop.SetTypeOnlinePaymentMode(QStringLiteral("STR"));
        form.Show();
    }
    // Also runs after a failed ASSERT, which can leave the popup open; it is closed while the
    // frame and the recorder it works with still exist.
    void TearDown() override
    {
        lab.Payments().ReleaseSlow();
        if (popup && popup->Opened())
            popup->Close();
        popup.reset();
    }
    // The clock is replaced before the frame opens the popup, so no delay is ever measured on the
    // real one.
    void open()
    {
        popup = TCtrlCommonBase::Create<TCtrlPopupWebBrowserPayment>(static_cast<IMainFrame*>(&frame), &calls,
                                                                     static_cast<TControl*>(frame.parts.panel));
        popup->SetClock([this] { return now; });
        frame.popupAdd(popup);
    }
    // The page shows its buttons.
    bool pageShown()
    {
        // The order of the conditions matters: Browser() is null before the first opening, and the
        // script runs only once the browser is visible. The result is false when the wait gives
        // up.
        return waitFor([&] {
            return popup->Browser() && popup->Browser()->Visible()
                   && popup->Browser()->EvaluateJavaScriptGet(QStringLiteral("document.getElementById('pay') ? 'y' : ''"))
                          == QLatin1String("y");
        });
    }
    // Returns on either callback, so the tests compare the list afterwards to see which one came.
    bool answered() { return waitFor([&] { return !calls.calls.isEmpty(); }); }
    // Dereferences the laboratory's record, so the order must exist there, as SetUp ensures.
    QString paymentAtLab() { return lab.Shop().PaymentOrder(frame.labOrder.Id())->payment; }

    TLabSimFixture lab;
    TForm form;
    TWebPopupTestFrame frame{form};
    TPaymentCalls calls;
    std::chrono::milliseconds now{1'000};
    // Declared last and so destroyed first: the recorder and the clock's variable, which it refers
    // to, outlive it.
    std::shared_ptr<TCtrlPopupWebBrowserPayment> popup;
};

} // namespace

TEST_F(PaymentPopupOnLabSim, PayRefuseAndCancelOnThePageEachEndTheirWay)
{
    const struct {
        const char* button;
        QStringList calls;
        bool paid;
        const char* atLab;
        const char* error;
    } cases[] = {
        {"pay", {"end"}, true, "Accepted", nullptr},
        {"refuse", {"cancel"}, false, "Rejected", "Payment rejected !\nReason code: CARD-DECLINED"},
        {"cancel", {"cancel"}, false, "UserCancelled", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        calls = {};
        const int errors = frame.Errors().size();
        // All rows pay the same order. Without this reset, the row after "pay" would start on an
        // order that is already paid.
        lab.Shop().RecordPayment(frame.labOrder.Id(), QString());
        open();
        EXPECT_EQ(frame.parts.box->Text(), QStringLiteral("Stripe"));
        // Must stop the test on failure, since the lines below use the browser and click an
        // element of the page.
        ASSERT_TRUE(pageShown()) << qPrintable(popup->Browser()->URL().toString());
        EXPECT_EQ(popup->Browser()->URL().path(), QStringLiteral("/ProcessPaymentStripe.aspx"));
        EXPECT_TRUE(calls.calls.isEmpty()) << "nothing decided before the customer";
        // For the second row the script becomes "document.getElementById('refuse').click()". The
        // click only starts the exchange; the callback arrives later, through the event loop.
        popup->Browser()->EvaluateJavaScriptGet(QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(c.button)));
        ASSERT_TRUE(answered());
        EXPECT_EQ(calls.calls, c.calls);
        EXPECT_EQ(calls.accepted, c.paid);
        EXPECT_EQ(popup->PaymentAccepted(), c.paid);
        EXPECT_FALSE(popup->Opened());
        EXPECT_EQ(paymentAtLab(), QLatin1String(c.atLab));
        EXPECT_EQ(frame.Errors().mid(errors), c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList());
        popup.reset();
    }
}

TEST_F(PaymentPopupOnLabSim, AnOrderPaidAlreadyEndsAsPaidAfterTheWarningAndLabSimCanAnswerByItself)
{
    const struct {
        TLabSimPaymentPages::TAutoAnswer answer;
        QStringList calls;
        bool paid;
        const char* warning;
    } cases[] = {
        {TLabSimPaymentPages::TAutoAnswer::Accept, {"end"}, true, nullptr},
        {TLabSimPaymentPages::TAutoAnswer::AlreadyPaid, {"end"}, true, "Your order has been already paid !"},
        {TLabSimPaymentPages::TAutoAnswer::Reject, {"cancel"}, false, nullptr},
        {TLabSimPaymentPages::TAutoAnswer::Cancel, {"cancel"}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        calls = {};
        lab.Shop().RecordPayment(frame.labOrder.Id(), QString());
        // The page answers by itself after 200 ms, with no click; set before open() so that the
        // page is served with it.
        lab.Payments().SetAutoAnswer(c.answer, std::chrono::milliseconds(200));
        const int warnings = frame.Warnings().size();
        open();
        ASSERT_TRUE(answered()) << qPrintable(popup->Browser()->URL().toString());
        EXPECT_EQ(calls.calls, c.calls);
        EXPECT_EQ(calls.accepted, c.paid);
        // Only warnings are compared here. The message of a rejection goes to the errors, as the
        // test above shows.
        EXPECT_EQ(frame.Warnings().mid(warnings), c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList());
        popup.reset();
    }
}

TEST_F(PaymentPopupOnLabSim, CancelOnAPageThatNeverAnswersCancelsThreeSecondsLater)
{
    // No answer will come from the page, so only the popup's own delay can end the payment.
    lab.Payments().SetAutoAnswer(TLabSimPaymentPages::TAutoAnswer::Never);
    open();
    ASSERT_TRUE(pageShown());
    frame.parts.cancel->Click();
    EXPECT_FALSE(frame.parts.cancel->Enabled());
    // The page is covered and has lost the keyboard.
    ASSERT_TRUE(waitFor([&] {
        // Polled, because the effect of the click on the page may come a little later. The focus
        // then lies on a button.
        return popup->Browser()->EvaluateJavaScriptGet(QStringLiteral("document.activeElement.tagName")) == QLatin1String("BUTTON");
    }));
    // Finds the cover by its place, the last child but one of the body.
    EXPECT_EQ(popup->Browser()->EvaluateJavaScriptGet(
                  QStringLiteral("getComputedStyle(document.body.children[document.body.children.length-2]).position")),
              QStringLiteral("fixed"));
    // 2900 ms of the 3000 have passed on the popup's clock.
    now += std::chrono::milliseconds(2'900);
    // Half a second of real time, unlike now, with events processed: long enough for the 100 ms
    // scan timer to fire several times and find the delay not yet over. An immediate check would
    // prove nothing.
    QDeadlineTimer settle(500);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(calls.calls.isEmpty()) << "inside its 3 s the page may still answer";
    // Brings the total to 3100 ms, past the limit, so the next scan cancels.
    now += std::chrono::milliseconds(200);
    ASSERT_TRUE(answered());
    EXPECT_EQ(calls.calls, QStringList{QStringLiteral("cancel")});
    EXPECT_FALSE(popup->Opened());
    EXPECT_EQ(paymentAtLab(), QString()) << "nothing was paid";
}

TEST_F(PaymentPopupOnLabSim, APageStillLoadingLeavesCancelUsable)
{
    lab.Payments().SetAutoAnswer(TLabSimPaymentPages::TAutoAnswer::Slow);
    open();
    // Waits for the load and not for pageShown(), which needs a visible browser, and the browser
    // is shown only once a page has loaded.
    ASSERT_TRUE(waitFor([&] { return popup->Loading(); }));
    // The page's picture never comes: the page never finishes.
    EXPECT_TRUE(frame.parts.cancel->Enabled());
    frame.parts.cancel->Click();
    EXPECT_FALSE(frame.parts.cancel->Enabled());
    // One millisecond past the limit: the cancel must come through although the load never ends.
    now += std::chrono::milliseconds(3'001);
    ASSERT_TRUE(answered());
    EXPECT_EQ(calls.calls, QStringList{QStringLiteral("cancel")});
    EXPECT_FALSE(popup->Opened());
}
