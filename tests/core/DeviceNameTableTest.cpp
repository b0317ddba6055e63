// The device name table: which device code gives which name. The expected
// values are the devices' own facts (their names, how their numbers are
// written), not a copy of the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "check/DeviceNameTable.h"

namespace {

using ql::check::DeviceNameOf;
using ql::check::kDeviceNameRows;
using ql::check::kDeviceNameTable;

struct Named {
    uint8_t code;
    const wchar_t* name;
};

TEST(DeviceNameTableTest, DevicesGetTheirNames) {
    const Named cases[] = {
        {0x01, L"M"}, // the first row
        {0x10, L"X"},    {0x11, L"Y"},  {0x20, L"D"}, {0x23, L"G"},   {0x30, L"W"},
        {0x3F, L"Q"}, // its row carries 0x3F3F: only the low byte counts
        {0x56, L"LCN"},  {0x62, L"LZ"}, {0xD0, L"U"}, {0xE3, L"GV:"}, // the colon belongs to the name
        {0xEB, L"LLV:"}, // the last row, four characters
    };
    for (const Named& device : cases) {
        SCOPED_TRACE(device.code);
        EXPECT_EQ(std::wstring(DeviceNameOf(device.code)), device.name);
    }
}

TEST(DeviceNameTableTest, CodesWithoutARowGetTheEmptyName) {
    // 0 ends the search; 0xA0 to 0xA7 are the single-character devices,
    // which the check conversions name themselves; 0x3F3F's high byte is
    // not a code of its own.
    for (const unsigned code :
         {0x00u, 0x05u, 0x12u, 0x3Eu, 0x57u, 0xA0u, 0xA4u, 0xA7u, 0xECu, 0xFFu}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(DeviceNameOf(static_cast<uint8_t>(code)), L"");
    }
}

TEST(DeviceNameTableTest, EachNameHasOneCodeAndTheTableEndsWithAnEmptyRow) {
    std::set<std::wstring> names;
    std::set<unsigned> codes;
    for (std::size_t row = 0; row < kDeviceNameRows; ++row) {
        const auto& entry = kDeviceNameTable[row];
        SCOPED_TRACE(row);
        EXPECT_EQ(entry.Name[4], L'\0');
        EXPECT_TRUE(names.insert(entry.Name).second) << "a name twice";
        EXPECT_TRUE(codes.insert(entry.Code & 0xFFu).second) << "a code twice";
        EXPECT_EQ(DeviceNameOf(static_cast<uint8_t>(entry.Code & 0xFFu)), entry.Name);
    }
    EXPECT_EQ(names.size(), 37u);
    const auto& end = kDeviceNameTable[kDeviceNameRows];
    EXPECT_EQ(end.Name[0], L'\0');
    EXPECT_EQ(end.Code, 0u);
    EXPECT_EQ(end.Width, 0u);
    EXPECT_EQ(end.Radix, 0u);
}

// The inputs and outputs X, Y, DX and DY count in octal; the link devices
// B, SB, W, SW, the Q device and the unit U in hexadecimal; every other
// device in decimal. Only LCN and LZ are double words; the bit devices are
// the relays, inputs, outputs and contacts and coils of timers and counters.
TEST(DeviceNameTableTest, RadixAndWidthFollowTheDevice) {
    const std::set<std::wstring> octal = {L"X", L"Y", L"DX", L"DY"};
    const std::set<std::wstring> hexadecimal = {L"B", L"SB", L"W", L"SW", L"Q", L"U"};
    const std::set<std::wstring> doubleWords = {L"LCN", L"LZ"};
    const std::set<std::wstring> bits = {L"M",  L"SM",  L"L",   L"F",   L"S",  L"X",  L"Y",
                                         L"B",  L"SB",  L"DX",  L"DY",  L"TC", L"TS", L"CC",
                                         L"CS", L"STC", L"STS", L"LCC", L"LCS"};
    for (std::size_t row = 0; row < kDeviceNameRows; ++row) {
        const auto& entry = kDeviceNameTable[row];
        const std::wstring name = entry.Name;
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const uint32_t radix = octal.count(name) ? 8 : hexadecimal.count(name) ? 16 : 10;
        EXPECT_EQ(entry.Radix, radix);
        const uint32_t width = bits.count(name) ? 1 : doubleWords.count(name) ? 3 : 2;
        EXPECT_EQ(entry.Width, width);
    }
}

} // namespace
