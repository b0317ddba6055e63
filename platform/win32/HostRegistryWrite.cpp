// Windows: RegCreateKeyExW, RegSetValueExW and RegDeleteTreeW in a view.
#include "platform/win32/WindowsSupport.h"

#include "platform/Host.h"

namespace ql::platform {
namespace {

// The view is a registry view flag that travels in the access mask. An existing key is opened and
// keeps its contents; a missing one is created. The caller closes the handle on success.
int32_t CreateKeyHandle(const std::wstring& key, uint32_t view, HKEY* handle) {
    return RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE | view,
                           nullptr, handle, nullptr);
}

} // namespace

int32_t CreateRegistryKey(const std::wstring& key, uint32_t view) {
    HKEY handle = nullptr;
    const int32_t status = CreateKeyHandle(key, view, &handle);
    if (status == ERROR_SUCCESS) RegCloseKey(handle);
    return status;
}

int32_t SetRegistryValue(const std::wstring& key, const std::wstring& name, uint32_t type,
                         const std::vector<uint8_t>& bytes, uint32_t view) {
    HKEY handle = nullptr;
    // The key is created when missing, so no earlier CreateRegistryKey is needed.
    const int32_t created = CreateKeyHandle(key, view, &handle);
    if (created != ERROR_SUCCESS) return created;
    // The bytes are stored exactly as given, so text types must bring their own ending zero. An
    // empty vector is passed as null with size 0.
    const LSTATUS status =
        RegSetValueExW(handle, name.c_str(), 0, type, bytes.empty() ? nullptr : bytes.data(),
                       static_cast<DWORD>(bytes.size()));
    RegCloseKey(handle);
    return status;
}

// RegDeleteTreeW names no view: the tree is removed through its parent,
// opened in the view.
int32_t DeleteRegistryTree(const std::wstring& key, uint32_t view) {
    const size_t split = key.rfind(L'\\');
    HKEY parent = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.substr(0, split).c_str(), 0,
                                   KEY_ALL_ACCESS | view, &parent);
    if (status == ERROR_SUCCESS) {
        // For SOFTWARE\A\B the parent is SOFTWARE\A and the name B: B goes with everything below
        // it, while A stays.
        status = RegDeleteTreeW(parent, key.substr(split + 1).c_str());
        RegCloseKey(parent);
    }
    return status;
}

} // namespace ql::platform
