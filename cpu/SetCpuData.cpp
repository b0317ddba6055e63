// SetCpuData: the handshake that answers each known selector with its own
// fixed byte pattern.
#include <cstring>

#include "cpu/QLCommunicationCPU.h"

namespace {

constexpr bool PatternsFitInBlock() {
    for (const SetCpuDataPattern& pattern : kSetCpuDataPatterns) {
        if (pattern.Length > sizeof pattern.Bytes ||
            pattern.Offset + pattern.Length > kSetCpuDataBlockSize) {
            return false;
        }
    }
    return true;
}
static_assert(PatternsFitInBlock(), "every pattern lies within the answer block");

} // namespace

// The bytes a pattern does not name keep what the caller put there; an
// unknown selector writes nothing.
uint32_t QLCommunicationCPU::SetCpuData(uint32_t selector, uint8_t* answer) {
    for (const SetCpuDataPattern& pattern : kSetCpuDataPatterns) {
        if (pattern.Selector == selector) {
            std::memcpy(answer + pattern.Offset, pattern.Bytes, pattern.Length);
            break;
        }
    }
    return QL_OK;
}
