#include "xml/xml_writer.h"

#include "xml/dom_document.h"
#include "xml/dom_exception.h"
#include "xml/dom_tools.h"
#include "xml/text_stream.h"

namespace {

constexpr char16_t kSpaces[] = u"                                ";
constexpr qsizetype kSpacesLen = sizeof(kSpaces) / sizeof(kSpaces[0]) - 1;

QStringView EntityFor(char16_t c)
{
    switch (c) {
    case u'"': return u"&quot;";
    case u'&': return u"&amp;";
    case u'\'': return u"&apos;";
    case u'<': return u"&lt;";
    // Read back as written: a file's line ends would turn a CR into a line feed.
    case u'\r': return u"&#13;";
    default: return u"&gt;";
    }
}

// The reader drops a text of blanks alone (what lies between tags).
bool OnlyBlanks(QStringView text)
{
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
    return !text.isEmpty();
}

QStringView BlankReference(char16_t c)
{
    switch (c) {
    case u'\t': return u"&#9;";
    case u'\n': return u"&#10;";
    case u'\r': return u"&#13;";
    default: return u"&#32;";
    }
}

} // namespace

QString TqrxDomToXmlParser::writeToString(TqrxDOMNodeBase* aNode)
{
    TStrBuilder builder;
    writeToString(aNode, builder);
    return std::move(builder.fStr);
}

void TqrxDomToXmlParser::writeToString(TqrxDOMNodeBase* aNode, TStrBuilder& strBuilder)
{
    outputStartString(strBuilder);
    writeBodyAndEnd(aNode);
}

void TqrxDomToXmlParser::writeToStream(TqrxDOMNodeBase* aNode, QIODevice& stream)
{
    TqrxDOMDocument* document = aNode ? aNode->ownerDocument() : nullptr;
    const TTextCodec encoding =
        TTextCodec::ByName(document ? document->parserEncoding() : QStringLiteral("UTF-8"));
    TTextStreamWriter writer(stream, encoding, 4096);
    writeToStream(aNode, writer);
    writer.Flush();
}

void TqrxDomToXmlParser::writeToStream(TqrxDOMNodeBase* aNode, TTextStreamWriter& writer)
{
    outputStartStream(writer);
    writeBodyAndEnd(aNode);
}

// The output ends in every case, also when a node fails to write itself.
void TqrxDomToXmlParser::writeBodyAndEnd(TqrxDOMNodeBase* aNode)
{
    try {
        writeBody(aNode);
    } catch (...) {
        outputEnd();
        throw;
    }
    outputEnd();
}

void TqrxDomToXmlParser::writeBody(TqrxDOMNodeBase* aNode)
{
    if (fIncludeOuter) {
        writeNode(aNode);
        return;
    }
    TqrxDOMNodeBase* parent = aNode;
    if (aNode && aNode->nodeType() == TqrxNodeType::Document)
        parent = static_cast<TqrxDOMDocument*>(aNode)->documentElementRaw();
    if (!parent)
        return;
    for (int i = 0; i < parent->childCount(); ++i)
        writeNode(parent->childAt(i));
}

void TqrxDomToXmlParser::writeNode(TqrxDOMNodeBase* node)
{
    if (!node)
        return;
    if (fLevel == 0 && fIncludeXmlDecl) {
        fIncludeXmlDecl = false;
        if (node->nodeType() != TqrxNodeType::XmlDecl)
            if (TqrxDOMDocument* document = node->ownerDocument())
                writeNode(document->get_xmlDeclNodeForced());
    }
    if (fLevel > kQrxMaxDepth + 1)
        throw DOMException(QStringLiteral("TqrxDomToXmlParser: nesting deeper than %1 levels").arg(kQrxMaxDepth));
    ++fLevel;
    try {
        if (node->nodeType() == TqrxNodeType::Document) {
            if (TqrxDOMElement* element = static_cast<TqrxDOMDocument*>(node)->documentElementRaw())
                element->writeToXml(*this);
        } else {
            node->writeToXml(*this);
        }
    } catch (...) {
        --fLevel;
        throw;
    }
    --fLevel;
}

void TqrxDomToXmlParser::writeAttribute(const QString& name, const QString& value)
{
    writeRaw(u" ");
    writeRaw(name);
    writeRaw(u"=");
    writeQuotedValue(value);
}

void TqrxDomToXmlParser::beginNode(TqrxDOMNodeBase*) {}

void TqrxDomToXmlParser::writeRaw(QStringView text)
{
    if (fLineToStart)
        startLine({});
    put(text);
}

void TqrxDomToXmlParser::writeSpaced(QStringView text)
{
    writeRaw(u" ");
    writeRaw(text);
}

void TqrxDomToXmlParser::writeQuotedValue(QStringView value)
{
    writeRaw(u"\"");
    putEscaped(value);
    put(u"\"");
}

void TqrxDomToXmlParser::writeEscapedText(QStringView text)
{
    if (fLineToStart)
        startLine({});
    // Its first blank as a reference keeps a text of blanks alone when read.
    if (OnlyBlanks(text)) {
        put(BlankReference(text.front().unicode()));
        text = text.sliced(1);
    }
    putEscaped(text);
}

void TqrxDomToXmlParser::writeLine(QStringView text)
{
    startLine(text);
    endLine({});
}

void TqrxDomToXmlParser::startLine(QStringView text)
{
    if (fLineToEnd)
        endLine({});
    qsizetype indent = qsizetype(fLevel - 1) * fIndentSpcCount;
    while (indent > 0) {
        const qsizetype n = std::min(indent, kSpacesLen);
        put(QStringView(kSpaces, n));
        indent -= n;
    }
    put(text);
    fLineToStart = false;
    fLineToEnd = true;
}

void TqrxDomToXmlParser::endLine(QStringView text)
{
    if (fLineToStart)
        startLine({});
    put(text);
    put(u"\r\n");
    fLineToStart = true;
    fLineToEnd = false;
}

void TqrxDomToXmlParser::outputReset()
{
    fStrBuilder = nullptr;
    fStmWriter = nullptr;
    fLevel = 0;
    fLineToStart = true;
    fLineToEnd = false;
}

void TqrxDomToXmlParser::outputStartStream(TTextStreamWriter& writer)
{
    outputReset();
    fStmWriter = &writer;
}

void TqrxDomToXmlParser::outputStartString(TStrBuilder& builder)
{
    outputReset();
    fStrBuilder = &builder;
}

void TqrxDomToXmlParser::outputEnd()
{
    outputReset();
}

void TqrxDomToXmlParser::notStarted()
{
    throw DOMException(QStringLiteral("TqrxDomToXmlParser: not started"));
}

void TqrxDomToXmlParser::putEscaped(QStringView text)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype done = 0;
    for (qsizetype i = TqrxDOMtools::FindEscapable(p, 0, n, true); i < n;
         i = TqrxDOMtools::FindEscapable(p, done, n, true)) {
        put(QStringView(p + done, i - done));
        put(EntityFor(p[i]));
        done = i + 1;
    }
    put(QStringView(p + done, n - done));
}
