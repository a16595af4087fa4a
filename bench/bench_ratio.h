#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Runs the registered benchmarks and prints how each one compares with the
// yardstick named `yardstick` (its real time divided by the yardstick's).
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit TRatioReporter(std::string yardstick) : fYardstick(std::move(yardstick)) {}
    // Several comparisons in one run: each pair is (benchmark, its yardstick).
    explicit TRatioReporter(std::vector<std::pair<std::string, std::string>> pairs) : fPairs(std::move(pairs)) {}
    // Real time per iteration of a finished benchmark; 0 when it did not run.
    double Time(const std::string& name) const
    {
        const auto it = fTimes.find(name);
        return it == fTimes.end() ? 0 : it->second;
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                fTimes[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, yardstick] : fPairs) {
            if (Time(name) > 0 && Time(yardstick) > 0)
                std::printf("ratio %s / %s = %.2f\n", name.c_str(), yardstick.c_str(), Time(name) / Time(yardstick));
        }
        const auto base = fTimes.find(fYardstick);
        if (base == fTimes.end() || base->second <= 0)
            return;
        for (const auto& [name, time] : fTimes) {
            if (name != fYardstick)
                std::printf("ratio %s / %s = %.2f\n", name.c_str(), fYardstick.c_str(), time / base->second);
        }
    }

private:
    std::string fYardstick;
    std::vector<std::pair<std::string, std::string>> fPairs;
    std::map<std::string, double> fTimes;
};

#define LC_BENCHMARK_MAIN_WITH_YARDSTICK(yardstick)                  \
    int main(int argc, char** argv)                                  \
    {                                                                \
        benchmark::Initialize(&argc, argv);                          \
        TRatioReporter reporter(yardstick);                          \
        benchmark::RunSpecifiedBenchmarks(&reporter);                \
        benchmark::Shutdown();                                       \
        return 0;                                                    \
    }
