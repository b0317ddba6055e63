// What the host needs of the operating system beyond the platform library
// (platform/): its own folder and (on Linux) the registry file the module
// reads.
#ifndef QLHOST_HOSTPLATFORM_H
#define QLHOST_HOSTPLATFORM_H

#include <optional>
#include <string>

namespace qlhost {

// File name of the module next to the host: QLCPU_PLC_KTR.so or .dll.
extern const char* const kModuleFileName;

// The folder of the running host, ending in the path separator (UTF-8).
std::string ExecutableDirectory();

// Linux: the module reads its registry from the file that
// QUORVALINK_REGISTRY names. Windows: the module reads the live registry,
// and these do nothing (SupportsRegistryFile() is false).
bool SupportsRegistryFile();
std::optional<std::string> RegistryFileInEffect();
void UseRegistryFile(const std::string& path);

bool FileExists(const std::string& path);

} // namespace qlhost

#endif
