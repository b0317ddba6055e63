// Linux: dlopen with RTLD_NOLOAD, which finds a loaded library and loads none.
#include <dlfcn.h>

#include "platform/DynamicLibrary.h"
#include "platform/TextCodec.h"

namespace ql::platform {

bool IsLibraryResident(const std::wstring& path) {
    const auto utf8 = Utf8PathFromUnits(path);
    if (!utf8) return false;
    void* handle = dlopen(utf8->c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

} // namespace ql::platform
