/*
 * Turns bytes into text and back for XML, dealing with byte order marks and encodings on both
 * sides. TTextCodec resolves an encoding by name or mark and makes the converters. The reader
 * decodes one buffer at a time into fText; ReadLine and ReadNormalizedChunk both draw on it and
 * share fTextPos and fSkipLf, so that a CR ending one buffer can swallow the LF opening the next.
 * The writer gathers text and passes it on in larger writes, converting UTF-8 with code of its own
 * and other encodings with Qt's encoder. Call Flush to learn of write errors, since the destructor
 * swallows them.
 */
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
        // The mask has two bits for each character, hence the division: a CR in place 3 of the
        // block sets bits 6 and 7, the lowest set bit is 6, and 6 / 2 gives 3.
        if (const unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, cr))))
            return i + __builtin_ctz(m) / 2;
    }
#endif
    // Takes the last characters, fewer than 8, or the whole text where SSE2 is not available.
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
            // Only the characters ahead of the CR move. Copying upwards is right for overlapping
            // ranges because w never passes r.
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

} // namespace

// ---------------------------------------------------------------------------
// Encoding

TTextCodec TTextCodec::ByName(const QString& name)
{
    const QByteArray wanted = name.trimmed().toLatin1();
    // The converter's own name is kept rather than the caller's spelling, so " utf-8 " and "UTF-8"
    // give equal names.
    if (auto builtin = QStringConverter::encodingForName(wanted.constData()))
        return TTextCodec(QByteArray(QStringConverter::nameForEncoding(*builtin)));
    // Names outside Qt's built-in set can still be known to the decoder, so it is tried before the
    // name is refused.
    QStringDecoder probe(wanted.constData());
    if (!wanted.isEmpty() && probe.isValid())
        return TTextCodec(QByteArray(probe.name()));
    throw EEncodingError(QStringLiteral("Unknown text encoding: \"%1\"").arg(name));
}

std::optional<TTextCodec> TTextCodec::DetectBom(QByteArrayView head, int* bomLength)
{
    const auto starts = [&](std::initializer_list<unsigned char> bytes) {
        // A head shorter than the mark does not match, which also keeps the index below within
        // bounds.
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
    // The lengths are spelled out because the UTF-32 marks contain zero bytes, at which a plain C
    // string would end.
    case QStringConverter::Utf8: return QByteArray("\xEF\xBB\xBF", 3);
    case QStringConverter::Utf16:
        // A name without a byte order means the machine's own order, so the mark has to follow it.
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
    // With these flags the encoder writes no mark; the writer puts out Preamble itself.
    return QStringEncoder(fName.constData(), QStringConverter::Flag::Default);
}

// ---------------------------------------------------------------------------
// Reader

TTextStreamReader::TTextStreamReader(QIODevice& stream, const TTextCodec& encoding, bool detectBom,
                                     int bufferSize)
    : fStream(stream), fMemory(qobject_cast<QBuffer*>(&stream)), fEncoding(encoding), fDetectBom(detectBom)
{
    // At least 16 bytes, so the first piece has room for a whole mark however small a size is
    // asked for.
    fBytes.resize(qMax(bufferSize, 16));
}

bool TTextStreamReader::FillBuffer()
{
    if (fEof)
        return false;
    qsizetype got = 0;
    QByteArrayView bytes;
    // The bytes of a QBuffer are decoded where they lie, without a copy into fBytes, whose size
    // still limits each piece. The seek moves the device on as a read would.
    if (fMemory && fMemory->isReadable()) {
        const QByteArray& data = fMemory->data();
        const qint64 pos = fMemory->pos();
        // A position past the end gives 0 here, not a negative count.
        got = qsizetype(qBound<qint64>(0, data.size() - pos, fBytes.size()));
        bytes = QByteArrayView(data.constData() + pos, got);
        fMemory->seek(pos + got);
        fEof = got == 0;
    } else {
        // The first read gathers enough bytes to see a byte order mark.
        const qsizetype want = fBytes.size();
        // Later calls decode whatever a single read delivers and do not wait for a full buffer.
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
        // A mark found in the stream wins over the encoding given to the constructor; without one,
        // or with detection off, the given encoding stays.
        if (fDetectBom)
            if (auto detected = TTextCodec::DetectBom(bytes, &bom))
                fEncoding = *detected;
        bytes = bytes.sliced(bom);
        fDecoder = fEncoding->MakeDecoder();
        fUtf8 = QStringConverter::encodingForName(fEncoding->Name().toLatin1().constData()) == QStringConverter::Utf8;
        // Lines read the same either way; pieces then need no pass of their own.
        fUtf8State.lineEndsToLf = true;
    }
    QChar* end;
    if (fUtf8) {
        fText.resize(bytes.size() + 3);
        end = QrxAppendUtf8(fUtf8State, bytes, fText.data());
    } else {
        fText.resize(fDecoder.requiredSpace(bytes.size()));
        end = fDecoder.appendToBuffer(fText.data(), bytes);
    }
    fText.truncate(end - fText.constData());
    fTextPos = 0;
    // True can come with an empty fText, for instance when the stream holds a mark alone, so
    // callers look for text and call again.
    return got > 0 || !fText.isEmpty();
}

bool TTextStreamReader::EndOfStream()
{
    // Asking may read ahead from the stream, since the end shows only when a refill brings
    // nothing.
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
        // A last line without a line end still counts: "a\nb" gives "a", then "b", then false.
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
            // A CR ends the line at once. Whether an LF follows is settled on the next call, since
            // it may lie in the next buffer.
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
            // Text that does not finish with a line end gets one, as a chunk of its own; setting
            // fLastWasLineEnd keeps it from being added twice. A stream without text gets none.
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
        // The whole buffer counts as used from here on, so the continue below leads to a refill.
        fTextPos = fText.size();
        if (from >= fText.size())
            continue;
        // Line ends become one LF in place, run by run: no copy of the text.
        const char16_t* text = reinterpret_cast<const char16_t*>(fText.constData());
        const qsizetype n = fText.size();
        // UTF-8 text arrives with its line ends already turned into LF, so there is no CR to look
        // for.
        qsizetype cr = fUtf8 ? n : FindCr(text, from, n);
        if (cr == n && from == 0) {
            // The caller gets the buffer itself, and the caller's old string becomes the next
            // buffer, so passing the same string again reuses its memory.
            chunk.swap(fText);
        } else {
            char16_t* d = reinterpret_cast<char16_t*>(fText.data());
            qsizetype r = from;
            qsizetype w = 0;
            // Up to the first CR nothing moves when nothing was skipped.
            if (r == 0)
                r = w = cr;
            // With "a\r\nb" the first CR is at 1, so r and w start there. An LF is written at 1, r
            // steps over CR and LF to 3, b moves down to 2, and w ends at 3, leaving "a\nb".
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
                    // The CR is the last character here; an LF belonging to it would open the next
                    // buffer.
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
      fBufferChars(qMax(bufferChars, 16))
{
    fUtf8 = QStringConverter::encodingForName(encoding.Name().toLatin1().constData()) == QStringConverter::Utf8;
    if (fUtf8) {
        // Room for the buffer's characters at their widest.
        fByteCap = fBufferChars * 3 + 8;
        fByteBuf.reset(new char[std::size_t(fByteCap)]);
    } else {
        fBuffer.reset(new char16_t[std::size_t(fBufferChars)]);
    }
    // The mark goes straight to the stream, ahead of all buffered text. A device that refuses it
    // makes the constructor raise.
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
    // Earlier text has to reach the stream before this one. After that, text shorter than the
    // buffer fits into it, and longer text is encoded directly without passing through it.
    Flush();
    if (text.size() < fBufferChars) {
        Write(text);
        return;
    }
    fBytes.resize(fEncoder.requiredSpace(text.size()));
    char* end = fEncoder.appendToBuffer(fBytes.data(), text);
    WriteBytes(fBytes.constData(), end - fBytes.constData());
}

namespace {

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

// Narrows the ASCII characters from the start of p into out; answers how many.
qsizetype NarrowAscii(const char16_t* p, qsizetype n, char* out)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    // Selects the bits that no ASCII character has, so one test covers 16 characters. A block that
    // fails it is left to the loop below, which still takes the ASCII characters at its start.
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
        const __m128i any = _mm_and_si128(_mm_or_si128(a, b), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    }
#endif
    while (i < n && p[i] < 0x80) {
        out[i] = char(p[i]);
        ++i;
    }
    return i;
}

} // namespace

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

// What the encoder writes for half a pair alone, U+FFFD.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

char* PutPair(char* out, char16_t high, char16_t low)
{
    // Each half carries 10 bits above 0x10000. D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
    // 0x1F600, written as F0 9F 98 80.
    const char32_t u = 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
    out[0] = char(0xF0 | (u >> 18));
    out[1] = char(0x80 | ((u >> 12) & 0x3F));
    out[2] = char(0x80 | ((u >> 6) & 0x3F));
    out[3] = char(0x80 | (u & 0x3F));
    return out + 4;
}

// The same bytes as the encoder given the whole text at once: pairs as one
// character, half a pair alone as U+FFFD. A first half at the end of a write
// waits for the next one, which may hold the second half.
void TTextStreamWriter::WriteUtf8(QStringView text)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Room for one character at its widest, and more.
        if (fByteCap - fByteUsed < 8)
            FlushBytes();
        char* out = fByteBuf.get() + fByteUsed;
        const char16_t c = p[i];
        // The half held from the last write is settled before anything else. If c does not
        // complete it, U+FFFD is written and i stays, so the next round handles c itself.
        if (fHeldHigh) {
            if (IsLowSurrogate(c)) {
                out = PutPair(out, fHeldHigh, c);
                i += 1;
            } else {
                std::memcpy(out, kReplacement, 3);
                out += 3;
            }
            fHeldHigh = 0;
        } else if (c < 0x80) {
            // ASCII takes one byte per character, so the free bytes are also the number of
            // characters that fit. The run holds at least c, so the loop moves on.
            const qsizetype room = std::min(n - i, fByteCap - fByteUsed);
            const qsizetype ascii = NarrowAscii(p + i, room, out);
            out += ascii;
            i += ascii;
        } else if (c < 0x800) {
            // U+00E9 becomes C3 A9.
            out[0] = char(0xC0 | (c >> 6));
            out[1] = char(0x80 | (c & 0x3F));
            out += 2;
            i += 1;
        } else if (c < 0xD800 || c >= 0xE000) {
            // U+20AC becomes E2 82 AC.
            out[0] = char(0xE0 | (c >> 12));
            out[1] = char(0x80 | ((c >> 6) & 0x3F));
            out[2] = char(0x80 | (c & 0x3F));
            out += 3;
            i += 1;
        } else if (IsHighSurrogate(c) && i + 1 == n) {
            // Testing for the end of the text first is what lets the next branch read p[i + 1].
            fHeldHigh = c;
            i += 1;
        } else if (IsHighSurrogate(c) && IsLowSurrogate(p[i + 1])) {
            out = PutPair(out, c, p[i + 1]);
            i += 2;
        } else {
            // Reached by a second half alone or a first half followed by something else. One unit
            // is used up, so the character after it is kept.
            std::memcpy(out, kReplacement, 3);
            out += 3;
            i += 1;
        }
        fByteUsed = out - fByteBuf.get();
    }
}

// Pieces of up to 32 characters in steps of 8, the last one overlapping the
// one before; longer ones and what is not ASCII by WriteUtf8.
void TTextStreamWriter::WriteUtf8Piece(QStringView text)
{
    const qsizetype n = text.size();
#if defined(__SSE2__)
    // A held half has to come out first, so such text is left to WriteUtf8. Comparing n with the
    // free bytes is enough, as text that succeeds here takes one byte per character.
    if (n >= 8 && n <= 32 && !fHeldHigh && n <= fByteCap - fByteUsed) {
        const char16_t* p = text.utf16();
        char* out = fByteBuf.get() + fByteUsed;
        __m128i any = _mm_setzero_si128();
        for (qsizetype i = 0;; i += 8) {
            // The last step is moved back to end exactly at n. For 13 characters the steps start
            // at 0 and 5, and 5 to 7 are stored twice with the same bytes.
            const qsizetype at = i + 8 <= n ? i : n - 8;
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            any = _mm_or_si128(any, v);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(v, v));
            if (at + 8 >= n)
                break;
        }
        // ASCII is checked once for the whole piece, after the stores; fByteUsed moves only on
        // success, so a failed try leaves nothing behind in the output.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(any, _mm_set1_epi16(short(0xFF80))),
                                              _mm_setzero_si128()))
            == 0xFFFF) {
            fByteUsed += n;
            return;
        }
        // Not all ASCII: what was stored is written over.
    }
#endif
    WriteUtf8(text);
}

void TTextStreamWriter::WriteBlanks(qsizetype count)
{
    if (!Utf8InPlace()) {
        static const QString blanks(64, u' ');
        // 150 blanks go out as 64, 64 and 22; a count of zero or less writes nothing.
        for (; count > 0; count -= blanks.size())
            Write(QStringView(blanks).first(std::min(count, blanks.size())));
        return;
    }
    while (count > 0) {
        // No request exceeds the whole buffer, so a larger count takes several rounds.
        const qsizetype n = std::min(count, fByteCap);
        std::memset(Utf8Room(n), ' ', std::size_t(n));
        fByteUsed += n;
        count -= n;
    }
}

void TTextStreamWriter::FlushBytes()
{
    // The buffer is marked empty before the write. If that raises, a later Flush, such as the
    // destructor's, does not send the same bytes again.
    const qsizetype used = fByteUsed;
    fByteUsed = 0;
    WriteBytes(fByteBuf.get(), used);
}

void TTextStreamWriter::Flush()
{
    if (fUtf8) {
        FlushBytes();
        return;
    }
    if (fUsed == 0)
        return;
    const QStringView pending(fBuffer.get(), fUsed);
    fBytes.resize(fEncoder.requiredSpace(pending.size()));
    char* end = fEncoder.appendToBuffer(fBytes.data(), pending);
    // The encoded bytes are in fBytes by now, so the characters can be dropped ahead of a write
    // that may raise.
    fUsed = 0;
    WriteBytes(fBytes.constData(), end - fBytes.constData());
}

void TTextStreamWriter::WriteBytes(const char* data, qsizetype size)
{
    // A short write counts as a failure and the remainder is not retried. With nothing to write,
    // the device is not called.
    if (size > 0 && fStream.write(data, size) != size)
        throw EWriteError(QStringLiteral("Stream write error"));
}
