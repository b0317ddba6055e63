// What distinguishes the six conversions of device text into an EdevCode.
// All six run the same thirteen steps (EdevTextConversion); a rule set says
// which steps run and how. The six are the three variants crossed with the
// range check on or off, and each rule follows from one of the two.
#ifndef QLCPU_CONVERT_CONVERSIONRULES_H
#define QLCPU_CONVERT_CONVERSIONRULES_H

#include <cstdint>

#include "convert/DeviceUnitTable.h"
#include "convert/PointsCheck.h"
#include "convert/SplitNumberExtension.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

namespace ql::convert {

// The variant of a conversion.
enum class Variant {
    kPlain,  // TextToEdevcode and its twin without range check
    kEX,     // TextToEdevcodeEX and its twin
    kDetail, // TextToEdevcodeDetail and its twin
};

// Whether the device number and the points are checked against the
// device's range.
enum class RangeCheck { kOn, kOff };

struct ConversionRules {
    uint32_t mode;                    // 4. mode value for "ChangeTextToEdevcode"
    bool zeroFillsBuffer;             // 4. the text buffer filled with zeros before the copy
    bool refusesAttributesAndDevices; // 5., 6. attributes and device codes refused
    KindEntry kindEntry;              // 7., 8. kind entry and its unit table
    bool bitDeviceNeedsMultipleOf16;  // 8. kind 1 needs a device number 16*n
    bool checksRange;                 // 9., 11. device number range and points
    PointsRules points;               // 11. rules before the general one
    SplitNumberRules splitNumber;     // 12. split number as extension
    bool writesWholeRecord;           // 13. 16 bytes, else the 10-byte short form
};

constexpr SplitRule SplitRuleOf(Variant variant) {
    switch (variant) {
    case Variant::kEX: return SplitRule::kExtensionAlways;
    case Variant::kDetail: return SplitRule::kExtensionHalves;
    case Variant::kPlain: break;
    }
    return SplitRule::kExtensionWhenFlagged;
}

constexpr ConversionRules RulesFor(Variant variant, RangeCheck rangeCheck) {
    const bool detail = variant == Variant::kDetail;
    const bool checksRange = rangeCheck == RangeCheck::kOn;
    ConversionRules rules{};
    // By the range check: the code generator's mode, steps 9 and 11, and the
    // extension code 211 that only the conversions without range check give.
    rules.mode = checksRange ? kCodegenModeRangeCheck : kCodegenModeNoRangeCheck;
    // The conversions without range check hand over a buffer of zeros with
    // the text copied in; the others only the text and its zero.
    rules.zeroFillsBuffer = !checksRange;
    rules.checksRange = checksRange;
    rules.splitNumber.acceptsNoRangeCheckExtension = !checksRange;
    // By the variant: the detail variant accepts what the code generator
    // reports, asks for the detailed kind and hands back the whole record.
    rules.refusesAttributesAndDevices = !detail;
    rules.kindEntry = detail ? KindEntry::kKindDetail : KindEntry::kKind;
    rules.writesWholeRecord = detail;
    // Only the plain variant wants a bit device at a multiple of 16.
    rules.bitDeviceNeedsMultipleOf16 = variant == Variant::kPlain;
    // The EX variant counts a bit device's points like any other; the
    // detail variant counts device code 0x22 like any other.
    rules.points.bitDevice = variant != Variant::kEX;
    rules.points.fourPerNumber = !detail;
    rules.splitNumber.rule = SplitRuleOf(variant);
    return rules;
}

constexpr ConversionRules kTextToEdevcodeRules = RulesFor(Variant::kPlain, RangeCheck::kOn);
constexpr ConversionRules kTextToEdevcodeEXRules = RulesFor(Variant::kEX, RangeCheck::kOn);
constexpr ConversionRules kTextToEdevcodeDetailRules = RulesFor(Variant::kDetail, RangeCheck::kOn);
constexpr ConversionRules kTextToEdevcodeNoRangeCheckRules =
    RulesFor(Variant::kPlain, RangeCheck::kOff);
constexpr ConversionRules kTextToEdevcodeNoRangeCheckEXRules =
    RulesFor(Variant::kEX, RangeCheck::kOff);
constexpr ConversionRules kTextToEdevcodeDetailNoRangeCheckRules =
    RulesFor(Variant::kDetail, RangeCheck::kOff);

} // namespace ql::convert

#endif
