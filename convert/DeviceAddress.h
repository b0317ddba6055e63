// The device address that a conversion reports for a designation.
#ifndef QLCPU_CONVERT_DEVICEADDRESS_H
#define QLCPU_CONVERT_DEVICEADDRESS_H

#include <cstdint>
#include <string_view>

#include "qlcpu_ktr/QLDeviceRecords.h"

namespace ql::convert {

// Forms the address from the record that the code generator filled. The
// rule is chosen on the text as the caller gave it (a split number in front
// of the designation matches none of the prefixes):
// - "ER...": DeviceNumber AND 0x7FFF;
// - "ZR...", or DeviceCode equal to ExtensionCode:
//   (ExtensionNumber << 16) + DeviceNumber;
// - "J..." or "U...": ((ExtensionNumber >> 12) << 16) + DeviceNumber;
// - otherwise DeviceNumber.
// 32-bit unsigned arithmetic throughout; the sums wrap.
uint32_t DeviceAddressFor(std::wstring_view callerText, const EdevCode& record);

// (ExtensionNumber << 16) + DeviceNumber, wrapping in 32 bits.
uint32_t LinearDeviceNumber(const EdevCode& record);

} // namespace ql::convert

#endif
