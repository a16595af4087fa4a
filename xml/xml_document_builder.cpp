#include "xml/xml_document_builder.h"

#include "xml/dom_exception.h"
#include "xml/dom_factory.h"
#include "xml/dom_storage.h"
#include "xml/dom_tools.h"
#include "xml/text_stream.h"

#include <QIODevice>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>

#include <utility>

namespace {

constexpr int kStreamChunkBytes = 64 * 1024;
// Up to this many attributes a start tag is searched in order.
constexpr int kAttributesWithoutIndex = 32;
// At most this much room is made ahead for a start tag's attributes.
constexpr std::uint32_t kAttributeRoomHint = 32;

// Characters up to U+0020 removed at both ends.
QStringView Trimmed(QStringView s)
{
    // Names as the parser cuts them have nothing to trim.
    if (s.isEmpty() || (s.front().unicode() > 0x20 && s.back().unicode() > 0x20))
        return s;
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

// True when every character is at most U+0020: the blanks between tags.
// Four characters at a time; a lane above U+0020 sets its top bit.
bool AllBlank(QStringView s)
{
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    qsizetype i = 0;
    constexpr std::uint64_t kLow = 0x7FFF7FFF7FFF7FFFull;
    constexpr std::uint64_t kAbove = 0x7FDF7FDF7FDF7FDFull;
    constexpr std::uint64_t kTop = 0x8000800080008000ull;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t x;
        std::memcpy(&x, p + i, sizeof x);
        if ((((x & kLow) + kAbove) | x) & kTop)
            return false;
    }
    for (; i < n; ++i)
        if (p[i] > 0x20)
            return false;
    return true;
}

// Names compared where they repeat: most are short, a call costs more
// than the compare.
bool SameChars(const QChar* a, const QChar* b, qsizetype n)
{
    if (n >= 4 && n <= 8) {
        std::uint64_t a0, a1, b0, b1;
        std::memcpy(&a0, a, 8);
        std::memcpy(&b0, b, 8);
        std::memcpy(&a1, a + n - 4, 8);
        std::memcpy(&b1, b + n - 4, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    return n == 0 || std::memcmp(a, b, std::size_t(n) * sizeof(QChar)) == 0;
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

TqrxXmlToDomParser::TqrxXmlToDomParser()
{
    // onText drops them; onAttribute takes no places.
    fBlankTextDropped = true;
    fAttributePlacesUnused = true;
}

TqrxXmlToDomParser::~TqrxXmlToDomParser()
{
    fInParseError = true;
    if (fDoc)
        --fDoc->fVerbatimAttach;
    TqrxXmlToDomParser::resetStack();
}

// ---------------------------------------------------------------------------
// Entry points

// parseEnd runs in every case; after an error it only cleans up, so the
// error that stopped the text is the one passed on.
template <class Feed>
void TqrxXmlToDomParser::parseWhole(TqrxDOMNodeBase* aRoot, Feed&& feed)
{
    parseStart(aRoot);
    try {
        feed();
    } catch (...) {
        fInParseError = true;
        parseEnd(aRoot);
        throw;
    }
    parseEnd(aRoot);
}

void TqrxXmlToDomParser::writeFromString(TqrxDOMNodeBase* aRoot, const QString& xml)
{
    parseWhole(aRoot, [&] { parseKept(xml); });
}

void TqrxXmlToDomParser::writeFromStream(TqrxDOMNodeBase* aRoot, TTextStreamReader& xml)
{
    parseWhole(aRoot, [&] {
        // Pieces of normalized lines: the same text as line by line.
        QString chunk;
        while (xml.ReadNormalizedChunk(chunk)) {
            parseKept(chunk);
            // A piece kept by the document: the next is read into a buffer
            // of a piece gone before rather than fresh memory (a full piece
            // of our reader takes its bytes and three characters).
            if (!chunk.isDetached())
                if (QString buffer = TqrxDOMStorage::TakeTextBuffer(kStreamChunkBytes + 3); buffer.capacity() > 0)
                    chunk.swap(buffer);
        }
    });
}

void TqrxXmlToDomParser::writeFromStream(TqrxDOMNodeBase* aRoot, QIODevice& xml)
{
    TqrxDOMDocument* document = aRoot ? aRoot->ownerDocument() : nullptr;
    if (!document)
        parseStart(aRoot);
    TTextStreamReader reader(xml, TTextCodec::ByName(document->parserEncoding()), true, kStreamChunkBytes);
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

bool TqrxXmlToDomParser::writeFromString(TqrxDOMNodeBase* aRoot, const QString& xml, TqrxParseErrorInfo& errorInfo)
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

void TqrxXmlToDomParser::parseKept(const QString& piece)
{
    // Text whose memory the caller keeps (raw data) is copied to be kept.
    const QString own = piece.data_ptr().isMutable() ? piece : QString(piece.constData(), piece.size());
    fKeptText = &own;
    try {
        parseText(own);
    } catch (...) {
        closeKeptPieces();
        throw;
    }
    closeKeptPieces();
}

void TqrxXmlToDomParser::closeKeptPieces() noexcept
{
    if (fKeptPiece)
        fDoc->storage()->ClosePiece(fKeptPiece);
    closeWordPiece();
    fKeptText = nullptr;
    fKeptPiece = nullptr;
}

void TqrxXmlToDomParser::closeWordPiece() noexcept
{
    if (fWordPiece)
        fDoc->storage()->ClosePiece(std::exchange(fWordPiece, nullptr));
}

// Where the text can stay: in the piece being read when that is kept, in a
// piece of its own when it was gathered over pieces, else nowhere (copied).
// Filled in place: a value returned whole was read back before its last
// field's store had reached it, a stall once per attribute.
void TqrxXmlToDomParser::keepParsed(TqrxParsedValue& value)
{
    const QStringView text = value.text;
    if (text.isEmpty())
        return;
    TqrxDOMStorage* storage = fDoc->storage();
    if (fKeptText && text.data() >= fKeptText->constData()
        && text.data() + text.size() <= fKeptText->constData() + fKeptText->size()) {
        if (!fKeptPiece)
            fKeptPiece = storage->KeepPiece(*fKeptText);
        value.piece = fKeptPiece;
    } else if (wordIsGathered(text)) {
        closeWordPiece();
        QString gathered = takeText(text);
        // A buffer taken for a long text and filled by far less is not kept
        // by the piece: the text is copied and the buffer goes back.
        if (gathered.capacity() >= TqrxDOMStorage::kMinPooledTextChars && gathered.capacity() > 2 * gathered.size()) {
            QString exact(gathered.constData(), gathered.size());
            TqrxDOMStorage::GiveTextBuffer(gathered);
            gathered = std::move(exact);
        }
        fWordPiece = storage->KeepPiece(gathered);
        value.text = fWordPiece->text;
        value.piece = fWordPiece;
    }
}

// ---------------------------------------------------------------------------
// Start and end

void TqrxXmlToDomParser::parseStart(TqrxDOMNodeBase* aRoot)
{
    if (fDoc)
        throw DOMException(QStringLiteral("TqrxXmlToDomParser.parseStart: already called"));
    parseReset();
    clearNameMemos();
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
    fDeclaredPrefixes.clear();
    fPrefixScope.clear();
    fIndexedElement = nullptr;
    fAttributeIndex.clear();
    clearTagKeys();
    fTagNamespaceSyntax = false;
    clearNameMemos();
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
    fDeclaredPrefixes.emplace_back();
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
    // Read as const: a list never filled would otherwise be allocated to be detached.
    for (const QString& prefix : std::as_const(fDeclaredPrefixes.back())) {
        auto it = fPrefixScope.find(prefix);
        it->removeLast();
        if (it->isEmpty())
            fPrefixScope.erase(it);
    }
    fDeclaredPrefixes.pop_back();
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
    if (!fPrefixScope.isEmpty()) {
        const auto it = fPrefixScope.constFind(prefix.toString().toCaseFolded());
        if (it != fPrefixScope.constEnd())
            return it->last();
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
    clearTagKeys();
    fTagNamespaceSyntax = false;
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
    TNameMemo& memo = memoName(fElementNames, fStack.size(), name);
    if (fManageNamespaces) {
        const QStringView prefix = memo.namespaceSyntax ? PrefixOf(name) : QStringView();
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
    const TqrxStableString stableNamespace = storage->Stable(namespaceURI);
    TqrxDOMElement* element;
    if (fStack.empty()) {
        if (fDoc->documentElementRaw())
            throw DOMException(QStringLiteral("Invalid XML file"));
        TqrxRef<TqrxDOMElement> root(
            TqrxDOMNodeFactory::New<TqrxDOMElement>(storage, TqrxStableString{memo.name}, stableNamespace));
        fDoc->setDocumentElement(root);
        element = root;
    } else {
        // Room first, then the node nothing holds yet: its first reference
        // is the parent's, taken without an atomic operation.
        TqrxDOMElement* parent = fStack.back().fNode;
        parent->reserveChild();
        element = TqrxDOMNodeFactory::New<TqrxDOMElement>(storage, TqrxStableString{memo.name}, stableNamespace);
        parent->appendCreatedChild(element);
    }
    // Siblings of one name mostly carry as many attributes: room made once.
    if (memo.attributes)
        element->fAttributes.reserve(storage, memo.attributes);
    stackPush(element);
}

void TqrxXmlToDomParser::onAttribute(QStringView name, const TqrxParseLocation&, bool valueSpecified,
                                     QStringView value, const TqrxParseLocation&)
{
    addAttribute(name, valueSpecified, value);
}

void TqrxXmlToDomParser::onQuotedAttribute(QStringView name, QStringView value)
{
    addAttribute(name, true, value);
}

void TqrxXmlToDomParser::addAttribute(QStringView name, bool valueSpecified, QStringView value)
{
    TqrxDOMElement* element = topElement();
    const auto done = qScopeGuard([this] { closeWordPiece(); });
    TqrxParsedValue text;
    if (valueSpecified) {
        text.text = value;
        text.unescape = wordMayHoldReferences();
        keepParsed(text);
    }
    const QStringView trimmed = Trimmed(name);
    const int count = element->attributeCount();
    const TNameMemo& memo = memoName(fAttributeNames, std::size_t(count), trimmed);
    const QString& attrName = *memo.name;
    const std::uint64_t key = memo.key;
    if (memo.namespaceSyntax)
        fTagNamespaceSyntax = true;
    if (element != fIndexedElement) {
        if (count < kAttributesWithoutIndex) {
            addTagAttribute(element, count, attrName, key, text);
            return;
        }
        fIndexedElement = element;
        fAttributeIndex.clear();
        for (int i = 0; i < element->attributeCount(); ++i)
            fAttributeIndex.insert(element->attributeAt(i)->nodeName().toCaseFolded(), i);
    }
    const QString folded = attrName.toCaseFolded();
    const auto it = fAttributeIndex.constFind(folded);
    if (it != fAttributeIndex.constEnd())
        element->attributeAt(*it)->setNodeValue(text.unescape ? TqrxDOMtools::XmlUnescape(text.text)
                                                              : text.text.toString());
    else
        fAttributeIndex.insert(folded, element->appendAttributeParsed(attrName, text));
}

TqrxXmlToDomParser::TNameMemo& TqrxXmlToDomParser::memoName(TNameMemo* memos, std::size_t slot,
                                                                   QStringView name)
{
    TNameMemo& memo = slot < kNameMemos ? memos[slot] : fOtherName;
    if (memo.size == name.size() && SameChars(memo.chars, name.data(), name.size()))
        return memo;
    memo.name = &fDoc->storage()->InternName(name, &memo.key);
    memo.chars = memo.name->constData();
    memo.size = memo.name->size();
    memo.attributes = 0;
    // A name outside ASCII may still compare equal to "xmlns".
    static const std::uint64_t xmlnsKey = TqrxDOMStorage::FoldKey(u"xmlns");
    memo.namespaceSyntax = memo.key == 0 || memo.key == xmlnsKey || name.contains(u':');
    return memo;
}

void TqrxXmlToDomParser::clearNameMemos()
{
    for (TNameMemo& m : fElementNames)
        m = TNameMemo();
    for (TNameMemo& m : fAttributeNames)
        m = TNameMemo();
    fOtherName = TNameMemo();
}

// The keys of the start tag's attributes stand for their names: only a name
// of the same key, or one outside ASCII, is compared.
void TqrxXmlToDomParser::addTagAttribute(TqrxDOMElement* element, int count, const QString& name, std::uint64_t key,
                                         const TqrxParsedValue& value)
{
    if (int(fTagKeys.size()) != count) {
        clearTagKeys();
        element->setAttributeParsed(name, value);
        return;
    }
    // A key whose bit no earlier key set is new, unless a name needs the full compare.
    const std::uint64_t bit = std::uint64_t(1) << (key & 63);
    if (key == 0 || fTagKeyZero || (fTagKeyBits & bit)) {
        for (int i = 0; i < count; ++i) {
            const std::uint64_t other = fTagKeys[std::size_t(i)];
            if ((other == key || other == 0 || key == 0) && element->setAttributeParsedAt(i, name, value))
                return;
        }
    }
    fTagKeys.push_back(key);
    fTagKeyBits |= bit;
    fTagKeyZero = fTagKeyZero || key == 0;
    element->appendAttributeParsed(name, value);
}

void TqrxXmlToDomParser::clearTagKeys()
{
    fTagKeys.clear();
    fTagKeyBits = 0;
    fTagKeyZero = false;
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
    if (const std::size_t depth = fStack.size() - 1; depth < kNameMemos)
        fElementNames[depth].attributes = std::min<std::uint32_t>(element->fAttributes.fSize, kAttributeRoomHint);
    fIndexedElement = nullptr;
    fAttributeIndex.clear();
    // Without a prefix or declaration among its attributes there is nothing
    // to resolve: the element's own name was looked up when it opened.
    if (fManageNamespaces && fTagNamespaceSyntax)
        resolveNamespaces(element);
    fTagNamespaceSyntax = false;
    clearTagKeys();
    fXmlNsToSolve.clear();
    fDefaultNsToSolve = false;
    if (selfClosing)
        stackPop(nullptr, std::nullopt);
}

// Now that the element's own attributes are known: its declarations count
// for itself, its children and its prefixed attributes.
void TqrxXmlToDomParser::resolveNamespaces(TqrxDOMElement* element)
{
    const auto nameOf = [&](int i) -> QStringView {
        TqrxDOMNodeBase* a = element->attributeAt(i);
        return qrxAsAttr(a) ? QStringView(qrxAsAttr(a)->name()) : QStringView();
    };
    for (int i = 0; i < element->attributeCount(); ++i) {
        const QStringView attrName = nameOf(i);
        if (!IsPrefixDeclaration(attrName))
            continue;
        const QString value = element->attributeAt(i)->nodeValue();
        // An empty declaration binds nothing: the look-up goes on outwards.
        if (value.isEmpty())
            continue;
        const QString prefix = attrName.sliced(6).toString().toCaseFolded();
        fPrefixScope[prefix].append(value);
        fDeclaredPrefixes.back().append(prefix);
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
        const QStringView prefix = PrefixOf(nameOf(i));
        if (prefix.isEmpty() || prefix == u"xmlns")
            continue;
        const QString ns = namespaceLookup(prefix);
        if (!ns.isEmpty())
            static_cast<TqrxDOMNode*>(element->attributeAt(i))->change_namespaceURI(ns);
    }
}

void TqrxXmlToDomParser::onEndTag(QStringView name, const TqrxParseLocation&)
{
    stackPop(nullptr, Trimmed(name));
}

// Text and CDATA go into the open element; outside the document element
// there is none, and the refusal says where the text stood.
TqrxDOMElement* TqrxXmlToDomParser::textParent()
{
    if (fStack.empty())
        throw EArgumentOutOfRangeException(fDoc->documentElementRaw()
                                               ? QStringLiteral("Argument out of range: text after the document element")
                                               : QStringLiteral("Argument out of range: text before the document element"));
    return fStack.back().fNode;
}

void TqrxXmlToDomParser::onText(QStringView text, const TqrxParseLocation&)
{
    if (AllBlank(text))
        return;
    TqrxDOMElement* element = textParent();
    const auto done = qScopeGuard([this] { closeWordPiece(); });
    TqrxParsedValue value{text, wordMayHoldReferences()};
    keepParsed(value);
    element->reserveChild();
    TqrxDOMText* node = TqrxDOMNodeFactory::New<TqrxDOMText>(fDoc->storage(), QString());
    try {
        node->setParsed(value);
    } catch (...) {
        TqrxRef<TqrxDOMText> drop(node);
        throw;
    }
    element->appendCreatedChild(node);
}

void TqrxXmlToDomParser::onCData(QStringView text, const TqrxParseLocation&)
{
    TqrxDOMElement* element = textParent();
    TqrxRef<TqrxDOMCDATASection> node(
        TqrxDOMNodeFactory::New<TqrxDOMCDATASection>(fDoc->storage(), takeText(text)));
    element->appendNewChild(node);
}

void TqrxXmlToDomParser::onComment(QStringView, const TqrxParseLocation&) {}
