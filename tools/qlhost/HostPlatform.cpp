/*
 * Locates the host's folder, passes the registry file's name through an environment variable, and
 * turns a registry file check into the status and reason the environment report prints. Platform
 * differences hang on the constant kRegistryIsFile in ordinary branches, so both variants must
 * compile everywhere. The advice on registering depends on which files exist when it is asked for:
 * the installed tree's script first, then a registration file beside the host, then general
 * wording.
 */
#include "HostPlatform.h"

#include "RegistryView.h"
#include "platform/DynamicLibrary.h"
#include "platform/Host.h"
#include "platform/Registry.h"
#include "platform/RegistryFileCheck.h"

namespace qlhost {
namespace {

std::string Separator() { return std::string(1, static_cast<char>(ql::platform::kPathSeparator)); }

// The register script of an installed tree, from its bin folder.
std::string InstalledRegisterScript() {
    const std::string separator = Separator();
    // The folder already ends in a separator, so none goes before "..": /opt/q/bin/ gives
    // /opt/q/bin/../share/QLCPU_PLC_KTR/register.sh.
    return ExecutableDirectory() + ".." + separator + "share" + separator + "QLCPU_PLC_KTR" +
           separator + (ql::platform::kRegistryIsFile ? "register.sh" : "register.cmd");
}

// Linux: the registry file to name.
std::string RegisterFileCommand() {
    const std::string script = InstalledRegisterScript();
    if (ql::platform::FileExists(script)) return "run sh " + script;
    const std::string registration = ExecutableDirectory() + "QLRefCodeGen.reg";
    const std::string file = ql::platform::FileExists(registration)
                                 ? registration
                                 : "a registry file that registers the code generators";
    return std::string("name ") + file + " in " + ql::platform::kRegistryFileVariable +
           " or --registry";
}

// Windows: the registry file to import as administrator.
std::string RegisterLiveCommand() {
    const std::string script = InstalledRegisterScript();
    if (ql::platform::FileExists(script)) return "run " + script + " as administrator";
    const std::string registration = ExecutableDirectory() + "QLRefCodeGen.reg";
    // The import option belongs to the registry view the module reads; keys imported into the
    // other view would leave the module with none.
    if (ql::platform::FileExists(registration))
        return "import " + registration + " as administrator: reg import \"" + registration +
               "\" " + kModuleRegistryView.importOption;
    return std::string("run share\\QLCPU_PLC_KTR\\register.cmd of the installed tree as "
                       "administrator, or import its QLRefCodeGen.reg (reg import ... ") +
           kModuleRegistryView.importOption + ")";
}

} // namespace

const std::string kModuleFileName = std::string("QLCPU_PLC_KTR") + ql::platform::kLibrarySuffix;

std::string ExecutableDirectory() {
    return ql::platform::ExecutableFolder().value_or("." + Separator());
}

bool SupportsRegistryFile() { return ql::platform::kRegistryIsFile; }

// An empty value names no file: the module reads it as unset too.
std::optional<std::string> RegistryFileInEffect() {
    if (!ql::platform::kRegistryIsFile) return std::nullopt;
    return ql::platform::EnvironmentValue(ql::platform::kRegistryFileVariable);
}

// Changes the variable for this process, so only registry reads made afterwards can see the new
// path.
void UseRegistryFile(const std::string& path) {
    if (ql::platform::kRegistryIsFile)
        ql::platform::SetEnvironmentValue(ql::platform::kRegistryFileVariable, path);
}

RegistryState JudgeRegistryFile(const std::string& path) {
    using ql::platform::RegistryFileState;
    const ql::platform::RegistryFileReport report = ql::platform::CheckRegistryFile(path);
    RegistryState state;
    state.reason = report.state == RegistryFileState::kNotFound ? "" : report.detail;
    state.usable = report.state == RegistryFileState::kUsable;
    // RegistryFault in Environment.cpp compares some of these words literally and puts "is "
    // before the rest, so a rewording here needs a matching change there.
    switch (report.state) {
    case RegistryFileState::kNotFound: state.status = "not found"; break;
    case RegistryFileState::kUnreadable: state.status = "cannot be read"; break;
    case RegistryFileState::kEmpty: state.status = "empty"; break;
    case RegistryFileState::kWrongEncoding: state.status = "wrong encoding"; break;
    // For this state the detail is the file's first line, not a reason, so the text set above is
    // replaced by a full sentence.
    case RegistryFileState::kNotRegistryFile:
        state.status = "not a registry file";
        state.reason = "its first line is \"" + report.detail + "\", not \"" +
                       ql::platform::kRegistryFileHeader + "\"";
        break;
    // The default status stays; JudgeRegistry may still replace it when the product key is absent.
    case RegistryFileState::kUsable: break;
    }
    for (const auto& line : report.skippedLines)
        state.skippedLines.push_back({line.number, line.text});
    return state;
}

std::string RegisterCommand() {
    return ql::platform::kRegistryIsFile ? RegisterFileCommand() : RegisterLiveCommand();
}

} // namespace qlhost
