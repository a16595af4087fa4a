#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Comparisons of a measure with its yardstick that hold on a shared machine.
// The two run in rounds, back to back and in alternating order, so a change
// of load meets both; each round gives one ratio (real time per operation)
// and the figure printed is the median over the rounds.
//
// `--benchmark_repetitions=N` sets the number of rounds (default 5); every
// run inside a round is an ordinary Google Benchmark run, so
// `--benchmark_min_time` and `--benchmark_filter` work as usual.

struct TBenchSide {
    std::string name;
    std::function<void(benchmark::State&)> run;
    // Operations one iteration does: the ratio compares time per operation.
    double items = 1;
    benchmark::TimeUnit unit = benchmark::kNanosecond;
    // Fixed iteration count; 0 lets the minimum time decide.
    benchmark::IterationCount iterations = 0;
    // The run times each iteration itself (State::SetIterationTime), for a
    // span that starts or ends inside an event loop.
    bool manualTime = false;
};

class TBenchPairs
{
public:
    static TBenchPairs& Instance()
    {
        static auto* pairs = new TBenchPairs;
        return *pairs;
    }

    // Usable during static initialisation: the runs are registered by Run.
    void Add(TBenchSide measure, TBenchSide yardstick)
    {
        fPairs.push_back({std::move(measure), std::move(yardstick)});
    }

    // Takes the rounds from the command line (the library would otherwise
    // repeat each run on its own, not interleaved) and initialises the library.
    void Initialize(int& argc, char** argv, int defaultRounds = 5)
    {
        PrivateTempDir();
        fRounds = defaultRounds;
        int kept = 1;
        for (int i = 1; i < argc; ++i) {
            constexpr const char* kFlag = "--benchmark_repetitions=";
            if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0)
                fRounds = std::max(1, std::atoi(argv[i] + std::strlen(kFlag)));
            else
                argv[kept++] = argv[i];
        }
        argc = kept;
        benchmark::Initialize(&argc, argv);
    }

    // Runs every round and prints the ratios.
    void RunAll()
    {
        Register(fRounds);
        TReporter reporter(*this);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }

    int Run(int& argc, char** argv)
    {
        Initialize(argc, argv);
        RunAll();
        benchmark::Shutdown();
        return 0;
    }

    // Every file the run makes in the temporary folder goes into a folder of
    // its own, removed when the process ends, whatever the benchmark left
    // there (a world kept to the end is never freed, nor its folders).
    static void PrivateTempDir()
    {
        static std::string dir;
        if (!dir.empty())
            return;
        const char* base = std::getenv("TMPDIR");
        std::string name = std::string(base && *base ? base : "/tmp") + "/lc-bench-XXXXXX";
        if (!::mkdtemp(name.data()))
            return;
        dir = name;
        ::setenv("TMPDIR", dir.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
    }

private:
    struct TPair {
        TBenchSide measure;
        TBenchSide yardstick;
        std::vector<double> measureTimes{}; // per round, per operation
        std::vector<double> yardstickTimes{};

        std::vector<double> ratios() const
        {
            std::vector<double> r;
            for (size_t i = 0; i < measureTimes.size() && i < yardstickTimes.size(); ++i)
                if (measureTimes[i] >= 0 && yardstickTimes[i] > 0)
                    r.push_back(measureTimes[i] / yardstickTimes[i]);
            return r;
        }
    };
    struct TRunKey {
        size_t pair;
        bool measure;
        size_t round;
    };

    class TReporter : public benchmark::ConsoleReporter
    {
    public:
        explicit TReporter(TBenchPairs& pairs) : fPairs(pairs) {}

        void ReportRuns(const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                const auto key = fPairs.fRuns.find(r.run_name.function_name);
                if (r.run_type != Run::RT_Iteration || r.error_occurred || key == fPairs.fRuns.end())
                    continue;
                TPair& p = fPairs.fPairs[key->second.pair];
                const TBenchSide& side = key->second.measure ? p.measure : p.yardstick;
                auto& times = key->second.measure ? p.measureTimes : p.yardstickTimes;
                // Seconds per operation, whatever unit the run displays in.
                const double perOp = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit)
                                     / (side.items > 0 ? side.items : 1);
                if (times.size() <= key->second.round)
                    times.resize(key->second.round + 1, -1);
                times[key->second.round] = perOp;
            }
        }

        void Finalize() override
        {
            ConsoleReporter::Finalize();
            for (const TPair& p : fPairs.fPairs) {
                std::vector<double> r = p.ratios();
                if (r.empty())
                    continue;
                std::sort(r.begin(), r.end());
                std::printf("ratio %s / %s = %.2f (median of %zu rounds, %.2f to %.2f)\n", p.measure.name.c_str(),
                            p.yardstick.name.c_str(), Median(r), r.size(), r.front(), r.back());
            }
        }

    private:
        TBenchPairs& fPairs;
    };

    static double Median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    void Register(int rounds)
    {
        for (int round = 0; round < rounds; ++round) {
            for (size_t i = 0; i < fPairs.size(); ++i) {
                const bool measureFirst = round % 2 == 0;
                RegisterSide(i, round, measureFirst);
                RegisterSide(i, round, !measureFirst);
            }
        }
    }

    void RegisterSide(size_t pair, int round, bool measure)
    {
        const TPair& p = fPairs[pair];
        const TBenchSide& side = measure ? p.measure : p.yardstick;
        // Unique names: one yardstick may stand beside several measures, one
        // measure beside several yardsticks.
        const auto sameMeasure = std::count_if(fPairs.begin(), fPairs.end(),
                                               [&](const TPair& q) { return q.measure.name == p.measure.name; });
        std::string name = !measure        ? side.name + "[for " + p.measure.name + "]"
                           : sameMeasure > 1 ? side.name + "[vs " + p.yardstick.name + "]"
                                             : side.name;
        name += "/round:" + std::to_string(round);
        fRuns[name] = {pair, measure, size_t(round)};
        auto run = side.run;
        auto* b = benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State& state) { run(state); });
        if (side.manualTime)
            b->UseManualTime();
        else
            b->UseRealTime();
        b->Unit(side.unit);
        if (side.iterations > 0)
            b->Iterations(side.iterations);
    }

    std::vector<TPair> fPairs;
    std::map<std::string, TRunKey> fRuns;
    int fRounds = 5;
};

// The measure and its yardstick, both timed per iteration of their own loop.
inline void BenchCompare(TBenchSide measure, TBenchSide yardstick)
{
    TBenchPairs::Instance().Add(std::move(measure), std::move(yardstick));
}

#define LC_BENCHMARK_PAIRS_MAIN()                                \
    int main(int argc, char** argv)                              \
    {                                                            \
        return TBenchPairs::Instance().Run(argc, argv);          \
    }
