#include "labservice/soap/soap_envelope.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

QString decodeBody(const QByteArray& body, const QString& contentType)
{
    static const QRegularExpression charsetRe(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto m = charsetRe.match(contentType);
    const QString charset = m.hasMatch() ? m.captured(1) : QStringLiteral("utf-8");
    QStringDecoder decoder(charset.toLatin1().constData());
    if (!decoder.isValid())
        throw ESoapConvertError(QStringLiteral("The answer's character set %1 is not supported").arg(charset));
    QString text = decoder.decode(body);
    if (decoder.hasError())
        throw ESoapConvertError(QStringLiteral("The answer is not valid %1 text").arg(charset));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

TqrxRef<TqrxDOMDocument> parse(const QByteArray& body, const QString& contentType)
{
    if (body.isEmpty())
        throw ESoapConvertError(QStringLiteral("The answer is empty"));
    TqrxRef<TqrxDOMDocument> doc = TqrxDOMDocument::Create();
    if (!doc->loadxml(decodeBody(body, contentType))) {
        const TqrxParseErrorInfo& err = doc->parseError();
        throw ESoapConvertError(QStringLiteral("The envelope is not well-formed XML (line %1, column %2): %3")
                                    .arg(err.line)
                                    .arg(err.linePos)
                                    .arg(err.reason));
    }
    return doc;
}

bool isEnvelopeElement(TqrxDOMElement* e, QStringView localName)
{
    return e && e->localName() == localName && e->namespaceURI() == SoapEnvelopeNamespace();
}

// The first element inside the envelope's body.
TqrxDOMElement* bodyContent(TqrxDOMDocument* doc)
{
    TqrxDOMElement* env = doc->documentElementRaw();
    if (!isEnvelopeElement(env, u"Envelope"))
        throw ESoapConvertError(QStringLiteral("The answer is no SOAP 1.1 envelope"));
    TqrxDOMElement* body = nullptr;
    for (int i = 0; i < env->childCount() && !body; ++i) {
        TqrxDOMElement* e = qrxAsElement(env->childAt(i));
        if (isEnvelopeElement(e, u"Body"))
            body = e;
    }
    if (!body)
        throw ESoapConvertError(QStringLiteral("The envelope has no body"));
    TqrxDOMElement* content = TSoapReader::FirstChildElement(body);
    if (!content)
        throw ESoapConvertError(QStringLiteral("The envelope's body is empty"));
    return content;
}

QString childText(TqrxDOMElement* e, QStringView name)
{
    TqrxDOMElement* c = TSoapReader::Child(e, name);
    return c ? TSoapReader::TextOf(c) : QString();
}

ESoapFault readFault(TqrxDOMElement* fault)
{
    TqrxDOMElement* detail = TSoapReader::Child(fault, u"detail");
    return ESoapFault(childText(fault, u"faultcode").trimmed(), childText(fault, u"faultstring"),
                      childText(fault, u"faultactor"), detail ? detail->xml() : QString());
}

struct TEnvelopeBuild
{
    TqrxRef<TqrxDOMDocument> doc = TqrxDOMDocument::Create();
    TSoapWriter writer{doc};
    TqrxRef<TqrxDOMElement> body;

    TEnvelopeBuild()
    {
        doc->setVersion(QStringLiteral("1.0"));
        doc->setEncoding(QStringLiteral("utf-8"));
        TqrxRef<TqrxDOMElement> env = writer.AddElement(nullptr, SoapEnvelopeNamespace(), QStringLiteral("Envelope"));
        writer.DeclarePrefixes(env);
        doc->setDocumentElement(env);
        body = writer.AddElement(env, SoapEnvelopeNamespace(), QStringLiteral("Body"));
    }

    QByteArray Bytes()
    {
        TqrxDomToXmlParser out;
        return out.writeToString(doc).toUtf8();
    }
};

} // namespace

ESoapFault::ESoapFault(const QString& faultCode, const QString& faultString, const QString& faultActor,
                       const QString& faultDetail)
    : Exception(faultString.isEmpty() ? faultCode : faultString), fFaultCode(faultCode), fFaultString(faultString),
      fFaultActor(faultActor), fFaultDetail(faultDetail)
{
}

ESoapHttpError::ESoapHttpError(int statusCode, const QString& statusText)
    : ENetHttp(QStringLiteral("SOAP request has failed:\nError status: %1 - %2").arg(statusCode).arg(statusText),
               statusText),
      fStatusCode(statusCode)
{
}

void soap_detail::ThrowValueKind(const char* expected)
{
    throw ESoapConvertError(QStringLiteral("The answer holds no %1").arg(QLatin1String(expected)));
}

QByteArray TSoapEnvelope::WriteRequest(const TSoapService& service, const TSoapOperation& op, const TSoapArgs& args)
{
    if (args.size() != op.params.size())
        throw ESoapConvertError(
            QStringLiteral("%1: %2 arguments for %3 parameters").arg(op.name).arg(args.size()).arg(op.params.size()));
    TEnvelopeBuild b;
    TqrxRef<TqrxDOMElement> call = b.writer.AddElement(b.body, service.targetNamespace, op.name);
    for (size_t i = 0; i < args.size(); ++i)
        b.writer.AddValue(call, service.targetNamespace, op.params[i].name, op.params[i].type, args[i]);
    return b.Bytes();
}

QByteArray TSoapEnvelope::WriteResponse(const TSoapService& service, const TSoapOperation& op, const TSoapArg& result)
{
    TEnvelopeBuild b;
    TqrxRef<TqrxDOMElement> answer = b.writer.AddElement(b.body, service.targetNamespace, op.ResponseName());
    if (op.result.kind != TSoapKind::None)
        b.writer.AddValue(answer, service.targetNamespace, op.ResultName(), op.result, result);
    return b.Bytes();
}

QByteArray TSoapEnvelope::WriteFault(const QString& faultCode, const QString& faultString, const QString& detail)
{
    TEnvelopeBuild b;
    TqrxRef<TqrxDOMElement> fault = b.writer.AddElement(b.body, SoapEnvelopeNamespace(), QStringLiteral("Fault"));
    b.writer.AddValue(fault, {}, QStringLiteral("faultcode"), TSoapType::String(), faultCode);
    b.writer.AddValue(fault, {}, QStringLiteral("faultstring"), TSoapType::String(), faultString);
    if (!detail.isEmpty())
        b.writer.AddValue(fault, {}, QStringLiteral("detail"), TSoapType::String(), detail);
    return b.Bytes();
}

TSoapValue TSoapEnvelope::ReadResponse(const TSoapService& service, const TSoapOperation& op, const QByteArray& body,
                                       const QString& contentType)
{
    TqrxRef<TqrxDOMDocument> doc = parse(body, contentType);
    TqrxDOMElement* answer = bodyContent(doc);
    if (isEnvelopeElement(answer, u"Fault"))
        throw readFault(answer);
    if (answer->localName() != op.ResponseName() || answer->namespaceURI() != service.targetNamespace)
        throw ESoapConvertError(QStringLiteral("The answer is %1, not %2").arg(answer->localName(), op.ResponseName()));
    if (op.result.kind == TSoapKind::None)
        return std::monostate();
    TqrxDOMElement* result = TSoapReader::Child(answer, op.ResultName());
    return result ? TSoapReader::ReadValue(result, op.result) : TSoapValue();
}

TSoapEnvelope::TRequest TSoapEnvelope::ReadRequest(const TSoapService& service, const QByteArray& body,
                                                    const QString& contentType)
{
    TqrxRef<TqrxDOMDocument> doc = parse(body, contentType);
    TqrxDOMElement* call = bodyContent(doc);
    TRequest request;
    request.op = call->namespaceURI() == service.targetNamespace ? service.Find(call->localName()) : nullptr;
    if (!request.op)
        throw ESoapFault(QStringLiteral("s:Client"),
                         QStringLiteral("The service has no operation %1").arg(call->localName()));
    for (const TSoapParam& p : request.op->params) {
        TqrxDOMElement* e = TSoapReader::Child(call, p.name);
        request.args.push_back(e ? TSoapReader::ReadValue(e, p.type) : TSoapValue());
    }
    return request;
}

std::optional<ESoapFault> TSoapEnvelope::ReadFault(const QByteArray& body, const QString& contentType)
{
    try {
        TqrxRef<TqrxDOMDocument> doc = parse(body, contentType);
        TqrxDOMElement* content = bodyContent(doc);
        if (isEnvelopeElement(content, u"Fault"))
            return readFault(content);
    } catch (const ESoapConvertError&) {
    }
    return std::nullopt;
}
