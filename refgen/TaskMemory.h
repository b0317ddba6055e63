// COM task memory, in which "ChangePToMcode" hands out its machine code:
// CoTaskMemAlloc on Windows, the C heap on Linux.
#ifndef QLCPU_REFGEN_TASKMEMORY_H
#define QLCPU_REFGEN_TASKMEMORY_H

#include <cstddef>

namespace ql::refgen {

// Null when memory runs out.
void* AllocateTaskMemory(std::size_t bytes);

} // namespace ql::refgen

#endif
