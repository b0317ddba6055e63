#include "Environment.h"

#include "EntryPointUse.h"
#include "HostPlatform.h"
#include "RegistryView.h"
#include "ResultCodes.h"
#include "TextCodec.h"
#include "codegen/EntryPoints.h"
#include "codegen/LibraryDiscovery.h"
#include "platform/DynamicLibrary.h"
#include "platform/Host.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "TraceKeys.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

namespace qlhost {
namespace {

using ql::codegen::LibraryLocation;

// Registry text is UTF-16 units, one per wchar_t on every build: read
// with the platform layer's converter for such paths, which joins
// surrogate pairs. A text that no file can have (a lone surrogate) is
// shown with U+FFFD in its place.
std::string Utf8(const std::wstring& units) {
    return ql::platform::Utf8PathFromUnits(units).value_or(ql::platform::Utf8FromWide(units));
}

// The key the discovery reads the code generator keys under.
constexpr wchar_t kProductKey[] = L"SOFTWARE\\QUENDRAVIL\\Quorvalink";

bool KeyExists(const wchar_t* key) {
    const ql::platform::Calls& os = ql::platform::Current();
    ql::platform::RegistryKey handle = nullptr;
    if (os.openKey(key, &handle) != ql::platform::kRegistrySuccess) return false;
    os.closeKey(handle);
    return true;
}

std::string CpuHex(uint32_t cpuCode) { return qltools::ResultHex(cpuCode); }

// Characters a fixed read takes at most: its bytes told, less the terminator.
constexpr std::size_t kFixedReadChars = ql::codegen::kFixedBufferBytesTold / 2 - 1;

// A value the module's read did not get, read again as the growing read
// does: when it is there, the module's read failed for its length.
ValueReading Reading(const wchar_t* key, const wchar_t* value, ql::codegen::ValueRead read,
                     const std::optional<std::wstring>& text) {
    ValueReading reading{Utf8(key), KeyExists(key), Utf8(value),
                         text ? std::optional(Utf8(*text)) : std::nullopt, std::nullopt};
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
    probe.installFolder = ql::platform::FolderState(*probe.installPath);
    const auto library = ql::codegen::ReadLibraryName(location);
    probe.readings.push_back(
        Reading(location.key, ql::codegen::kValueCodeGeneratorName, location.read, library));
    if (!library) return false;
    *installPath = *install;
    *name = *library;
    return true;
}

// The entry points of codegen/EntryPoints.h that a library does not export.
std::vector<std::string> MissingEntryPoints(ql::platform::LibraryHandle library) {
    std::vector<std::string> missing;
    for (const ql::codegen::EntryPoint* entry : ql::codegen::kEntryPoints) {
        if (ql::platform::Current().findSymbol(library, entry->name) == nullptr)
            missing.emplace_back(entry->name);
    }
    return missing;
}

// Steps 3 and 4: the load and the exports, through the module's own
// platform calls. The library stays loaded for the Open; *handle is null
// when it did not load.
void LoadAndInspect(const std::wstring& path, LibraryProbe& probe,
                    ql::platform::LibraryHandle* handle) {
    const ql::platform::Calls& os = ql::platform::Current();
    probe.file = ql::platform::FileState(*probe.path);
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
    probe.missingEntryPoints = MissingEntryPoints(*handle);
    for (const ql::codegen::EntryPoint* entry : ql::codegen::kEntryPoints) {
        if (os.findSymbol(*handle, entry->name) != nullptr)
            probe.entryPoints.emplace_back(entry->name);
    }
}

// A tracer in the registry: the real library behind it, and the entry
// points that library lacks.
void FindTracedLibrary(const std::wstring& name, LibraryProbe& probe) {
    if (name.rfind(qltrace::kTracerBaseNameWide, 0) != 0) return;
    const std::wstring label(probe.label.begin(), probe.label.end());
    const auto real = ql::codegen::ReadRegistryText(qltrace::kTraceKey, label.c_str(),
                                                    ql::codegen::ValueRead::Growing);
    probe.tracedPath = real ? Utf8(*real) : std::string();
    probe.tracedFile = ql::platform::FileState(*probe.tracedPath);
    if (!probe.tracedFile.Usable()) return;
    const ql::platform::LibraryHandle library = ql::platform::OpenLibraryUtf8(*probe.tracedPath);
    if (library == nullptr) return;
    probe.tracedMissingEntryPoints = MissingEntryPoints(library);
    ql::platform::CloseLibrary(library);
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

std::string Joined(const std::vector<std::string>& words, const char* separator) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : separator) + word;
    return text;
}

// What the registry source as a whole keeps from the module; empty when
// nothing does.
std::string RegistryFault(const EnvironmentReport& report) {
    const RegistryState& state = report.registryState;
    const std::string source =
        report.registry.isFile
            ? "the registry file " + report.registry.location + " (" + report.registry.how + ")"
            : "the registry " + report.registry.location;
    const std::string reason = state.reason.empty() ? "" : ": " + state.reason;
    if (!state.usable) {
        const std::string phrase = state.status == "cannot be read" ? state.status
                                   : state.status == "not found"    ? "is not there"
                                   : state.status == "wrong encoding"
                                       ? "is in an encoding the module does not read"
                                       : "is " + state.status;
        return source + " " + phrase + reason + "; the module reads it as an empty registry";
    }
    if (state.status == "other view") {
        return std::string("the keys are in the ") + kOtherRegistryView.name +
               " registry view only, which the " + kModuleRegistryView.name +
               " module does not read (a registration of a " + kOtherRegistryView.tree +
               " tree): to register this " + kModuleRegistryView.tree + " tree, " +
               RegisterCommand();
    }
    if (state.status == "no keys") {
        const std::string missing =
            report.registry.isFile ? source + " holds no key " + Utf8(kProductKey)
                                   : "registry key " + report.registry.location + " does not exist";
        return missing + ": nothing is registered; " + state.reason;
    }
    if (!state.skippedLines.empty()) {
        const RegistryState::Line& line = state.skippedLines.front();
        return "line " + std::to_string(line.number) + " of " + source +
               " does not parse, and the module skips it: " + line.text;
    }
    return "";
}

// What a registry value keeps from the discovery: a key or value missing,
// or too long for the module's read; empty when nothing does.
std::string ReadingFault(const EnvironmentReport& report, const LibraryProbe& probe,
                         const ValueReading& reading) {
    const std::string never = ", so library " + report.chosen + " is never loaded";
    if (!reading.keyExists) {
        return "registry key " + reading.key +
               " does not exist: the module stops looking for libraries there" + never +
               "; to register the tree, " + RegisterCommand();
    }
    if (!reading.text && reading.tooLongChars) {
        return "value " + reading.value + " of registry key " + reading.key + " has " +
               std::to_string(*reading.tooLongChars) + " characters; the module reads at most " +
               std::to_string(kFixedReadChars) + " for library " + probe.label + never;
    }
    if (!reading.text) {
        return "registry key " + reading.key + " has no value " + reading.value +
               ": the module stops looking for libraries there" + never;
    }
    return "";
}

// What the entry points that the chosen library lacks break.
std::string EntryPointFault(const std::string& library, const std::vector<std::string>& missing) {
    if (missing.size() == 1) {
        return library + " does not export " + missing.front() + ": " +
               WhatBreaksWithout(missing.front());
    }
    return library + " does not export " + std::to_string(missing.size()) + " of the " +
           std::to_string(std::size(ql::codegen::kEntryPoints)) +
           " entry points the module binds (" + Joined(missing, ", ") +
           "); what each breaks is in its row";
}

// What keeps the chosen library, once its path is read, from serving.
std::string LibraryFault(const EnvironmentReport& report, const LibraryProbe& chosen) {
    if (!chosen.installFolder.Usable()) {
        return "InstallPath " + *chosen.installPath +
               (chosen.installFolder.kind == ql::platform::PathState::Kind::kNotFound
                    ? " does not exist"
                    : " cannot be read") +
               (chosen.installFolder.reason.empty() ? "" : ": " + chosen.installFolder.reason);
    }
    if (chosen.file.kind == ql::platform::PathState::Kind::kNotFound) {
        return "CodeGeneratorName names " + chosen.readings.back().text.value_or("") +
               ", not found in " + chosen.folder;
    }
    if (!chosen.file.Usable()) return *chosen.path + " cannot be read: " + chosen.file.reason;
    if (!chosen.loaded) return *chosen.path + " does not load: " + chosen.loadError;
    if (!chosen.exportsObjectNew) return *chosen.path + " does not export ObjectNew";
    if (!chosen.exportsObjectDelete) return *chosen.path + " does not export ObjectDelete";
    if (chosen.tracedPath && !chosen.tracedFile.Usable()) {
        return "the tracer " + *chosen.path + " forwards to " + *chosen.tracedPath +
               (chosen.tracedFile.kind == ql::platform::PathState::Kind::kNotFound
                    ? ", not found"
                    : ", which cannot be read: " + chosen.tracedFile.reason);
    }
    const std::string library = "library " + report.chosen + " (" + *chosen.path + ")";
    if (!chosen.missingEntryPoints.empty())
        return EntryPointFault(library, chosen.missingEntryPoints);
    if (!chosen.tracedMissingEntryPoints.empty()) {
        return EntryPointFault("the library " + *chosen.tracedPath + " behind the tracer",
                               chosen.tracedMissingEntryPoints);
    }
    if (report.openResult && *report.openResult != 0) {
        return library + " answers Open with " + qltools::ResultName(*report.openResult) + " " +
               qltools::ResultHex(*report.openResult);
    }
    return "";
}

// The first thing that keeps the chosen library from serving, in the order
// of the discovery; empty when nothing does.
std::string FirstFault(const EnvironmentReport& report) {
    if (std::string fault = RegistryFault(report); !fault.empty()) return fault;
    for (const LibraryProbe& probe : report.libraries) {
        for (const ValueReading& reading : probe.readings) {
            if (std::string fault = ReadingFault(report, probe, reading); !fault.empty())
                return fault;
        }
        if (probe.label == report.chosen) break;
    }
    const LibraryProbe* chosen = Find(report, report.chosen);
    if (chosen == nullptr || !chosen->tried)
        return "library " + report.chosen + " is not registered";
    return LibraryFault(report, *chosen);
}

// The registry source as a whole: the file (Linux), then the key the
// discovery starts from, with the command that registers the code
// generators when it is missing.
RegistryState JudgeRegistry(const RegistrySource& registry) {
    RegistryState state = registry.isFile ? JudgeRegistryFile(registry.location) : RegistryState{};
    if (state.usable && !KeyExists(kProductKey) &&
        ql::platform::OtherRegistryViewHasKey(kProductKey)) {
        state.status = "other view";
        state.reason = std::string("the ") + kOtherRegistryView.name +
                       " view holds the keys, the " + kModuleRegistryView.name +
                       " view the module reads none; " + RegisterCommand();
    } else if (state.usable && !KeyExists(kProductKey)) {
        state.status = "no keys";
        state.reason = RegisterCommand();
    }
    return state;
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
    report.registryState = JudgeRegistry(registry);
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
