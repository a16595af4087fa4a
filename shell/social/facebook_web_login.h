#pragma once

#include "sources/social/facebook_albums.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class TWebBrowser;
class IKVfsFacebookRoot;

// A customer's login to the social network in the embedded browser: shows
// the login dialog, reads the redirect page's hidden inputs every 100 ms
// (asynchronously: the engine answers later), hands the outcome to a new
// client, and on success adds the account to the social-network branch.
// Whatever the ending, Close() leaves nothing of the customer in the
// browser: cookies, storage and cache go with the browsing session.
// Main thread only.
class TFacebookWebLogin : public QObject
{
public:
    enum class TResult { Pending, Ready, Cancelled, Failed };

    struct TSettings {
        QString appId;
        QString appSecret;          // never logged nor shown
        QString redirectUri;        // the shop server's "facebook.aspx"
        QString scope = QStringLiteral("user_photos");
    };

    // root: where a logged-in account goes; may be null (the host adds it).
    TFacebookWebLogin(TSettings settings, IKVfsFacebookRoot* root);
    ~TFacebookWebLogin() override;

    // Starts a new attempt (new client, new state) in browser, which stays
    // the caller's.
    void Start(TWebBrowser& browser);
    // One reading of the page; the timer calls it, a host may call it instead.
    void PageScan();
    // Ends the attempt, however far it got, and clears the browsing session.
    // Calling it again does nothing.
    void Close();

    TResult Result() const { return fResult; }
    // The text for the customer after a failure (translated).
    const QString& ErrorText() const { return fErrorText; }
    IFacebookGraphPhotoPtr Graph() const { return fGraph; }
    // Set once the client accepted the outcome of the page.
    bool Connected() const { return fConnected; }

    // The outcome is known: the host closes the popup (after showing
    // ErrorText for a failure). Called once, on the main thread.
    std::function<void(TFacebookWebLogin& sender)> OnFinished;
    // The status line changed ("Connected to Facebook.").
    std::function<void(const QString& status)> OnStatus;

private:
    void armScan();
    void pageRead(const TFacebookLoginPage& page);
    void finish(TResult result, const QString& errorText = {});

    TSettings fSettings;
    IKVfsFacebookRoot* fRoot;
    TWebBrowser* fBrowser = nullptr;
    std::shared_ptr<TFacebookGraphPhoto> fGraph;
    std::unique_ptr<TWebBrowserFacebookHelper> fHelper;
    QTimer fScanTimer;
    bool fScanInFlight = false;
    bool fConnected = false;
    bool fClosed = false;
    // Answers of a reading that come after Close find it gone.
    std::shared_ptr<int> fAlive;
    TResult fResult = TResult::Pending;
    QString fErrorText;
};
