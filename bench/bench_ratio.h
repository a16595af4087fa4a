#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

// Runs the registered benchmarks and prints how each one compares with the
// yardstick named `yardstick` (its real time divided by the yardstick's), or
// with its own yardstick when a mapping from benchmark to yardstick is given.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit TRatioReporter(std::string yardstick) : fYardstick(std::move(yardstick)) {}
    explicit TRatioReporter(std::function<std::string(const std::string&)> yardstickOf)
        : fYardstickOf(std::move(yardstickOf))
    {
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
        if (fYardstickOf) {
            for (const auto& [name, time] : fTimes) {
                const std::string yardstick = fYardstickOf(name);
                const auto base = fTimes.find(yardstick);
                if (yardstick != name && base != fTimes.end() && base->second > 0)
                    std::printf("ratio %s / %s = %.2f\n", name.c_str(), yardstick.c_str(), time / base->second);
            }
            return;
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
    std::function<std::string(const std::string&)> fYardstickOf;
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
