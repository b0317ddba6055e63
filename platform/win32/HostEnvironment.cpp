// Windows: the process environment as wide text, through
// GetEnvironmentVariableW and SetEnvironmentVariableW.
#include "platform/win32/WindowsSupport.h"

#include <cstring>
#include <vector>

#include "platform/Host.h"
#include "platform/TextCodec.h"

namespace ql::platform {
namespace {

// The variables' names are ASCII.
std::wstring WideName(const char* name) { return std::wstring(name, name + std::strlen(name)); }

std::optional<std::wstring> WideValue(const char* name) {
    const std::wstring wideName = WideName(name);
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    // The size counts the ending zero, so 0 stands for a variable that is not set and 1 for an
    // empty one; both are reported as no value.
    if (size <= 1) return std::nullopt;
    std::vector<wchar_t> value(size);
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    // On success the length leaves out the ending zero: the value "abc" gives size 4, then length
    // 3. A length of size or more means that the value grew between the two calls and did not fit
    // the buffer.
    if (length == 0 || length >= size) return std::nullopt;
    return std::wstring(value.data(), length);
}

} // namespace

std::optional<std::string> EnvironmentValue(const char* name) {
    const std::optional<std::wstring> value = WideValue(name);
    if (!value) return std::nullopt;
    return Utf8FromWide(*value);
}

// An empty value is stored, yet WideValue reports it as none when it is read back.
void SetEnvironmentValue(const char* name, const std::string& value) {
    SetEnvironmentVariableW(WideName(name).c_str(), WideFromUtf8(value).c_str());
}

void ClearEnvironmentValue(const char* name) {
    // A null value removes the variable, where an empty string would keep it set.
    SetEnvironmentVariableW(WideName(name).c_str(), nullptr);
}

std::optional<std::filesystem::path> EnvironmentPath(const char* name) {
    const std::optional<std::wstring> value = WideValue(name);
    if (!value) return std::nullopt;
    // The path takes the wide text as it is, with no detour through UTF-8.
    return std::filesystem::path(*value);
}

void SetEnvironmentPath(const char* name, const std::filesystem::path& value) {
    SetEnvironmentVariableW(WideName(name).c_str(), value.wstring().c_str());
}

unsigned long ProcessId() { return GetCurrentProcessId(); }

} // namespace ql::platform
