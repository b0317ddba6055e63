// Linux: where the test binaries and the fake code generators lie.
#include "support/TestSupport.h"

#include <unistd.h>

#include <climits>

#include "support/TextEncoding.h"

namespace qltest {

// Finds the folder of the running executable through /proc/self/exe, and gives the Linux separator
// and library suffix.
std::wstring ExecutableDirectory() {
    std::string bytes(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", &bytes[0], bytes.size());
    // readlink writes no terminating null, so its result sets the length; a failure (-1) leaves an
    // empty path.
    bytes.resize(length > 0 ? static_cast<size_t>(length) : 0);
    const std::wstring path = FromUtf8(bytes);
    const size_t slash = path.find_last_of(PathSeparator());
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

const wchar_t* PathSeparator() { return L"/"; }

std::wstring LibraryFileName(const std::wstring& baseName) { return baseName + L".so"; }

} // namespace qltest
