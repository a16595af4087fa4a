#pragma once

#include "labservice/soap/soap_codec.h"
#include "labservice/soap/soap_errors.h"

#include <QByteArray>
#include <optional>

// SOAP 1.1 envelopes of a document/literal service, written with the
// station's XML writer and read with its document builder, in UTF-8.
//
// Request: Body / operation element (target namespace) / one element per
// parameter in declaration order. Answer: Body / "NameResponse" /
// "NameResult". A fault: Body / Fault with faultcode, faultstring, and
// optionally faultactor and detail.
class TSoapEnvelope
{
public:
    static QByteArray WriteRequest(const TSoapService& service, const TSoapOperation& op, const TSoapArgs& args);
    static QByteArray WriteResponse(const TSoapService& service, const TSoapOperation& op, const TSoapArg& result);
    // faultCode is a qualified name in the envelope's namespace ("s:Client").
    static QByteArray WriteFault(const QString& faultCode, const QString& faultString, const QString& detail = {});

    // The operation's result. Raises ESoapFault for a fault envelope and
    // ESoapConvertError for anything else that is not its answer: text that
    // is not XML or cut short, another envelope, another operation's answer,
    // a value that does not convert. A missing or nil result element gives
    // the type's empty value.
    static TSoapValue ReadResponse(const TSoapService& service, const TSoapOperation& op, const QByteArray& body,
                                   const QString& contentType = {});

    struct TRequest
    {
        const TSoapOperation* op = nullptr;
        TSoapValues args; // one per parameter, in declaration order
    };
    // A request of one of the service's operations. Raises ESoapConvertError
    // when it cannot be read, ESoapFault ("s:Client") for an operation the
    // service does not have.
    static TRequest ReadRequest(const TSoapService& service, const QByteArray& body, const QString& contentType = {});

    // The fault the body carries, if it is a readable fault envelope.
    static std::optional<ESoapFault> ReadFault(const QByteArray& body, const QString& contentType = {});

    static QString ContentType() { return QStringLiteral("text/xml; charset=utf-8"); }
};
