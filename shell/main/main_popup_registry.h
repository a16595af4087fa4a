#pragma once

#include "foundation/tasks/thread_task.h"

#include <QString>
#include <cstdint>

#include <functional>
#include <memory>

class IMainFrame;
class IMainPopupController;
class TControl;

// The popups the main window opens from its actions and checks, made by the
// layers that hold them.
enum class TMainPopupKind {
    MyAccount,
    MyOrders,
    ShopInfo,
    Cgu,
    Cgv,
    PrivacyPolicy,
    Updater,
    MobileMenu,
    BackHome,
    Lang,
    // The customer's login to the social network (the picture-source choice opens it).
    SocialLogin,
    // The conditions of kiosk use and the media reminder (the home step opens them).
    CondKioskUse,
    MediaForgotten,
    // The calibration choice the order recap opens.
    Calibration,
    // The staff's maintenance popup (ten clicks on the title).
    HiddenBck,
    // "More actions..." from the tool bar's and the mobile menu's "More...".
    Help,
};

// The mode the language popup opens in.
enum TCtrlPopupLangMode : std::uint8_t { LangLoad, LangChoose, LangChooseForKiosk, LangsExport };

// What the window hands the maker of a popup: the popup is made for `main`
// on `background`, without a control to focus, and the window pushes it.
struct TMainPopupRequest
{
    TMainPopupKind kind;
    IMainFrame* main = nullptr;
    TControl* background = nullptr;
    // My account on a laboratory configured as offline.
    bool readOnly = false;
    // The privacy policy asked after a connection: the customer's answer,
    // and a refusal's way back to the connection step.
    TProc acceptProc;
    TProc refuseProc;
    bool returnToConnecScreenMsg = false;
    // The language popup's mode.
    TCtrlPopupLangMode langMode = LangChoose;
};

using TMainPopupFactory = std::function<std::shared_ptr<IMainPopupController>(const TMainPopupRequest&)>;
void RegisterMainPopupClass(TMainPopupKind kind, TMainPopupFactory factory);
void UnregisterMainPopupClass(TMainPopupKind kind);
bool HasMainPopupClass(TMainPopupKind kind);
// The class name the window's messages give a popup.
const char* MainPopupClassName(TMainPopupKind kind);
// The registered maker's popup; ENotAvailableYet while none is registered.
std::shared_ptr<IMainPopupController> CreateMainPopup(const TMainPopupRequest& request);
// The request's background panel, or the window's panel of that name when
// the opener gave none.
TControl* MainPopupBackground(const TMainPopupRequest& request, const char* panel);

// Whether the web payment of the shop's online-paid orders works here, as
// the payment popup knows it; without one it does not.
struct TWebPaymentSupport
{
    bool supported = false;
    QString paymentMode;
};
using TWebPaymentSupportQuery = std::function<TWebPaymentSupport(IMainFrame*)>;
void RegisterWebPaymentSupport(TWebPaymentSupportQuery query);
TWebPaymentSupport WebPaymentSupport(IMainFrame* main);

// The language popup's comparison of the laboratory's texts of a language
// with the station's, run on the web-service queue; without one registered
// the check only logs that it is left out.
using TLanguageCheckProc = std::function<void(IMainFrame*, const QString& lang)>;
void RegisterLanguageCheck(TLanguageCheckProc check);
void RunLanguageCheck(IMainFrame* main, const QString& lang);
