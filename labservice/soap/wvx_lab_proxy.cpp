/*
 * Implements each operation of the laboratory interface as one HTTP POST. The generated methods
 * turn their parameters into a TSoapArgs list, look up their operation's description and hand both
 * to Invoke, which writes the envelope, posts it and reads the answer. SoapResultAs then converts
 * that value to the method's return type.
 */
#include "labservice/soap/wvx_lab_proxy.h"

#include "foundation/log/log_file.h"
#include "labservice/net/http_client.h"
#include "labservice/soap/soap_envelope.h"

#include <QBuffer>
#include <QElapsedTimer>

TWVXLabServiceProxy::TWVXLabServiceProxy() = default;
TWVXLabServiceProxy::~TWVXLabServiceProxy() = default;

void TWVXLabServiceProxy::SetTimeouts(int connectMs, int receiveMs)
{
    fConnectTimeoutMs = connectMs;
    fReceiveTimeoutMs = receiveMs;
}

TSoapValue TWVXLabServiceProxy::Invoke(const TSoapOperation& op, const TSoapArgs& args)
{
    const TSoapService& service = WVXLabService();
    QByteArray request = TSoapEnvelope::WriteRequest(service, op, args);
    const QString url = CallUrl();
    // Status 0 marks a call that was never sent. The envelope is already written by now, so an
    // error in the arguments comes out before this one.
    if (url.isEmpty())
        throw ESoapHttpError(0, QStringLiteral("no address for the laboratory service"));
    // Created at the first call and then kept, which lets later calls reuse the connection.
    if (!fHttp)
        fHttp = std::make_unique<THttpClient>();
    // Set again on every call, because the virtual getters may return new values after a settings
    // change.
    fHttp->SetConnectionTimeout(CallConnectTimeoutMs());
    fHttp->SetResponseTimeout(CallReceiveTimeoutMs());
    const THttpHeaders headers{
        {QStringLiteral("Content-Type"), TSoapEnvelope::ContentType()},
        {QStringLiteral("SOAPAction"), QLatin1Char('"') + service.SoapAction(op) + QLatin1Char('"')},
    };
    // The buffer reads from request without copying it, so request must stay alive and unchanged
    // until Post returns.
    QBuffer body(&request);
    body.open(QIODevice::ReadOnly);
    QElapsedTimer clock;
    clock.start();
    // Network failures (ENetClientError) go to the caller unchanged.
    const THttpResponse response = fHttp->Post(url, headers, &body);
    LogDebugFmt(QStringLiteral("WVXLabService.%s: status %d, %d bytes sent, %d received in %d ms"),
                {op.name, response.StatusCode(), int(request.size()), int(response.Body().size()),
                 int(clock.elapsed())});
    const QString contentType = response.HeaderValue(QStringLiteral("Content-Type"));
    if (response.StatusCode() != 200) {
        // SOAP 1.1 sends faults with status 500; any other refusal is the transport's.
        if (auto fault = TSoapEnvelope::ReadFault(response.Body(), contentType))
            throw *fault;
        throw ESoapHttpError(response.StatusCode(), response.StatusText());
    }
    return TSoapEnvelope::ReadResponse(service, op, response.Body(), contentType);
}

// Each argument macro ends with its own comma. A braced list accepts a trailing comma, so
// operations with no requester or no parameters need no special case.
#define LC_WVX_REQ_ARG_REQ SoapArg(demandeur),
#define LC_WVX_REQ_ARG_NOREQ
#define LC_WVX_ARG(i, K, n) SoapArg(n),
// Defines one method per table row. The arguments must follow the order of the operation's params,
// requester first, as WVXLabService builds them.
#define LC_WVX_OP(Name, Req, Result, ...)                                                               \
    LC_WVX_RT_##Result TWVXLabServiceProxy::Name(LC_WVX_SIGNATURE(Req, __VA_ARGS__))                    \
    {                                                                                                   \
        const TSoapArgs args{LC_WVX_REQ_ARG_##Req LC_WVX_EACH(LC_WVX_ARG, __VA_ARGS__)};                \
        return SoapResultAs<LC_WVX_RT_##Result>(Invoke(WVXLabOperation(TWVXLabOp::Name), args));        \
    }
#include "labservice/soap/wvx_lab_expand.h"
