#include "xml/utf8_decode.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

QString ByQt(const QByteArray& bytes)
{
    QStringDecoder decoder("UTF-8", QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// The bytes in pieces cut at `cuts` (ascending offsets), as the reader hands them.
QString InPieces(const QByteArray& bytes, const std::vector<qsizetype>& cuts, bool lineEndsToLf = false)
{
    TqrxUtf8State state;
    state.lineEndsToLf = lineEndsToLf;
    QString out(bytes.size() + 3 * qsizetype(cuts.size() + 1), QChar());
    QChar* end = out.data();
    qsizetype from = 0;
    auto piece = [&](qsizetype to) {
        const QChar* before = end;
        end = QrxAppendUtf8(state, QByteArrayView(bytes).sliced(from, to - from), end);
        EXPECT_LE(end - before, to - from + 3);
        from = to;
    };
    for (qsizetype cut : cuts)
        piece(cut);
    piece(bytes.size());
    out.truncate(end - out.constData());
    return out;
}

QString Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// Every sequence of up to four bytes drawn from the bytes where UTF-8's
// rules change, after ASCII and before ASCII or the stream's end, whole and cut at every place, decodes as Qt's
// decoder decodes it: ill-formed and cut sequences included.
TEST(Utf8Decode, ShortSequencesMatchTheDecoderWholeAndCut)
{
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                   0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    const int m = int(std::size(edges));
    int failures = 0;
    for (int len = 1; len <= 4 && failures < 5; ++len) {
        int total = 1;
        for (int k = 0; k < len; ++k)
            total *= m;
        for (int code = 0; code < total && failures < 5; ++code) {
            QByteArray bytes("ab");
            for (int k = 0, c = code; k < len; ++k, c /= m)
                bytes += char(edges[c % m]);
            // Once in the text, once at the stream's end.
            if (code % 2)
                bytes += "yz";
            const QString expected = ByQt(bytes);
            for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
                const QString got = cut == 0 ? InPieces(bytes, {}) : InPieces(bytes, {cut - 1, cut});
                if (got != expected) {
                    ADD_FAILURE() << Hex(bytes).toStdString() << " cut at " << cut;
                    ++failures;
                    break;
                }
            }
        }
    }
}

// Long runs (the sixteen-byte path) mixed with every kind of character and
// ill-formed bytes, cut anywhere, including a piece ending in a character
// and a stream ending inside one (the decoder keeps that part unsaid);
// line ends made LF, a CR LF cut between its two included.
TEST(Utf8Decode, MixedTextMatchesTheDecoderInAnyPieces)
{
    const QByteArray parts[] = {"plain ASCII text of more than sixteen bytes ", "x", "\xC3\xA9", "\xE2\x82\xAC",
                                "\xEF\xBF\xBF", "\xEF\xBB\xBF", "\xF0\x9F\x93\xB7", "\xED\xA0\x80", "\xC3",
                                "\xE2\x82", "\x80", "\xFF", "\xC0\xAF", "\xF4\x90\x80\x80", "\r\n", "\r", "\n",
                                "\x7F", QByteArray(1, '\0')};
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        const int count = 1 + int(rng() % 40);
        for (int k = 0; k < count; ++k)
            bytes += parts[rng() % std::size(parts)];
        std::vector<qsizetype> cuts;
        for (qsizetype at = 0; at < bytes.size(); at += 1 + qsizetype(rng() % 23))
            cuts.push_back(at);
        ASSERT_EQ(InPieces(bytes, cuts), ByQt(bytes)) << Hex(bytes).toStdString();
        ASSERT_EQ(InPieces(bytes, {}), ByQt(bytes)) << Hex(bytes).toStdString();
        QString lines = ByQt(bytes);
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        ASSERT_EQ(InPieces(bytes, cuts, true), lines) << Hex(bytes).toStdString();
    }
}

} // namespace
