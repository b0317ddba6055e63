// Windows only: the host's module path. The module reads the live
// registry; there is no registry file to name.
#include <vector>

#include "HostPlatform.h"
#include "TextCodec.h"
#include "platform/win32/WindowsSupport.h"

namespace qlhost {

const char* const kModuleFileName = "QLCPU_PLC_KTR.dll";

std::string ExecutableDirectory() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return ".\\";
    std::wstring full(path.data(), length);
    return ToUtf8(full.substr(0, full.find_last_of(L"\\/") + 1));
}

bool SupportsRegistryFile() { return false; }
std::optional<std::string> RegistryFileInEffect() { return std::nullopt; }
void UseRegistryFile(const std::string&) {}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(FromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace qlhost
