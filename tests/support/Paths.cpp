// Where the test binaries and the fake code generators lie.
#include "platform/DynamicLibrary.h"
#include "platform/Host.h"
#include "support/TestSupport.h"
#include "support/TextEncoding.h"
#include "platform/TextCodec.h"

namespace qltest {

// Builds the tests' paths from the platform layer's own folder, separator and library suffix. An
// unknown executable folder becomes an empty string.
std::wstring ExecutableDirectory() {
    const std::optional<std::string> folder = ql::platform::ExecutableFolder();
    return folder ? ql::platform::WideFromUtf8(*folder) : std::wstring();
}

const wchar_t* PathSeparator() {
    // Static, so the returned pointer stays valid after the call.
    static const wchar_t separator[] = {ql::platform::kPathSeparator, L'\0'};
    return separator;
}

std::wstring LibraryFileName(const std::wstring& baseName) {
    return baseName + ql::platform::WideFromUtf8(ql::platform::kLibrarySuffix);
}

} // namespace qltest
