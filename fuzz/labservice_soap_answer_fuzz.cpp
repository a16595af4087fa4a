// Any bytes as the laboratory's answer to one of the station's operations (the
// first byte picks it and the answer's content type), and as a request the
// simulator reads. What must hold
// for every input: no crash, leak or undefined behaviour; only the SOAP
// binding's own errors (a fault or an answer that does not convert) escape;
// a fault that ReadFault finds is the one ReadResponse raises; an answer that
// was read writes an answer that reads back to the same text.
#include "labservice/soap/soap_envelope.h"
#include "labservice/soap/wvx_lab_service.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>

namespace {

[[noreturn]] void Fail(const char* what, const QString& a = {}, const QString& b = {})
{
    std::fprintf(stderr, "%s\n--- first:\n%s\n--- second:\n%s\n", what, qPrintable(a), qPrintable(b));
    std::abort();
}

// The writer's view of a value that was read.
TSoapArg ArgOf(const TSoapValue& value)
{
    return std::visit(
        [](const auto& v) -> TSoapArg {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::unique_ptr<TXSDateTime>>
                          || std::is_same_v<V, std::unique_ptr<TRttiObject>>)
                return v.get();
            else if constexpr (std::is_same_v<V, std::vector<std::unique_ptr<TRttiObject>>>)
                return SoapArg(v);
            else
                return v;
        },
        value);
}

// Runs read, which may refuse with one of the binding's errors only.
template <class F>
void ReadOrRefuse(const char* what, F&& read)
{
    try {
        read();
    } catch (const ESoapFault&) {
    } catch (const ESoapConvertError&) {
    } catch (const std::exception& e) {
        Fail(what, QString::fromUtf8(e.what()));
    }
}

void ReadAnswer(const TSoapOperation& op, const QByteArray& body, const QString& contentType)
{
    const TSoapService& service = WVXLabService();
    std::optional<ESoapFault> fault;
    // The client asks it of every refused call, so it answers and never raises.
    try {
        fault = TSoapEnvelope::ReadFault(body, contentType);
    } catch (const std::exception& e) {
        Fail("ReadFault raised", QString::fromUtf8(e.what()));
    }

    TSoapValue value;
    try {
        value = TSoapEnvelope::ReadResponse(service, op, body, contentType);
    } catch (const ESoapFault& f) {
        if (!fault || f.FaultCode() != fault->FaultCode() || f.FaultString() != fault->FaultString()
            || f.FaultDetail() != fault->FaultDetail())
            Fail("ReadResponse raised another fault than ReadFault found", f.FaultString(),
                 fault ? fault->FaultString() : QStringLiteral("(none)"));
        return;
    } catch (const ESoapConvertError&) {
        if (fault)
            Fail("a fault envelope did not read as its fault", fault->FaultString());
        return;
    } catch (const std::exception& e) {
        Fail("ReadResponse raised an error of another kind", QString::fromUtf8(e.what()));
    }
    if (fault)
        Fail("a fault envelope read as an answer", fault->FaultString());

    QByteArray written;
    try {
        written = TSoapEnvelope::WriteResponse(service, op, ArgOf(value));
    } catch (const std::exception& e) {
        Fail("an answer that was read does not write", QString::fromUtf8(body), QString::fromUtf8(e.what()));
    }
    QByteArray again;
    try {
        const TSoapValue value = TSoapEnvelope::ReadResponse(service, op, written);
        again = TSoapEnvelope::WriteResponse(service, op, ArgOf(value));
    } catch (const std::exception& e) {
        Fail("a written answer does not read back", QString::fromUtf8(written), QString::fromUtf8(e.what()));
    }
    if (again != written)
        Fail("a written answer reads back to another one", QString::fromUtf8(written), QString::fromUtf8(again));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // A byte below the number of operations gives an answer without a content type.
    static const char* const contentTypes[] = {
        "", "text/xml; charset=utf-8", "text/xml; charset=\"ISO-8859-1\"", "text/xml; charset=utf-16",
        "text/xml; charset=x-unknown", "text/xml",
    };
    const auto& ops = WVXLabService().operations;
    const TSoapOperation& op = ops[data[0] % ops.size()];
    const QString contentType = QString::fromLatin1(contentTypes[(data[0] / ops.size()) % std::size(contentTypes)]);
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    ReadAnswer(op, body, contentType);
    ReadOrRefuse("ReadRequest raised an error of another kind",
                 [&] { TSoapEnvelope::ReadRequest(WVXLabService(), body, contentType); });
    return 0;
}
