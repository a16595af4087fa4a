#pragma once

// Internal to the text parser: the fast scanners that run over the
// characters between the significant ones, many at a time where they can.

#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <string_view>

// Per-state character tables for the runs between significant characters:
// go on, stop (a significant or invalid character), or go on past a line feed.
enum : std::uint8_t { kScanGo = 0, kScanStop = 1, kScanLine = 2 };

struct TqrxScanTable
{
    std::uint8_t t[128];
};

constexpr TqrxScanTable QrxMakeScanTable(std::u16string_view stops, bool lineFeedContinues)
{
    TqrxScanTable s{};
    for (int c = 0; c < 0x20; ++c)
        s.t[c] = kScanStop;
    s.t[0x09] = kScanGo;
    s.t[0x0D] = kScanGo;
    s.t[0x0A] = lineFeedContinues ? kScanLine : kScanStop;
    for (char16_t c : stops)
        s.t[c] = kScanStop;
    return s;
}

// An unquoted value runs through blanks and line feeds.
inline constexpr TqrxScanTable kQrxUnquotedTable = QrxMakeScanTable(u">/\"", true);
inline constexpr TqrxScanTable kQrxTagNameTable = QrxMakeScanTable(u"> \t\n\r/", false);
inline constexpr TqrxScanTable kQrxAttrNameTable = QrxMakeScanTable(u">/= \t\n\r\"", false);

// Where the scanners count lines: the running line number and the absolute
// index of the last line feed, given the absolute index of the piece's start.
struct TqrxLineCount
{
    qint64 base;
    qint64& line;
    qint64& lastLf;
};

// The run from i up to the first character the table stops at (or one at or
// above U+FFFE), or n.
// Inline: names are short, a call costs as much as the scan.
inline qsizetype QrxScanRun(const char16_t* p, qsizetype i, qsizetype n, const std::uint8_t* table,
                            TqrxLineCount lines)
{
    while (i < n) {
        const char16_t c = p[i];
        if (c < 128) {
            const std::uint8_t t = table[c];
            if (t == kScanGo) {
                ++i;
                continue;
            }
            if (t == kScanLine) {
                ++lines.line;
                lines.lastLf = lines.base + i;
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

// The run from i up to the first `quote`, control character (a tab and a
// line feed too) or character at or above U+FFFE, or n; `amp` is set when the
// run holds an "&". Inline: attribute values are short.
inline qsizetype QrxScanPlainValue(const char16_t* p, qsizetype i, qsizetype n, char16_t quote, bool& amp)
{
#if defined(__SSE2__)
    // c - 0x20 wraps the control characters to 0xFFE0 and up, U+FFFE and
    // U+FFFF to 0xFFDE and 0xFFDF: one unsigned compare finds them all.
    const __m128i v20 = _mm_set1_epi16(0x20);
    const __m128i vFFDD = _mm_set1_epi16(short(0xFFDD));
    const __m128i vQuote = _mm_set1_epi16(short(quote));
    const __m128i vAmp = _mm_set1_epi16(u'&');
    const __m128i zero = _mm_setzero_si128();
    while (i + 8 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i bad = _mm_subs_epu16(_mm_sub_epi16(v, v20), vFFDD);
        const unsigned plain = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(bad, zero)));
        const unsigned hits = ~plain & 0xFFFFu;
        const unsigned stops = hits | unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, vQuote)));
        unsigned amps = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, vAmp)));
        if (stops) {
            const unsigned at = unsigned(__builtin_ctz(stops));
            if (amps & ((1u << at) - 1))
                amp = true;
            return i + at / 2;
        }
        if (amps)
            amp = true;
        i += 8;
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x20 || c >= 0xFFFE || c == quote)
            return i;
        amp = amp || c == u'&';
    }
    return i;
}

// The run of blanks (space, tab, CR, LF) from i up to the first other
// character, or n; the line feeds in it are counted into `lineFeeds` and the
// index of the last one into `lastLf` (left as it was when there is none),
// for the caller to take over only when it passes the run.
inline qsizetype QrxScanBlanks(const char16_t* p, qsizetype i, qsizetype n, qint64& lineFeeds, qsizetype& lastLf)
{
#if defined(__SSE2__)
    const __m128i vSpace = _mm_set1_epi16(u' ');
    const __m128i vLf = _mm_set1_epi16(0x0A);
    const __m128i vTab = _mm_set1_epi16(0x09);
    const __m128i vCr = _mm_set1_epi16(0x0D);
    while (i + 8 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i isLf = _mm_cmpeq_epi16(v, vLf);
        const __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, vSpace), isLf),
                                           _mm_or_si128(_mm_cmpeq_epi16(v, vTab), _mm_cmpeq_epi16(v, vCr)));
        const unsigned other = ~unsigned(_mm_movemask_epi8(blank)) & 0xFFFFu;
        unsigned lfs = unsigned(_mm_movemask_epi8(isLf));
        if (other)
            lfs &= (1u << __builtin_ctz(other)) - 1;
        if (lfs) {
            lineFeeds += __builtin_popcount(lfs) / 2;
            lastLf = i + (31 - __builtin_clz(lfs)) / 2;
        }
        if (other)
            return i + __builtin_ctz(other) / 2;
        i += 8;
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = p[i];
        if (c == u'\n') {
            ++lineFeeds;
            lastLf = i;
        } else if (c != u' ' && c != u'\t' && c != u'\r') {
            return i;
        }
    }
    return n;
}

// The run of content from i up to the first `stop`, invalid character or n;
// `amp` is set when the run holds an "&". Text runs are most of a document's
// characters.
qsizetype QrxScanContent(const char16_t* p, qsizetype i, qsizetype n, char16_t stop, TqrxLineCount lines,
                         bool& amp);
