/*
 * Decides whether a run of points starting at a device address ends inside the device's range, and
 * how many points would have fitted. The rules and the request pick one of three countings, tried
 * in order, with plain one-number-per-point counting as the fallback. End and limit are compared
 * in 64 bits, while the count that fits is worked out separately in 32 bits.
 */
#include "convert/PointsCheck.h"

#include <cstdint>
#include <limits>

#include "convert/DeviceUnitTable.h"
#include "convert/EdevCodeValues.h"

namespace ql::convert {

namespace {

constexpr uint64_t kBitDevicePointWidth = 16;
constexpr uint64_t kPointsPerNumber = 4;

// The 32-bit value read as signed and widened to 64 bits, as bits.
uint64_t SignExtend(uint32_t value) {
    const uint64_t wide = value;
    // Subtracts 2^32 when bit 31 is set: 0xFFFFFFFF becomes 0xFFFFFFFFFFFFFFFF, the bits of -1.
    return wide - ((wide & 0x80000000u) << 1);
}

uint64_t SignExtend(int32_t value) { return static_cast<uint64_t>(static_cast<int64_t>(value)); }

// The bits of a 32-bit value read as a signed number (two's complement).
int32_t AsSigned(uint32_t value) {
    if (value <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return static_cast<int32_t>(value);
    }
    // Negating the complement keeps every step within int32_t: 0xFFFFFFFE gives -1 - 1 = -2.
    return -static_cast<int32_t>(~value) - 1;
}

PointsVerdict Verdict(uint64_t end, uint64_t limit, int32_t pointsThatFit) {
    return PointsVerdict{end <= limit, pointsThatFit};
}

} // namespace

PointsVerdict CheckPoints(const PointsRules& rules, const PointsRequest& request,
                          const DeviceRange& range) {
    const uint64_t a = SignExtend(request.address);
    const uint64_t p = SignExtend(request.points);
    const uint32_t left = static_cast<uint32_t>(range.size) - request.address;

    if (rules.bitDevice && request.deviceUnit == kDeviceUnitBit) {
        // With size 256, extra 0 and address 240, one point ends at 256 and fits; left is 16, so
        // 16 / 16 = 1.
        return Verdict(p * kBitDevicePointWidth + a, range.size + range.extra,
                       AsSigned(left) / static_cast<int32_t>(kBitDevicePointWidth));
    }
    if (rules.fourPerNumber && request.deviceCode == kDeviceFourPointsPerNumber) {
        // The limit here leaves out range.extra.
        return Verdict(a * kPointsPerNumber + p, range.size * kPointsPerNumber,
                       AsSigned(left * static_cast<uint32_t>(kPointsPerNumber)));
    }
    return Verdict(a + p, range.size + range.extra, AsSigned(left));
}

} // namespace ql::convert
