// Windows only: LoadLibraryW and the host's module path. The module reads
// the live registry; there is no registry file to name.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <vector>

#include "HostPlatform.h"
#include "TextCodec.h"

namespace qlhost {

const char* const kModuleFileName = "QLCPU_PLC_KTR.dll";

std::string ExecutableDirectory() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return ".\\";
    std::wstring full(path.data(), length);
    return ToUtf8(full.substr(0, full.find_last_of(L"\\/") + 1));
}

LibraryHandle OpenLibrary(const std::string& path, std::string* error) {
    HMODULE library = LoadLibraryW(FromUtf8(path).c_str());
    if (library == nullptr) *error = "error " + std::to_string(GetLastError());
    return reinterpret_cast<LibraryHandle>(library);
}

void* FindSymbol(LibraryHandle library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(LibraryHandle library) { FreeLibrary(static_cast<HMODULE>(library)); }

bool SupportsRegistryFile() { return false; }
std::optional<std::string> RegistryFileInEffect() { return std::nullopt; }
void UseRegistryFile(const std::string&) {}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(FromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace qlhost
