// The registry that a test writes: HKEY_LOCAL_MACHINE of the Wine prefix on
// Windows (TestRegistryWin32.cpp), a .reg file named by QUORVALINK_REGISTRY
// on Linux (TestRegistryLinux.cpp). What both share.
#include "support/TestSupport.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Host.h"
#include "support/TextEncoding.h"
#include "platform/TextCodec.h"

namespace qltest {

const wchar_t* const kKeyCurrentVersion = L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CurrentVersion";
const wchar_t* const kKeyCodeGeneratorW = L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorW";
const wchar_t* const kKeyCodeGeneratorWKTR = L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorWKTR";
const wchar_t* const kKeyCodeGeneratorWPQ = L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorWPQ";

namespace {

// The most characters of InstallPath that the module reads.
constexpr size_t kInstallPathReadChars = 127;

// The short alias of the test binaries' folder that ctest gives, or empty.
std::wstring InstallPathVariable() {
    const std::optional<std::string> value =
        ql::platform::EnvironmentValue("QLCPU_TEST_INSTALL_PATH");
    return value ? ql::platform::WideFromUtf8(*value) : L"";
}

// REG_SZ bytes of a text: UTF-16LE with a zero terminator.
std::vector<uint8_t> StringBytes(const std::wstring& text) {
    std::vector<uint8_t> bytes = ToUtf16Le(text);
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

} // namespace

std::wstring InstallDirectory() {
    const std::wstring alias = InstallPathVariable();
    const std::wstring folder = alias.empty() ? ExecutableDirectory() : alias;
    const size_t characters = ToUtf16Le(folder).size() / 2;
    if (characters > kInstallPathReadChars) {
        ADD_FAILURE() << "this test needs a short folder: InstallPath "
                      << ql::platform::Utf8FromWide(folder) << " has " << characters
                      << " characters, the module reads at most " << kInstallPathReadChars
                      << "; run the tests with ctest, which names the build tree through a short "
                         "alias in QLCPU_TEST_INSTALL_PATH, or set QLCPU_TEST_INSTALL_PATH to a "
                         "short folder that shows the test binaries' folder";
    }
    return folder;
}

void TestRegistry::SetString(const std::wstring& key, const std::wstring& name,
                             const std::wstring& value) {
    SetRaw(key, name, kRegSz, StringBytes(value));
}

void TestRegistry::RegisterCodeGenerators(const std::wstring& w, const std::wstring& wktr,
                                          const std::wstring& wpq) {
    SetString(kKeyCurrentVersion, L"InstallPath", InstallDirectory());
    const std::pair<const wchar_t*, const std::wstring*> generators[] = {
        {kKeyCodeGeneratorW, &w}, {kKeyCodeGeneratorWKTR, &wktr}, {kKeyCodeGeneratorWPQ, &wpq}};
    for (const auto& [key, name] : generators) {
        if (!name->empty()) {
            SetString(key, L"CodeGeneratorName", LibraryFileName(*name));
        }
    }
}

} // namespace qltest
