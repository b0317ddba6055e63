// Linux: the trace file's name from the process environment.
#include <cstdlib>

#include "TraceFile.h"
#include "TraceKeys.h"

namespace qltrace {

std::optional<std::filesystem::path> TraceFilePath() {
    const char* value = std::getenv(kTraceFileVariable);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::filesystem::path(value);
}

} // namespace qltrace
