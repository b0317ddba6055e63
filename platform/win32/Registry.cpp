// Windows: HKEY_LOCAL_MACHINE, opened for querying values only, in the view
// of the module's own architecture.
#include "platform/Registry.h"

#include "platform/win32/WindowsSupport.h"

namespace ql::platform {
namespace {

// 64-bit Windows keeps two views of HKEY_LOCAL_MACHINE\SOFTWARE, one for
// each architecture's processes, and a process sees its own one natively.
// The module reads the view its process sees: the 64-bit module the 64-bit
// view, the 32-bit module the 32-bit one (WOW6432Node), where the tree of
// its architecture registers its code generators (reg import /reg:64 or
// /reg:32), libraries that its process can load. The flag states that view
// where the key is opened; it changes nothing for a process of the same
// architecture, and 32-bit Windows, with one view, ignores it.
#if defined(_WIN64)
constexpr REGSAM kRegistryView = KEY_WOW64_64KEY;
#else
constexpr REGSAM kRegistryView = KEY_WOW64_32KEY;
#endif

} // namespace

int32_t OpenRegistryKey(const wchar_t* subKey, RegistryKey* key) {
    HKEY opened = nullptr;
    const LONG status =
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, KEY_QUERY_VALUE | kRegistryView, &opened);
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
