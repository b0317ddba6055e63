#include "GeneratorLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace qlbench {

namespace {

template <typename Function>
Function Bind(void* library, const char* path, const char* name) {
    void* address = dlsym(library, name);
    if (address == nullptr) {
        std::fprintf(stderr, "%s lacks %s\n", path, name);
        std::abort();
    }
    return reinterpret_cast<Function>(address);
}

} // namespace

GeneratorLibrary LoadGeneratorLibrary(const char* path) {
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
        std::abort();
    }
    GeneratorLibrary bound;
#define QLBENCH_BIND(name, slot, result, parameters)                                               \
    bound.name = Bind<PFN_##name>(library, path, #name);
    QLCODEGEN_ENTRY_POINTS(QLBENCH_BIND)
#undef QLBENCH_BIND
    return bound;
}

} // namespace qlbench
