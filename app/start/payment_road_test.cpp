// The online payment after a real sending, on the station's window over
// labsim: the sending step sends a card-paying customer's order and hands
// over to the payment page, where the customer pays.
#include "app/testsupport/customer_road.h"
#include "checkout/send/ctrl_img_send.h"
#include "checkout/send/testsupport/demo_send_order.h"
#include "platform/gui/styled/controls.h"
#include "popups/kiosk/ctrl_popup_order_sent.h"
#include "popups/kiosk/kiosk_popups.h"
#include "popups/social/station_web_popups.h"
#include "popups/web/popup_web_browser_payment.h"

#include "catalog/shopinfo/shop_info.h"
#include "foundation/tasks/main_thread.h"
#include "labservice/contract/records.h"
#include "order/order/print_order.h"
#include "platform/web/web_browser.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"

#include <QDir>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

class PaymentRoad : public TPaymentRoadTest
{
};

} // namespace

// Follows one order through four states: sent but unpaid, paid on the page, archived, then
// replaced by a fresh order. The message box and the payment page each need an action from the
// test; the rest happens while the window's events are pumped.
TEST_F(PaymentRoad, ACardPayingCustomersSentOrderIsPaidOnLabSimsPageThenArchivedAndReset)
{
    auto w = Create();
    ConnectWebPopups(*w);
    ConnectKioskPopups(*w);
    // The shop's data and the product list arrive while events are pumped, so the checks below
    // would fail if they ran straight after Create.
    ASSERT_TRUE(OnHome(*w) && PumpUntil(*w, [&] {
        return w->ShopInfo() && w->ShopInfo()->CommonLoaded() && w->getProductVisibility(pvt_all) == pvm_visible &&
               w->IsGuiReady();
    })) << qPrintable(fLog.Text().right(2000));
    ASSERT_EQ(int(w->KVConnectionMode()), int(kcm_userOnline));
    ASSERT_TRUE(w->GetWebSvcConsumerFull());
    EXPECT_EQ(w->GetWebSvcConsumerFull()->TypeTarif(), Tarif_TypeTarif::EurosCB);
    EXPECT_EQ(w->MsgBox(), nullptr) << "the shop's payment page is known: no warning at the connection";
    // Starting from an empty archive lets the end of the test compare the whole list with the one
    // expected file.
    ASSERT_TRUE(Archives().isEmpty());

    DemoSendOrder::AddLabPrints(*w, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("beach"), QStringLiteral("pier")});
    w->goWorkflowStep(wsImgSend, false, false);

    // Sent and registered first; then the sending itself asks for the payment.
    ASSERT_TRUE(Pump(*w, [&] { return w->MsgBox() != nullptr; })) << qPrintable(fLog.Text().right(3000));
    EXPECT_EQ(w->MsgBox()->Message(),
              QStringLiteral("Your photos have been sent, you will be redirected to Stripe to proceed to the payment."))
        << qPrintable(w->MsgBox()->Message());
    // The active step is still the sending step while the box is open, so no other step has taken
    // over yet.
    ASSERT_NE(std::dynamic_pointer_cast<TCtrlImgSend>(w->ActiveStep()), nullptr) << "sent by the step itself";
    EXPECT_EQ(fLog.Count("status=Order posted !"), 1);
    EXPECT_EQ(RequestsFor("PasserCommande"), 1);
    const Commande2* sent = w->GetOrder()->WebSvcFirstLabOrderSent();
    ASSERT_NE(sent, nullptr);
    // The id and number are copied now because the reset clears the order: WebSvcFirstLabOrderSent
    // returns null at the end of the test, while both values are still needed to ask the lab and
    // to name the archive.
    const qint32 sentId = sent->Id();
    const QString sentNumber = sent->Numero();
    ASSERT_TRUE(fLab.Shop().PaymentOrder(sentId));
    EXPECT_NE(fLab.Shop().PaymentOrder(sentId)->payment, QStringLiteral("Accepted")) << "not paid before the page";
    // The click stands for the customer's answer to the box; the payment popup is looked for only
    // after it.
    w->MsgBox()->ButtonPopUpMsgBox1Click();

    // Held by the test so that PaymentAccepted can still be asked after the popup has closed. The
    // condition below assigns it on each try and goes on only when the popup exists and its page
    // is ready.
    std::shared_ptr<TCtrlPopupWebBrowserPayment> payment;
    ASSERT_TRUE(Pump(*w, [&] { return (payment = Shown<TCtrlPopupWebBrowserPayment>(*w)) && payment->isGuiReady(); }))
        << qPrintable(fLog.Text().right(3000));
    EXPECT_EQ(payment->Browser()->URL().path(), QStringLiteral("/ProcessPaymentStripe.aspx"));
    // Presses the page's own button from a script, so the payment takes the page's route and not a
    // shortcut into the popup.
    payment->Browser()->EvaluateJavaScriptGet(QStringLiteral("document.getElementById('pay').click()"));
    ASSERT_TRUE(Pump(*w, [&] { return !payment->Opened(); })) << qPrintable(fLog.Text().right(3000));
    EXPECT_TRUE(payment->PaymentAccepted());
    ASSERT_TRUE(fLab.Shop().PaymentOrder(sentId));
    // The popup's answer and the lab's record are checked separately: the first shows what the
    // station believes, the second what the shop holds.
    EXPECT_EQ(fLab.Shop().PaymentOrder(sentId)->payment, QStringLiteral("Accepted"));
    // Archived, then reset once no popup is open, and told as paid.
    std::shared_ptr<TCtrlPopupOrderSent> told;
    ASSERT_TRUE(Pump(*w, [&] { return (told = Shown<TCtrlPopupOrderSent>(*w)) != nullptr; }))
        << qPrintable(fLog.Text().right(3000));
    EXPECT_EQ(told->SendType(), stPayed);
    EXPECT_EQ(told->GroupBox()->Text(), QStringLiteral("Your order has been payed"));
    EXPECT_EQ(fLog.Count("order-sent popup not available yet"), 0);
    // The archive is named after the order's number, so number 1001 would give 1001.kvo. Comparing
    // the whole list also rules out a second archive.
    EXPECT_EQ(Archives(), QStringList{QStringLiteral("%1.kvo").arg(sentNumber)}) << qPrintable(fLog.Text().right(3000));
    // Leaving the sending step shows that the reset went through; the checks on the fresh order
    // hold only after that.
    ASSERT_TRUE(Pump(*w, [&] { return w->IsGuiReady() && w->WorkflowStep() != wsImgSend; }))
        << qPrintable(fLog.Text().right(3000));
    EXPECT_FALSE(w->GetOrder()->IsSentToLabInProgress()) << "a fresh order for the next customer";
    EXPECT_EQ(w->GetOrder()->WebSvcFirstLabOrderSent(), nullptr);
    EXPECT_EQ(RequestsFor("PasserCommande"), 1) << "registered once";
    // It goes by itself after its 4 s.
    ASSERT_TRUE(Pump(*w, [&] { return !told->Opened(); })) << qPrintable(fLog.Text().right(3000));
    payment.reset();
}
