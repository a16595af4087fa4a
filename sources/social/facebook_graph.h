#pragma once

#include "foundation/texts/exceptions.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// An error from the social network (its error type) or of the program
// ("InvalidLoginRet", "RequestFailed").
class EFacebook : public Exception
{
public:
    EFacebook(const QString& message, const QString& errorType) : Exception(message), fType(errorType) {}
    QString ClassName() const override { return QStringLiteral("EFacebook"); }
    const QString& ErrorType() const { return fType; }

private:
    QString fType;
};

// Where the social network answers, from the configuration. Credentials go
// to https addresses only.
struct TFacebookEndpoints {
    QString graphUrl = QStringLiteral("https://graph.facebook.com/");
    QString dialogUrl = QStringLiteral("https://www.facebook.com/");
    // The certificates the servers' chains must lead to; empty: the system's.
    QString caFile;
};
void FacebookSetEndpoints(const TFacebookEndpoints& endpoints);
TFacebookEndpoints FacebookEndpoints();

// The parameters of one request, in key order.
class TFacebookDico : public QMap<QString, QString>
{
public:
    using QMap::QMap;
    static QString URIparamsEncode(const QString& text);
    QString Encode() const;
    QStringList ToStringList() const;
};

class TWebBrowserFacebookHelper;
class IFacebookGraph;
using IFacebookGraphPtr = std::shared_ptr<IFacebookGraph>;

// The client of the social network's login and graph requests. Requests are
// synchronous on the calling thread; one thread at a time.
class IFacebookGraph
{
public:
    using TLoginEvent = std::function<void(IFacebookGraph& sender)>;
    // exception may be null; the codes and the message are filled in.
    using TLoginErrorEvent = std::function<void(IFacebookGraph& sender, const std::exception* ex, const QString& code,
                                                const QString& reason, const QString& message)>;

    virtual ~IFacebookGraph() = default;
    virtual QJsonObject GetObject(const QString& path, const TFacebookDico* params = nullptr) = 0;
    // Consumes page; true with the next page in next when page names one.
    virtual bool GetObjectNext(QJsonObject page, QJsonObject& next) = 0;
    virtual QString FacebookState() = 0;
    virtual QString WebBrowserLoginUrl(const QString& appId, const QString& redirectUri, const QString& scope) = 0;
    virtual void RequestToFile(const QString& url, const TFacebookDico* params, const QString& filePath) = 0;
    virtual void CloseAccess() = 0;
    virtual void AppAccess(const QString& appId, const QString& appSecret) = 0;
    virtual QString accessToken() const = 0;
    virtual std::optional<QJsonObject> loginObj() const = 0;
    virtual QString loginId() const = 0;
    virtual QString loginName() const = 0;
    virtual QString fbkStateMake() const = 0;

    TLoginEvent OnLoginReady;
    TLoginErrorEvent OnLoginError;
    TLoginEvent OnLoginCancel;
};

class TFacebookGraph : public virtual IFacebookGraph
{
public:
    TFacebookGraph() = default;
    explicit TFacebookGraph(QString accessToken) : fAccessToken(std::move(accessToken)) {}
    TFacebookGraph(const QString& appId, const QString& appSecret) { AppAccess(appId, appSecret); }

    QJsonObject GetObject(const QString& path, const TFacebookDico* params = nullptr) override;
    bool GetObjectNext(QJsonObject page, QJsonObject& next) override;
    // Made once per client from the cryptographic random source.
    QString FacebookState() override;
    // The secret is never part of it.
    QString WebBrowserLoginUrl(const QString& appId, const QString& redirectUri, const QString& scope) override;
    // No token added; a failed download leaves no file.
    void RequestToFile(const QString& url, const TFacebookDico* params, const QString& filePath) override;
    void CloseAccess() override;
    void AppAccess(const QString& appId, const QString& appSecret) override;
    QString accessToken() const override { return fAccessToken; }
    std::optional<QJsonObject> loginObj() const override { return fLoginObj; }
    QString loginId() const override;
    QString loginName() const override;
    QString fbkStateMake() const override { return fFacebookStateMake; }

    // The login steps, reached through the login-page reader.
    void OnFacebookLoginCodeSend(const TWebBrowserFacebookHelper& reader, const QString& code, const QString& state);
    void OnFacebookLoginErrorSend(const TWebBrowserFacebookHelper& reader, const std::exception* ex, QString code,
                                  QString reason, QString message, const QString& state);
    void OnFacebookLoginCancel(const TWebBrowserFacebookHelper& reader);

    // Raises EConvertError "Invalid facebook date string" for anything but
    // the 24-character form with a numeric offset; the result is in UTC.
    static QDateTime facebookDateParse(const QString& text);
    // True when the address counts as absolute (and is not a graph path).
    static bool IsAbsoluteUrl(const QString& path);

protected:
    QJsonObject request(const QString& path, const TFacebookDico* params, const TFacebookDico* fields);
    void checkState(const QString& state);

private:
    QString fAccessToken;
    QString fFacebookStateMake;
    std::optional<QJsonObject> fLoginObj;
};

// The five hidden inputs the shop server's redirect page writes.
struct TFacebookLoginPage {
    QString state, code, errorReason, error, errorDesc;
    // The element ids, in the order of the members above.
    static const QStringList& InputIds();
};

// Reads the login outcome from the redirect page and hands it to the client.
class TWebBrowserFacebookHelper
{
public:
    TWebBrowserFacebookHelper(std::shared_ptr<TFacebookGraph> graph, QString appId, QString appSecret,
                              QString redirectUri);

    QString StartUrl(const QString& scope) const;
    // False while the page holds no state yet; true once an outcome went to
    // the client. Raises "Invalid facebook return !" for a state without an
    // outcome, and EFacebook for a state that is not the client's.
    bool ResponsePageScanOk(const TFacebookLoginPage& page);
    void FacebookLoginCodeSend(const QString& code, const QString& state);
    void FacebookLoginErrorSend(const QString& code, const QString& reason, const QString& message,
                                const QString& state);

    const QString& AppId() const { return fAppId; }
    const QString& AppSecret() const { return fAppSecret; }
    const QString& RedirectUri() const { return fRedirectUri; }

private:
    QString fAppId;
    QString fAppSecret;
    QString fRedirectUri;
    std::shared_ptr<TFacebookGraph> fGraph;
};
