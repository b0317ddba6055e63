// How the code generator's device kind becomes a device unit.
#ifndef QLCPU_CONVERT_DEVICEUNITTABLE_H
#define QLCPU_CONVERT_DEVICEUNITTABLE_H

#include <cstdint>

namespace ql::convert {

// Which kind the conversion asks for: "CheckEDeviceKind" (kinds 1 to 8) or
// "CheckEDeviceKindDetail" (kinds 1 to 10). Each has its own unit table.
enum class KindEntry { kKind, kKindDetail };

// Kind of a bit device; its device unit is kDeviceUnitBit.
constexpr int16_t kKindBitDevice = 1;
constexpr uint32_t kDeviceUnitBit = 1;
// Answer of DeviceUnitForKind for a kind or device code that is refused.
constexpr uint32_t kDeviceUnitRefused = 0;

// Device unit 1 to 4 for the kind (and, for kind 5, the device code), or
// kDeviceUnitRefused.
uint32_t DeviceUnitForKind(KindEntry entry, int16_t kind, uint8_t deviceCode);

} // namespace ql::convert

#endif
