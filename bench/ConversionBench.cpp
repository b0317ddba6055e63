// The module's conversions against an exact baseline: for each case
// (BenchCases.h) the code generator calls that the module makes are
// recorded once through the recording code generator (recorder/), and the
// baseline replays exactly those calls, with the recorded arguments,
// against the reference code generator (Replay.h). Module minus baseline is
// the module's own work.
//
//   conversion_bench [--instructions] [--detail] [--filter TEXT]
//
// --instructions counts instructions under callgrind (scripts/bench.sh
// --instructions runs it so); without it module and baseline are timed
// interleaved. --detail adds a row for each designation; --filter keeps the
// operations whose name contains TEXT. Prints Markdown tables.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchCases.h"
#include "BenchRegistry.h"
#include "GeneratorLibrary.h"
#include "Measurement.h"
#include "RecordedCall.h"
#include "Replay.h"
#include "Report.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

#ifndef QLBENCH_REFGEN_PATH
#error "QLBENCH_REFGEN_PATH names the reference code generator library"
#endif
#ifndef QLBENCH_RECORDER_PATH
#error "QLBENCH_RECORDER_PATH names the recording code generator library"
#endif

namespace {

using namespace qlbench;

// Runs of a case whose allocations are counted.
constexpr uint32_t kAllocationRuns = 8;

struct Options {
    bool instructions = false;
    bool detail = false;
    std::string filter;
};

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: conversion_bench [--instructions] [--detail] [--filter TEXT]\n");
    std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--instructions") {
            options.instructions = true;
        } else if (argument == "--detail") {
            options.detail = true;
        } else if (argument == "--filter" && i + 1 < argc) {
            options.filter = argv[++i];
        } else {
            Usage();
        }
    }
    return options;
}

// The recording code generator's log, as loaded by the recording object.
class RecorderLog {
public:
    RecorderLog() {
        void* library = dlopen(QLBENCH_RECORDER_PATH, RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr)
            Fail("the recording object did not load the recording code generator");
        calls_ = reinterpret_cast<PFN_QLRecordedCalls>(dlsym(library, "QLRecordedCalls"));
        reset_ = reinterpret_cast<PFN_QLRecordingReset>(dlsym(library, "QLRecordingReset"));
        if (calls_ == nullptr || reset_ == nullptr)
            Fail("the recording code generator lacks its log");
    }
    void reset() { reset_(); }
    std::vector<RecordedCall> calls() const {
        size_t count = 0;
        const RecordedCall* first = calls_(&count);
        return std::vector<RecordedCall>(first, first + count);
    }
    [[noreturn]] static void Fail(const char* what) {
        std::fprintf(stderr, "conversion_bench: %s\n", what);
        std::exit(1);
    }

private:
    PFN_QLRecordedCalls calls_ = nullptr;
    PFN_QLRecordingReset reset_ = nullptr;
};

// The three sides of every measurement.
struct Bench {
    QLCommunicationCPU* recording = nullptr; // on the recording code generator
    QLCommunicationCPU* measured = nullptr;  // on the reference code generator
    RecorderLog* log = nullptr;
    GeneratorLibrary reference{};
    CodegenHandle baseline = 0;        // the baseline's own reference object
    std::vector<RecordedCall> opening; // what opening an object asks of the code generator
    // The cost of a run that calls nothing, on each side.
    BenchCase emptyCase;
    std::unique_ptr<Replay> emptyReplay;
    Run moduleEmpty;
    Run baselineEmpty;
    double moduleLoopNs = 0;
    double baselineLoopNs = 0;
};

// Opens both objects with the empty list, and the baseline's object with
// the calls that this made.
void OpenAll(Bench& bench) {
    bench.log->reset();
    DeviceCheckTableMake2(bench.recording, nullptr, kBenchCpuCode);
    bench.opening = bench.log->calls();
    if (!Replay(bench.reference, bench.baseline, bench.opening).Verify().empty()) {
        RecorderLog::Fail("opening the baseline's object differs from the recording");
    }
    DeviceCheckTableMake2(bench.measured, nullptr, kBenchCpuCode);
}

ReportRow Measure(Bench& bench, const BenchCase& c, bool instructions) {
    // 1. Record what one run after the first asks of the code generator.
    c.run(bench.recording);
    bench.log->reset();
    c.run(bench.recording);
    Replay replay(bench.reference, bench.baseline, bench.log->calls());
    // 2. The replay does exactly that: same results, same outputs.
    const std::string differs = replay.Verify();
    if (!differs.empty()) {
        std::fprintf(stderr, "conversion_bench: %s %s: the replay differs from the recording: %s\n",
                     c.operation.c_str(), c.input.c_str(), differs.c_str());
        std::exit(1);
    }
    // 3. The module's first run (bindings, the growth of output texts) is
    //    not measured.
    const Run module = [&] { return c.run(bench.measured); };
    const Run baseline = [&] { return replay.Run(); };
    module();

    ReportRow row;
    row.operation = c.operation;
    row.input = c.input;
    row.summary = c.summary;
    const double calls = c.callsPerRun;
    row.generatorCalls = static_cast<double>(replay.calls()) / calls;
    row.moduleAllocations = AllocationsPerRun(module, kAllocationRuns) / calls;
    row.generatorAllocations = AllocationsPerRun(baseline, kAllocationRuns) / calls;
    if (instructions) {
        row.module = InstructionsPerRun(module, bench.moduleEmpty, c.countedRuns) / calls;
        row.baseline = InstructionsPerRun(baseline, bench.baselineEmpty, c.countedRuns) / calls;
        row.ratio = row.baseline > 0 ? row.module / row.baseline : 0;
    } else {
        const Interleaved timed =
            TimeInterleaved(module, bench.moduleLoopNs, baseline, bench.baselineLoopNs);
        row.module = timed.moduleNs / calls;
        row.baseline = timed.baselineNs / calls;
        row.ratio = timed.ratio;
    }
    // 4. Cases that open the code generator with their own list leave all
    //    three objects opened as before.
    if (c.reopens) OpenAll(bench);
    return row;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    if (options.instructions && !CountingInstructions()) {
        std::fprintf(stderr, "conversion_bench: --instructions runs under callgrind: use "
                             "scripts/bench.sh --instructions\n");
        return 2;
    }

    Bench bench;
    bench.recording = CpuWithRegistry(WriteRegistryFor(QLBENCH_RECORDER_PATH));
    bench.measured = CpuWithRegistry(WriteRegistryFor(QLBENCH_REFGEN_PATH));
    RecorderLog log;
    bench.log = &log;
    bench.reference = LoadGeneratorLibrary(QLBENCH_REFGEN_PATH);
    bench.baseline = bench.reference.objectNew();
    OpenAll(bench);
    bench.emptyCase = EmptyCase();
    bench.emptyReplay =
        std::make_unique<Replay>(bench.reference, bench.baseline, std::vector<RecordedCall>());
    bench.moduleEmpty = [&] { return bench.emptyCase.run(bench.measured); };
    bench.baselineEmpty = [&] { return bench.emptyReplay->Run(); };
    if (!options.instructions) {
        bench.moduleLoopNs = LoopNsPerRun(bench.moduleEmpty);
        bench.baselineLoopNs = LoopNsPerRun(bench.baselineEmpty);
    }

    std::vector<ReportRow> summary;
    std::vector<ReportRow> detail;
    for (const BenchCase& c : AllCases(bench.measured)) {
        if (!options.filter.empty() && c.operation.find(options.filter) == std::string::npos)
            continue;
        if (!c.summary && !options.detail) continue;
        const ReportRow row = Measure(bench, c, options.instructions);
        (row.summary ? summary : detail).push_back(row);
    }

    const std::string how =
        options.instructions ? "instructions per call (callgrind)"
                             : "nanoseconds per call, module and baseline interleaved (median of " +
                                   std::to_string(kTimedPairs) + " batch pairs)";
    PrintTable("Module against the same code generator calls replayed, " + how + ":",
               options.instructions ? Unit::Instructions : Unit::Nanoseconds, summary);
    if (options.detail) {
        PrintTable("Each designation:",
                   options.instructions ? Unit::Instructions : Unit::Nanoseconds, detail);
    }

    DeleteCPU(bench.measured);
    DeleteCPU(bench.recording);
    bench.reference.objectDelete(bench.baseline);
    return 0;
}
