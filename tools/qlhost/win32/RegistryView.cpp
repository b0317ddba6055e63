// Windows: the module's view is that of qlhost's own architecture.
#include "RegistryView.h"

#include "platform/win32/WindowsSupport.h"

namespace qlhost {
namespace {

constexpr RegistryView k64BitView = {"64-bit", "/reg:64", "win64"};
constexpr RegistryView k32BitView = {"32-bit", "/reg:32", "win32"};

#if defined(_WIN64)
constexpr REGSAM kOtherViewFlag = KEY_WOW64_32KEY;
#else
constexpr REGSAM kOtherViewFlag = KEY_WOW64_64KEY;
#endif

} // namespace

#if defined(_WIN64)
const RegistryView kModuleRegistryView = k64BitView;
const RegistryView kOtherRegistryView = k32BitView;
#else
const RegistryView kModuleRegistryView = k32BitView;
const RegistryView kOtherRegistryView = k64BitView;
#endif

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

} // namespace qlhost
