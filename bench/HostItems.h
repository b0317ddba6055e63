// The module's own time per item of qlhost's check, convert and size over
// standard input (scripts/bench.sh --host): the same export with the same
// options, on the same lines (the 18 designations in turn, a million of
// them), each request made once, as the module alone would take them.
#ifndef QLCPU_BENCH_HOSTITEMS_H
#define QLCPU_BENCH_HOSTITEMS_H

#include <string>

#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

namespace qlbench {

// Items a host run converts: the lines of its input.
constexpr unsigned kHostItems = 1000000;

// Nanoseconds per item of `command` (check, convert or size, with qlhost's
// defaults: points -1, Detail 0, type 0), the median of 5 runs over
// kHostItems items.
double HostItemNs(QLCommunicationCPU* cpu, const std::string& command);

} // namespace qlbench

#endif
