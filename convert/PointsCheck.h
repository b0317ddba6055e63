// Whether the requested points fit in a device's range.
#ifndef QLCPU_CONVERT_POINTSCHECK_H
#define QLCPU_CONVERT_POINTSCHECK_H

#include <cstdint>
#include <limits>

#include "convert/DeviceUnitTable.h"
#include "convert/EdevCodeValues.h"

namespace ql::convert {

// Point count that asks for no points check.
constexpr int32_t kNoPointsCheck = -1;

// Which counting rules a conversion applies before the general one.
struct PointsRules {
    bool bitDevice;     // device unit 1: 16 device numbers per point
    bool fourPerNumber; // device code 0x22: four points per device number
};

// The range that "ReadEDeviceRange" reports (or the extended file register
// size for linear extended file register text).
struct DeviceRange {
    uint64_t size;  // end of the range, in device numbers
    uint64_t extra; // added to size to form the end limit
};

// What is checked: the requested points from the device address on, for
// a device of this unit and code.
struct PointsRequest {
    uint32_t deviceUnit;
    uint8_t deviceCode;
    uint32_t address;
    int32_t points;
};

struct PointsVerdict {
    bool fits;
    int32_t pointsThatFit; // meaningful only when !fits
};

namespace detail {

constexpr uint64_t kBitDevicePointWidth = 16;
constexpr uint64_t kPointsPerNumber = 4;

// The 32-bit value read as signed and widened to 64 bits, as bits.
inline uint64_t SignExtend(uint32_t value) {
    const uint64_t wide = value;
    return wide - ((wide & 0x80000000u) << 1);
}

inline uint64_t SignExtend(int32_t value) {
    return static_cast<uint64_t>(static_cast<int64_t>(value));
}

// The bits of a 32-bit value read as a signed number (two's complement).
inline int32_t AsSigned(uint32_t value) {
    if (value <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return static_cast<int32_t>(value);
    }
    return -static_cast<int32_t>(~value) - 1;
}

inline PointsVerdict Verdict(uint64_t end, uint64_t limit, int32_t pointsThatFit) {
    return PointsVerdict{end <= limit, pointsThatFit};
}

} // namespace detail

// Compares the end of the requested points with the limit of the range.
// The address and the point count are widened with their sign to 64 bits
// and the comparison is unsigned, so a negative count fits only while the
// end stays non-negative. The points that fit are computed in 32 bits from
// the lower half of the range size.
inline PointsVerdict CheckPoints(const PointsRules& rules, const PointsRequest& request,
                                 const DeviceRange& range) {
    const uint64_t a = detail::SignExtend(request.address);
    const uint64_t p = detail::SignExtend(request.points);
    const uint32_t left = static_cast<uint32_t>(range.size) - request.address;

    if (rules.bitDevice && request.deviceUnit == kDeviceUnitBit) {
        return detail::Verdict(p * detail::kBitDevicePointWidth + a, range.size + range.extra,
                               detail::AsSigned(left) /
                                   static_cast<int32_t>(detail::kBitDevicePointWidth));
    }
    if (rules.fourPerNumber && request.deviceCode == kDeviceFourPointsPerNumber) {
        return detail::Verdict(
            a * detail::kPointsPerNumber + p, range.size * detail::kPointsPerNumber,
            detail::AsSigned(left * static_cast<uint32_t>(detail::kPointsPerNumber)));
    }
    return detail::Verdict(a + p, range.size + range.extra, detail::AsSigned(left));
}

} // namespace ql::convert

#endif
