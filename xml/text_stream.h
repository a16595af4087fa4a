#pragma once

#include "foundation/texts/exceptions.h"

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
    bool IsUtf8() const { return fName == "UTF-8"; }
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
    void DecodeUtf8(QByteArrayView bytes);

    QIODevice& fStream;
    // An in-memory stream is read where it lies, without a copy.
    class QBuffer* fMemory = nullptr;
    std::optional<TTextCodec> fEncoding;
    bool fDetectBom;
    QStringDecoder fDecoder;
    // UTF-8 is decoded here, line ends made one LF in the same pass; a
    // character cut by the buffer's end waits in fCarry, a CR ending the
    // last buffer in fDecodedCr.
    bool fOwnUtf8 = false;
    bool fDecodedCr = false;
    QByteArray fCarry;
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
// error of the stream raises EWriteError.
class TTextStreamWriter
{
public:
    TTextStreamWriter(QIODevice& stream, const TTextCodec& encoding, int bufferChars = 4096);
    // Writes out what is buffered; an error there is swallowed.
    ~TTextStreamWriter();

    void Write(QStringView text)
    {
        const qsizetype n = text.size();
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

private:
    void WriteLong(QStringView text);
    void WriteBytes(const char* data, qsizetype size);

    QIODevice& fStream;
    QStringEncoder fEncoder;
    std::unique_ptr<char16_t[]> fBuffer;
    qsizetype fBufferChars;
    qsizetype fUsed = 0;
    QByteArray fBytes;
};
