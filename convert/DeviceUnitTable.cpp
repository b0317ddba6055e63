#include "convert/DeviceUnitTable.h"

#include "convert/EdevCodeValues.h"

namespace ql::convert {

namespace {

// Kind 5 names its unit by the device code; other devices of kind 5 are
// refused.
uint32_t Kind5DeviceUnit(uint8_t deviceCode) {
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
uint32_t CommonDeviceUnit(int16_t kind, uint8_t deviceCode) {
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
uint32_t DetailOnlyDeviceUnit(int16_t kind) {
    switch (kind) {
    case 9: return 2;
    case 10: return 3;
    default: return kDeviceUnitRefused;
    }
}

} // namespace

uint32_t DeviceUnitForKind(KindEntry entry, int16_t kind, uint8_t deviceCode) {
    const uint32_t unit = CommonDeviceUnit(kind, deviceCode);
    if (unit != kDeviceUnitRefused || entry == KindEntry::kKind) {
        return unit;
    }
    return DetailOnlyDeviceUnit(kind);
}

} // namespace ql::convert
