#pragma once

#include "foundation/texts/exceptions.h"
#include "xml/utf8_decode.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>
#include <memory>
#include <optional>

class QIODevice;

LC_EXCEPTION_CLASS(EEncodingError, Exception);
LC_EXCEPTION_CLASS(EReadError, Exception);
LC_EXCEPTION_CLASS(EWriteError, Exception);

// A text encoding found by name ("UTF-8", "UTF-16", "ISO-8859-1",
// "windows-1252" ...), with the byte order mark it writes.
class TTextCodec
{
public:
    // Raises EEncodingError for a name no converter knows.
    static TTextCodec ByName(const QString& name);
    static TTextCodec Utf8() { return ByName(QStringLiteral("UTF-8")); }
    // The encoding a byte order mark at the start of data announces, and the
    // mark's length; nothing when there is none.
    static std::optional<TTextCodec> DetectBom(QByteArrayView head, int* bomLength);

    QString Name() const { return QString::fromLatin1(fName); }
    QByteArray Preamble() const;
    QStringDecoder MakeDecoder() const;
    QStringEncoder MakeEncoder() const;

private:
    explicit TTextCodec(QByteArray name) : fName(std::move(name)) {}
    QByteArray fName;
};

// Reads text from a byte stream in an encoding, honouring a byte order mark
// at its start when asked, through a bounded buffer.
class TTextStreamReader
{
public:
    TTextStreamReader(QIODevice& stream, const TTextCodec& encoding, bool detectBom = true,
                      int bufferSize = 4096);

    // One line without its line end (CR, LF or CR LF); false at the end.
    bool ReadLine(QString& line);
    // The next piece of text with every line end turned into one LF and the
    // last line ended by one, as the lines would be read; false at the end.
    bool ReadNormalizedChunk(QString& chunk);
    bool EndOfStream();

private:
    bool FillBuffer();

    QIODevice& fStream;
    // An in-memory stream is read where it lies, without a copy.
    class QBuffer* fMemory = nullptr;
    std::optional<TTextCodec> fEncoding;
    bool fDetectBom;
    QStringDecoder fDecoder;
    // UTF-8 is decoded by our own steps (see utf8_decode.h).
    bool fUtf8 = false;
    TqrxUtf8State fUtf8State;
    QByteArray fBytes;
    QString fText;
    qsizetype fTextPos = 0;
    bool fEof = false;
    bool fStarted = false;
    bool fSkipLf = false;
    bool fLastWasLineEnd = true;
    bool fAnyText = false;
};

// Writes text into a byte stream in an encoding, the encoding's byte order
// mark first, through a buffer of a fixed number of characters. A write
// error of the stream raises EWriteError. UTF-8 is written straight into a
// buffer of bytes by our own steps, the same bytes as the encoder's.
class TTextStreamWriter
{
public:
    TTextStreamWriter(QIODevice& stream, const TTextCodec& encoding, int bufferChars = 4096);
    // Writes out what is buffered; an error there is swallowed.
    ~TTextStreamWriter();

    void Write(QStringView text)
    {
        const qsizetype n = text.size();
        if (fUtf8) {
            // Short ASCII pieces (tags, names, blanks) are the common case.
            if (n <= 8 && !fHeldHigh && n <= fByteCap - fByteUsed) {
                const char16_t* p = text.utf16();
                char* out = fByteBuf.get() + fByteUsed;
                qsizetype i = 0;
                while (i < n && p[i] < 0x80) {
                    out[i] = char(p[i]);
                    ++i;
                }
                fByteUsed += i;
                if (i == n)
                    return;
                text = text.sliced(i);
            }
            WriteUtf8Piece(text);
            return;
        }
        if (n <= fBufferChars - fUsed) {
            if (n > 0)
                std::memcpy(fBuffer.get() + fUsed, text.utf16(), std::size_t(n) * sizeof(char16_t));
            fUsed += n;
            return;
        }
        WriteLong(text);
    }
    void Write(QChar ch) { Write(QStringView(&ch, 1)); }
    void Flush();

    // For a caller that turns text into UTF-8 itself, straight into the
    // buffer, as Write would: whether it may now (UTF-8, and no first half of
    // a pair waiting for its second), room for `bytes` more (at most
    // Utf8Capacity), and where its bytes ended.
    bool Utf8InPlace() const { return fUtf8 && !fHeldHigh; }
    qsizetype Utf8Capacity() const { return fByteCap; }
    char* Utf8Room(qsizetype bytes)
    {
        if (fByteCap - fByteUsed < bytes)
            FlushBytes();
        return fByteBuf.get() + fByteUsed;
    }
    void Utf8Wrote(const char* end) { fByteUsed = end - fByteBuf.get(); }
    // `count` blanks, as Write would write them.
    void WriteBlanks(qsizetype count);

private:
    void WriteLong(QStringView text);
    void WriteUtf8Piece(QStringView text);
    void WriteUtf8(QStringView text);
    void FlushBytes();
    void WriteBytes(const char* data, qsizetype size);

    QIODevice& fStream;
    QStringEncoder fEncoder;
    std::unique_ptr<char16_t[]> fBuffer;
    qsizetype fBufferChars;
    qsizetype fUsed = 0;
    QByteArray fBytes;
    bool fUtf8 = false;
    std::unique_ptr<char[]> fByteBuf;
    qsizetype fByteCap = 0;
    qsizetype fByteUsed = 0;
    // The first half of a pair that ended a write, waiting for the second.
    char16_t fHeldHigh = 0;
};
