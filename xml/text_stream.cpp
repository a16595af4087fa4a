#include "xml/text_stream.h"

#include <QBuffer>
#include <QIODevice>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char16_t kLf = u'\n';
constexpr char16_t kCr = u'\r';

// The index of the first CR at or after `from`, or n.
qsizetype FindCr(const char16_t* p, qsizetype from, qsizetype n)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(short(kCr));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (const unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, cr))))
            return i + __builtin_ctz(m) / 2;
    }
#endif
    while (i < n && p[i] != kCr)
        ++i;
    return i;
}

// Moves the run from r up to the first CR (or n) down to w, w <= r, in the
// same pass that looks for the CR; answers the CR's index, w moved on.
qsizetype MoveToCr(char16_t* p, qsizetype& w, qsizetype r, qsizetype n)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(short(kCr));
    while (r + 8 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + r));
        if (const unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, cr)))) {
            const qsizetype k = __builtin_ctz(m) / 2;
            for (qsizetype j = 0; j < k; ++j)
                p[w + j] = p[r + j];
            w += k;
            return r + k;
        }
        // What is written lies below what is still to be read.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + w), v);
        w += 8;
        r += 8;
    }
#endif
    while (r < n && p[r] != kCr)
        p[w++] = p[r++];
    return r;
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// UTF-8 to UTF-16 as Qt's decoder reads it: a byte that begins no valid
// sequence (a stray continuation, an overlong form, a surrogate, a value past
// U+10FFFF) becomes one U+FFFD and the next byte is read afresh. Every CR LF
// and lone CR becomes one LF; `cr` says that the last character was a CR.
// Answers the end of the output (never more units than bytes); a sequence cut
// by the end of the bytes is left over: `rest` is where it starts.
char16_t* DecodeUtf8Lines(const unsigned char* s, qsizetype n, char16_t* o, bool& cr, qsizetype& rest)
{
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // Sixteen plain ASCII bytes at a time; a LF right after a CR is not plain.
        if (!cr) {
            const __m128i vCr = _mm_set1_epi8('\r');
            const __m128i zero = _mm_setzero_si128();
            while (i + 16 <= n) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                // The output never runs ahead of the input: sixteen units fit.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
                const unsigned stop = unsigned(_mm_movemask_epi8(v)) | unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vCr)));
                if (stop) {
                    const unsigned k = unsigned(__builtin_ctz(stop));
                    i += k;
                    o += k;
                    break;
                }
                i += 16;
                o += 16;
            }
            if (i >= n)
                break;
        }
#endif
        const unsigned char b = s[i];
        if (b < 0x80) {
            if (b == '\r')
                *o++ = u'\n';
            else if (b != '\n' || !cr)
                *o++ = b;
            cr = b == '\r';
            ++i;
            continue;
        }
        cr = false;
        // The common two- and three-byte forms first (no overlong, no surrogate).
        if (b >= 0xC2 && b < 0xE0 && i + 1 < n && IsContinuation(s[i + 1])) {
            *o++ = char16_t(((b & 0x1F) << 6) | (s[i + 1] & 0x3F));
            i += 2;
            continue;
        }
        if (b >= 0xE1 && b < 0xF0 && b != 0xED && i + 2 < n && IsContinuation(s[i + 1]) && IsContinuation(s[i + 2])) {
            *o++ = char16_t(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
            i += 3;
            continue;
        }
        qsizetype need;
        char32_t uc;
        char32_t least;
        if (b <= 0xC1 || b >= 0xF5) {
            *o++ = QChar::ReplacementCharacter;
            ++i;
            continue;
        }
        if (b < 0xE0) {
            need = 2;
            uc = b & 0x1F;
            least = 0x80;
        } else if (b < 0xF0) {
            need = 3;
            uc = b & 0x0F;
            least = 0x800;
        } else {
            need = 4;
            uc = b & 0x07;
            least = 0x10000;
        }
        const qsizetype avail = n - i - 1;
        if (avail < need - 1) {
            // Cut by the end, unless what follows already breaks it.
            if ((avail > 0 && !IsContinuation(s[i + 1])) || (avail > 1 && !IsContinuation(s[i + 2]))) {
                *o++ = QChar::ReplacementCharacter;
                ++i;
                continue;
            }
            rest = i;
            return o;
        }
        bool valid = true;
        for (qsizetype k = 1; k < need; ++k) {
            const unsigned char c = s[i + k];
            if (!IsContinuation(c)) {
                valid = false;
                break;
            }
            uc = (uc << 6) | (c & 0x3F);
        }
        if (!valid || uc < least || QChar::isSurrogate(uc) || uc > QChar::LastValidCodePoint) {
            *o++ = QChar::ReplacementCharacter;
            ++i;
            continue;
        }
        if (uc >= 0x10000) {
            *o++ = QChar::highSurrogate(uc);
            *o++ = QChar::lowSurrogate(uc);
        } else {
            *o++ = char16_t(uc);
        }
        i += need;
    }
    rest = n;
    return o;
}

} // namespace

// ---------------------------------------------------------------------------
// Encoding

TTextCodec TTextCodec::ByName(const QString& name)
{
    const QByteArray wanted = name.trimmed().toLatin1();
    if (auto builtin = QStringConverter::encodingForName(wanted.constData()))
        return TTextCodec(QByteArray(QStringConverter::nameForEncoding(*builtin)));
    QStringDecoder probe(wanted.constData());
    if (!wanted.isEmpty() && probe.isValid())
        return TTextCodec(QByteArray(probe.name()));
    throw EEncodingError(QStringLiteral("Unknown text encoding: \"%1\"").arg(name));
}

std::optional<TTextCodec> TTextCodec::DetectBom(QByteArrayView head, int* bomLength)
{
    const auto starts = [&](std::initializer_list<unsigned char> bytes) {
        if (head.size() < qsizetype(bytes.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char b : bytes)
            if (static_cast<unsigned char>(head[i++]) != b)
                return false;
        return true;
    };
    if (starts({0xEF, 0xBB, 0xBF})) {
        *bomLength = 3;
        return ByName(QStringLiteral("UTF-8"));
    }
    if (starts({0xFF, 0xFE})) {
        *bomLength = 2;
        return ByName(QStringLiteral("UTF-16LE"));
    }
    if (starts({0xFE, 0xFF})) {
        *bomLength = 2;
        return ByName(QStringLiteral("UTF-16BE"));
    }
    *bomLength = 0;
    return std::nullopt;
}

QByteArray TTextCodec::Preamble() const
{
    const auto enc = QStringConverter::encodingForName(fName.constData());
    if (!enc)
        return {};
    switch (*enc) {
    case QStringConverter::Utf8: return QByteArray("\xEF\xBB\xBF", 3);
    case QStringConverter::Utf16:
        return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    case QStringConverter::Utf16LE: return QByteArray("\xFF\xFE", 2);
    case QStringConverter::Utf16BE: return QByteArray("\xFE\xFF", 2);
    case QStringConverter::Utf32:
        return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? QByteArray("\xFF\xFE\0\0", 4)
                                                             : QByteArray("\0\0\xFE\xFF", 4);
    case QStringConverter::Utf32LE: return QByteArray("\xFF\xFE\0\0", 4);
    case QStringConverter::Utf32BE: return QByteArray("\0\0\xFE\xFF", 4);
    default: return {};
    }
}

QStringDecoder TTextCodec::MakeDecoder() const
{
    // The reader deals with the byte order mark itself.
    return QStringDecoder(fName.constData(), QStringConverter::Flag::ConvertInitialBom);
}

QStringEncoder TTextCodec::MakeEncoder() const
{
    return QStringEncoder(fName.constData(), QStringConverter::Flag::Default);
}

// ---------------------------------------------------------------------------
// Reader

TTextStreamReader::TTextStreamReader(QIODevice& stream, const TTextCodec& encoding, bool detectBom,
                                     int bufferSize)
    : fStream(stream), fMemory(qobject_cast<QBuffer*>(&stream)), fEncoding(encoding), fDetectBom(detectBom)
{
    fBytes.resize(qMax(bufferSize, 16));
}

bool TTextStreamReader::FillBuffer()
{
    if (fEof)
        return false;
    qsizetype got = 0;
    QByteArrayView bytes;
    if (fMemory && fMemory->isReadable()) {
        const QByteArray& data = fMemory->data();
        const qint64 pos = fMemory->pos();
        got = qsizetype(qBound<qint64>(0, data.size() - pos, fBytes.size()));
        bytes = QByteArrayView(data.constData() + pos, got);
        fMemory->seek(pos + got);
        fEof = got == 0;
    } else {
        // The first read gathers enough bytes to see a byte order mark.
        const qsizetype want = fBytes.size();
        do {
            const qint64 n = fStream.read(fBytes.data() + got, want - got);
            if (n < 0)
                throw EReadError(QStringLiteral("Stream read error"));
            if (n == 0) {
                fEof = true;
                break;
            }
            got += n;
        } while (!fStarted && got < 3);
        bytes = QByteArrayView(fBytes.constData(), got);
    }
    if (!fStarted) {
        fStarted = true;
        int bom = 0;
        if (fDetectBom)
            if (auto detected = TTextCodec::DetectBom(bytes, &bom))
                fEncoding = *detected;
        bytes = bytes.sliced(bom);
        fDecoder = fEncoding->MakeDecoder();
        fOwnUtf8 = fEncoding->IsUtf8();
    }
    if (fOwnUtf8) {
        DecodeUtf8(bytes);
        fTextPos = 0;
        return got > 0 || !fText.isEmpty();
    }
    fText.resize(fDecoder.requiredSpace(bytes.size()));
    QChar* end = fDecoder.appendToBuffer(fText.data(), bytes);
    fText.truncate(end - fText.constData());
    fTextPos = 0;
    return got > 0 || !fText.isEmpty();
}

// Lines read from the text come out the same with their ends made LFs; a
// sequence cut at the stream's end is dropped, as Qt's decoder drops it.
void TTextStreamReader::DecodeUtf8(QByteArrayView bytes)
{
    QByteArray joined;
    if (!fCarry.isEmpty()) {
        joined = fCarry;
        joined.append(bytes);
        bytes = joined;
        fCarry.clear();
    }
    fText.resize(bytes.size());
    char16_t* out = reinterpret_cast<char16_t*>(fText.data());
    qsizetype rest = 0;
    char16_t* end = DecodeUtf8Lines(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out,
                                    fDecodedCr, rest);
    if (rest < bytes.size())
        fCarry = bytes.sliced(rest).toByteArray();
    fText.truncate(end - out);
}

bool TTextStreamReader::EndOfStream()
{
    while (fTextPos >= fText.size())
        if (!FillBuffer())
            return true;
    return false;
}

bool TTextStreamReader::ReadLine(QString& line)
{
    line.resize(0);
    bool any = false;
    for (;;) {
        if (fTextPos >= fText.size() && !FillBuffer())
            return any;
        if (fSkipLf) {
            fSkipLf = false;
            if (fTextPos < fText.size() && fText[fTextPos] == kLf) {
                ++fTextPos;
                continue;
            }
        }
        const QStringView rest = QStringView(fText).sliced(fTextPos);
        if (rest.isEmpty())
            continue;
        any = true;
        qsizetype i = 0;
        while (i < rest.size() && rest[i] != kLf && rest[i] != kCr)
            ++i;
        line.append(rest.first(i));
        fTextPos += i;
        if (i < rest.size()) {
            fSkipLf = rest[i] == kCr;
            ++fTextPos;
            return true;
        }
    }
}

bool TTextStreamReader::ReadNormalizedChunk(QString& chunk)
{
    for (;;) {
        if (fTextPos >= fText.size() && !FillBuffer()) {
            if (fAnyText && !fLastWasLineEnd) {
                chunk = QStringLiteral("\n");
                fLastWasLineEnd = true;
                return true;
            }
            return false;
        }
        qsizetype from = fTextPos;
        if (fSkipLf && from < fText.size()) {
            fSkipLf = false;
            if (fText[from] == kLf)
                ++from;
        }
        fTextPos = fText.size();
        if (from >= fText.size())
            continue;
        // Line ends become one LF in place, run by run: no copy of the text.
        const char16_t* text = reinterpret_cast<const char16_t*>(fText.constData());
        const qsizetype n = fText.size();
        // Text decoded here holds no CR.
        qsizetype cr = fOwnUtf8 ? n : FindCr(text, from, n);
        if (cr == n && from == 0) {
            chunk.swap(fText);
        } else {
            char16_t* d = reinterpret_cast<char16_t*>(fText.data());
            qsizetype r = from;
            qsizetype w = 0;
            // Up to the first CR nothing moves when nothing was skipped.
            if (r == 0)
                r = w = cr;
            for (;;) {
                r = MoveToCr(d, w, r, n);
                if (r == n)
                    break;
                d[w++] = kLf;
                ++r;
                if (r < n) {
                    if (d[r] == kLf)
                        ++r;
                } else {
                    fSkipLf = true;
                }
            }
            fText.truncate(w);
            chunk.swap(fText);
        }
        fText.resize(0);
        fTextPos = 0;
        if (chunk.isEmpty())
            continue;
        fAnyText = true;
        fLastWasLineEnd = chunk.back() == kLf;
        return true;
    }
}

// ---------------------------------------------------------------------------
// Writer

TTextStreamWriter::TTextStreamWriter(QIODevice& stream, const TTextCodec& encoding, int bufferChars)
    : fStream(stream),
      fEncoder(encoding.MakeEncoder()),
      fBuffer(new char16_t[std::size_t(qMax(bufferChars, 16))]),
      fBufferChars(qMax(bufferChars, 16))
{
    const QByteArray preamble = encoding.Preamble();
    if (!preamble.isEmpty())
        WriteBytes(preamble.constData(), preamble.size());
}

TTextStreamWriter::~TTextStreamWriter()
{
    try {
        Flush();
    } catch (...) {
        // Destruction must not raise; the caller's own Flush reports errors.
    }
}

void TTextStreamWriter::WriteLong(QStringView text)
{
    Flush();
    if (text.size() < fBufferChars) {
        Write(text);
        return;
    }
    fBytes.resize(fEncoder.requiredSpace(text.size()));
    char* end = fEncoder.appendToBuffer(fBytes.data(), text);
    WriteBytes(fBytes.constData(), end - fBytes.constData());
}

void TTextStreamWriter::Flush()
{
    if (fUsed == 0)
        return;
    const QStringView pending(fBuffer.get(), fUsed);
    fBytes.resize(fEncoder.requiredSpace(pending.size()));
    char* end = fEncoder.appendToBuffer(fBytes.data(), pending);
    fUsed = 0;
    WriteBytes(fBytes.constData(), end - fBytes.constData());
}

void TTextStreamWriter::WriteBytes(const char* data, qsizetype size)
{
    if (size > 0 && fStream.write(data, size) != size)
        throw EWriteError(QStringLiteral("Stream write error"));
}
