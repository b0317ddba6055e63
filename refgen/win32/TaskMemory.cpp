// Windows only: COM task memory; the CPU module frees it with CoTaskMemFree.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <objbase.h>

#include "refgen/TaskMemory.h"

namespace ql::refgen {

void* AllocateTaskMemory(std::size_t bytes) { return CoTaskMemAlloc(bytes); }

} // namespace ql::refgen
