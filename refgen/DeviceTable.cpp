/*
 * Holds the constant device table and the lookups over it. Callers walk the rows with Devices and
 * DeviceCount, find a row by its device code, or take the rows of G and ZR directly by fixed
 * position. The pointers and references handed out lead into static constant data, so they stay
 * valid for the whole run and are never freed. No two rows share a code or a name.
 */
#include "refgen/DeviceTable.h"

#include <iterator>

namespace ql::refgen {
namespace {

// The ranges are those of a mid-sized KTR controller with its default
// parameters: the number of device numbers of each device, counted in the
// device's own unit (bits for bit devices, words for word devices, double
// words for LCN and LZ).
//
//  Name    Code   Radix  Kind                 Range   Link
constexpr DeviceSpec kDevices[] = {
    {L"M", 0x01, 10, kKindBit, 32768, false},
    {L"SM", 0x02, 10, kKindBit, 2048, false},
    {L"L", 0x03, 10, kKindBit, 8192, false},
    {L"F", 0x04, 10, kKindBit, 2048, false},
    {L"S", 0x08, 10, kKindBit, 8192, false},
    {L"X", 0x10, 8, kKindBit, 8192, true},
    {L"Y", 0x11, 8, kKindBit, 8192, true},
    {L"B", 0x14, 16, kKindBit, 32768, true},
    {L"SB", 0x15, 16, kKindBit, 2048, true},
    {L"DX", 0x16, 8, kKindBit, 8192, false},
    {L"DY", 0x17, 8, kKindBit, 8192, false},
    {L"D", 0x20, 10, kKindWord, 12288, false},
    {L"SD", 0x21, 10, kKindWord, 2048, false},
    {L"G", 0x23, 10, kKindMemory, 65536, false},
    {L"R", 0x27, 10, kKindWord, 32768, false},
    {L"W", 0x30, 16, kKindWord, 8192, true},
    {L"SW", 0x31, 16, kKindWord, 2048, true},
    {L"Q", 0x3F, 16, kKindWord, 4096, false},
    {L"TC", 0x40, 10, kKindBit, 2048, false},
    {L"TS", 0x41, 10, kKindBit, 2048, false},
    {L"TN", 0x42, 10, kKindCurrentValue, 2048, false},
    {L"CC", 0x44, 10, kKindBit, 1024, false},
    {L"CS", 0x45, 10, kKindBit, 1024, false},
    {L"CN", 0x46, 10, kKindCurrentValue, 1024, false},
    {L"STC", 0x48, 10, kKindBit, 512, false},
    {L"STS", 0x49, 10, kKindBit, 512, false},
    {L"STN", 0x4A, 10, kKindCurrentValue, 512, false},
    {L"LCC", 0x54, 10, kKindBit, 512, false},
    {L"LCS", 0x55, 10, kKindBit, 512, false},
    {L"LCN", 0x56, 10, kKindLongCurrentValue, 512, false},
    {L"Z", 0x60, 10, kKindWord, 20, false},
    {L"LZ", 0x62, 10, kKindLongIndex, 2, false},
    {L"U", 0xD0, 16, kKindWord, 1024, false},
    {L"GV:", 0xE3, 10, kKindWord, 4096, false},
    {L"UV:", 0xE8, 10, kKindWord, 4096, false},
    {L"LV:", 0xEA, 10, kKindWord, 4096, false},
    {L"LLV:", 0xEB, 10, kKindWord, 4096, false},
    {L"ZR", kCodeFileRegister, 10, kKindMemory, 1048576, false},
};

// Rows count from 0: M is row 0, D row 11, SD row 12 and G row 13. A row inserted above G moves
// it, and the static_assert then stops the build until this number follows.
constexpr std::size_t kModuleBufferRow = 13;
// ZR has to stay the last row; a device appended after it fails the second static_assert.
constexpr std::size_t kFileRegisterRow = std::size(kDevices) - 1;
static_assert(kDevices[kModuleBufferRow].Code == kCodeModuleBuffer, "row of G");
static_assert(kDevices[kFileRegisterRow].Code == kCodeFileRegister, "row of ZR");

} // namespace

const DeviceSpec* Devices() { return kDevices; }
std::size_t DeviceCount() { return std::size(kDevices); }

// Since codes are unique, the first match is the only one. Not every extension code has a row:
// 0xD0 finds U, while 0xD1 and 0xD8 give null.
const DeviceSpec* FindDeviceByCode(uint8_t code) {
    for (const DeviceSpec& device : kDevices) {
        if (device.Code == code) return &device;
    }
    return nullptr;
}

const DeviceSpec& ModuleBufferDevice() { return kDevices[kModuleBufferRow]; }
const DeviceSpec& FileRegisterDevice() { return kDevices[kFileRegisterRow]; }

// X (radix 8) gives 7, W (radix 16) gives 6 and D (radix 10) gives 2. A radix other than 8 and 16
// is reported as decimal, so a new radix needs its own case here.
int16_t NotationKindOf(const DeviceSpec& device) {
    switch (device.Radix) {
    case 8: return kNotationOctal;
    case 16: return kNotationHexadecimal;
    default: return kNotationDecimal;
    }
}

} // namespace ql::refgen
