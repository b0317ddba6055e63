// The registry files that the benchmark's CPU objects are built with: one
// that registers a code generator library of bin/CodeGenerator/ under the
// three keys, written to a temporary file and removed at exit.
#ifndef QLCPU_BENCH_BENCHREGISTRY_H
#define QLCPU_BENCH_BENCHREGISTRY_H

#include <string>

#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

namespace qlbench {

// Writes a registry file naming `libraryPath` (a file in a folder
// "CodeGenerator") for library W, WKTR and WPQ; returns its path.
std::string WriteRegistryFor(const std::string& libraryPath);

// A CPU object of the module built with this registry file, not yet
// opened. Ends the process if the factory answers null.
QLCommunicationCPU* CpuWithRegistry(const std::string& registryFile);

} // namespace qlbench

#endif
