// Windows: the registry that a test writes is HKEY_LOCAL_MACHINE of the Wine
// prefix, written through the registry API, in the test process's own view
// or in the one a TestRegistry names.
#include "support/TestSupport.h"

#include "platform/win32/WindowsSupport.h"

namespace qltest {
namespace {

// The tree that every test key lies under; removing it empties the registry
// as the module sees it.
constexpr const wchar_t* kRootKey = L"SOFTWARE\\QUENDRAVIL";

// RegDeleteTreeW names no view: the tree is removed through its parent,
// opened in the view.
void DeleteTree(const std::wstring& key, REGSAM view) {
    const size_t split = key.rfind(L'\\');
    HKEY parent = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.substr(0, split).c_str(), 0,
                                   KEY_ALL_ACCESS | view, &parent);
    if (status == ERROR_SUCCESS) {
        status = RegDeleteTreeW(parent, key.substr(split + 1).c_str());
        RegCloseKey(parent);
    }
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        ADD_FAILURE() << "cannot remove registry key, error " << status;
    }
}

HKEY CreateKeyHandle(const std::wstring& key, REGSAM view) {
    HKEY handle = nullptr;
    const LSTATUS status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0,
                                           KEY_WRITE | view, nullptr, &handle, nullptr);
    if (status != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot create registry key, error " << status;
        return nullptr;
    }
    return handle;
}

} // namespace

TestRegistry::TestRegistry() { Clear(); }

TestRegistry::TestRegistry(uint32_t view) : view_(view) { Clear(); }

TestRegistry::~TestRegistry() { Clear(); }

void TestRegistry::SetRaw(const std::wstring& key, const std::wstring& name, uint32_t type,
                          const std::vector<uint8_t>& bytes) {
    const HKEY handle = CreateKeyHandle(key, view_);
    if (handle == nullptr) {
        return;
    }
    const LSTATUS status =
        RegSetValueExW(handle, name.c_str(), 0, type, bytes.empty() ? nullptr : bytes.data(),
                       static_cast<DWORD>(bytes.size()));
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot set registry value, error " << status;
    }
}

void TestRegistry::CreateKey(const std::wstring& key) {
    const HKEY handle = CreateKeyHandle(key, view_);
    if (handle != nullptr) {
        RegCloseKey(handle);
    }
}

void TestRegistry::RemoveKey(const std::wstring& key) { DeleteTree(key, view_); }

void TestRegistry::Clear() { DeleteTree(kRootKey, view_); }

} // namespace qltest
