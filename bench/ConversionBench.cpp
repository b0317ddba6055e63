// Conversions per second through the module's exports, against a baseline
// that makes the same code generator entry-point calls directly, in the
// same run and with the same reference code generator; heap allocations
// per conversion; how the time grows with the designation length and with
// the parameter list length.
//
// Each Module_* benchmark has a Baseline_* twin: one iteration is one
// conversion of the next designation of the mix. The counter "allocs" is
// the number of operator new calls per iteration (the module's and the
// code generator's; the baseline shows the code generator's own).
// scripts/bench.sh prints the ratios.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

#ifndef QLBENCH_REFGEN_PATH
#error "QLBENCH_REFGEN_PATH names the reference code generator library"
#endif

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kCpuCode = 0x215;

// Designations of up to 15 characters, of every kind the module treats
// differently: bit, word, double word, module buffer, link direct, index,
// and a leading split number.
const wchar_t* const kMix[] = {L"D100",   L"X17",    L"M16",     L"Y20",  L"W1F",     L"R50",
                               L"U3\\G10", L"SD5",   L"TN5",     L"CN7",  L"B10",     L"5\tD100",
                               L"LCN10",  L"Z3",     L"J2\\W10", L"SM400", L"12\tX20", L"ZR100"};
constexpr size_t kMixSize = sizeof kMix / sizeof kMix[0];

// The device part of each mix entry, as the module hands it on.
std::wstring DevicePart(const std::wstring& text) {
    const size_t tab = text.find(L'\t');
    return tab == std::wstring::npos ? text : text.substr(tab + 1);
}

struct Generator {
    PFN_ObjectNew objectNew;
    PFN_Open open;
    PFN_ChangeTextToEdevcode textToEdevcode;
    PFN_ChangeEdevToTextcode edevToText;
    PFN_ChangeTextToDevcode textToDevcode;
    PFN_CheckDeviceKind deviceKind;
    PFN_CheckEDeviceKind edeviceKind;
    PFN_CheckEDeviceKindDetail kindDetail;
    PFN_CheckEDeviceRange range;
    PFN_ReadEDeviceRange readRange;
    CodegenHandle handle;
};

template <typename T>
T Symbol(void* library, const char* name) {
    void* address = dlsym(library, name);
    if (address == nullptr) {
        std::fprintf(stderr, "reference code generator lacks %s\n", name);
        std::exit(1);
    }
    return reinterpret_cast<T>(address);
}

// The registry the module reads: the reference generator under all three keys.
void WriteRegistry() {
    const fs::path reference = QLBENCH_REFGEN_PATH;
    const fs::path install = reference.parent_path().parent_path();
    const std::string path = (fs::temp_directory_path() / ("qlbench-" + std::to_string(getpid()) + ".reg")).string();
    std::ofstream file(path, std::ios::trunc);
    file << "Windows Registry Editor Version 5.00\n\n"
         << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUENDRAVIL\\Quorvalink\\CurrentVersion]\n"
         << "\"InstallPath\"=\"" << install.string() << "/\"\n";
    for (const char* key : {"CodeGeneratorW", "CodeGeneratorWKTR", "CodeGeneratorWPQ"}) {
        file << "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUENDRAVIL\\Quorvalink\\" << key << "]\n"
             << "\"CodeGeneratorName\"=\"" << reference.filename().string() << "\"\n";
    }
    file.close();
    setenv("QUORVALINK_REGISTRY", path.c_str(), 1);
    static const std::string removeAtExit = path;
    std::atexit([] { std::remove(removeAtExit.c_str()); });
}

Generator& Baseline() {
    static Generator generator = [] {
        void* library = dlopen(QLBENCH_REFGEN_PATH, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            std::fprintf(stderr, "cannot load %s\n", QLBENCH_REFGEN_PATH);
            std::exit(1);
        }
        Generator g{};
        g.objectNew = Symbol<PFN_ObjectNew>(library, "ObjectNew");
        g.open = Symbol<PFN_Open>(library, "Open");
        g.textToEdevcode = Symbol<PFN_ChangeTextToEdevcode>(library, "ChangeTextToEdevcode");
        g.edevToText = Symbol<PFN_ChangeEdevToTextcode>(library, "ChangeEdevToTextcode");
        g.textToDevcode = Symbol<PFN_ChangeTextToDevcode>(library, "ChangeTextToDevcode");
        g.deviceKind = Symbol<PFN_CheckDeviceKind>(library, "CheckDeviceKind");
        g.edeviceKind = Symbol<PFN_CheckEDeviceKind>(library, "CheckEDeviceKind");
        g.kindDetail = Symbol<PFN_CheckEDeviceKindDetail>(library, "CheckEDeviceKindDetail");
        g.range = Symbol<PFN_CheckEDeviceRange>(library, "CheckEDeviceRange");
        g.readRange = Symbol<PFN_ReadEDeviceRange>(library, "ReadEDeviceRange");
        g.handle = g.objectNew();
        g.open(g.handle, kCpuCode, nullptr, 0);
        return g;
    }();
    return generator;
}

QLCommunicationCPU* Module() {
    static QLCommunicationCPU* cpu = [] {
        WriteRegistry();
        QLCommunicationCPU* made = CommunicationCPUKTR();
        if (made == nullptr) std::exit(1);
        DeviceCheckTableMake2(made, nullptr, kCpuCode);
        return made;
    }();
    return cpu;
}

// Counts operator new calls over the benchmark's iterations.
class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state) : state_(state), start_(qlbench::Allocations()) {}
    ~AllocationCounter() {
        state_.counters["allocs"] =
            benchmark::Counter(static_cast<double>(qlbench::Allocations() - start_), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    uint64_t start_;
};

// ----------------------------------- the code generator calls, directly

// What TextToEdevcode asks of the code generator for a device part that
// converts: text, kind, range, points range.
uint32_t BaselineTextToEdevcode(Generator& g, const wchar_t* devicePart, EdevCode* record) {
    if (uint32_t r = g.textToEdevcode(g.handle, devicePart, kCodegenModeRangeCheck, record)) return r;
    EdevKindInfo kind{};
    if (uint32_t r = g.edeviceKind(g.handle, record, &kind)) return r;
    EdevRangeInfo range{};
    if (uint32_t r = g.range(g.handle, record, &range)) return r;
    uint64_t size = 0;
    uint64_t extra = 0;
    g.readRange(g.handle, record, &size, &extra);
    return 0;
}

std::vector<std::wstring> DeviceParts() {
    std::vector<std::wstring> parts;
    for (const wchar_t* text : kMix) parts.push_back(DevicePart(text));
    return parts;
}

// --------------------------------------------------- DeviceConvert type 0

void Module_DeviceConvert(benchmark::State& state) {
    QLCommunicationCPU* cpu = Module();
    std::vector<qltext::Text> texts;
    for (const wchar_t* designation : kMix) texts.emplace_back(designation);
    EdevCode edev{};
    int32_t points = 1;
    uint32_t unit = 0;
    uint32_t address = 0;
    void* parameters[6] = {nullptr, nullptr, &edev, &points, &unit, &address};
    ConvertRequest request{kConvertTextToEdevcode, parameters};
    size_t i = 0;
    AllocationCounter allocations(state);
    for (auto _ : state) {
        parameters[1] = texts[i].get();
        points = 1;
        benchmark::DoNotOptimize(DeviceConvert(cpu, &request));
        i = i + 1 == kMixSize ? 0 : i + 1;
    }
}
BENCHMARK(Module_DeviceConvert);

void Baseline_DeviceConvert(benchmark::State& state) {
    Generator& g = Baseline();
    const std::vector<std::wstring> parts = DeviceParts();
    EdevCode edev{};
    size_t i = 0;
    AllocationCounter allocations(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BaselineTextToEdevcode(g, parts[i].c_str(), &edev));
        i = i + 1 == kMixSize ? 0 : i + 1;
    }
}
BENCHMARK(Baseline_DeviceConvert);

// ----------------------------------------------------- DeviceCheckConvert

void Module_DeviceCheckConvert(benchmark::State& state) {
    QLCommunicationCPU* cpu = Module();
    std::vector<qltext::CheckRequest> requests;
    requests.reserve(kMixSize);
    for (size_t k = 0; k < kMixSize; ++k) {
        requests.emplace_back(kMix[k], 1);
    }
    size_t i = 0;
    AllocationCounter allocations(state);
    for (auto _ : state) {
        requests[i]->Points = 1;
        benchmark::DoNotOptimize(DeviceCheckConvert(cpu, requests[i].get()));
        i = i + 1 == kMixSize ? 0 : i + 1;
    }
}
BENCHMARK(Module_DeviceCheckConvert);

void Baseline_DeviceCheckConvert(benchmark::State& state) {
    Generator& g = Baseline();
    const std::vector<std::wstring> parts = DeviceParts();
    size_t i = 0;
    AllocationCounter allocations(state);
    for (auto _ : state) {
        EdevCode edev{};
        if (BaselineTextToEdevcode(g, parts[i].c_str(), &edev) == 0) {
            EdevCode kindRecord{};
            kindRecord.DeviceCode = edev.DeviceCode;
            EdevKindDetailInfo kind{};
            EdevNotationInfo notation{};
            benchmark::DoNotOptimize(g.kindDetail(g.handle, &kindRecord, &kind, &notation));
        }
        i = i + 1 == kMixSize ? 0 : i + 1;
    }
}
BENCHMARK(Baseline_DeviceCheckConvert);

// --------------------------------------------------------- EdevcodeToText

// The full records of the mix, as DeviceConvert type 1 gives them.
std::vector<EdevCode> MixRecords() {
    QLCommunicationCPU* cpu = Module();
    std::vector<EdevCode> records;
    for (const wchar_t* designation : kMix) {
        qltext::Text text(designation);
        EdevCode edev{};
        int32_t points = -1;
        uint32_t unit = 0;
        uint32_t address = 0;
        void* parameters[6] = {nullptr, text.get(), &edev, &points, &unit, &address};
        ConvertRequest request{kConvertTextToEdevcodeDetail, parameters};
        if (DeviceConvert(cpu, &request) == QL_OK) records.push_back(edev);
    }
    if (records.empty()) std::exit(1);
    return records;
}

void Module_EdevcodeToText(benchmark::State& state) {
    QLCommunicationCPU* cpu = Module();
    std::vector<EdevCode> records = MixRecords();
    qltext::Text text;
    void* parameters[6] = {nullptr, text.get(), nullptr, nullptr, nullptr, nullptr};
    ConvertRequest request{kConvertEdevcodeToText, parameters};
    size_t i = 0;
    AllocationCounter allocations(state);
    for (auto _ : state) {
        parameters[2] = &records[i];
        benchmark::DoNotOptimize(DeviceConvert(cpu, &request));
        i = i + 1 == records.size() ? 0 : i + 1;
    }
}
BENCHMARK(Module_EdevcodeToText);

void Baseline_EdevcodeToText(benchmark::State& state) {
    Generator& g = Baseline();
    std::vector<EdevCode> records = MixRecords();
    wchar_t buffer[kEdevTextBufferChars];
    size_t i = 0;
    AllocationCounter allocations(state);
    for (auto _ : state) {
        EdevCode copy = records[i];
        std::memset(buffer, 0, sizeof buffer);
        benchmark::DoNotOptimize(g.edevToText(g.handle, &copy, kCodegenModeRangeCheck, buffer));
        i = i + 1 == records.size() ? 0 : i + 1;
    }
}
BENCHMARK(Baseline_EdevcodeToText);

// ------------------------------------------------- DeviceSizeCheckConvert

void Module_DeviceSizeCheckConvert(benchmark::State& state) {
    QLCommunicationCPU* cpu = Module();
    std::vector<qltext::Text> texts;
    for (const std::wstring& part : DeviceParts()) texts.emplace_back(part);
    DevCode out{};
    size_t i = 0;
    AllocationCounter allocations(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DeviceSizeCheckConvert(cpu, texts[i].get(), &out));
        i = i + 1 == kMixSize ? 0 : i + 1;
    }
}
BENCHMARK(Module_DeviceSizeCheckConvert);

void Baseline_DeviceSizeCheckConvert(benchmark::State& state) {
    Generator& g = Baseline();
    const std::vector<std::wstring> parts = DeviceParts();
    uint8_t area[kDevCodeAreaSize];
    size_t i = 0;
    AllocationCounter allocations(state);
    for (auto _ : state) {
        auto* record = reinterpret_cast<DevCode*>(area);
        if (g.textToDevcode(g.handle, parts[i].c_str(), kCodegenModeRangeCheck, record) == 0) {
            DevKindInfo kind{};
            benchmark::DoNotOptimize(g.deviceKind(g.handle, record, &kind));
        }
        i = i + 1 == kMixSize ? 0 : i + 1;
    }
}
BENCHMARK(Baseline_DeviceSizeCheckConvert);

// ------------------------------------------------- designation length

// "D" and a number with leading zeros: n characters, n = 1 to 99.
std::wstring DesignationOfLength(int64_t n) {
    if (n <= 1) return L"D";
    std::wstring text = L"D" + std::wstring(static_cast<size_t>(n - 2), L'0') + L"1";
    return text;
}

void Module_DesignationLength(benchmark::State& state) {
    QLCommunicationCPU* cpu = Module();
    qltext::Text text(DesignationOfLength(state.range(0)));
    EdevCode edev{};
    int32_t points = 1;
    uint32_t unit = 0;
    uint32_t address = 0;
    void* parameters[6] = {nullptr, text.get(), &edev, &points, &unit, &address};
    ConvertRequest request{kConvertTextToEdevcode, parameters};
    AllocationCounter allocations(state);
    for (auto _ : state) {
        points = 1;
        benchmark::DoNotOptimize(DeviceConvert(cpu, &request));
    }
}
BENCHMARK(Module_DesignationLength)->Arg(1)->Arg(4)->Arg(8)->Arg(15)->Arg(16)->Arg(32)->Arg(64)->Arg(99);

void Baseline_DesignationLength(benchmark::State& state) {
    Generator& g = Baseline();
    const std::wstring text = DesignationOfLength(state.range(0));
    EdevCode edev{};
    AllocationCounter allocations(state);
    for (auto _ : state) benchmark::DoNotOptimize(BaselineTextToEdevcode(g, text.c_str(), &edev));
}
BENCHMARK(Baseline_DesignationLength)->Arg(1)->Arg(4)->Arg(8)->Arg(15)->Arg(16)->Arg(32)->Arg(64)->Arg(99);

// ---------------------------------------------- parameter list length

// k entries of 5 words, every other one of a listed code.
std::vector<uint8_t> ParameterListOf(int64_t k) {
    std::vector<uint16_t> words;
    for (int64_t e = 0; e < k; ++e) {
        words.insert(words.end(), {5, 0, static_cast<uint16_t>(e % 2 == 0 ? 0x3401 : 0x1234), 1, 2});
    }
    std::vector<uint8_t> list(4 + words.size() * 2);
    const uint32_t count = static_cast<uint32_t>(words.size());
    std::memcpy(list.data(), &count, 4);
    if (!words.empty()) std::memcpy(list.data() + 4, words.data(), words.size() * 2);
    return list;
}

void Module_DeviceCheckTableMake2(benchmark::State& state) {
    QLCommunicationCPU* cpu = Module();
    const std::vector<uint8_t> list = ParameterListOf(state.range(0));
    AllocationCounter allocations(state);
    for (auto _ : state) DeviceCheckTableMake2(cpu, list.data(), kCpuCode);
}
BENCHMARK(Module_DeviceCheckTableMake2)->Arg(0)->Arg(1)->Arg(4)->Arg(16)->Arg(24)->Arg(64)->Arg(256);

void Baseline_DeviceCheckTableMake2(benchmark::State& state) {
    Generator& g = Baseline();
    const std::vector<uint8_t> list = ParameterListOf(state.range(0));
    // What the module hands to "Open": the listed entries, at most 12.
    std::vector<const uint16_t*> entries;
    const auto* words = reinterpret_cast<const uint16_t*>(list.data() + 4);
    for (int64_t e = 0; e < state.range(0) && entries.size() < 12; e += 2) entries.push_back(words + 5 * e);
    AllocationCounter allocations(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            g.open(g.handle, kCpuCode, entries.data(), static_cast<uint32_t>(entries.size())));
    }
}
BENCHMARK(Baseline_DeviceCheckTableMake2)->Arg(0)->Arg(1)->Arg(4)->Arg(16)->Arg(24)->Arg(64)->Arg(256);

} // namespace

BENCHMARK_MAIN();
