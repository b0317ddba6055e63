// Windows: where the test binaries and the fake code generators lie.
#include "support/TestSupport.h"

#include "platform/win32/WindowsSupport.h"

namespace qltest {

// Finds the folder of the running executable, its trailing backslash kept so that a name can be
// appended directly.
std::wstring ExecutableDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        // A length equal to the buffer size means the path was cut off, so the buffer doubles and
        // the call repeats; a failure gives 0 and ends the loop with an empty path.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(PathSeparator());
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

const wchar_t* PathSeparator() { return L"\\"; }

std::wstring LibraryFileName(const std::wstring& baseName) { return baseName + L".dll"; }

} // namespace qltest
