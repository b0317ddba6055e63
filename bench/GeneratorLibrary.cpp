/*
 * Opens a code generator library and fills a table of function pointers from its exports, ending
 * the process at the first failure, so a returned table has no null member.
 */
#include "GeneratorLibrary.h"

#include <cstdio>
#include <cstdlib>

#include "platform/DynamicLibrary.h"

namespace qlbench {

namespace {

template <typename Function>
Function Bind(ql::platform::LibraryHandle library, const char* path, const char* name) {
    void* address = ql::platform::LibrarySymbol(library, name);
    if (address == nullptr) {
        std::fprintf(stderr, "%s lacks %s\n", path, name);
        std::abort();
    }
    return reinterpret_cast<Function>(address);
}

} // namespace

GeneratorLibrary LoadGeneratorLibrary(const char* path) {
    const ql::platform::LibraryHandle library = ql::platform::OpenLibraryUtf8(path);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", path,
                     ql::platform::LastLibraryError().c_str());
        std::abort();
    }
    GeneratorLibrary bound;
// Expands once for each entry of the interface's list: the stringized name is the export looked up
// and PFN_ plus the name its pointer type.
#define QLBENCH_BIND(name, slot, result, parameters)                                               \
    bound.name = Bind<PFN_##name>(library, path, #name);
    QLCODEGEN_ENTRY_POINTS(QLBENCH_BIND)
#undef QLBENCH_BIND
    return bound;
}

} // namespace qlbench
