/*
 * Runs bytes through the stream reader and characters through the writer, and compares what comes
 * out with texts written by hand or worked out by Qt's own decoder. Helpers in the anonymous
 * namespace build a fresh device and a fresh reader or writer for a single run, so no decoding
 * state passes from one comparison to the next. Many inputs are read again with other buffer sizes
 * and from a device that trickles its bytes, since results must not depend on where a read ends.
 */
#include "xml/text_stream.h"

#include "xml/testsupport/xml_test_support.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

namespace {

// Mark detection is on, so a byte order mark in `bytes` wins over `encoding`, which then decides
// only for unmarked input.
QStringList Lines(const QByteArray& bytes, int bufferSize, const char* encoding = "UTF-8")
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TTextStreamReader reader(buffer, TTextCodec::ByName(QString::fromLatin1(encoding)), true, bufferSize);
    QStringList lines;
    QString line;
    while (reader.ReadLine(line))
        lines << line;
    return lines;
}

// A stream that hands out at most three bytes a read, like a slow pipe.
class TrickleDevice : public QIODevice
{
public:
    explicit TrickleDevice(QByteArray data) : fData(std::move(data)) { open(QIODevice::ReadOnly); }
    // Being sequential, the device is never asked to seek: fPos alone keeps the place and only
    // moves forward, so a second read of the same bytes needs a new object.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        // Seven bytes go out as 3, 3 and 1; after that n is 0, an empty read rather than the -1 of
        // an error.
        const qint64 n = std::min<qint64>({max, 3, fData.size() - fPos});
        std::memcpy(out, fData.constData() + fPos, size_t(n));
        fPos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray fData;
    qint64 fPos = 0;
};

QString Chunks(QIODevice& device, int bufferSize)
{
    TTextStreamReader reader(device, TTextCodec::Utf8(), true, bufferSize);
    QString all, chunk;
    while (reader.ReadNormalizedChunk(chunk))
        all += chunk;
    return all;
}

// Goes through a QBuffer, which the reader can read in place, while the overload above also serves
// devices whose bytes must be fetched.
QString Chunks(const QByteArray& bytes, int bufferSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TTextStreamReader reader(buffer, TTextCodec::Utf8(), true, bufferSize);
    QString all, chunk;
    while (reader.ReadNormalizedChunk(chunk))
        all += chunk;
    return all;
}

QByteArray Written(const char* encoding, const std::function<void(TTextStreamWriter&)>& write, int bufferChars = 4096)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TTextStreamWriter writer(buffer, TTextCodec::ByName(QString::fromLatin1(encoding)), bufferChars);
        write(writer);
        // Flushing here lets a write error surface as EWriteError; left to the writer's
        // destructor, it would be swallowed.
        writer.Flush();
    }
    return buffer.data();
}

} // namespace

TEST(TextStream, LinesEndAtCrLfOrCrLf)
{
    // A line end closes a line and does not open another: "a\n" is one line, a lone "\r" is one
    // empty line, and empty input or a bare mark gives none.
    struct Case { QByteArray bytes; QStringList lines; };
    const Case cases[] = {
        {"a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}},
        {"a\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"", {}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB\xBFx\r", {"x"}},
        {"\r", {""}},
    };
    for (const Case& c : cases)
        for (int size : {16, 17, 4096})
            EXPECT_EQ(Lines(c.bytes, size), c.lines) << c.bytes.toStdString() << " buffer " << size;
}

// A piece-wise read gives the lines joined by line feeds, each ended by one,
// wherever the buffer boundaries fall.
TEST(TextStream, NormalizedChunksEqualTheLines)
{
    // In the third input, bytes 80 and 81 are the last CR and the LF. Counted in steps of 16, the
    // LF opens a new step, yet the pair must still count as one line end, giving 40 lines and not
    // 41.
    const QByteArray inputs[] = {
        "a\r\nb\rc\n\nd",
        "\r\n\r\n\r",
        QByteArray("x\r").repeated(40) + "\n",
        QByteArray("line one\r\nline two\n").repeated(30),
        "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\n\xE2\x82\xAC",
        "",
    };
    for (const QByteArray& in : inputs) {
        // The other read method supplies the expectation, so the two are held to each other:
        // "a\r\nb\rc\n\nd" must give "a\nb\nc\n\nd\n", with a final LF the input lacks.
        QString expected;
        for (const QString& line : Lines(in, 4096))
            expected += line + u'\n';
        for (int size : {16, 17, 19, 64, 4096}) {
            EXPECT_EQ(Chunks(in, size), expected) << in.toStdString() << " buffer " << size;
            TrickleDevice trickle(in);
            EXPECT_EQ(Chunks(trickle, size), expected) << in.toStdString() << " trickled, buffer " << size;
        }
    }
}

// A sequence cut short or ill-formed reads as one U+FFFD per byte, and the
// character after it stays, wherever the buffer's boundaries fall; a
// character cut by the stream's end is left out.
TEST(TextStream, IllFormedUtf8ReadsAloneWhereverTheBufferCuts)
{
    // In the fourth case ED may not be followed by A0, which would form a surrogate, so ED alone
    // is replaced; A0, 80, C0 and AF then each fail on their own, making five U+FFFD before the
    // "!".
    const struct {
        QByteArray in;
        QString line;
    } cases[] = {
        {"ab\xC2yz", QStringLiteral("ab\uFFFDyz")},
        {"ab\xE2\x82yz", QStringLiteral("ab\uFFFD\uFFFDyz")},
        {"\xF0\x9F\x93y\xC3\xA9", QStringLiteral("\uFFFD\uFFFD\uFFFDy\u00E9")},
        {"\xED\xA0\x80\xC0\xAF!", QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD!")},
        {"\xF0\x9F\x93\xB7 \xE2\x82\xAC", QString::fromUtf8("\xF0\x9F\x93\xB7 \xE2\x82\xAC")},
        {"end\xE2\x82", QStringLiteral("end")},
    };
    for (const auto& c : cases) {
        for (int size : {3, 4, 5, 7, 4096}) {
            EXPECT_EQ(Lines(c.in, size), QStringList{c.line})
                << c.in.toHex(' ').toStdString() << " buffer " << size;
            // One readData call gives three bytes at most, so F0 9F 93 B7 never arrives whole and
            // its start has to be carried over to the next read.
            TrickleDevice trickle(c.in);
            EXPECT_EQ(Chunks(trickle, size), c.line + u'\n') << c.in.toHex(' ').toStdString() << " trickled";
        }
    }
}

// UTF-8 is read as Qt's decoder reads the whole text at once, invalid and
// cut sequences included, wherever the buffers end; only line ends change.
TEST(TextStream, Utf8ReadsAsTheDecoderReadsTheWholeText)
{
    const QByteArray pieces[] = {
        "a", "xyz", "\r", "\n", "\r\n", "0123456789abcdefghij", "0123456789\rabcdefghij\r\n", "\xC3\xA9",
        "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xEF\xBB\xBF",
        // Stray continuations, leads that begin nothing, overlong forms,
        // surrogates, values past U+10FFFF, sequences cut short.
        "\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xF5\x80\x80\x80", "\xFF", "\xE0\x80\x80", "\xF0\x80\x80\x80",
        "\xED\xA0\x80", "\xED\xBF\xBF", "\xF4\x90\x80\x80", "\xE2\x82", "\xF0\x9F\x98", "\xC3", "\xE2", "\xF0",
        "\xE2\x28\xA1",
    };
    // The fixed seed repeats the same inputs on every run with the same standard library, so a
    // failing round can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 1500; ++round) {
        QByteArray in;
        const int count = std::uniform_int_distribution<int>(0, 40)(random);
        for (int k = 0; k < count; ++k)
            in += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
        // With this flag the decoder keeps a leading mark as a character. The next line cuts off
        // exactly one mark by hand, so a second one stays in the expected text as U+FEFF.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        QString expected = decoder.decode(in.startsWith("\xEF\xBB\xBF") ? in.sliced(3) : in);
        // CR LF has to be replaced before the lone CR; the other way round, each pair would turn
        // into two line feeds.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        if (!expected.isEmpty() && !expected.endsWith(u'\n'))
            expected += u'\n';
        for (int size : {16, 17, 23, 4096}) {
            ASSERT_EQ(Chunks(in, size), expected) << in.toHex().toStdString() << " buffer " << size;
            TrickleDevice trickle(in);
            ASSERT_EQ(Chunks(trickle, size), expected) << in.toHex().toStdString() << " trickled, buffer " << size;
        }
        QStringList lines = expected.split(u'\n');
        // The text is empty or ends in LF, so split leaves one empty piece at the end: "a\nb\n"
        // gives "a", "b" and "". Dropping it also turns empty text into no lines.
        lines.removeLast();
        ASSERT_EQ(Lines(in, 16), lines) << in.toHex().toStdString();
    }
}

TEST(TextStream, ByteOrderMarksChooseTheEncoding)
{
    // The explicit length 6 is needed because the text holds zero bytes, where a plain C string
    // would end. The literal is split so that the "a" is not read as another hex digit of \xFE.
    EXPECT_EQ(Lines(QByteArray("\xFF\xFE" "a\0b\0", 6), 4096, "ISO-8859-1"), QStringList{"ab"});
    EXPECT_EQ(Lines(QByteArray("\xFE\xFF\0a\0b", 6), 4096, "ISO-8859-1"), QStringList{"ab"});
    EXPECT_EQ(Lines(QByteArray("\xEF\xBB\xBF\xC3\xA9"), 4096, "ISO-8859-1"), QStringList{QString::fromUtf8("\xC3\xA9")});
    // Without a mark the named encoding holds, and the two bytes become two characters, U+00C3 and
    // U+00A9.
    EXPECT_EQ(Lines(QByteArray("\xC3\xA9"), 4096, "ISO-8859-1"), QStringList{QString::fromUtf8("\xC3\x83\xC2\xA9")});
    // Only the first mark is one: a second is a character of the text.
    EXPECT_EQ(Lines(QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx"), 4096), QStringList{QString(QChar(0xFEFF)) + u'x'});
}

TEST(TextStream, WritersPutTheEncodingsMarkFirst)
{
    // The euro sign U+20AC shows the byte order, AC 20 or 20 AC, and is the single byte 80 in
    // windows-1252. ISO-8859-1 has no code for it, hence the plain "ab" there. The single-byte
    // encodings write no mark.
    const auto text = [](TTextStreamWriter& w) { w.Write(QString::fromUtf8("a\xE2\x82\xAC")); };
    EXPECT_EQ(Written("UTF-8", text), QByteArray("\xEF\xBB\xBF" "a\xE2\x82\xAC"));
    EXPECT_EQ(Written("UTF-16", text), QByteArray("\xFF\xFE" "a\0\xAC\x20", 6));
    EXPECT_EQ(Written("UTF-16BE", text), QByteArray("\xFE\xFF\0a\x20\xAC", 6));
    EXPECT_EQ(Written("windows-1252", text), QByteArray("a\x80"));
    EXPECT_EQ(Written("ISO-8859-1", [](TTextStreamWriter& w) { w.Write(QStringLiteral("ab")); }), QByteArray("ab"));
}

TEST(TextStream, APairSplitByTheBufferIsWrittenWhole)
{
    const QByteArray bytes = Written(
        "UTF-8",
        [](TTextStreamWriter& w) {
            w.Write(QString(15, u'a'));
            // The first half of U+1F600 arrives in a write of its own. The writer must hold it
            // until DE00 follows, then put out the four bytes F0 9F 98 80; encoding either half
            // alone would spoil the character.
            w.Write(QChar(0xD83D));
            w.Write(QChar(0xDE00));
            w.Write(QString(40, u'b'));
        },
        16);
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF") + QByteArray(15, 'a') + "\xF0\x9F\x98\x80" + QByteArray(40, 'b'));
}

TEST(TextStream, UnknownEncodingsAreNamedInTheError)
{
    try {
        TTextCodec::ByName(QStringLiteral("klingon-8"));
        // Reached only when ByName returns without raising, which must fail the test.
        FAIL();
    } catch (const EEncodingError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown text encoding: \"klingon-8\""));
    }
    EXPECT_THROW(TTextCodec::ByName(QString()), EEncodingError);
    // Blanks around the name and the missing hyphen are tolerated, and Name() answers the
    // encoding's standard name, not the spelling passed in.
    EXPECT_EQ(TTextCodec::ByName(QStringLiteral(" utf8 ")).Name(), QStringLiteral("UTF-8"));
}
