#include "xml/xml_text_parser.h"

#include "foundation/log/log_file.h"
#include "xml/dom_document.h"
#include "xml/dom_exception.h"
#include "xml/dom_tools.h"

#include <algorithm>
#include <limits>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr char16_t kLf = u'\n';

// Per-state character tables for the runs between significant characters:
// go on, stop (a significant or invalid character), or go on past a line feed.
enum : std::uint8_t { kGo = 0, kStop = 1, kLine = 2 };

struct ScanTable
{
    std::uint8_t t[128];
};

constexpr ScanTable MakeTable(std::u16string_view stops, bool lineFeedContinues)
{
    ScanTable s{};
    for (int c = 0; c < 0x20; ++c)
        s.t[c] = kStop;
    s.t[0x09] = kGo;
    s.t[0x0D] = kGo;
    s.t[0x0A] = lineFeedContinues ? kLine : kStop;
    for (char16_t c : stops)
        s.t[c] = kStop;
    return s;
}

constexpr ScanTable kUnquotedTable = MakeTable(u">/\"", true);
constexpr ScanTable kTagNameTable = MakeTable(u"> \t\n\r/", false);
constexpr ScanTable kAttrNameTable = MakeTable(u">/= \t\n\r\"", false);

#if defined(__x86_64__)
// Sixteen characters at a time; stops at a hit or when fewer are left.
__attribute__((target("avx2"))) qsizetype ScanContentWide(const char16_t* p, qsizetype i, qsizetype n, char16_t stop,
                                                          qint64 base, qint64& line, qint64& lastLf, bool& amp)
{
    const __m256i vAmp = _mm256_set1_epi16(u'&');
    __m256i seenAmp = _mm256_setzero_si256();
    const __m256i vStop = _mm256_set1_epi16(short(stop));
    const __m256i v1F = _mm256_set1_epi16(0x1F);
    const __m256i vFFFD = _mm256_set1_epi16(short(0xFFFD));
    const __m256i vTab = _mm256_set1_epi16(0x09);
    const __m256i vLf = _mm256_set1_epi16(0x0A);
    const __m256i vCr = _mm256_set1_epi16(0x0D);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_cmpeq_epi16(zero, zero);
    while (i + 16 <= n) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i isLf = _mm256_cmpeq_epi16(v, vLf);
        const __m256i control = _mm256_cmpeq_epi16(_mm256_subs_epu16(v, v1F), zero);
        const __m256i allowed =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(v, vTab), isLf), _mm256_cmpeq_epi16(v, vCr));
        const __m256i above = _mm256_xor_si256(_mm256_cmpeq_epi16(_mm256_subs_epu16(v, vFFFD), zero), ones);
        const __m256i hit = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi16(v, vStop), _mm256_andnot_si256(allowed, control)), above);
        const __m256i isAmp = _mm256_cmpeq_epi16(v, vAmp);
        const std::uint32_t hits = std::uint32_t(_mm256_movemask_epi8(hit));
        std::uint32_t lfs = std::uint32_t(_mm256_movemask_epi8(isLf));
        if (hits) {
            const std::uint32_t before = (1u << __builtin_ctz(hits)) - 1;
            lfs &= before;
            if (std::uint32_t(_mm256_movemask_epi8(isAmp)) & before)
                amp = true;
        } else {
            seenAmp = _mm256_or_si256(seenAmp, isAmp);
        }
        if (lfs) {
            line += __builtin_popcount(lfs) / 2;
            lastLf = base + i + (31 - __builtin_clz(lfs)) / 2;
        }
        if (hits) {
            if (_mm256_movemask_epi8(seenAmp))
                amp = true;
            return i + __builtin_ctz(hits) / 2;
        }
        i += 16;
    }
    if (_mm256_movemask_epi8(seenAmp))
        amp = true;
    return i;
}

bool HasWideVectors()
{
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
    return avx2;
}
#endif

// The run of content up to the first `stop`, invalid character or end,
// many characters at a time where the processor allows; line feeds on the
// way are counted. Text runs are most of a document's characters.
qsizetype ScanContent(const char16_t* p, qsizetype i, qsizetype n, char16_t stop, qint64 base, qint64& line,
                      qint64& lastLf, bool& amp)
{
#if defined(__x86_64__)
    if (n - i >= 16 && HasWideVectors())
        i = ScanContentWide(p, i, n, stop, base, line, lastLf, amp);
#endif
#if defined(__SSE2__)
    const __m128i vAmp = _mm_set1_epi16(u'&');
    const __m128i vStop = _mm_set1_epi16(short(stop));
    const __m128i v1F = _mm_set1_epi16(0x1F);
    const __m128i vFFFD = _mm_set1_epi16(short(0xFFFD));
    const __m128i vTab = _mm_set1_epi16(0x09);
    const __m128i vLf = _mm_set1_epi16(0x0A);
    const __m128i vCr = _mm_set1_epi16(0x0D);
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_cmpeq_epi16(zero, zero);
    while (i + 8 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i isLf = _mm_cmpeq_epi16(v, vLf);
        const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(v, v1F), zero);
        const __m128i allowed = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, vTab), isLf), _mm_cmpeq_epi16(v, vCr));
        const __m128i above = _mm_xor_si128(_mm_cmpeq_epi16(_mm_subs_epu16(v, vFFFD), zero), ones);
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, vStop), _mm_andnot_si128(allowed, control)),
                                         above);
        const unsigned hits = unsigned(_mm_movemask_epi8(hit));
        unsigned lfs = unsigned(_mm_movemask_epi8(isLf));
        unsigned amps = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, vAmp)));
        if (hits) {
            lfs &= (1u << __builtin_ctz(hits)) - 1;
            amps &= (1u << __builtin_ctz(hits)) - 1;
        }
        if (amps)
            amp = true;
        if (lfs) {
            line += __builtin_popcount(lfs) / 2;
            lastLf = base + i + (31 - __builtin_clz(lfs)) / 2;
        }
        if (hits)
            return i + __builtin_ctz(hits) / 2;
        i += 8;
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = p[i];
        if (c == stop || (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c >= 0xFFFE)
            return i;
        if (c == u'&')
            amp = true;
        if (c == kLf) {
            ++line;
            lastLf = base + i;
        }
    }
    return n;
}

// A CR is a blank too: string input keeps a text's CR LF line ends, and a
// name must never take one in (it would come back as a blank from a file).
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == kLf || c == u'\r'; }

int Clamp(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

TqrxXmlToObjectParser::TqrxXmlToObjectParser()
{
    parseReset();
}

TqrxXmlToObjectParser::~TqrxXmlToObjectParser() = default;

void TqrxXmlToObjectParser::parseReset()
{
    fInParseError = false;
    fMachState = TqrxPS_Noop;
    fCur = -1;
    fLastLf = -1;
    fLine = 1;
    fBase = 0;
    fBuf = nullptr;
    fSegStart = -1;
    fWord.resize(0);
    fWordInBuffer = false;
    fWordStarted = false;
    fWordHasAmp = false;
    fWordPos = TqrxParseLocation();
    // Nothing recorded: an error before the first word reports where it is.
    fProcessingPos = TqrxParseLocation();
    fProcessingPos.filePos = -1;
    fTagNameSpecified = false;
    fTagValueSpecified = false;
    fTagAllowed = false;
    fTagNameView = QStringView();
    fTagValueView = QStringView();
    fQuote = u'"';
}

TqrxParseLocation TqrxXmlToObjectParser::sourcePos() const
{
    TqrxParseLocation loc;
    loc.lineNo = Clamp(fLine);
    loc.colNo = Clamp(fCur - fLastLf);
    loc.filePos = Clamp(fCur + 1);
    return loc;
}

void TqrxXmlToObjectParser::setPosition(TqrxParseLocation& loc, qsizetype i, bool lowerColumn) const
{
    const qint64 abs = fBase + i;
    loc.lineNo = Clamp(fLine);
    const qint64 col = abs - fLastLf;
    loc.colNo = Clamp(lowerColumn ? std::max<qint64>(0, col - 1) : col);
    loc.filePos = Clamp(abs + 1);
}

void TqrxXmlToObjectParser::parseText(QStringView text)
{
    if (fInParseError)
        throw DOMException(
            QStringLiteral("TqrxXmlToObjectParser.parseText: parser in error, can't continue to parse text"));
    try {
        runMachine(text);
    } catch (...) {
        fInParseError = true;
        fBuf = nullptr;
        fSegStart = -1;
        throw;
    }
}

void TqrxXmlToObjectParser::parseLine(QStringView text)
{
    parseText(text);
    parseText(u"\n");
}

void TqrxXmlToObjectParser::parseEndCheck()
{
    if (fInParseError)
        return;
    try {
        if (fMachState != TqrxPS_Noop)
            throw DOMException(QStringLiteral("Missing '>' or quoted string not closed !"));
        // Text after the last tag is reported like text between tags.
        if (!fWord.isEmpty()) {
            fWordInBuffer = false;
            runWordEnd(fWord);
        }
        clearWord();
    } catch (...) {
        fInParseError = true;
        throw;
    }
}

void TqrxXmlToObjectParser::parseErrorClear(TqrxParseErrorInfo& info)
{
    info.clear();
}

void TqrxXmlToObjectParser::parseErrorFill(TqrxParseErrorInfo& info, const std::exception& e) const
{
    info.errorCode = 1;
    info.errorCodeStr = ExceptionClassName(e);
    info.reason = ExceptionMessage(e);
    info.srcText.clear();
    const TqrxParseLocation loc = fProcessingPos.filePos >= 0 ? fProcessingPos : sourcePos();
    info.url = loc.url;
    info.line = loc.lineNo;
    info.linePos = loc.colNo;
    info.filePos = loc.filePos;
}

QString TqrxXmlToObjectParser::takeText(QStringView word)
{
    if (!fWord.isEmpty() && word.data() == fWord.constData() && word.size() <= fWord.size()) {
        QString taken;
        taken.swap(fWord);
        taken.truncate(word.size());
        return taken;
    }
    return word.toString();
}

void TqrxXmlToObjectParser::onParseError(const std::exception& e)
{
    LogError(QStringLiteral("XML parser"), e);
}

// ---------------------------------------------------------------------------
// Machine

void TqrxXmlToObjectParser::invalidChar(qsizetype i, const char* where)
{
    fCur = fBase + i;
    throw DOMException(QStringLiteral("XML contains an invalid character. (%1)").arg(QLatin1String(where)));
}

qsizetype TqrxXmlToObjectParser::scan(qsizetype i, qsizetype n, const std::uint8_t* table)
{
    const char16_t* p = fBuf;
    while (i < n) {
        const char16_t c = p[i];
        if (c < 128) {
            const std::uint8_t t = table[c];
            if (t == kGo) {
                ++i;
                continue;
            }
            if (t == kLine) {
                ++fLine;
                fLastLf = fBase + i;
                ++i;
                continue;
            }
            return i;
        }
        if (c >= 0xFFFE)
            return i;
        ++i;
    }
    return i;
}

void TqrxXmlToObjectParser::startSegment(qsizetype i)
{
    if (fSegStart < 0)
        fSegStart = i;
    if (!fWordStarted) {
        setPosition(fWordPos, i, true);
        fWordStarted = true;
    }
}

QStringView TqrxXmlToObjectParser::takeWord(qsizetype i)
{
    if (fSegStart >= 0) {
        const QStringView segment(fBuf + fSegStart, i - fSegStart);
        fSegStart = -1;
        if (fWord.isEmpty()) {
            fWordInBuffer = true;
            return segment;
        }
        fWord.append(segment);
    }
    fWordInBuffer = false;
    return fWord;
}

void TqrxXmlToObjectParser::clearWord()
{
    fWord.resize(0);
    fWordInBuffer = false;
    fWordStarted = false;
    fWordHasAmp = false;
}

void TqrxXmlToObjectParser::endWord(qsizetype i)
{
    const QStringView w = takeWord(i);
    if (!w.isEmpty())
        runWordEnd(w);
    clearWord();
}

void TqrxXmlToObjectParser::runWordEnd(QStringView word)
{
    if (fProcessingPos.filePos < 0)
        fProcessingPos = fWordPos;
    switch (fMachState) {
    case TqrxPS_Noop:
        onText(word, fWordPos);
        break;
    case TqrxPS_InSectionStop:
        onEndTag(word, fWordPos);
        fTagNameSpecified = false;
        fTagAllowed = false;
        break;
    case TqrxPS_InTagName:
        if (!fTagAllowed)
            throw DOMException(QStringLiteral("TqrxXmlToObjectParser.parseWordEnd: tag not allowed here"));
        emitPendingAttribute();
        if (fWordInBuffer) {
            fTagNameView = word;
        } else {
            fTagName.swap(fWord);
            fTagNameView = fTagName;
        }
        fTagNamePos = fWordPos;
        fTagNameSpecified = true;
        fTagValueSpecified = false;
        break;
    case TqrxPS_InTagValue:
    case TqrxPS_InTagQuotedValue:
        if (!fTagAllowed)
            throw DOMException(QStringLiteral("TqrxXmlToObjectParser.parseWordEnd: tag not allowed here"));
        if (!fTagNameSpecified) {
            fTagName.resize(0);
            fTagNameView = fTagName;
            fTagNamePos = fWordPos;
            fTagNameSpecified = true;
        }
        fTagValueView = word;
        fTagValuePos = fWordPos;
        fTagValueSpecified = true;
        emitPendingAttribute();
        break;
    case TqrxPS_InDataStopSearch:
        onCData(word, fWordPos);
        break;
    case TqrxPS_InCommentStopSearch:
        onComment(word, fWordPos);
        break;
    default:
        throw DOMException(QStringLiteral("TqrxXmlToDomParser.parseWordEnd: unexpected parser state"));
    }
    fProcessingPos.filePos = -1;
}

// The word after "<": a tag name, or the start of a CDATA section or
// comment. A section counts as complete only when its terminator stands
// right before ">"; otherwise its content goes on.
TqrxXmlToObjectParser::SectionWord TqrxXmlToObjectParser::endStartTagWord(qsizetype i, char16_t terminator)
{
    QStringView w = takeWord(i);
    if (w.isEmpty()) {
        clearWord();
        return SectionWord::Tag;
    }
    if (fProcessingPos.filePos < 0)
        fProcessingPos = fWordPos;
    // The "?" before the ">" of an instruction closes it: "<?pi?>" is named "?pi".
    if (terminator == u'>' && w.size() >= 2 && w.front() == u'?' && w.back() == u'?')
        w.chop(1);
    SectionWord result = SectionWord::Tag;
    const auto section = [&](QStringView start, const char16_t* stop, TqrxXmlToObjectParserState state) {
        if (!w.startsWith(start))
            return false;
        fTagAllowed = false;
        const qsizetype pl = start.size();
        const QStringView stopView(stop, 2);
        if (terminator == u'>' && w.size() >= pl + 2 && w.endsWith(stopView)) {
            const QStringView content = w.mid(pl, w.size() - pl - 2);
            if (state == TqrxPS_InDataStopSearch)
                onCData(content, fWordPos);
            else
                onComment(content, fWordPos);
            result = SectionWord::Complete;
        } else {
            if (fWordInBuffer) {
                fWord.resize(0);
                fWord.append(w.mid(pl));
            } else {
                fWord.remove(0, pl);
            }
            fWordInBuffer = false;
            fStopSearch = stop;
            fMachState = state;
            result = SectionWord::Began;
        }
        return true;
    };
    if (!section(u"![CDATA[", u"]]", TqrxPS_InDataStopSearch) && !section(u"!--", u"--", TqrxPS_InCommentStopSearch)) {
        onStartTag(w, fWordPos);
        fTagNameSpecified = false;
        fTagAllowed = true;
    }
    fProcessingPos.filePos = -1;
    if (result != SectionWord::Began)
        clearWord();
    return result;
}

bool TqrxXmlToObjectParser::wordEndsWithStop(qsizetype i) const
{
    const qsizetype segLen = fSegStart >= 0 ? i - fSegStart : 0;
    const auto fromEnd = [&](qsizetype k) -> int {
        if (k <= segLen)
            return fBuf[i - k];
        const qsizetype kk = k - segLen;
        return kk <= fWord.size() ? fWord[fWord.size() - kk].unicode() : -1;
    };
    return fromEnd(1) == fStopSearch[1] && fromEnd(2) == fStopSearch[0];
}

void TqrxXmlToObjectParser::emitPendingAttribute()
{
    if (fTagNameSpecified && (fTagValueSpecified || fTagNameView != u"?"))
        onAttribute(fTagNameView, fTagNamePos, fTagValueSpecified, fTagValueSpecified ? fTagValueView : QStringView(),
                    fTagValuePos);
    fTagNameSpecified = false;
}

void TqrxXmlToObjectParser::closeTag(bool selfClosing)
{
    emitPendingAttribute();
    onStartTagClosed(selfClosing);
    fTagNameSpecified = false;
    fTagAllowed = false;
}

void TqrxXmlToObjectParser::runMachine(QStringView text)
{
    fBuf = text.utf16();
    const qsizetype n = text.size();
    fBufSize = n;
    fSegStart = -1;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = fBuf[i];
        fCur = fBase + i;
        if (c == kLf) {
            ++fLine;
            fLastLf = fCur;
        }
        bool again;
        do {
            again = false;
            switch (fMachState) {
            case TqrxPS_Noop:
                if (c == u'<') {
                    endWord(i);
                    fMachState = TqrxPS_InSectionDetected;
                    ++i;
                    break;
                }
                if (!TqrxDOMtools::IsXmlChar(c))
                    invalidChar(i, "MS.Noop");
                fWordHasAmp = fWordHasAmp || c == u'&';
                startSegment(i);
                i = ScanContent(fBuf, i + 1, n, u'<', fBase, fLine, fLastLf, fWordHasAmp);
                break;

            case TqrxPS_InSectionDetected:
                if (IsBlank(c)) {
                    ++i;
                    break;
                }
                if (!TqrxDOMtools::IsXmlChar(c) || c == u'"' || c == u'=')
                    invalidChar(i, "MS.InSection");
                if (c == u'/') {
                    if (fSegStart >= 0)
                        throw DOMException(
                            QStringLiteral("TqrxXmlToDomParser.parseText: invalid state. (MS.InSectionDetected)"));
                    // The end tag's name takes the position of the "/".
                    setPosition(fWordPos, i, false);
                    fWordStarted = true;
                    fSegStart = i + 1;
                    fMachState = TqrxPS_InSectionStop;
                    ++i;
                    break;
                }
                startSegment(i);
                fMachState = TqrxPS_InSectionStart;
                ++i;
                break;

            case TqrxPS_InSectionStart:
                if (!TqrxDOMtools::IsXmlChar(c))
                    invalidChar(i, "MS.InSectionStart");
                if (c == u'>' || c == u'/' || IsBlank(c)) {
                    const SectionWord kind = endStartTagWord(i, c);
                    if (kind == SectionWord::Began) {
                        again = true;
                        break;
                    }
                    if (kind == SectionWord::Complete) {
                        fMachState = TqrxPS_Noop;
                    } else if (c == u'>') {
                        closeTag(false);
                        fMachState = TqrxPS_Noop;
                    } else {
                        fMachState = c == u'/' ? TqrxPS_InSectionStartClose : TqrxPS_InSectionStartTagWaiting;
                    }
                    ++i;
                    break;
                }
                startSegment(i);
                i = scan(i + 1, n, kTagNameTable.t);
                break;

            case TqrxPS_InSectionStop:
                if (!TqrxDOMtools::IsXmlChar(c))
                    invalidChar(i, "MS.InSectionStop");
                if (c == u'>') {
                    endWord(i);
                    fMachState = TqrxPS_Noop;
                    ++i;
                    break;
                }
                if (IsBlank(c) || c == u'/')
                    invalidChar(i, "MS.InSectionStop");
                startSegment(i);
                i = scan(i + 1, n, kTagNameTable.t);
                break;

            case TqrxPS_InSectionStartTagWaiting:
                if (IsBlank(c)) {
                    ++i;
                    break;
                }
                if (!TqrxDOMtools::IsXmlChar(c))
                    invalidChar(i, "MS.InSectionStartTagWaiting");
                if (c == u'>') {
                    endWord(i);
                    closeTag(false);
                    fMachState = TqrxPS_Noop;
                    ++i;
                    break;
                }
                if (c == u'/') {
                    endWord(i);
                    fMachState = TqrxPS_InSectionStartClose;
                    ++i;
                    break;
                }
                if (c == u'"' || c == u'=')
                    invalidChar(i, "MS.InSectionStartTagWaiting");
                startSegment(i);
                fMachState = TqrxPS_InTagName;
                i = scan(i + 1, n, kAttrNameTable.t);
                break;

            case TqrxPS_InSectionStartClose:
                if (IsBlank(c)) {
                    ++i;
                    break;
                }
                if (!TqrxDOMtools::IsXmlChar(c) || c != u'>')
                    invalidChar(i, "MS.InSectionStartClose");
                endWord(i);
                closeTag(true);
                fMachState = TqrxPS_Noop;
                ++i;
                break;

            case TqrxPS_InTagName:
                if (!TqrxDOMtools::IsXmlChar(c) || c == u'"')
                    invalidChar(i, "MS.InTagName");
                if (c == u'>') {
                    endWord(i);
                    closeTag(false);
                    fMachState = TqrxPS_Noop;
                } else if (c == u'/') {
                    endWord(i);
                    fMachState = TqrxPS_InSectionStartClose;
                } else if (c == u'=') {
                    endWord(i);
                    fMachState = TqrxPS_InTagValue;
                } else if (IsBlank(c)) {
                    endWord(i);
                    fMachState = TqrxPS_InSectionStartTagWaiting;
                } else {
                    startSegment(i);
                    i = scan(i + 1, n, kAttrNameTable.t);
                    break;
                }
                ++i;
                break;

            case TqrxPS_InTagValue:
                if (!TqrxDOMtools::IsXmlChar(c))
                    invalidChar(i, "MS.InTagName");
                if (c == u'>') {
                    endWord(i);
                    closeTag(false);
                    fMachState = TqrxPS_Noop;
                    ++i;
                } else if (c == u'/') {
                    endWord(i);
                    fMachState = TqrxPS_InSectionStartClose;
                    ++i;
                } else if (c == u'"' || (c == u'\'' && !fWordStarted)) {
                    // A single quote opens a value only where the value begins.
                    fQuote = c;
                    if (fSegStart >= 0) {
                        fWord.append(QStringView(fBuf + fSegStart, i - fSegStart));
                        fSegStart = -1;
                    }
                    fMachState = TqrxPS_InTagQuotedValue;
                    ++i;
                } else if (IsBlank(c) && !fWordStarted) {
                    ++i;
                } else {
                    // An unquoted value runs on through blanks to ">" or "/",
                    // however the text is cut into pieces.
                    fWordHasAmp = true;
                    startSegment(i);
                    i = scan(i + 1, n, kUnquotedTable.t);
                }
                break;

            case TqrxPS_InTagQuotedValue:
                if (!TqrxDOMtools::IsXmlChar(c))
                    invalidChar(i, "MS.InTagName");
                if (c == fQuote) {
                    endWord(i);
                    fMachState = TqrxPS_InSectionStartTagWaiting;
                    ++i;
                    break;
                }
                fWordHasAmp = fWordHasAmp || c == u'&';
                startSegment(i);
                i = ScanContent(fBuf, i + 1, n, fQuote, fBase, fLine, fLastLf, fWordHasAmp);
                break;

            case TqrxPS_InDataStopSearch:
            case TqrxPS_InCommentStopSearch:
                if (!TqrxDOMtools::IsXmlChar(c))
                    invalidChar(i, "MS.InDataStopSearch/InCommentStopSearch");
                if (c == u'>' && wordEndsWithStop(i)) {
                    QStringView w = takeWord(i);
                    w.chop(2);
                    if (!w.isEmpty())
                        runWordEnd(w);
                    clearWord();
                    fMachState = TqrxPS_Noop;
                    ++i;
                    break;
                }
                startSegment(i);
                i = ScanContent(fBuf, i + 1, n, u'>', fBase, fLine, fLastLf, fWordHasAmp);
                break;

            default:
                throw DOMException(QStringLiteral("TqrxXmlToDomParser.parseText: unexpected parser state"));
            }
        } while (again);
    }
    // The last character was read, whether a run scan passed it or not.
    if (n > 0)
        fCur = fBase + n - 1;
    if (fSegStart >= 0) {
        fWord.append(QStringView(fBuf + fSegStart, n - fSegStart));
        fSegStart = -1;
    }
    fWordInBuffer = false;
    // A pending attribute name pointing into this piece outlives it as a copy.
    if (fTagNameSpecified && fTagNameView.data() != fTagName.constData()) {
        QString copy = fTagNameView.toString();
        fTagName.swap(copy);
        fTagNameView = fTagName;
    }
    fBase += n;
    fBuf = nullptr;
}
