/*
 * Shows a shop's privacy policy and, when an accept procedure is set, asks the customer to agree
 * to it. The procedures and the shop have to be set before opening: OnOpen arranges the Agree
 * button by fAcceptProc, and startBrowser takes the address from the shop. AcceptClick and
 * RefuseClick run their procedure and then close, and OnClose clears the procedures, the shop and
 * the explanation.
 */
#include "popups/web/popup_web_browser_privacy_policy.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "labservice/contract/records.h"
#include "order/main_frame.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/text.h"
#include "platform/web/web_browser.h"

#include <QWebEngineView>

TCtrlPopupWebBrowserPrivacyPolicy::TCtrlPopupWebBrowserPrivacyPolicy(IMainFrame* main, TControl* bgPanel,
                                                                     TControl* focusControl)
    : TCtrlPopupWebBrowserBase(main, bgPanel, focusControl)
{
    fOriginalWidth = 700;
    fOriginalHeight = 450;
}

// Every "[langCode]" is replaced, so "/[langCode]/privacy?l=[langCode]" with "?fr" becomes
// "/fr/privacy?l=fr". An empty result is what startBrowser treats as no policy.
QUrl TCtrlPopupWebBrowserPrivacyPolicy::PolicyUrl(const QString& shopUrl, const QString& lang)
{
    if (shopUrl.isEmpty())
        return {};
    QString address = shopUrl;
    // A guessed language comes with a "?" the address has no use for.
    address.replace(QLatin1String("[langCode]"), QString(lang).remove(QLatin1Char('?')));
    // Strict parsing makes a malformed address invalid where Qt's tolerant mode would repair it.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Only web pages are shown: a local file or another scheme is no policy.
        LogError(QStringLiteral("TCtrlPopupWebBrowserPrivacyPolicy: refused address ") + shopUrl);
        return {};
    }
    return url;
}

void TCtrlPopupWebBrowserPrivacyPolicy::OnOpen(IMainFrame* main)
{
    const TDefaultTexts& tx = DefaultTexts();
    gbPopUpWebBrowser->SetText(tx.txPrivacyPolicyPopup.Text());
    if (fAcceptProc) {
        btnPopUpWebBrowserAccept->SetText(tx.txAgree.Text());
        btnPopUpWebBrowserAccept->SetVisible(true);
        btnPopUpWebBrowserAccept->OnClick = [this](TComponent*) { AcceptClick(); };
        auto* text = new TText(nullptr);
        text->SetName(QStringLiteral("txtPopUpWebBrowserExplanatory"));
        text->SetAlign(TAlignLayout::Bottom);
        text->SetHeight(60);
        text->SetMargins(TBounds{20, 5, 20, 5});
        text->SetHorzTextAlign(TTextAlign::Center);
        text->SetVertTextAlign(TTextAlign::Center);
        text->SetWordWrap(true);
        text->SetText(tx.txPrivacyPolicyAgree.Text());
        // The text is made without an owner and joins the box here; OnClose deletes it, so each
        // opening starts without an old one.
        gbPopUpWebBrowser->AddObject(text);
        fTextExplanatory = text;
    } else {
        // The button belongs to the shared panel, so its state is set for the read-only case too
        // and not assumed.
        btnPopUpWebBrowserAccept->SetVisible(false);
        btnPopUpWebBrowserAccept->OnClick = nullptr;
    }
    TCtrlPopupWebBrowserBase::OnOpen(main);
}

void TCtrlPopupWebBrowserPrivacyPolicy::OnClose()
{
    TCtrlPopupWebBrowserBase::OnClose();
    // Dropping the procedures also releases whatever they captured.
    fAcceptProc = nullptr;
    fRefuseProc = nullptr;
    fPhotographeActivKey = nullptr;
    btnPopUpWebBrowserAccept->SetVisible(false);
    btnPopUpWebBrowserAccept->OnClick = nullptr;
    delete fTextExplanatory;
    fTextExplanatory = nullptr;
}

void TCtrlPopupWebBrowserPrivacyPolicy::startBrowser()
{
    TCtrlPopupWebBrowserBase::startBrowser();
    // A missing shop ends in the same empty address as a shop without a policy.
    const QUrl url = fPhotographeActivKey ? PolicyUrl(fPhotographeActivKey->PolitiqueConfidentialiteUrl(), fMain->Lang())
                                          : QUrl();
    if (url.isEmpty()) {
        // Nothing to read counts as agreed; the popup goes once its opening is over.
        const std::weak_ptr<TCtrlScreenBase> weak = shared_from_this();
        // The call is queued because closing from inside startBrowser would end the popup while it
        // is still being opened.
        fMain->GuiQueueAddCall(
            [weak, this] {
                // By the time the queue runs, the popup may be gone or already closed; the accept
                // procedure must not run then.
                if (const auto self = weak.lock(); self && fOpened)
                    AcceptClick();
            },
            false, {});
        return;
    }
    fWebBrowser->Navigate(url);
    LogDebugFmt(QStringLiteral("TCtrlPopupWebBrowserPrivacyPolicy.startBrowser: url=%s"), {url.toString()});
}

void TCtrlPopupWebBrowserPrivacyPolicy::ButtonCloseClick()
{
    if (!fRefuseProc) {
        TCtrlPopupWebBrowserBase::ButtonCloseClick();
        return;
    }
    const std::weak_ptr<TCtrlScreenBase> weak = shared_from_this();
    fMain->ConfirmYesNo(
        DefaultTexts().txReturnToConnectionScreen.Text(),
        [weak, this] {
            // The question can outlast the popup, so its life and open state are checked again
            // before refusing.
            if (const auto self = weak.lock(); self && fOpened)
                RefuseClick();
        },
        nullptr, mps_std);
}

void TCtrlPopupWebBrowserPrivacyPolicy::AcceptClick()
{
    // Kept: closing clears it.
    const TProc proc = fAcceptProc;
    // Runs while the popup is still open. Without a procedure, as in read-only use, the popup just
    // closes.
    if (proc)
        proc();
    Close();
}

void TCtrlPopupWebBrowserPrivacyPolicy::RefuseClick()
{
    const TProc proc = fRefuseProc;
    if (proc)
        proc();
    Close();
}

void TCtrlPopupWebBrowserPrivacyPolicy::ButtonsEnabledUpdate()
{
    TCtrlPopupWebBrowserBase::ButtonsEnabledUpdate();
    // Agreement is possible only once the page has finished loading.
    btnPopUpWebBrowserAccept->SetEnabled(!fLoading);
}
