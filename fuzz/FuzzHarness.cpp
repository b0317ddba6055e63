// The shared part of the fuzz targets: see FuzzHarness.h.
//
// On first use it lays out an install folder of its own (a temporary folder
// with a "CodeGenerator" subfolder of links to the reference and the hostile
// code generators), writes one registry file for each generator, and loads
// the generators itself, so that they stay resident between inputs and the
// module's loads share the hostile generator's script.
#include "FuzzHarness.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "hostile/HostileCodeGenerator.h"

#ifndef QLFUZZ_REFGEN_PATH
#error "QLFUZZ_REFGEN_PATH names the reference code generator library"
#endif
#ifndef QLFUZZ_HOSTILE_DIR
#error "QLFUZZ_HOSTILE_DIR names the folder of the hostile code generators"
#endif

namespace qlfuzz {

void Fail(const char* file, int line, const char* condition) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

namespace {

namespace fs = std::filesystem;

constexpr const char* kHostileNames[] = {"QLHostileGenW.so", "QLHostileGenWKTR.so", "QLHostileGenWPQ.so"};
constexpr const char* kRegistryKeys[] = {"CodeGeneratorW", "CodeGeneratorWKTR", "CodeGeneratorWPQ"};

struct Generators {
    std::string referenceRegistry;
    std::string hostileRegistry;
    PFN_HostileSeed seed[3] = {};
    PFN_HostileLiveHandles live[3] = {};
    fs::path root;
};

void WriteRegistry(const std::string& path, const fs::path& installPath, const char* const names[3]) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << "Windows Registry Editor Version 5.00\r\n\r\n"
         << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUENDRAVIL\\Quorvalink\\CurrentVersion]\r\n"
         << "\"InstallPath\"=\"" << installPath.string() << "/\"\r\n";
    for (int i = 0; i < 3; ++i) {
        file << "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUENDRAVIL\\Quorvalink\\" << kRegistryKeys[i] << "]\r\n"
             << "\"CodeGeneratorName\"=\"" << names[i] << "\"\r\n";
    }
    if (!file) Fail(__FILE__, __LINE__, "registry file written");
}

void* Resident(const fs::path& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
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
    std::string pattern = (fs::temp_directory_path() / "qlfuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fail(__FILE__, __LINE__, "temporary folder made");
    generators->root = pattern;
    const fs::path folder = generators->root / "CodeGenerator";
    fs::create_directory(folder);
    const fs::path reference = QLFUZZ_REFGEN_PATH;
    const std::string referenceName = reference.filename().string();
    fs::create_symlink(reference, folder / referenceName);
    for (const char* name : kHostileNames) {
        fs::create_symlink(fs::path(QLFUZZ_HOSTILE_DIR) / name, folder / name);
    }

    const char* referenceNames[3] = {referenceName.c_str(), referenceName.c_str(), referenceName.c_str()};
    generators->referenceRegistry = (generators->root / "reference.reg").string();
    generators->hostileRegistry = (generators->root / "hostile.reg").string();
    WriteRegistry(generators->referenceRegistry, generators->root, referenceNames);
    WriteRegistry(generators->hostileRegistry, generators->root, kHostileNames);

    Resident(folder / referenceName);
    for (int i = 0; i < 3; ++i) {
        void* library = Resident(folder / kHostileNames[i]);
        generators->seed[i] = reinterpret_cast<PFN_HostileSeed>(dlsym(library, "HostileSeed"));
        generators->live[i] = reinterpret_cast<PFN_HostileLiveHandles>(dlsym(library, "HostileLiveHandles"));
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

uint32_t Input::Dword() { return static_cast<uint32_t>(Word()) | (static_cast<uint32_t>(Word()) << 16); }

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
        L"D",  L"X",  L"Y",  L"M",  L"R",  L"ZR", L"ER", L"U",  L"\\", L"G",  L"J",  L"W",
        L"B",  L"SM", L"SD", L"LCN", L"Z",  L"LZ", L"TN", L"CN", L"GV:", L"0",  L"1",  L"7",
        L"9",  L"A",  L"F",  L"10", L"100", L"32767", L"65535", L"4294967295", L"\t", L".",
        L"SZ", L"-",  L" ",  L"x",  L"3E0", L"10000", L"99999999999",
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

Session::Session(Input& input) { Build(input, false); }

Session::Session(Input& input, bool deferOpen) { Build(input, deferOpen); }

void Session::Build(Input& input, bool deferOpen) {
    Generators& generators = TheGenerators();
    const uint8_t setup = input.Byte();
    hostile_ = (setup & 1) != 0;
    static const uint32_t codes[] = {0x215, 0x300, 0x1011};
    const uint32_t codeChoice = (setup >> 1) & 3;
    cpuCode_ = codeChoice < 3 ? codes[codeChoice] : input.Dword();
    open_ = (setup & 8) == 0;
    if (hostile_) {
        const std::vector<uint8_t> script = input.Bytes(input.Word());
        for (PFN_HostileSeed seed : generators.seed) seed(script.data(), script.size());
    }
    setenv("QUORVALINK_REGISTRY",
           (hostile_ ? generators.hostileRegistry : generators.referenceRegistry).c_str(), 1);
    cpu_ = CommunicationCPUKTR();
    FUZZ_CHECK(cpu_ != nullptr);
    if (open_ && !deferOpen) Open(nullptr);
}

void Session::Open(const void* parameterList) {
    if (open_) DeviceCheckTableMake2(cpu_, parameterList, cpuCode_);
}

Session::~Session() {
    DeleteCPU(cpu_);
    if (hostile_) {
        for (PFN_HostileLiveHandles live : TheGenerators().live) FUZZ_CHECK(live() == 0);
    }
}

bool IsConversionResult(uint32_t result) {
    return result == QL_OK || result == ERR_DEVICE_NAME || result == ERR_DEVICE_NUMBER ||
           result == ERR_DEVICE_POINTS || result == ERR_BLOCK_NUMBER;
}

} // namespace qlfuzz
