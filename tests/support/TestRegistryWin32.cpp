// Windows: the registry that a test writes is HKEY_LOCAL_MACHINE of the Wine
// prefix, written through the registry API.
#include "support/TestSupport.h"

#include "platform/win32/WindowsSupport.h"

namespace qltest {
namespace {

// The tree that every test key lies under; removing it empties the registry
// as the module sees it.
constexpr const wchar_t* kRootKey = L"SOFTWARE\\QUENDRAVIL";

void DeleteTree(const std::wstring& key) {
    const LSTATUS status = RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        ADD_FAILURE() << "cannot remove registry key, error " << status;
    }
}

HKEY CreateKeyHandle(const std::wstring& key) {
    HKEY handle = nullptr;
    const LSTATUS status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0,
                                           KEY_WRITE, nullptr, &handle, nullptr);
    if (status != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot create registry key, error " << status;
        return nullptr;
    }
    return handle;
}

} // namespace

TestRegistry::TestRegistry() { Clear(); }

TestRegistry::~TestRegistry() { Clear(); }

void TestRegistry::SetRaw(const std::wstring& key, const std::wstring& name, uint32_t type,
                          const std::vector<uint8_t>& bytes) {
    const HKEY handle = CreateKeyHandle(key);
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
    const HKEY handle = CreateKeyHandle(key);
    if (handle != nullptr) {
        RegCloseKey(handle);
    }
}

void TestRegistry::RemoveKey(const std::wstring& key) { DeleteTree(key); }

void TestRegistry::Clear() { DeleteTree(kRootKey); }

} // namespace qltest
