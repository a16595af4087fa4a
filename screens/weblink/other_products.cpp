/*
 * Decides where the shop's page of other products opens and shows the shop's text before it.
 * Launch puts up TCtrlPopupWebLink when there is a text and otherwise goes straight to
 * otherProductsOpen, which is also what Accept calls. That method refuses, hands over to the
 * desktop, or asks the registered factory for the embedded popup. The factory and the desktop
 * starter are state shared by the whole program.
 */
#include "screens/weblink/other_products.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/main_frame.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "shell/main/main_frame_pending.h"

#include <QUrl>

namespace {

// A static inside a function is built on the first call, so a setter may run at any point of
// start-up. Until one does, the factory is empty.
TOtherProductsLink::TBrowserPopupFactory& browserFactory()
{
    static TOtherProductsLink::TBrowserPopupFactory factory;
    return factory;
}

TDocumentOpener::TStarter& desktopStarter()
{
    static TDocumentOpener::TStarter starter;
    return starter;
}

// Null when there is no shop or the shop has no link; callers have to check for it.
PhotographeWebLink2* webLink(IMainFrame* main)
{
    Photographe2* shop = main->GetWebSvcPhotographer();
    return shop ? shop->WebLink() : nullptr;
}

bool isWebAddress(const QString& address)
{
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

QString OtherProductsAddress(const QString& url, const QString& lang)
{
    QString code = lang;
    // A "?" left in the code would start a query in the middle of the address; "e?n?" becomes
    // "en".
    code.remove(QLatin1Char('?'));
    QString address = url;
    address.replace(QLatin1String("[langCode]"), code);
    return address;
}

// ------------------------------------------------------------------ popup

TCtrlPopupWebLink::TCtrlPopupWebLink(IMainFrame* main, TControl* bgPanel, TProc acceptProc)
    : TCtrlPopupCgBase(main, bgPanel, nullptr), fAcceptProc(std::move(acceptProc))
{
    fFont.Size = 16;
    // The text is copied now, so later changes to the link do not reach a popup that already
    // exists.
    if (PhotographeWebLink2* link = webLink(main))
        fTxt = link->Description();
}

void TCtrlPopupWebLink::BindFields(TFieldBinder& b)
{
    TCtrlPopupCgBase::BindFields(b);
    LC_BIND(b, GroupBoxPopUpWebLink);
    LC_BIND(b, LayoutPopUpWebLinkButtons);
    LC_BIND(b, ButtonPopUpWebLinkCancel);
    LC_BIND(b, ButtonPopUpWebLinkAccept);
    LC_BIND(b, VertScrollBoxPopUpWebLink);
    LC_BIND(b, LayoutPopUpWebLinkDetails);
}

void TCtrlPopupWebLink::OnOpen(IMainFrame* main)
{
    TCtrlPopupCgBase::OnOpen(main);
    ButtonPopUpWebLinkAccept->OnClick = [this](TComponent*) {
        // The procedure may push the browser's popup: this one goes after it ran.
        auto keep = shared_from_this();
        TProc proc = fAcceptProc;
        if (proc)
            proc();
        Close();
    };
    ButtonPopUpWebLinkCancel->OnClick = [this](TComponent*) { Close(); };
    VertScrollBoxPopUpWebLink->SetViewportPosition(TPointF(0, 0));
    // The hook calls back into this object for the text, so OnClose has to unhook it.
    textLayoutHook(LayoutPopUpWebLinkDetails, [this] { return fTxt; });
}

void TCtrlPopupWebLink::OnPopupResize(TComponent* sender)
{
    TCtrlPopupCgBase::OnPopupResize(sender);
    LayoutPopUpWebLinkDetails->SetHeight(float(VertScrollBoxPopUpWebLink->ViewportSize().height()));
    const float w = GroupBoxPopUpWebLink->Width();
    // Full size from a width of 205 up, in proportion below: a box of 164 gives 164 / 205 = 0.8 on
    // both axes.
    const float s = w >= 205 ? 1 : w / 205;
    if (LayoutPopUpWebLinkButtons->Scale() != TPointF(s, s))
        LayoutPopUpWebLinkButtons->SetScale(TPointF(s, s));
}

void TCtrlPopupWebLink::OnClose()
{
    textLayoutUnhook(LayoutPopUpWebLinkDetails);
    // Both handlers capture this and must not stay on the buttons once the popup is closed.
    ButtonPopUpWebLinkAccept->OnClick = nullptr;
    ButtonPopUpWebLinkCancel->OnClick = nullptr;
    TCtrlPopupCgBase::OnClose();
}

// ------------------------------------------------------------------ the link

void TOtherProductsLink::SetBrowserPopupFactory(TBrowserPopupFactory factory)
{
    browserFactory() = std::move(factory);
}

void TOtherProductsLink::SetDesktopStarter(TDocumentOpener::TStarter starter)
{
    desktopStarter() = std::move(starter);
}

QString TOtherProductsLink::Address(IMainFrame* main)
{
    PhotographeWebLink2* link = webLink(main);
    return link ? OtherProductsAddress(link->URL(), main->Lang()) : QString();
}

void TOtherProductsLink::Launch(IMainFrame* main, TControl* browserPanel, TControl* linkPanel)
{
    // Holds plain pointers and may run much later, when Accept is clicked: main and browserPanel
    // must still exist then.
    const TProc open = [main, browserPanel] { otherProductsOpen(main, browserPanel); };
    PhotographeWebLink2* link = webLink(main);
    if (link && !link->Description().isEmpty()) {
        main->popupAdd(TCtrlCommonBase::Create<TCtrlPopupWebLink>(main, linkPanel, open));
        return;
    }
    open();
}

void TOtherProductsLink::otherProductsOpen(IMainFrame* main, TControl* browserPanel)
{
    const QString address = Address(main);
    if (!address.isEmpty() && !isWebAddress(address)) {
        // The shop gave something else than a web page: nothing opens it.
        LogWarnFmt(QStringLiteral("TCtrlPopupWebBrowserOtherProducts: not a web address, not opened: %s"), {address});
        return;
    }
    PhotographeWebLink2* link = webLink(main);
    // Outside a kiosk this is true whatever the shop says; at a kiosk the shop has to ask for it.
    // An empty address still goes to the embedded browser.
    const bool external = !main->IsKiosk() || (link && link->ExternalBrowserUsedForKiosk());
    if (!address.isEmpty() && external) {
        try {
            auto* cfg = dynamic_cast<TConfig*>(main->Config());
            // With a configuration of another type the cast gives null and the opener gets an
            // empty path.
            TDocumentOpener(cfg ? cfg->CalcConfigPath() : QString(), desktopStarter()).Open(address);
        } catch (const std::exception& e) {
            // A failed start is logged and shown, and the return below keeps it from falling back
            // to the embedded browser.
            LogError(QStringLiteral("TCtrlPopupWebBrowserOtherProducts.otherProductsOpen"), e);
            main->ShowEx(e, nullptr);
        }
        return;
    }
    if (!browserFactory())
        throw ENotAvailableYet(TMainFramePending::NotAvailableText("TCtrlPopupWebBrowserOtherProducts"));
    main->popupAdd(browserFactory()(main, browserPanel));
}
