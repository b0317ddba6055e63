// The build's native primitives of the platform table: the platform
// library's registry reads, dynamic loading and COM task memory, chosen for
// the OS by the build (platform/CMakeLists.txt).
#include "platform/Platform.h"
#include "platform/TaskMemory.h"

namespace ql::platform {

const Calls& Native() {
    static const Calls native{OpenRegistryKey, QueryRegistryValue, CloseRegistryKey, OpenLibrary,
                              LibrarySymbol,   CloseLibrary,       FreeTaskMemory};
    return native;
}

} // namespace ql::platform
