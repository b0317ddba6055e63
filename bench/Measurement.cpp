/*
 * Measures a run by instructions, time or allocations, with all three repeating it through the
 * same loop. Instruction counts come from callgrind dumps that are read back from disk, so they
 * need CountingInstructions to hold first. Timing picks a batch size from the module alone, uses
 * it for both sides and takes medians over the batches. The cost of an empty loop is subtracted in
 * both the instruction and the time figures, but not in the allocation count.
 */
#include "Measurement.h"

#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "platform/Host.h"

namespace qlbench {

namespace {

// Keeps results alive without a store in the loop itself.
volatile uint32_t g_sink = 0;

constexpr double kBatchNs = 500000.0; // a module batch lasts at least this long
// Bounds the doubling in BatchRuns at 1,048,576 runs, so that it ends even for a run that takes
// almost no time.
constexpr uint64_t kMaxBatchRuns = uint64_t{1} << 20;
constexpr int kWarmUpMs = 300;

// The results are combined with exclusive or so that every call's value reaches the caller, which
// stores it in g_sink.
uint32_t Loop(const Run& run, uint64_t runs) {
    uint32_t combined = 0;
    for (uint64_t i = 0; i != runs; ++i) combined ^= run();
    return combined;
}

// ----------------------------------------------------------- callgrind

// Where bench.sh has callgrind write its dumps; none outside it.
const std::optional<std::string>& CallgrindOut() {
    static const std::optional<std::string> out =
        ql::platform::EnvironmentValue("QLBENCH_CALLGRIND_OUT");
    return out;
}

// Must keep step with callgrind's own dump numbering: a dump requested anywhere else in the
// process would make CountedLoop open the wrong file.
unsigned g_dumps = 0;

// Ir collected by the loop: callgrind writes each dump to "<out>.<n>".
uint64_t CountedLoop(const Run& run, uint32_t runs) {
    CALLGRIND_ZERO_STATS;
    // This request flips the collection state rather than setting it, so collection has to be off
    // on entry; the second toggle leaves it off again for the next count.
    CALLGRIND_TOGGLE_COLLECT;
    g_sink = Loop(run, runs);
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS;
    const std::string path = *CallgrindOut() + "." + std::to_string(++g_dumps);
    std::ifstream dump(path);
    std::string line;
    uint64_t total = 0;
    bool found = false;
    while (std::getline(dump, line)) {
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) {
            // Reads the first number after the colon: "totals: 1234 56" gives 1234. If several
            // lines match, the last one counts.
            total = std::strtoull(line.c_str() + line.find(':') + 1, nullptr, 10);
            found = true;
        }
    }
    if (!found) {
        std::fprintf(stderr, "conversion_bench: no counts in %s\n", path.c_str());
        std::exit(1);
    }
    if (!ql::platform::EnvironmentValue("QLBENCH_KEEP_DUMPS")) {
        std::remove(path.c_str());
    }
    return total;
}

// ---------------------------------------------------------------- time

double BatchNs(const Run& run, uint64_t runs) {
    const auto start = std::chrono::steady_clock::now();
    g_sink = Loop(run, runs);
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(stop - start).count();
}

// Takes a copy because it sorts. The values must not be empty; for an even count the two middle
// ones are averaged, so 1, 2, 3, 10 gives 2.5.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs per batch: doubled until a module batch lasts kBatchNs.
uint64_t BatchRuns(const Run& module) {
    // For a run of 100 ns, 4096 runs take about 410,000 ns and fall short, so the result is 8192.
    uint64_t runs = 1;
    while (runs < kMaxBatchRuns && BatchNs(module, runs) < kBatchNs) runs *= 2;
    return runs;
}

// The first timed case runs for a while before it is timed, so that the
// processor's clock has risen before any batch counts.
void WarmUpOnce(const Run& run) {
    static bool warm = false;
    if (warm) return;
    warm = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWarmUpMs);
    while (std::chrono::steady_clock::now() < until) g_sink = Loop(run, 64);
}

} // namespace

double AllocationsPerRun(const Run& run, uint32_t runs) {
    const AllocationScope scope;
    g_sink = Loop(run, runs);
    return static_cast<double>(scope.count()) / runs;
}

bool CountingInstructions() { return RUNNING_ON_VALGRIND && CallgrindOut().has_value(); }

double InstructionsPerRun(const Run& run, const Run& empty, uint32_t runs) {
    constexpr uint32_t emptyRuns = 64;
    // Each count is divided by its own number of runs, so the two loops need not be equally long.
    const double loop = static_cast<double>(CountedLoop(empty, emptyRuns)) / emptyRuns;
    return static_cast<double>(CountedLoop(run, runs)) / runs - loop;
}

double LoopNsPerRun(const Run& empty) {
    constexpr uint64_t runs = 1 << 16;
    std::vector<double> batches;
    for (uint32_t i = 0; i != kTimedPairs; ++i) batches.push_back(BatchNs(empty, runs) / runs);
    return Median(batches);
}

Interleaved TimeInterleaved(const Run& module, double moduleLoopNs, const Run& baseline,
                            double baselineLoopNs) {
    WarmUpOnce(module);
    const uint64_t runs = BatchRuns(module);
    const double moduleLoop = moduleLoopNs * static_cast<double>(runs);
    const double baselineLoop = baselineLoopNs * static_cast<double>(runs);
    std::vector<double> moduleNs;
    std::vector<double> baselineNs;
    std::vector<double> ratios;
    for (uint32_t pair = 0; pair != kTimedPairs; ++pair) {
        double m = 0;
        double b = 0;
        // Swapping the order in every other pair keeps a steady drift in speed from favouring one
        // side.
        if (pair % 2 == 0) {
            m = BatchNs(module, runs);
            b = BatchNs(baseline, runs);
        } else {
            b = BatchNs(baseline, runs);
            m = BatchNs(module, runs);
        }
        // Timer noise can make a very short batch come out below the loop's cost; it is held at
        // zero rather than going negative.
        m = std::max(m - moduleLoop, 0.0);
        b = std::max(b - baselineLoop, 0.0);
        moduleNs.push_back(m / static_cast<double>(runs));
        baselineNs.push_back(b / static_cast<double>(runs));
        // A baseline of zero gives no ratio, so the pair is left out here though its times still
        // count. If no pair remains, the reported ratio is 0.
        if (b > 0) ratios.push_back(m / b);
    }
    Interleaved result;
    result.moduleNs = Median(moduleNs);
    result.baselineNs = Median(baselineNs);
    result.ratio = ratios.empty() ? 0 : Median(ratios);
    result.pairs = kTimedPairs;
    return result;
}

} // namespace qlbench
