// What an object of this class itself (no derived CPU type) knows of its
// own split and extended file register rewrite: which device parts the
// rewrite leaves as they are, so that they need no copy for it to work on.
// A derived CPU type may replace either operation: its objects take every
// step through the table of virtual operations.
#ifndef QLCPU_CONVERT_OWNTEXTSTEPS_H
#define QLCPU_CONVERT_OWNTEXTSTEPS_H

#include <string_view>
#include <typeinfo>

#include "convert/TextPrefix.h"
#include "cpu/QLCommunicationCPUKTR.h"

namespace ql::convert {

// Text that the rewrite may change begins with this.
constexpr wchar_t kBlockAddressedPrefix[] = L"ER";

// Whether the object's split and rewrite are this class's own. The type
// information is compared by address: the module's objects of this class
// name its one record, and an object that named another would only take
// the steps through the table, which every object may.
inline bool RunsOwnTextSteps(const QLCommunicationCPUKTR& cpu) {
    return &typeid(cpu) == &typeid(QLCommunicationCPUKTR);
}

// Whether the own rewrite leaves the device part as it is: it rewrites only
// text that begins with "ER".
constexpr bool LeftAsItIsByTheRewrite(std::wstring_view devicePart) {
    return !StartsWith(devicePart, kBlockAddressedPrefix);
}

} // namespace ql::convert

#endif
