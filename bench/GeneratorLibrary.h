// A code generator library loaded by path, with every export of the code
// generator interface bound: what the recording code generator forwards to
// and what the benchmark's baseline replays against.
#ifndef QLCPU_BENCH_GENERATORLIBRARY_H
#define QLCPU_BENCH_GENERATORLIBRARY_H

#include "qlcpu_ktr/QLCodeGenerator.h"

namespace qlbench {

// One member for each entry point of the interface's list, of its name.
struct GeneratorLibrary {
#define QLBENCH_LIBRARY_MEMBER(name, slot, result, parameters) PFN_##name name = nullptr;
    QLCODEGEN_ENTRY_POINTS(QLBENCH_LIBRARY_MEMBER)
#undef QLBENCH_LIBRARY_MEMBER
};

// Loads the library (kept loaded for the process's life) and binds every
// export; a library that does not load or lacks one ends the process with
// a message naming it.
GeneratorLibrary LoadGeneratorLibrary(const char* path);

} // namespace qlbench

#endif
