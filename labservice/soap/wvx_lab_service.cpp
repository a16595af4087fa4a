/*
 * Builds the description of the laboratory service from the operations table: for each operation
 * its name, its parameters and its result type on the wire. The proxy gets an entry through
 * WVXLabOperation and passes it to the envelope code.
 */
#include "labservice/soap/wvx_lab_service.h"

QString WVXLabServiceNamespace()
{
    // The service tooling's placeholder namespace, which the laboratory kept.
    return QStringLiteral("http://tempuri.org/");
}

const TSoapService& WVXLabService()
{
    // Built once, at first use, and never changed afterwards, so references to its operations stay
    // valid.
    static const TSoapService service = [] {
        TSoapService s{QStringLiteral("IWVXLabService"), WVXLabServiceNamespace(), {}};
#define LC_WVX_REQ_PARAM_REQ TSoapParam{QStringLiteral("demandeur"), TSoapType::Record(&Demandeur2::StaticClass)},
#define LC_WVX_REQ_PARAM_NOREQ
// The parameter's identifier in the table becomes its element name, so renaming it there changes
// the request.
#define LC_WVX_PARAM_ENTRY(i, K, n) TSoapParam{QStringLiteral(#n), LC_WVX_ST_##K},
#define LC_WVX_OP(Name, Req, Result, ...)                                                        \
    s.operations.push_back(TSoapOperation{                                                       \
        QStringLiteral(#Name),                                                                   \
        {LC_WVX_REQ_PARAM_##Req LC_WVX_EACH(LC_WVX_PARAM_ENTRY, __VA_ARGS__)},                   \
        LC_WVX_ST_##Result});
#include "labservice/soap/wvx_lab_expand.h"
#undef LC_WVX_PARAM_ENTRY
#undef LC_WVX_REQ_PARAM_REQ
#undef LC_WVX_REQ_PARAM_NOREQ
        return s;
    }();
    return service;
}

const TSoapOperation& WVXLabOperation(TWVXLabOp op)
{
    // The enumerator's value is the index, unchecked: TWVXLabOp must start at 0 and follow the
    // table's order.
    return WVXLabService().operations[size_t(op)];
}
