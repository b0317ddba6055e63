// Linux: COM task memory is the C heap.
#include <cstdlib>

#include "platform/TaskMemory.h"

namespace ql::platform {

void FreeTaskMemory(void* memory) { std::free(memory); }

} // namespace ql::platform
