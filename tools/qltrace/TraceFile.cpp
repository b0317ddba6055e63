/*
 * Adds one line to the trace file per call, in binary mode so '\n' stays one byte on Windows.
 */
#include "TraceFile.h"

#include <fstream>

namespace qltrace {

void AppendToTraceFile(const std::string& line) {
    const std::optional<std::filesystem::path> path = TraceFilePath();
    if (!path) return;
    std::ofstream file(*path, std::ios::app | std::ios::binary);
    file << line << '\n';
}

} // namespace qltrace
