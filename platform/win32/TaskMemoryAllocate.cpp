// Windows: CoTaskMemAlloc.
#include "platform/TaskMemory.h"
#include "platform/win32/WindowsSupport.h"

namespace ql::platform {

// The caller owns the block and returns it through FreeTaskMemory.
void* AllocateTaskMemory(std::size_t bytes) { return CoTaskMemAlloc(bytes); }

} // namespace ql::platform
