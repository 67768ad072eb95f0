/*
 * Runs the registered benchmarks and prints an extra frame-share line for each measured run.
 */
#include <benchmark/benchmark.h>

#include <cstdio>

// The console output, plus each benchmark's time as a share of the 16.7 ms frame budget.
class FrameShareReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Leaves out aggregates such as the mean of repeated runs.
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            // The time is per iteration in the run's own unit: 835 us / 1e6 is 0.000835 s, or 5 %
            // of the frame.
            double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            std::printf("  %-40s %9.4f %% of the 16.7 ms frame\n", r.benchmark_name().c_str(),
                        seconds / 16.7e-3 * 100.0);
        }
        std::fflush(stdout);
    }
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FrameShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
