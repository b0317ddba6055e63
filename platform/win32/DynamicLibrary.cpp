// Windows: LoadLibraryW, GetProcAddress, FreeLibrary.
#include "platform/DynamicLibrary.h"

#include "platform/TextCodec.h"
#include "platform/win32/WindowsSupport.h"

namespace ql::platform {

const wchar_t kPathSeparator = L'\\';

LibraryHandle OpenLibrary(const std::wstring& path) noexcept {
    // A zero inside the path would cut it short: no such file.
    if (path.find(L'\0') != std::wstring::npos) return nullptr;
    return static_cast<LibraryHandle>(LoadLibraryW(path.c_str()));
}

LibraryHandle OpenLibraryUtf8(const std::string& path) noexcept {
    try {
        return OpenLibrary(WideFromUtf8(path));
    } catch (...) {
        return nullptr;
    }
}

void* LibrarySymbol(LibraryHandle library, const char* name) noexcept {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(LibraryHandle library) noexcept { FreeLibrary(static_cast<HMODULE>(library)); }

} // namespace ql::platform
