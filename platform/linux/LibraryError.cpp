// Linux: dlerror().
#include <dlfcn.h>

#include "platform/DynamicLibrary.h"

namespace ql::platform {

std::string LastLibraryError() {
    // dlerror clears the error it returns, so asking twice gives "unknown reason".
    const char* reason = dlerror();
    return reason != nullptr ? reason : "unknown reason";
}

} // namespace ql::platform
