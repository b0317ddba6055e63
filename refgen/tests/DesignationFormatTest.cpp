// Record to text: the exact inverse of text to record for every record the
// generator produces, and a refusal for every other record.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "refgen/DesignationFormat.h"
#include "refgen/DesignationParser.h"

namespace ql::refgen {
namespace {

// Cuts each character to a char, which is exact for the ASCII text of designations and lets a
// failed comparison print readable text.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Compares every byte of the records, so a difference in a field that the text does not show, such
// as the flags, fails the test as well.
bool SameRecord(const EdevCode& a, const EdevCode& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// text -> record -> text gives the text back; record -> text -> record gives
// the record back.
void ExpectRoundTrip(const std::wstring& text) {
    // The helper is called from loops; the trace names the text that failed.
    SCOPED_TRACE(Narrow(text));
    // Without the range check, because the callers also pass numbers beyond a device's range, such
    // as D12288.
    const ParseResult parsed = ParseDesignation(text.c_str(), RangeCheck::kNo);
    // A failed ASSERT leaves only this helper, so the caller's loop goes on with the next text.
    ASSERT_EQ(parsed.Error, ParseError::kNone);
    const EdevCode record = EncodeRecord(parsed.Value);
    const std::optional<std::wstring> formatted = FormatRecord(record);
    ASSERT_TRUE(formatted.has_value());
    EXPECT_EQ(Narrow(*formatted), Narrow(text));
    const ParseResult again = ParseDesignation(formatted->c_str(), RangeCheck::kNo);
    ASSERT_EQ(again.Error, ParseError::kNone);
    EXPECT_TRUE(SameRecord(EncodeRecord(again.Value), record));
}

// For D the numbers are 0, 1, 12287, 12288 and 4294967295: both ends of the range, the first
// number past it and the largest that 32 bits hold.
TEST(DesignationFormat, InvertsEveryDeviceAtTheEdgesOfItsNumbers) {
    for (std::size_t i = 0; i < DeviceCount(); ++i) {
        const DeviceSpec& device = Devices()[i];
        for (uint32_t number : {0u, 1u, device.RangeSize - 1, device.RangeSize, 0xFFFFFFFFu}) {
            // ZR needs the file register form because its number is split across two fields of the
            // record. Every other row, G and U included, is written as a plain name and number.
            ExpectRoundTrip(
                FormatDesignation({device.Code == kCodeFileRegister ? DesignationForm::kFileRegister
                                                                    : DesignationForm::kPlain,
                                   &device, number, 0}));
        }
    }
}

// The texts sit at the limits of the second numbers: modules 0 and 3FF, networks 1 and 239.
// ZR65535 still fits in the device number, while ZR65536 is the first to carry over, as device
// number 0 and extension number 1.
TEST(DesignationFormat, InvertsTheDesignationsWithASecondNumber) {
    for (const wchar_t* text : {L"U0\\G0", L"U3\\G10", L"U3E0\\G10000", L"U3FF\\G4294967295",
                                L"J1\\X0", L"J239\\Y17", L"J5\\B7FFF", L"J5\\SB1", L"J5\\W1F",
                                L"J5\\SW0", L"ZR65535", L"ZR65536", L"ZR4294967295"}) {
        ExpectRoundTrip(text);
    }
}

// Leading zeros are lost because the record keeps only the number 100. Such a text cannot pass
// ExpectRoundTrip, so it is tested here on its own.
TEST(DesignationFormat, WritesCanonicalText) {
    const ParseResult parsed = ParseDesignation(L"D000100", RangeCheck::kYes);
    ASSERT_EQ(parsed.Error, ParseError::kNone);
    EXPECT_EQ(Narrow(*FormatRecord(EncodeRecord(parsed.Value))), "D100");
}

// The extension number is written as a signed 32-bit value: 0xFFFFFFFF reads as -1. 0x80000000 is
// the edge case, since its magnitude 2147483648 does not fit in a signed 32-bit integer.
TEST(DesignationFormat, WritesTheSplitNumberThatTheModuleStored) {
    EdevCode record{};
    record.DeviceCode = 0x20;
    record.ExtensionCode = kExtensionSplitNumber;
    record.DeviceNumber = 100;
    record.ExtensionNumber = 5;
    EXPECT_EQ(Narrow(*FormatRecord(record)), "5\tD100");
    record.ExtensionNumber = 0xFFFFFFFFu;
    EXPECT_EQ(Narrow(*FormatRecord(record)), "-1\tD100");
    record.ExtensionNumber = 0x80000000u;
    EXPECT_EQ(Narrow(*FormatRecord(record)), "-2147483648\tD100");
    // A split number does not excuse an unknown device code; the record is still refused.
    record.DeviceCode = 0x99;
    EXPECT_FALSE(FormatRecord(record).has_value());
}

// One record that text conversion cannot yield, with the reason in what, which also serves as the
// printed name of the case.
struct ForeignRecord {
    const char* what;
    uint8_t deviceCode;
    uint8_t extensionCode;
    uint32_t deviceNumber;
    uint32_t extensionNumber;
};

// By its description: GoogleTest's fallback prints the struct's bytes,
// padding included.
void PrintTo(const ForeignRecord& c, std::ostream* os) { *os << c.what; }

class DesignationFormatForeign : public ::testing::TestWithParam<ForeignRecord> {};

// Formatting and decoding are checked on the same record, so that the two cannot come to disagree
// about which of these are valid.
TEST_P(DesignationFormatForeign, IsRefused) {
    const ForeignRecord& c = GetParam();
    EdevCode record{};
    record.DeviceCode = c.deviceCode;
    record.ExtensionCode = c.extensionCode;
    record.DeviceNumber = c.deviceNumber;
    record.ExtensionNumber = c.extensionNumber;
    EXPECT_FALSE(FormatRecord(record).has_value()) << c.what;
    EXPECT_FALSE(DecodeRecord(c.deviceCode, c.extensionCode, c.deviceNumber, c.extensionNumber))
        << c.what;
}

// Many cases lie one step outside a limit: module 0x400 after 0x3FF, networks 0 and 240 around 1
// to 239. A ZR device number of 0x10000 must be refused because ZR65536 already has its record,
// with device number 0 and extension number 1; accepting both would give one text two records.
INSTANTIATE_TEST_SUITE_P(
    Records, DesignationFormatForeign,
    ::testing::Values(
        ForeignRecord{"unknown device code", 0x99, 0, 0, 0},
        ForeignRecord{"device code 0", 0, 0, 0, 0},
        ForeignRecord{"plain device with an extension number", 0x20, 0, 100, 1},
        ForeignRecord{"ZR without its extension code", 0x28, 0, 0, 0},
        ForeignRecord{"ZR with a device number above 16 bits", 0x28, 0x28, 0x10000, 0},
        ForeignRecord{"ZR with an extension number above 16 bits", 0x28, 0x28, 0, 0x10000},
        ForeignRecord{"extension equal to another device code", 0x20, 0x20, 0, 0},
        ForeignRecord{"U extension on a device other than G", 0x20, 0xD0, 0, 3},
        ForeignRecord{"module number 400", 0x23, 0xD0, 0, 0x400},
        ForeignRecord{"J extension on a word device", 0x20, 0xD1, 0, 1},
        ForeignRecord{"network number 0", 0x10, 0xD1, 0, 0},
        ForeignRecord{"network number 240", 0x10, 0xD1, 0, 240},
        ForeignRecord{"extension code without meaning", 0x20, 0x77, 0, 0},
        ForeignRecord{"extension code 211", 0x20, 0xD3, 0, 0}));

} // namespace
} // namespace ql::refgen
