// Windows: the module reads the live registry, never a file; a file named
// here is not one the module would find.
#include "platform/RegistryFileCheck.h"

namespace ql::platform {

RegistryFileReport CheckRegistryFile(const std::string&) {
    return {RegistryFileState::kNotFound, "", {}};
}

} // namespace ql::platform
