/*
 * Turns an entry kind into its name through WithEntry's dispatch.
 */
#include "RecordedCall.h"

namespace qlbench {

const char* EntryName(EntryKind entry) {
    return WithEntry(entry, [](auto named) { return decltype(named)::kName; });
}

} // namespace qlbench
