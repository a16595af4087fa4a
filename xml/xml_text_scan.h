#pragma once

// Internal to the text parser: the fast scanners that run over the
// characters between the significant ones, many at a time where they can.

#include <QtGlobal>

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

// The run of content from i up to the first `stop`, invalid character or n;
// `amp` is set when the run holds an "&". Text runs are most of a document's
// characters.
qsizetype QrxScanContent(const char16_t* p, qsizetype i, qsizetype n, char16_t stop, TqrxLineCount lines,
                         bool& amp);
