// The module's own names of the devices, by device code.
#ifndef QLCPU_CHECK_DEVICENAMETABLE_H
#define QLCPU_CHECK_DEVICENAMETABLE_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ql::check {

// One row: the device's name (at most 4 characters, zero-filled), the code
// the code generator uses for it (only the low 8 bits are compared), its
// width (1 bit, 2 word, 3 double word) and the radix of its numbers.
struct DeviceNameRow {
    wchar_t Name[5];
    uint16_t Code;
    uint32_t Width;
    uint32_t Radix;
};

// 37 rows, then the end row (empty name, code 0).
constexpr std::size_t kDeviceNameRows = 37;
extern const DeviceNameRow kDeviceNameTable[kDeviceNameRows + 1];

// The name of the first row whose code's low 8 bits equal deviceCode; the
// search ends at the first row whose low 8 bits are 0, so device code 0 and
// codes without a row give the empty name.
std::wstring_view DeviceNameOf(uint8_t deviceCode);

} // namespace ql::check

#endif
