// COM task memory, in which code generators hand out machine code:
// CoTaskMemAlloc and CoTaskMemFree on Windows, the C heap on Linux.
//
// The two live in files of their own, so that a library links only the one
// it calls (the CPU module frees and never allocates).
#ifndef QLCPU_PLATFORM_TASKMEMORY_H
#define QLCPU_PLATFORM_TASKMEMORY_H

#include <cstddef>

namespace ql::platform {

// Null when memory runs out. Neither throws; they are not marked noexcept,
// so that a library written without the C++ runtime (the fake code
// generators) does not link its exception machinery for them.
void* AllocateTaskMemory(std::size_t bytes);
void FreeTaskMemory(void* memory);

} // namespace ql::platform

#endif
