// How the split number of the device text becomes an extension of the record.
#ifndef QLCPU_CONVERT_SPLITNUMBEREXTENSION_H
#define QLCPU_CONVERT_SPLITNUMBEREXTENSION_H

#include <cstdint>

#include "qlcpu_ktr/QLDeviceRecords.h"

namespace ql::convert {

// Split number of a text without a tab.
constexpr int32_t kNoSplitNumber = -1;

enum class SplitRule {
    // Only for a designation with Flags bit 6; the record must not have an
    // extension yet. ExtensionCode 216, ExtensionNumber the split number.
    kExtensionWhenFlagged,
    // The same, whatever Flags holds.
    kExtensionAlways,
    // Never refused. With Flags bit 6 the lower half of ExtensionNumber takes
    // the lower 16 bits of the split number and ExtensionCode becomes 216;
    // the upper half takes them too with Flags bit 15 or OptionByte bit 7,
    // else 0.
    kExtensionHalves,
};

struct SplitNumberRules {
    SplitRule rule;
    // ExtensionCode 211 takes the split number too and becomes 218.
    bool acceptsNoRangeCheckExtension;
};

// Applies the split number to the record. Does nothing for kNoSplitNumber.
// False when the record already carries an extension that the rule does not
// let the split number replace.
bool ApplySplitNumber(const SplitNumberRules& rules, int32_t splitNumber, EdevCode& record);

} // namespace ql::convert

#endif
