// Any bytes, read by the XML parser and document builder as a byte stream,
// as one string and as the same string in pieces. What must hold for every
// input: no crash, leak or undefined behaviour; the same outcome, error and
// tree whole or in pieces (a whole piece takes the parser's runs, small
// pieces its character steps); the same for the byte stream against its
// decoded lines in pieces; and a document that loaded writes text that loads.
#include "xml/dom.h"
#include "xml/testsupport/xml_test_support.h"

#include <QBuffer>
#include <QStringDecoder>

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

QString Outcome(bool ok, const TqrxParseErrorInfo& e)
{
    return ok ? QStringLiteral("ok")
              : QStringLiteral("%1 %2: %3 @%4 line %5 col %6")
                    .arg(e.errorCode)
                    .arg(e.errorCodeStr, e.reason)
                    .arg(e.filePos)
                    .arg(e.line)
                    .arg(e.linePos);
}

// The same outcome, tree and written text for the document read whole and
// for the same text in pieces.
void Compare(const char* what, TqrxDOMDocument* whole, bool wholeOk, const TqrxParseErrorInfo& e1, QStringView text,
             std::uint32_t cut)
{
    auto pieces = TqrxDOMDocument::Create();
    PieceBuilder builder;
    TqrxParseErrorInfo e2;
    const bool ok = builder.Load(pieces, text, cut, e2);
    if (Outcome(wholeOk, e1) != Outcome(ok, e2))
        Fail(what, Outcome(wholeOk, e1), Outcome(ok, e2));
    if (DumpTree(whole) != DumpTree(pieces))
        Fail(what, DumpTree(whole), DumpTree(pieces));
    if (ok && whole->xml() != pieces->xml())
        Fail(what, whole->xml(), pieces->xml());
}

// The text a byte stream reads: line ends made one LF, the last line ended.
// Its decoder runs on over pieces: a sequence cut off at the end is dropped.
QString StreamLines(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const std::uint32_t cut = size ? data[0] : 0;

    auto fromStream = TqrxDOMDocument::Create();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const bool streamOk = fromStream->loadFromStream(buffer);
    // A byte order mark may choose another encoding than the one decoded here.
    const bool markFree = size < 2 || (data[0] != 0xEF && data[0] != 0xFE && data[0] != 0xFF);
    if (markFree)
        Compare("stream differs from its lines in pieces", fromStream, streamOk, fromStream->parseError(),
                StreamLines(bytes), cut);

    const QString text = QString::fromUtf8(bytes);
    auto whole = TqrxDOMDocument::Create();
    const bool ok = whole->loadxml(text);
    Compare("whole text differs from pieces", whole, ok, whole->parseError(), text, cut);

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
