// Values of EdevCode fields that the conversions give a meaning.
#ifndef QLCPU_CONVERT_EDEVCODEVALUES_H
#define QLCPU_CONVERT_EDEVCODEVALUES_H

#include <cstdint>

namespace ql::convert {

// Flags: the designation accepts the split number as an extension.
constexpr uint16_t kFlagAcceptsSplitNumber = 0x0040;
// Flags: the split number also goes into the upper half of ExtensionNumber.
constexpr uint16_t kFlagSplitNumberUpperHalf = 0x8000;
// OptionByte: like kFlagSplitNumberUpperHalf.
constexpr uint8_t kOptionSplitNumberUpperHalf = 0x80;

// ExtensionCode: none.
constexpr uint8_t kExtensionNone = 0;
// ExtensionCode: ExtensionNumber holds the split number of the device text.
constexpr uint8_t kExtensionSplitNumber = 216; // 0xD8
// ExtensionCode of the conversions without range check, and what it becomes
// when a split number is applied.
constexpr uint8_t kExtensionNoRangeCheck = 211;            // 0xD3
constexpr uint8_t kExtensionNoRangeCheckSplitNumber = 218; // 0xDA

// DeviceCode values with a rule of their own.
constexpr uint8_t kDeviceFourPointsPerNumber = 0x22;
// The devices of kind 5 with device unit 4, and the one with device unit 3;
// any other device of kind 5 is refused.
constexpr uint8_t kKind5DevicesOfUnit4[] = {0x52, 0x5A};
constexpr uint8_t kKind5DeviceOfUnit3 = 0x56; // "LCN"
constexpr uint8_t kDeviceRefused[] = {0x50, 0x51, 0x58, 0x59};

} // namespace ql::convert

#endif
