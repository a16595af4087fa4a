#include "labservice/net/net_http.h"

#include "foundation/log/log_file.h"

#include <QIODevice>

namespace {
constexpr int kDefaultTimeoutMs = 300000;

qsizetype findHeader(const THttpHeaders& headers, const QString& name)
{
    for (qsizetype k = 0; k < headers.size(); ++k)
        if (headers[k].first.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}
} // namespace

ENetHttp::ENetHttp(const QString& message, const QString& httpMsgText)
    : Exception(message), fHttpMsgText(httpMsgText)
{
}

TNetHttp::TNetHttp() : fhttp(std::make_unique<THttpClient>())
{
    fhttp->SetConnectionTimeout(kDefaultTimeoutMs);
    fhttp->SetResponseTimeout(kDefaultTimeoutMs);
    fhttp->SetReceiveDataHandler([](qint64, qint64) {});
}

TNetHttp::~TNetHttp()
{
    RequestClear();
    fhttp->SetReceiveDataHandler(nullptr);
}

void TNetHttp::RequestClear()
{
    fCustomHeaders.clear();
    fLastResponse.reset();
}

void TNetHttp::SetCustomHeaderValue(const QString& name, const QString& value)
{
    const qsizetype k = findHeader(fCustomHeaders, name);
    if (k >= 0)
        fCustomHeaders[k].second = value;
    else
        fCustomHeaders.append({name, value});
}

QString TNetHttp::GetCustomHeaderValue(const QString& name) const
{
    const qsizetype k = findHeader(fCustomHeaders, name);
    return k >= 0 ? fCustomHeaders[k].second : QString();
}

void TNetHttp::RequestCustomHeadersAdd(const QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        throw Exception(QStringLiteral("TNetHttp.RequestCustomHeadersAdd: invalid header"));
    qsizetype start = colon + 1;
    while (start < line.size() && line[start] <= QLatin1Char(' '))
        ++start;
    SetCustomHeaderValue(line.left(colon), line.mid(start));
}

void TNetHttp::SetRequestAccept(const QString& value)
{
    SetCustomHeaderValue(QStringLiteral("Accept"), value);
    fRequestAccept = value;
}

void TNetHttp::SetRequestContentType(const QString& value)
{
    SetCustomHeaderValue(QStringLiteral("Content-Type"), value);
    fRequestContentType = value;
}

void TNetHttp::SetRequestUserAgent(const QString& value)
{
    fhttp->SetUserAgent(value);
    fRequestUserAgent = value;
}

void TNetHttp::SetTimeouts(int connectMs, int responseMs)
{
    fhttp->SetConnectionTimeout(connectMs);
    fhttp->SetResponseTimeout(responseMs);
}

void TNetHttp::SetCaFile(const QString& path) { fhttp->SetCaFile(path); }

void TNetHttp::HttpGet(const QString& url, QIODevice* stream)
{
    HTTPCheck(fhttp->Get(url, fCustomHeaders, stream));
}

void TNetHttp::HttpPost(const QString& url, QIODevice& request, QIODevice* response)
{
    request.seek(0);
    HTTPCheck(fhttp->Post(url, fCustomHeaders, &request, response));
}

void TNetHttp::HttpPost(const QString& url, const QStringList& fields, QIODevice* response)
{
    HTTPCheck(fhttp->PostForm(url, fCustomHeaders, fields, response));
}

void TNetHttp::HTTPCheck(THttpResponse response)
{
    if (response.StatusCode() != 200) {
        LogDebugFmt(QStringLiteral("TNetHttp.HTTPCheck(code=%d): result=") + QString(41, QLatin1Char('-'))
                        + QStringLiteral("\n%s\n") + QString(72, QLatin1Char('-')),
                    {response.StatusCode(), THttpClient::LogSafeText(response.ContentAsString())});
        throw ENetHttp(QStringLiteral("HTTP request has failed:\nError status: %1 - %2")
                           .arg(response.StatusCode())
                           .arg(response.StatusText()),
                       response.StatusText());
    }
    fLastResponse = std::move(response);
}

QString TNetHttp::ResponseAsString() const
{
    if (!fLastResponse)
        throw Exception(QStringLiteral("TNetHttp.ResponseAsString: no previous valid response"));
    return fLastResponse->ContentAsString();
}

QString TNetHttp::ResponseContentType() const
{
    if (!fLastResponse)
        throw Exception(QStringLiteral("TNetHttp.ResponseContentType: no previous valid response"));
    return fLastResponse->HeaderValue(QStringLiteral("Content-Type"));
}
