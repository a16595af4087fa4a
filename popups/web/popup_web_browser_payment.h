#pragma once

#include "popups/web/ctrl_popup_web_browser_base.h"
#include "shell/main/send_notif.h"

#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

// The online payment of a sent order on the laboratory's payment page. The
// page writes its answer into its hidden field "payPayCode" ("<lab order
// id>:Accepted", ":Rejected" or ":UserCancelled") and the reason into
// "payPayMsg"; only a page on the laboratory's own root address (scheme,
// host and port) is read, so neither a provider's page nor any other decides
// the payment. A paid outcome needs the order's id. Cancel covers the page
// and leaves it 3 s to report the cancellation; after that the payment is
// cancelled anyway. Cancel stays usable while a page loads, so a page that
// never finishes cannot hold the customer.
class TCtrlPopupWebBrowserPayment : public TCtrlPopupWebBrowserBase, public IPaymentPopup
{
public:
    using TClock = std::function<std::chrono::milliseconds()>;

    TCtrlPopupWebBrowserPayment(IMainFrame* main, ICtrlPaymentNotif* notif, TControl* bgPanel);
    ~TCtrlPopupWebBrowserPayment() override;

    QString ClassName() const override { return QStringLiteral("TCtrlPopupWebBrowserPayment"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void PanelClick(TComponent*) override {}
    void ButtonCloseClick() override;

    // IPaymentPopup
    QString PaymentMode() override { return m_payMode; }
    QString PaymentModeLabel() override { return PaymentModeLabel(m_payMode); }
    bool PaymentAccepted() override { return fPaymentAccepted; }
    std::shared_ptr<IMainPopupController> Popup() override;

    // The shop's payment code: its online mode, else its remote-payment kind.
    static QString PaymentMode(IMainFrame* main);
    static QString PaymentModeLabel(const QString& mode);
    // Whether the shop's mode has a page; when not, the consumer is read
    // again at the next update.
    static bool Supported(IMainFrame* main);

    // The payment page of the order; EToDo for a mode without one.
    QString paymentUrl();

    // The answers of the page at `page`.
    void ResponsePageScanOk(const QString& code, const QUrl& page);
    void ResponseAcceptedOk(const QString& message);
    void ResponseRejectedOk(const QString& message);
    // False (and the payment cancelled) for an answer of another lab order.
    bool orderValid(const QString& code);

    // The clock the cancel delay runs on (monotonic; tests set their own).
    void SetClock(TClock clock) { fClock = std::move(clock); }
    bool CancelPending() const { return m_cancelTime.has_value(); }
    // The page watch has stopped after an answer it does not understand.
    bool WatchStopped() const { return fWatchStopped; }

    // The payment answer: the text before the first colon as a lab order
    // id (none without a colon or an integer there) and the outcome the
    // text ends with.
    enum class TAnswer { Empty, UserCancelled, Rejected, Accepted, Invalid };
    struct TParsedAnswer
    {
        TAnswer answer = TAnswer::Invalid;
        std::optional<qint32> orderId;
    };
    static TParsedAnswer ParseAnswer(const QString& code);
    // Same scheme, host and port.
    static bool SameOrigin(const QUrl& page, const QUrl& root);

protected:
    void pageScan() override;
    void startBrowser() override;
    void ButtonsEnabledUpdate() override;
    void BrowserDidFinishLoad() override;
    // The "value" of the page's element `id`, given to `answer` later on
    // the main thread (never from inside the browser's own callback).
    virtual void pageTagValue(const QString& id, std::function<void(const QString&)> answer);
    virtual QUrl pageUrl() const;

private:
    std::optional<qint32> firstLabOrderId();
    void invalidAnswer(const QString& code);
    void cancelPayment();
    void endPayment();

    ICtrlPaymentNotif* fNotif;
    QString m_payMode;
    std::optional<std::chrono::milliseconds> m_cancelTime;
    bool fPaymentAccepted = false;
    bool fWatchStopped = false;
    TClock fClock;
};

class TMainNavi;
// The window's payment popup, and whether the shop's payment works here.
void ConnectPaymentPopup(TMainNavi& window);
