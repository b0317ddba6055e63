// Loading libraries at run time: dlopen(RTLD_NOW | RTLD_LOCAL), dlsym and
// dlclose on Linux; LoadLibraryW, GetProcAddress and FreeLibrary on Windows.
#ifndef QLCPU_PLATFORM_DYNAMICLIBRARY_H
#define QLCPU_PLATFORM_DYNAMICLIBRARY_H

#include <string>

namespace ql::platform {

using LibraryHandle = void*;

// Separator between a folder and a file name in a path: backslash or slash.
extern const wchar_t kPathSeparator;

// Loads a library by path; null on failure, and for a path that no file
// can have (a zero inside it; on Linux a path of UTF-16 units that have no
// UTF-8 form, see Utf8PathFromUnits in platform/TextCodec.h).
LibraryHandle OpenLibrary(const std::wstring& path) noexcept;
// The same for a path in UTF-8.
LibraryHandle OpenLibraryUtf8(const std::string& path) noexcept;
// Looks an export up by its 8-bit name; null when it is missing.
void* LibrarySymbol(LibraryHandle library, const char* name) noexcept;
void CloseLibrary(LibraryHandle library) noexcept;

// Why the last load on this thread failed, as the system words it.
std::string LastLibraryError();

// Whether the library at this path is loaded in the process; loads nothing.
bool IsLibraryResident(const std::wstring& path);

} // namespace ql::platform

#endif
