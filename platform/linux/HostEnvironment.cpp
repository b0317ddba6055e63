// Linux: the process environment through getenv and setenv, whose bytes
// are the paths themselves.
#include <unistd.h>

#include <cstdlib>

#include "platform/Host.h"

namespace ql::platform {

std::optional<std::string> EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset, so EnvironmentPath, which reads through here, never yields
    // an empty path.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

void SetEnvironmentValue(const char* name, const std::string& value) {
    // The 1 replaces an existing value; storing an empty string makes EnvironmentValue report
    // none, though the variable still exists.
    setenv(name, value.c_str(), 1);
}

void ClearEnvironmentValue(const char* name) { unsetenv(name); }

std::optional<std::filesystem::path> EnvironmentPath(const char* name) {
    const std::optional<std::string> value = EnvironmentValue(name);
    if (!value) return std::nullopt;
    return std::filesystem::path(*value);
}

void SetEnvironmentPath(const char* name, const std::filesystem::path& value) {
    // On Linux a path's c_str() is already narrow bytes, so no conversion is needed.
    setenv(name, value.c_str(), 1);
}

unsigned long ProcessId() { return static_cast<unsigned long>(getpid()); }

} // namespace ql::platform
