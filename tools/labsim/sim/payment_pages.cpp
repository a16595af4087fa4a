/*
 * Serves the web pages on which a customer pays for an order, with the outcome chosen by a click
 * or by a preset automatic answer. The payment page looks up the order named in refcmd and shows
 * Pay, Refuse and Cancel links that load the same page again with an answer parameter. That second
 * load records the outcome in the shop and puts the result into hidden fields for whoever hosts
 * the page. An automatic answer adds a script that follows one of those links after a delay. The
 * handlers capture this object, so it must outlive the server's use of them.
 */
#include "tools/labsim/sim/payment_pages.h"

#include "tools/labsim/sim/lab_shop.h"
#include "tools/labsim/sim/labsim_server.h"

#include <QUrl>
#include <QUrlQuery>
#include <thread>

const char* const TLabSimPaymentPages::kPages[5] = {
    "ProcessPaymentPaypal.aspx", "ProcessPaymentPaybox.aspx", "ProcessPaymentStripe.aspx",
    "ProcessPaymentPayjp.aspx",  "ProcessPaymentTappay.aspx",
};

namespace {

// Covers angle brackets, ampersands and double quotes but not single quotes, and the page's
// attributes are single-quoted. Text from a request needs its single quotes replaced before it
// goes into one, as target does.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// A missing parameter gives a null string, which matches none of the words it is compared with.
QString param(const httplib::Request& req, const char* name)
{
    return req.has_param(name) ? QString::fromStdString(req.get_param_value(name)) : QString();
}

void html(TLabSimExchange& ex, int status, const QString& body)
{
    ex.res.status = status;
    // The page depends on the order's current state, so going back to it must ask the server
    // again.
    ex.res.set_header("Cache-Control", "no-store");
    ex.res.set_content(body.toStdString(), "text/html; charset=utf-8");
}

} // namespace

TLabSimPaymentPages::~TLabSimPaymentPages()
{
    fReleased = true;
}

// Words must match exactly, case included. An unknown word returns false and leaves the current
// setting untouched.
bool TLabSimPaymentPages::SetAutoAnswer(const QString& word, std::chrono::milliseconds delay)
{
    static const struct {
        const char* word;
        TAutoAnswer answer;
    } words[] = {{"none", TAutoAnswer::None},       {"accept", TAutoAnswer::Accept},
                 {"reject", TAutoAnswer::Reject},   {"cancel", TAutoAnswer::Cancel},
                 {"alreadypaid", TAutoAnswer::AlreadyPaid}, {"never", TAutoAnswer::Never},
                 {"slow", TAutoAnswer::Slow}};
    for (const auto& w : words)
        if (word == QLatin1String(w.word)) {
            SetAutoAnswer(w.answer, delay);
            return true;
        }
    return false;
}

void TLabSimPaymentPages::Register(TLabSimServer& server)
{
    // These pages have no action parameter, so they give an empty operation and are told apart in
    // faults and in the log by their path.
    const auto none = [](const httplib::Request&) { return std::string(); };
    for (const char* page : kPages)
        server.Route("GET", std::string("/") + page, [this, page](TLabSimExchange& ex) { payment(ex, page); }, none);
    server.Route("GET", "/PrivacyPolicy.aspx", [this](TLabSimExchange& ex) { privacy(ex); }, none);
    server.Route("GET", "/PaymentSlowPicture.aspx", [this](TLabSimExchange& ex) { slowPicture(ex); }, none);
}

void TLabSimPaymentPages::privacy(TLabSimExchange& ex)
{
    const QString lang = param(ex.req, "lang");
    html(ex, 200,
         QStringLiteral("<html><head><title>Privacy policy</title></head><body>"
                        "<h1 id='policy'>Privacy policy</h1><p id='lang'>%1</p>"
                        "<p>The shop keeps your pictures only as long as your order needs them.</p>"
                        "</body></html>")
             .arg(escaped(lang)));
}

void TLabSimPaymentPages::slowPicture(TLabSimExchange& ex)
{
    // Held until released, the simulator stops, or half a minute passed.
    for (int i = 0; i < 300 && !fReleased; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ex.res.set_content("", "image/gif");
}

void TLabSimPaymentPages::payment(TLabSimExchange& ex, const char* page)
{
    const QString refcmd = param(ex.req, "refcmd");
    bool ok = false;
    // "kv_12" gives order 12. Without the prefix ok stays false, and "kv_" or "kv_x" fails to
    // convert, so each of these ends in the 404 below.
    const qint32 id = refcmd.startsWith(QLatin1String("kv_")) ? refcmd.mid(3).toInt(&ok) : 0;
    const std::optional<TLabSimShop::TPaymentOrder> order = ok ? fShop.PaymentOrder(id) : std::nullopt;
    if (!order) {
        html(ex, 404,
             QStringLiteral("<html><body><h1 id='error'>Unknown order</h1><p>%1</p></body></html>").arg(escaped(refcmd)));
        return;
    }
    QString code;
    QString message;
    const QString answer = param(ex.req, "answer");
    if (answer == QLatin1String("pay")) {
        // Paying twice records nothing new. For order 12 the first payment gives 12:Accepted with
        // AUTH-12, the second 12:Rejected with ALREADYPAID.
        if (order->payment == QLatin1String("Accepted")) {
            code = QStringLiteral("%1:Rejected").arg(id);
            message = QStringLiteral("ALREADYPAID");
        } else {
            fShop.RecordPayment(id, QStringLiteral("Accepted"));
            code = QStringLiteral("%1:Accepted").arg(id);
            message = QStringLiteral("AUTH-%1").arg(id);
        }
    } else if (answer == QLatin1String("refuse")) {
        fShop.RecordPayment(id, QStringLiteral("Rejected"));
        code = QStringLiteral("%1:Rejected").arg(id);
        message = QStringLiteral("CARD-DECLINED");
    } else if (answer == QLatin1String("cancel")) {
        // Cancelling sets a code but leaves the message empty.
        fShop.RecordPayment(id, QStringLiteral("UserCancelled"));
        code = QStringLiteral("%1:UserCancelled").arg(id);
    }
    // The page's own address with the answer: what each button loads.
    QUrl self(QString::fromLatin1(page));
    // Keeps the request's other parameters, refcmd among them, so the next load finds the same
    // order. The old answer is dropped so that each link carries exactly one.
    QUrlQuery query;
    for (const auto& [key, value] : ex.req.params)
        if (key != "answer")
            query.addQueryItem(QString::fromStdString(key), QString::fromStdString(value));
    // Quoted in the page's attributes and script: nothing of the request
    // may close the quotes.
    const auto target = [&](const char* what) {
        // A copy for each link, so the answers do not pile up in the shared query.
        QUrlQuery q = query;
        q.addQueryItem(QStringLiteral("answer"), QLatin1String(what));
        QUrl u(QStringLiteral("/") + QLatin1String(page));
        u.setQuery(q);
        return u.toString(QUrl::FullyEncoded)
            .replace(QLatin1Char('\''), QLatin1String("%27"))
            .replace(QLatin1Char('<'), QLatin1String("%3C"))
            .replace(QLatin1Char('\\'), QLatin1String("%5C"));
    };
    // For use in href attributes, where the ampersands between parameters must be escaped. The
    // script takes target's plain result, because browsers do not decode entities inside a script.
    const auto link = [&](const char* what) { return escaped(target(what)); };
    QString script;
    QString extra;
    // Only a page without an answer gets the automatic part. On the result page the script would
    // load the answer again and again.
    if (code.isEmpty()) {
        // Read once, so the choices below agree even if the setting changes meanwhile.
        const TAutoAnswer automatic = fAuto;
        // None, Never and Slow give no target, so the page then waits for a click.
        const char* autoTarget = automatic == TAutoAnswer::Accept || automatic == TAutoAnswer::AlreadyPaid ? "pay"
                             : automatic == TAutoAnswer::Reject                                         ? "refuse"
                             : automatic == TAutoAnswer::Cancel                                         ? "cancel"
                                                                                                        : nullptr;
        // Marks the order paid before the page goes out, so the automatic "pay" that follows takes
        // the ALREADYPAID branch above.
        if (automatic == TAutoAnswer::AlreadyPaid && order->payment != QLatin1String("Accepted"))
            fShop.RecordPayment(id, QStringLiteral("Accepted"));
        if (autoTarget)
            script = QStringLiteral("<script>setTimeout(function(){location.href='%1';},%2);</script>")
                         .arg(target(autoTarget))
                         .arg(int(fDelayMs));
        // The browser keeps loading the page while slowPicture holds back this image.
        if (automatic == TAutoAnswer::Slow)
            extra = QStringLiteral("<img src='/PaymentSlowPicture.aspx' width='1' height='1'>");
    }
    // The strings go in with a single arg call, which does not search inserted text for
    // placeholders, so percent codes in the links stay intact. The two hidden fields are empty
    // until an answer has been given.
    html(ex, 200,
         QStringLiteral("<html><head><title>Payment</title>%1</head><body>"
                        "<h1 id='order'>Order %2</h1><p id='amount'>Amount: %3</p>"
                        "<input type='hidden' id='payPayCode' value='%4'>"
                        "<input type='hidden' id='payPayMsg' value='%5'>"
                        "<p><a id='pay' href='%6'><button>Pay</button></a> "
                        "<a id='refuse' href='%7'><button>Refuse</button></a> "
                        "<a id='cancel' href='%8'><button>Cancel</button></a></p>%9"
                        "</body></html>")
             .arg(script, escaped(order->numero.isEmpty() ? QString::number(id) : order->numero),
                  QString::number(order->amount, 'f', 2), escaped(code), escaped(message), link("pay"), link("refuse"),
                  link("cancel"), extra));
}
