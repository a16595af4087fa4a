#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class IWebSvcInfo;
class TNetTransfer;

// How catalogue pictures are fetched, learned once per run: 0 not yet
// known, 1 the HTTP file transfer works, 2 through the web service.
enum TPictureLoadMode : int { plmUnknown = 0, plmHttp = 1, plmWebSvc = 2 };

// Fetches catalogue pictures from the laboratory for the calling queue: by
// the shop's HTTP file transfer when it has one, falling back to the web
// service when HTTP fails before it ever worked.
class TBaseLoadCtx
{
public:
    explicit TBaseLoadCtx(IWebSvcInfo* webSvcInfo);
    virtual ~TBaseLoadCtx();
    TBaseLoadCtx(const TBaseLoadCtx&) = delete;
    TBaseLoadCtx& operator=(const TBaseLoadCtx&) = delete;

    TNetTransfer* NetTransfer() const { return fNetTransfer.get(); }
    // Both modes back to unknown (the end of the program, and tests).
    static void ModesReset();

protected:
    QByteArray load(std::atomic<int>& mode, const QString& serverPath, const QString& retryLog,
                    const std::function<QByteArray()>& webSvc);

    IWebSvcInfo* fMain;
    std::unique_ptr<TNetTransfer> fNetTransfer;
};

class TScrapLoadCtx : public TBaseLoadCtx
{
public:
    explicit TScrapLoadCtx(IWebSvcInfo* webSvcInfo);
    // Raises for a name that is not a plain file name.
    QByteArray LoadScrapBytes(const QString& scrapId);
    static TPictureLoadMode Mode();
};

class TVisualLoadCtx : public TBaseLoadCtx
{
public:
    explicit TVisualLoadCtx(IWebSvcInfo* webSvcInfo);
    QByteArray LoadVisualBytes(qint32 id);
    static TPictureLoadMode Mode();
};
