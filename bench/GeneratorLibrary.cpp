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
    return GeneratorLibrary{
        Bind<PFN_ObjectNew>(library, path, "ObjectNew"),
        Bind<PFN_ObjectDelete>(library, path, "ObjectDelete"),
        Bind<PFN_Open>(library, path, "Open"),
        Bind<PFN_Close>(library, path, "Close"),
        Bind<PFN_SetParameterBlock>(library, path, "SetParameterBlock"),
        Bind<PFN_ChangePToMcode>(library, path, "ChangePToMcode"),
        Bind<PFN_ChangeTextToDevcode>(library, path, "ChangeTextToDevcode"),
        Bind<PFN_ChangeTextToEdevcode>(library, path, "ChangeTextToEdevcode"),
        Bind<PFN_ChangeEdevToTextcode>(library, path, "ChangeEdevToTextcode"),
        Bind<PFN_ChangeEDevListToMonitorSequence>(library, path, "ChangeEDevListToMonitorSequence"),
        Bind<PFN_CheckDeviceKind>(library, path, "CheckDeviceKind"),
        Bind<PFN_CheckEDeviceKind>(library, path, "CheckEDeviceKind"),
        Bind<PFN_CheckEDeviceKindDetail>(library, path, "CheckEDeviceKindDetail"),
        Bind<PFN_CheckEDeviceRange>(library, path, "CheckEDeviceRange"),
        Bind<PFN_ReadEDeviceRange>(library, path, "ReadEDeviceRange"),
    };
}

} // namespace qlbench
