#pragma once

#include "foundation/texts/exceptions.h"
#include "labservice/net/http_client.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QIODevice;

// An answer with a status other than 200. HttpMsgText is the status text.
class ENetHttp : public Exception
{
public:
    ENetHttp(const QString& message, const QString& httpMsgText);
    QString ClassName() const override { return QStringLiteral("ENetHttp"); }
    QString HttpMsgText() const { return fHttpMsgText; }

private:
    QString fHttpMsgText;
};

// Plain HTTP(S) requests read as text: a header list sent with every request,
// only status 200 accepted, the last accepted answer kept for reading. Network
// failures raise ENetClientError unchanged. One thread at a time.
class TNetHttp
{
public:
    TNetHttp();
    ~TNetHttp();

    void RequestClear();
    void SetCustomHeaderValue(const QString& name, const QString& value);
    QString GetCustomHeaderValue(const QString& name) const;
    // "Name: value"; raises when there is no name before the colon.
    void RequestCustomHeadersAdd(const QString& line);
    const THttpHeaders& RequestCustomHeaders() const { return fCustomHeaders; }

    void SetRequestAccept(const QString& value);
    void SetRequestContentType(const QString& value);
    void SetRequestUserAgent(const QString& value);
    QString RequestAccept() const { return fRequestAccept; }
    QString RequestContentType() const { return fRequestContentType; }
    QString RequestUserAgent() const { return fRequestUserAgent; }

    // The body goes into stream when one is given (it is then not kept for
    // ResponseAsString).
    void HttpGet(const QString& url, QIODevice* stream = nullptr);
    // Sends request from its start.
    void HttpPost(const QString& url, QIODevice& request, QIODevice* response = nullptr);
    // Each line "name=value", sent as a URL-encoded form.
    void HttpPost(const QString& url, const QStringList& fields, QIODevice* response = nullptr);

    QString ResponseAsString() const;
    QString ResponseContentType() const;

    // The connection and response time-outs, 300000 ms each unless changed.
    void SetTimeouts(int connectMs, int responseMs);
    // See THttpClient::SetCaFile.
    void SetCaFile(const QString& path);

private:
    void HTTPCheck(THttpResponse response);

    std::unique_ptr<THttpClient> fhttp;
    QString fRequestAccept;
    QString fRequestContentType;
    QString fRequestUserAgent;
    THttpHeaders fCustomHeaders;
    std::optional<THttpResponse> fLastResponse;
};
