// qlhost --trace: the tracing code generator (tools/qltrace) put in front
// of the real libraries for this run, and the calls it records shown under
// each item.
//
// Linux: a temporary registry file names the tracer under each key whose
// real library the module would load, and the real library's path under
// the tracer's own key; the module is pointed at it. Windows: the user
// imports the build tree's QLTraceCodeGen.reg once; qlhost checks that the
// registry names the tracer. On both, qlhost names a temporary trace file
// in QLTRACE_FILE.
#ifndef QLHOST_TRACE_H
#define QLHOST_TRACE_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "Environment.h"

namespace qlhost {

class TraceSession {
public:
    // Puts the tracer in place for the environment the report describes;
    // null with the reason when it cannot.
    static std::unique_ptr<TraceSession> Start(const EnvironmentReport& environment,
                                               std::string* error);
    ~TraceSession();
    TraceSession(const TraceSession&) = delete;
    TraceSession& operator=(const TraceSession&) = delete;

    // Writes the calls recorded since the last report, under a heading that
    // names what they were made for; a line that says so when there were
    // none.
    void Report(std::ostream& out, const std::string& heading);

private:
    TraceSession() = default;

    std::filesystem::path folder_;
    std::filesystem::path traceFile_;
    std::uintmax_t reported_ = 0;
};

} // namespace qlhost

#endif
