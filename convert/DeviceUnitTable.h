// How the code generator's device kind becomes a device unit.
#ifndef QLCPU_CONVERT_DEVICEUNITTABLE_H
#define QLCPU_CONVERT_DEVICEUNITTABLE_H

#include <cstdint>

#include "convert/EdevCodeValues.h"

namespace ql::convert {

// Which kind the conversion asks for: "CheckEDeviceKind" (kinds 1 to 8) or
// "CheckEDeviceKindDetail" (kinds 1 to 10). Each has its own unit table.
enum class KindEntry { kKind, kKindDetail };

// Kind of a bit device; its device unit is kDeviceUnitBit.
constexpr int16_t kKindBitDevice = 1;
constexpr uint32_t kDeviceUnitBit = 1;
// Answer of DeviceUnitForKind for a kind or device code that is refused.
constexpr uint32_t kDeviceUnitRefused = 0;

namespace detail {

// Kind 5 names its unit by the device code; other devices of kind 5 are
// refused.
inline uint32_t Kind5DeviceUnit(uint8_t deviceCode) {
    for (const uint8_t code : kKind5DevicesOfUnit4) {
        if (code == deviceCode) {
            return 4;
        }
    }
    if (deviceCode == kKind5DeviceOfUnit3) {
        return 3;
    }
    return kDeviceUnitRefused;
}

// Kinds 1 to 8, common to both tables.
inline uint32_t CommonDeviceUnit(int16_t kind, uint8_t deviceCode) {
    switch (kind) {
    case kKindBitDevice: return kDeviceUnitBit;
    case 2:
    case 3:
    case 4: return 2;
    case 5: return Kind5DeviceUnit(deviceCode);
    case 6:
    case 7: return 3;
    case 8: return 4;
    default: return kDeviceUnitRefused;
    }
}

// Kinds 9 and 10, known only to the detail table.
inline uint32_t DetailOnlyDeviceUnit(int16_t kind) {
    switch (kind) {
    case 9: return 2;
    case 10: return 3;
    default: return kDeviceUnitRefused;
    }
}

} // namespace detail

// Device unit 1 to 4 for the kind (and, for kind 5, the device code), or
// kDeviceUnitRefused.
inline uint32_t DeviceUnitForKind(KindEntry entry, int16_t kind, uint8_t deviceCode) {
    const uint32_t unit = detail::CommonDeviceUnit(kind, deviceCode);
    if (unit != kDeviceUnitRefused || entry == KindEntry::kKind) {
        return unit;
    }
    return detail::DetailOnlyDeviceUnit(kind);
}

} // namespace ql::convert

#endif
