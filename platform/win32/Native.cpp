// Win32 primitives of the platform table. Only Win32 code belongs here.
//
// Registry: HKEY_LOCAL_MACHINE, opened for querying values only.
// Loading: LoadLibraryW, GetProcAddress, FreeLibrary. COM task memory:
// CoTaskMemFree.
#include "platform/win32/WindowsSupport.h"

#include "platform/Platform.h"

namespace ql::platform {
namespace {

int32_t OpenKey(const wchar_t* subKey, RegistryKey* key) {
    HKEY opened = nullptr;
    const LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, KEY_QUERY_VALUE, &opened);
    *key = status == ERROR_SUCCESS ? static_cast<RegistryKey>(opened) : nullptr;
    return static_cast<int32_t>(status);
}

int32_t QueryValue(RegistryKey key, const wchar_t* name, wchar_t* buffer, uint32_t* byteSize) {
    DWORD size = *byteSize;
    const LONG status = RegQueryValueExW(static_cast<HKEY>(key), name, nullptr, nullptr,
                                         reinterpret_cast<BYTE*>(buffer), &size);
    *byteSize = size;
    return static_cast<int32_t>(status);
}

void CloseKey(RegistryKey key) { RegCloseKey(static_cast<HKEY>(key)); }

LibraryHandle Load(const std::wstring& path) {
    // A zero inside the path would cut it short: no such file.
    if (path.find(L'\0') != std::wstring::npos) return nullptr;
    return static_cast<LibraryHandle>(LoadLibraryW(path.c_str()));
}

void* Symbol(LibraryHandle library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void Unload(LibraryHandle library) { FreeLibrary(static_cast<HMODULE>(library)); }
void FreeTaskMemory(void* memory) { CoTaskMemFree(memory); }

} // namespace

const wchar_t kPathSeparator = L'\\';

const Calls& Native() {
    static const Calls native{OpenKey, QueryValue, CloseKey, Load, Symbol, Unload, FreeTaskMemory};
    return native;
}

} // namespace ql::platform
