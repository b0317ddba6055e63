// The module's CPU class built in process, with the members that no host
// can reach set by the fuzz target: the extended file register sizes (0 in
// the object the module's factory builds) and the NOP code cache.
#ifndef QLCPU_FUZZ_FUZZCPU_H
#define QLCPU_FUZZ_FUZZCPU_H

#include <cstdint>

#include "cpu/QLCommunicationCPUKTR.h"

namespace qlfuzz {

class FuzzCpu : public QLCommunicationCPUKTR {
public:
    void SetExtendedFileRegister(int32_t blocks, int32_t points) {
        extendedFileRegisterBlocks_ = blocks;
        extendedFileRegisterPoints_ = points;
    }
    void EmptyNopCodeCache() { nopCodeCache_ = 0; }
};

// The factory of FuzzCpu objects for a Session; null when memory runs out.
QLCommunicationCPU* NewFuzzCpu();

inline FuzzCpu& AsFuzzCpu(QLCommunicationCPU* cpu) { return *static_cast<FuzzCpu*>(cpu); }

} // namespace qlfuzz

#endif
