/*
 * Turns a posted SOAP message into a call on the laboratory service and the outcome into an HTTP
 * answer. Register installs a route whose handler gathers the body up to the limit, then hands
 * headers and body to Handle, which parses the message, compares the action header with the
 * operation found and dispatches on the operation's id. Standard exceptions thrown while parsing
 * or calling become fault bodies in Handle, so statuses for failed calls are decided there. The
 * route captures the page, and the page only refers to the service, so both must outlive the
 * route's use.
 */
#include "tools/labsim/sim/lab_service_page.h"

#include "labservice/soap/soap_envelope.h"
#include "labservice/soap/wvx_lab_service.h"

#include <QDebug>

namespace {

// Writes what the call answers; an operation without result answers an
// empty response element.
template <class F>
QByteArray answer(const TSoapOperation& op, F&& call)
{
    // A void call has no value to store, so the choice has to be made while compiling: with a
    // plain if the other branch would not compile for such an operation.
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        return TSoapEnvelope::WriteResponse(WVXLabService(), op, TSoapArg());
    } else {
        const auto result = call();
        return TSoapEnvelope::WriteResponse(WVXLabService(), op, SoapArg(result));
    }
}

// The cases are generated, one for each operation the expansion header lists through LC_WVX_OP.
// The arguments are moved out of args, so the caller must not read them afterwards.
QByteArray dispatch(IWVXLabService& service, TWVXLabOp id, TSoapValues& args)
{
    const TSoapOperation& op = WVXLabOperation(id);
    switch (id) {
// The requester, where there is one, is the first argument. The TSoapParamOf temporaries last
// until the end of the full call expression, so what get() yields stays valid while the service
// runs.
#define LC_WVX_REQ_VAL_REQ TSoapParamOf<const Demandeur2*>(std::move(args[0])).get()
#define LC_WVX_REQ_VAL_NOREQ
// ofs skips the requester: with one, declared parameter 0 is read from args[1]. The comma leads
// because a parameter follows the requester; GetVersion, with neither, leaves the parentheses
// empty.
#define LC_WVX_PARAM_VAL(i, K, n) , TSoapParamOf<LC_WVX_PT_##K>(std::move(args[ofs + i])).get()
#define LC_WVX_OP(Name, Req, Result, ...)                                                                    \
    case TWVXLabOp::Name: {                                                                                  \
        [[maybe_unused]] constexpr size_t ofs = LC_WVX_REQ_COUNT_##Req;                                      \
        return answer(op, [&] {                                                                              \
            return service.Name(LC_WVX_REQ_VAL_##Req LC_WVX_EACH(LC_WVX_PARAM_VAL, __VA_ARGS__));           \
        });                                                                                                  \
    }
#include "labservice/soap/wvx_lab_expand.h"
#undef LC_WVX_PARAM_VAL
#undef LC_WVX_REQ_VAL_REQ
#undef LC_WVX_REQ_VAL_NOREQ
    }
    // Reached only for an id that has no generated case, since a case returns or throws.
    throw ESoapFault(QStringLiteral("s:Client"), QStringLiteral("Unknown operation"));
}

std::string faultBody(const QString& code, const QString& text)
{
    return TSoapEnvelope::WriteFault(code, text).toStdString();
}

} // namespace

TLabSimLabServicePage::TLabSimLabServicePage(IWVXLabService& service, std::string path)
    : fService(service), fPath(std::move(path))
{
}

std::string TLabSimLabServicePage::OperationOf(const httplib::Request& req)
{
    return OperationOfAction(req.get_header_value("SOAPAction"));
}

std::string TLabSimLabServicePage::OperationOfAction(std::string action)
{
    // A lone quote is left as it is, since it cannot be both the opening and the closing one.
    if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
        action = action.substr(1, action.size() - 2);
    // Quoted or not, "a/b/GetVersion" gives GetVersion; a name without slash is returned whole,
    // and one ending in a slash gives an empty string.
    const size_t slash = action.rfind('/');
    return slash == std::string::npos ? action : action.substr(slash + 1);
}

void TLabSimLabServicePage::Register(TLabSimServer& server)
{
    server.Route(
        "POST", fPath,
        [this](TLabSimExchange& ex) {
            std::string body;
            bool tooLarge = false;
            // Past the limit the rest is read and dropped, so that the client
            // gets its answer and the connection stays in step.
            const bool whole = !ex.content || (*ex.content)([&](const char* data, size_t size) {
                    // The limit itself is still accepted: with a limit of 10, pieces of 6 and 4
                    // bytes pass, 6 and 5 do not.
                    if (!tooLarge && body.size() + size <= fBodyLimit) {
                        body.append(data, size);
                    } else if (!tooLarge) {
                        tooLarge = true;
                        // Swapping with a temporary gives the memory back at once; clear() could
                        // keep it for the rest of the transfer.
                        std::string().swap(body);
                    }
                    return true;
                });
            // Tested before whole, so that an oversized message is answered 413 even when its
            // transfer also broke off.
            if (tooLarge) {
                ex.res.status = 413;
                ex.res.set_content(
                    faultBody(QStringLiteral("s:Client"),
                              QStringLiteral("The message is larger than the service accepts (%1 bytes)")
                                  .arg(qulonglong(fBodyLimit))),
                    TSoapEnvelope::ContentType().toStdString());
                return;
            }
            if (!whole) {
                ex.res.status = 400;
                ex.res.set_content(faultBody(QStringLiteral("s:Client"), QStringLiteral("The message is incomplete")),
                                   TSoapEnvelope::ContentType().toStdString());
                return;
            }
            const TAnswer a = Handle(ex.req.get_header_value("SOAPAction"), ex.req.get_header_value("Content-Type"),
                                     body);
            ex.res.status = a.status;
            ex.res.set_content(a.body, TSoapEnvelope::ContentType().toStdString());
        },
        OperationOf);
}

// Works on plain strings, without a connection. The action can only be checked after parsing,
// because the expected value is derived from the operation found in the body.
TLabSimLabServicePage::TAnswer TLabSimLabServicePage::Handle(const std::string& soapAction,
                                                             const std::string& contentType, const std::string& body)
{
    const QString type = QString::fromStdString(contentType);
    // Only the beginning is compared, so "text/xml; charset=utf-8" passes, in either letter case.
    if (!type.startsWith(QStringLiteral("text/xml"), Qt::CaseInsensitive))
        return {415, faultBody(QStringLiteral("s:Client"),
                               QStringLiteral("Cannot process the message: content type %1 is not text/xml").arg(type))};
    try {
        TSoapEnvelope::TRequest request =
            TSoapEnvelope::ReadRequest(WVXLabService(), QByteArray::fromStdString(body), type);
        // The quotes belong to the expected value and the comparison is exact: an action sent
        // without them is refused.
        const QString expected = QLatin1Char('"') + WVXLabService().SoapAction(*request.op) + QLatin1Char('"');
        if (QString::fromStdString(soapAction) != expected)
            throw ESoapFault(QStringLiteral("s:Client"),
                             QStringLiteral("The SOAP action %1 does not match the operation %2")
                                 .arg(QString::fromStdString(soapAction), request.op->name));
        // op points into the operations table, so the distance from its start is the operation's
        // index. The TWVXLabOp values must therefore keep the table's order.
        const auto index = TWVXLabOp(request.op - WVXLabService().operations.data());
        return {200, dispatch(fService, index, request.args).toStdString()};
    } catch (const ESoapFault& f) {
        // Caught ahead of std::exception, so that a refusal keeps its own code and text instead of
        // becoming an internal error.
        return {500, faultBody(f.FaultCode(), f.FaultString())};
    } catch (const ESoapConvertError& e) {
        return {500, faultBody(QStringLiteral("s:Client"), e.Message())};
    } catch (const std::exception& e) {
        // The details name the shop's files: they go to the simulator's log only.
        qWarning("labsim: %s: %s", OperationOfAction(soapAction).c_str(), e.what());
        const std::string reason = LabSimErrorText(e);
        return {500, faultBody(QStringLiteral("s:Server"),
                               reason.empty() ? QStringLiteral("Internal error")
                                              : QStringLiteral("Internal error: ") + QString::fromStdString(reason))};
    }
}
