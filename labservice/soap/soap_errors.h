#pragma once

#include "foundation/texts/exceptions.h"
#include "labservice/net/net_http.h"

#include <QString>

// The laboratory answered with a SOAP fault: its text is the message.
class ESoapFault : public Exception
{
public:
    ESoapFault(const QString& faultCode, const QString& faultString, const QString& faultActor = {},
               const QString& faultDetail = {});
    QString ClassName() const override { return QStringLiteral("ESoapFault"); }
    const QString& FaultCode() const { return fFaultCode; }
    const QString& FaultString() const { return fFaultString; }
    const QString& FaultActor() const { return fFaultActor; }
    // The detail element's content as XML text; empty when there is none.
    const QString& FaultDetail() const { return fFaultDetail; }

private:
    QString fFaultCode;
    QString fFaultString;
    QString fFaultActor;
    QString fFaultDetail;
};

// An envelope that cannot be read as the registered types: not XML, cut
// short, the wrong elements, a value that does not convert. Nothing read
// from such an envelope is handed on.
LC_EXCEPTION_CLASS(ESoapConvertError, Exception);

// An answer with an HTTP status other than 200 that carries no fault: a
// transport failure, one of the network errors TNetTransfer::isNetError
// counts (the laboratory cannot be reached), not a refusal by the service.
class ESoapHttpError : public ENetHttp
{
public:
    ESoapHttpError(int statusCode, const QString& statusText);
    QString ClassName() const override { return QStringLiteral("ESoapHttpError"); }
    int StatusCode() const { return fStatusCode; }

private:
    int fStatusCode;
};
