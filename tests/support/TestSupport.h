// What the tests need to drive the module as a host does: a registry they
// write (the prefix's HKLM under Wine, a .reg file on Linux), the fake code
// generators loaded from the test binaries' folder, CPU objects that are
// released at the end of a test, and parameter lists built from words.
#ifndef QLCPU_TESTS_SUPPORT_TESTSUPPORT_H
#define QLCPU_TESTS_SUPPORT_TESTSUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "fake/FakeCodeGenerator.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

namespace qltest {

// Registry keys the module reads, under HKEY_LOCAL_MACHINE.
extern const wchar_t* const kKeyCurrentVersion; // value "InstallPath"
extern const wchar_t* const kKeyCodeGeneratorW; // value "CodeGeneratorName"
extern const wchar_t* const kKeyCodeGeneratorWKTR;
extern const wchar_t* const kKeyCodeGeneratorWPQ;

// Registry value types, as Windows numbers them.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

// Folder of the running test binary, ending in the path separator. The fake
// code generators lie in its "CodeGenerator" subfolder.
std::wstring ExecutableDirectory();
// The same folder as InstallPath names it to the module, ending in the path
// separator: QLCPU_TEST_INSTALL_PATH when set (ctest sets it to the build
// tree's bin folder seen through a short alias, since the module reads at
// most 127 characters of InstallPath and a checkout may lie deeper),
// else ExecutableDirectory(). A folder longer than the module reads fails
// the calling test with the reason.
std::wstring InstallDirectory();
// L"\\" on Windows, L"/" on Linux.
const wchar_t* PathSeparator();
// A library's file name: base name plus ".dll" or ".so".
std::wstring LibraryFileName(const std::wstring& baseName);

// The registry of one test. The constructor empties it (removes
// HKLM\SOFTWARE\QUENDRAVIL, or points QUORVALINK_REGISTRY at an empty file
// of this process); the destructor empties it again. Every change is in
// force at once.
class TestRegistry {
public:
    TestRegistry();
#if defined(_WIN32)
    // Windows only: the registry in the given view of HKEY_LOCAL_MACHINE
    // (KEY_WOW64_32KEY or KEY_WOW64_64KEY); the one above is the view the
    // test process sees natively.
    explicit TestRegistry(uint32_t view);
#endif
    ~TestRegistry();
    TestRegistry(const TestRegistry&) = delete;
    TestRegistry& operator=(const TestRegistry&) = delete;

    void SetString(const std::wstring& key, const std::wstring& name, const std::wstring& value);
    // A value of any type with raw bytes (a REG_SZ given this way need not
    // end in a zero character).
    void SetRaw(const std::wstring& key, const std::wstring& name, uint32_t type,
                const std::vector<uint8_t>& bytes);
    void CreateKey(const std::wstring& key); // a key without values
    void RemoveKey(const std::wstring& key);
    void Clear();

    // Registers InstallPath = InstallDirectory() and the three code
    // generators by base name; an empty name leaves that key out.
    void RegisterCodeGenerators(const std::wstring& w = L"FakeGenW",
                                const std::wstring& wktr = L"FakeGenWKTR",
                                const std::wstring& wpq = L"FakeGenWPQ");

#if !defined(_WIN32)
    // Linux only: replaces the registry file with these bytes as they stand.
    void SetFileContents(const std::string& bytes);
    const std::string& FilePath() const { return path_; }
#endif

private:
    struct Value {
        std::wstring key, name;
        uint32_t type;
        std::vector<uint8_t> bytes;
    };
    void Write();
    std::vector<std::wstring> keys_;
    std::vector<Value> values_;
#if defined(_WIN32)
    uint32_t view_ = 0;
#else
    std::string path_;
#endif
};

// One fake code generator library, loaded by file name from the
// "CodeGenerator" folder (or from the file at `path`). While it is loaded
// the module's own load of the same file shares its state.
class FakeLibrary {
public:
    explicit FakeLibrary(const std::wstring& baseName);
    struct AtPath {
        std::wstring path;
    };
    explicit FakeLibrary(const AtPath& file);
    ~FakeLibrary();
    FakeLibrary(const FakeLibrary&) = delete;
    FakeLibrary& operator=(const FakeLibrary&) = delete;

    FakeState& State() const { return *state_; }
    void Reset() const;

private:
    void* handle_ = nullptr;
    FakeState* state_ = nullptr;
    PFN_FakeReset reset_ = nullptr;
};

// The three fakes of the standard registration, with one shared log.
struct Fakes {
    Fakes();
    void Reset(); // resets all three and empties the log
    FakeLibrary w{L"FakeGenW"};
    FakeLibrary wktr{L"FakeGenWKTR"};
    FakeLibrary wpq{L"FakeGenWPQ"};
    FakeLog log{};
};

// A parameter list as DeviceCheckTableMake2 takes it: a 32-bit word count
// followed by the words of the entries. Each entry is given by its code and
// data words; its 32-bit length field (in words, itself included) is
// prepended. wordCount overrides the count that is written (default: all
// words).
std::vector<uint16_t> ParameterWords(std::initializer_list<std::vector<uint16_t>> entries);
std::vector<uint8_t> ParameterList(const std::vector<uint16_t>& words);
std::vector<uint8_t> ParameterList(const std::vector<uint16_t>& words, uint32_t wordCount);

// CPU codes that select each fake by the bridge's rule.
constexpr uint32_t kCpuCodeW = 0x300;
constexpr uint32_t kCpuCodeWKTR = 0x215;
constexpr uint32_t kCpuCodeWPQ = 0x1011;

// Fixture: the standard registration, the fakes reset with the log
// attached, and CPU objects released at tear-down.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new CPU object, released at tear-down (unless Release()d before).
    QLCommunicationCPU* NewCpu();
    void Release(QLCommunicationCPU* cpu);
    // A new CPU object opened for cpuCode with an empty parameter list.
    QLCommunicationCPU* OpenedCpu(uint32_t cpuCode = kCpuCodeWKTR);

    TestRegistry registry;
    Fakes fakes;

private:
    std::vector<QLCommunicationCPU*> cpus_;
};

} // namespace qltest

namespace qltext {
// Texts print as their characters in test failures.
inline void PrintTo(const Text& text, std::ostream* os) {
    *os << ::testing::PrintToString(text.str());
}
inline void PrintTo(const QLText& text, std::ostream* os) {
    *os << ::testing::PrintToString(ToWString(text));
}
} // namespace qltext

#endif
