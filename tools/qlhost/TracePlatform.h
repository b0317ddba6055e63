// What --trace needs of the operating system: the library suffix, the
// process id for a folder of its own, and the trace file variable set in
// the process environment, where the tracing library reads it.
#ifndef QLHOST_TRACEPLATFORM_H
#define QLHOST_TRACEPLATFORM_H

#include <filesystem>

namespace qlhost {

extern const char* const kLibrarySuffix; // .so or .dll

unsigned long ProcessId();
void SetTraceFileVariable(const std::filesystem::path& file);
void ClearTraceFileVariable();

} // namespace qlhost

#endif
