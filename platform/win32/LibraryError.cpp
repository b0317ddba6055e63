// Windows: the thread's last error code.
#include "platform/DynamicLibrary.h"
#include "platform/win32/WindowsSupport.h"

namespace ql::platform {

std::string LastLibraryError() { return "error " + std::to_string(GetLastError()); }

} // namespace ql::platform
