#pragma once

#include "labservice/contract/records.h"
#include "labservice/soap/soap_types.h"

#include <QString>
#include <memory>

// The laboratory service as the station calls it: one request per call,
// blocking until the answer has been read. Only worker queues call it, each
// through its own proxy. Records passed in stay the caller's; records
// answered belong to the caller. A transport failure raises one of the
// network errors (ENetClientError, ESoapHttpError: TNetTransfer::isNetError
// is true), a refusal of the service an ESoapFault, an answer that cannot be
// read an ESoapConvertError.
class IWVXLabService
{
public:
    virtual ~IWVXLabService() = default;

#define LC_WVX_OP(Name, Req, Result, ...) \
    virtual LC_WVX_RT_##Result Name(LC_WVX_SIGNATURE(Req, __VA_ARGS__)) = 0;
#include "labservice/soap/wvx_lab_expand.h"
};

// The operations in table order.
enum class TWVXLabOp {
#define LC_WVX_OP(Name, ...) Name,
#include "labservice/soap/wvx_lab_expand.h"
};

// The service's description: target namespace, SOAP actions, operations and
// their parameters. Built once; the proxy and the simulator read it.
const TSoapService& WVXLabService();
const TSoapOperation& WVXLabOperation(TWVXLabOp op);

QString WVXLabServiceNamespace();
