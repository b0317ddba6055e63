// qlhost: a command-line host of the KTR CPU module. It loads the module by
// path as the middleware does, builds a CPU object, opens it for a CPU code
// with a parameter list, and runs one of the module's operations on each
// item given as an argument, or on each line of standard input when no item
// is given (one row per line, written as it is ready).
//
// Exit status: see ExitStatus.h (0 every item converted, 1 an item failed
// or standard output could not be written, 2 a usage error; 69, 70 and 78
// for a module, factory or environment that cannot serve).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "Doctor.h"
#include "Environment.h"
#include "ExitStatus.h"
#include "HostPlatform.h"
#include "Inputs.h"
#include "Module.h"
#include "Output.h"
#include "RegistryView.h"
#include "ResultCodes.h"
#include "TextCodec.h"
#include "Trace.h"

namespace qlhost {
namespace {

constexpr const char* kDefaultCpuCode = "0x210";
constexpr const char* kDefaultRegistryFileName = "QLRefCodeGen.reg";
// Where an installed tree keeps the registry file, seen from bin/.
constexpr const char* kInstalledRegistryFolder = "../share/QLCPU_PLC_KTR/";

class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct HostOptions {
    std::string modulePath;
    std::string registryFile;
    std::string cpuCode = kDefaultCpuCode;
    std::vector<std::string> parameters;
    bool json = false;
    bool trace = false;
};

struct CommandLine {
    HostOptions host;
    std::string variant = "plain";
    std::string convertType = "0";
    CheckOptions check;
    ConvertOptions convert;
    int32_t radix = 10;
    std::vector<std::string> items;
};

using RunItem = std::function<Row(const CpuSession&, const std::string&)>;

const std::vector<std::pair<std::string, CheckVariant>> kVariants = {
    {"plain", CheckVariant::kPlain},
    {"ex", CheckVariant::kEx},
    {"norange", CheckVariant::kNoRangeCheck},
    {"norange-ex", CheckVariant::kNoRangeCheckEx},
};

CLI::App* AddItemCommand(CLI::App& app, CommandLine& line, const std::string& name,
                         const std::string& description, const std::string& itemName) {
    CLI::App* command = app.add_subcommand(name, description);
    command->add_option(itemName, line.items,
                        "items to run; without any, each line of standard input is one");
    return command;
}

void DefineCommandLine(CLI::App& app, CommandLine& line) {
    app.fallthrough();
    app.require_subcommand(1);
    app.add_option("-m,--module", line.host.modulePath,
                   std::string("the module to load (default: ") + kModuleFileName +
                       " next to qlhost)");
    app.add_option("-r,--registry", line.host.registryFile,
                   std::string("Linux: the registry file for the module (default: "
                               "$QUORVALINK_REGISTRY, else ") +
                       kDefaultRegistryFileName + " next to qlhost or in " +
                       kInstalledRegistryFolder + ")")
        ->check(CLI::ExistingFile);
    app.add_option("-c,--cpu", line.host.cpuCode,
                   "CPU code for DeviceCheckTableMake2, decimal or 0x hexadecimal")
        ->default_str(kDefaultCpuCode);
    app.add_option("-p,--parameter", line.host.parameters,
                   "a parameter entry CODE[:WORD,...] of the parameter list (repeatable)");
    app.add_flag("-j,--json", line.host.json, "JSON lines instead of a table");
    app.add_flag(
        "-t,--trace", line.host.trace,
        "show under each item the code generator calls the module made for it (on standard error; "
        "Windows: import QLTraceCodeGen.reg once first, see qlhost(1))");

    CLI::App* check = AddItemCommand(app, line, "check", "the check conversions", "designations");
    check->add_option("--variant", line.variant, "plain, ex, norange or norange-ex")
        ->check(CLI::IsMember({"plain", "ex", "norange", "norange-ex"}))
        ->default_str("plain");
    check->add_option("--points", line.check.points, "points to access; -1 for no points check")
        ->default_str("-1");
    check->add_option("--detail", line.check.detail, "0: plain conversion; other: detail")
        ->default_str("0");

    CLI::App* convert =
        AddItemCommand(app, line, "convert", "text to EdevCode (DeviceConvert)", "designations");
    convert
        ->add_option("--type", line.convertType, "request type: 0, 1, 10 or 11 (0, 10 with --ex)")
        ->default_str("0");
    convert->add_flag("--ex", line.convert.ex, "use DeviceConvertEX");
    convert->add_option("--points", line.convert.points, "points to access; -1 for no points check")
        ->default_str("-1");

    AddItemCommand(app, line, "text", "EdevCode (32 hexadecimal digits) back to text", "records");
    AddItemCommand(app, line, "size", "DeviceSizeCheckConvert", "designations");
    CLI::App* radix = AddItemCommand(app, line, "radix", "RadixConvert", "texts");
    radix->add_option("--radix", line.radix, "radix of the texts")->default_str("10");
    app.add_subcommand("nop", "GetNopCodeData");
    app.add_subcommand("doctor",
                       "the registry, the code generator libraries and the CPU code's library, "
                       "as the module finds them; ends with what to fix");

    app.set_version_flag("--version", std::string("qlhost ") + QLHOST_VERSION,
                         "print the version and exit");
    app.footer(
        "Examples:\n"
        "  qlhost check D100 X20 'U3\\G10'\n"
        "  qlhost check --variant ex --points 4 X17\n"
        "  qlhost --json convert D100 | jq .record\n"
        "  printf 'D100\\nW1F\\n' | qlhost size\n"
        "  qlhost doctor --cpu 0x210\n"
        "  qlhost check -- -D100            (-- ends the options)\n"
        "Output: a table, or with --json one JSON object per item. Exit status: 0 when every\n"
        "item converted, 1 when one failed or the output could not be written, 2 for a\n"
        "usage error, 69 when the module cannot be loaded, 70 when its factory gives no CPU\n"
        "object, 78 when the environment cannot serve the CPU code (doctor: 0 when it can).\n"
        "See also qlhost(1).");
}

// The options that CLI11 cannot check alone.
uint32_t CpuCodeOf(const HostOptions& host) {
    const std::optional<uint32_t> code = ParseNumber(host.cpuCode);
    if (!code) throw UsageError("--cpu: not a number: " + host.cpuCode);
    return *code;
}

std::vector<uint8_t> ParameterListOf(const HostOptions& host) {
    std::vector<std::vector<uint16_t>> entries;
    for (const std::string& text : host.parameters) {
        std::optional<std::vector<uint16_t>> entry = ParseParameterEntry(text);
        if (!entry)
            throw UsageError("--parameter: not CODE[:WORD,...] with 16-bit numbers: " + text);
        entries.push_back(std::move(*entry));
    }
    return BuildParameterList(entries);
}

CheckVariant VariantOf(const std::string& name) {
    for (const auto& [variantName, variant] : kVariants) {
        if (variantName == name) return variant;
    }
    throw UsageError("--variant: unknown: " + name);
}

const std::vector<uint32_t> kConvertTypes = {kConvertTextToEdevcode, kConvertTextToEdevcodeDetail,
                                             kConvertTextToEdevcodeNoRangeCheck,
                                             kConvertTextToEdevcodeDetailNoRangeCheck};

uint32_t ConvertTypeOf(const std::string& text) {
    const std::optional<uint32_t> type = ParseNumber(text);
    if (!type ||
        std::find(kConvertTypes.begin(), kConvertTypes.end(), *type) == kConvertTypes.end()) {
        throw UsageError("--type: unknown request type " + text +
                         "; the types are 0, 1, 10 and 11 (0 and 10 with --ex)");
    }
    return *type;
}

void CheckConvertType(const ConvertOptions& convert) {
    if (convert.ex && convert.type != kConvertTextToEdevcode &&
        convert.type != kConvertTextToEdevcodeNoRangeCheck) {
        throw UsageError("--type: DeviceConvertEX takes the request types 0 and 10");
    }
}

// The registry the module will read: on Linux the file named by --registry,
// else by QUORVALINK_REGISTRY, else the one next to qlhost (a build tree),
// else the one of the installed tree. Windows: the live registry.
RegistrySource ArrangeRegistry(const HostOptions& host) {
    if (!SupportsRegistryFile()) {
        if (!host.registryFile.empty()) {
            throw UsageError("--registry: the module reads the Windows registry; import the file "
                             "with \"reg import\"");
        }
        return {"HKEY_LOCAL_MACHINE\\SOFTWARE\\QUENDRAVIL\\Quorvalink",
                std::string("Windows registry, ") + kModuleRegistryView.name +
                    " view: the module's",
                false};
    }
    std::string how = "QUORVALINK_REGISTRY";
    if (!host.registryFile.empty()) {
        UseRegistryFile(host.registryFile);
        how = "--registry";
    } else if (!RegistryFileInEffect()) {
        const std::string beside = ExecutableDirectory() + kDefaultRegistryFileName;
        const std::string installed =
            ExecutableDirectory() + kInstalledRegistryFolder + kDefaultRegistryFileName;
        const bool useInstalled =
            !std::filesystem::exists(beside) && std::filesystem::exists(installed);
        UseRegistryFile(useInstalled ? installed : beside);
        how = useInstalled ? "installed tree" : "beside qlhost";
    }
    return {*RegistryFileInEffect(), how, true};
}

RunItem RunnerOf(const std::string& command, const CommandLine& line) {
    if (command == "check") {
        CheckOptions options = line.check;
        options.variant = VariantOf(line.variant);
        return [options](const CpuSession& s, const std::string& item) {
            return RunCheck(s, options, item);
        };
    }
    if (command == "convert") {
        ConvertOptions options = line.convert;
        options.type = ConvertTypeOf(line.convertType);
        CheckConvertType(options);
        return [options](const CpuSession& s, const std::string& item) {
            return RunConvert(s, options, item);
        };
    }
    if (command == "text") return RunText;
    if (command == "size") return RunSize;
    const int32_t radix = line.radix;
    return
        [radix](const CpuSession& s, const std::string& item) { return RunRadix(s, radix, item); };
}

// Calls `each` for every item: the arguments, or the lines of standard
// input without their line end (an empty line is an item too). `wait` is
// called before every read of standard input that may wait for it.
void ForEachItem(const std::vector<std::string>& items,
                 const std::function<void(const std::string&)>& each,
                 const std::function<void()>& wait) {
    if (!items.empty()) {
        for (const std::string& item : items) each(item);
        return;
    }
    if (StandardInputIsTerminal()) {
        std::cerr << "qlhost: reading items from standard input, one per line; end with "
                  << kEndOfInputKeys << '\n';
    }
    std::string line;
    for (;;) {
        if (!StandardInputLineReady()) wait();
        if (!ReadStandardInputLine(&line)) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        each(line);
    }
}

std::unique_ptr<Output> OutputFor(const std::string& command, const CommandLine& line) {
    if (line.host.json) return MakeJsonLinesOutput(std::cout);
    const bool streamed = command != "nop" && line.items.empty();
    return MakeTableOutput(std::cout, FieldColumnsOf(command),
                           streamed ? TableLayout::kStreamed : TableLayout::kAligned);
}

// "check, convert, ... and nop": the commands the command line defines.
std::string CommandNames(const CLI::App& app) {
    const std::vector<const CLI::App*> commands =
        app.get_subcommands([](const CLI::App*) { return true; });
    std::string names;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (i > 0) names += i + 1 < commands.size() ? ", " : " and ";
        names += commands[i]->get_name();
    }
    return names;
}

// The message of a command-line error, as the user should read it: what
// was not understood, named.
std::string UsageMessageOf(const CLI::App& app, const CLI::ParseError& error) {
    const std::vector<std::string> extras = app.remaining(true);
    if (!extras.empty()) {
        const std::string& first = extras.front();
        const bool option = first.size() > 1 && first[0] == '-';
        return (option ? "unknown option: " : "unknown command: ") + first;
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr &&
        app.get_subcommands().empty()) {
        return "no command given; the commands are " + CommandNames(app);
    }
    return error.what();
}

int Run(const std::string& command, const CommandLine& line) {
    const uint32_t cpuCode = CpuCodeOf(line.host);
    const std::vector<uint8_t> parameterList = ParameterListOf(line.host);
    const bool itemless = command == "nop" || command == "doctor";
    const RunItem run = itemless ? RunItem{} : RunnerOf(command, line);
    const RegistrySource registry = ArrangeRegistry(line.host);
    const EnvironmentReport environment = ProbeEnvironment(cpuCode, registry);
    std::unique_ptr<TraceSession> trace;
    if (line.host.trace && command != "doctor") {
        std::string reason;
        trace = TraceSession::Start(environment, &reason);
        if (!trace) {
            std::cerr << "qlhost: " << reason << '\n';
            return kExitEnvironment;
        }
    }
    const std::string modulePath = line.host.modulePath.empty()
                                       ? ExecutableDirectory() + kModuleFileName
                                       : line.host.modulePath;

    Module module;
    std::string error;
    const bool loaded = module.Load(modulePath, &error);
    CpuSession session(module.Api());
    const bool built = loaded && session.Open(cpuCode, parameterList);
    if (command == "doctor") {
        const int status = WriteDoctorReport(
            std::cout, line.host.json, ModuleCheck{modulePath, loaded, error, built}, environment);
        FlushOrThrow(std::cout);
        return status;
    }
    if (!loaded) {
        std::cerr << "qlhost: cannot load the module " << modulePath << ": " << error << '\n';
        return kExitNoModule;
    }
    if (!built) {
        std::cerr << "qlhost: the module built no CPU object\n";
        return kExitNoObject;
    }
    if (trace) trace->Report(std::cerr, "the CPU object built and opened");
    const bool servable = command == "radix" || environment.canServe;
    if (!servable) std::cerr << "qlhost: " << EnvironmentWarning(environment) << '\n';

    std::unique_ptr<Output> output = OutputFor(command, line);
    bool allConverted = true;
    auto add = [&](Row row) {
        allConverted = allConverted && row.Succeeded();
        if (!servable) row.environmentFault = environment.fault;
        output->Add(row);
        if (trace) {
            // The trace's lines and the rows stay in order on a shared
            // terminal.
            output->Flush();
            trace->Report(std::cerr, row.input ? Visible(*row.input) : row.command);
        }
    };
    if (command == "nop") {
        add(RunNop(session));
    } else {
        ForEachItem(
            line.items,
            [&](const std::string& item) {
                const std::optional<Row> refused = RefusedItem(command, item);
                add(refused ? *refused : run(session, item));
            },
            [&] { output->Flush(); });
    }
    output->Finish();
    if (!servable) return kExitEnvironment;
    return allConverted ? kExitSuccess : kExitFailure;
}

// Whether everything written to standard output reached it; false after
// saying why on standard error.
bool StandardOutputWritten() {
    try {
        FlushOrThrow(std::cout);
        return true;
    } catch (const WriteError& e) {
        std::cerr << "qlhost: " << e.what() << '\n';
        return false;
    }
}

// Parses the command line and runs the command: the exit status.
int Main(int argc, char** argv) {
    CLI::App app{"Runs the KTR CPU module's operations on device designations.", "qlhost"};
    CommandLine line;
    DefineCommandLine(app, line);
    std::vector<std::string> arguments = CommandLineArguments(argc, argv);
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments) argumentPointers.push_back(argument.data());
    try {
        app.parse(static_cast<int>(argumentPointers.size()), argumentPointers.data());
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            // --help and --version: their text must have reached standard output too.
            const int status = app.exit(e);
            return StandardOutputWritten() ? status : kExitFailure;
        }
        std::cerr << "qlhost: " << UsageMessageOf(app, e) << "\nRun 'qlhost --help' for usage.\n";
        return kExitUsage;
    }
    try {
        return Run(app.get_subcommands().front()->get_name(), line);
    } catch (const UsageError& e) {
        std::cerr << "qlhost: " << e.what() << '\n';
        return kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "qlhost: " << e.what() << '\n';
        return kExitFailure;
    }
}

} // namespace
} // namespace qlhost

int main(int argc, char** argv) {
    const qlhost::ConsoleCodePages saved = qlhost::UseUtf8Console();
    const int status = qlhost::Main(argc, argv);
    qlhost::RestoreConsole(saved);
    return status;
}
