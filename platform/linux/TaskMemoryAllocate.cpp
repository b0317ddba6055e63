// Linux: COM task memory is the C heap.
#include <cstdlib>

#include "platform/TaskMemory.h"

namespace ql::platform {

void* AllocateTaskMemory(std::size_t bytes) { return std::malloc(bytes); }

} // namespace ql::platform
