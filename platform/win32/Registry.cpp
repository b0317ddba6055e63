// Windows: HKEY_LOCAL_MACHINE, opened for querying values only.
#include "platform/Registry.h"

#include "platform/win32/WindowsSupport.h"

namespace ql::platform {

int32_t OpenRegistryKey(const wchar_t* subKey, RegistryKey* key) {
    HKEY opened = nullptr;
    const LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, KEY_QUERY_VALUE, &opened);
    *key = status == ERROR_SUCCESS ? static_cast<RegistryKey>(opened) : nullptr;
    return static_cast<int32_t>(status);
}

int32_t QueryRegistryValue(RegistryKey key, const wchar_t* name, wchar_t* buffer,
                           uint32_t* byteSize) {
    DWORD size = *byteSize;
    const LONG status = RegQueryValueExW(static_cast<HKEY>(key), name, nullptr, nullptr,
                                         reinterpret_cast<BYTE*>(buffer), &size);
    *byteSize = size;
    return static_cast<int32_t>(status);
}

void CloseRegistryKey(RegistryKey key) { RegCloseKey(static_cast<HKEY>(key)); }

} // namespace ql::platform
