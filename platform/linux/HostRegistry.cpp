// Linux: the module reads a registry file, which has no views.
#include "platform/Host.h"

namespace ql::platform {

const bool kRegistryIsFile = true;
const unsigned kModuleRegistryViewBits = 0;

bool OtherRegistryViewHasKey(const std::wstring&) { return false; }

} // namespace ql::platform
