// Linux: the trace file variable through setenv.
#include <unistd.h>

#include <cstdlib>

#include "TracePlatform.h"
#include "tools/qltrace/TraceKeys.h"

namespace qlhost {

// Names the trace file in this process's own environment, replacing an inherited value; clearing
// removes the variable outright instead of leaving it empty.
const char* const kLibrarySuffix = ".so";

unsigned long ProcessId() { return static_cast<unsigned long>(getpid()); }

void SetTraceFileVariable(const std::filesystem::path& file) {
    setenv(qltrace::kTraceFileVariable, file.c_str(), 1);
}

void ClearTraceFileVariable() { unsetenv(qltrace::kTraceFileVariable); }

} // namespace qlhost
