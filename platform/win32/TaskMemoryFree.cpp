// Windows: CoTaskMemFree.
#include "platform/TaskMemory.h"
#include "platform/win32/WindowsSupport.h"

namespace ql::platform {

void FreeTaskMemory(void* memory) { CoTaskMemFree(memory); }

} // namespace ql::platform
