/*
 * Finds where a run of XML content ends: at the stop character, at a control character other than
 * tab, LF and CR, or at U+FFFE and above. On the way it counts line feeds through the references
 * in `lines` and notes an "&". The work passes from blocks of 16 characters to blocks of 8 to
 * single characters, each loop going on from the index the one before left. All loops apply the
 * same tests, so the result does not depend on the processor. `amp` is only ever set, so a true
 * from before the call survives it.
 */
#include "xml/xml_text_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)
// Sixteen characters at a time; stops at a hit or when fewer are left.
__attribute__((target("avx2"))) qsizetype ScanContentWide(const char16_t* p, qsizetype i, qsizetype n, char16_t stop,
                                                          TqrxLineCount lines, bool& amp)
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
        // The saturating subtraction leaves zero for 0x1F and below, which makes an unsigned "at
        // most" test out of an equality.
        const __m256i control = _mm256_cmpeq_epi16(_mm256_subs_epu16(v, v1F), zero);
        const __m256i allowed =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(v, vTab), isLf), _mm256_cmpeq_epi16(v, vCr));
        // The same test inverted: U+FFFE minus 0xFFFD leaves 1, so it counts as above, while
        // U+FFFD leaves 0 and passes.
        const __m256i above = _mm256_xor_si256(_mm256_cmpeq_epi16(_mm256_subs_epu16(v, vFFFD), zero), ones);
        const __m256i hit = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi16(v, vStop), _mm256_andnot_si256(allowed, control)), above);
        const __m256i isAmp = _mm256_cmpeq_epi16(v, vAmp);
        const std::uint32_t hits = std::uint32_t(_mm256_movemask_epi8(hit));
        std::uint32_t lfs = std::uint32_t(_mm256_movemask_epi8(isLf));
        if (hits) {
            // The byte mask holds two bits per character. A first hit at character 3 has its low
            // bit at 6, so `before` is 0x3F, the bits of characters 0 to 2; what follows the hit
            // must not be counted.
            const std::uint32_t before = (1u << __builtin_ctz(hits)) - 1;
            lfs &= before;
            if (std::uint32_t(_mm256_movemask_epi8(isAmp)) & before)
                amp = true;
        } else {
            // Gathered over the blocks without a hit and tested once on leaving.
            seenAmp = _mm256_or_si256(seenAmp, isAmp);
        }
        if (lfs) {
            lines.line += __builtin_popcount(lfs) / 2;
            // A line feed at character 5 sets bits 10 and 11; the highest, 11, halves to 5.
            lines.lastLf = lines.base + i + (31 - __builtin_clz(lfs)) / 2;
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
    // The processor is asked once, on the first call.
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
    return avx2;
}
#endif

} // namespace

qsizetype QrxScanContent(const char16_t* p, qsizetype i, qsizetype n, char16_t stop, TqrxLineCount lines, bool& amp)
{
#if defined(__x86_64__)
    // After a hit in here, the loops below start on that very character and return it at once,
    // with nothing before it to count twice.
    if (n - i >= 16 && HasWideVectors())
        i = ScanContentWide(p, i, n, stop, lines, amp);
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
            lines.line += __builtin_popcount(lfs) / 2;
            lines.lastLf = lines.base + i + (31 - __builtin_clz(lfs)) / 2;
        }
        if (hits)
            return i + __builtin_ctz(hits) / 2;
        i += 8;
    }
#endif
    // Takes the last characters, fewer than 8 after the block loop, or the whole run where there
    // is no SSE2.
    for (; i < n; ++i) {
        const char16_t c = p[i];
        if (c == stop || (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c >= 0xFFFE)
            return i;
        if (c == u'&')
            amp = true;
        if (c == u'\n') {
            ++lines.line;
            lines.lastLf = lines.base + i;
        }
    }
    return n;
}
