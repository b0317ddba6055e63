// Where the test binaries and the fake code generators lie.
#include "support/TestSupport.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>

#include <climits>
#endif

#include "support/TextEncoding.h"

namespace qltest {

std::wstring ExecutableDirectory() {
#if defined(_WIN32)
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
#else
    std::string bytes(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", &bytes[0], bytes.size());
    bytes.resize(length > 0 ? static_cast<size_t>(length) : 0);
    const std::wstring path = FromUtf8(bytes);
#endif
    const size_t slash = path.find_last_of(PathSeparator());
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

const wchar_t* PathSeparator() {
#if defined(_WIN32)
    return L"\\";
#else
    return L"/";
#endif
}

std::wstring LibraryFileName(const std::wstring& baseName) {
#if defined(_WIN32)
    return baseName + L".dll";
#else
    return baseName + L".so";
#endif
}

}  // namespace qltest
