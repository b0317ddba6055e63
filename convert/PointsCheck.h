// Whether the requested points fit in a device's range.
#ifndef QLCPU_CONVERT_POINTSCHECK_H
#define QLCPU_CONVERT_POINTSCHECK_H

#include <cstdint>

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

// Compares the end of the requested points with the limit of the range.
// The address and the point count are widened with their sign to 64 bits
// and the comparison is unsigned, so a negative count fits only while the
// end stays non-negative. The points that fit are computed in 32 bits from
// the lower half of the range size.
PointsVerdict CheckPoints(const PointsRules& rules, const PointsRequest& request,
                          const DeviceRange& range);

} // namespace ql::convert

#endif
