// The trace file's name from the process environment (platform/Host.h).
#include "TraceFile.h"
#include "TraceKeys.h"
#include "platform/Host.h"

namespace qltrace {

std::optional<std::filesystem::path> TraceFilePath() {
    return ql::platform::EnvironmentPath(kTraceFileVariable);
}

} // namespace qltrace
