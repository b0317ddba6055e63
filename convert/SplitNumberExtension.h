// How the split number of the device text becomes an extension of the record.
#ifndef QLCPU_CONVERT_SPLITNUMBEREXTENSION_H
#define QLCPU_CONVERT_SPLITNUMBEREXTENSION_H

#include <cstdint>

#include "convert/EdevCodeValues.h"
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

namespace detail {

constexpr uint32_t kLowerHalf = 0x0000FFFFu;
constexpr uint32_t kUpperHalf = 0xFFFF0000u;

// The extension code that a split number gives a record holding `current`,
// or kExtensionNone when the split number cannot join it.
inline uint8_t SplitNumberExtensionCode(const SplitNumberRules& rules, uint8_t current) {
    if (current == kExtensionNone) {
        return kExtensionSplitNumber;
    }
    if (rules.acceptsNoRangeCheckExtension && current == kExtensionNoRangeCheck) {
        return kExtensionNoRangeCheckSplitNumber;
    }
    return kExtensionNone;
}

inline bool StoreAsExtension(const SplitNumberRules& rules, uint32_t splitNumber,
                             EdevCode& record) {
    const uint8_t code = SplitNumberExtensionCode(rules, record.ExtensionCode);
    if (code == kExtensionNone) {
        return false;
    }
    record.ExtensionCode = code;
    record.ExtensionNumber = splitNumber;
    return true;
}

inline bool WantsUpperHalf(const EdevCode& record) {
    return (record.Flags & kFlagSplitNumberUpperHalf) != 0 ||
           (record.OptionByte & kOptionSplitNumberUpperHalf) != 0;
}

// ExtensionNumber is written half by half; the half not written keeps what
// the code generator put there.
inline void StoreInHalves(const SplitNumberRules& rules, uint32_t splitNumber, EdevCode& record) {
    const uint32_t low16 = splitNumber & kLowerHalf;
    uint32_t extensionNumber = record.ExtensionNumber;
    if ((record.Flags & kFlagAcceptsSplitNumber) != 0) {
        extensionNumber = (extensionNumber & kUpperHalf) | low16;
        record.ExtensionCode =
            rules.acceptsNoRangeCheckExtension && record.ExtensionCode == kExtensionNoRangeCheck
                ? kExtensionNoRangeCheckSplitNumber
                : kExtensionSplitNumber;
    }
    const uint32_t upper = WantsUpperHalf(record) ? low16 << 16 : 0;
    record.ExtensionNumber = (extensionNumber & kLowerHalf) | upper;
}

} // namespace detail

// Applies the split number to the record. Does nothing for kNoSplitNumber.
// False when the record already carries an extension that the rule does not
// let the split number replace.
inline bool ApplySplitNumber(const SplitNumberRules& rules, int32_t splitNumber, EdevCode& record) {
    if (splitNumber == kNoSplitNumber) {
        return true;
    }
    const uint32_t number = static_cast<uint32_t>(splitNumber);
    switch (rules.rule) {
    case SplitRule::kExtensionWhenFlagged:
        if ((record.Flags & kFlagAcceptsSplitNumber) == 0) {
            return true;
        }
        return detail::StoreAsExtension(rules, number, record);
    case SplitRule::kExtensionAlways: return detail::StoreAsExtension(rules, number, record);
    case SplitRule::kExtensionHalves: detail::StoreInHalves(rules, number, record); return true;
    }
    return true;
}

} // namespace ql::convert

#endif
