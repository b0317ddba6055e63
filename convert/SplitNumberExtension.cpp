/*
 * Writes the split number of a device text into the extension fields of a record, following the
 * rule its caller passes. Two rules store the whole number and refuse a record whose present
 * extension cannot be joined; the third merges 16-bit halves and never refuses. The result is
 * false only for such a refusal.
 */
#include "convert/SplitNumberExtension.h"

#include "convert/EdevCodeValues.h"

namespace ql::convert {

namespace {

constexpr uint32_t kLowerHalf = 0x0000FFFFu;
constexpr uint32_t kUpperHalf = 0xFFFF0000u;

// The extension code that a split number gives a record holding `current`,
// or kExtensionNone when the split number cannot join it.
uint8_t SplitNumberExtensionCode(const SplitNumberRules& rules, uint8_t current) {
    if (current == kExtensionNone) {
        return kExtensionSplitNumber;
    }
    if (rules.acceptsNoRangeCheckExtension && current == kExtensionNoRangeCheck) {
        return kExtensionNoRangeCheckSplitNumber;
    }
    return kExtensionNone;
}

bool StoreAsExtension(const SplitNumberRules& rules, uint32_t splitNumber, EdevCode& record) {
    const uint8_t code = SplitNumberExtensionCode(rules, record.ExtensionCode);
    // Here kExtensionNone means refusal, and the record is left untouched.
    if (code == kExtensionNone) {
        return false;
    }
    record.ExtensionCode = code;
    record.ExtensionNumber = splitNumber;
    return true;
}

bool WantsUpperHalf(const EdevCode& record) {
    return (record.Flags & kFlagSplitNumberUpperHalf) != 0 ||
           (record.OptionByte & kOptionSplitNumberUpperHalf) != 0;
}

// ExtensionNumber is written half by half; the half not written keeps what
// the code generator put there.
void StoreInHalves(const SplitNumberRules& rules, uint32_t splitNumber, EdevCode& record) {
    // Only the lower 16 bits of the split number are used by this rule; higher bits are dropped.
    const uint32_t low16 = splitNumber & kLowerHalf;
    uint32_t extensionNumber = record.ExtensionNumber;
    if ((record.Flags & kFlagAcceptsSplitNumber) != 0) {
        extensionNumber = (extensionNumber & kUpperHalf) | low16;
        record.ExtensionCode =
            rules.acceptsNoRangeCheckExtension && record.ExtensionCode == kExtensionNoRangeCheck
                ? kExtensionNoRangeCheckSplitNumber
                : kExtensionSplitNumber;
    }
    // The upper half is replaced in either case, with zero when no flag asks for it. Split number
    // 3 on an ExtensionNumber of 0xAAAA0005 gives 0x00030003 with both flags, 0x00030005 with only
    // the upper-half flag and 0x00000005 with neither.
    const uint32_t upper = WantsUpperHalf(record) ? low16 << 16 : 0;
    record.ExtensionNumber = (extensionNumber & kLowerHalf) | upper;
}

} // namespace

bool ApplySplitNumber(const SplitNumberRules& rules, int32_t splitNumber, EdevCode& record) {
    if (splitNumber == kNoSplitNumber) {
        return true;
    }
    const uint32_t number = static_cast<uint32_t>(splitNumber);
    switch (rules.rule) {
    case SplitRule::kExtensionWhenFlagged:
        // An unflagged record counts as success although the split number is not stored, so true
        // does not prove that the record changed.
        if ((record.Flags & kFlagAcceptsSplitNumber) == 0) {
            return true;
        }
        return StoreAsExtension(rules, number, record);
    case SplitRule::kExtensionAlways: return StoreAsExtension(rules, number, record);
    case SplitRule::kExtensionHalves: StoreInHalves(rules, number, record); return true;
    }
    return true;
}

} // namespace ql::convert
