#pragma once

#include <QString>
#include <atomic>
#include <chrono>

class TLabSimServer;
class TLabSimShop;
struct TLabSimExchange;

// The laboratory's web pages the station shows in its browser: the payment
// page of each provider ("ProcessPayment<Provider>.aspx?photid=..&refcmd=kv_<lab
// order id>...") and the shop's privacy policy ("PrivacyPolicy.aspx?lang=..").
//
// A payment page names the order and its amount and offers Pay, Refuse and
// Cancel. A button reloads the page with the answer, which the page then
// holds in its hidden field "payPayCode" ("<lab order id>:Accepted",
// ":Rejected", ":UserCancelled") with the reason in "payPayMsg", and the
// payment is recorded on the lab order. An order paid already refuses a
// second payment with "ALREADYPAID". An unknown order gets an error page.
//
// For unattended runs the page can answer by itself after a delay (the
// auto answer), or never answer at all; "Slow" keeps the page loading for
// as long as it is held open (a picture that never comes).
class TLabSimPaymentPages
{
public:
    enum class TAutoAnswer { None, Accept, Reject, Cancel, AlreadyPaid, Never, Slow };

    explicit TLabSimPaymentPages(TLabSimShop& shop) : fShop(shop) {}
    ~TLabSimPaymentPages();

    void Register(TLabSimServer& server);
    void SetAutoAnswer(TAutoAnswer answer, std::chrono::milliseconds delay = std::chrono::milliseconds(500))
    {
        fAuto = answer;
        fDelayMs = int(delay.count());
    }
    // "accept", "reject", "cancel", "alreadypaid", "never", "slow" or "none";
    // false for another word.
    bool SetAutoAnswer(const QString& word, std::chrono::milliseconds delay);
    // The slow page's picture is answered from now on.
    void ReleaseSlow() { fReleased = true; }

    // The page names of the providers.
    static const char* const kPages[5];

private:
    void payment(TLabSimExchange& ex, const char* page);
    void privacy(TLabSimExchange& ex);
    void slowPicture(TLabSimExchange& ex);

    TLabSimShop& fShop;
    std::atomic<TAutoAnswer> fAuto{TAutoAnswer::None};
    std::atomic<int> fDelayMs{500};
    std::atomic<bool> fReleased{false};
};
