// How the benchmark measures a run (BenchCases.h) of the module and its
// baseline (Replay.h):
// - instructions: the run repeated a fixed number of times under callgrind,
//   counted between two callgrind client requests (collection switched on
//   for the loop only, the counts dumped and read back after it), minus the
//   same loop around an empty run of the same shape (a case of no calls, a
//   replay of no calls), so that only the calls themselves are counted;
// - time: module and baseline interleaved in one process, batch after
//   batch (module first in even pairs, baseline first in odd ones), the
//   ratio taken for each pair of batches and its median reported;
// - allocations: operator new calls and host text allocations
//   (AllocationCount.h) over a number of runs after the first.
#ifndef QLCPU_BENCH_MEASUREMENT_H
#define QLCPU_BENCH_MEASUREMENT_H

#include <cstdint>
#include <functional>

namespace qlbench {

using Run = std::function<uint32_t()>;

// Batch pairs of a timed case; a module batch lasts at least 0.5 ms.
constexpr uint32_t kTimedPairs = 31;

// Allocations per run, over `runs` runs.
double AllocationsPerRun(const Run& run, uint32_t runs);

// True inside valgrind's callgrind with QLBENCH_CALLGRIND_OUT naming its
// output file (scripts/bench.sh --instructions sets both up).
bool CountingInstructions();

// Instructions per run, over `runs` runs, less those of `empty`.
double InstructionsPerRun(const Run& run, const Run& empty, uint32_t runs);

// Nanoseconds per run of `empty`: the median of kTimedPairs batches.
double LoopNsPerRun(const Run& empty);

struct Interleaved {
    double moduleNs = 0;   // per run, median over the batches
    double baselineNs = 0; // per run, median over the batches
    double ratio = 0;      // median over the batch pairs of module / baseline
    uint32_t pairs = 0;
};

// The loops' own cost per run (LoopNsPerRun of each side's empty run) is
// subtracted from each batch before the ratio is taken.
Interleaved TimeInterleaved(const Run& module, double moduleLoopNs, const Run& baseline,
                            double baselineLoopNs);

} // namespace qlbench

#endif
