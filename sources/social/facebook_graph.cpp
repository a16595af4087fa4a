#include "sources/social/facebook_graph.h"

#include "foundation/log/log_file.h"
#include "foundation/tools/file_tools.h"
#include "labservice/net/http_client.h"
#include "labservice/net/net_http.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimeZone>
#include <mutex>
#include <sodium.h>

namespace {

std::mutex gEndpointsLock;
TFacebookEndpoints gEndpoints;

bool isHex(QChar c) { return c.isDigit() || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

bool mustEncode(unsigned char b)
{
    return b < 33 || b > 126 || (b >= 33 && b <= 44) || b == 47 || (b >= 58 && b <= 64) || (b >= 91 && b <= 94)
           || b == 96 || (b >= 123 && b <= 125);
}

QString appendQuery(const QString& url, const TFacebookDico& params)
{
    if (params.isEmpty())
        return url;
    return url + (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + params.Encode();
}

void prepareHttp(TNetHttp& http)
{
    const QString caFile = FacebookEndpoints().caFile;
    if (!caFile.isEmpty())
        http.SetCaFile(caFile);
    // A dead server must not hold the customer for minutes.
    http.SetTimeouts(20000, 30000);
}

} // namespace

void FacebookSetEndpoints(const TFacebookEndpoints& endpoints)
{
    std::lock_guard lock(gEndpointsLock);
    gEndpoints = endpoints;
}

TFacebookEndpoints FacebookEndpoints()
{
    std::lock_guard lock(gEndpointsLock);
    return gEndpoints;
}

// --- TFacebookDico

QString TFacebookDico::URIparamsEncode(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QString out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '%' && i + 2 < bytes.size() && isHex(QLatin1Char(bytes[i + 1])) && isHex(QLatin1Char(bytes[i + 2]))) {
            out += QLatin1String(bytes.constData() + i, 3);
            i += 2;
        } else if (mustEncode(b)) {
            out += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        } else {
            out += QLatin1Char(char(b));
        }
    }
    return out;
}

QString TFacebookDico::Encode() const
{
    QStringList pairs;
    for (auto it = begin(); it != end(); ++it)
        pairs << URIparamsEncode(it.key()) + QLatin1Char('=') + URIparamsEncode(it.value());
    return pairs.join(QLatin1Char('&'));
}

QStringList TFacebookDico::ToStringList() const
{
    QStringList lines;
    for (auto it = begin(); it != end(); ++it)
        lines << it.key() + QLatin1Char('=') + it.value();
    return lines;
}

// --- TFacebookGraph

bool TFacebookGraph::IsAbsoluteUrl(const QString& path)
{
    return path.size() > 8 && path.startsWith(QLatin1String("https://"));
}

QJsonObject TFacebookGraph::request(const QString& path, const TFacebookDico* params, const TFacebookDico* fields)
{
    const bool absolute = IsAbsoluteUrl(path);
    TFacebookDico query = params ? *params : TFacebookDico();
    TFacebookDico form = fields ? *fields : TFacebookDico();
    if (!absolute && !fAccessToken.isEmpty())
        (fields ? form : query).insert(QStringLiteral("access_token"), fAccessToken);
    const QString url = absolute ? appendQuery(path, query)
                                 : appendQuery(FacebookEndpoints().graphUrl + QStringLiteral("v2.7/") + path, query);
    const bool carriesSecret = !fAccessToken.isEmpty() || query.contains(QStringLiteral("client_secret"))
                               || url.contains(QLatin1String("access_token="));
    if (carriesSecret && !url.startsWith(QLatin1String("https://")))
        throw EFacebook(QStringLiteral("Credentials are sent over https only: %1").arg(THttpClient::LogSafeUrl(url)),
                        QStringLiteral("RequestFailed"));

    QString text;
    std::exception_ptr httpFailure;
    try {
        TNetHttp http;
        prepareHttp(http);
        if (fields)
            http.HttpPost(url, form.ToStringList());
        else
            http.HttpGet(url);
        text = http.ResponseAsString();
    } catch (const ENetHttp& e) {
        text = e.HttpMsgText();
        httpFailure = std::current_exception();
    } catch (const ENetClientError&) {
        httpFailure = std::current_exception();
    }

    QJsonParseError perr{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &perr);
    if (perr.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonObject obj = doc.object();
        if (obj.value(QStringLiteral("error")).isObject()) {
            const QJsonObject err = obj.value(QStringLiteral("error")).toObject();
            throw EFacebook(err.value(QStringLiteral("message")).toString(), err.value(QStringLiteral("type")).toString());
        }
        if (!httpFailure)
            return obj;
    } else if (!httpFailure) {
        throw EConvertError(QStringLiteral("Invalid facebook answer: %1")
                                .arg(perr.error == QJsonParseError::NoError ? QStringLiteral("not an object")
                                                                            : perr.errorString()));
    }
    LogDebug(QStringLiteral("TFacebookGraph.request failed: ") + THttpClient::LogSafeUrl(url));
    throw EFacebook(QStringLiteral("Facebook connection error"), QStringLiteral("RequestFailed"));
}

QJsonObject TFacebookGraph::GetObject(const QString& path, const TFacebookDico* params)
{
    return request(path, params, nullptr);
}

bool TFacebookGraph::GetObjectNext(QJsonObject page, QJsonObject& next)
{
    const QString address = page.value(QStringLiteral("paging")).toObject().value(QStringLiteral("next")).toString();
    page = {};
    next = {};
    if (address.isEmpty())
        return false;
    next = request(address, nullptr, nullptr);
    return true;
}

QString TFacebookGraph::FacebookState()
{
    if (fFacebookStateMake.isEmpty()) {
        if (sodium_init() < 0)
            throw Exception(QStringLiteral("TFacebookGraph.FacebookState: no random source"));
        quint64 bits = 0;
        randombytes_buf(&bits, sizeof bits);
        // 53 random bits: every double of the form k / 2^53 is exact.
        const double value = double(bits >> 11) / double(quint64(1) << 53);
        fFacebookStateMake = QString::number(value, 'f', 16);
    }
    return fFacebookStateMake;
}

QString TFacebookGraph::WebBrowserLoginUrl(const QString& appId, const QString& redirectUri, const QString& scope)
{
    return FacebookEndpoints().dialogUrl + QStringLiteral("dialog/oauth/?client_id=") + appId
           + QStringLiteral("&redirect_uri=") + redirectUri + QStringLiteral("&state=") + FacebookState()
           + QStringLiteral("&scope=") + scope + QStringLiteral("&response_type=code&display=popup");
}

void TFacebookGraph::RequestToFile(const QString& url, const TFacebookDico* params, const QString& filePath)
{
    const QString address = params ? appendQuery(url, *params) : url;
    try {
        std::unique_ptr<QFile> file = TFileTools::StreamOpenForWrite(filePath);
        TNetHttp http;
        prepareHttp(http);
        http.HttpGet(address, file.get());
        if (!file->flush())
            throw EOSError(QStringLiteral("Cannot write file \"%1\". %2").arg(filePath, file->errorString()));
    } catch (...) {
        QFile::remove(filePath);
        throw;
    }
}

void TFacebookGraph::CloseAccess()
{
    fAccessToken.clear();
    fFacebookStateMake.clear();
    fLoginObj.reset();
}

void TFacebookGraph::AppAccess(const QString& appId, const QString& appSecret)
{
    fAccessToken = appId + QLatin1Char('|') + appSecret;
}

QString TFacebookGraph::loginId() const
{
    if (!fLoginObj)
        throw Exception(QStringLiteral("TFacebookGraph.loginId: not connected"));
    const QJsonValue id = fLoginObj->value(QStringLiteral("id"));
    if (!id.isString() || id.toString().isEmpty())
        throw Exception(QStringLiteral("TFacebookGraph.loginId: no id defined"));
    return id.toString();
}

QString TFacebookGraph::loginName() const
{
    if (!fLoginObj)
        throw Exception(QStringLiteral("TFacebookGraph.loginName: not connected"));
    const QString name = fLoginObj->value(QStringLiteral("name")).toString();
    return name.isEmpty() ? loginId() : name;
}

void TFacebookGraph::checkState(const QString& state)
{
    if (state != FacebookState())
        throw EFacebook(QStringLiteral("Invalid login state !\\n") + state + QStringLiteral(" <> ") + FacebookState(),
                        QStringLiteral("InvalidLoginRet"));
}

void TFacebookGraph::OnFacebookLoginCodeSend(const TWebBrowserFacebookHelper& reader, const QString& code,
                                             const QString& state)
{
    try {
        checkState(state);
        TFacebookDico params{{QStringLiteral("client_id"), reader.AppId()},
                             {QStringLiteral("client_secret"), reader.AppSecret()},
                             {QStringLiteral("code"), code},
                             {QStringLiteral("redirect_uri"), reader.RedirectUri()}};
        const QJsonObject answer = GetObject(QStringLiteral("oauth/access_token"), &params);
        const QString token = answer.value(QStringLiteral("access_token")).toString();
        if (token.isEmpty())
            throw EFacebook(QStringLiteral("Invalid login response !")
                                + THttpClient::LogSafeText(QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact))),
                            QStringLiteral("InvalidLoginRet"));
        fAccessToken = token;
        fLoginObj = GetObject(QStringLiteral("me"));
        if (OnLoginReady)
            OnLoginReady(*this);
    } catch (const std::exception& e) {
        OnFacebookLoginErrorSend(reader, &e, {}, {}, {}, {});
    }
}

void TFacebookGraph::OnFacebookLoginErrorSend(const TWebBrowserFacebookHelper& reader, const std::exception* ex,
                                              QString code, QString reason, QString message, const QString& state)
{
    if (!ex && !state.isEmpty())
        checkState(state);
    if (code == QLatin1String("access_denied") && reason == QLatin1String("user_denied")) {
        OnFacebookLoginCancel(reader);
        return;
    }
    const auto* own = dynamic_cast<const Exception*>(ex);
    if (message.isEmpty())
        message = own ? own->Message() : ex ? QString::fromUtf8(ex->what()) : QStringLiteral("Unknown facebook error");
    if (code.isEmpty())
        code = own ? own->ClassName() : ex ? QStringLiteral("std::exception") : QStringLiteral("Unknown");
    if (const auto* fb = dynamic_cast<const EFacebook*>(ex); fb && reason.isEmpty())
        reason = fb->ErrorType();
    if (OnLoginError)
        OnLoginError(*this, ex, code, reason, message);
}

void TFacebookGraph::OnFacebookLoginCancel(const TWebBrowserFacebookHelper&)
{
    if (OnLoginCancel)
        OnLoginCancel(*this);
}

QDateTime TFacebookGraph::facebookDateParse(const QString& text)
{
    const auto bad = [] { return EConvertError(QStringLiteral("Invalid facebook date string")); };
    if (text.size() != 24)
        throw bad();
    const auto num = [&](int pos, int len) {
        bool ok = false;
        const int v = text.mid(pos - 1, len).toInt(&ok);
        if (!ok || !text[pos - 1].isDigit())
            throw bad();
        return v;
    };
    const QChar sign = text[19];
    if (text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':' || text[16] != u':'
        || (sign != u'+' && sign != u'-'))
        throw bad();
    const QDate date(num(1, 4), num(6, 2), num(9, 2));
    const QTime time(num(12, 2), num(15, 2), num(18, 2));
    if (!date.isValid() || !time.isValid())
        throw bad();
    const int offsetMin = (num(21, 2) * 60 + num(23, 2)) * (sign == u'-' ? -1 : 1);
    return QDateTime(date, time, Qt::UTC).addSecs(-qint64(offsetMin) * 60);
}

// --- the login page

const QStringList& TFacebookLoginPage::InputIds()
{
    static const QStringList ids{QStringLiteral("facebookKztState"), QStringLiteral("facebookKztCode"),
                                 QStringLiteral("facebookKztErrorReason"), QStringLiteral("facebookKztError"),
                                 QStringLiteral("facebookKztErrorDesc")};
    return ids;
}

TWebBrowserFacebookHelper::TWebBrowserFacebookHelper(std::shared_ptr<TFacebookGraph> graph, QString appId,
                                                     QString appSecret, QString redirectUri)
    : fAppId(std::move(appId)), fAppSecret(std::move(appSecret)), fRedirectUri(std::move(redirectUri)),
      fGraph(std::move(graph))
{
}

QString TWebBrowserFacebookHelper::StartUrl(const QString& scope) const
{
    return fGraph->WebBrowserLoginUrl(fAppId, fRedirectUri, scope);
}

bool TWebBrowserFacebookHelper::ResponsePageScanOk(const TFacebookLoginPage& page)
{
    if (page.state.isEmpty())
        return false;
    if (!page.code.isEmpty())
        FacebookLoginCodeSend(page.code, page.state);
    else if (!page.errorReason.isEmpty())
        FacebookLoginErrorSend(page.error, page.errorReason, page.errorDesc, page.state);
    else if (!page.error.isEmpty())
        FacebookLoginErrorSend(page.error, {}, page.errorDesc, {});
    else
        throw Exception(QStringLiteral("Invalid facebook return !"));
    return true;
}

void TWebBrowserFacebookHelper::FacebookLoginCodeSend(const QString& code, const QString& state)
{
    fGraph->OnFacebookLoginCodeSend(*this, code, state);
}

void TWebBrowserFacebookHelper::FacebookLoginErrorSend(const QString& code, const QString& reason,
                                                       const QString& message, const QString& state)
{
    fGraph->OnFacebookLoginErrorSend(*this, nullptr, code, reason, message, state);
}
