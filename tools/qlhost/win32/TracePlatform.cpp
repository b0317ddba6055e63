// Windows: the trace file variable through SetEnvironmentVariableW.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <string>

#include "TracePlatform.h"
#include "tools/qltrace/TraceKeys.h"

namespace qlhost {
namespace {
std::wstring VariableName() {
    // sizeof counts the terminating null, so 1 is taken off; this needs kTraceFileVariable to be
    // an array, not a pointer.
    return std::wstring(qltrace::kTraceFileVariable,
                        qltrace::kTraceFileVariable + sizeof qltrace::kTraceFileVariable - 1);
}
} // namespace

const char* const kLibrarySuffix = ".dll";

unsigned long ProcessId() { return GetCurrentProcessId(); }

void SetTraceFileVariable(const std::filesystem::path& file) {
    SetEnvironmentVariableW(VariableName().c_str(), file.wstring().c_str());
}

// A null value removes the variable from this process, so processes started later do not inherit
// it.
void ClearTraceFileVariable() { SetEnvironmentVariableW(VariableName().c_str(), nullptr); }

} // namespace qlhost
