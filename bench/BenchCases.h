// What the benchmark measures: every conversion of the module on inputs of
// realistic length and shape, the parameter list operations on lists of 0
// to 10 000 entries, and the table operations.
//
// A case is one run on a CPU object: one call of an export, or for a mix
// one call for each of the 18 designations in turn (the summary figure of
// a conversion). Its state (texts, requests, records) is made once and
// reused by every run, as a host reuses its requests.
#ifndef QLCPU_BENCH_BENCHCASES_H
#define QLCPU_BENCH_BENCHCASES_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

namespace qlbench {

constexpr uint32_t kBenchCpuCode = 0x215;

struct BenchCase {
    std::string operation; // "DeviceConvert type 0"
    std::string input;     // "D100", "18 designations", "100 000 characters"
    uint32_t callsPerRun = 1;
    // Shown in the summary table, not only in the detail table.
    bool summary = false;
    // Opens the code generator with another parameter list: the objects are
    // opened again with the empty list afterwards.
    bool reopens = false;
    // Runs of the case counted under callgrind (fewer for the longest texts).
    uint32_t countedRuns = 16;
    // The aim for module ÷ baseline by instructions; 0 for none.
    double aim = 0;
    std::function<uint32_t(QLCommunicationCPU*)> run;
};

// The designations: D100, D12280, X1F0, M8000, U3\G10, U3E0\G10000,
// J2\W10, ZR100000, ER1\R10, then each with "5<TAB>" in front.
std::vector<std::wstring> Designations();

// The seeded random mix: valid and invalid designations of every device
// kind, plain, station-addressed and block-addressed, some after a number
// and a tab, each with the points it is converted with (1, -1 or a large
// count). The same on every run of the benchmark.
struct MixedDesignation {
    std::wstring text;
    int32_t points;
};
constexpr uint32_t kMixSeed = 20;
constexpr size_t kMixSize = 64;
std::vector<MixedDesignation> RandomMix();

// "D", zeros, "100": n characters of one designation.
std::wstring LongDesignation(size_t n);

// A case whose run calls nothing: the cost of running a case.
BenchCase EmptyCase();

// Every case. `cpu` is an opened object of the module, used to make the
// records that the EdevcodeToText cases convert back.
std::vector<BenchCase> AllCases(QLCommunicationCPU* cpu);

} // namespace qlbench

#endif
