// The device address that a conversion reports for a designation.
#ifndef QLCPU_CONVERT_DEVICEADDRESS_H
#define QLCPU_CONVERT_DEVICEADDRESS_H

#include <cstdint>
#include <string_view>

#include "convert/TextPrefix.h"
#include "qlcpu_ktr/QLDeviceRecords.h"

namespace ql::convert {

namespace detail {

constexpr uint32_t kExtendedFileRegisterBlockMask = 0x7FFF;

inline bool StartsWithLinkOrUnit(std::wstring_view text) {
    return StartsWith(text, L"J") || StartsWith(text, L"U");
}

} // namespace detail

// (ExtensionNumber << 16) + DeviceNumber, wrapping in 32 bits.
inline uint32_t LinearDeviceNumber(const EdevCode& record) {
    const uint32_t extensionNumber = record.ExtensionNumber;
    const uint32_t deviceNumber = record.DeviceNumber;
    return (extensionNumber << 16) + deviceNumber;
}

// Forms the address from the record that the code generator filled. The
// rule is chosen on the text as the caller gave it (a split number in front
// of the designation matches none of the prefixes):
// - "ER...": DeviceNumber AND 0x7FFF;
// - "ZR...", or DeviceCode equal to ExtensionCode:
//   (ExtensionNumber << 16) + DeviceNumber;
// - "J..." or "U...": ((ExtensionNumber >> 12) << 16) + DeviceNumber;
// - otherwise DeviceNumber.
// 32-bit unsigned arithmetic throughout; the sums wrap.
inline uint32_t DeviceAddressFor(std::wstring_view callerText, const EdevCode& record) {
    const uint32_t deviceNumber = record.DeviceNumber;
    if (StartsWith(callerText, L"ER")) {
        return deviceNumber & detail::kExtendedFileRegisterBlockMask;
    }
    if (StartsWith(callerText, L"ZR") || record.DeviceCode == record.ExtensionCode) {
        return LinearDeviceNumber(record);
    }
    if (detail::StartsWithLinkOrUnit(callerText)) {
        const uint32_t extensionNumber = record.ExtensionNumber;
        return ((extensionNumber >> 12) << 16) + deviceNumber;
    }
    return deviceNumber;
}

} // namespace ql::convert

#endif
