/*
 * Keeps one process-wide table of callbacks through which the main window reaches popups, the web
 * payment query and the language check without including the code that supplies them. Suppliers
 * store their callbacks under one mutex; the functions that run them copy the callback out under
 * that mutex and call the copy after releasing it. An empty slot is handled differently by each:
 * making a popup throws, the payment query gives a default answer, and the language check logs and
 * returns.
 */
#include "shell/main/main_popup_registry.h"

#include "foundation/log/log_file.h"
#include "platform/gui/component.h"
#include "platform/gui/control.h"
#include "shell/main/main_frame_pending.h"
#include "shell/main/upkeep_notifs.h"

#include <map>
#include <mutex>

namespace {

struct TRegistry
{
    std::mutex lock;
    std::map<TMainPopupKind, TMainPopupFactory> factories;
    TWebPaymentSupportQuery payment;
    TLanguageCheckProc languageCheck;
    TLanguageService language;
};

TRegistry& registry()
{
    // Built on first use, which C++ makes thread-safe, so a registration made while another source
    // file's statics are being constructed still finds a ready table.
    static TRegistry r;
    return r;
}

} // namespace

void RegisterMainPopupClass(TMainPopupKind kind, TMainPopupFactory factory)
{
    std::lock_guard guard(registry().lock);
    // Registering a kind again replaces its earlier factory, so the last registration wins.
    registry().factories[kind] = std::move(factory);
}

void UnregisterMainPopupClass(TMainPopupKind kind)
{
    std::lock_guard guard(registry().lock);
    // An absent kind is ignored. A CreateMainPopup that has already copied the factory still runs
    // it, so whatever the factory captures must outlive such a call.
    registry().factories.erase(kind);
}

bool HasMainPopupClass(TMainPopupKind kind)
{
    std::lock_guard guard(registry().lock);
    return registry().factories.count(kind) != 0;
}

const char* MainPopupClassName(TMainPopupKind kind)
{
    switch (kind) {
    case TMainPopupKind::MyAccount:
        return "TCtrlPopupMyAccount";
    case TMainPopupKind::MyOrders:
        return "TCtrlMyOrders";
    case TMainPopupKind::ShopInfo:
        return "TCtrlPopupShopInfo";
    case TMainPopupKind::Cgu:
        return "TCtrlPopupCgu";
    case TMainPopupKind::Cgv:
        return "TCtrlPopupCgv";
    case TMainPopupKind::PrivacyPolicy:
        return "TCtrlPopupWebBrowserPrivacyPolicy";
    case TMainPopupKind::Updater:
        return "TCtrlPopupUpdater";
    case TMainPopupKind::HiddenBck:
        return "TCtrlPopupHiddenBck";
    case TMainPopupKind::MobileMenu:
        return "TCtrlMobileMenu";
    case TMainPopupKind::BackHome:
        return "TCtrlPopupBackHome";
    case TMainPopupKind::Lang:
        return "TCtrlPopupLangText";
    case TMainPopupKind::SocialLogin:
        return "TCtrlPopupWebBrowserFacebook";
    case TMainPopupKind::CondKioskUse:
        return "TCtrlPopupCondKioskUse";
    case TMainPopupKind::MediaForgotten:
        return "TCtrlPopupMediaForgotten";
    case TMainPopupKind::Calibration:
        return "TCtrlPopupCalibration";
    case TMainPopupKind::Help:
        return "TCtrlPopupHelp";
    }
    // Reached only by a value outside the enumerators. Leaving out a default label lets the
    // compiler warn when a new kind has no name here.
    return "?";
}

std::shared_ptr<IMainPopupController> CreateMainPopup(const TMainPopupRequest& request)
{
    TMainPopupFactory factory;
    {
        std::lock_guard guard(registry().lock);
        const auto found = registry().factories.find(request.kind);
        if (found != registry().factories.end())
            factory = found->second;
    }
    // Made outside the lock: a popup may look up another as it is made.
    if (!factory)
        throw ENotAvailableYet(TMainFramePending::NotAvailableText(MainPopupClassName(request.kind)));
    return factory(request);
}

void RegisterWebPaymentSupport(TWebPaymentSupportQuery query)
{
    std::lock_guard guard(registry().lock);
    registry().payment = std::move(query);
}

TWebPaymentSupport WebPaymentSupport(IMainFrame* main)
{
    TWebPaymentSupportQuery query;
    {
        std::lock_guard guard(registry().lock);
        query = registry().payment;
    }
    // The default answer has supported false and an empty mode.
    return query ? query(main) : TWebPaymentSupport();
}

void RegisterLanguageCheck(TLanguageCheckProc check)
{
    std::lock_guard guard(registry().lock);
    registry().languageCheck = std::move(check);
}

void RunLanguageCheck(IMainFrame* main, const QString& lang)
{
    TLanguageCheckProc check;
    {
        std::lock_guard guard(registry().lock);
        check = registry().languageCheck;
        // A check registered by itself takes precedence over the one carried by the language
        // service, whichever was registered first.
        if (!check)
            check = registry().language.check;
    }
    if (!check) {
        LogDebug(TMainFramePending::NotAvailableText("LanguageCheck") + QStringLiteral(", left out"));
        return;
    }
    check(main, lang);
}

void RegisterLanguageService(TLanguageService service)
{
    std::lock_guard guard(registry().lock);
    registry().language = std::move(service);
}

TLanguageService LanguageService()
{
    std::lock_guard guard(registry().lock);
    return registry().language;
}

TControl* MainPopupBackground(const TMainPopupRequest& request, const char* panel)
{
    if (request.background)
        return request.background;
    // A null main, or one that is not a TComponent, casts to null, and so does a found component
    // that is not a TControl. Callers must therefore be ready for a null panel.
    auto* window = dynamic_cast<TComponent*>(request.main);
    return window ? dynamic_cast<TControl*>(window->FindComponent(QLatin1String(panel))) : nullptr;
}
