// The device name table. Row "Q" carries the code 0x3F3F: the lookup
// compares low bytes, so it is the row of device code 0x3F. The names
// ending in a colon keep the colon in the normalized name.
#include "check/DeviceNameTable.h"

#include <iterator>

namespace ql::check {

// clang-format off
constexpr DeviceNameRow kDeviceNameTable[kDeviceNameRows + 1] = {
    {L"M",    0x01,   1, 10},
    {L"SM",   0x02,   1, 10},
    {L"L",    0x03,   1, 10},
    {L"F",    0x04,   1, 10},
    {L"S",    0x08,   1, 10},
    {L"X",    0x10,   1,  8},
    {L"Y",    0x11,   1,  8},
    {L"B",    0x14,   1, 16},
    {L"SB",   0x15,   1, 16},
    {L"DX",   0x16,   1,  8},
    {L"DY",   0x17,   1,  8},
    {L"D",    0x20,   2, 10},
    {L"SD",   0x21,   2, 10},
    {L"G",    0x23,   2, 10},
    {L"R",    0x27,   2, 10},
    {L"W",    0x30,   2, 16},
    {L"SW",   0x31,   2, 16},
    {L"Q",    0x3F3F, 2, 16},
    {L"TC",   0x40,   1, 10},
    {L"TS",   0x41,   1, 10},
    {L"TN",   0x42,   2, 10},
    {L"CC",   0x44,   1, 10},
    {L"CS",   0x45,   1, 10},
    {L"CN",   0x46,   2, 10},
    {L"STC",  0x48,   1, 10},
    {L"STS",  0x49,   1, 10},
    {L"STN",  0x4A,   2, 10},
    {L"LCC",  0x54,   1, 10},
    {L"LCS",  0x55,   1, 10},
    {L"LCN",  0x56,   3, 10},
    {L"Z",    0x60,   2, 10},
    {L"LZ",   0x62,   3, 10},
    {L"U",    0xD0,   2, 16},
    {L"GV:",  0xE3,   2, 10},
    {L"UV:",  0xE8,   2, 10},
    {L"LV:",  0xEA,   2, 10},
    {L"LLV:", 0xEB,   2, 10},
    {L"",     0,      0,  0},
};
// clang-format on

namespace {

constexpr std::size_t kDeviceCodes = 256;

// The name of each device code, looked up once when the module is built:
// by the rule of DeviceNameOf, the first row whose low 8 bits match, the
// search ending at the first row with low 8 bits 0.
struct NameIndex {
    std::wstring_view names[kDeviceCodes];
};

constexpr std::size_t NameLength(const DeviceNameRow& row) {
    std::size_t length = 0;
    while (length < std::size(row.Name) && row.Name[length] != L'\0') {
        ++length;
    }
    return length;
}

constexpr NameIndex BuildNameIndex() {
    NameIndex index{};
    bool named[kDeviceCodes] = {};
    for (const DeviceNameRow& row : kDeviceNameTable) {
        const uint8_t low = static_cast<uint8_t>(row.Code & 0xFFu);
        if (low == 0) {
            break;
        }
        if (!named[low]) {
            named[low] = true;
            index.names[low] = std::wstring_view(row.Name, NameLength(row));
        }
    }
    return index;
}

constexpr NameIndex kNameIndex = BuildNameIndex();

} // namespace

std::wstring_view DeviceNameOf(uint8_t deviceCode) { return kNameIndex.names[deviceCode]; }

} // namespace ql::check
