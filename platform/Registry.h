// Reading HKEY_LOCAL_MACHINE: the live registry on Windows, the registry
// file named by kRegistryFileVariable on Linux (platform/linux/Registry.cpp).
// The call shape is that of the Windows registry on both builds.
#ifndef QLCPU_PLATFORM_REGISTRY_H
#define QLCPU_PLATFORM_REGISTRY_H

#include <cstdint>

namespace ql::platform {

// Registry results, as the Windows registry gives them.
constexpr int32_t kRegistrySuccess = 0;    // ERROR_SUCCESS
constexpr int32_t kRegistryNotFound = 2;   // ERROR_FILE_NOT_FOUND
constexpr int32_t kRegistryMoreData = 234; // ERROR_MORE_DATA

using RegistryKey = void*;

// Linux: the environment variable that names the registry file the module
// reads.
inline constexpr char kRegistryFileVariable[] = "QUORVALINK_REGISTRY";

// Opens a key under HKEY_LOCAL_MACHINE for querying values.
int32_t OpenRegistryKey(const wchar_t* subKey, RegistryKey* key);
// Reads a value into a buffer of wide characters. Sizes are in bytes of
// UTF-16 text, as on Windows: *byteSize holds the buffer's size on entry and
// the value's size on return. A null buffer asks for the size alone; a
// buffer too small gives kRegistryMoreData.
int32_t QueryRegistryValue(RegistryKey key, const wchar_t* name, wchar_t* buffer,
                           uint32_t* byteSize);
void CloseRegistryKey(RegistryKey key);

} // namespace ql::platform

#endif
