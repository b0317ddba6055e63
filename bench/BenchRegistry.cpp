/*
 * Writes temporary registry files that lead the module to a chosen code generator library, and
 * builds CPU objects from them. The path that WriteRegistryFor returns goes to CpuWithRegistry,
 * which puts it in an environment variable before it calls the factory. All paths are kept in one
 * list, which a single exit handler works through.
 */
#include "BenchRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "qlcpu_ktr/QLCPU_PLC_KTR.h"
#include "RegistryFileWriter.h"
#include "platform/Host.h"
#include "platform/Registry.h"

namespace qlbench {

namespace {

namespace fs = std::filesystem;

std::vector<std::string>& WrittenFiles() {
    static std::vector<std::string> files;
    return files;
}

void RemoveWrittenFiles() {
    for (const std::string& file : WrittenFiles()) std::remove(file.c_str());
}

} // namespace

std::string WriteRegistryFor(const std::string& libraryPath) {
    const fs::path library = libraryPath;
    // The module loads InstallPath + "CodeGenerator/" + name.
    const fs::path install = library.parent_path().parent_path();
    // The process id keeps concurrent runs apart, and the library's stem keeps apart the files of
    // one run.
    std::string path =
        (fs::temp_directory_path() / ("qlbench-" + std::to_string(ql::platform::ProcessId()) + "-" +
                                      library.stem().string() + ".reg"))
            .string();
    qltools::RegistryFileWriter registry("\n");
    registry.Key("SOFTWARE\\QUENDRAVIL\\Quorvalink\\CurrentVersion");
    registry.Text("InstallPath", install.string() + "/");
    for (const char* key : {"CodeGeneratorW", "CodeGeneratorWKTR", "CodeGeneratorWPQ"}) {
        registry.Key(std::string("SOFTWARE\\QUENDRAVIL\\Quorvalink\\") + key);
        registry.Text("CodeGeneratorName", library.filename().string());
    }
    std::ofstream file(path, std::ios::trunc);
    file << registry.Contents();
    file.close();
    // The test constructs the static list before the handler is registered, and exit undoes both
    // in reverse order, so the handler still finds the list alive.
    if (WrittenFiles().empty()) std::atexit(&RemoveWrittenFiles);
    WrittenFiles().push_back(path);
    return path;
}

QLCommunicationCPU* CpuWithRegistry(const std::string& registryFile) {
    // The module reads the registry file when the object is built.
    ql::platform::SetEnvironmentValue(ql::platform::kRegistryFileVariable, registryFile);
    QLCommunicationCPU* cpu = CommunicationCPUKTR();
    if (cpu == nullptr) {
        std::fprintf(stderr, "conversion_bench: the factory answered null with %s\n",
                     registryFile.c_str());
        std::exit(1);
    }
    return cpu;
}

} // namespace qlbench
