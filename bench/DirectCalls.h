// The independent check of the baseline: for a few single designations,
// the code generator calls that the module makes written out by hand as
// direct calls, counted like every run. The records are set up once, ahead,
// as the baseline takes its records' setting up off; the zeroed text
// buffer of "ChangeEdevToTextcode" is zeroed for every call, as there.
// Module ÷ these calls must agree with module ÷ baseline.
#ifndef QLCPU_BENCH_DIRECTCALLS_H
#define QLCPU_BENCH_DIRECTCALLS_H

#include <cstdint>
#include <string>
#include <vector>

#include "GeneratorLibrary.h"
#include "Measurement.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

namespace qlbench {

struct DirectCase {
    std::string operation; // as in BenchCases.cpp
    std::string input;
    uint32_t calls; // the code generator calls it makes
    Run run;
};

// `cpu` is an opened object of the module, used to make the record that
// the EdevcodeToText case converts back.
std::vector<DirectCase> DirectCases(const GeneratorLibrary& library, CodegenHandle handle,
                                    QLCommunicationCPU* cpu);

} // namespace qlbench

#endif
