#include "shell/social/facebook_web_login.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/lang_text.h"
#include "platform/web/web_browser.h"
#include "platform/web/web_session.h"
#include "sources/social/kvfs_facebook.h"

#include <QUrl>
#include <QWebEngineView>

namespace {

constexpr int kScanMs = 100;

// What is left of a page's storage once the customer has gone.
const QString kClearStorageScript = QStringLiteral(
    "(function(){try{localStorage.clear();sessionStorage.clear();}catch(e){}return '';})()");

} // namespace

TFacebookWebLogin::TFacebookWebLogin(TSettings settings, IKVfsFacebookRoot* root)
    : fSettings(std::move(settings)), fRoot(root)
{
    fScanTimer.setSingleShot(true);
    fScanTimer.setInterval(kScanMs);
    connect(&fScanTimer, &QTimer::timeout, this, [this] { PageScan(); });
}

TFacebookWebLogin::~TFacebookWebLogin()
{
    try {
        Close();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TFacebookWebLogin.Destroy"), e);
    }
}

void TFacebookWebLogin::Start(TWebBrowser& browser)
{
    fBrowser = &browser;
    fClosed = false;
    fConnected = false;
    fResult = TResult::Pending;
    fErrorText.clear();
    fAlive = std::make_shared<int>(0);
    fGraph = std::make_shared<TFacebookGraphPhoto>();
    fGraph->OnLoginReady = [this](IFacebookGraph&) {
        try {
            if (fRoot)
                fRoot->AddGraphSession(fGraph);
            finish(TResult::Ready);
        } catch (const std::exception& e) {
            LogError(QStringLiteral("facebook error: the account cannot be shown"), e);
            const auto* own = dynamic_cast<const Exception*>(&e);
            finish(TResult::Failed, TLangTextBase::Format(DefaultTexts().txFacebookConnectionFailed.Text(),
                                                          {own ? own->Message() : QString::fromUtf8(e.what())}));
        }
    };
    fGraph->OnLoginError = [this](IFacebookGraph&, const std::exception*, const QString& code, const QString& reason,
                                  const QString& message) {
        LogError(QStringLiteral("facebook error: ") + code + QLatin1Char('/') + reason + QLatin1Char(':') + message);
        finish(TResult::Failed, TLangTextBase::Format(DefaultTexts().txFacebookConnectionFailed.Text(), {message}));
    };
    fGraph->OnLoginCancel = [this](IFacebookGraph&) { finish(TResult::Cancelled); };
    fHelper = std::make_unique<TWebBrowserFacebookHelper>(fGraph, fSettings.appId, fSettings.appSecret,
                                                          fSettings.redirectUri);
    fBrowser->Navigate(QUrl(fHelper->StartUrl(fSettings.scope)));
    armScan();
}

void TFacebookWebLogin::armScan()
{
    if (!fClosed && fResult == TResult::Pending && !fConnected)
        fScanTimer.start();
}

void TFacebookWebLogin::PageScan()
{
    if (fClosed || !fBrowser || fConnected || fResult != TResult::Pending)
        return;
    if (fScanInFlight) {
        armScan();
        return;
    }
    fScanInFlight = true;
    // The five readings come back one by one, in the order they were asked.
    auto page = std::make_shared<TFacebookLoginPage>();
    auto answers = std::make_shared<int>(0);
    QString TFacebookLoginPage::*const members[] = {&TFacebookLoginPage::state, &TFacebookLoginPage::code,
                                                     &TFacebookLoginPage::errorReason, &TFacebookLoginPage::error,
                                                     &TFacebookLoginPage::errorDesc};
    const std::weak_ptr<int> alive = fAlive;
    const QStringList& ids = TFacebookLoginPage::InputIds();
    for (int i = 0; i < ids.size(); ++i) {
        fBrowser->GetTagValue(ids[i], QStringLiteral("value"),
                              [this, alive, page, answers, member = members[i], total = int(ids.size())](
                                  TWebBrowser&, const QString& value, const std::shared_ptr<void>&) {
                                  if (alive.expired())
                                      return;
                                  (*page).*member = value;
                                  if (++*answers == total)
                                      pageRead(*page);
                              });
    }
}

void TFacebookWebLogin::pageRead(const TFacebookLoginPage& page)
{
    fScanInFlight = false;
    if (fClosed || fResult != TResult::Pending)
        return;
    try {
        if (!fHelper->ResponsePageScanOk(page)) {
            armScan();
            return;
        }
        fConnected = true;
        if (OnStatus)
            OnStatus(DefaultTexts().txConnectedFacebook.Text());
    } catch (const std::exception& e) {
        // A page with a state but no usable outcome, or another client's state.
        const auto* own = dynamic_cast<const Exception*>(&e);
        const QString message = own ? own->Message() : QString::fromUtf8(e.what());
        LogError(QStringLiteral("facebook error: page: ") + message);
        finish(TResult::Failed, TLangTextBase::Format(DefaultTexts().txFacebookConnectionFailed.Text(), {message}));
    }
}

void TFacebookWebLogin::finish(TResult result, const QString& errorText)
{
    if (fResult != TResult::Pending)
        return;
    fResult = result;
    fErrorText = errorText;
    fScanTimer.stop();
    // Told from the loop, not from inside the client's event.
    const std::weak_ptr<int> alive = fAlive;
    QTimer::singleShot(0, this, [this, alive] {
        if (!alive.expired() && OnFinished)
            OnFinished(*this);
    });
}

void TFacebookWebLogin::Close()
{
    if (fClosed)
        return;
    fClosed = true;
    fScanTimer.stop();
    fAlive.reset();
    fScanInFlight = false;
    if (fBrowser) {
        fBrowser->Stop();
        fBrowser->EvaluateJavaScriptGet(kClearStorageScript, [](TWebBrowser&, const QString&, const std::shared_ptr<void>&) {});
        fBrowser->Navigate(QUrl(QStringLiteral("about:blank")));
        fBrowser = nullptr;
    }
    fHelper.reset();
    // Dropped after a failure or a refusal; an added account keeps its own.
    fGraph.reset();
    TWebSession::EndSession();
}
