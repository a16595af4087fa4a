// The JPEG completeness check of a 30 MB picture against a plain read of the
// same file: the check should cost little more than reading it.
#include "bench_ratio.h"

#include "foundation/tools/jfif_check.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <random>

namespace {

// Builds a synthetic JPEG once in a temporary directory, then times two ways of going through it.
// The first benchmark that asks for the path writes the file, before its timed loop starts, and
// the other reuses it. Both add up file bytes, so their throughputs compare directly, and either
// stops with an error when its pass over the picture fails.
QByteArray Segment(int code, const QByteArray& payload)
{
    // The stored length counts its own two bytes but not the marker: a 14-byte payload gives 16,
    // written as 00 10.
    const int length = int(payload.size()) + 2;
    QByteArray s;
    s += char(0xFF);
    s += char(code);
    s += char(length >> 8);
    s += char(length & 0xFF);
    return s + payload;
}

// Headers, one long scan of random entropy-coded bytes (0xFF stuffed with a
// zero, a restart marker every 64 KiB, as an encoder writes them) and EOI.
QByteArray LargeJpeg(qsizetype scanBytes)
{
    QByteArray out("\xFF\xD8", 2);
    // The explicit size keeps the zero bytes; without it the array would end after "JFIF".
    out += Segment(0xE0, QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
    out += Segment(0xDB, QByteArray(65, '\x01'));
    out += Segment(0xC0, QByteArray("\x08\x10\x00\x10\x00\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 15));
    out += Segment(0xC4, QByteArray(30, '\x02'));
    out += Segment(0xDA, QByteArray("\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 10));
    std::mt19937 rng(7);
    // About one random byte in 256 gets a stuffed zero, so the extra 1/128 leaves room for twice
    // that plus the restart markers.
    out.reserve(out.size() + scanBytes + scanBytes / 128);
    int restart = 0;
    for (qsizetype i = 0; i < scanBytes; ++i) {
        const char b = char(rng() & 0xFF);
        out += b;
        if (b == char(0xFF))
            out += '\0';
        if (i % 65536 == 65535) {
            out += char(0xFF);
            // The marker number cycles from D0 to D7 and then starts again at D0.
            out += char(0xD0 + (restart++ & 7));
        }
    }
    out += QByteArray("\xFF\xD9", 2);
    return out;
}

const QString& BenchFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("large.jpg"));
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(LargeJpeg(30 * 1000 * 1000));
        return p;
    }();
    return path;
}

void BM_PlainRead(benchmark::State& state)
{
    const QString& path = BenchFile();
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the picture");
            return;
        }
        qint64 total = 0;
        // Zero at the end of the file and -1 on a read error both end the loop.
        for (qint64 n; (n = f.read(buffer.data(), buffer.size())) > 0;)
            total += n;
        benchmark::DoNotOptimize(total);
        state.SetBytesProcessed(state.bytes_processed() + total);
    }
}

void BM_JfifCheck(benchmark::State& state)
{
    const QString& path = BenchFile();
    for (auto _ : state) {
        const bool ok = TJFIFchecker::IsImageOk(path);
        if (!ok) {
            state.SkipWithError("the picture failed the check");
            return;
        }
        benchmark::DoNotOptimize(ok);
        state.SetBytesProcessed(state.bytes_processed() + QFile(path).size());
    }
}

const bool kRegistered = [] {
    BenchCompare({"BM_JfifCheck", BM_JfifCheck, 1, benchmark::kMillisecond},
                 {"BM_PlainRead", BM_PlainRead, 1, benchmark::kMillisecond});
    return true;
}();

} // namespace

LC_BENCHMARK_PAIRS_MAIN()
