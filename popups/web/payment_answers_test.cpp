// The payment popup's answers and addresses, without a browser: the page's
// fields come from the table.
#include "popups/web/popup_web_browser_payment.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "platform/web/testsupport/browser_test_support.h"
#include "popups/web/testsupport/web_popup_test_frame.h"

#include <gtest/gtest.h>

namespace {

// Checks how the payment popup turns a result code and message into an end, a cancel or further
// watching, and how it builds each provider's address. The tests call the popup's methods
// directly: the message comes from a table, the callbacks land in a recorder and the time comes
// from a variable, so nothing waits for a page. Scheme, host and port of this root are what an
// answer's address is compared with. The rows of a table share one frame, so counters are read
// before each step and only the difference is compared.
const QString kRoot = QStringLiteral("http://127.0.0.1:8123/");

// The payment popup whose page is the table's: "payPayMsg" answers
// `message`, and no browser is made.
class TTablePayment : public TCtrlPopupWebBrowserPayment
{
public:
    using TCtrlPopupWebBrowserPayment::TCtrlPopupWebBrowserPayment;
    // Set it before ResponsePageScanOk, which asks for it during the call.
    QString message;
    QStringList asked;
    // The scan the timer runs once a browser is there.
    void Scan() { pageScan(); }

protected:
    // Left empty, so this hook makes no browser and starts no load; a test raises the load events
    // itself.
    void startBrowser() override {}
    // Answers before it returns, so the outcome can be checked on the line after
    // ResponsePageScanOk. For another id the callback is never called, and whatever waits for it
    // does not go on.
    void pageTagValue(const QString& id, std::function<void(const QString&)> answer) override
    {
        asked << id;
        if (id == QLatin1String("payPayMsg"))
            answer(message);
    }
};

// Records the popup's callbacks in their order, so a missing, doubled or wrong one shows up as a
// different list.
struct TPaymentCalls : ICtrlPaymentNotif
{
    void onCtrlPaymentEnd(IPaymentPopup* popup) override
    {
        calls << QStringLiteral("end");
        // Read inside the callback: the popup must already report the payment as accepted when it
        // announces the end, not just afterwards. A null popup counts as not accepted.
        acceptedAtEnd = popup && popup->PaymentAccepted();
    }
    void onCtrlPaymentCancel(IPaymentPopup*) override { calls << QStringLiteral("cancel"); }
    QStringList calls;
    bool acceptedAtEnd = false;
};

class PaymentAnswers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The root and the mode are in place before a test opens its popup.
        frame.SetWebSvcRootUrl(kRoot);
        frame.shop.SetTypeOnlinePaymentMode(QStringLiteral("STR"));
        form.Show();
    }
    // Makes a new popup at each call and hands it to the frame, which opens it. A test that leaves
    // it undecided closes it itself.
    std::shared_ptr<TTablePayment> open()
    {
        auto popup = TCtrlCommonBase::Create<TTablePayment>(static_cast<IMainFrame*>(&frame), &calls,
                                                             static_cast<TControl*>(frame.parts.panel));
        frame.popupAdd(popup);
        return popup;
    }

    TLogCapture log;
    TForm form;
    // Built on the form, which therefore has to be declared above it: members are built in this
    // order and destroyed in reverse.
    TWebPopupTestFrame frame{form};
    TPaymentCalls calls;
};

} // namespace

// Three outcomes are told apart. "1234:Accepted" calls end and closes as paid; "99:Accepted" names
// another order and cancels; a bare "Accepted" calls nothing and leaves the popup open with its
// watch stopped, because a payment is not taken as made without its order.
TEST_F(PaymentAnswers, EachAnswerOfTheLaboratorysPageEndsCancelsOrKeepsWatching)
{
    // Shares scheme, host and port with kRoot. The last three rows come from another host, another
    // port and another scheme in turn, and their answers cause neither a callback nor a new scan.
    const QString page = kRoot + QStringLiteral("ProcessPaymentStripe.aspx?photid=7&refcmd=kv_1234");
    const struct {
        const char* code;
        const char* message;
        QString from;
        QStringList calls;
        bool open;
        // Compared twice: with the popup after the call and with what the end callback saw.
        bool paid;
        const char* shown; // the error or warning box
        bool stopped;      // the watch waits for the next page
        // Only the empty code expects this: the page has not answered yet, so the popup looks
        // again.
        bool scanAgain;
        // Text that must be logged exactly once more by this row; null skips the check.
        const char* logged;
    } cases[] = {
        {"1234:Accepted", "AUTH-1", page, {"end"}, false, true, nullptr, false, false,
         "TCtrlPopupWebBrowserPayment.ResponsePageScanOk: Accepted AUTH-1"},
        {"99:Accepted", "AUTH-1", page, {"cancel"}, false, false, nullptr, false, false,
         "TCtrlPopupWebBrowserPayment.orderValid: Invalid response code: 99:Accepted"},
        // A paid answer must name the order.
        {"Accepted", "AUTH-1", page, {}, true, false, nullptr, true, false, "Invalid payment system return (Accepted)!"},
        {"1234:Rejected", "ALREADYPAID", page, {"end"}, false, true, "Your order has been already paid !", false, false,
         "TCtrlPopupWebBrowserPayment.ResponsePageScanOk: Rejected ALREADYPAID"},
        {"Rejected", "ALREADYPAID", page, {}, true, false, nullptr, true, false, "Invalid payment system return (Rejected)!"},
        {"1234:Rejected", "CARD-DECLINED", page, {"cancel"}, false, false, "Payment rejected !\nReason code: CARD-DECLINED",
         false, false, "TCtrlPopupWebBrowserPayment.ResponsePageScanOk: Rejected CARD-DECLINED"},
        // A refusal or a cancellation without the order still cancels.
        {"Rejected", "CARD-DECLINED", page, {"cancel"}, false, false, "Payment rejected !\nReason code: CARD-DECLINED",
         false, false, "TCtrlPopupWebBrowserPayment.ResponsePageScanOk: Rejected CARD-DECLINED"},
        {"1234:UserCancelled", "", page, {"cancel"}, false, false, nullptr, false, false,
         "TCtrlPopupWebBrowserPayment.ResponsePageScanOk/cancelled: 1234:UserCancelled"},
        {"UserCancelled", "", page, {"cancel"}, false, false, nullptr, false, false,
         "TCtrlPopupWebBrowserPayment.ResponsePageScanOk/cancelled: UserCancelled"},
        {"99:UserCancelled", "", page, {"cancel"}, false, false, nullptr, false, false,
         "TCtrlPopupWebBrowserPayment.orderValid: Invalid response code: 99:UserCancelled"},
        {"", "", page, {}, true, false, nullptr, false, true, nullptr},
        {"1234:Paid", "", page, {}, true, false, nullptr, true, false, "Invalid payment system return (1234:Paid)!"},
        // Only the laboratory's own page decides.
        {"1234:Accepted", "AUTH-1", QStringLiteral("http://pay.example/checkout?refcmd=kv_1234"), {}, true, false,
         nullptr, false, false, "answer of another site ignored: http://pay.example/checkout"},
        {"1234:Accepted", "AUTH-1", QStringLiteral("http://127.0.0.1:8124/ProcessPaymentStripe.aspx"), {}, true, false,
         nullptr, false, false, "answer of another site ignored"},
        {"1234:Accepted", "AUTH-1", QStringLiteral("https://127.0.0.1:8123/ProcessPaymentStripe.aspx"), {}, true, false,
         nullptr, false, false, "answer of another site ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " / " << c.message << " from " << c.from.toStdString());
        // Clears acceptedAtEnd along with the list. Otherwise the true left by the first row would
        // fail the second, which is not paid and never reaches the end callback.
        calls = {};
        auto popup = open();
        ASSERT_TRUE(popup->Opened());
        popup->message = QLatin1String(c.message);
        // The frame keeps its messages from row to row, so mid() from this count yields just the
        // new ones.
        const int errors = frame.Errors().size();
        const int warnings = frame.Warnings().size();
        const int logged = c.logged ? log.Count(QLatin1String(c.logged)) : 0;
        // Passes the code and the page's address by hand, in place of a scan that reads them from
        // a page.
        popup->ResponsePageScanOk(QLatin1String(c.code), QUrl(c.from));
        EXPECT_EQ(calls.calls, c.calls);
        EXPECT_EQ(popup->Opened(), c.open);
        EXPECT_EQ(popup->PaymentAccepted(), c.paid);
        EXPECT_EQ(calls.acceptedAtEnd, c.paid);
        // Errors and warnings are joined, so a row fixes the text of the box but not which of the
        // two kinds it was.
        QStringList shown = frame.Errors().mid(errors) + frame.Warnings().mid(warnings);
        EXPECT_EQ(shown, c.shown ? QStringList{QString::fromUtf8(c.shown)} : QStringList());
        // An ignored answer from another site has both this and the pending scan false, although
        // the popup stays open.
        EXPECT_EQ(popup->WatchStopped(), c.stopped);
        EXPECT_EQ(popup->PageScanPending(), c.scanAgain);
        if (c.logged) {
            EXPECT_EQ(log.Count(QLatin1String(c.logged)) - logged, 1) << qPrintable(log.Text().right(600));
        }
        // The undecided rows leave the popup open; it has to go before the next row opens another
        // on the same panel.
        if (popup->Opened())
            popup->Close();
    }
}

TEST_F(PaymentAnswers, ACancelWithoutAnswerCancelsOnceThreeSecondsPassedOnTheMonotonicClock)
{
    auto popup = open();
    std::chrono::milliseconds now{5'000};
    // The lambda holds a reference, so assigning to now moves the popup's clock and the test waits
    // for no real time.
    popup->SetClock([&] { return now; });
    auto* cancel = frame.parts.cancel;
    EXPECT_TRUE(cancel->Enabled());
    // Starts the delay at 5000 ms. The popup stays open and Cancel is disabled, so it can't be
    // clicked again while the request is pending.
    popup->ButtonCloseClick();
    EXPECT_TRUE(popup->CancelPending());
    EXPECT_FALSE(cancel->Enabled());
    EXPECT_TRUE(popup->Opened()) << "the page has its time to answer";
    EXPECT_TRUE(popup->PageScanPending());
    // Scans before the delay keep watching it.
    for (const auto at : {std::chrono::milliseconds(5'100), std::chrono::milliseconds(8'000)}) {
        // 5100 is 100 ms after the click and 8000 exactly 3000 ms after it: at the limit itself
        // the popup still waits.
        now = at;
        popup->Scan();
        EXPECT_TRUE(calls.calls.isEmpty());
        // A scan without an outcome must set the timer again, or nothing would notice the end of
        // the delay.
        EXPECT_TRUE(popup->PageScanPending());
    }
    // 3001 ms after the click, the first millisecond past the limit.
    now = std::chrono::milliseconds(8'001);
    popup->Scan();
    EXPECT_EQ(calls.calls, QStringList{QStringLiteral("cancel")});
    EXPECT_FALSE(popup->Opened());
    EXPECT_FALSE(popup->CancelPending());
    // The button belongs to the frame's panel and outlives the popup, so its state is checked
    // after the test has let go of the popup.
    popup.reset();
    EXPECT_TRUE(cancel->Enabled()) << "the panel's Cancel serves the next web popup";
}

TEST_F(PaymentAnswers, CancelStaysUsableWhileAPageLoadsAndABesideClickIsIgnored)
{
    // Set before opening; the window then has room for the full 1024 by 730 box checked below.
    form.SetClientSize(1920, 1080);
    auto popup = open();
    popup->BrowserStartLoad();
    // A second start without an end between them must leave the popup loading and Cancel enabled.
    popup->BrowserStartLoad();
    EXPECT_TRUE(popup->Loading());
    EXPECT_TRUE(frame.parts.cancel->Enabled());
    EXPECT_EQ(frame.parts.status->Text(), QStringLiteral("Loading page..."));
    // Stands for a click on the panel beside the box, which must neither close the popup nor
    // report a cancel.
    popup->PanelClick(frame.parts.panel);
    EXPECT_TRUE(popup->Opened());
    EXPECT_TRUE(calls.calls.isEmpty());
    // The title is the provider's.
    EXPECT_EQ(frame.parts.box->Text(), QStringLiteral("Stripe"));
    EXPECT_EQ(frame.parts.box->Size(), TSizeF(1024, 730));
    popup->Close();
}

// The online mode is used when it is set, and the remote payment type fills in when it is empty:
// "STR" with VAD gives "STR", while "" with PAYPAL gives "PP".
TEST(PaymentAddresses, EachModeHasItsPageAndTheLanguagesThatChangeIt)
{
    TForm form;
    TWebPopupTestFrame frame(form);
    frame.SetWebSvcRootUrl(kRoot);
    TPaymentCalls calls;
    // The part shared by all the addresses, between the page's name and the language. PayPal alone
    // adds a description after it, percent-encoded: "Total: 0.00 EUR" becomes
    // "Total%3A%200.00%20EUR".
    const QString tail = QStringLiteral("?photid=7&refcmd=kv_1234&appver=4.2.0");
    const struct {
        const char* online;
        Photographe_TypePaiementEnLigne remote;
        // How it reaches the address depends on the mode. PP, PBX and STR pass it as loc; PJP and
        // TAP pass it as lang after reducing it: "JA" becomes "ja", "zh-TW" becomes "zh", and "de"
        // under PJP falls back to "en".
        const char* lang;
        const char* mode;
        const char* label;
        // Empty for a mode without a page, which selects the exception branch below.
        QString url;
    } cases[] = {
        {"PP", Photographe_TypePaiementEnLigne::NA, "en", "PP", "PayPal",
         kRoot + "ProcessPaymentPaypal.aspx" + tail + "&loc=en&desc=Total%3A%200.00%20EUR"},
        {"", Photographe_TypePaiementEnLigne::PAYPAL, "fr", "PP", "PayPal",
         kRoot + "ProcessPaymentPaypal.aspx" + tail + "&loc=fr&desc=Total%3A%200.00%20EUR"},
        {"PBX", Photographe_TypePaiementEnLigne::NA, "fr", "PBX", "PayBox", kRoot + "ProcessPaymentPaybox.aspx" + tail + "&loc=fr"},
        {"", Photographe_TypePaiementEnLigne::PAYBOX, "de", "PBX", "PayBox", kRoot + "ProcessPaymentPaybox.aspx" + tail + "&loc=de"},
        {"STR", Photographe_TypePaiementEnLigne::VAD, "de", "STR", "Stripe", kRoot + "ProcessPaymentStripe.aspx" + tail + "&loc=de"},
        {"PJP", Photographe_TypePaiementEnLigne::NA, "ja", "PJP", "PAY.JP", kRoot + "ProcessPaymentPayjp.aspx" + tail + "&lang=ja"},
        {"PJP", Photographe_TypePaiementEnLigne::NA, "JA", "PJP", "PAY.JP", kRoot + "ProcessPaymentPayjp.aspx" + tail + "&lang=ja"},
        {"PJP", Photographe_TypePaiementEnLigne::NA, "de", "PJP", "PAY.JP", kRoot + "ProcessPaymentPayjp.aspx" + tail + "&lang=en"},
        {"TAP", Photographe_TypePaiementEnLigne::NA, "zh-TW", "TAP", "TapPay", kRoot + "ProcessPaymentTappay.aspx" + tail + "&lang=zh"},
        {"TAP", Photographe_TypePaiementEnLigne::NA, "zh", "TAP", "TapPay", kRoot + "ProcessPaymentTappay.aspx" + tail + "&lang=zh"},
        {"TAP", Photographe_TypePaiementEnLigne::NA, "en", "TAP", "TapPay", kRoot + "ProcessPaymentTappay.aspx" + tail + "&lang=en"},
        {"", Photographe_TypePaiementEnLigne::VAD, "en", "VAD", "VAD", {}},
        {"XYZ", Photographe_TypePaiementEnLigne::NA, "en", "XYZ", "XYZ", {}},
        {"", Photographe_TypePaiementEnLigne::NA, "en", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.online << " / " << int(c.remote) << " / " << c.lang);
        frame.shop.SetTypeOnlinePaymentMode(QLatin1String(c.online));
        frame.shop.SetTypePaiementADistance(c.remote);
        frame.lang = QLatin1String(c.lang);
        EXPECT_EQ(TCtrlPopupWebBrowserPayment::PaymentMode(&frame), QLatin1String(c.mode));
        // Taken after PaymentMode and just before Supported, so the difference counts the requests
        // of Supported alone.
        const size_t reloads = frame.CallsOf(QStringLiteral("WebSvcConsumerForceUpdate")).size();
        EXPECT_EQ(TCtrlPopupWebBrowserPayment::Supported(&frame), !c.url.isEmpty());
        // A mode without a page has the consumer read again.
        EXPECT_EQ(frame.CallsOf(QStringLiteral("WebSvcConsumerForceUpdate")).size() - reloads, c.url.isEmpty() ? 1u : 0u);
        // Never added to the frame: the mode, the label and the address are available without
        // opening the popup.
        auto popup = TCtrlCommonBase::Create<TTablePayment>(static_cast<IMainFrame*>(&frame), &calls,
                                                             static_cast<TControl*>(frame.parts.panel));
        EXPECT_EQ(popup->PaymentMode(), QLatin1String(c.mode));
        EXPECT_EQ(popup->PaymentModeLabel(), QLatin1String(c.label));
        if (c.url.isEmpty()) {
            // Caught by hand because the text is compared too: "XYZ" must give "Online payment
            // type(XYZ) not yet supported !".
            try {
                popup->paymentUrl();
                ADD_FAILURE() << "no page, yet an address";
            } catch (const EToDo& e) {
                EXPECT_EQ(ExceptionMessage(e), QStringLiteral("Online payment type(%1) not yet supported !").arg(c.mode));
            }
        } else {
            EXPECT_EQ(popup->paymentUrl(), c.url);
        }
    }
}

TEST(PaymentAddresses, TheRootMustBeAWebAddressAndTheOrderRegistered)
{
    TForm form;
    TWebPopupTestFrame frame(form);
    TPaymentCalls calls;
    // A mode that has a page, so the exceptions below can't come from an unsupported mode.
    frame.shop.SetTypeOnlinePaymentMode(QStringLiteral("PBX"));
    // One popup serves all the roots, so paymentUrl has to look at the root at the time of the
    // call.
    auto popup = TCtrlCommonBase::Create<TTablePayment>(static_cast<IMainFrame*>(&frame), &calls,
                                                         static_cast<TControl*>(frame.parts.panel));
    for (const char* root : {"file:///tmp/", "javascript:alert(1)//", "ftp://127.0.0.1/"}) {
        SCOPED_TRACE(root);
        frame.SetWebSvcRootUrl(QLatin1String(root));
        EXPECT_THROW(popup->paymentUrl(), Exception);
    }
    // With a valid root back in place, the next exception can only come from the missing lab
    // order.
    frame.SetWebSvcRootUrl(kRoot);
    frame.order.SetWebSvcFirstLabOrderSent(nullptr);
    EXPECT_THROW(popup->paymentUrl(), Exception);
}

// The answer is what follows the last colon and the order what precedes the first:
// "12:34:Rejected" gives Rejected for order 12. The match is exact, so "7:accepted" and
// "7:Accepted " are Invalid, yet keep order 7.
TEST(PaymentAddresses, AnswersAreParsedFromTheirEndAndTheirOrderBeforeTheColon)
{
    using A = TCtrlPopupWebBrowserPayment::TAnswer;
    const struct {
        const char* code;
        A answer;
        // Empty when there is no colon or no number before it; the answer itself is still
        // recognised, as in "x:Accepted".
        std::optional<qint32> id;
    } cases[] = {
        {"", A::Empty, std::nullopt},
        {"1234:Accepted", A::Accepted, 1234},
        {"Accepted", A::Accepted, std::nullopt},
        {"x:Accepted", A::Accepted, std::nullopt},
        {":Accepted", A::Accepted, std::nullopt},
        {"12:34:Rejected", A::Rejected, 12},
        {"7:UserCancelled", A::UserCancelled, 7},
        {"7:accepted", A::Invalid, 7},
        {"7:Accepted ", A::Invalid, 7},
        {"Accepted:7", A::Invalid, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto parsed = TCtrlPopupWebBrowserPayment::ParseAnswer(QLatin1String(c.code));
        EXPECT_EQ(parsed.answer, c.answer);
        // Compares optionals, so a missing order equals only nullopt and an id of 0 would not pass
        // for it.
        EXPECT_EQ(parsed.orderId, c.id);
    }
}
