// The benchmark's own global operator new, which counts its calls.
#ifndef QLCPU_BENCH_ALLOCATIONCOUNT_H
#define QLCPU_BENCH_ALLOCATIONCOUNT_H

#include <cstdint>

namespace qlbench {

// operator new and new[] calls of the whole process so far.
uint64_t Allocations();

} // namespace qlbench

#endif
