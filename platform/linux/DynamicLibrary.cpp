// Linux: dlopen(RTLD_NOW | RTLD_LOCAL) of the path's UTF-8 form.
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

#include "platform/TextCodec.h"

namespace ql::platform {

const wchar_t kPathSeparator = L'/';

LibraryHandle OpenLibraryUtf8(const std::string& path) noexcept {
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

LibraryHandle OpenLibrary(const std::wstring& path) noexcept {
    try {
        const auto utf8 = Utf8PathFromUnits(path);
        // An empty path would name the program itself.
        return utf8 && !utf8->empty() ? OpenLibraryUtf8(*utf8) : nullptr;
    } catch (...) { // memory ran out
        return nullptr;
    }
}

void* LibrarySymbol(LibraryHandle library, const char* name) noexcept {
    return dlsym(library, name);
}
void CloseLibrary(LibraryHandle library) noexcept { dlclose(library); }

} // namespace ql::platform
