#pragma once

#include "labservice/soap/soap_value.h"
#include "labservice/soap/wvx_lab_service.h"

#include <QString>
#include <memory>

class THttpClient;

// The SOAP-over-HTTP proxy of the laboratory service: every operation is one
// POST of a SOAP 1.1 envelope to the service address. It keeps one HTTP
// client, so consecutive calls reuse the connection. One thread at a time
// (the worker queue that owns it); it never retries and never changes its
// address by itself.
class TWVXLabServiceProxy : public IWVXLabService
{
public:
    TWVXLabServiceProxy();
    ~TWVXLabServiceProxy() override;
    TWVXLabServiceProxy(const TWVXLabServiceProxy&) = delete;
    TWVXLabServiceProxy& operator=(const TWVXLabServiceProxy&) = delete;

    // The proxy's settings; a change takes effect at the next call.
    void SetUrl(const QString& url) { fUrl = url; }
    const QString& Url() const { return fUrl; }
    void SetTimeouts(int connectMs, int receiveMs);
    int ConnectTimeoutMs() const { return fConnectTimeoutMs; }
    int ReceiveTimeoutMs() const { return fReceiveTimeoutMs; }

    // One call: the request written, posted, the answer read. Raises the
    // network errors, ESoapHttpError, ESoapFault or ESoapConvertError.
    TSoapValue Invoke(const TSoapOperation& op, const TSoapArgs& args);

#define LC_WVX_OP(Name, Req, Result, ...) \
    LC_WVX_RT_##Result Name(LC_WVX_SIGNATURE(Req, __VA_ARGS__)) override;
#include "labservice/soap/wvx_lab_expand.h"

protected:
    // The address and time-outs in force for the next call; the worker
    // queue's client object supplies its own.
    virtual QString CallUrl() const { return fUrl; }
    virtual int CallConnectTimeoutMs() const { return fConnectTimeoutMs; }
    virtual int CallReceiveTimeoutMs() const { return fReceiveTimeoutMs; }

private:
    QString fUrl;
    int fConnectTimeoutMs = 300000;
    int fReceiveTimeoutMs = 300000;
    std::unique_ptr<THttpClient> fHttp;
};
