// A code generator library loaded by path, with every export of the code
// generator interface bound: what the recording code generator forwards to
// and what the benchmark's baseline replays against.
#ifndef QLCPU_BENCH_GENERATORLIBRARY_H
#define QLCPU_BENCH_GENERATORLIBRARY_H

#include "qlcpu_ktr/QLCodeGenerator.h"

namespace qlbench {

struct GeneratorLibrary {
    PFN_ObjectNew objectNew;
    PFN_ObjectDelete objectDelete;
    PFN_Open open;
    PFN_Close close;
    PFN_SetParameterBlock setParameterBlock;
    PFN_ChangePToMcode changePToMcode;
    PFN_ChangeTextToDevcode changeTextToDevcode;
    PFN_ChangeTextToEdevcode changeTextToEdevcode;
    PFN_ChangeEdevToTextcode changeEdevToTextcode;
    PFN_ChangeEDevListToMonitorSequence changeEDevListToMonitorSequence;
    PFN_CheckDeviceKind checkDeviceKind;
    PFN_CheckEDeviceKind checkEDeviceKind;
    PFN_CheckEDeviceKindDetail checkEDeviceKindDetail;
    PFN_CheckEDeviceRange checkEDeviceRange;
    PFN_ReadEDeviceRange readEDeviceRange;
};

// Loads the library (kept loaded for the process's life) and binds all
// fifteen exports; a library that does not load or lacks one ends the
// process with a message naming it.
GeneratorLibrary LoadGeneratorLibrary(const char* path);

} // namespace qlbench

#endif
