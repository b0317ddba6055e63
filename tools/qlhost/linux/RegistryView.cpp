// Linux: the module reads a registry file, which has no views.
#include "RegistryView.h"

namespace qlhost {

const RegistryView kModuleRegistryView = {"", "", ""};
const RegistryView kOtherRegistryView = {"", "", ""};

bool OtherRegistryViewHasKey(const std::wstring&) { return false; }

} // namespace qlhost
