#include "Environment.h"

#include <filesystem>

#include "HostPlatform.h"
#include "ResultCodes.h"
#include "TextCodec.h"
#include "codegen/EntryPoints.h"
#include "codegen/LibraryDiscovery.h"
#include "platform/DynamicLibrary.h"
#include "platform/Platform.h"
#include "tools/qltrace/TraceKeys.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

namespace qlhost {
namespace {

using ql::codegen::LibraryLocation;

std::string Utf8(const std::wstring& text) { return ToUtf8(text); }

bool FolderExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::u8path(path), error);
}

std::string CpuHex(uint32_t cpuCode) { return ResultHex(cpuCode); }

// Characters a fixed read takes at most: its bytes told, less the terminator.
constexpr std::size_t kFixedReadChars = ql::codegen::kFixedBufferBytesTold / 2 - 1;

// A value the module's read did not get, read again as the growing read
// does: when it is there, the module's read failed for its length.
ValueReading Reading(const wchar_t* key, const wchar_t* value, ql::codegen::ValueRead read,
                     const std::optional<std::wstring>& text) {
    ValueReading reading{Utf8(key), Utf8(value), text ? std::optional(Utf8(*text)) : std::nullopt,
                         std::nullopt};
    if (!text && read == ql::codegen::ValueRead::Fixed) {
        const auto whole =
            ql::codegen::ReadRegistryText(key, value, ql::codegen::ValueRead::Growing);
        if (whole) reading.tooLongChars = whole->size();
    }
    return reading;
}

// Steps 1 and 2 of the discovery: the two values, read as the bridge reads
// them. False when one is missing (the discovery stops there).
bool ReadValues(const LibraryLocation& location, LibraryProbe& probe, std::wstring* installPath,
                std::wstring* name) {
    const auto install = ql::codegen::ReadInstallPath(location);
    probe.readings.push_back(Reading(ql::codegen::kKeyCurrentVersion,
                                     ql::codegen::kValueInstallPath, location.read, install));
    if (!install) return false;
    probe.installPath = Utf8(*install);
    probe.installPathExists = FolderExists(*probe.installPath);
    const auto library = ql::codegen::ReadLibraryName(location);
    probe.readings.push_back(
        Reading(location.key, ql::codegen::kValueCodeGeneratorName, location.read, library));
    if (!library) return false;
    *installPath = *install;
    *name = *library;
    return true;
}

// Steps 3 and 4: the load and the exports, through the module's own
// platform calls. The library stays loaded for the Open; *handle is null
// when it did not load.
void LoadAndInspect(const std::wstring& path, LibraryProbe& probe,
                    ql::platform::LibraryHandle* handle) {
    const ql::platform::Calls& os = ql::platform::Current();
    probe.fileExists = FileExists(*probe.path);
    *handle = os.loadLibrary(path);
    probe.loaded = *handle != nullptr;
    if (!probe.loaded) {
        // The module's loader gives no reason; the host's own try does.
        const ql::platform::LibraryHandle again = ql::platform::OpenLibraryUtf8(*probe.path);
        if (again != nullptr) {
            ql::platform::CloseLibrary(again);
        } else {
            probe.loadError = ql::platform::LastLibraryError();
        }
        return;
    }
    probe.exportsObjectNew = os.findSymbol(*handle, ql::codegen::kObjectNewName) != nullptr;
    probe.exportsObjectDelete = os.findSymbol(*handle, ql::codegen::kObjectDeleteName) != nullptr;
    for (const ql::codegen::EntryPoint* entry : ql::codegen::kEntryPoints) {
        if (os.findSymbol(*handle, entry->name) != nullptr)
            probe.entryPoints.emplace_back(entry->name);
    }
}

// A tracer in the registry: the real library behind it.
void FindTracedLibrary(const std::wstring& name, LibraryProbe& probe) {
    if (name.rfind(qltrace::kTracerBaseNameWide, 0) != 0) return;
    const std::wstring label(probe.label.begin(), probe.label.end());
    const auto real = ql::codegen::ReadRegistryText(qltrace::kTraceKey, label.c_str(),
                                                    ql::codegen::ValueRead::Growing);
    probe.tracedPath = real ? Utf8(*real) : std::string();
    probe.tracedExists = real && FileExists(*probe.tracedPath);
}

// The selected library's "Open" as the bridge calls it: on a fresh object,
// closed again when it succeeds. ERR_NOT_SUPPORTED when it is not exported.
uint32_t OpenOnce(ql::platform::LibraryHandle library, uint32_t cpuCode) {
    const ql::platform::Calls& os = ql::platform::Current();
    auto objectNew =
        reinterpret_cast<PFN_ObjectNew>(os.findSymbol(library, ql::codegen::kObjectNewName));
    auto objectDelete =
        reinterpret_cast<PFN_ObjectDelete>(os.findSymbol(library, ql::codegen::kObjectDeleteName));
    auto open = reinterpret_cast<PFN_Open>(os.findSymbol(library, ql::codegen::kEntryOpen.name));
    auto close = reinterpret_cast<PFN_Close>(os.findSymbol(library, ql::codegen::kEntryClose.name));
    const CodegenHandle object = objectNew();
    const uint32_t result = open != nullptr ? open(object, cpuCode, nullptr, 0) : ERR_NOT_SUPPORTED;
    if (result == 0 && close != nullptr) close(object);
    objectDelete(object);
    return result;
}

const LibraryProbe* Find(const EnvironmentReport& report, const std::string& label) {
    for (const LibraryProbe& probe : report.libraries) {
        if (probe.label == label) return &probe;
    }
    return nullptr;
}

// The first thing that keeps the chosen library from serving, in the order
// of the discovery; empty when nothing does.
std::string FirstFault(const EnvironmentReport& report) {
    if (!report.registryReadable) {
        return "the registry file " + report.registry.location + " (" + report.registry.how +
               ") cannot be read";
    }
    for (const LibraryProbe& probe : report.libraries) {
        for (const ValueReading& reading : probe.readings) {
            if (!reading.text && reading.tooLongChars) {
                return "value " + reading.value + " of registry key " + reading.key + " has " +
                       std::to_string(*reading.tooLongChars) +
                       " characters; the module reads at most " + std::to_string(kFixedReadChars) +
                       " for library " + probe.label + ", so library " + report.chosen +
                       " is never loaded";
            }
            if (!reading.text) {
                return "registry key " + reading.key + " has no value " + reading.value +
                       ": the module stops looking for libraries there, so library " +
                       report.chosen + " is never loaded";
            }
        }
        if (probe.label == report.chosen) break;
    }
    const LibraryProbe* chosen = Find(report, report.chosen);
    if (chosen == nullptr || !chosen->tried)
        return "library " + report.chosen + " is not registered";
    if (!chosen->installPathExists)
        return "InstallPath " + *chosen->installPath + " does not exist";
    if (!chosen->fileExists) {
        return "CodeGeneratorName names " + chosen->readings.back().text.value_or("") +
               ", not found in " + chosen->folder;
    }
    if (!chosen->loaded) return *chosen->path + " does not load: " + chosen->loadError;
    if (!chosen->exportsObjectNew) return *chosen->path + " does not export ObjectNew";
    if (!chosen->exportsObjectDelete) return *chosen->path + " does not export ObjectDelete";
    if (chosen->tracedPath && !chosen->tracedExists) {
        return "the tracer " + *chosen->path + " forwards to " + *chosen->tracedPath +
               ", not found";
    }
    if (report.openResult && *report.openResult != 0) {
        return "library " + report.chosen + " (" + *chosen->path + ") answers Open with " +
               ResultName(*report.openResult) + " " + ResultHex(*report.openResult);
    }
    return "";
}

// Steps 1 to 4 for one library: the values, the path, the load and the
// exports. False when a missing value stops the discovery; *handle is the
// loaded library or null.
bool ProbeLibrary(const LibraryLocation& location, LibraryProbe& probe,
                  ql::platform::LibraryHandle* handle) {
    std::wstring installPath;
    std::wstring name;
    if (!ReadValues(location, probe, &installPath, &name)) return false;
    const std::wstring path = ql::codegen::FormLibraryPath(installPath, name);
    probe.path = Utf8(path);
    probe.folder = Utf8(installPath + ql::codegen::kCodeGeneratorFolder);
    LoadAndInspect(path, probe, handle);
    FindTracedLibrary(name, probe);
    return true;
}

std::string VerdictOf(const EnvironmentReport& report) {
    const std::string code = CpuHex(report.cpuCode);
    if (!report.canServe) return "CPU code " + code + " cannot be served: " + report.fault;
    return "the environment serves CPU code " + code + " with library " + report.chosen + " (" +
           *Find(report, report.chosen)->path + ")";
}

} // namespace

EnvironmentReport ProbeEnvironment(uint32_t cpuCode, const RegistrySource& registry) {
    EnvironmentReport report;
    report.registry = registry;
    report.cpuCode = cpuCode;
    report.registryReadable = !registry.isFile || FileExists(registry.location);
    report.chosen = ql::codegen::LocationOf(ql::codegen::ChooseLibrary(cpuCode)).label;

    // 1. to 4. Each library in the module's order, until a missing value
    //          stops the discovery.
    std::vector<ql::platform::LibraryHandle> handles;
    ql::platform::LibraryHandle chosenHandle = nullptr;
    bool stopped = false;
    for (const LibraryLocation& location : ql::codegen::kLocations) {
        LibraryProbe probe;
        probe.label = location.label;
        probe.tried = !stopped;
        ql::platform::LibraryHandle handle = nullptr;
        if (probe.tried) stopped = !ProbeLibrary(location, probe, &handle);
        if (handle != nullptr) handles.push_back(handle);
        if (probe.Usable() && probe.label == report.chosen) chosenHandle = handle;
        report.libraries.push_back(std::move(probe));
    }
    // 5. The selected library's answer to "Open".
    if (chosenHandle != nullptr) report.openResult = OpenOnce(chosenHandle, cpuCode);
    for (ql::platform::LibraryHandle handle : handles) ql::platform::Current().freeLibrary(handle);

    // 6. The first thing to fix, and the verdict.
    report.fault = FirstFault(report);
    report.canServe = report.fault.empty();
    report.verdict = VerdictOf(report);
    return report;
}

} // namespace qlhost
