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
#include <iterator>
#include <string>
#include <vector>

#include "Commands.h"
#include "ConversionAxes.h"
#include "Doctor.h"
#include "Environment.h"
#include "ExitStatus.h"
#include "HostPlatform.h"
#include "Inputs.h"
#include "Module.h"
#include "Output.h"
#include "RegistryView.h"
#include "ResultCodes.h"
#include "Trace.h"
#include "VisibleText.h"
#include "platform/Host.h"
#include "platform/Registry.h"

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
    std::string variant = kCheckVariants[0].name;
    std::string convertType = std::to_string(kConvertTypes[0].type);
    CheckOptions check;
    ConvertOptions convert;
    int32_t radix = 10;
    std::vector<std::string> items;
};

// Fills the row of one item.
using RunItem = std::function<void(const CpuSession&, const std::string&, Row&)>;

// "a, b, c<last>d": the words in order.
std::string JoinedWords(const std::vector<std::string>& words, const char* last) {
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) joined += i + 1 < words.size() ? ", " : last;
        joined += words[i];
    }
    return joined;
}

std::vector<std::string> VariantNames() {
    std::vector<std::string> names;
    names.reserve(std::size(kCheckVariants));
    for (const CheckVariant& variant : kCheckVariants) names.push_back(variant.name);
    return names;
}

// The request types --type takes; with `exOnly` those DeviceConvertEX takes.
std::vector<std::string> ConvertTypeNames(bool exOnly) {
    std::vector<std::string> names;
    for (const ConvertType& type : kConvertTypes) {
        if (type.ex || !exOnly) names.push_back(std::to_string(type.type));
    }
    return names;
}

void DefineCheckOptions(CLI::App& command, CommandLine& line) {
    command.add_option("--variant", line.variant, JoinedWords(VariantNames(), " or "))
        ->check(CLI::IsMember(VariantNames()))
        ->default_str(kCheckVariants[0].name);
    command.add_option("--points", line.check.points, "points to access; -1 for no points check")
        ->default_str("-1");
    command.add_option("--detail", line.check.detail, "0: plain conversion; other: detail")
        ->default_str("0");
}

void DefineConvertOptions(CLI::App& command, CommandLine& line) {
    command
        .add_option("--type", line.convertType,
                    "request type: " + JoinedWords(ConvertTypeNames(false), " or ") + " (" +
                        JoinedWords(ConvertTypeNames(true), ", ") + " with --ex)")
        ->default_str(std::to_string(kConvertTypes[0].type));
    command.add_flag("--ex", line.convert.ex, "use DeviceConvertEX");
    command.add_option("--points", line.convert.points, "points to access; -1 for no points check")
        ->default_str("-1");
}

void DefineRadixOptions(CLI::App& command, CommandLine& line) {
    command.add_option("--radix", line.radix, "radix of the texts")->default_str("10");
}

const CheckVariant& VariantOf(const std::string& name) {
    for (const CheckVariant& variant : kCheckVariants) {
        if (variant.name == name) return variant;
    }
    throw UsageError("--variant: unknown: " + name);
}

const ConvertType* ConvertTypeNamed(const std::string& text) {
    const std::optional<uint32_t> number = ParseNumber(text);
    if (!number) return nullptr;
    for (const ConvertType& type : kConvertTypes) {
        if (type.type == *number) return &type;
    }
    return nullptr;
}

// The request type of --type, which DeviceConvertEX must take with --ex.
uint32_t ConvertTypeOf(const std::string& text, bool ex) {
    const ConvertType* type = ConvertTypeNamed(text);
    if (type == nullptr) {
        throw UsageError("--type: unknown request type " + text + "; the types are " +
                         JoinedWords(ConvertTypeNames(false), " and ") + " (" +
                         JoinedWords(ConvertTypeNames(true), " and ") + " with --ex)");
    }
    if (ex && !type->ex) {
        throw UsageError("--type: DeviceConvertEX takes the request types " +
                         JoinedWords(ConvertTypeNames(true), " and "));
    }
    return type->type;
}

RunItem CheckRunnerOf(const CommandLine& line) {
    CheckOptions options = line.check;
    options.variant = &VariantOf(line.variant);
    auto runner = std::make_shared<CheckRunner>(options);
    return [runner](const CpuSession& s, const std::string& item, Row& row) {
        runner->Run(s, item, row);
    };
}

RunItem ConvertRunnerOf(const CommandLine& line) {
    ConvertOptions options = line.convert;
    options.type = ConvertTypeOf(line.convertType, options.ex);
    auto runner = std::make_shared<ConvertRunner>(options);
    return [runner](const CpuSession& s, const std::string& item, Row& row) {
        runner->Run(s, item, row);
    };
}

RunItem TextRunnerOf(const CommandLine&) { return RunText; }
RunItem SizeRunnerOf(const CommandLine&) {
    auto runner = std::make_shared<SizeRunner>();
    return [runner](const CpuSession& s, const std::string& item, Row& row) {
        runner->Run(s, item, row);
    };
}

RunItem RadixRunnerOf(const CommandLine& line) {
    const int32_t radix = line.radix;
    return [radix](const CpuSession& s, const std::string& item, Row& row) {
        RunRadix(s, radix, item, row);
    };
}

// What a command runs: a row for each item, one row, or the report of the
// environment.
enum class Runs { kEachItem, kOnce, kEnvironmentReport };

// One command of qlhost: everything in which the commands differ. The
// order is the order of --help.
struct Command {
    const char* name;
    const char* help;
    Runs runs;
    const char* itemNoun;             // the items' name in --help (kEachItem)
    std::vector<std::string> columns; // the fields of its rows, in the table's order
    bool needsCodeGenerator;          // false: runs alike when the environment cannot serve
    void (*defineOptions)(CLI::App& command, CommandLine& line);
    RunItem (*runner)(const CommandLine& line);           // kEachItem
    void (*runOnce)(const CpuSession& session, Row& row); // kOnce
};

constexpr bool kNeedsCodeGenerator = true;
constexpr bool kAnswersAlone = false; // the module answers without a code generator

const std::vector<Command>& Commands() {
    // name, help, runs, items, columns,
    //   code generator, options, runner, run once
    // clang-format off
    static const std::vector<Command> kCommands = {
        {"check", "the check conversions", Runs::kEachItem, "designations",
         kCheckColumns,
         kNeedsCodeGenerator, &DefineCheckOptions, &CheckRunnerOf, nullptr},
        {"convert", "text to EdevCode (DeviceConvert)", Runs::kEachItem, "designations",
         ConvertColumns(),
         kNeedsCodeGenerator, &DefineConvertOptions, &ConvertRunnerOf, nullptr},
        {"text", "EdevCode (32 hexadecimal digits) back to text", Runs::kEachItem, "records",
         {column::kText},
         kNeedsCodeGenerator, nullptr, &TextRunnerOf, nullptr},
        {"size", "DeviceSizeCheckConvert", Runs::kEachItem, "designations",
         kSizeColumns,
         kNeedsCodeGenerator, nullptr, &SizeRunnerOf, nullptr},
        {"radix", "RadixConvert", Runs::kEachItem, "texts",
         {column::kRadix, column::kValue},
         kAnswersAlone, &DefineRadixOptions, &RadixRunnerOf, nullptr},
        {"nop", "GetNopCodeData", Runs::kOnce, nullptr,
         {column::kNopCode},
         kNeedsCodeGenerator, nullptr, nullptr, &RunNop},
        {"doctor", "the registry, the code generator libraries and the CPU code's library, as "
                   "the module finds them; ends with what to fix", Runs::kEnvironmentReport, nullptr,
         {},
         kNeedsCodeGenerator, nullptr, nullptr, nullptr},
    };
    // clang-format on
    return kCommands;
}

const Command& CommandNamed(const std::string& name) {
    for (const Command& command : Commands()) {
        if (name == command.name) return command;
    }
    throw std::logic_error("no command " + name);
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

    for (const Command& command : Commands()) {
        CLI::App* sub = app.add_subcommand(command.name, command.help);
        if (command.runs == Runs::kEachItem) {
            sub->add_option(command.itemNoun, line.items,
                            "items to run; without any, each line of standard input is one");
        }
        if (command.defineOptions != nullptr) command.defineOptions(*sub, line);
    }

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
    std::string how = ql::platform::kRegistryFileVariable;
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

// Calls `each` for every item, which `item` holds meanwhile: the
// arguments, or the lines of standard input without their line end (an
// empty line is an item too), read straight into it. `wait` is called
// before every read of standard input that may wait for it.
template <typename Each, typename Wait>
void ForEachItem(const std::vector<std::string>& items, std::string& item, Each each, Wait wait) {
    if (!items.empty()) {
        for (const std::string& argument : items) {
            item = argument;
            each();
        }
        return;
    }
    if (ql::platform::StandardInputIsTerminal()) {
        std::cerr << "qlhost: reading items from standard input, one per line; end with "
                  << ql::platform::kEndOfInputKeys << '\n';
    }
    const std::function<void()> beforeWaiting = wait;
    while (ql::platform::ReadStandardInputLine(&item, beforeWaiting)) {
        if (!item.empty() && item.back() == '\r') item.pop_back();
        each();
    }
}

std::unique_ptr<Output> OutputFor(const Command& command, const CommandLine& line) {
    if (line.host.json) return MakeJsonLinesOutput(std::cout);
    const bool streamed = command.runs == Runs::kEachItem && line.items.empty();
    return MakeTableOutput(std::cout, command.columns,
                           streamed ? TableLayout::kStreamed : TableLayout::kAligned);
}

// "check, convert, ... and nop": the commands the command line defines.
std::string CommandNames(const CLI::App& app) {
    const std::vector<const CLI::App*> commands =
        app.get_subcommands([](const CLI::App*) { return true; });
    std::vector<std::string> names(commands.size());
    std::transform(commands.begin(), commands.end(), names.begin(),
                   [](const CLI::App* command) { return command->get_name(); });
    return JoinedWords(names, " and ");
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

// Writes the command's rows: one for each item, or its one row. Whether
// every row succeeded.
bool WriteRows(const Command& command, const CommandLine& line, const CpuSession& session,
               const RunItem& run, const EnvironmentReport& environment, bool servable,
               TraceSession* trace) {
    std::unique_ptr<Output> output = OutputFor(command, line);
    bool allConverted = true;
    Row row;
    auto add = [&] {
        allConverted = allConverted && row.Succeeded();
        if (!servable) row.environmentFault = environment.fault;
        output->Add(row);
        if (trace != nullptr) {
            // The trace's lines and the rows stay in order on a shared
            // terminal.
            output->Flush();
            trace->Report(std::cerr, row.input ? qltools::Visible(*row.input) : row.command);
        }
    };
    if (command.runs == Runs::kOnce) {
        row.Start(command.name);
        command.runOnce(session, row);
        add();
    } else {
        const std::string& item = row.HeldInput();
        ForEachItem(
            line.items, row.HeldInput(),
            [&] {
                row.StartHeld(command.name);
                if (!RefuseItem(item, row)) run(session, item, row);
                add();
            },
            [&] { output->Flush(); });
    }
    output->Finish();
    return allConverted;
}

std::string ModulePathOf(const HostOptions& host) {
    return host.modulePath.empty() ? ExecutableDirectory() + kModuleFileName : host.modulePath;
}

int Run(const Command& command, const CommandLine& line) {
    const uint32_t cpuCode = CpuCodeOf(line.host);
    const std::vector<uint8_t> parameterList = ParameterListOf(line.host);
    const RunItem run = command.runs == Runs::kEachItem ? command.runner(line) : RunItem{};
    const bool doctor = command.runs == Runs::kEnvironmentReport;
    const RegistrySource registry = ArrangeRegistry(line.host);
    const EnvironmentReport environment = ProbeEnvironment(cpuCode, registry);
    std::unique_ptr<TraceSession> trace;
    if (line.host.trace && !doctor) {
        std::string reason;
        trace = TraceSession::Start(environment, &reason);
        if (!trace) {
            std::cerr << "qlhost: " << reason << '\n';
            return kExitEnvironment;
        }
    }
    const std::string modulePath = ModulePathOf(line.host);
    Module module;
    std::string error;
    const bool loaded = module.Load(modulePath, &error);
    CpuSession session(module.Api());
    const bool built = loaded && session.Open(cpuCode, parameterList);
    if (doctor) {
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
    const bool servable = !command.needsCodeGenerator || environment.canServe;
    if (!servable) std::cerr << "qlhost: " << EnvironmentWarning(environment) << '\n';
    const bool allConverted =
        WriteRows(command, line, session, run, environment, servable, trace.get());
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

// Parses the command line and runs the command: the exit status. Nothing
// escapes: the command line is defined inside the try, since defining it
// allocates too.
int Main(int argc, char** argv) {
    try {
        CLI::App app{"Runs the KTR CPU module's operations on device designations.", "qlhost"};
        CommandLine line;
        DefineCommandLine(app, line);
        std::vector<std::string> arguments = ql::platform::CommandLineArguments(argc, argv);
        std::vector<char*> argumentPointers;
        argumentPointers.reserve(arguments.size());
        for (std::string& argument : arguments) argumentPointers.push_back(argument.data());
        try {
            app.parse(static_cast<int>(argumentPointers.size()), argumentPointers.data());
        } catch (const CLI::ParseError& e) {
            if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
                // --help and --version: their text must have reached standard output too.
                const int status = app.exit(e);
                return StandardOutputWritten() ? status : kExitFailure;
            }
            std::cerr << "qlhost: " << UsageMessageOf(app, e)
                      << "\nRun 'qlhost --help' for usage.\n";
            return kExitUsage;
        }
        return Run(CommandNamed(app.get_subcommands().front()->get_name()), line);
    } catch (const UsageError& e) {
        std::cerr << "qlhost: " << e.what() << '\n';
        return kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "qlhost: " << e.what() << '\n';
        return kExitFailure;
    } catch (...) {
        std::cerr << "qlhost: an unknown failure\n";
        return kExitFailure;
    }
}

} // namespace
} // namespace qlhost

int main(int argc, char** argv) {
    const ql::platform::ConsoleCodePages saved = ql::platform::UseUtf8Console();
    const int status = qlhost::Main(argc, argv);
    ql::platform::RestoreConsole(saved);
    return status;
}
