// Upload and download of a 200 MB file to the laboratory simulator on
// loopback, by TNetTransfer and by the curl command line in the same run.
// Prints the throughput of TNetTransfer as a share of curl's.
#include "labservice/net/net_transfer.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr qint64 kFileSize = 200LL * 1024 * 1024;
const QString kServerPath = QStringLiteral("bench/big.bin");

struct Setup {
    QTemporaryDir local;
    TLabSimFixture sim;
    QString source;
    QString target;

    Setup()
    {
        source = local.filePath("source.bin");
        target = local.filePath("target.bin");
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the source file");
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (qint64 done = 0; done < kFileSize; done += block.size()) {
            for (qsizetype k = 0; k < block.size(); ++k)
                block[k] = char((done / block.size() * 131 + k * 7) & 0xFF);
            f.write(block);
        }
        f.close();
        std::filesystem::create_directories(sim.Root() / "bench");
        // So the download can run on its own.
        QFile::copy(source, sim.RootPath(kServerPath));
    }

    std::unique_ptr<TNetTransfer> transfer() const
    {
        return std::make_unique<TNetTransfer>("http", sim.Address(), TLabSimFixture::kLogin,
                                              QString::fromUtf8(TLabSimFixture::kPassword));
    }
    QString url(TFtpAction action) const { return transfer()->makeServerFilePath(kServerPath, action); }
};

Setup* gSetup = nullptr;
struct Result {
    double bestOurs, bestCurl, medianShare;
};
std::map<std::string, Result> gResults;

void curl(const QStringList& args)
{
    QProcess p;
    p.start("curl", QStringList{"-s", "-S", "-f"} + args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("curl failed: " + p.readAllStandardError().toStdString());
}

template <class Fn>
double timed(Fn fn)
{
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration runs both, in alternating order, so neither always meets a
// warmer cache or the other's write-back. The machine may be shared: the
// median of the pairs' ratios is the figure, the best runs are shown beside.
template <class Ours, class Yardstick>
void compare(benchmark::State& state, const std::string& name, Ours ours, Yardstick yardstick)
{
    double bestOurs = 1e9, bestCurl = 1e9;
    std::vector<double> shares;
    bool oursFirst = true;
    for (auto _ : state) {
        double tOurs = 0, tCurl = 0;
        if (oursFirst) {
            tOurs = timed(ours);
            tCurl = timed(yardstick);
        } else {
            tCurl = timed(yardstick);
            tOurs = timed(ours);
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(tOurs);
        bestOurs = std::min(bestOurs, tOurs);
        bestCurl = std::min(bestCurl, tCurl);
        shares.push_back(tCurl / tOurs);
    }
    std::sort(shares.begin(), shares.end());
    const double median = shares.empty() ? 0.0
        : shares.size() % 2 ? shares[shares.size() / 2]
                            : (shares[shares.size() / 2 - 1] + shares[shares.size() / 2]) / 2;
    state.SetBytesProcessed(state.iterations() * kFileSize);
    state.counters["curl_best_ms"] = bestCurl * 1000;
    state.counters["ours_best_ms"] = bestOurs * 1000;
    state.counters["share_of_curl"] = median;
    gResults[name] = {bestOurs, bestCurl, median};
}

void BM_Upload(benchmark::State& state)
{
    auto t = gSetup->transfer();
    const QString url = gSetup->url(TFtpAction::UploadFile);
    compare(
        state, "upload", [&] { t->UploadFile(gSetup->source, kServerPath, false); },
        [&] { curl({"-o", "/dev/null", "-F", "uploadedfile=@" + gSetup->source, url}); });
}

void BM_Download(benchmark::State& state)
{
    auto t = gSetup->transfer();
    const QString url = gSetup->url(TFtpAction::DownloadFile);
    compare(
        state, "download", [&] { t->DownloadFile(gSetup->target, kServerPath); },
        [&] { curl({"-o", gSetup->target, url}); });
}

} // namespace

BENCHMARK(BM_Upload)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Download)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The files live in memory when it can, so the network path is measured
    // rather than the disk.
    if (qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo("/dev/shm").isWritable())
        qputenv("TMPDIR", "/dev/shm");
    benchmark::Initialize(&argc, argv);
    Setup setup;
    gSetup = &setup;
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [op, r] : gResults)
        std::printf("%s: TNetTransfer reaches %.2f of curl's throughput (median of pairs; best runs %.0f ms "
                    "against curl's %.0f ms)\n",
                    op.c_str(), r.medianShare, r.bestOurs * 1000, r.bestCurl * 1000);
    gSetup = nullptr;
    benchmark::Shutdown();
    return 0;
}
