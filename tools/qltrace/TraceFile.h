// The file the calls are recorded in: named by the environment variable
// QLTRACE_FILE, opened for each line and closed again, so that a host may
// read it between two calls.
#ifndef QLTRACE_TRACEFILE_H
#define QLTRACE_TRACEFILE_H

#include <filesystem>
#include <optional>
#include <string>

namespace qltrace {

// The trace file, read from the environment; none when unset or empty.
std::optional<std::filesystem::path> TraceFilePath();

// Appends the line and a line end; does nothing without a trace file.
void AppendToTraceFile(const std::string& line);

} // namespace qltrace

#endif
