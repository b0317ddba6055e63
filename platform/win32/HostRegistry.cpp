// Windows: the module reads the live registry, in the view of its own
// architecture (platform/win32/Registry.cpp); a test of the other view.
#include "platform/win32/WindowsSupport.h"

#include "platform/Host.h"

namespace ql::platform {
namespace {

#if defined(_WIN64)
constexpr REGSAM kOtherViewFlag = KEY_WOW64_32KEY;
constexpr unsigned kViewBits = 64;
#else
constexpr REGSAM kOtherViewFlag = KEY_WOW64_64KEY;
constexpr unsigned kViewBits = 32;
#endif

} // namespace

const bool kRegistryIsFile = false;
const unsigned kModuleRegistryViewBits = kViewBits;

// On 32-bit Windows, with one view, the flag is ignored: the other view is
// the module's own, which the caller has found without the key.
bool OtherRegistryViewHasKey(const std::wstring& key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE | kOtherViewFlag,
                      &opened) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(opened);
    return true;
}

} // namespace ql::platform
