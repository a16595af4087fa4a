#pragma once

#include "order/base/connection_mode.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class IMainFrame;
class IMainPopupController;
class TControl;
class TCtrlScreenBase;
class TShopInfo;
enum TSendType : std::uint8_t;

// What the sending step tells the main window.
class ICtrlImgSendNotif
{
public:
    virtual ~ICtrlImgSendNotif() = default;
    // Main thread: a sending starts.
    virtual void onCtrlImgSendStart(TCtrlScreenBase* sender) = 0;
    // The sending task's worker, at its end: toPay when a payment is due.
    // Never raises for a payment that cannot be started: the order is
    // registered by then, and a failure here must not make the sending
    // undo and repeat the registration.
    virtual void onCtrlImgSendPayment(TCtrlScreenBase* sender, bool toPay) = 0;
    // Main thread: the sending failed.
    virtual void onCtrlImgSendError(TCtrlScreenBase* sender) = 0;
    // Any thread: the laboratory became reachable (10) or was lost (11);
    // any other mode raises before anything changes.
    virtual void onCtrlImgSendChangeConnectionMode(TCtrlScreenBase* sender, TKVConnectionMode mode) = 0;
    virtual TShopInfo* ShopInfo() const = 0;
};

// The online payment popup, as the main window sees it.
class IPaymentPopup
{
public:
    virtual ~IPaymentPopup() = default;
    // The shop's payment code ("PP", "PBX", "STR", "PJP", "TAP" or another).
    virtual QString PaymentMode() = 0;
    virtual QString PaymentModeLabel() = 0;
    // True only once the payment page has reported the payment accepted.
    virtual bool PaymentAccepted() = 0;
    // What the popup stack shows.
    virtual std::shared_ptr<IMainPopupController> Popup() = 0;
};

// What the payment popup tells the main window, with itself as argument.
class ICtrlPaymentNotif
{
public:
    virtual ~ICtrlPaymentNotif() = default;
    // The payment ended (popup), or no payment was due (null). A popup whose
    // payment was not accepted takes the cancel path.
    virtual void onCtrlPaymentEnd(IPaymentPopup* popup) = 0;
    // Main thread: the payment was cancelled or failed; the order stays.
    virtual void onCtrlPaymentCancel(IPaymentPopup* popup) = 0;
};

// Makes the payment popup for the window on its panel ("PanelPopUpWebBrowser").
using TPaymentPopupFactory = std::function<std::shared_ptr<IPaymentPopup>(ICtrlPaymentNotif* notif, TControl* panel)>;
// Makes the popup that tells the customer the order left ("PanelPopupOrderSent").
using TOrderSentPopupFactory =
    std::function<std::shared_ptr<IMainPopupController>(IMainFrame* main, TControl* panel, TSendType sendType)>;
