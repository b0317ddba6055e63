/*
 * Holds the process's single mutable table, copied from Native() on first use.
 */
#include "platform/Platform.h"

namespace ql::platform {

Calls& Current() {
    static Calls current = Native();
    return current;
}

} // namespace ql::platform
