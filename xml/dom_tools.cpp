/*
 * Recognises XML names and references and turns text into its escaped form and back. Escaping
 * jumps from one special character to the next and copies the runs between them whole; unescaping
 * does the same from "&" to "&" and raises a DOMException for bad input. XmlReferencesCheck
 * applies the reference rules without producing text, so that a caller can find errors early and
 * unescape later. The functions keep no state between calls; a caller's buffer or string is the
 * one thing they change.
 */
#include "xml/dom_tools.h"

#include "xml/dom_exception.h"
#include "xml/xml_text_scan.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool InRange(char16_t c, char16_t lo, char16_t hi) { return c >= lo && c <= hi; }

bool IsHexDigit(char16_t c)
{
    return InRange(c, u'0', u'9') || InRange(c, u'a', u'f') || InRange(c, u'A', u'F');
}

bool IsDecDigit(char16_t c) { return InRange(c, u'0', u'9'); }

int HexValue(char16_t c)
{
    if (c <= u'9')
        return c - u'0';
    // Setting bit 0x20 turns capitals into small letters: "B" (0x42) becomes "b" and gives 11.
    // This holds for hexadecimal digits alone, which IsXmlCharRef has made sure of.
    return (c | 0x20) - u'a' + 10;
}

} // namespace

bool TqrxDOMtools::IsXmlNameStartChar(char16_t c)
{
    if (c < 0x80)
        return c == u':' || InRange(c, u'A', u'Z') || c == u'_' || InRange(c, u'a', u'z');
    return InRange(c, 0xC0, 0xD6) || InRange(c, 0xD8, 0xF6) || InRange(c, 0xF8, 0x2FF)
        || InRange(c, 0x370, 0x37D) || InRange(c, 0x37F, 0x1FFF) || InRange(c, 0x200C, 0x200D)
        || InRange(c, 0x2070, 0x218F) || InRange(c, 0x2C00, 0x2FEF) || InRange(c, 0x3001, 0xD7FF)
        || InRange(c, 0xF900, 0xFDCF) || InRange(c, 0xFDF0, 0xFFFD);
}

bool TqrxDOMtools::IsXmlNameChar(char16_t c)
{
    return c == u'-' || c == u'.' || InRange(c, u'0', u'9') || c == 0xB7 || InRange(c, 0x300, 0x36F)
        || InRange(c, 0x203F, 0x2040) || IsXmlNameStartChar(c);
}

char16_t TqrxDOMtools::ExtractUtf16HighSurrogate(char32_t v)
{
    // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D here, and its lower ten,
    // 0x200, give 0xDE00 in the function below. Both need a value from 0x10000 to 0x10FFFF.
    return char16_t(0xD800 + ((v - 0x10000) >> 10));
}

char16_t TqrxDOMtools::ExtractUtf16LowSurrogate(char32_t v)
{
    return char16_t(0xDC00 + ((v - 0x10000) & 0x3FF));
}

bool TqrxDOMtools::IsXmlName(QStringView s)
{
    if (s.isEmpty())
        return false;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        // A low surrogate met here has no high one before it, since a pair is skipped whole below.
        // Pairs pass at any position, the first included, without a look at the character they
        // encode.
        if (IsUtf16LowSurrogate(c))
            return false;
        if (IsUtf16HighSurrogate(c)) {
            if (i + 1 >= n || !IsUtf16LowSurrogate(s[i + 1].unicode()))
                return false;
            ++i;
            continue;
        }
        if (i == 0 ? !IsXmlNameStartChar(c) : !IsXmlNameChar(c))
            return false;
    }
    return true;
}

bool TqrxDOMtools::IsXmlEntityRef(QStringView s)
{
    return s.size() >= 3 && s.front() == u'&' && s.back() == u';' && IsXmlName(s.mid(1, s.size() - 2));
}

bool TqrxDOMtools::IsXmlPredefinedEntityName(QStringView s)
{
    return s == u"lt" || s == u"gt" || s == u"amp" || s == u"apos" || s == u"quot";
}

QString TqrxDOMtools::XmlPredefinedEntityToStr(QStringView s)
{
    if (s == u"lt")
        return QStringLiteral("<");
    if (s == u"gt")
        return QStringLiteral(">");
    if (s == u"amp")
        return QStringLiteral("&");
    if (s == u"apos")
        return QStringLiteral("'");
    if (s == u"quot")
        return QStringLiteral("\"");
    return s.toString();
}

bool TqrxDOMtools::IsXmlCharRef(QStringView s)
{
    if (s.size() < 4 || !s.startsWith(u"&#") || s.back() != u';')
        return false;
    const bool hex = s[2] == u'x';
    // Cuts off "&#" or "&#x" and the ";": "&#x41;" leaves "41" and "&#65;" leaves "65". "&#x;" is
    // long enough for the test above but leaves nothing and is refused; a capital "X" is refused
    // as no digit.
    const QStringView digits = s.mid(hex ? 3 : 2, s.size() - (hex ? 4 : 3));
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (hex ? !IsHexDigit(c.unicode()) : !IsDecDigit(c.unicode()))
            return false;
    return true;
}

char32_t TqrxDOMtools::XmlCharRefToInt(QStringView s)
{
    const auto invalid = [&] {
        return DOMException(s.toString() + QStringLiteral(" is not a valid XmlCharRef value."));
    };
    if (!IsXmlCharRef(s))
        throw invalid();
    const bool hex = s[2] == u'x';
    const QStringView digits = s.mid(hex ? 3 : 2, s.size() - (hex ? 4 : 3));
    // Saturates: a long run of digits is simply out of range.
    std::uint32_t v = 0;
    for (QChar c : digits) {
        // The test after each digit keeps v at 0x10FFFF or less before the next one, so v * 16 +
        // 15 fits in 32 bits however many digits follow.
        v = hex ? v * 16 + HexValue(c.unicode()) : v * 10 + (c.unicode() - u'0');
        if (v > 0x10FFFF)
            throw invalid();
    }
    // The form alone does not make a character: "&#xD800;" is well formed but names a surrogate
    // and is refused.
    const bool ok = v >= 0x10000 || (v < 0xD800 || v > 0xDFFF ? IsXmlChar(char16_t(v)) : false);
    if (!ok)
        throw invalid();
    return v;
}

QString TqrxDOMtools::XmlCharRefToStr(QStringView s)
{
    const char32_t v = XmlCharRefToInt(s);
    if (v >= 0x10000) {
        const QChar pair[2] = {QChar(ExtractUtf16HighSurrogate(v)), QChar(ExtractUtf16LowSurrogate(v))};
        return QString(pair, 2);
    }
    return QString(QChar(char16_t(v)));
}

qsizetype TqrxDOMtools::FindEscapable(const char16_t* p, qsizetype from, qsizetype n, bool carriageReturns)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i quot = _mm_set1_epi16(u'"');
    const __m128i amp = _mm_set1_epi16(u'&');
    const __m128i apos = _mm_set1_epi16(u'\'');
    const __m128i lt = _mm_set1_epi16(u'<');
    const __m128i gt = _mm_set1_epi16(u'>');
    // Without carriage returns the CR lane looks for a quote again.
    const __m128i cr = _mm_set1_epi16(carriageReturns ? u'\r' : u'"');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, quot), _mm_cmpeq_epi16(v, amp)), _mm_cmpeq_epi16(v, apos)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, lt), _mm_cmpeq_epi16(v, gt)), _mm_cmpeq_epi16(v, cr)));
        // The mask has two bits per unit: a first hit at unit 3 sets bits 6 and 7, and 6 / 2 gives
        // 3 again.
        if (const unsigned m = unsigned(_mm_movemask_epi8(hit)))
            return i + __builtin_ctz(m) / 2;
    }
#endif
    // Takes the last units, fewer than eight, or the whole range without SSE2. The characters
    // looked for lie at or below ">", so a letter is passed over after one comparison.
    for (; i < n; ++i) {
        const char16_t c = p[i];
        if (c <= u'>' && (c == u'"' || c == u'&' || c == u'\'' || c == u'<' || c == u'>' || (carriageReturns && c == u'\r')))
            return i;
    }
    return n;
}

void TqrxDOMtools::XmlEscapeAppend(QStringView s, QString& out)
{
    qsizetype done = 0;
    qsizetype i = FindEscapable(s.utf16(), 0, s.size());
    if (i == s.size()) {
        out.append(s);
        return;
    }
    while (i < s.size()) {
        out.append(s.mid(done, i - done));
        // Relies on FindEscapable stopping at these five characters alone: the default branch
        // takes whatever is left for ">".
        switch (s[i].unicode()) {
        case u'"': out.append(u"&quot;"); break;
        case u'&': out.append(u"&amp;"); break;
        case u'\'': out.append(u"&apos;"); break;
        case u'<': out.append(u"&lt;"); break;
        default: out.append(u"&gt;"); break;
        }
        done = i + 1;
        i = FindEscapable(s.utf16(), done, s.size());
    }
    out.append(s.mid(done));
}

QString TqrxDOMtools::XmlEscape(QStringView s)
{
    QString out;
    XmlEscapeAppend(s, out);
    return out;
}

QString TqrxDOMtools::XmlUnescape(QStringView s)
{
    // Nothing grows when unescaped: the result fits in the text's length.
    QString out(s.size(), Qt::Uninitialized);
    out.truncate(XmlUnescapeInto(s, reinterpret_cast<char16_t*>(out.data())));
    return out;
}

// The buffer needs room for s.size() units and must not overlap s, as runs are copied with memcpy.
// Answers the number of units written: "a&lt;b" goes out as "a", "<" and "b" and gives 3. After an
// exception the buffer may be partly filled.
qsizetype TqrxDOMtools::XmlUnescapeInto(QStringView s, char16_t* out)
{
    char16_t* w = out;
    const char16_t* p = s.utf16();
    const char16_t* end = p + s.size();
    // A leading U+FEFF is written at once and kept out of the first run, or it would be copied
    // twice.
    if (p < end && *p == 0xFEFF)
        *w++ = *p++;
    const char16_t* runStart = p;
    const auto copyRun = [&](const char16_t* to) {
        std::memcpy(w, runStart, std::size_t(to - runStart) * sizeof(char16_t));
        w += to - runStart;
    };
    const char16_t* base = s.utf16();
    qint64 line = 0;
    qint64 lastLf = 0;
    bool amp = false;
    while (p < end) {
        // Up to the next "&" or invalid character, many at a time.
        p = base + QrxScanContent(base, p - base, s.size(), u'&', {0, line, lastLf}, amp);
        if (p == end)
            break;
        if (*p != u'&')
            throw DOMException(QStringLiteral("XmlUnescape: string contains an invalid character."));
        copyRun(p);
        const char16_t* semi = p + 1;
        while (semi < end && *semi != u';')
            ++semi;
        if (semi == end)
            throw DOMException(QStringLiteral("XmlUnescape: string contains an '&' without a ';'."));
        const QStringView ref(p, semi + 1);
        const QStringView name = ref.mid(1, ref.size() - 2);
        // The five predefined names first: they are the common case.
        if (name == u"lt")
            *w++ = u'<';
        else if (name == u"gt")
            *w++ = u'>';
        else if (name == u"amp")
            *w++ = u'&';
        else if (name == u"quot")
            *w++ = u'"';
        else if (name == u"apos")
            *w++ = u'\'';
        else if (IsXmlEntityRef(ref)) {
            // The value of such an entity is not known here, so "&foo;" stays in the result as it
            // stands, and unescaped text can still hold references.
            std::memcpy(w, p, std::size_t(ref.size()) * sizeof(char16_t));
            w += ref.size();
        } else if (IsXmlCharRef(ref)) {
            const char32_t v = XmlCharRefToInt(ref);
            if (v >= 0x10000) {
                *w++ = ExtractUtf16HighSurrogate(v);
                *w++ = ExtractUtf16LowSurrogate(v);
            } else {
                *w++ = char16_t(v);
            }
        } else {
            throw DOMException(QStringLiteral("XmlUnescape: string contains an invalid reference ")
                               + ref.toString() + QLatin1Char('.'));
        }
        p = semi + 1;
        // The next run starts behind the ";", or the reference itself would be copied along with
        // the text after it.
        runStart = p;
    }
    copyRun(end);
    return w - out;
}

namespace {

bool IsPredefinedName(const char16_t* p, qsizetype n)
{
    // The length picks the names to compare, so nothing past n units is read; an empty name falls
    // to the default.
    switch (n) {
    case 2: return (p[0] == u'l' || p[0] == u'g') && p[1] == u't';
    case 3: return p[0] == u'a' && p[1] == u'm' && p[2] == u'p';
    case 4:
        return (p[0] == u'q' && p[1] == u'u' && p[2] == u'o' && p[3] == u't')
               || (p[0] == u'a' && p[1] == u'p' && p[2] == u'o' && p[3] == u's');
    default: return false;
    }
}

// The index of the first `c` at or after i, or n. Inline: references lie a
// few dozen characters apart, a library call costs more than the search.
qsizetype FindChar(const char16_t* p, qsizetype i, qsizetype n, char16_t c)
{
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi16(short(c));
    for (; i + 8 <= n; i += 8)
        if (const unsigned m = unsigned(
                _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), v))))
            return i + __builtin_ctz(m) / 2;
#endif
    while (i < n && p[i] != c)
        ++i;
    return i;
}

} // namespace

// Accepts and refuses the same references as XmlUnescapeInto, with the same messages; TqrxLazyText
// relies on this when it puts off unescaping a slice. A change to the rules in one must be made in
// the other as well.
void TqrxDOMtools::XmlReferencesCheck(QStringView s)
{
    const char16_t* base = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        // The characters are valid: only the next "&" is looked for.
        i = FindChar(base, i, n, u'&');
        if (i == n)
            break;
        // Most references are "&amp;", "&lt;" or "&gt;": known without a search.
        if (i + 3 < n && base[i + 3] == u';' && (base[i + 1] == u'l' || base[i + 1] == u'g') && base[i + 2] == u't') {
            i += 4;
            continue;
        }
        if (i + 4 < n && base[i + 4] == u';' && base[i + 1] == u'a' && base[i + 2] == u'm' && base[i + 3] == u'p') {
            i += 5;
            continue;
        }
        const qsizetype semi = FindChar(base, i + 1, n, u';');
        if (semi == n)
            throw DOMException(QStringLiteral("XmlUnescape: string contains an '&' without a ';'."));
        const QStringView ref(base + i, semi + 1 - i);
        // "&foo;" passes as an entity reference, "&#65;" goes on to the test for character
        // references, and "&;" fails all three and raises.
        if (!IsPredefinedName(base + i + 1, semi - i - 1) && !IsXmlEntityRef(ref)) {
            if (!IsXmlCharRef(ref))
                throw DOMException(QStringLiteral("XmlUnescape: string contains an invalid reference ")
                                   + ref.toString() + QLatin1Char('.'));
            XmlCharRefToInt(ref); // raises for a value outside the characters
        }
        i = semi + 1;
    }
}
