// What distinguishes the six conversions of device text into an EdevCode.
// All six run the same thirteen steps (EdevTextConversion); a rule set says
// which steps run and how.
#ifndef QLCPU_CONVERT_CONVERSIONRULES_H
#define QLCPU_CONVERT_CONVERSIONRULES_H

#include <cstdint>

#include "convert/DeviceUnitTable.h"
#include "convert/PointsCheck.h"
#include "convert/SplitNumberExtension.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

namespace ql::convert {

struct ConversionRules {
    uint32_t mode;                    // 4. mode value for "ChangeTextToEdevcode"
    bool refusesAttributesAndDevices; // 5., 6. attributes and device codes refused
    KindEntry kindEntry;              // 7., 8. kind entry and its unit table
    bool bitDeviceNeedsMultipleOf16;  // 8. kind 1 needs a device number 16*n
    bool checksRange;                 // 9., 11. device number range and points
    PointsRules points;               // 11. rules before the general one
    SplitNumberRules splitNumber;     // 12. split number as extension
    bool writesWholeRecord;           // 13. 16 bytes, else the 10-byte short form
};

// Fields in order: mode; refuses attributes and devices; kind entry; kind 1
// needs 16*n; checks range; points rules {bit device, device 0x22}; split
// number {rule, 211 becomes 218}; whole record.
// clang-format off
constexpr ConversionRules kTextToEdevcodeRules{
    kCodegenModeRangeCheck, true, KindEntry::kKind, true, true,
    {true, true}, {SplitRule::kExtensionWhenFlagged, false}, false};

constexpr ConversionRules kTextToEdevcodeEXRules{
    kCodegenModeRangeCheck, true, KindEntry::kKind, false, true,
    {false, true}, {SplitRule::kExtensionAlways, false}, false};

constexpr ConversionRules kTextToEdevcodeDetailRules{
    kCodegenModeRangeCheck, false, KindEntry::kKindDetail, false, true,
    {true, false}, {SplitRule::kExtensionHalves, false}, true};

constexpr ConversionRules kTextToEdevcodeNoRangeCheckRules{
    kCodegenModeNoRangeCheck, true, KindEntry::kKind, true, false,
    {false, false}, {SplitRule::kExtensionWhenFlagged, true}, false};

constexpr ConversionRules kTextToEdevcodeNoRangeCheckEXRules{
    kCodegenModeNoRangeCheck, true, KindEntry::kKind, false, false,
    {false, false}, {SplitRule::kExtensionAlways, true}, false};

constexpr ConversionRules kTextToEdevcodeDetailNoRangeCheckRules{
    kCodegenModeNoRangeCheck, false, KindEntry::kKindDetail, false, false,
    {false, false}, {SplitRule::kExtensionHalves, true}, true};
// clang-format on

}  // namespace ql::convert

#endif
