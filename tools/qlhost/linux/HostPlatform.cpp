// Linux only: /proc/self/exe and the registry file variable.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "HostPlatform.h"

namespace qlhost {
namespace {
constexpr const char* kRegistryVariable = "QUORVALINK_REGISTRY";
} // namespace

const char* const kModuleFileName = "QLCPU_PLC_KTR.so";

std::string ExecutableDirectory() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return "./";
    path.resize(static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
}

bool SupportsRegistryFile() { return true; }

std::optional<std::string> RegistryFileInEffect() {
    const char* value = std::getenv(kRegistryVariable);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

void UseRegistryFile(const std::string& path) { setenv(kRegistryVariable, path.c_str(), 1); }

bool FileExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

ConsoleCodePages UseUtf8Console() { return {}; }
void RestoreConsole(const ConsoleCodePages&) {}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) != 0; }

bool ReadStandardInputLine(std::string* line) {
    return static_cast<bool>(std::getline(std::cin, *line));
}

const char* const kEndOfInputKeys = "Ctrl-D";

} // namespace qlhost
