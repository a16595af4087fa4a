#include "xml/xml_writer.h"

#include "xml/dom_document.h"
#include "xml/dom_exception.h"
#include "xml/dom_tools.h"
#include "xml/text_stream.h"

#include <cstdint>
#include <cstring>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // The writer itself: no subclass sees the tokens, so the attribute goes
    // out without a virtual call per token (the same characters).
    if (fTokensDirect) {
        putAttribute(name, value);
        return;
    }
    writeRaw(u" ");
    writeRaw(name);
    writeRaw(u"=");
    writeQuotedValue(value);
}

void TqrxDomToXmlParser::writeAttributeView(const QString& name, QStringView value)
{
    if (fTokensDirect)
        putAttribute(name, value);
    else
        writeAttribute(name, value.toString());
}

void TqrxDomToXmlParser::putAttribute(QStringView name, QStringView value)
{
    if (fLineToStart)
        TqrxDomToXmlParser::startLine({});
    if (putAttributeUtf8(name, value))
        return;
    put(u" ");
    put(name);
    put(u"=\"");
    putEscaped(value);
    put(u"\"");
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
    if (fStmWriter && !fStrBuilder && indent > 0) {
        fStmWriter->WriteBlanks(indent);
        indent = 0;
    }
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
    fTokensDirect = typeid(*this) == typeid(TqrxDomToXmlParser);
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

namespace {

// What an ASCII character becomes; null for itself.
// Each entity padded to 8 bytes: it is copied whole (one store, the room
// has slack for it) and the output moves on by its length.
struct TEntityTable {
    const char* text[128] = {};
    unsigned char length[128] = {};
    char padded[128][8] = {};
    // The same for what may stop a run: an entity, or any other ASCII as
    // itself (a NUL).
    char stop[128][8] = {};
    unsigned char stopLength[128] = {};
    constexpr TEntityTable()
    {
        for (int c = 0; c < 128; ++c) {
            stop[c][0] = char(c);
            stopLength[c] = 1;
        }
        const auto set = [this](char16_t c, const char* e, unsigned char n) {
            text[c] = e;
            length[c] = n;
            for (unsigned char k = 0; k < n; ++k)
                padded[c][k] = stop[c][k] = e[k];
            stopLength[c] = n;
        };
        set(u'"', "&quot;", 6);
        set(u'&', "&amp;", 5);
        set(u'\'', "&apos;", 6);
        set(u'<', "&lt;", 4);
        set(u'>', "&gt;", 4);
        set(u'\r', "&#13;", 5);
    }
};
constexpr TEntityTable kEntities;
constexpr qsizetype kWidest = 6; // bytes one character may take, "&quot;"

// Pieces of text are escaped and encoded in steps of this many characters.
constexpr qsizetype kEscapeStep = 512;

#if defined(__SSE2__)
// Of 16 characters, one bit for each that is not ASCII staying as it is;
// `packed` gets them narrowed to bytes (right for the others only). The test
// runs on the narrowed bytes: the unsigned narrowing makes U+0080..U+7FFF a
// byte with its high bit set and U+8000 and above a zero byte (a NUL also
// goes the slow way, which writes it as it is).
[[gnu::always_inline]] inline unsigned NotPlainPacked(__m128i narrowed, __m128i& packed)
{
    packed = narrowed;
    const auto eq = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    // '"' and '&' differ in one bit, '<' and '>' in another.
    const __m128i quoteAmp = eq(_mm_or_si128(packed, _mm_set1_epi8(0x04)), '&');
    const __m128i ltGt = eq(_mm_or_si128(packed, _mm_set1_epi8(0x02)), '>');
    const __m128i special = _mm_or_si128(_mm_or_si128(quoteAmp, ltGt),
                                         _mm_or_si128(eq(packed, '\''), eq(packed, '\r')));
    const __m128i bad = _mm_or_si128(special, _mm_cmpeq_epi8(packed, _mm_setzero_si128()));
    return unsigned(_mm_movemask_epi8(bad)) | unsigned(_mm_movemask_epi8(packed));
}

[[gnu::always_inline]] inline unsigned NotPlain16(const char16_t* p, __m128i& packed)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    return NotPlainPacked(_mm_packus_epi16(a, b), packed);
}
#endif

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

// One character at p[i] escaped and encoded (a pair as one character, half
// a pair alone as U+FFFD); false, with nothing written, for a first half
// ending the text, whose second half may come with the next piece.
[[gnu::always_inline]] inline bool EscapeOne(const char16_t* p, qsizetype& i, qsizetype n, char*& out)
{
    const char16_t c = p[i];
    if (c < 0x80) {
        if (kEntities.text[c]) {
            std::memcpy(out, kEntities.padded[c], 8);
            out += kEntities.length[c];
        } else {
            *out++ = char(c);
        }
        ++i;
    } else if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        out += 2;
        ++i;
    } else if (c < 0xD800 || c >= 0xE000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        out += 3;
        ++i;
    } else if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(p[i + 1])) {
        const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(p[i + 1]) - 0xDC00);
        out[0] = char(0xF0 | (u >> 18));
        out[1] = char(0x80 | ((u >> 12) & 0x3F));
        out[2] = char(0x80 | ((u >> 6) & 0x3F));
        out[3] = char(0x80 | (u & 0x3F));
        out += 4;
        i += 2;
    } else if (IsHighSurrogate(c) && i + 1 == n) {
        return false;
    } else {
        std::memcpy(out, "\xEF\xBF\xBD", 3);
        out += 3;
        ++i;
    }
    return true;
}

bool IsSurrogate(char16_t c)
{
    return (c & 0xF800) == 0xD800;
}

// What stops a run of plain characters is an entity, a NUL, or two or
// three bytes of UTF-8, mixed at random in a text: chosen by masks, not
// by branches the processor would mispredict. Writes 8 bytes, moves on by
// the character's length.
[[gnu::always_inline]] inline void EscapeBmp(char16_t ch, char*& out)
{
    const std::uint32_t c = ch;
    const std::uint64_t two = (0xC0 | (c >> 6)) | (0x80 | (c & 0x3F)) << 8;
    const std::uint64_t three = (0xE0 | (c >> 12)) | (0x80 | ((c >> 6) & 0x3F)) << 8 | (0x80 | (c & 0x3F)) << 16;
    std::uint64_t entity;
    std::memcpy(&entity, kEntities.stop[c & 0x7F], 8);
    const std::uint64_t ascii = 0 - std::uint64_t(c < 0x80);
    const std::uint64_t wide = 0 - std::uint64_t(c >= 0x800);
    const std::uint64_t encoded = (two & ~wide) | (three & wide);
    const std::uint64_t bytes = (entity & ascii) | (encoded & ~ascii);
    const std::uint64_t length = (kEntities.stopLength[c & 0x7F] & ascii) | ((2 + (wide & 1)) & ~ascii);
    std::memcpy(out, &bytes, 8);
    out += length;
}

// Bytes a run may write past its widest end: plain characters go out 32 at
// a time.
constexpr qsizetype kRunSlack = 32;

#if defined(__SSE2__)
// block[from, count) is p[i, i + count - from), escaped and encoded into out
// (32 characters of block readable; those outside are not looked at). Every
// stop of the block is taken from one test, so the next block's loads need
// not wait for where this one stopped. After a character written as a pair
// of halves the block ends there, true; false at a first half ending the text.
// A block of 16 or 8 the same way (16 or 8 readable).
template <int Width>
[[gnu::always_inline]] inline bool EscapeBlock(const char16_t* block, qsizetype from, qsizetype count,
                                               const char16_t* p, qsizetype& i, qsizetype n, char*& out)
{
    __m128i narrowed[4]; // room for a copy of 32 from any stop
    std::uint32_t notPlain;
    if constexpr (Width == 32) {
        notPlain = NotPlain16(block, narrowed[0]) | (NotPlain16(block + 16, narrowed[1]) << 16);
    } else if constexpr (Width == 16) {
        notPlain = NotPlain16(block, narrowed[0]);
    } else {
        // The 8 twice: the test's second half repeats the first.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        notPlain = NotPlainPacked(_mm_packus_epi16(a, a), narrowed[0]) & 0xFF;
    }
    notPlain &= (~std::uint32_t(0) << from) & (~std::uint32_t(0) >> (32 - count));
    const qsizetype base = i - from;
    const char* bytes = reinterpret_cast<const char*>(narrowed);
    for (; notPlain; notPlain &= notPlain - 1) {
        const qsizetype at = __builtin_ctz(notPlain);
        std::memcpy(out, bytes + from, 32);
        out += at - from;
        const char16_t c = block[at];
        if (IsSurrogate(c)) [[unlikely]] {
            i = base + at;
            return EscapeOne(p, i, n, out);
        }
        EscapeBmp(c, out);
        from = at + 1;
    }
    std::memcpy(out, bytes + from, 32);
    out += count - from;
    i = base + count;
    return true;
}
#endif

// p[i, stop) escaped and encoded into out, which has room for the run at its
// widest plus kRunSlack; stops early at a first half ending the text (i then
// points at it).
[[gnu::always_inline]] inline char* EscapeRun(const char16_t* p, qsizetype& i, qsizetype stop, qsizetype n, char* out)
{
#if defined(__SSE2__)
    while (i + 32 <= stop) {
        const char16_t* block = p + i;
        __m128i low;
        __m128i high;
        if (!(NotPlain16(block, low) | NotPlain16(block + 16, high))) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), high);
            out += 32;
            i += 32;
        } else if (!EscapeBlock<32>(block, 0, 32, p, i, n, out)) {
            return out;
        }
    }
    // The rest of a longer text as the block of its last 32; a shorter one
    // (a value most often) by blocks of 16 or 8, the last one ending with it.
    if (i < stop && stop >= 32 && !EscapeBlock<32>(p + stop - 32, 32 - (stop - i), 32, p, i, n, out))
        return out;
    while (i < stop && stop >= 8) {
        const qsizetype rest = stop - i;
        bool whole;
        if (stop >= 16)
            whole = rest >= 16 ? EscapeBlock<16>(p + i, 0, 16, p, i, n, out)
                               : EscapeBlock<16>(p + stop - 16, 16 - rest, 16, p, i, n, out);
        else
            whole = rest >= 8 ? EscapeBlock<8>(p + i, 0, 8, p, i, n, out)
                              : EscapeBlock<8>(p + stop - 8, 8 - rest, 8, p, i, n, out);
        if (!whole)
            return out;
    }
#endif
    // A text under 8, a character at a time.
    while (i < stop) {
        const char16_t c = p[i];
        if (c < 0x80 && !kEntities.text[c]) {
            *out++ = char(c);
            ++i;
        } else if (!EscapeOne(p, i, n, out)) {
            break;
        }
    }
    return out;
}

} // namespace

// The same bytes as the plain way (entities, then the encoder's UTF-8), in
// one pass into the writer's buffer.
void TqrxDomToXmlParser::putEscapedUtf8(QStringView text)
{
    TTextStreamWriter& w = *fStmWriter;
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    // A step at its widest fits the buffer.
    const qsizetype step = w.Utf8Capacity() >= (kEscapeStep + 1) * kWidest + kRunSlack
                               ? kEscapeStep
                               : std::max<qsizetype>(1, (w.Utf8Capacity() - kRunSlack) / kWidest - 1);
    qsizetype i = 0;
    while (i < n) {
        const qsizetype stop = i + std::min(n - i, step);
        char* out = EscapeRun(p, i, stop, n, w.Utf8Room((stop - i) * kWidest + kRunSlack));
        w.Utf8Wrote(out);
        if (i < stop) {
            // The stream writer keeps the first half for the next piece.
            w.Write(QStringView(p + i, 1));
            return;
        }
    }
}

// The whole attribute into the writer's buffer at once, when it may go
// there: UTF-8 in place, an ASCII name, a value not ending on half a pair.
bool TqrxDomToXmlParser::putAttributeUtf8(QStringView name, QStringView value)
{
    if (!fStmWriter || fStrBuilder || !fStmWriter->Utf8InPlace())
        return false;
    TTextStreamWriter& w = *fStmWriter;
    const qsizetype nameLen = name.size();
    const qsizetype n = value.size();
    const qsizetype widest = nameLen + n * kWidest + 4 + kRunSlack;
    if (widest > w.Utf8Capacity() || (n > 0 && IsHighSurrogate(value.back().unicode())))
        return false;
    const char16_t* q = name.utf16();
    char* out = w.Utf8Room(widest);
    *out++ = ' ';
    for (qsizetype k = 0; k < nameLen; ++k) {
        if (q[k] >= 0x80)
            return false; // nothing counted as written yet
        *out++ = char(q[k]);
    }
    *out++ = '=';
    *out++ = '"';
    qsizetype i = 0;
    out = EscapeRun(value.utf16(), i, n, n, out);
    *out++ = '"';
    w.Utf8Wrote(out);
    return true;
}

void TqrxDomToXmlParser::putEscaped(QStringView text)
{
    if (fStmWriter && fStrBuilder == nullptr && fStmWriter->Utf8InPlace()) {
        putEscapedUtf8(text);
        return;
    }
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
