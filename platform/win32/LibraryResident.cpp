// Windows: GetModuleHandleW, which finds a loaded library and loads none.
#include "platform/DynamicLibrary.h"
#include "platform/win32/WindowsSupport.h"

namespace ql::platform {

bool IsLibraryResident(const std::wstring& path) {
    return GetModuleHandleW(path.c_str()) != nullptr;
}

} // namespace ql::platform
