// The devices of the KTR series as the reference code generator knows them.
//
// One row per device name: its device code (the numbering of the CPU
// module's device name table), the radix its numbers are written in, the
// kind the check entries report, and its range. Device numbers 0 to
// RangeSize - 1 exist; a number beyond that is refused by the conversions
// with range check (mode 7) and reported out of range by
// "CheckEDeviceRange".
//
// Designations that carry a second number:
// - U<module>\G<number>: module buffer access. Device code of G (0x23),
//   extension code of U (0xD0), the module number (hexadecimal, 0 to 0x3FF)
//   as extension number.
// - J<network>\<device><number>: link direct access to X, Y, B, W, SB, SW
//   of a network (decimal, 1 to 239). The device's own code, extension code
//   0xD1, the network number as extension number.
// - ZR<number>: the extended file register. Device code and extension code
//   both 0x28; the lower 16 bits of the number as device number, the upper
//   bits as extension number.
#ifndef QLCPU_REFGEN_DEVICETABLE_H
#define QLCPU_REFGEN_DEVICETABLE_H

#include <cstddef>
#include <cstdint>

namespace ql::refgen {

// Kinds reported by "CheckEDeviceKind" and "CheckEDeviceKindDetail".
enum DeviceKind : int16_t {
    kKindBit = 1,              // bit device
    kKindWord = 2,             // word device
    kKindCurrentValue = 3,     // current value of a timer or counter
    kKindMemory = 4,           // module buffer and extended file register
    kKindLongCurrentValue = 5, // double-word current value of a long counter
    kKindLongIndex = 6,        // double-word index register
};

// Notation kinds reported by "CheckEDeviceKindDetail", one per radix.
constexpr int16_t kNotationDecimal = 2;
constexpr int16_t kNotationHexadecimal = 6;
constexpr int16_t kNotationOctal = 7;

struct DeviceSpec {
    const wchar_t* Name; // upper case, as written
    uint8_t Code;        // DeviceCode
    uint8_t Radix;       // 8, 10 or 16
    int16_t Kind;        // DeviceKind
    uint32_t RangeSize;  // device numbers 0 to RangeSize - 1
    bool LinkDirect;     // may follow J<network>\.
};

// Codes of the designations with a second number.
constexpr uint8_t kCodeModuleBuffer = 0x23; // G
constexpr uint8_t kExtensionModule = 0xD0;  // U
constexpr uint8_t kExtensionLink = 0xD1;    // J
constexpr uint8_t kCodeFileRegister = 0x28; // ZR, also its extension code
// Extension code the CPU module writes when it stores a leading split
// number ("5<TAB>D100") in the record.
constexpr uint8_t kExtensionSplitNumber = 0xD8;

// Limits of the second numbers.
constexpr uint32_t kModuleNumberLimit = 0x400; // U0 to U3FF
constexpr uint32_t kNetworkNumberFirst = 1;    // J1 to J239
constexpr uint32_t kNetworkNumberLast = 239;

// The file register's number is split at bit 16 across the two numbers.
constexpr unsigned kFileRegisterSplitBits = 16;
constexpr uint32_t kFileRegisterLowMask = 0xFFFF;

// Every device, in the order of the CPU module's device name table, then ZR.
const DeviceSpec* Devices();
std::size_t DeviceCount();

// The device with this device code; null when there is none.
const DeviceSpec* FindDeviceByCode(uint8_t code);
// The module buffer device G and the extended file register ZR.
const DeviceSpec& ModuleBufferDevice();
const DeviceSpec& FileRegisterDevice();

int16_t NotationKindOf(const DeviceSpec& device);

} // namespace ql::refgen

#endif
