/*
 * Reads XML text into a tree of nodes and writes such a tree back out as indented XML. For
 * reading, parseStream decodes bytes and hands the text to parseString; parseText then scans it
 * tag by tag, and the handlers it calls hang new nodes under the top of fStack. For writing,
 * startStream or startString picks the target, writeNode walks the tree, and the text gathers in
 * fBuffer until flushOutput or takeString removes it. Two flags record whether an output line is
 * open. Malformed input, unknown encodings and failed writes surface as DOMException.
 */
#include "xml/serializer/interim_xml.h"

#include <QIODevice>
#include <QStringDecoder>

namespace xs_interim {

TNodePtr TNode::NewElement(const QString& name)
{
    TNodePtr n(new TNode(Kind::Element));
    n->fName = name;
    return n;
}

// Serves each kind that is not an element; createDeclaration passes an empty string and then sets
// the name and attributes itself.
TNodePtr TNode::NewText(const QString& data, Kind kind)
{
    TNodePtr n(new TNode(kind));
    n->fData = data;
    return n;
}

// A node has one parent at a time, so a child that already hangs elsewhere is detached first. It
// then becomes the last child here.
void TNode::appendChild(const TNodePtr& child)
{
    if (child->fParent)
        child->fParent->removeChild(child.get());
    child->fParent = this;
    fChildren.push_back(child);
}

TNodePtr TNode::removeChild(const TNode* child)
{
    for (auto it = fChildren.begin(); it != fChildren.end(); ++it) {
        if (it->get() == child) {
            // The pointer is moved out before the erase, so the node outlives its list entry and
            // the caller receives it without a parent.
            TNodePtr n = std::move(*it);
            fChildren.erase(it);
            n->fParent = nullptr;
            return n;
        }
    }
    return nullptr;
}

// A missing attribute and an empty one both give an empty string; hasAttribute tells them apart.
QString TNode::getAttribute(const QString& name) const
{
    for (const auto& a : fAttrs)
        if (a.first == name)
            return a.second;
    return {};
}

bool TNode::hasAttribute(const QString& name) const
{
    for (const auto& a : fAttrs)
        if (a.first == name)
            return true;
    return false;
}

// An existing name keeps its position and takes the new value, so names stay unique and the
// writer's attribute order is the order of first setting.
void TNode::setAttribute(const QString& name, const QString& value)
{
    for (auto& a : fAttrs) {
        if (a.first == name) {
            a.second = value;
            return;
        }
    }
    fAttrs.append({name, value});
}

// The attributes are set in the order XML demands: version, encoding, standalone. The writer emits
// them in that same order.
TNodePtr TDocument::createDeclaration() const
{
    TNodePtr d = TNode::NewText(QString(), TNode::Kind::Declaration);
    d->setNodeName(QStringLiteral("?xml"));
    d->setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    d->setAttribute(QStringLiteral("encoding"), encoding);
    if (standalone)
        d->setAttribute(QStringLiteral("standalone"), QStringLiteral("yes"));
    return d;
}

QString XmlEscape(const QString& s)
{
    qsizetype i = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == '"' || c == '&' || c == '\'' || c == '<' || c == '>')
            break;
    }
    // Nothing to escape, so the input is returned as it is and no second string is built.
    // Otherwise i marks the first special character and everything before it is copied in one go.
    if (i == s.size())
        return s;
    QString out;
    out.reserve(s.size() + 16);
    out.append(QStringView(s).left(i));
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        switch (c.unicode()) {
        case '"': out.append(QLatin1String("&quot;")); break;
        case '&': out.append(QLatin1String("&amp;")); break;
        case '\'': out.append(QLatin1String("&apos;")); break;
        case '<': out.append(QLatin1String("&lt;")); break;
        case '>': out.append(QLatin1String("&gt;")); break;
        default: out.append(c);
        }
    }
    return out;
}

// Works from one '&' to the next. In "a&lt;b", amp is 1 and semi is 4, so ref is "lt", '<' is
// appended and scanning goes on at index 5.
QString XmlUnescape(const QString& s)
{
    qsizetype amp = s.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return s;
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (amp >= 0) {
        out.append(QStringView(s).mid(i, amp - i));
        const qsizetype semi = s.indexOf(QLatin1Char(';'), amp);
        if (semi < 0)
            throw DOMException(QStringLiteral("XmlUnescape: string contains an '&' without a ';'."));
        const QStringView ref = QStringView(s).mid(amp + 1, semi - amp - 1);
        if (ref == u"lt")
            out.append(QLatin1Char('<'));
        else if (ref == u"gt")
            out.append(QLatin1Char('>'));
        else if (ref == u"amp")
            out.append(QLatin1Char('&'));
        else if (ref == u"quot")
            out.append(QLatin1Char('"'));
        else if (ref == u"apos")
            out.append(QLatin1Char('\''));
        else if (ref.startsWith(u'#')) {
            bool ok = false;
            const uint code = ref.startsWith(u"#x") || ref.startsWith(u"#X") ? ref.mid(2).toUInt(&ok, 16)
                                                                            : ref.mid(1).toUInt(&ok, 10);
            // Accepts code points 1 to 0x10FFFF outside the surrogate block. A number too large
            // for uint fails through ok.
            if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                throw DOMException(QStringLiteral("XmlUnescape: string contains an invalid reference %1.")
                                       .arg(ref.toString()));
            const char32_t c32 = code;
            // Code points above 0xFFFF become two UTF-16 units; 0x1F600 gives 0xD83D 0xDE00.
            out.append(QString::fromUcs4(&c32, 1));
        } else {
            out.append(QStringView(s).mid(amp, semi - amp + 1)); // unknown entity stays
        }
        // Continues behind the ';' in the source, so replaced text is not read again: "&amp;lt;"
        // yields "&lt;", not "<".
        i = semi + 1;
        amp = s.indexOf(QLatin1Char('&'), i);
    }
    out.append(QStringView(s).mid(i));
    return out;
}

// ---- writer ----

TWriter::TWriter(const TDocument& doc) : fDoc(doc) {}
TWriter::~TWriter() = default;

// The writer keeps a pointer to `out`, so the device must outlive the last flush. An unknown
// encoding throws before any state is changed.
void TWriter::startStream(QIODevice& out, const QString& encoding)
{
    auto enc = QStringConverter::encodingForName(encoding.toLatin1().constData());
    if (!enc)
        throw DOMException(QStringLiteral("Unknown encoding: ") + encoding);
    fEncoder = QStringEncoder(*enc, QStringConverter::Flag::WriteBom);
    fStream = &out;
    fToString = false;
    fBuffer.clear();
    fLevel = 0;
    fLineToStart = true;
    fLineToEnd = false;
}

void TWriter::startString()
{
    fStream = nullptr;
    fToString = true;
    fBuffer.clear();
    fLevel = 0;
    fLineToStart = true;
    fLineToEnd = false;
}

QString TWriter::takeString()
{
    // Hands over the text and leaves fBuffer empty; the target stays set.
    return std::exchange(fBuffer, QString());
}

void TWriter::output(QStringView text)
{
    if (!fToString && !fStream)
        throw DOMException(QStringLiteral("TqrxDomToXmlParser: not started"));
    fBuffer.append(text);
    outputDone();
}

// Copies unescaped stretches whole, with `from` marking where the pending one begins. For "a<b" it
// appends "a", "&lt;" and, after the loop, "b".
void TWriter::outputEscaped(QStringView text)
{
    if (!fToString && !fStream)
        throw DOMException(QStringLiteral("TqrxDomToXmlParser: not started"));
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char* entity = nullptr;
        switch (c) {
        case '"': entity = "&quot;"; break;
        case '&': entity = "&amp;"; break;
        case '\'': entity = "&apos;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        default: continue;
        }
        fBuffer.append(text.mid(from, i - from));
        fBuffer.append(QLatin1String(entity));
        from = i + 1;
    }
    fBuffer.append(text.mid(from));
    outputDone();
}

void TWriter::outputDone()
{
    // A stream is fed in chunks of at least 4096 UTF-16 units, and a shorter rest waits for an
    // explicit flushOutput. In string mode fStream is null, so the buffer just grows.
    if (fStream && fBuffer.size() >= 4096)
        flushOutput();
}

void TWriter::flushOutput()
{
    if (!fStream || fBuffer.isEmpty())
        return;
    // One encoder serves all chunks: it puts the byte order mark before the first alone and
    // carries a surrogate pair split between two.
    const QByteArray bytes = fEncoder.encode(fBuffer);
    fBuffer.resize(0); // keeps the capacity for the next lines
    // A short write counts as an error too. The buffer is already emptied by then, so a later
    // flush does not repeat this chunk.
    if (fStream->write(bytes) != bytes.size())
        throw DOMException(QStringLiteral("Write error: ") + fStream->errorString());
}

void TWriter::writeRaw(QStringView text)
{
    if (fLineToStart)
        startLine(QStringView());
    output(text);
}

void TWriter::writeEscapedText(QStringView text)
{
    if (fLineToStart)
        startLine(QStringView());
    outputEscaped(text);
}

// Closes a line still open, then indents by two spaces per level below the first: at fLevel 3 that
// is four spaces. Levels 0 and 1 get none.
void TWriter::startLine(QStringView text)
{
    static const QString spaces(256, QLatin1Char(' '));
    if (fLineToEnd)
        endLine(QStringView());
    for (int n = (fLevel - 1) * 2; n > 0; n -= int(spaces.size()))
        output(QStringView(spaces).left(std::min<qsizetype>(n, spaces.size())));
    output(text);
    fLineToStart = false;
    fLineToEnd = true;
}

// Opens a line first if none is open, so a bare call gives an indented empty line. It leaves the
// two flags opposite to each other, as startLine does, which keeps their mutual calls from
// looping.
void TWriter::endLine(QStringView text)
{
    if (fLineToStart)
        startLine(QStringView());
    output(text);
    output(u"\r\n");
    fLineToStart = true;
    fLineToEnd = false;
}

void TWriter::beginNode(TNode&) {}

void TWriter::writeAttribute(const QString& name, const QString& value)
{
    writeRaw(u" ");
    output(name);
    output(u"=\"");
    outputEscaped(value);
    output(u"\"");
}

// The first top-level node is preceded by the declaration if includeXmlDecl is set, unless that
// node is itself a declaration. Clearing the flag limits this to one per setting.
void TWriter::writeNode(const TNode& node)
{
    if (fLevel == 0 && includeXmlDecl) {
        includeXmlDecl = false;
        if (node.kind() != TNode::Kind::Declaration)
            writeNode(*fDoc.createDeclaration());
    }
    ++fLevel;
    try {
        writeSelf(node);
    } catch (...) {
        // Restores the level on failure as well, so the indentation and the top-level test stay
        // right if the writer is used again.
        --fLevel;
        throw;
    }
    --fLevel;
}

bool TWriter::writeElementHeader(const TNode& node)
{
    // Runs before the name, attributes and children are read, so whatever beginNode changes in the
    // node shows up in the output.
    beginNode(const_cast<TNode&>(node));
    startLine(u"<");
    output(node.nodeName());
    for (const auto& a : node.attributes())
        writeAttribute(a.first, a.second);
    if (!node.hasChildNodes()) {
        endLine(u"/>");
        return false;
    }
    // The line stays open after '>'. A text child continues on it, while a child element's
    // startLine breaks it.
    writeRaw(u">");
    return true;
}

void TWriter::writeElementFooter(const TNode& node)
{
    // After a child element the end tag needs its own indented line; after text it follows
    // directly, as in `<a>text</a>`.
    if (fLineToStart)
        startLine(QStringView());
    output(u"</");
    output(node.nodeName());
    endLine(u">");
}

void TWriter::writeSelf(const TNode& node)
{
    switch (node.kind()) {
    case TNode::Kind::Declaration:
        startLine(u"<?xml");
        for (const auto& a : node.attributes())
            writeAttribute(a.first, a.second);
        endLine(u"?>");
        break;
    case TNode::Kind::Text:
        writeEscapedText(node.data());
        break;
    case TNode::Kind::CData:
        writeRaw(u"<![CDATA[");
        output(node.data());
        output(u"]]>");
        break;
    case TNode::Kind::Element:
        if (writeElementHeader(node)) {
            for (const TNodePtr& c : node.childNodes())
                writeNode(*c);
            writeElementFooter(node);
        }
        break;
    }
}

// ---- builder ----

TBuilder::TBuilder(TDocument& doc) : fDoc(doc) {}

TBuilder::~TBuilder() = default;

void TBuilder::onStackPush(TStackLevel&, int) {}
void TBuilder::onStackPop(TStackLevel&) {}

// Dropping fDecl matters after a failure inside a declaration: startTagClosed would otherwise
// mistake the next document's first tag for it.
void TBuilder::resetStack()
{
    fStack.clear();
    fDecl.reset();
}

void TBuilder::parseStream(QIODevice& in, const QString& encoding)
{
    QByteArray bytes = in.readAll();
    // A byte order mark in the data takes precedence over the `encoding` argument. An encoding
    // named in the XML declaration is not consulted.
    std::optional<QStringConverter::Encoding> enc = QStringConverter::encodingForData(bytes);
    if (!enc)
        enc = QStringConverter::encodingForName(encoding.toLatin1().constData());
    if (!enc)
        throw DOMException(QStringLiteral("Unknown encoding: ") + encoding);
    QStringDecoder dec(*enc);
    QString text = dec.decode(bytes);
    bytes.clear();
    // Decoding happens when the result is turned into a QString, so the error state means
    // something only after that.
    if (dec.hasError())
        throw DOMException(QStringLiteral("Invalid character data in the XML text"));
    parseString(text);
}

void TBuilder::parseString(const QString& text)
{
    // The old root must go first, because startTag rejects a second root element.
    fDoc.documentElement.reset();
    try {
        parseText(text);
        if (!fStack.empty())
            throw DOMException(QStringLiteral("Some XML sections are not closed !"));
    } catch (...) {
        resetStack();
        throw;
    }
    resetStack();
}

namespace {
bool IsNameEnd(QChar c)
{
    return c.isSpace() || c == QLatin1Char('>') || c == QLatin1Char('/') || c == QLatin1Char('=') ||
           c == QLatin1Char('?');
}
} // namespace

// Scans left to right with i at the start of the next piece. The tests for comments and CDATA must
// precede the general `<!` test, which rejects everything else of that form.
void TBuilder::parseText(const QString& src)
{
    QString t = src;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const qsizetype n = t.size();
    qsizetype i = 0;
    auto fail = [](const char* what) { throw DOMException(QString::fromLatin1(what)); };
    while (i < n) {
        if (t[i] != QLatin1Char('<')) {
            qsizetype lt = t.indexOf(QLatin1Char('<'), i);
            if (lt < 0)
                lt = n;
            text(t.mid(i, lt - i), false);
            i = lt;
            continue;
        }
        if (QStringView(t).mid(i).startsWith(u"<!--")) {
            // The search starts behind the opening four characters, so the dashes of `<!--` cannot
            // serve as part of the end mark.
            const qsizetype e = t.indexOf(QLatin1String("-->"), i + 4);
            if (e < 0)
                fail("Missing '>' or quoted string not closed !");
            i = e + 3;
            continue;
        }
        if (QStringView(t).mid(i).startsWith(u"<![CDATA[")) {
            const qsizetype e = t.indexOf(QLatin1String("]]>"), i + 9);
            if (e < 0)
                fail("Missing '>' or quoted string not closed !");
            text(t.mid(i + 9, e - i - 9), true);
            i = e + 3;
            continue;
        }
        if (QStringView(t).mid(i).startsWith(u"<!"))
            fail("Document type declarations are not supported");
        if (QStringView(t).mid(i).startsWith(u"</")) {
            const qsizetype e = t.indexOf(QLatin1Char('>'), i + 2);
            if (e < 0)
                fail("Missing '>' or quoted string not closed !");
            endTag(t.mid(i + 2, e - i - 2).trimmed());
            i = e + 1;
            continue;
        }
        // start tag or declaration
        qsizetype j = i + 1;
        const bool decl = j < n && t[j] == QLatin1Char('?');
        if (decl)
            ++j;
        const qsizetype nameStart = j;
        while (j < n && !IsNameEnd(t[j]))
            ++j;
        // The '?' is put back in front of the name, which is how startTag recognises a
        // declaration.
        startTag((decl ? QStringLiteral("?") : QString()) + t.mid(nameStart, j - nameStart));
        bool closed = false;
        while (j < n && !closed) {
            const QChar c = t[j];
            if (c.isSpace()) {
                ++j;
            } else if (c == QLatin1Char('>')) {
                startTagClosed(decl);
                ++j;
                closed = true;
            } else if ((c == QLatin1Char('/') || c == QLatin1Char('?')) && j + 1 < n && t[j + 1] == QLatin1Char('>')) {
                startTagClosed(true);
                j += 2;
                closed = true;
            } else {
                const qsizetype an = j;
                while (j < n && !IsNameEnd(t[j]))
                    ++j;
                const QString name = t.mid(an, j - an);
                // Empty when a '=', or a '/' or '?' without '>' behind it, stands where a name
                // should begin. Failing here also keeps the loop from standing still.
                if (name.isEmpty())
                    fail("Invalid character in a start tag");
                while (j < n && t[j].isSpace())
                    ++j;
                if (j >= n || t[j] != QLatin1Char('='))
                    fail("Missing '>' or quoted string not closed !");
                ++j;
                while (j < n && t[j].isSpace())
                    ++j;
                if (j >= n || (t[j] != QLatin1Char('"') && t[j] != QLatin1Char('\'')))
                    fail("Missing '>' or quoted string not closed !");
                const QChar q = t[j];
                // The value ends at the same kind of quote that opened it, so the other kind may
                // appear inside. It is unescaped after being cut out, so `&quot;` cannot end it.
                const qsizetype e = t.indexOf(q, j + 1);
                if (e < 0)
                    fail("Missing '>' or quoted string not closed !");
                attribute(name, XmlUnescape(t.mid(j + 1, e - j - 1)));
                j = e + 1;
            }
        }
        if (!closed)
            fail("Missing '>' or quoted string not closed !");
        i = j;
    }
}

void TBuilder::startTag(const QString& rawName)
{
    const QString name = rawName.trimmed();
    if (name.isEmpty())
        throw DOMException(QStringLiteral("Invalid character in a start tag"));
    if (name.startsWith(QLatin1Char('?'))) {
        if (!fStack.empty())
            throw DOMException(QStringLiteral("Unexpected Xml declaration node"));
        // The declaration goes on the stack so that attribute() can fill it, but it is not
        // attached to the document.
        fDecl = TNode::NewElement(name);
        push(fDecl);
        return;
    }
    TNodePtr el = TNode::NewElement(name);
    if (fStack.empty()) {
        if (fDoc.documentElement)
            throw DOMException(QStringLiteral("Invalid XML file"));
        fDoc.documentElement = el;
    } else {
        fStack.back().fNode->appendChild(el);
    }
    push(el);
}

void TBuilder::attribute(const QString& name, const QString& value)
{
    if (fStack.empty())
        throw DOMException(QStringLiteral("Invalid XML file"));
    fStack.back().fNode->setAttribute(name.trimmed(), value);
}

void TBuilder::startTagClosed(bool selfClosing)
{
    // While fDecl is set, the tag just finished is the declaration, which has no content and is
    // popped whatever the flag says.
    if (fDecl) {
        pop(nullptr);
        fDecl.reset();
        return;
    }
    if (selfClosing)
        pop(nullptr);
}

void TBuilder::endTag(const QString& name)
{
    pop(&name);
}

void TBuilder::text(const QString& raw, bool cdata)
{
    // Blank text between tags is dropped, so indentation does not become nodes and line breaks
    // around the root pass the check below. The raw text is tested, so `&#32;` is kept as a space.
    if (!cdata && raw.trimmed().isEmpty())
        return;
    if (fStack.empty())
        throw DOMException(QStringLiteral("Text outside the document element"));
    fStack.back().fNode->appendChild(
        TNode::NewText(cdata ? raw : XmlUnescape(raw), cdata ? TNode::Kind::CData : TNode::Kind::Text));
}

void TBuilder::push(const TNodePtr& node)
{
    TStackLevel level{node, nullptr, 0};
    // The hook sees the level before it is stored and can still alter it. The depth it gets is 0
    // for the root element.
    onStackPush(level, int(fStack.size()));
    fStack.push_back(std::move(level));
}

void TBuilder::pop(const QString* name)
{
    if (fStack.empty())
        throw DOMException(QStringLiteral("TqrxXmlToDomParser.stackPop: unexpected section closed"));
    // End tags pass their name and must match the innermost open element, so `<a><b></a>` throws.
    // Self-closing tags and the declaration pass null and skip the comparison.
    if (name && fStack.back().fNode->nodeName() != *name)
        throw DOMException(QStringLiteral("TqrxXmlToDomParser.stackPop: unexpected section closed"));
    // The hook runs while the level is still on the stack, so its node remains reachable there.
    onStackPop(fStack.back());
    fStack.pop_back();
}

} // namespace xs_interim
