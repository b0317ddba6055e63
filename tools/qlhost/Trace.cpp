#include "Trace.h"

#include <fstream>
#include <string>
#include <vector>

#include "HostPlatform.h"
#include "RegistryFileWriter.h"
#include "RegistryView.h"
#include "TextCodec.h"
#include "codegen/LibraryDiscovery.h"
#include "platform/Host.h"
#include "platform/Platform.h"
#include "TraceKeys.h"
#include "platform/TextCodec.h"

namespace qlhost {
namespace {

// Named for a key whose real library the module would not load: a file
// that is not there, so that the module does not load the tracer either.
constexpr const char* kAbsentLibrary = "QLTraceGenAbsent";
// Under an item for which the module answered by itself (a designation too
// long for the code generators, a radix conversion).
constexpr const char* kNoCall = "no code generator call: the module answered by itself";

std::string TracerFileName(const LibraryProbe& probe) {
    return std::string(qltrace::kTracerBaseName) + probe.label + ql::platform::kLibrarySuffix;
}

bool NamesTracer(const LibraryProbe& probe) {
    return !probe.readings.empty() && probe.readings.back().text &&
           probe.readings.back().text->rfind(qltrace::kTracerBaseName, 0) == 0;
}

// The registry the module reads for the traced run: the same discovery,
// with the tracer in place of each library the module would load.
std::string TraceRegistry(const EnvironmentReport& environment,
                          const std::string& tracerInstallPath) {
    qltools::RegistryFileWriter reg("\n");
    const LibraryProbe& first = environment.libraries.front();
    if (!first.installPath) return reg.Contents();
    reg.Key(ql::platform::Utf8FromWide(ql::codegen::kKeyCurrentVersion));
    reg.Text(ql::platform::Utf8FromWide(ql::codegen::kValueInstallPath), tracerInstallPath);
    std::vector<const LibraryProbe*> traced;
    for (std::size_t i = 0; i < environment.libraries.size(); ++i) {
        const LibraryProbe& probe = environment.libraries[i];
        // 1. The discovery stops where the real one stops.
        if (!probe.path) break;
        // 2. The tracer for a library the module loads; else nothing that loads.
        reg.Key(ql::platform::Utf8FromWide(ql::codegen::kLocations[i].key));
        reg.Text(ql::platform::Utf8FromWide(ql::codegen::kValueCodeGeneratorName),
                 probe.Usable() ? TracerFileName(probe) : kAbsentLibrary);
        if (probe.Usable()) traced.push_back(&probe);
    }
    // 3. Where each copy finds its real library.
    reg.Key(ql::platform::Utf8FromWide(qltrace::kTraceKey));
    for (const LibraryProbe* probe : traced) reg.Text(probe->label, *probe->path);
    return reg.Contents();
}

} // namespace

std::unique_ptr<TraceSession> TraceSession::Start(const EnvironmentReport& environment,
                                                  std::string* error) {
    std::unique_ptr<TraceSession> session(new TraceSession());
    const std::string tracerFolder =
        ExecutableDirectory() + ql::platform::Utf8FromWide(ql::codegen::kCodeGeneratorFolder) +
        ql::platform::Utf8FromWide(std::wstring(1, ql::platform::kPathSeparator));
    for (const LibraryProbe& probe : environment.libraries) {
        if (!ql::platform::FileExists(tracerFolder + TracerFileName(probe))) {
            *error = "--trace: the tracing library " + tracerFolder + TracerFileName(probe) +
                     " is not there (it is built in the build tree's bin/CodeGenerator)";
            return nullptr;
        }
    }
    // 1. A folder of this run's own for the files.
    std::error_code ignored;
    session->folder_ = std::filesystem::temp_directory_path(ignored) /
                       ("qlhost-trace-" + std::to_string(ql::platform::ProcessId()));
    std::filesystem::create_directories(session->folder_, ignored);
    session->traceFile_ = session->folder_ / "calls.txt";
    std::ofstream(session->traceFile_, std::ios::trunc | std::ios::binary).close();
    // 2. The tracer in front of the real libraries.
    const bool alreadyInPlace = NamesTracer(environment.libraries.front());
    if (!alreadyInPlace) {
        if (!SupportsRegistryFile()) {
            *error = std::string("--trace: the registry does not name the tracing libraries; "
                                 "import QLTraceCodeGen.reg once (reg import ... ") +
                     kModuleRegistryView.importOption +
                     "): bin\\QLTraceCodeGen.reg of a build tree, "
                     "share\\QLCPU_PLC_KTR\\QLTraceCodeGen.reg of an installed one";
            return nullptr;
        }
        // InstallPath is this run's folder, whose CodeGenerator links to the
        // tracers: the module reads at most 127 characters of it, and the
        // folder qlhost lies in may be longer.
        std::filesystem::create_directory_symlink(
            tracerFolder,
            session->folder_ / ql::platform::Utf8FromWide(ql::codegen::kCodeGeneratorFolder),
            ignored);
        const std::filesystem::path registry = session->folder_ / "trace.reg";
        std::ofstream(registry, std::ios::trunc | std::ios::binary) << TraceRegistry(
            environment, session->folder_.string() + ql::platform::Utf8FromWide(std::wstring(
                                                         1, ql::platform::kPathSeparator)));
        UseRegistryFile(registry.string());
    }
    // 3. The file the tracer records in.
    ql::platform::SetEnvironmentPath(qltrace::kTraceFileVariable, session->traceFile_);
    return session;
}

TraceSession::~TraceSession() {
    ql::platform::ClearEnvironmentValue(qltrace::kTraceFileVariable);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void TraceSession::Report(std::ostream& out, const std::string& heading) {
    std::ifstream file(traceFile_, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(reported_));
    out << "qlhost: trace: " << heading << '\n';
    bool any = false;
    for (std::string line; std::getline(file, line);) {
        reported_ += line.size() + 1;
        any = true;
        out << "  " << line << '\n';
    }
    if (!any) out << "  " << kNoCall << '\n';
    out.flush();
}

} // namespace qlhost
