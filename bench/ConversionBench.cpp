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
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "BenchCases.h"
#include "BenchRegistry.h"
#include "DirectCalls.h"
#include "HostItems.h"
#include "GeneratorLibrary.h"
#include "Measurement.h"
#include "RecordedCall.h"
#include "Replay.h"
#include "Report.h"
#include "platform/DynamicLibrary.h"
#include "platform/TextCodec.h"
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
    std::string items; // --items COMMAND: the module's own time per item of qlhost's COMMAND
};

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: conversion_bench [--instructions] [--detail] [--filter TEXT]\n"
                         "       conversion_bench --items check|convert|size\n");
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
        } else if (argument == "--items" && i + 1 < argc) {
            options.items = argv[++i];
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
        using namespace ql::platform;
        if (!IsLibraryResident(WideFromUtf8(QLBENCH_RECORDER_PATH)))
            Fail("the recording object did not load the recording code generator");
        // Loaded already: this takes one more reference to it, kept for the
        // process's life.
        const LibraryHandle library = OpenLibraryUtf8(QLBENCH_RECORDER_PATH);
        calls_ = reinterpret_cast<PFN_QLRecordedCalls>(LibrarySymbol(library, "QLRecordedCalls"));
        reset_ = reinterpret_cast<PFN_QLRecordingReset>(LibrarySymbol(library, "QLRecordingReset"));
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
    // One direct call of an entry point that returns at once (three
    // addresses and the handle), its call and return included: instructions
    // or nanoseconds.
    double directCall = 0;
};

// One direct call of an entry point that returns at once, in the loop of
// the empty runs: instructions, or nanoseconds beyond the empty run's.
double DirectCallCost(const Bench& bench, bool instructions) {
    const GeneratorLibrary& empty = EmptyGeneratorLibrary();
    EdevCode record{};
    EdevKindDetailInfo detail{};
    EdevNotationInfo notation{};
    const Run direct = [&] {
        return empty.CheckEDeviceKindDetail(bench.baseline, &record, &detail, &notation);
    };
    const Run nothing = [] { return 0u; };
    if (instructions) return InstructionsPerRun(direct, nothing, 64);
    return std::max(LoopNsPerRun(direct) - LoopNsPerRun(nothing), 0.0);
}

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
    const Replay replay(bench.reference, bench.baseline, bench.log->calls());
    // 2. The replay does exactly that: same results, same outputs.
    const std::string differs = const_cast<Replay&>(replay).Verify();
    if (!differs.empty()) {
        std::fprintf(stderr, "conversion_bench: %s %s: the replay differs from the recording: %s\n",
                     c.operation.c_str(), c.input.c_str(), differs.c_str());
        std::exit(1);
    }
    // 3. Its empty twin: what the replay itself costs, taken off.
    const std::unique_ptr<Replay> twin = replay.EmptyTwin();
    // 4. The module's first run (bindings, the growth of output texts) is
    //    not measured.
    const Run module = [&] { return c.run(bench.measured); };
    const Run baseline = [&] { return replay.Run(); };
    const Run replayAlone = [&] { return twin->Run(); };
    module();

    ReportRow row;
    row.operation = c.operation;
    row.input = c.input;
    row.summary = c.summary;
    row.aim = c.aim;
    const double calls = c.callsPerRun;
    row.generatorCalls = static_cast<double>(replay.calls()) / calls;
    row.moduleAllocations = AllocationsPerRun(module, kAllocationRuns) / calls;
    row.generatorAllocations = AllocationsPerRun(baseline, kAllocationRuns) / calls;
    if (instructions) {
        row.module = InstructionsPerRun(module, bench.moduleEmpty, c.countedRuns) / calls;
        // The twin less a direct call of its own for each call: what the
        // replay costs beyond what any caller of the code generator pays.
        const double twinCost = InstructionsPerRun(replayAlone, bench.baselineEmpty, c.countedRuns);
        const double own =
            (twinCost - bench.directCall * static_cast<double>(replay.calls())) / calls;
        row.baseline =
            InstructionsPerRun(baseline, bench.baselineEmpty, c.countedRuns) / calls - own;
        row.replayOwn = own;
        row.ratio = row.baseline > 0 ? row.module / row.baseline : 0;
    } else {
        // The twin's time (its loop included) less the direct calls.
        const double twinNs = replay.calls() > 0 ? LoopNsPerRun(replayAlone) : bench.baselineLoopNs;
        const double ownNs =
            std::max(twinNs - bench.directCall * static_cast<double>(replay.calls()), 0.0);
        const Interleaved timed = TimeInterleaved(module, bench.moduleLoopNs, baseline, ownNs);
        row.module = timed.moduleNs / calls;
        row.baseline = timed.baselineNs / calls;
        row.replayOwn = std::max(ownNs - bench.baselineLoopNs, 0.0) / calls;
        row.ratio = timed.ratio;
    }
    // 5. Cases that open the code generator with their own list leave all
    //    three objects opened as before.
    if (c.reopens) OpenAll(bench);
    return row;
}

// A refused designation of 100 000 characters against what reading it
// costs at least: wcslen, wmemchr for the tab and one copy of it, timed
// interleaved (or counted) the same way.
void PrintLongTextLimits(Bench& bench, bool instructions) {
    constexpr size_t kLength = 100000;
    const std::wstring text = LongDesignation(kLength);
    std::vector<wchar_t> copy(kLength + 1);
    const Run limit = [&] {
        const size_t length = std::wcslen(text.c_str());
        const wchar_t* const tab = std::wmemchr(text.c_str(), L'\t', length);
        std::memcpy(copy.data(), text.c_str(), (length + 1) * sizeof(wchar_t));
        return static_cast<uint32_t>(length) + (tab != nullptr ? 1u : 0u);
    };
    const Run nothing = [] { return 0u; };
    const std::string unit = instructions ? "instructions" : "ns";
    std::printf("A refused designation of 100 000 characters against wcslen, wmemchr and one "
                "copy of it (%s per character%s):\n\n",
                unit.c_str(),
                instructions ? "; callgrind counts a rep movsb copy once per byte"
                             : ", interleaved, median of 31 batch pairs");
    std::printf("| operation | module | wcslen + wmemchr + copy | module ÷ those | aim |\n");
    std::printf("|---|---|---|---|---|\n");
    const std::vector<BenchCase> cases = AllCases(bench.measured);
    for (const char* operation :
         {"DeviceConvert type 0", "DeviceCheckConvert Detail 0", "DeviceSizeCheckConvert"}) {
        const BenchCase* match = nullptr;
        for (const BenchCase& c : cases) {
            if (c.operation == operation && c.input == "100 000 characters") match = &c;
        }
        if (match == nullptr) RecorderLog::Fail("no case of 100 000 characters");
        const Run module = [&] { return match->run(bench.measured); };
        module();
        double moduleCost = 0;
        double limitCost = 0;
        if (instructions) {
            moduleCost = InstructionsPerRun(module, bench.moduleEmpty, 2);
            limitCost = InstructionsPerRun(limit, nothing, 2);
        } else {
            const Interleaved timed =
                TimeInterleaved(module, bench.moduleLoopNs, limit, LoopNsPerRun(nothing));
            moduleCost = timed.moduleNs;
            limitCost = timed.baselineNs;
        }
        const double ratio = moduleCost / limitCost;
        std::printf("| %s | %.2f | %.2f | %.2f | %s |\n", operation, moduleCost / kLength,
                    limitCost / kLength, ratio,
                    instructions ? (moduleCost / kLength <= 1.0 ? "≤ 1 per character, met"
                                                                : "≤ 1 per character, over")
                                 : (ratio <= 1.5 ? "≤ 1.5, met" : "≤ 1.5, over"));
    }
    std::printf("\n");
}

// Module ÷ baseline against module ÷ the hand-written direct calls
// (DirectCalls.h), for the few designations written out there.
void CheckBaseline(Bench& bench) {
    const std::vector<BenchCase> cases = AllCases(bench.measured);
    const Run nothing = [] { return 0u; };
    std::printf("The baseline against the same calls written out by hand as direct calls "
                "(bench/DirectCalls.cpp), instructions per call:\n\n");
    std::printf("| operation | input | module | baseline | module ÷ baseline | direct calls | "
                "module ÷ direct calls | difference |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const DirectCase& direct : DirectCases(bench.reference, bench.baseline, bench.measured)) {
        const BenchCase* match = nullptr;
        for (const BenchCase& c : cases) {
            if (c.operation == direct.operation && c.input == direct.input) match = &c;
        }
        if (match == nullptr) RecorderLog::Fail("a direct case names no case of the benchmark");
        const ReportRow row = Measure(bench, *match, true);
        if (row.generatorCalls != direct.calls) {
            std::fprintf(stderr,
                         "conversion_bench: %s %s: the module makes %.0f calls, the direct "
                         "case %u\n",
                         direct.operation.c_str(), direct.input.c_str(), row.generatorCalls,
                         direct.calls);
            std::exit(1);
        }
        direct.run();
        const double calls = InstructionsPerRun(direct.run, nothing, 16);
        const double ratio = row.module / calls;
        std::printf("| %s | %s | %.0f | %.0f | %.3f | %.0f | %.3f | %+.3f |\n",
                    direct.operation.c_str(), direct.input.c_str(), row.module, row.baseline,
                    row.ratio, calls, ratio, row.ratio - ratio);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    if (!options.items.empty()) {
        QLCommunicationCPU* cpu = CpuWithRegistry(WriteRegistryFor(QLBENCH_REFGEN_PATH));
        DeviceCheckTableMake2(cpu, nullptr, kBenchCpuCode);
        std::printf("%.1f\n", HostItemNs(cpu, options.items));
        DeleteCPU(cpu);
        return 0;
    }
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
    bench.baseline = bench.reference.ObjectNew();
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
    bench.directCall = DirectCallCost(bench, options.instructions);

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
    if (options.instructions) {
        std::printf("The replay's own cost: its empty twin (the same steps against entry points "
                    "that return at once) less one direct call of such an entry point for each "
                    "call (%.0f instructions, printed beside each row); taken off the "
                    "baseline.\n\n",
                    bench.directCall);
    }
    PrintTable("Module against the same code generator calls replayed, " + how + ":",
               options.instructions ? Unit::Instructions : Unit::Nanoseconds, summary);
    if (options.detail) {
        PrintTable("Each designation:",
                   options.instructions ? Unit::Instructions : Unit::Nanoseconds, detail);
    }

    // --filter limits: this table alone.
    if (options.filter.empty() || options.filter == "limits") {
        PrintLongTextLimits(bench, options.instructions);
    }
    if (options.instructions && options.filter.empty()) CheckBaseline(bench);

    DeleteCPU(bench.measured);
    DeleteCPU(bench.recording);
    bench.reference.ObjectDelete(bench.baseline);
    return 0;
}
