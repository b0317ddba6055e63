// Windows: the trace file's name from the process environment, as wide text.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <vector>

#include "TraceFile.h"
#include "TraceKeys.h"

namespace qltrace {

std::optional<std::filesystem::path> TraceFilePath() {
    const std::wstring name(kTraceFileVariable, kTraceFileVariable + sizeof kTraceFileVariable - 1);
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size <= 1) return std::nullopt;
    std::vector<wchar_t> value(size);
    const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
    if (length == 0 || length >= size) return std::nullopt;
    return std::filesystem::path(std::wstring(value.data(), length));
}

} // namespace qltrace
