// Any bytes, read by the XML parser and document builder as a byte stream,
// as one string and as the same string in pieces. What must hold for every
// input: no crash, leak or undefined behaviour; the same outcome, error and
// tree whole or in pieces; and a document that loaded writes text that loads.
#include "xml/dom.h"
#include "xml/testsupport/xml_test_support.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

class PieceBuilder : public TqrxXmlToDomParser
{
public:
    bool Load(TqrxDOMDocument* doc, QStringView text, std::uint32_t cut, TqrxParseErrorInfo& info)
    {
        parseErrorClear(info);
        try {
            parseStart(doc);
            try {
                qsizetype pos = 0;
                while (pos < text.size()) {
                    const qsizetype len = 1 + (cut % 13);
                    cut = cut * 1103515245u + 12345u;
                    parseText(text.mid(pos, len));
                    pos += len;
                }
            } catch (...) {
                fInParseError = true;
                parseEnd(doc);
                throw;
            }
            parseEnd(doc);
            return true;
        } catch (const std::exception& e) {
            parseErrorFill(info, e);
            return false;
        }
    }
};

[[noreturn]] void Fail(const char* what, const QString& a, const QString& b)
{
    std::fprintf(stderr, "%s\n--- whole:\n%s\n--- other:\n%s\n", what, qPrintable(a), qPrintable(b));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    auto fromStream = TqrxDOMDocument::Create();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (fromStream->loadFromStream(buffer))
        fromStream->xml();

    const QString text = QString::fromUtf8(bytes);
    auto whole = TqrxDOMDocument::Create();
    const bool ok = whole->loadxml(text);
    const TqrxParseErrorInfo& e1 = whole->parseError();

    auto pieces = TqrxDOMDocument::Create();
    PieceBuilder builder;
    TqrxParseErrorInfo e2;
    const std::uint32_t cut = size ? data[0] : 0;
    if (builder.Load(pieces, text, cut, e2) != ok || e1.reason != e2.reason || e1.filePos != e2.filePos
        || e1.line != e2.line || e1.linePos != e2.linePos)
        Fail("outcome differs in pieces", e1.reason + QStringLiteral(" @%1").arg(e1.filePos),
             e2.reason + QStringLiteral(" @%1").arg(e2.filePos));
    if (DumpTree(whole) != DumpTree(pieces))
        Fail("tree differs in pieces", DumpTree(whole), DumpTree(pieces));

    if (ok) {
        const QString written = whole->xml();
        auto again = TqrxDOMDocument::Create();
        if (!again->loadxml(written))
            Fail("written text does not load", written, again->parseError().reason);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        whole->saveToStream(out);
        out.close();
        out.open(QIODevice::ReadOnly);
        auto reread = TqrxDOMDocument::Create();
        if (!reread->loadFromStream(out))
            Fail("saved bytes do not load", written, reread->parseError().reason);
    }

    auto plain = TqrxDOMDocument::Create();
    plain->setManageNamespaces(false);
    if (plain->loadxml(text))
        plain->xml();
    return 0;
}
