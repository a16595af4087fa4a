#include "xml/text_stream.h"

#include <QIODevice>

namespace {

constexpr char16_t kLf = u'\n';
constexpr char16_t kCr = u'\r';

} // namespace

// ---------------------------------------------------------------------------
// Encoding

TTextEncoding TTextEncoding::ByName(const QString& name)
{
    const QByteArray wanted = name.trimmed().toLatin1();
    if (auto builtin = QStringConverter::encodingForName(wanted.constData()))
        return TTextEncoding(QByteArray(QStringConverter::nameForEncoding(*builtin)));
    QStringDecoder probe(wanted.constData());
    if (!wanted.isEmpty() && probe.isValid())
        return TTextEncoding(QByteArray(probe.name()));
    throw EEncodingError(QStringLiteral("Unknown text encoding: \"%1\"").arg(name));
}

std::optional<TTextEncoding> TTextEncoding::DetectBom(QByteArrayView head, int* bomLength)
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

QByteArray TTextEncoding::Preamble() const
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

QStringDecoder TTextEncoding::MakeDecoder() const
{
    // The reader deals with the byte order mark itself.
    return QStringDecoder(fName.constData(), QStringConverter::Flag::ConvertInitialBom);
}

QStringEncoder TTextEncoding::MakeEncoder() const
{
    return QStringEncoder(fName.constData(), QStringConverter::Flag::Default);
}

// ---------------------------------------------------------------------------
// Reader

TTextStreamReader::TTextStreamReader(QIODevice& stream, const TTextEncoding& encoding, bool detectBom,
                                     int bufferSize)
    : fStream(stream), fEncoding(encoding), fDetectBom(detectBom)
{
    fBytes.resize(qMax(bufferSize, 16));
}

bool TTextStreamReader::FillBuffer()
{
    if (fEof)
        return false;
    qsizetype got = 0;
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
    QByteArrayView bytes(fBytes.constData(), got);
    if (!fStarted) {
        fStarted = true;
        int bom = 0;
        if (fDetectBom)
            if (auto detected = TTextEncoding::DetectBom(bytes, &bom))
                fEncoding = *detected;
        bytes = bytes.sliced(bom);
        fDecoder = fEncoding->MakeDecoder();
    }
    fText.resize(fDecoder.requiredSpace(bytes.size()));
    QChar* end = fDecoder.appendToBuffer(fText.data(), bytes);
    fText.truncate(end - fText.constData());
    fTextPos = 0;
    return got > 0 || !fText.isEmpty();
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
        QStringView rest = QStringView(fText).sliced(from);
        if (!rest.contains(kCr)) {
            if (from == 0) {
                chunk.swap(fText);
                fText.resize(0);
                fTextPos = 0;
            } else {
                chunk = rest.toString();
            }
        } else {
            chunk.resize(rest.size());
            QChar* out = chunk.data();
            const qsizetype n = rest.size();
            for (qsizetype i = 0; i < n; ++i) {
                const char16_t c = rest[i].unicode();
                if (c != kCr) {
                    *out++ = QChar(c);
                    continue;
                }
                *out++ = QChar(kLf);
                if (i + 1 < n) {
                    if (rest[i + 1] == kLf)
                        ++i;
                } else {
                    fSkipLf = true;
                }
            }
            chunk.truncate(out - chunk.constData());
        }
        fAnyText = true;
        fLastWasLineEnd = chunk.back() == kLf;
        return true;
    }
}

// ---------------------------------------------------------------------------
// Writer

TTextStreamWriter::TTextStreamWriter(QIODevice& stream, const TTextEncoding& encoding, int bufferChars)
    : fStream(stream), fEncoder(encoding.MakeEncoder()), fBufferChars(qMax(bufferChars, 16))
{
    fBuffer.reserve(fBufferChars);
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

void TTextStreamWriter::Write(QStringView text)
{
    if (fBuffer.size() + text.size() > fBufferChars) {
        Flush();
        if (text.size() >= fBufferChars) {
            fBytes.resize(fEncoder.requiredSpace(text.size()));
            char* end = fEncoder.appendToBuffer(fBytes.data(), text);
            WriteBytes(fBytes.constData(), end - fBytes.constData());
            return;
        }
    }
    fBuffer.append(text);
}

void TTextStreamWriter::Write(QChar ch)
{
    if (fBuffer.size() >= fBufferChars)
        Flush();
    fBuffer.append(ch);
}

void TTextStreamWriter::Flush()
{
    if (fBuffer.isEmpty())
        return;
    fBytes.resize(fEncoder.requiredSpace(fBuffer.size()));
    char* end = fEncoder.appendToBuffer(fBytes.data(), fBuffer);
    fBuffer.resize(0);
    WriteBytes(fBytes.constData(), end - fBytes.constData());
}

void TTextStreamWriter::WriteBytes(const char* data, qsizetype size)
{
    if (size > 0 && fStream.write(data, size) != size)
        throw EWriteError(QStringLiteral("Stream write error"));
}
