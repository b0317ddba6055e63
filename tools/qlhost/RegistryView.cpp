// The module's view is that of the build's own architecture
// (platform/Host.h); a registry file has none.
#include "RegistryView.h"

#include "platform/Host.h"

namespace qlhost {
namespace {

constexpr RegistryView k64BitView = {"64-bit", "/reg:64", "win64"};
constexpr RegistryView k32BitView = {"32-bit", "/reg:32", "win32"};
constexpr RegistryView kNoView = {"", "", ""};

RegistryView ViewOf(unsigned bits) {
    if (bits == 64) return k64BitView;
    if (bits == 32) return k32BitView;
    return kNoView;
}

RegistryView OtherViewOf(unsigned bits) {
    if (bits == 64) return k32BitView;
    if (bits == 32) return k64BitView;
    return kNoView;
}

} // namespace

const RegistryView kModuleRegistryView = ViewOf(ql::platform::kModuleRegistryViewBits);
const RegistryView kOtherRegistryView = OtherViewOf(ql::platform::kModuleRegistryViewBits);

} // namespace qlhost
