// The device name table: which device code gives which name.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "check/DeviceNameTable.h"

namespace {

using ql::check::DeviceNameOf;
using ql::check::kDeviceNameRows;
using ql::check::kDeviceNameTable;

// Every device code with a name; every other code has none.
const std::map<unsigned, std::wstring> kNames = {
    {0x01, L"M"},   {0x02, L"SM"},  {0x03, L"L"},    {0x04, L"F"},    {0x08, L"S"},
    {0x10, L"X"},   {0x11, L"Y"},   {0x14, L"B"},    {0x15, L"SB"},   {0x16, L"DX"},
    {0x17, L"DY"},  {0x20, L"D"},   {0x21, L"SD"},   {0x23, L"G"},    {0x27, L"R"},
    {0x30, L"W"},   {0x31, L"SW"},  {0x3F, L"Q"},    {0x40, L"TC"},   {0x41, L"TS"},
    {0x42, L"TN"},  {0x44, L"CC"},  {0x45, L"CS"},   {0x46, L"CN"},   {0x48, L"STC"},
    {0x49, L"STS"}, {0x4A, L"STN"}, {0x54, L"LCC"},  {0x55, L"LCS"},  {0x56, L"LCN"},
    {0x60, L"Z"},   {0x62, L"LZ"},  {0xD0, L"U"},    {0xE3, L"GV:"},  {0xE8, L"UV:"},
    {0xEA, L"LV:"}, {0xEB, L"LLV:"},
};

TEST(DeviceNameTableTest, EveryDeviceCodeGetsItsNameOrNone) {
    ASSERT_EQ(kNames.size(), kDeviceNameRows);
    for (unsigned code = 0; code <= 0xFF; ++code) {
        SCOPED_TRACE(code);
        const auto found = kNames.find(code);
        const std::wstring expected = found == kNames.end() ? L"" : found->second;
        EXPECT_EQ(DeviceNameOf(static_cast<uint8_t>(code)), expected);
    }
}

TEST(DeviceNameTableTest, RowsEndWithAnEmptyRow) {
    const auto& end = kDeviceNameTable[kDeviceNameRows];
    EXPECT_EQ(end.Name[0], L'\0');
    EXPECT_EQ(end.Code, 0u);
    EXPECT_EQ(end.Width, 0u);
    EXPECT_EQ(end.Radix, 0u);
    for (std::size_t row = 0; row < kDeviceNameRows; ++row) {
        SCOPED_TRACE(row);
        const auto& r = kDeviceNameTable[row];
        EXPECT_NE(r.Code & 0xFFu, 0u);
        EXPECT_EQ(r.Name[4], L'\0');
        EXPECT_TRUE(r.Radix == 8 || r.Radix == 10 || r.Radix == 16);
        // Only LCN and LZ are double words.
        const std::wstring name = r.Name;
        EXPECT_EQ(r.Width == 3, name == L"LCN" || name == L"LZ");
    }
    // The row of device code 0x3F carries 0x3F3F.
    EXPECT_EQ(kDeviceNameTable[17].Code, 0x3F3Fu);
}

} // namespace
