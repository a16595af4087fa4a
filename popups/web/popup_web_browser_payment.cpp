/*
 * Takes an online payment from the page address to the final notice. startBrowser navigates to the
 * address paymentUrl builds from the shop's mode, then pageScan polls: it asks for the answer
 * field, ResponsePageScanOk sorts the parsed answer, and cancelPayment, endPayment or
 * ResponseRejectedOk closes the popup before telling fNotif. The steps share m_cancelTime, set
 * while a cancel waits for its answer, and fWatchStopped, set after an answer that cannot be read.
 * Field values arrive later through a timer, so the response handlers check fOpened first and the
 * closing steps hold a shared_ptr to the popup.
 */
#include "popups/web/popup_web_browser_payment.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"
#include "labservice/contract/records.h"
#include "labservice/net/net_transfer.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/prices/order_fees.h"
#include "platform/gui/styled/controls.h"
#include "platform/web/web_browser.h"
#include "shell/main/main_navi.h"
#include "shell/main/main_popup_registry.h"

#include <QTimer>
#include <QWebEngineView>
#include <array>

namespace {

// One row per mode that has a page; a mode missing from kPayModes counts as unsupported. A new row
// also gets the "loc" parameter in paymentUrl unless a branch is added there.
struct TPayModeInfo
{
    const char* code;
    const char* label;
    const char* page;
    const char* logName;
};

// The providers' own names, never translated.
constexpr std::array<TPayModeInfo, 5> kPayModes{{
    {"PP", "PayPal", "ProcessPaymentPaypal.aspx", "paypal"},
    {"PBX", "PayBox", "ProcessPaymentPaybox.aspx", "paybox"},
    {"STR", "Stripe", "ProcessPaymentStripe.aspx", "stripe"},
    {"PJP", "PAY.JP", "ProcessPaymentPayjp.aspx", "payjp"},
    {"TAP", "TapPay", "ProcessPaymentTappay.aspx", "tappay"},
}};

// The match is exact and case-sensitive. The pointer refers to the static table, so callers may
// keep it; nullptr means the mode has no page.
const TPayModeInfo* payModeInfo(const QString& mode)
{
    for (const TPayModeInfo& m : kPayModes)
        if (mode == QLatin1String(m.code))
            return &m;
    return nullptr;
}

// How long the page has to report a cancellation.
constexpr std::chrono::milliseconds kCancelDelay{3000};

// The steady clock does not jump when the system time is changed, so the cancel delay can neither
// end early nor hang because of it.
std::chrono::milliseconds steadyNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

bool endsWith(const QString& code, const char* ending)
{
    return code.endsWith(QLatin1String(ending), Qt::CaseSensitive);
}

// An explicit port wins; otherwise it follows from the scheme, so an https address with ":443" and
// one without a port both give 443. Other schemes without a port give -1.
int defaultPort(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

// The mode is read once here, so the title, the address and the label keep the same mode even if
// the shop's settings change while the popup is open.
TCtrlPopupWebBrowserPayment::TCtrlPopupWebBrowserPayment(IMainFrame* main, ICtrlPaymentNotif* notif, TControl* bgPanel)
    : TCtrlPopupWebBrowserBase(main, bgPanel, nullptr), fNotif(notif), m_payMode(PaymentMode(main)), fClock(steadyNow)
{
    fOriginalWidth = 1024;
    fOriginalHeight = 730;
}

TCtrlPopupWebBrowserPayment::~TCtrlPopupWebBrowserPayment()
{
    // The panel's Cancel serves the other web popups too.
    if (btnPopUpWebBrowserCancel)
        btnPopUpWebBrowserCancel->SetEnabled(true);
}

std::shared_ptr<IMainPopupController> TCtrlPopupWebBrowserPayment::Popup()
{
    return std::dynamic_pointer_cast<IMainPopupController>(shared_from_this());
}

// ------------------------------------------------------------------ modes

QString TCtrlPopupWebBrowserPayment::PaymentMode(IMainFrame* main)
{
    const Photographe2* shop = main ? main->GetWebSvcPhotographer() : nullptr;
    if (!shop)
        return {};
    // The online mode takes precedence; the older remote-payment kind is consulted only when it is
    // empty.
    if (!shop->TypeOnlinePaymentMode().isEmpty())
        return shop->TypeOnlinePaymentMode();
    switch (shop->TypePaiementADistance()) {
    case Photographe_TypePaiementEnLigne::VAD:
        // This code has no row in kPayModes, so Supported answers false for it and paymentUrl
        // throws.
        return QStringLiteral("VAD");
    case Photographe_TypePaiementEnLigne::PAYPAL:
        return QStringLiteral("PP");
    case Photographe_TypePaiementEnLigne::PAYBOX:
        return QStringLiteral("PBX");
    default:
        return {};
    }
}

QString TCtrlPopupWebBrowserPayment::PaymentModeLabel(const QString& mode)
{
    const TPayModeInfo* info = payModeInfo(mode);
    // A mode without a row is shown by its bare code, and an empty mode gives an empty label.
    return info ? QLatin1String(info->label) : mode;
}

bool TCtrlPopupWebBrowserPayment::Supported(IMainFrame* main)
{
    if (payModeInfo(PaymentMode(main)))
        return true;
    main->WebSvcConsumerForceUpdate();
    return false;
}

// ------------------------------------------------------------------ address

std::optional<qint32> TCtrlPopupWebBrowserPayment::firstLabOrderId()
{
    TPrintOrder* order = fMain->GetOrder();
    const Commande2* sent = order ? order->WebSvcFirstLabOrderSent() : nullptr;
    // An empty optional, not 0, stands for "nothing sent yet", so orderValid cannot mistake a
    // missing order for one with the id 0.
    if (!sent)
        return std::nullopt;
    return sent->Id();
}

// For shop 12, order 4711 and mode STR the result is the root followed by
// "ProcessPaymentStripe.aspx?photid=12&refcmd=kv_4711&appver=...&loc=...". Every precondition that
// fails throws, so no partly filled address is returned.
QString TCtrlPopupWebBrowserPayment::paymentUrl()
{
    const TPayModeInfo* info = payModeInfo(m_payMode);
    if (!info) {
        fMain->WebSvcConsumerForceUpdate();
        throw EToDo(nullptr, TLangText::Format(DefaultTexts().txOnlinePaymentNotSupported.Text(), {m_payMode}));
    }
    // The page name is appended without a separator, so the root has to end with its own slash.
    // pageScan compares pages with this same root.
    const QString root = fMain->WebSvcRootUrl();
    if (!isWebAddress(QUrl(root)))
        throw Exception(QStringLiteral("TCtrlPopupWebBrowserPayment.paymentUrl: not a web address: ") + root);
    const Photographe2* shop = fMain->GetWebSvcPhotographer();
    if (!shop)
        throw Exception(QStringLiteral("TCtrlPopupWebBrowserPayment.paymentUrl: no shop"));
    const std::optional<qint32> orderId = firstLabOrderId();
    if (!orderId)
        throw Exception(QStringLiteral("TCtrlPopupWebBrowserPayment.paymentUrl: the order is not registered"));
    const Demandeur2* asker = fMain->GetWebSvcAsker();
    // Without an asker the parameter is still sent, with an empty value.
    const QString version = asker ? asker->Version() : QString();
    QString url = root + QLatin1String(info->page) + QStringLiteral("?photid=") + QString::number(shop->Id())
                  + QStringLiteral("&refcmd=kv_") + QString::number(*orderId) + QStringLiteral("&appver=")
                  + TNetTransfer::URIparamsEncode(version);
    const QString lang = fMain->Lang();
    if (m_payMode == QLatin1String("PJP")) {
        // Only "ja" itself selects Japanese, in either case; any other language gets English.
        url += QStringLiteral("&lang=") + (lang.toLower() == QLatin1String("ja") ? QStringLiteral("ja") : QStringLiteral("en"));
    } else if (m_payMode == QLatin1String("TAP")) {
        // Here a prefix is enough: "zh-TW" and "zh-CN" both become "zh".
        url += QStringLiteral("&lang=") + (lang.toLower().startsWith(QLatin1String("zh")) ? QStringLiteral("zh") : QStringLiteral("en"));
    } else {
        url += QStringLiteral("&loc=") + TNetTransfer::URIparamsEncode(lang);
        if (m_payMode == QLatin1String("PP")) {
            // Not null at this point: firstLabOrderId has already found a sent lab order through
            // the same GetOrder.
            const TPrintOrder* order = fMain->GetOrder();
            const QString total = fMain->priceToStr(TOrderFees(*order).totalPriceWithFees(), true);
            url += QStringLiteral("&desc=")
                   + TNetTransfer::URIparamsEncode(TLangText::Format(DefaultTexts().txTotalPayment.Text(), {total}));
        }
    }
    LogDebug(QStringLiteral("TCtrlPopupWebBrowserPayment.paymentUrl/") + QLatin1String(info->logName)
             + QStringLiteral(": ") + url);
    return url;
}

// ------------------------------------------------------------------ opening

void TCtrlPopupWebBrowserPayment::OnOpen(IMainFrame* main)
{
    gbPopUpWebBrowser->SetText(PaymentModeLabel());
    TCtrlPopupWebBrowserBase::OnOpen(main);
}

void TCtrlPopupWebBrowserPayment::OnClose()
{
    TCtrlPopupWebBrowserBase::OnClose();
}

void TCtrlPopupWebBrowserPayment::startBrowser()
{
    // The base call comes first because Navigate needs fWebBrowser. The cancel and watch state is
    // cleared before ButtonsEnabledUpdate, which derives the Cancel button from m_cancelTime.
    // paymentUrl may throw, and then nothing has been navigated.
    TCtrlPopupWebBrowserBase::startBrowser();
    m_cancelTime.reset();
    fWatchStopped = false;
    ButtonsEnabledUpdate();
    fWebBrowser->Navigate(QUrl(paymentUrl()));
}

void TCtrlPopupWebBrowserPayment::ButtonsEnabledUpdate()
{
    // Usable while a page loads: only a cancel in progress takes it.
    btnPopUpWebBrowserCancel->SetEnabled(!m_cancelTime.has_value());
}

void TCtrlPopupWebBrowserPayment::BrowserDidFinishLoad()
{
    // A new page: its answers are read again.
    fWatchStopped = false;
    // Called after the flag is cleared, so a scan started from the base class already reads the
    // new page.
    TCtrlPopupWebBrowserBase::BrowserDidFinishLoad();
}

// ------------------------------------------------------------------ watch

QUrl TCtrlPopupWebBrowserPayment::pageUrl() const
{
    return fWebBrowser ? fWebBrowser->URL() : QUrl();
}

void TCtrlPopupWebBrowserPayment::pageTagValue(const QString& id, std::function<void(const QString&)> answer)
{
    // The answer is simply not called when there is no browser; the caller gets no sign of it.
    if (!fWebBrowser)
        return;
    const std::weak_ptr<TCtrlScreenBase> weak = shared_from_this();
    // The value passes through two steps: the browser's callback, then a zero-delay timer on the
    // main thread. The timer has the browser as its context, so it is dropped if the browser is
    // destroyed first.
    fWebBrowser->GetTagValue(id, QStringLiteral("value"),
                             [weak, answer = std::move(answer)](TWebBrowser& browser, const QString& value,
                                                                const std::shared_ptr<void>&) {
                                 // Out of the engine's callback: the answer may end the popup.
                                 QTimer::singleShot(0, &browser, [weak, answer, value] {
                                     // The lock keeps the popup alive while the answer runs. This
                                     // is why callers may capture a plain "this" in their answers.
                                     if (const auto self = weak.lock())
                                         answer(value);
                                 });
                             });
}

void TCtrlPopupWebBrowserPayment::pageScan()
{
    // cancelPayment below may release the last outside reference to the popup; this one keeps it
    // valid until the method returns.
    const std::shared_ptr<TCtrlScreenBase> self = shared_from_this();
    if (!fWatchStopped) {
        // The address is taken together with the request and travels with the answer, so
        // ResponsePageScanOk judges the page that was asked and not one loaded since.
        const QUrl page = pageUrl();
        if (SameOrigin(page, QUrl(fMain->WebSvcRootUrl())))
            pageTagValue(QStringLiteral("payPayCode"), [this, page](const QString& code) { ResponsePageScanOk(code, page); });
        else
            // A provider's page: the laboratory's page comes back with the answer.
            pageScanStart();
    }
    if (m_cancelTime) {
        // Strictly greater: with a cancel at 10000 ms, a scan at 13000 still waits and one at
        // 13001 cancels. This runs even when fWatchStopped is set, so an unreadable answer does
        // not block a cancel.
        if (fClock() - *m_cancelTime > kCancelDelay) {
            LogInfo(QStringLiteral("TCtrlPopupWebBrowserPayment.pageScan: no answer to the cancel, payment cancelled"));
            cancelPayment();
            return;
        }
        // The delay is watched even when the page never answers.
        pageScanStart();
    }
}

// "4711:Accepted" gives the id 4711 and Accepted, "abc:Accepted" and ":Accepted" give Accepted
// without an id, and "4711:accepted" gives the id but stays Invalid, because the ending is
// case-sensitive.
TCtrlPopupWebBrowserPayment::TParsedAnswer TCtrlPopupWebBrowserPayment::ParseAnswer(const QString& code)
{
    TParsedAnswer parsed;
    if (code.isEmpty()) {
        parsed.answer = TAnswer::Empty;
        return parsed;
    }
    const qsizetype colon = code.indexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool ok = false;
        const qint32 id = code.left(colon).toInt(&ok);
        // toInt returns 0 on failure, so only the flag separates a real 0 from text that is no
        // number.
        if (ok)
            parsed.orderId = id;
    }
    if (endsWith(code, "UserCancelled"))
        parsed.answer = TAnswer::UserCancelled;
    else if (endsWith(code, "Rejected"))
        parsed.answer = TAnswer::Rejected;
    else if (endsWith(code, "Accepted"))
        parsed.answer = TAnswer::Accepted;
    return parsed;
}

// Both sides must be http(s) addresses with a host, so two empty addresses do not count as equal.
// Paths and queries play no part.
bool TCtrlPopupWebBrowserPayment::SameOrigin(const QUrl& page, const QUrl& root)
{
    return isWebAddress(page) && isWebAddress(root) && page.scheme().compare(root.scheme(), Qt::CaseInsensitive) == 0
           && page.host().compare(root.host(), Qt::CaseInsensitive) == 0 && defaultPort(page) == defaultPort(root);
}

void TCtrlPopupWebBrowserPayment::ResponsePageScanOk(const QString& code, const QUrl& page)
{
    if (!fOpened)
        return;
    // pageScan makes the same check before asking; this one also covers direct calls of this
    // public method.
    if (!SameOrigin(page, QUrl(fMain->WebSvcRootUrl()))) {
        LogInfo(QStringLiteral("TCtrlPopupWebBrowserPayment.ResponsePageScanOk: answer of another site ignored: ")
                + page.toString(QUrl::RemoveQuery));
        return;
    }
    const TParsedAnswer parsed = ParseAnswer(code);
    switch (parsed.answer) {
    case TAnswer::Empty:
        // The field is still empty, so the page has not decided yet: look again at the next scan.
        pageScanStart();
        return;
    case TAnswer::UserCancelled:
        // On a mismatch orderValid has already closed the popup and notified, so nothing may
        // follow but the return.
        if (!orderValid(code))
            return;
        LogDebugFmt(QStringLiteral("TCtrlPopupWebBrowserPayment.ResponsePageScanOk/cancelled: %s"), {code});
        cancelPayment();
        return;
    case TAnswer::Rejected:
        if (!orderValid(code))
            return;
        LogDebugFmt(QStringLiteral("TCtrlPopupWebBrowserPayment.ResponsePageScanOk/rejected: %s"), {code});
        // The answer has arrived. Were the delay left running, it could cancel the payment while
        // the message is still being fetched.
        m_cancelTime.reset();
        pageTagValue(QStringLiteral("payPayMsg"), [this, code, id = parsed.orderId](const QString& message) {
            // "Already paid" ends the order as paid: only for this order.
            if (message == QLatin1String("ALREADYPAID") && !id) {
                LogError(QStringLiteral("TCtrlPopupWebBrowserPayment.ResponsePageScanOk: paid answer without the order: ") + code);
                invalidAnswer(code);
                return;
            }
            ResponseRejectedOk(message);
        });
        return;
    case TAnswer::Accepted:
        // This has to come before orderValid, which lets an answer without an id pass. That
        // leniency is meant for refusals and cancellations, not for a paid result.
        if (!parsed.orderId) {
            LogError(QStringLiteral("TCtrlPopupWebBrowserPayment.ResponsePageScanOk: paid answer without the order: ") + code);
            invalidAnswer(code);
            return;
        }
        if (!orderValid(code))
            return;
        LogDebugFmt(QStringLiteral("TCtrlPopupWebBrowserPayment.ResponsePageScanOk/accepted: %s"), {code});
        m_cancelTime.reset();
        pageTagValue(QStringLiteral("payPayMsg"), [this](const QString& message) { ResponseAcceptedOk(message); });
        return;
    case TAnswer::Invalid:
        invalidAnswer(code);
        return;
    }
}

void TCtrlPopupWebBrowserPayment::invalidAnswer(const QString& code)
{
    LogError(QStringLiteral("Invalid payment system return (") + code + QStringLiteral(")!"));
    // Until the next page load; Cancel still works.
    fWatchStopped = true;
}

// An answer without an id is let through. With order 4711 sent, "4712:Rejected" cancels the
// payment; so does any id when no order was sent, since an empty optional equals no number.
bool TCtrlPopupWebBrowserPayment::orderValid(const QString& code)
{
    const TParsedAnswer parsed = ParseAnswer(code);
    if (!parsed.orderId || parsed.orderId == firstLabOrderId())
        return true;
    LogInfo(QStringLiteral("TCtrlPopupWebBrowserPayment.orderValid: Invalid response code: ") + code);
    cancelPayment();
    return false;
}

void TCtrlPopupWebBrowserPayment::ResponseAcceptedOk(const QString& message)
{
    // The message arrives after a delay; if the popup was closed meanwhile, its outcome has
    // already been settled and must not be reported again.
    if (!fOpened)
        return;
    LogInfo(QStringLiteral("TCtrlPopupWebBrowserPayment.ResponsePageScanOk: Accepted ") + message);
    // Set before endPayment, so that fNotif can already read PaymentAccepted when it is called.
    fPaymentAccepted = true;
    endPayment();
}

void TCtrlPopupWebBrowserPayment::ResponseRejectedOk(const QString& message)
{
    if (!fOpened)
        return;
    LogInfo(QStringLiteral("TCtrlPopupWebBrowserPayment.ResponsePageScanOk: Rejected ") + message);
    // The popup closes before the message is shown. The warning's callback captures this pointer
    // as well, which keeps the popup alive until the notice has been given.
    const std::shared_ptr<TCtrlScreenBase> self = shared_from_this();
    Close();
    if (message == QLatin1String("ALREADYPAID")) {
        fPaymentAccepted = true;
        fMain->ShowWarning(DefaultTexts().txOrderAlreadyPaid.Text(), [self, this] { fNotif->onCtrlPaymentEnd(this); });
        return;
    }
    // Unlike the warning above, the error takes no callback: the cancellation is reported as soon
    // as ShowError returns.
    fMain->ShowError(TLangText::Format(DefaultTexts().txPaymentRejected.Text(), {message}), nullptr);
    fNotif->onCtrlPaymentCancel(this);
}

void TCtrlPopupWebBrowserPayment::cancelPayment()
{
    // Close may drop the owner's reference, yet fNotif still receives "this" afterwards, so the
    // popup has to be held to the end.
    const std::shared_ptr<TCtrlScreenBase> self = shared_from_this();
    m_cancelTime.reset();
    Close();
    fNotif->onCtrlPaymentCancel(this);
}

void TCtrlPopupWebBrowserPayment::endPayment()
{
    const std::shared_ptr<TCtrlScreenBase> self = shared_from_this();
    Close();
    fNotif->onCtrlPaymentEnd(this);
}

// ------------------------------------------------------------------ cancel

void TCtrlPopupWebBrowserPayment::ButtonCloseClick()
{
    LogInfo(QStringLiteral("TCtrlPopupWebBrowserPayment.ButtonCloseClick"));
    // A second click would restart the delay by overwriting m_cancelTime.
    btnPopUpWebBrowserCancel->SetEnabled(false);
    // The page is covered and loses the keyboard: the customer can no longer
    // pay while it reports the cancellation.
    static const char* const kStatements[] = {
        "var wall=document.createElement(\"div\");",
        "document.getElementsByTagName(\"body\")[0].appendChild(wall);",
        "wall.outerHTML=\"<div style='position:fixed;top:0;left:0;width:100%;height:100%;z-index:2147483647;"
        "background:rgba(0,0,0,.6)'></div>\";",
        "var button=document.createElement(\"button\");",
        "button.style.opacity=\"0\";",
        "document.getElementsByTagName(\"body\")[0].appendChild(button);",
        "button.focus();",
        "button.onkeydown=function(){return false;};",
    };
    // The statements run one by one and build on each other: setting outerHTML needs the wall to
    // be in the document already, and focus works only once the button is attached.
    if (fWebBrowser && fWebBrowser->View())
        for (const char* statement : kStatements)
            fWebBrowser->EvaluateJavaScriptGet(QString::fromUtf8(statement),
                                               [](TWebBrowser&, const QString&, const std::shared_ptr<void>&) {});
    // The popup stays open here; pageScan ends it, either through the page's answer or when the
    // delay has passed.
    m_cancelTime = fClock();
    pageScanStart();
}

// ------------------------------------------------------------------ the window

void ConnectPaymentPopup(TMainNavi& window)
{
    // The factory keeps this plain pointer, so it may be called only while the window exists.
    IMainFrame* main = &window;
    window.SetPaymentPopupFactory([main](ICtrlPaymentNotif* notif, TControl* panel) -> std::shared_ptr<IPaymentPopup> {
        return TCtrlCommonBase::Create<TCtrlPopupWebBrowserPayment>(main, notif, panel);
    });
    RegisterWebPaymentSupport([](IMainFrame* m) {
        const bool supported = TCtrlPopupWebBrowserPayment::Supported(m);
        // The mode is passed on even when unsupported, so the receiver can still tell which one
        // the shop has set.
        return TWebPaymentSupport{supported, TCtrlPopupWebBrowserPayment::PaymentMode(m)};
    });
}
