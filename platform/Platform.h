// The module's table of OS calls: registry reads, dynamic loading, COM task
// memory.
//
// The module reaches the operating system only through the table returned
// by Current(). It starts out holding the native primitives of the build
// (platform/Native.cpp, from the platform library); tests may replace
// entries to watch or fail a load, a symbol lookup or a registry read.
#ifndef QLCPU_PLATFORM_PLATFORM_H
#define QLCPU_PLATFORM_PLATFORM_H

#include <cstdint>
#include <string>

#include "platform/DynamicLibrary.h"
#include "platform/Registry.h"

namespace ql::platform {

struct Calls {
    // Opens a key under HKEY_LOCAL_MACHINE for querying values.
    int32_t (*openKey)(const wchar_t* subKey, RegistryKey* key);
    // Reads a value into a buffer of wide characters. Sizes are in bytes of
    // UTF-16 text, as on Windows: *byteSize holds the buffer's size on entry
    // and the value's size on return. A null buffer asks for the size alone;
    // a buffer too small gives kRegistryMoreData.
    int32_t (*queryValue)(RegistryKey key, const wchar_t* name, wchar_t* buffer,
                          uint32_t* byteSize);
    void (*closeKey)(RegistryKey key);
    // Loads a library by path; null on failure.
    LibraryHandle (*loadLibrary)(const std::wstring& path);
    // Looks an export up by its 8-bit name; null when it is missing.
    void* (*findSymbol)(LibraryHandle library, const char* name);
    void (*freeLibrary)(LibraryHandle library);
    // Releases memory that a code generator allocated as COM task memory.
    void (*freeTaskMemory)(void* memory);
};

// The table the module uses.
Calls& Current();
// The build's native primitives.
const Calls& Native();

// The separator between the "CodeGenerator" folder and a library's file
// name is kPathSeparator (platform/DynamicLibrary.h).

} // namespace ql::platform

#endif
