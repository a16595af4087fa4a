#include "tools/labsim/sim/graph_sim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

struct TAccount {
    QString token, id, name;
};

QString q(const httplib::Request& req, const char* name)
{
    return QString::fromStdString(req.get_param_value(name));
}

std::string json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }

QString htmlEscape(const QString& s) { return s.toHtmlEscaped(); }

QString variantName(const TGraphSim::TPhoto& p, QSize v)
{
    return QStringLiteral("%1_%2x%3.jpg").arg(p.id).arg(v.width()).arg(v.height());
}

} // namespace

struct TGraphSim::Impl {
    mutable std::mutex lock;
    QString appId, appSecret;
    std::map<QString, TAccount> byCode;
    QList<TAlbum> albums;
    int pageSize = 25;
    bool deny = false;
    QByteArray fileBytes;
    QList<TRequest> requests;

    std::unique_ptr<httplib::SSLServer> graph;
    std::unique_ptr<httplib::Server> dialog;
    std::thread graphThread, dialogThread;
    int graphPort = 0, dialogPort = 0;

    void record(const httplib::Request& req, bool https)
    {
        std::lock_guard g(lock);
        QString query;
        for (const auto& [k, v] : req.params)
            query += QString::fromStdString(k) + QLatin1Char('=') + QString::fromStdString(v) + QLatin1Char('&');
        requests.append({QString::fromStdString(req.method), QString::fromStdString(req.path), query, https});
    }

    const TAccount* accountOf(const QString& token) const
    {
        for (const auto& [code, acc] : byCode)
            if (acc.token == token)
                return &acc;
        return nullptr;
    }

    static void error(httplib::Response& res, int status, const QString& type, const QString& message)
    {
        res.status = status;
        res.set_content(json({{"error", QJsonObject{{"type", type}, {"message", message}, {"code", 190}}}}),
                        "application/json");
    }

    // One page of items, with the address of the next when there is one.
    QJsonObject page(const httplib::Request& req, const QJsonArray& items) const
    {
        const int after = std::max(0, q(req, "after").toInt());
        QJsonArray data;
        for (int i = after; i < items.size() && i < after + pageSize; ++i)
            data.append(items[i]);
        QJsonObject out{{"data", data}};
        if (after + pageSize < items.size()) {
            QUrlQuery next;
            for (const auto& [k, v] : req.params)
                if (k != "after")
                    next.addQueryItem(QString::fromStdString(k), QString::fromStdString(v));
            next.addQueryItem(QStringLiteral("after"), QString::number(after + pageSize));
            out.insert("paging", QJsonObject{{"next", QStringLiteral("https://127.0.0.1:%1%2?%3")
                                                          .arg(graphPort)
                                                          .arg(QString::fromStdString(req.path),
                                                               next.toString(QUrl::FullyEncoded))}});
        }
        return out;
    }

    void onGraph(const httplib::Request& req, httplib::Response& res)
    {
        record(req, true);
        std::lock_guard g(lock);
        const QString path = QString::fromStdString(req.path);
        if (path.startsWith(QLatin1String("/files/"))) {
            res.set_content(fileBytes.toStdString(), "image/jpeg");
            return;
        }
        if (path == QLatin1String("/v2.7/oauth/access_token")) {
            const auto it = byCode.find(q(req, "code"));
            if (q(req, "client_id") != appId || q(req, "client_secret") != appSecret || it == byCode.end()
                || q(req, "redirect_uri").isEmpty())
                return error(res, 400, "OAuthException", "Error validating verification code.");
            res.set_content(json({{"access_token", it->second.token}, {"token_type", "bearer"}}), "application/json");
            return;
        }
        const TAccount* acc = accountOf(q(req, "access_token"));
        if (!acc)
            return error(res, 400, "OAuthException", "Invalid OAuth access token.");
        if (path == QLatin1String("/v2.7/me")) {
            res.set_content(json({{"id", acc->id}, {"name", acc->name}}), "application/json");
            return;
        }
        if (path == QLatin1String("/v2.7/me/albums")) {
            QJsonArray items;
            for (const TAlbum& a : albums)
                items.append(QJsonObject{{"id", a.id}, {"name", a.name}});
            res.set_content(json(page(req, items)), "application/json");
            return;
        }
        for (const TAlbum& a : albums) {
            if (path != QStringLiteral("/v2.7/%1/photos").arg(a.id))
                continue;
            QJsonArray items;
            for (const TPhoto& p : a.photos) {
                QJsonArray images;
                for (QSize v : p.variants)
                    images.append(QJsonObject{{"width", v.width()},
                                              {"height", v.height()},
                                              {"source", QStringLiteral("https://127.0.0.1:%1/files/%2?oh=x&oe=y")
                                                             .arg(graphPort)
                                                             .arg(variantName(p, v))}});
                QJsonObject o{{"id", p.id}, {"images", images}};
                if (!p.name.isEmpty())
                    o.insert("name", p.name);
                if (!p.createdTime.isEmpty())
                    o.insert("created_time", p.createdTime);
                if (!p.variants.isEmpty())
                    o.insert("picture", images.last().toObject().value("source"));
                items.append(o);
            }
            res.set_content(json(page(req, items)), "application/json");
            return;
        }
        // An unknown object: an error object in a status-200 answer, so the
        // client's reading of error objects is reached as well.
        error(res, 200, "GraphMethodException", "Unsupported get request.");
    }

    void onDialog(const httplib::Request& req, httplib::Response& res)
    {
        record(req, false);
        std::lock_guard g(lock);
        const QString path = QString::fromStdString(req.path);
        if (path == QLatin1String("/dialog/oauth/")) {
            QUrlQuery back;
            back.addQueryItem(QStringLiteral("state"), q(req, "state"));
            if (deny) {
                back.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
                back.addQueryItem(QStringLiteral("error_reason"), QStringLiteral("user_denied"));
                back.addQueryItem(QStringLiteral("error_description"), QStringLiteral("Permissions error"));
            } else if (q(req, "client_id") != appId || byCode.empty()) {
                back.addQueryItem(QStringLiteral("error"), QStringLiteral("invalid_request"));
                back.addQueryItem(QStringLiteral("error_description"), QStringLiteral("Invalid app ID"));
            } else {
                back.addQueryItem(QStringLiteral("code"), byCode.begin()->first);
            }
            // A login leaves a cookie behind, as the real one does.
            res.set_header("Set-Cookie", "graphsim_login=1; Path=/; Max-Age=3600");
            res.set_redirect((q(req, "redirect_uri") + QLatin1Char('?') + back.toString(QUrl::FullyEncoded)).toStdString());
            return;
        }
        if (path == QLatin1String("/facebook.aspx")) {
            QString html = QStringLiteral("<html><body><p>Facebook</p>");
            const char* names[][2] = {{"facebookKztState", "state"},
                                      {"facebookKztCode", "code"},
                                      {"facebookKztErrorReason", "error_reason"},
                                      {"facebookKztError", "error"},
                                      {"facebookKztErrorDesc", "error_description"}};
            for (const auto& [id, param] : names)
                html += QStringLiteral("<input type=\"hidden\" id=\"%1\" value=\"%2\"/>")
                            .arg(QLatin1String(id), htmlEscape(q(req, param)));
            res.set_content((html + QStringLiteral("</body></html>")).toStdString(), "text/html; charset=utf-8");
            return;
        }
        res.status = 404;
    }
};

TGraphSim::TGraphSim() : d(std::make_unique<Impl>()) {}

TGraphSim::~TGraphSim() { Stop(); }

QString TGraphSim::CaFile() { return QStringLiteral(LC_GRAPHSIM_CERT_DIR "/graphsim_cert.pem"); }

void TGraphSim::SetApp(const QString& appId, const QString& appSecret)
{
    d->appId = appId;
    d->appSecret = appSecret;
}

void TGraphSim::SetAccount(const QString& code, const QString& token, const QString& id, const QString& name)
{
    d->byCode[code] = {token, id, name};
}

void TGraphSim::AddAlbum(const TAlbum& album) { d->albums.append(album); }
void TGraphSim::SetPageSize(int size) { d->pageSize = std::max(1, size); }
void TGraphSim::SetFileBytes(const QByteArray& bytes) { d->fileBytes = bytes; }

void TGraphSim::SetDeny(bool deny)
{
    std::lock_guard g(d->lock);
    d->deny = deny;
}

void TGraphSim::Start()
{
    d->graph = std::make_unique<httplib::SSLServer>(LC_GRAPHSIM_CERT_DIR "/graphsim_cert.pem",
                                                    LC_GRAPHSIM_CERT_DIR "/graphsim_key.pem");
    if (!d->graph->is_valid())
        throw std::runtime_error("graph stand-in: the certificate cannot be used");
    d->dialog = std::make_unique<httplib::Server>();
    d->graph->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { d->onGraph(req, res); });
    d->graph->Post(".*", [this](const httplib::Request& req, httplib::Response& res) { d->onGraph(req, res); });
    d->dialog->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { d->onDialog(req, res); });
    d->graphPort = d->graph->bind_to_any_port("127.0.0.1");
    d->dialogPort = d->dialog->bind_to_any_port("127.0.0.1");
    if (d->graphPort <= 0 || d->dialogPort <= 0)
        throw std::runtime_error("graph stand-in: cannot listen on 127.0.0.1");
    d->graphThread = std::thread([this] { d->graph->listen_after_bind(); });
    d->dialogThread = std::thread([this] { d->dialog->listen_after_bind(); });
    while (!d->graph->is_running() || !d->dialog->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TGraphSim::Stop()
{
    if (d->graph)
        d->graph->stop();
    if (d->dialog)
        d->dialog->stop();
    if (d->graphThread.joinable())
        d->graphThread.join();
    if (d->dialogThread.joinable())
        d->dialogThread.join();
}

QString TGraphSim::GraphUrl() const { return QStringLiteral("https://127.0.0.1:%1/").arg(d->graphPort); }
QString TGraphSim::DialogUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(d->dialogPort); }
QString TGraphSim::RedirectUrl() const { return DialogUrl() + QStringLiteral("facebook.aspx"); }
QString TGraphSim::FilesUrl() const { return GraphUrl() + QStringLiteral("files/"); }

QList<TGraphSim::TRequest> TGraphSim::Requests() const
{
    std::lock_guard g(d->lock);
    return d->requests;
}

int TGraphSim::CountRequests(const QString& pathPrefix) const
{
    int n = 0;
    for (const TRequest& r : Requests())
        n += r.path.startsWith(pathPrefix) ? 1 : 0;
    return n;
}
