// RadixConvert through the export: digit classes, the longest run of valid
// leading digits, the clamp at 2147483647, and radices outside 2..36.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/TestSupport.h"

namespace {

// Runs tables of text and radix through RadixConvert and compares the result code and the output
// value of each row. The rows show a fixed order of judgement: first the characters against a
// digit class, then the radix, then the conversion of the leading digits that are valid in it. A
// refused text or radix leaves the output alone, whereas a value too large still succeeds and is
// clamped. All tests go through CheckAll, which takes an object that was never opened.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// Negative, while every successful row expects zero or more, so a write cannot be mistaken for an
// untouched value.
constexpr int32_t kUntouched = -777;

struct RadixCase {
    const wchar_t* text;
    int32_t radix;
    uint32_t result;
    int32_t value; // kUntouched: not written
};

class RadixTest : public qltest::ModuleTest {};

void CheckAll(QLCommunicationCPU* cpu, std::initializer_list<RadixCase> cases) {
    for (const RadixCase& c : cases) {
        // Names the row in a failure message, since all rows share the same two checks.
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.text)) + " radix " +
                     std::to_string(c.radix));
        const qltext::Text text(c.text);
        // Set afresh for each row; a value left by the row before would hide or fake a write.
        int32_t value = kUntouched;
        EXPECT_EQ(RadixConvert(cpu, text.raw(), c.radix, &value), c.result);
        EXPECT_EQ(value, c.value);
    }
}

// The first character decides for this error. In radix 10 only 0 to 9 count, so A12 is refused; in
// radix 16 A to F count as well. The class does not grow with the radix: Z is refused in radix 36,
// although it would be a digit there.
TEST_F(RadixTest, TextThatDoesNotStartLikeANumberIsADeviceName) {
    CheckAll(NewCpu(), {
                           {L"", 10, ERR_DEVICE_NAME, kUntouched},
                           {L"", 16, ERR_DEVICE_NAME, kUntouched},
                           {L"A12", 10, ERR_DEVICE_NAME, kUntouched},
                           {L" 12", 10, ERR_DEVICE_NAME, kUntouched},
                           {L" 12", 16, ERR_DEVICE_NAME, kUntouched},
                           {L"-12", 10, ERR_DEVICE_NAME, kUntouched},
                           {L"-12", 16, ERR_DEVICE_NAME, kUntouched},
                           {L"+12", 10, ERR_DEVICE_NAME, kUntouched},
                           {L"G1", 16, ERR_DEVICE_NAME, kUntouched},
                           {L"Z", 36, ERR_DEVICE_NAME, kUntouched},
                       });
}

// One bad character anywhere behind the first spoils the whole text: 12A in radix 10 is an error
// and does not give 12. This differs from a character that is in the class but too large for the
// radix, which merely ends the run.
TEST_F(RadixTest, ALaterCharacterOutsideTheDigitClassIsADeviceNumber) {
    CheckAll(NewCpu(), {
                           {L"12A", 10, ERR_DEVICE_NUMBER, kUntouched},
                           {L"1 2", 10, ERR_DEVICE_NUMBER, kUntouched},
                           {L"12-", 16, ERR_DEVICE_NUMBER, kUntouched},
                           {L"0x1A", 16, ERR_DEVICE_NUMBER, kUntouched},
                           {L"1G", 16, ERR_DEVICE_NUMBER, kUntouched},
                           {L"12 ", 8, ERR_DEVICE_NUMBER, kUntouched},
                           // The characters beside each digit range.
                           {L"1/", 10, ERR_DEVICE_NUMBER, kUntouched},
                           {L"1:", 10, ERR_DEVICE_NUMBER, kUntouched},
                           {L"1@", 16, ERR_DEVICE_NUMBER, kUntouched},
                           {L"1`", 16, ERR_DEVICE_NUMBER, kUntouched},
                           {L"1g", 16, ERR_DEVICE_NUMBER, kUntouched},
                       });
}

// Here every character is in the digit class, so the call succeeds and the radix only decides
// where the run stops. 1E in radix 15 is 15 + 14 = 29, but F is not below 15, so 1F gives 1. In
// 181 the final 1 is not picked up again after the 8. A in radix 2 passes the class with an empty
// run, which gives 0 and QL_OK.
TEST_F(RadixTest, ConvertsTheLongestRunOfDigitsValidInTheRadix) {
    CheckAll(NewCpu(), {
                           {L"A12", 16, QL_OK, 2578},
                           {L"a12", 16, QL_OK, 2578},
                           {L"ff", 16, QL_OK, 255},
                           {L"007", 10, QL_OK, 7},
                           {L"0", 10, QL_OK, 0},
                           {L"17", 8, QL_OK, 15},
                           {L"19", 8, QL_OK, 1},
                           // A digit equal to the radix ends the run; one below
                           // it does not.
                           {L"18", 8, QL_OK, 1},
                           // The run ends at the first digit beyond the
                           // radix, whatever follows it.
                           {L"181", 8, QL_OK, 1},
                           {L"1F1", 15, QL_OK, 1},
                           {L"12", 2, QL_OK, 1},
                           {L"1F", 15, QL_OK, 1},
                           {L"1E", 15, QL_OK, 29},
                           {L"1F", 16, QL_OK, 31},
                           {L"9", 10, QL_OK, 9},
                           {L"1010", 2, QL_OK, 10},
                           {L"A", 2, QL_OK, 0},
                           {L"Ab", 36, QL_OK, 10 * 36 + 11},
                           {L"12", 16, QL_OK, 18},
                       });
}

// The clamp reports QL_OK, so a caller cannot tell 2147483647 from anything larger. 2147483646
// shows that it does not set in early, and FFFFFFFF that the bits are not taken as -1.
TEST_F(RadixTest, ValuesAboveTheSignedRangeGiveTheLargestValue) {
    CheckAll(NewCpu(), {
                           {L"2147483646", 10, QL_OK, kMax - 1},
                           {L"2147483647", 10, QL_OK, kMax},
                           {L"2147483648", 10, QL_OK, kMax},
                           {L"99999999999999999999999999", 10, QL_OK, kMax},
                           {L"7FFFFFFF", 16, QL_OK, kMax},
                           {L"FFFFFFFF", 16, QL_OK, kMax},
                           {L"FFFFFFFFFFFFFFFFFFFF", 16, QL_OK, kMax},
                       });
}

// A classification that follows Unicode could accept these characters. The error depends on the
// position as elsewhere: a device name for the first character, a device number for a later one.
TEST_F(RadixTest, OnlyAsciiDigitsCount) {
    CheckAll(NewCpu(), {
                           {L"\u0661", 10, ERR_DEVICE_NAME, kUntouched},    // ARABIC-INDIC ONE
                           {L"1\uFF11", 10, ERR_DEVICE_NUMBER, kUntouched}, // FULLWIDTH ONE
                           {L"\uFF21", 16, ERR_DEVICE_NAME, kUntouched},    // FULLWIDTH A
                       });
}

// Radix 0 does not mean detection by prefix, as it does for wcstol, where 010 would be read as
// octal 8. The last two rows fix the order of the checks: G with radix 1 is wrong on both counts
// and reports the text.
TEST_F(RadixTest, RadicesTheStandardConversionDoesNotTakeAreRefused) {
    CheckAll(NewCpu(),
             {
                 {L"12", 0, ERR_DEVICE_NUMBER, kUntouched},
                 {L"010", 0, ERR_DEVICE_NUMBER, kUntouched},
                 {L"12", 1, ERR_DEVICE_NUMBER, kUntouched},
                 {L"12", 37, ERR_DEVICE_NUMBER, kUntouched},
                 {L"12", -16, ERR_DEVICE_NUMBER, kUntouched},
                 {L"12", std::numeric_limits<int32_t>::min(), ERR_DEVICE_NUMBER, kUntouched},
                 // The text is judged first.
                 {L"", 0, ERR_DEVICE_NAME, kUntouched},
                 {L"G", 1, ERR_DEVICE_NAME, kUntouched},
             });
}

} // namespace
