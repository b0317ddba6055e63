// The registry that a test writes: HKEY_LOCAL_MACHINE of the Wine prefix on
// Windows (TestRegistryWin32.cpp), a .reg file named by QUORVALINK_REGISTRY
// on Linux (TestRegistryLinux.cpp). What both share.
#include "support/TestSupport.h"

#include <utility>
#include <vector>

#include "support/TextEncoding.h"

namespace qltest {

const wchar_t* const kKeyCurrentVersion = L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CurrentVersion";
const wchar_t* const kKeyCodeGeneratorW = L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorW";
const wchar_t* const kKeyCodeGeneratorWKTR = L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorWKTR";
const wchar_t* const kKeyCodeGeneratorWPQ = L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorWPQ";

namespace {

// REG_SZ bytes of a text: UTF-16LE with a zero terminator.
std::vector<uint8_t> StringBytes(const std::wstring& text) {
    std::vector<uint8_t> bytes = ToUtf16Le(text);
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

} // namespace

void TestRegistry::SetString(const std::wstring& key, const std::wstring& name,
                             const std::wstring& value) {
    SetRaw(key, name, kRegSz, StringBytes(value));
}

void TestRegistry::RegisterCodeGenerators(const std::wstring& w, const std::wstring& wktr,
                                          const std::wstring& wpq) {
    SetString(kKeyCurrentVersion, L"InstallPath", ExecutableDirectory());
    const std::pair<const wchar_t*, const std::wstring*> generators[] = {
        {kKeyCodeGeneratorW, &w}, {kKeyCodeGeneratorWKTR, &wktr}, {kKeyCodeGeneratorWPQ, &wpq}};
    for (const auto& [key, name] : generators) {
        if (!name->empty()) {
            SetString(key, L"CodeGeneratorName", LibraryFileName(*name));
        }
    }
}

} // namespace qltest
