/*
 * Fetches the bytes of catalogue pictures, by HTTP where the shop's record names an HTTP server
 * and otherwise through the web service. Building a context picks the transfer from that record; a
 * picture then goes through one common routine that tries the current way and notes in a mode what
 * it learned. There is one mode for decorating and one for product pictures, both shared by the
 * contexts of the whole process, so a new context starts with what an earlier one found out.
 */
#include "catalog/pictures/picture_load_ctx.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/web_svc_info.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "labservice/net/net_transfer.h"
#include "labservice/soap/wvx_lab_service.h"

#include <functional>

namespace {

std::atomic<int> gScrapMode{plmUnknown};
std::atomic<int> gVisualMode{plmUnknown};

bool isHttp(const QString& proto)
{
    return proto.compare(u"HTTP", Qt::CaseInsensitive) == 0 || proto.compare(u"HTTPS", Qt::CaseInsensitive) == 0;
}

} // namespace

TBaseLoadCtx::TBaseLoadCtx(IWebSvcInfo* webSvcInfo) : fMain(webSvcInfo)
{
    const Photographe2* shop = fMain->GetWebSvcPhotographer();
    if (!shop)
        return;
    // The update server takes precedence as soon as it is named: when its protocol is FTP, the
    // plain server below is not tried even if it speaks HTTP, and fNetTransfer stays null.
    if (!shop->ServeurFtpForUpdate().isEmpty()) {
        if (isHttp(shop->ProtoFtpForUpdate()))
            fNetTransfer = std::make_unique<TNetTransfer>(shop->ProtoFtpForUpdate(), shop->ServeurFtpForUpdate(),
                                                          shop->LoginFtpForUpdate(), shop->PasswordFtpForUpdate());
    } else if (!shop->ServeurFtpOrHttp().isEmpty() && isHttp(shop->ProtoFtp())) {
        fNetTransfer = std::make_unique<TNetTransfer>(shop->ProtoFtp(), shop->ServeurFtpOrHttp(), shop->LoginFtp(),
                                                      shop->PasswordFtp());
    }
}

TBaseLoadCtx::~TBaseLoadCtx() = default;

void TBaseLoadCtx::ModesReset()
{
    gScrapMode = plmUnknown;
    gVisualMode = plmUnknown;
}

QByteArray TBaseLoadCtx::load(std::atomic<int>& mode, const QString& serverPath, const QString& retryLog,
                              const std::function<QByteArray()>& webSvc)
{
    bool retry = false;
    if (mode != plmWebSvc && fNetTransfer) {
        try {
            QByteArray bytes = fNetTransfer->DownloadBytes(serverPath);
            mode = plmHttp;
            return bytes;
        } catch (const ECancel&) {
            // A cancel must not count as an HTTP failure, or it would switch the mode and start a
            // second fetch.
            throw;
        } catch (const std::exception& ex) {
            // Only a first failure may switch: from plmUnknown the exchange stores plmWebSvc and
            // the web service gets its turn; from plmHttp the exchange fails and the HTTP error
            // goes to the caller.
            int unknown = plmUnknown;
            // Once HTTP has worked, its failures are real errors.
            if (!mode.compare_exchange_strong(unknown, plmWebSvc))
                throw;
            LogWarn(retryLog, ex);
            retry = true;
        }
    }
    try {
        return webSvc();
    } catch (...) {
        // A failed retry leaves the way open to learn again.
        int webSvcMode = plmWebSvc;
        // Undone only if this call made the switch and the mode still is plmWebSvc; a failure in
        // settled web-service mode changes nothing.
        if (retry)
            mode.compare_exchange_strong(webSvcMode, plmUnknown);
        throw;
    }
}

// ---- decorating pictures

TScrapLoadCtx::TScrapLoadCtx(IWebSvcInfo* webSvcInfo) : TBaseLoadCtx(webSvcInfo)
{
    if (!fNetTransfer)
        gScrapMode = plmWebSvc;
}

TPictureLoadMode TScrapLoadCtx::Mode() { return TPictureLoadMode(gScrapMode.load()); }

QByteArray TScrapLoadCtx::LoadScrapBytes(const QString& scrapId)
{
    // The name comes from the laboratory and names a file on both sides.
    if (!TConfig::IsPlainFileName(scrapId))
        throw EArgumentException(QStringLiteral("scrap name refused: ") + scrapId);
    return load(gScrapMode, QStringLiteral("resource/ScrapPictures/") + scrapId,
                QStringLiteral("TScrapLoadCtx.LoadScrapBytes(%1)/retry on websvc mode").arg(scrapId), [&] {
                    std::unique_ptr<VignetteDeco2> v =
                        fMain->GetWebSvcWVX()->GetVignetteDeco(fMain->GetWebSvcAsker(), scrapId);
                    if (!v)
                        throw Exception(QStringLiteral("no decorating picture: ") + scrapId);
                    // The lambda returns its QByteArray by value, so the bytes outlive v, which is
                    // freed here.
                    return v->Image();
                });
}

// ---- product pictures

TVisualLoadCtx::TVisualLoadCtx(IWebSvcInfo* webSvcInfo) : TBaseLoadCtx(webSvcInfo)
{
    if (!fNetTransfer)
        gVisualMode = plmWebSvc;
}

TPictureLoadMode TVisualLoadCtx::Mode() { return TPictureLoadMode(gVisualMode.load()); }

QByteArray TVisualLoadCtx::LoadVisualBytes(qint32 id)
{
    return load(gVisualMode, QStringLiteral("resource/Pictures/%1.jpg").arg(id),
                QStringLiteral("TVisualLoadCtx.LoadVisualBytes(%1)/retry on websvc mode").arg(id), [&] {
                    std::unique_ptr<Vignette2> v = fMain->GetWebSvcWVX()->GetVignette(fMain->GetWebSvcAsker(), id);
                    if (!v)
                        throw Exception(QStringLiteral("no product picture: %1").arg(id));
                    return v->Image();
                });
}
