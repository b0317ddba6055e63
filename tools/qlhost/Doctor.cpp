/*
 * Turns what was learnt of the module and its environment into doctor's report and exit status,
 * and into the warning the other commands give. ChecksOf gathers rows of three texts in a set
 * order: registry, module, libraries, the choice of library, Open. The rows then go to a table or
 * to JSON lines, with the verdict last. Nothing is probed here: the functions read a finished
 * ModuleCheck and EnvironmentReport, and a step that an earlier failure ruled out is left out or
 * gets a row that says so.
 */
#include "Doctor.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

#include "EntryPointUse.h"
#include "ExitStatus.h"
#include "ResultCodes.h"
#include "VisibleText.h"
#include "codegen/EntryPoints.h"
#include "platform/Host.h"

namespace qlhost {
namespace {

struct Check {
    std::string check;
    std::string status;
    std::string detail;
};

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

void AddModuleChecks(std::vector<Check>& checks, const ModuleCheck& module) {
    checks.push_back({"module", module.loaded ? "loaded" : "not loaded",
                      module.path + (module.loaded ? "" : ": " + module.error)});
    if (module.loaded) {
        checks.push_back({"factory", module.builtObject ? "ok" : "no object",
                          module.builtObject ? "CommunicationCPUKTR gives a CPU object"
                                             : "CommunicationCPUKTR answers null"});
    }
}

std::string PathStatus(const ql::platform::PathState& state, const char* usable,
                       const char* missing) {
    if (state.Usable()) return usable;
    return state.kind == ql::platform::PathState::Kind::kNotFound ? missing : "cannot be read";
}

std::string WithReason(const std::string& text, const std::string& reason) {
    return reason.empty() ? text : text + ": " + reason;
}

std::string LoadStatus(const LibraryProbe& probe) {
    if (probe.loaded) return "loaded";
    // Not loaded although the file is usable means that loading itself failed, so the usable case
    // is worded "does not load" here.
    return PathStatus(probe.file, "does not load", "not found");
}

std::string ReadingStatus(const ValueReading& reading) {
    // The order decides the word: without the key there is no value to judge, and a value counts
    // as too long only when no text was obtained.
    if (!reading.keyExists) return "no key";
    if (reading.text) return "ok";
    return reading.tooLongChars ? "too long" : "missing";
}

// One row for each entry point missing, with what it breaks.
void AddMissingEntryPoints(std::vector<Check>& checks, const std::string& label,
                           const std::vector<std::string>& missing) {
    const std::string prefix = label + " ";
    for (const std::string& entry : missing)
        checks.push_back({prefix + entry, "missing", WhatBreaksWithout(entry)});
}

void AddLibraryChecks(std::vector<Check>& checks, const LibraryProbe& probe) {
    const std::string library = "library " + probe.label;
    if (!probe.tried) {
        checks.push_back({library, "not tried", "an earlier key or value is missing"});
        return;
    }
    for (const ValueReading& reading : probe.readings) {
        checks.push_back({probe.label + " " + reading.value, ReadingStatus(reading),
                          reading.key + (reading.text ? " = " + *reading.text : "")});
        // A value can be read and still name a folder that is of no use: InstallPath then gets a
        // second row after its "ok" row.
        if (reading.text && reading.value == "InstallPath" && !probe.installFolder.Usable()) {
            const bool missing =
                probe.installFolder.kind == ql::platform::PathState::Kind::kNotFound;
            checks.push_back({probe.label + " InstallPath",
                              missing ? "no folder" : "cannot be read",
                              WithReason(*reading.text + (missing ? " does not exist" : ""),
                                         probe.installFolder.reason)});
        }
    }
    if (!probe.path) return;
    // One cause is given: none after a load, the loader's error when the file itself is usable,
    // else what is wrong with the file.
    const std::string reason = probe.loaded          ? ""
                               : probe.file.Usable() ? probe.loadError
                                                     : probe.file.reason;
    checks.push_back({library, LoadStatus(probe), WithReason(*probe.path, reason)});
    // The rows on objects and entry points describe what a loaded library exports, so without a
    // load the library's rows end here.
    if (!probe.loaded) return;
    std::vector<std::string> missing;
    if (!probe.exportsObjectNew) missing.emplace_back("ObjectNew");
    if (!probe.exportsObjectDelete) missing.emplace_back("ObjectDelete");
    checks.push_back({probe.label + " objects", missing.empty() ? "ok" : "missing",
                      missing.empty() ? "ObjectNew ObjectDelete"
                                      : "lacks " + Joined(missing) + ": the module unloads it"});
    if (probe.tracedPath) {
        checks.push_back({probe.label + " traced", PathStatus(probe.tracedFile, "ok", "not found"),
                          WithReason(*probe.tracedPath, probe.tracedFile.reason)});
        AddMissingEntryPoints(checks, probe.label + " traced", probe.tracedMissingEntryPoints);
    }
    checks.push_back({probe.label + " entry points",
                      std::to_string(probe.entryPoints.size()) + " of " +
                          std::to_string(std::size(ql::codegen::kEntryPoints)),
                      Joined(probe.entryPoints)});
    AddMissingEntryPoints(checks, probe.label, probe.missingEntryPoints);
}

// The registry source as a whole, and each line the module skips.
void AddRegistryChecks(std::vector<Check>& checks, const EnvironmentReport& report) {
    const RegistryState& state = report.registryState;
    checks.push_back(
        {"registry", state.status,
         WithReason(report.registry.location + " (" + report.registry.how + ")", state.reason)});
    for (const RegistryState::Line& line : state.skippedLines) {
        // The line is text as the registry source holds it: in its visible form a tab becomes \t,
        // and the row stays on one line.
        checks.push_back({"registry line " + std::to_string(line.number), "does not parse",
                          qltools::Visible(line.text)});
    }
}

std::vector<Check> ChecksOf(const ModuleCheck& module, const EnvironmentReport& report) {
    std::vector<Check> checks;
    AddRegistryChecks(checks, report);
    AddModuleChecks(checks, module);
    for (const LibraryProbe& probe : report.libraries) AddLibraryChecks(checks, probe);
    checks.push_back(
        {"choice", report.chosen,
         "CPU code " + qltools::ResultHex(report.cpuCode) + " selects library " + report.chosen});
    // openResult is empty when Open was not called; the row then names the library that is not
    // loaded instead of a code.
    checks.push_back({"Open",
                      report.openResult ? qltools::ResultName(*report.openResult) : "not called",
                      report.openResult ? qltools::ResultHex(*report.openResult)
                                        : "library " + report.chosen + " is not loaded"});
    return checks;
}

void WriteTable(std::ostream& out, const std::vector<Check>& checks) {
    // The widths start at the lengths of the headings, 5 for check and 6 for status, and grow to
    // the longest cell. No cell is then longer than its width, which keeps the unsigned
    // subtractions below from wrapping. With registry (8) as the longest check, the heading is
    // followed by 8 - 5 + 2 = 5 spaces.
    std::size_t checkWidth = 5;
    std::size_t statusWidth = 6;
    for (const Check& c : checks) {
        checkWidth = std::max(checkWidth, c.check.size());
        statusWidth = std::max(statusWidth, c.status.size());
    }
    auto line = [&](const std::string& a, const std::string& b, const std::string& c) {
        out << a << std::string(checkWidth - a.size() + 2, ' ') << b
            << std::string(statusWidth - b.size() + 2, ' ') << c << '\n';
    };
    line("check", "status", "detail");
    for (const Check& c : checks) line(c.check, c.status, c.detail);
}

void WriteJson(std::ostream& out, const std::vector<Check>& checks) {
    for (const Check& c : checks) {
        nlohmann::ordered_json line;
        line["command"] = "doctor";
        line["check"] = c.check;
        line["status"] = c.status;
        line["detail"] = c.detail;
        // An indent of -1 keeps the object on one line. Paths and error texts may hold bytes that
        // are not UTF-8, on which dump throws by default; with replace it writes U+FFFD for them.
        out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    }
}

} // namespace

int WriteDoctorReport(std::ostream& out, bool json, const ModuleCheck& module,
                      const EnvironmentReport& report) {
    const bool moduleUsable = module.loaded && module.builtObject;
    const bool serves = moduleUsable && report.canServe;
    // The first fault in the chain gives the verdict: the report's own counts only once the module
    // is loaded and has built its object.
    const std::string verdict = !module.loaded ? "the module cannot be loaded: " + module.error
                                : !module.builtObject ? "the module's factory gives no CPU object"
                                                      : report.verdict;
    std::vector<Check> checks = ChecksOf(module, report);
    if (json) {
        checks.push_back({"verdict", serves ? "ok" : "fix", verdict});
        WriteJson(out, checks);
    } else {
        WriteTable(out, checks);
        out << (serves ? "ok: " : "fix: ") << verdict << '\n';
    }
    // These tests run in the same order as the verdict's, so the status and the text name the same
    // fault; canServe alone does not give success.
    if (!module.loaded) return kExitNoModule;
    if (!module.builtObject) return kExitNoObject;
    return serves ? kExitSuccess : kExitEnvironment;
}

std::string EnvironmentWarning(const EnvironmentReport& report) {
    if (report.canServe) return "";
    const std::string code = qltools::ResultHex(report.cpuCode);
    // Whether Open was called picks the wording: with a result it is the CPU code that is not
    // served, without one there was no open library to ask.
    const std::string what = report.openResult
                                 ? "CPU code " + code + " is not served"
                                 : "no code generator library is open for CPU code " + code;
    return "warning: " + what + ": " + report.fault + " (registry " + report.registry.location +
           "; run qlhost doctor)";
}

} // namespace qlhost
