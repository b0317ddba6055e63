// The shared part of the fuzz targets: see FuzzHarness.h.
//
// Once per process (SetUp, from LLVMFuzzerInitialize) it lays out an install
// folder of its own (a temporary folder with a "CodeGenerator" subfolder of
// links to the reference and the hostile code generators), writes one
// registry file for each generator, loads the generators itself, so that
// they stay resident and the module's loads share the hostile generator's
// script. The CPU objects, one per configuration and factory, are built at
// their first use.
#include "FuzzHarness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "RegistryFileWriter.h"
#include "hostile/HostileCodeGenerator.h"
#include "platform/DynamicLibrary.h"
#include "platform/Host.h"
#include "platform/Registry.h"

#ifndef QLFUZZ_REFGEN_PATH
#error "QLFUZZ_REFGEN_PATH names the reference code generator library"
#endif
#ifndef QLFUZZ_HOSTILE_DIR
#error "QLFUZZ_HOSTILE_DIR names the folder of the hostile code generators"
#endif

namespace qlfuzz {

namespace {

namespace fs = std::filesystem;

constexpr const char* kHostileNames[] = {"QLHostileGenW.so", "QLHostileGenWKTR.so",
                                         "QLHostileGenWPQ.so"};
constexpr const char* kRegistryKeys[] = {"CodeGeneratorW", "CodeGeneratorWKTR", "CodeGeneratorWPQ"};

struct Generators {
    std::string referenceRegistry;
    std::string hostileRegistry;
    PFN_HostileSeed seed[3] = {};
    PFN_HostileLiveHandles live[3] = {};
    fs::path root;
};

void WriteRegistry(const std::string& path, const fs::path& installPath,
                   const char* const names[3]) {
    qltools::RegistryFileWriter registry;
    registry.Key("SOFTWARE\\QUENDRAVIL\\Quorvalink\\CurrentVersion");
    registry.Text("InstallPath", installPath.string() + "/");
    for (int i = 0; i < 3; ++i) {
        registry.Key(std::string("SOFTWARE\\QUENDRAVIL\\Quorvalink\\") + kRegistryKeys[i]);
        registry.Text("CodeGeneratorName", names[i]);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << registry.Contents();
    if (!file) Fail(__FILE__, __LINE__, "registry file written");
}

ql::platform::LibraryHandle Resident(const fs::path& path) {
    const ql::platform::LibraryHandle handle = ql::platform::OpenLibraryUtf8(path.string());
    if (handle == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(),
                     ql::platform::LastLibraryError().c_str());
        std::abort();
    }
    return handle;
}

Generators* g_generators = nullptr;

void RemoveRoot() {
    if (g_generators != nullptr) {
        std::error_code ignored;
        fs::remove_all(g_generators->root, ignored);
    }
}

Generators& TheGenerators() {
    if (g_generators != nullptr) return *g_generators;
    auto* generators = new Generators;
    const std::optional<fs::path> root = ql::platform::NewTemporaryFolder("qlfuzz-");
    if (!root) Fail(__FILE__, __LINE__, "temporary folder made");
    generators->root = *root;
    const fs::path folder = generators->root / "CodeGenerator";
    fs::create_directory(folder);
    const fs::path reference = QLFUZZ_REFGEN_PATH;
    const std::string referenceName = reference.filename().string();
    fs::create_symlink(reference, folder / referenceName);
    for (const char* name : kHostileNames) {
        fs::create_symlink(fs::path(QLFUZZ_HOSTILE_DIR) / name, folder / name);
    }

    const char* referenceNames[3] = {referenceName.c_str(), referenceName.c_str(),
                                     referenceName.c_str()};
    generators->referenceRegistry = (generators->root / "reference.reg").string();
    generators->hostileRegistry = (generators->root / "hostile.reg").string();
    WriteRegistry(generators->referenceRegistry, generators->root, referenceNames);
    WriteRegistry(generators->hostileRegistry, generators->root, kHostileNames);

    Resident(folder / referenceName);
    for (int i = 0; i < 3; ++i) {
        const ql::platform::LibraryHandle library = Resident(folder / kHostileNames[i]);
        generators->seed[i] =
            reinterpret_cast<PFN_HostileSeed>(ql::platform::LibrarySymbol(library, "HostileSeed"));
        generators->live[i] = reinterpret_cast<PFN_HostileLiveHandles>(
            ql::platform::LibrarySymbol(library, "HostileLiveHandles"));
        if (generators->seed[i] == nullptr || generators->live[i] == nullptr) {
            Fail(__FILE__, __LINE__, "hostile exports found");
        }
    }
    g_generators = generators;
    std::atexit(RemoveRoot);
    return *g_generators;
}

} // namespace

// ------------------------------------------------------------------ Input

uint8_t Input::Byte() { return position_ < size_ ? data_[position_++] : 0; }

uint16_t Input::Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }

uint32_t Input::Dword() {
    return static_cast<uint32_t>(Word()) | (static_cast<uint32_t>(Word()) << 16);
}

std::vector<uint8_t> Input::Bytes(size_t maxBytes) {
    const size_t n = maxBytes < Remaining() ? maxBytes : Remaining();
    std::vector<uint8_t> bytes(data_ + position_, data_ + position_ + n);
    position_ += n;
    return bytes;
}

std::wstring Input::Text(bool longText) {
    const size_t length = longText ? Word() % 512 : Byte();
    std::wstring text;
    for (size_t i = 0; i < length && Remaining() > 0; ++i) {
        const uint8_t low = Byte();
        // Bytes above 0xF0 take a second byte: characters beyond Latin-1.
        uint32_t value = low < 0xF0 ? low : static_cast<uint32_t>(Byte()) << 8 | (low & 0x0F);
        text.push_back(static_cast<wchar_t>(value));
    }
    return text;
}

std::wstring Input::Designation() {
    static const wchar_t* const pieces[] = {
        L"D",  L"X",   L"Y",     L"M",     L"R",           L"ZR", L"ER",  L"U",  L"\\",
        L"G",  L"J",   L"W",     L"B",     L"SM",          L"SD", L"LCN", L"Z",  L"LZ",
        L"TN", L"CN",  L"GV:",   L"0",     L"1",           L"7",  L"9",   L"A",  L"F",
        L"10", L"100", L"32767", L"65535", L"4294967295",  L"\t", L".",   L"SZ", L"-",
        L" ",  L"x",   L"3E0",   L"10000", L"99999999999",
    };
    const size_t pieceCount = sizeof pieces / sizeof pieces[0];
    const size_t count = Byte() % 24;
    std::wstring text;
    for (size_t i = 0; i < count && Remaining() > 0; ++i) {
        const uint8_t choice = Byte();
        if (choice < 2 * pieceCount) {
            text += pieces[choice % pieceCount];
        } else {
            text.push_back(static_cast<wchar_t>(Byte()));
        }
    }
    // Now and then a long run, to meet the 99/100 character limit.
    const uint8_t padding = Byte();
    if (padding >= 0xF8) {
        text.append(static_cast<size_t>(90 + (padding - 0xF8) * 2), L'0');
    }
    return text;
}

// ---------------------------------------------------------------- Session

namespace {

constexpr uint32_t kCpuCodes[] = {0x215, 0x300, 0x1011};
constexpr uint8_t kRawCpuCode = 3;
constexpr uint8_t kCodeChoices = 4;
// Generator 0 is the reference one; 1 to 4 the hostile one, whose ObjectNew
// picks the handle at this position of its list (0, 1, 0x1000, 0x7FFFFFFF,
// 0xFFFFFFFF) from the script it is built under.
constexpr uint8_t kHostileHandleChoices[] = {0, 1, 3, 4};
constexpr uint8_t kGenerators = 1 + sizeof kHostileHandleChoices;
constexpr size_t kPoolSize = size_t{kGenerators} * kCodeChoices * 2;

// Zeros to rewrite the tables with.
const uint8_t kZeros[kWorkDeviceTableSize] = {};

// The objects of one factory, by configuration; built at first use.
struct Pool {
    CpuFactory factory;
    QLCommunicationCPU* objects[kPoolSize] = {};
};

std::vector<Pool>* g_pools = nullptr;
// Objects built against the hostile generator: each holds one handle of
// each hostile library.
uint32_t g_hostileObjects = 0;

QLCommunicationCPU* ModuleFactory() { return CommunicationCPUKTR(); }

// The script a hostile object is built under: the same for every object of
// its configuration, whatever the inputs.
void SeedSetUpScript(uint8_t generator) {
    const uint8_t script[1] = {kHostileHandleChoices[generator - 1]};
    for (PFN_HostileSeed seed : TheGenerators().seed) seed(script, sizeof script);
}

QLCommunicationCPU* Build(CpuFactory factory, uint8_t generator) {
    Generators& generators = TheGenerators();
    const bool hostile = generator != 0;
    if (hostile) SeedSetUpScript(generator);
    ql::platform::SetEnvironmentValue(ql::platform::kRegistryFileVariable,
                                      hostile ? generators.hostileRegistry
                                              : generators.referenceRegistry);
    QLCommunicationCPU* cpu = factory();
    FUZZ_CHECK(cpu != nullptr);
    if (hostile) ++g_hostileObjects;
    return cpu;
}

Pool& PoolOf(CpuFactory factory) {
    for (Pool& pool : *g_pools) {
        if (pool.factory == factory) return pool;
    }
    g_pools->push_back(Pool{factory});
    return g_pools->back();
}

void CheckHostileHandles() {
    for (PFN_HostileLiveHandles live : TheGenerators().live) FUZZ_CHECK(live() == g_hostileObjects);
}

} // namespace

void SetUp() {
    if (g_pools != nullptr) return;
    TheGenerators();
    g_pools = new std::vector<Pool>;
    g_pools->reserve(4);
    PoolOf(ModuleFactory);
}

Session::Session(Input& input, CpuFactory factory)
        : factory_(factory != nullptr ? factory : ModuleFactory) {
    SetUp();
    // 1. The configuration.
    const uint8_t setup = input.Byte();
    hostile_ = (setup & 1) != 0;
    codeChoice_ = (setup >> 1) & 3;
    cpuCode_ = codeChoice_ < kRawCpuCode ? kCpuCodes[codeChoice_] : input.Dword();
    opened_ = (setup & 8) == 0;
    generator_ = hostile_ ? static_cast<uint8_t>(1 + ((setup >> 4) & 3)) : 0;
    // 2. The object, built at first use under a script of its own, and so
    // is its opened twin, which TableMake2 may take later in the input,
    // when the input's script is in place.
    cpu_ = Take(opened_);
    Take(true);
    // 3. The hostile generator's script for this input.
    if (hostile_) {
        script_ = input.Bytes(input.Word());
        SeedScript();
    }
    // 4. Opened when the configuration says so.
    if (opened_) DeviceCheckTableMake2(cpu_, nullptr, cpuCode_);
}

void Session::SeedScript() const {
    for (PFN_HostileSeed seed : TheGenerators().seed) seed(script_.data(), script_.size());
}

void Session::Replay() {
    if (!hostile_) return;
    SeedScript();
    if (opened_) DeviceCheckTableMake2(cpu_, nullptr, cpuCode_);
}

QLCommunicationCPU* Session::Take(bool opened) {
    QLCommunicationCPU*& cpu =
        PoolOf(factory_).objects[(generator_ * kCodeChoices + codeChoice_) * 2 + (opened ? 1 : 0)];
    if (cpu == nullptr) cpu = Build(factory_, generator_);
    return cpu;
}

void Session::TableMake2(const void* parameterList) {
    if (!opened_) {
        PutBack();
        cpu_ = Take(true);
        opened_ = true;
    }
    DeviceCheckTableMake2(cpu_, parameterList, cpuCode_);
}

bool Session::NopCodeFixed() const { return !opened_ || (!hostile_ && codeChoice_ != kRawCpuCode); }

// Back into the state of a new object of its configuration, but for the
// device point table of an opened object, which DeviceCheckTableMake2
// rewrites at its next use.
void Session::PutBack() {
    // 1. The work device table zeroed.
    WorkDeviceTableMake(cpu_, kZeros, kWorkDeviceTableSize);
    // 2. An unopened object's device point table: its initial size, all of
    // its data zeroed (the bridge is not open: no generator is called).
    if (!opened_) {
        QLCallParameterBlockSet(cpu_, kZeros, static_cast<int32_t>(kDevicePointTableDataSize));
        QLCallParameterBlockSet(cpu_, kZeros, static_cast<int32_t>(kDevicePointTableInitialSize));
    }
}

Session::~Session() {
    PutBack();
    if (hostile_) CheckHostileHandles();
}

bool IsConversionResult(uint32_t result) {
    return result == QL_OK || result == ERR_DEVICE_NAME || result == ERR_DEVICE_NUMBER ||
           result == ERR_DEVICE_POINTS || result == ERR_BLOCK_NUMBER;
}

} // namespace qlfuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qlfuzz::SetUp();
    return 0;
}
