#include "xml/utf8_decode.h"

#include <emmintrin.h>

#include <cstring>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned b)
{
    return (b & 0xC0) == 0x80;
}

// One character at p: the bytes it takes, 0 when the end cuts a lead byte
// and its continuation bytes. An ill-formed sequence gives U+FFFD
// for its first byte only: the bytes after it are read on their own.
int DecodeOne(const unsigned char* p, qsizetype avail, char16_t*& d)
{
    const unsigned b0 = p[0];
    if (b0 < 0x80) {
        *d++ = char16_t(b0);
        return 1;
    }
    int need;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        // No overlong form, no surrogate.
        lo = b0 == 0xE0 ? 0xA0 : 0x80;
        hi = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        // No overlong form, nothing past U+10FFFF.
        lo = b0 == 0xF0 ? 0x90 : 0x80;
        hi = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        *d++ = kReplacement;
        return 1;
    }
    // Cut by the end while its bytes follow on (whatever their range): the
    // rest may come with the next piece, and the stream's end drops it.
    for (int k = 1; k < need; ++k) {
        if (k >= avail)
            return 0;
        if (!IsContinuation(p[k])) {
            *d++ = kReplacement;
            return 1;
        }
    }
    if (p[1] < lo || p[1] > hi) {
        *d++ = kReplacement;
        return 1;
    }
    if (need == 2) {
        *d++ = char16_t(((b0 & 0x1F) << 6) | (p[1] & 0x3F));
    } else if (need == 3) {
        *d++ = char16_t(((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    } else {
        const char32_t c = ((b0 & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        *d++ = char16_t(0xD800 + ((c - 0x10000) >> 10));
        *d++ = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    return need;
}

} // namespace

QChar* QrxAppendUtf8(TqrxUtf8State& state, QByteArrayView bytes, QChar* out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    auto* d = reinterpret_cast<char16_t*>(out);
    qsizetype i = 0;
    // The character the last piece cut: its bytes and enough of these.
    while (state.carried > 0) {
        unsigned char joined[4];
        const int carried = state.carried;
        std::memcpy(joined, state.carry, std::size_t(carried));
        const int more = int(std::min<qsizetype>(4 - carried, n));
        std::memcpy(joined + carried, s, std::size_t(more));
        const int used = DecodeOne(joined, carried + more, d);
        if (used == 0) {
            // Still cut: the piece was shorter than the character's rest.
            std::memcpy(state.carry + carried, s, std::size_t(more));
            state.carried = carried + more;
            return reinterpret_cast<QChar*>(d);
        }
        if (used <= carried) {
            state.carried = carried - used;
            std::memmove(state.carry, state.carry + used, std::size_t(state.carried));
        } else {
            state.carried = 0;
            i = used - carried;
        }
    }
    if (state.skipLf && i < n) {
        state.skipLf = false;
        if (s[i] == '\n')
            ++i;
    }
    const bool lineEnds = state.lineEndsToLf;
    const __m128i zero = _mm_setzero_si128();
    // Without line ends to change, a byte already counted (its top bit set).
    const __m128i cr = _mm_set1_epi8(lineEnds ? '\r' : char(0x80));
    while (i < n) {
        // Sixteen ASCII bytes widened at once; what follows the first other
        // byte is written again below (there is room: the output never runs
        // ahead of the input).
        if (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), _mm_unpackhi_epi8(v, zero));
            const unsigned mask = unsigned(_mm_movemask_epi8(v)) | unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
            if (!mask) {
                i += 16;
                d += 16;
                continue;
            }
            const int k = __builtin_ctz(mask);
            i += k;
            d += k;
        }
        const unsigned b0 = s[i];
        if (b0 < 0x80) {
            if (b0 == '\r' && lineEnds) {
                *d++ = u'\n';
                ++i;
                if (i >= n)
                    state.skipLf = true;
                else if (s[i] == '\n')
                    ++i;
                continue;
            }
            *d++ = char16_t(b0);
            ++i;
            continue;
        }
        // The common two- and three-byte characters inline.
        if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < n && IsContinuation(s[i + 1])) {
            *d++ = char16_t(((b0 & 0x1F) << 6) | (s[i + 1] & 0x3F));
            i += 2;
            continue;
        }
        const int used = DecodeOne(s + i, n - i, d);
        if (used == 0) {
            state.carried = int(n - i);
            std::memcpy(state.carry, s + i, std::size_t(state.carried));
            break;
        }
        i += used;
    }
    return reinterpret_cast<QChar*>(d);
}
