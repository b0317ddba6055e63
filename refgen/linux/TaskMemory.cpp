// Linux only: COM task memory is the C heap; the CPU module frees it with
// free().
#include "refgen/TaskMemory.h"

#include <cstdlib>

namespace ql::refgen {

void* AllocateTaskMemory(std::size_t bytes) { return std::malloc(bytes); }

} // namespace ql::refgen
