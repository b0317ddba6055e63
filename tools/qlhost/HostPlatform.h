// What the host makes of the operating system (platform/Host.h): its own
// folder and the module's file beside it, the registry file the module
// reads (Linux) and how the user registers the code generators.
#ifndef QLHOST_HOSTPLATFORM_H
#define QLHOST_HOSTPLATFORM_H

#include <optional>
#include <string>

#include "RegistryState.h"

namespace qlhost {

// File name of the module next to the host: QLCPU_PLC_KTR.so or .dll.
extern const std::string kModuleFileName;

// The folder of the running host, ending in the path separator (UTF-8);
// the current folder when the system does not say.
std::string ExecutableDirectory();

// Linux: the module reads its registry from the file that
// QUORVALINK_REGISTRY names. Windows: the module reads the live registry,
// and these do nothing (SupportsRegistryFile() is false).
bool SupportsRegistryFile();
std::optional<std::string> RegistryFileInEffect();
void UseRegistryFile(const std::string& path);
// Linux: the registry file judged whole, as the module would read it.
// Windows: not called (there is no file).
RegistryState JudgeRegistryFile(const std::string& path);

// How the user registers the code generators of the tree qlhost belongs
// to: the register script or the registry file to import, as one
// imperative ("run ...", "import ..."); a general one when the tree holds
// neither.
std::string RegisterCommand();

} // namespace qlhost

#endif
