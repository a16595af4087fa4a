#include "xml/xml_document_builder.h"

#include "xml/dom_exception.h"
#include "xml/dom_factory.h"
#include "xml/dom_tools.h"
#include "xml/text_stream.h"

#include <QIODevice>

namespace {

constexpr int kStreamChunkBytes = 64 * 1024;

// Characters up to U+0020 removed at both ends.
QStringView Trimmed(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

QString Unescaped(QStringView text)
{
    return text.contains(u'&') ? TqrxDOMtools::XmlUnescape(text) : text.toString();
}

QStringView PrefixOf(QStringView name)
{
    const qsizetype colon = name.indexOf(u':');
    return colon >= 1 ? name.left(colon) : QStringView();
}

bool IsPrefixDeclaration(QStringView name)
{
    return name.size() > 6 && name.first(6).compare(u"xmlns:", Qt::CaseInsensitive) == 0;
}

} // namespace

TqrxXmlToDomParser::TqrxXmlToDomParser() = default;

TqrxXmlToDomParser::~TqrxXmlToDomParser()
{
    fInParseError = true;
    if (fDoc)
        --fDoc->fVerbatimAttach;
    TqrxXmlToDomParser::resetStack();
}

// ---------------------------------------------------------------------------
// Entry points

void TqrxXmlToDomParser::writeFromString(TqrxDOMNodeBase* aRoot, QStringView xml)
{
    parseStart(aRoot);
    try {
        parseText(xml);
    } catch (...) {
        fInParseError = true;
        parseEnd(aRoot);
        throw;
    }
    parseEnd(aRoot);
}

void TqrxXmlToDomParser::writeFromStream(TqrxDOMNodeBase* aRoot, TTextStreamReader& xml)
{
    parseStart(aRoot);
    try {
        // Pieces of normalized lines: the same text as line by line.
        QString chunk;
        while (xml.ReadNormalizedChunk(chunk))
            parseText(chunk);
    } catch (...) {
        fInParseError = true;
        parseEnd(aRoot);
        throw;
    }
    parseEnd(aRoot);
}

void TqrxXmlToDomParser::writeFromStream(TqrxDOMNodeBase* aRoot, QIODevice& xml)
{
    TqrxDOMDocument* document = aRoot ? aRoot->ownerDocument() : nullptr;
    if (!document)
        parseStart(aRoot);
    TTextStreamReader reader(xml, TTextEncoding::ByName(document->parserEncoding()), true, kStreamChunkBytes);
    writeFromStream(aRoot, reader);
}

template <class Read>
bool TqrxXmlToDomParser::reportingErrors(TqrxParseErrorInfo& errorInfo, Read&& read)
{
    parseErrorClear(errorInfo);
    try {
        read();
        return true;
    } catch (const std::exception& e) {
        parseErrorFill(errorInfo, e);
        return false;
    }
}

bool TqrxXmlToDomParser::writeFromString(TqrxDOMNodeBase* aRoot, QStringView xml, TqrxParseErrorInfo& errorInfo)
{
    return reportingErrors(errorInfo, [&] { writeFromString(aRoot, xml); });
}

bool TqrxXmlToDomParser::writeFromStream(TqrxDOMNodeBase* aRoot, TTextStreamReader& xml,
                                         TqrxParseErrorInfo& errorInfo)
{
    return reportingErrors(errorInfo, [&] { writeFromStream(aRoot, xml); });
}

bool TqrxXmlToDomParser::writeFromStream(TqrxDOMNodeBase* aRoot, QIODevice& xml, TqrxParseErrorInfo& errorInfo)
{
    return reportingErrors(errorInfo, [&] { writeFromStream(aRoot, xml); });
}

// ---------------------------------------------------------------------------
// Start and end

void TqrxXmlToDomParser::parseStart(TqrxDOMNodeBase* aRoot)
{
    if (fDoc)
        throw DOMException(QStringLiteral("TqrxXmlToDomParser.parseStart: already called"));
    parseReset();
    TqrxDOMDocument* document = aRoot ? aRoot->ownerDocument() : nullptr;
    if (!document)
        throw DOMException(QStringLiteral("TqrxXmlToDomParser.parseStart: no document owner"));
    fDoc = document;
    try {
        fManageNamespaces = document->manageNamespaces();
        document->set_xmlDeclNode(nullptr);
        document->setDocumentElement(nullptr);
    } catch (...) {
        resetStack();
        fDoc = nullptr;
        throw;
    }
    // The text carries its own namespace declarations: none are added.
    ++document->fVerbatimAttach;
}

void TqrxXmlToDomParser::parseEnd(TqrxDOMNodeBase*)
{
    if (!fDoc)
        throw DOMException(QStringLiteral("TqrxXmlToDomParser.parseEnd: parseStart: not called"));
    std::exception_ptr failure;
    try {
        parseEndCheck();
        if (!fInParseError && !fStack.empty()) {
            fInParseError = true;
            throw DOMException(QStringLiteral("Some XML sections are not closed !"));
        }
        if (!fInParseError && !fDoc->documentElementRaw()) {
            fInParseError = true;
            throw DOMException(QStringLiteral("Invalid XML file: no document element"));
        }
    } catch (const std::exception& e) {
        onParseError(e);
        failure = std::current_exception();
    }
    resetStack();
    --fDoc->fVerbatimAttach;
    fDoc = nullptr;
    if (failure)
        std::rethrow_exception(failure);
}

// ---------------------------------------------------------------------------
// Stack

void TqrxXmlToDomParser::resetStack()
{
    fStack.clear();
    fDefaultNs.clear();
    fDeclaresPrefixes.clear();
    fPrefixDeclLevels = 0;
    fXmlHeader = nullptr;
    fXmlNsToSolve.clear();
    fDefaultNsToSolve = false;
}

void TqrxXmlToDomParser::onStackPush(TStackLevel&) {}
void TqrxXmlToDomParser::onStackPop(TStackLevel&) {}
void TqrxXmlToDomParser::onXmlDeclClosed(TqrxDOMxmlDclType*) {}

void TqrxXmlToDomParser::stackPush(TqrxDOMNodeBase* node)
{
    TqrxDOMElement* element = qrxAsElement(node);
    if (!element)
        throw DOMException(QStringLiteral("TqrxXmlToDomParser.stackPush: invalid node"));
    TStackLevel level;
    level.fNode = element;
    onStackPush(level);
    fDefaultNs.push_back(fDefaultNs.empty() ? QString() : fDefaultNs.back());
    fDeclaresPrefixes.push_back(0);
    fStack.push_back(std::move(level));
}

void TqrxXmlToDomParser::stackPop(TqrxDOMNodeBase* node, std::optional<QStringView> name)
{
    if (fStack.empty())
        qrxIndexOutOfRange();
    TStackLevel& top = fStack.back();
    if (node) {
        if (!qrxAsElement(node))
            throw DOMException(QStringLiteral("TqrxXmlToDomParser.stackPop: invalid node"));
        if (top.fNode.get() != node)
            throw DOMException(QStringLiteral("TqrxXmlToDomParser.stackPop: invalid node (2)"));
    }
    if (name && top.fNode->tagName() != *name)
        throw DOMException(QStringLiteral("TqrxXmlToDomParser.stackPop: unexpected section closed"));
    onStackPop(top);
    if (fDeclaresPrefixes.back())
        --fPrefixDeclLevels;
    fDeclaresPrefixes.pop_back();
    fDefaultNs.pop_back();
    fStack.pop_back();
}

TqrxXmlToDomParser::TStackLevel& TqrxXmlToDomParser::stackTop()
{
    if (fStack.empty())
        qrxIndexOutOfRange();
    return fStack.back();
}

TqrxXmlToDomParser::TStackLevel& TqrxXmlToDomParser::stackAt(int index)
{
    if (index < 0 || std::size_t(index) >= fStack.size())
        qrxIndexOutOfRange();
    return fStack[std::size_t(index)];
}

TqrxDOMElement* TqrxXmlToDomParser::topElement()
{
    return stackTop().fNode;
}

QString TqrxXmlToDomParser::namespaceLookup(QStringView prefix)
{
    if (fPrefixDeclLevels > 0) {
        const QString declaration = QStringLiteral("xmlns:") + prefix.toString();
        for (std::size_t i = fStack.size(); i-- > 0;) {
            if (!fDeclaresPrefixes[i])
                continue;
            if (TqrxDOMNodeBase* a = fStack[i].fNode->mapGetNamedItem(declaration)) {
                const QString v = a->nodeValue();
                if (!v.isEmpty())
                    return v;
            }
        }
    }
    // Bound by definition, declared or not.
    if (prefix == u"xml")
        return QrxXmlNamespace();
    return {};
}

// ---------------------------------------------------------------------------
// Callbacks

void TqrxXmlToDomParser::onStartTag(QStringView rawName, const TqrxParseLocation&)
{
    const QStringView name = Trimmed(rawName);
    TqrxDOMStorage* storage = fDoc->storage();
    if (name.startsWith(u'?')) {
        if (!fStack.empty())
            throw DOMException(QStringLiteral("Unexpected Xml declaration node"));
        TqrxRef<TqrxDOMxmlDclType> declaration = TqrxDOMDocument::createXmlDeclNode(fDoc, storage->InternName(name));
        fXmlHeader = declaration;
        fDoc->set_xmlDeclNode(declaration);
        stackPush(declaration);
        return;
    }
    // Document types and entity declarations are not read, so none can
    // reach outside the text or expand without bound.
    if (name.startsWith(u'!'))
        throw DOMException(QStringLiteral(
            "TqrxXmlToDomParser.onStartTag: declarations beginning with \"<!\" are not supported"));
    if (fStack.size() >= std::size_t(kQrxMaxDepth))
        throw DOMException(
            QStringLiteral("TqrxXmlToDomParser.onStartTag: XML nesting deeper than %1 levels").arg(kQrxMaxDepth));
    QString namespaceURI;
    if (fManageNamespaces) {
        const QStringView prefix = PrefixOf(name);
        if (!prefix.isEmpty()) {
            namespaceURI = namespaceLookup(prefix);
            // Looked up again at the tag's end: an own declaration wins.
            fXmlNsToSolve = prefix.toString();
        } else {
            if (!fDefaultNs.empty())
                namespaceURI = fDefaultNs.back();
            fDefaultNsToSolve = true;
        }
    }
    TqrxRef<TqrxDOMElement> element(
        TqrxDOMNodeFactory::New<TqrxDOMElement>(storage, storage->InternName(name), namespaceURI));
    if (fStack.empty()) {
        if (fDoc->documentElementRaw())
            throw DOMException(QStringLiteral("Invalid XML file"));
        fDoc->setDocumentElement(element);
    } else {
        topElement()->appendNewChild(element);
    }
    stackPush(element);
}

void TqrxXmlToDomParser::onAttribute(QStringView name, const TqrxParseLocation&, bool valueSpecified,
                                     QStringView value, const TqrxParseLocation&)
{
    TqrxDOMElement* element = topElement();
    element->setAttributeParsed(fDoc->storage()->InternName(Trimmed(name)),
                                valueSpecified ? Unescaped(value) : QString());
}

void TqrxXmlToDomParser::onStartTagClosed(bool selfClosing)
{
    if (fXmlHeader) {
        TqrxRef<TqrxDOMxmlDclType> declaration = std::move(fXmlHeader);
        stackPop(declaration, std::nullopt);
        onXmlDeclClosed(declaration);
        return;
    }
    TqrxDOMElement* element = topElement();
    if (fManageNamespaces && element->attributeCount() > 0)
        resolveNamespaces(element);
    fXmlNsToSolve.clear();
    fDefaultNsToSolve = false;
    if (selfClosing)
        stackPop(nullptr, std::nullopt);
}

// Now that the element's own attributes are known: its declarations count
// for itself, its children and its prefixed attributes.
void TqrxXmlToDomParser::resolveNamespaces(TqrxDOMElement* element)
{
    for (int i = 0; i < element->attributeCount(); ++i) {
        if (IsPrefixDeclaration(element->attributeAt(i)->nodeName())) {
            fDeclaresPrefixes.back() = 1;
            ++fPrefixDeclLevels;
            break;
        }
    }
    // An own xmlns, even empty, replaces the default in scope.
    if (TqrxDOMNodeBase* declaration = element->mapGetNamedItem(u"xmlns")) {
        fDefaultNs.back() = declaration->nodeValue();
        if (fDefaultNsToSolve)
            element->change_namespaceURI(fDefaultNs.back());
    }
    if (!fXmlNsToSolve.isEmpty()) {
        const QString ns = namespaceLookup(fXmlNsToSolve);
        if (!ns.isEmpty())
            element->change_namespaceURI(ns);
    }
    for (int i = 0; i < element->attributeCount(); ++i) {
        auto* attr = static_cast<TqrxDOMNode*>(element->attributeAt(i));
        const QString attrName = attr->nodeName();
        const QStringView prefix = PrefixOf(attrName);
        if (prefix.isEmpty() || prefix == u"xmlns")
            continue;
        const QString ns = namespaceLookup(prefix);
        if (!ns.isEmpty())
            attr->change_namespaceURI(ns);
    }
}

void TqrxXmlToDomParser::onEndTag(QStringView name, const TqrxParseLocation&)
{
    stackPop(nullptr, Trimmed(name));
}

void TqrxXmlToDomParser::onText(QStringView text, const TqrxParseLocation&)
{
    if (Trimmed(text).isEmpty())
        return;
    TqrxDOMElement* element = topElement();
    TqrxRef<TqrxDOMText> node(TqrxDOMNodeFactory::New<TqrxDOMText>(fDoc->storage(), Unescaped(text)));
    element->appendNewChild(node);
}

void TqrxXmlToDomParser::onCData(QStringView text, const TqrxParseLocation&)
{
    TqrxDOMElement* element = topElement();
    TqrxRef<TqrxDOMCDATASection> node(
        TqrxDOMNodeFactory::New<TqrxDOMCDATASection>(fDoc->storage(), text.toString()));
    element->appendNewChild(node);
}

void TqrxXmlToDomParser::onComment(QStringView, const TqrxParseLocation&) {}
