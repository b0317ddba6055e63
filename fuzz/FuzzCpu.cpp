// The factory of the in-process CPU objects: see FuzzCpu.h.
#include "FuzzCpu.h"

#include <new>

namespace qlfuzz {

QLCommunicationCPU* NewFuzzCpu() {
    try {
        return new FuzzCpu;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace qlfuzz
