// The reference code generator's parser: designations of every device and
// hostile text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "refgen/DesignationParser.h"

namespace ql::refgen {
namespace {

// The stream writes no radix prefix, so 15 in radix 8 gives "17" and 31 in radix 16 gives "1F",
// ready to append to a device name. Uppercase is needed because the parser takes a lowercase
// hexadecimal letter for a stray character, as the case B1f shows. A radix other than 8 or 16 is
// written in decimal.
std::wstring InRadix(uint32_t value, unsigned radix) {
    std::wostringstream out;
    out << std::uppercase << (radix == 8 ? std::oct : radix == 16 ? std::hex : std::dec) << value;
    return out.str();
}

// Turns an error into words for the failure messages, where the bare enumerator would be hard to
// read. The switch has no default, so a compiler that warns about unhandled enumerators can point
// out a newly added error. A value outside the listed ones falls through to "?".
const char* ErrorName(ParseError error) {
    switch (error) {
    case ParseError::kNone: return "none";
    case ParseError::kNullText: return "null text";
    case ParseError::kEmpty: return "empty";
    case ParseError::kTooLong: return "too long";
    case ParseError::kUnknownName: return "unknown name";
    case ParseError::kDeviceNotAllowed: return "device not allowed";
    case ParseError::kMissingSeparator: return "missing separator";
    case ParseError::kMissingNumber: return "missing number";
    case ParseError::kBadDigit: return "bad digit";
    case ParseError::kNumberTooLarge: return "number too large";
    case ParseError::kStrayCharacter: return "stray character";
    case ParseError::kBadModuleNumber: return "bad module number";
    case ParseError::kBadNetworkNumber: return "bad network number";
    case ParseError::kOutOfRange: return "out of range";
    }
    return "?";
}

// Every device by its name, at the first and the last number of its range
// and one past it: the number is read in the device's radix, and only the
// range check refuses the number past the end.
TEST(DesignationParser, ReadsEveryDeviceInItsRadixUpToItsRange) {
    for (std::size_t i = 0; i < DeviceCount(); ++i) {
        const DeviceSpec& device = Devices()[i];
        // The trace adds the device name to each failure inside this round of the loop. The name
        // is narrowed one character at a time, which keeps it readable as long as device names are
        // plain ASCII.
        SCOPED_TRACE(std::string(device.Name, device.Name + std::wcslen(device.Name)));
        const std::wstring name = device.Name;
        // Needs a range of at least one device: with a size of 0 the unsigned subtraction would
        // wrap to 0xFFFFFFFF.
        const uint32_t last = device.RangeSize - 1;

        for (uint32_t number : {0u, last}) {
            const ParseResult parsed =
                ParseDesignation((name + InRadix(number, device.Radix)).c_str(), RangeCheck::kYes);
            // A fatal failure leaves the whole test, so the devices after this one are not tried
            // in that run.
            ASSERT_EQ(parsed.Error, ParseError::kNone) << ErrorName(parsed.Error);
            // Compares addresses, not contents: the parser has to return a pointer to the entry in
            // the Devices() table itself, not to a copy of it.
            EXPECT_EQ(parsed.Value.Device, &device);
            EXPECT_EQ(parsed.Value.Number, number);
            EXPECT_EQ(parsed.Value.Station, 0u);
        }
        // The range size is itself the first number outside the range. For X, with 8192 devices,
        // this gives X20000 in octal; for D, with 12288, it gives D12288.
        const std::wstring past = name + InRadix(device.RangeSize, device.Radix);
        EXPECT_EQ(ParseDesignation(past.c_str(), RangeCheck::kYes).Error, ParseError::kOutOfRange);
        // The same text without the range check must parse, which proves that the refusal above
        // came from the range and not from the digits or the name.
        const ParseResult unchecked = ParseDesignation(past.c_str(), RangeCheck::kNo);
        ASSERT_EQ(unchecked.Error, ParseError::kNone) << ErrorName(unchecked.Error);
        EXPECT_EQ(unchecked.Value.Number, device.RangeSize);
    }
}

// One accepted text with the parts the parser must find in it. The numbers are given as values,
// already converted from the radix of the text.
struct ValidCase {
    const wchar_t* text;
    DesignationForm form;
    // The device code of the table entry. For a text of two parts it belongs to the device after
    // the backslash: U3\G10 expects 0x23, the code of G, not 0xD0, the code of U.
    uint8_t code;
    uint32_t number;
    // The number before the backslash, which is a module number after U and a network number after
    // J. It is 0 for the forms without a backslash.
    uint32_t station;
};

// By text: GoogleTest's fallback prints the struct's bytes, padding included.
void PrintTo(const ValidCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

// Holds no state of its own; it only gives the test below its parameter, so a new text needs just
// one more line in the list.
class DesignationParserValid : public ::testing::TestWithParam<ValidCase> {};

TEST_P(DesignationParserValid, Parses) {
    const ValidCase& c = GetParam();
    const ParseResult parsed = ParseDesignation(c.text, RangeCheck::kYes);
    // Has to be fatal, because the device pointer is dereferenced below and a refused text leaves
    // it null.
    ASSERT_EQ(parsed.Error, ParseError::kNone) << ErrorName(parsed.Error);
    EXPECT_EQ(parsed.Value.Form, c.form);
    EXPECT_EQ(parsed.Value.Device->Code, c.code);
    EXPECT_EQ(parsed.Value.Number, c.number);
    EXPECT_EQ(parsed.Value.Station, c.station);
}

constexpr auto kPlain = DesignationForm::kPlain;
// The U form: the module number is read in hexadecimal, so U3E0 means 0x3E0, while the number
// after G is decimal.
constexpr auto kModule = DesignationForm::kModuleBuffer;
// The J form: the network number is decimal, so J12 means 12, while the number after the backslash
// keeps the radix of its device, as in J12\B1F with 31.
constexpr auto kLink = DesignationForm::kLinkDirect;
constexpr auto kFile = DesignationForm::kFileRegister;

// Names that begin with another name test that the longest match wins: SB7FF read as S would leave
// "B7FF" behind, which is no decimal number. X17 is 1*8 + 7 = 15, and J1\X10 is 8 because the
// device stays octal behind a network number. Y17777, U3FF\G65535 and ZR1048575 sit on the last
// number of their ranges, so a limit set one too low fails here.
INSTANTIATE_TEST_SUITE_P(
    Designations, DesignationParserValid,
    ::testing::Values(
        ValidCase{L"D100", kPlain, 0x20, 100, 0}, ValidCase{L"X17", kPlain, 0x10, 15, 0}, // octal
        ValidCase{L"Y17777", kPlain, 0x11, 8191, 0},
        ValidCase{L"B1F", kPlain, 0x14, 31, 0}, // hexadecimal
        ValidCase{L"W1F", kPlain, 0x30, 31, 0},
        ValidCase{L"SB7FF", kPlain, 0x15, 0x7FF, 0},                                    // SB, not S
        ValidCase{L"SD10", kPlain, 0x21, 10, 0}, ValidCase{L"DX7", kPlain, 0x16, 7, 0}, // DX, not D
        ValidCase{L"STN5", kPlain, 0x4A, 5, 0},
        ValidCase{L"LCN5", kPlain, 0x56, 5, 0},  // LCN, not L
        ValidCase{L"LZ1", kPlain, 0x62, 1, 0},   // LZ, not L
        ValidCase{L"LLV:3", kPlain, 0xEB, 3, 0}, // LLV:, not L or LV:
        ValidCase{L"LV:3", kPlain, 0xEA, 3, 0}, ValidCase{L"Q3FF", kPlain, 0x3F, 0x3FF, 0},
        ValidCase{L"D00100", kPlain, 0x20, 100, 0}, // leading zeros
        ValidCase{L"U3", kPlain, 0xD0, 3, 0},       // U alone
        ValidCase{L"G10", kPlain, 0x23, 10, 0},     // G alone
        ValidCase{L"U3\\G10", kModule, 0x23, 10, 3},
        ValidCase{L"U3E0\\G10000", kModule, 0x23, 10000, 0x3E0},
        ValidCase{L"U3FF\\G65535", kModule, 0x23, 65535, 0x3FF},
        ValidCase{L"J1\\X10", kLink, 0x10, 8, 1},
        ValidCase{L"J239\\SW7FF", kLink, 0x31, 0x7FF, 239},
        ValidCase{L"J12\\B1F", kLink, 0x14, 31, 12},
        ValidCase{L"ZR0", kFile, 0x28, 0, 0}, // ZR, not Z
        ValidCase{L"ZR1048575", kFile, 0x28, 1048575, 0}));

// A text and the exact error it must give. The terminator test further down also uses it for a
// text that parses, with kNone as the expected error.
struct HostileCase {
    const wchar_t* text;
    ParseError error;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class DesignationParserHostile : public ::testing::TestWithParam<HostileCase> {};

// Checks the kind of refusal as well as the refusal itself, because the generator turns different
// parse errors into different result codes.
TEST_P(DesignationParserHostile, IsRefused) {
    const HostileCase& c = GetParam();
    const ParseResult parsed = ParseDesignation(c.text, RangeCheck::kYes);
    EXPECT_EQ(parsed.Error, c.error) << ErrorName(parsed.Error);
    // The device must be null even when the error comes late. In "D10 " the name and the number
    // are already read when the blank is met, yet no half-filled value may reach the caller.
    EXPECT_EQ(parsed.Value.Device, nullptr);
}

// A digit or uppercase A to F that the radix lacks is a bad digit (X18, D1A); another character
// ends the number and is then stray (B1f, X1Z), or the number is missing if no digit came before
// it (D-1). J1 at its end lacks the separator, but J1X10 has a stray character in its place.
// D4294967296 and W100000000 are both 2^32, the first value that 32 bits cannot hold. U400 is one
// past the last module number, 0x3FF, and J0 and J240 lie just outside the networks 1 to 239.
INSTANTIATE_TEST_SUITE_P(Malformed, DesignationParserHostile,
                         ::testing::Values(HostileCase{L"", ParseError::kEmpty},
                                           // Names: case, blanks, unknown letters, other scripts.
                                           HostileCase{L"d100", ParseError::kUnknownName},
                                           HostileCase{L" D100", ParseError::kUnknownName},
                                           HostileCase{L"K10", ParseError::kUnknownName},
                                           HostileCase{L"\\G10", ParseError::kUnknownName},
                                           HostileCase{L"\u00C4100", ParseError::kUnknownName},
                                           HostileCase{L"\t", ParseError::kUnknownName},
                                           HostileCase{L"5\tD100", ParseError::kUnknownName},
                                           HostileCase{L"U3\\", ParseError::kUnknownName},
                                           HostileCase{L"J1\\K10", ParseError::kUnknownName},
                                           // Numbers: missing, outside the radix, too large.
                                           HostileCase{L"D", ParseError::kMissingNumber},
                                           HostileCase{L"ZR", ParseError::kMissingNumber},
                                           HostileCase{L"D-1", ParseError::kMissingNumber},
                                           HostileCase{L"D+1", ParseError::kMissingNumber},
                                           HostileCase{L"U\\G10", ParseError::kMissingNumber},
                                           HostileCase{L"U3\\G", ParseError::kMissingNumber},
                                           HostileCase{L"J", ParseError::kMissingNumber},
                                           HostileCase{L"J\\X10", ParseError::kMissingNumber},
                                           HostileCase{L"J1\\X", ParseError::kMissingNumber},
                                           HostileCase{L"X8", ParseError::kBadDigit},
                                           HostileCase{L"X18", ParseError::kBadDigit},
                                           HostileCase{L"D1A", ParseError::kBadDigit},
                                           HostileCase{L"M9F", ParseError::kBadDigit},
                                           HostileCase{L"J1A\\X0", ParseError::kBadDigit},
                                           HostileCase{L"J1\\X9", ParseError::kBadDigit},
                                           HostileCase{L"D4294967296", ParseError::kNumberTooLarge},
                                           HostileCase{L"D99999999999999999999999999999999",
                                                       ParseError::kNumberTooLarge},
                                           HostileCase{L"W100000000", ParseError::kNumberTooLarge},
                                           HostileCase{L"U100000000\\G0",
                                                       ParseError::kNumberTooLarge},
                                           // What follows a designation.
                                           HostileCase{L"D10 ", ParseError::kStrayCharacter},
                                           HostileCase{L"D10\t", ParseError::kStrayCharacter},
                                           HostileCase{L"D10.5", ParseError::kStrayCharacter},
                                           HostileCase{L"B1f", ParseError::kStrayCharacter},
                                           HostileCase{L"X1Z", ParseError::kStrayCharacter},
                                           HostileCase{L"D10\\G1", ParseError::kStrayCharacter},
                                           HostileCase{L"U3\\G10\\G1", ParseError::kStrayCharacter},
                                           HostileCase{L"UV:3\\G10", ParseError::kStrayCharacter},
                                           HostileCase{L"J1X10", ParseError::kStrayCharacter},
                                           HostileCase{L"ZR10Z2", ParseError::kStrayCharacter},
                                           // Second numbers and what may follow them.
                                           HostileCase{L"J1", ParseError::kMissingSeparator},
                                           HostileCase{L"J1\\D10", ParseError::kDeviceNotAllowed},
                                           HostileCase{L"J1\\ZR10", ParseError::kDeviceNotAllowed},
                                           HostileCase{L"U3\\X10", ParseError::kDeviceNotAllowed},
                                           HostileCase{L"U3\\GV:1", ParseError::kDeviceNotAllowed},
                                           HostileCase{L"U400\\G0", ParseError::kBadModuleNumber},
                                           HostileCase{L"J0\\X0", ParseError::kBadNetworkNumber},
                                           HostileCase{L"J240\\X0", ParseError::kBadNetworkNumber},
                                           // Range, with the range check.
                                           HostileCase{L"D12288", ParseError::kOutOfRange},
                                           HostileCase{L"X20000", ParseError::kOutOfRange},
                                           HostileCase{L"U3\\G65536", ParseError::kOutOfRange},
                                           HostileCase{L"J1\\X20000", ParseError::kOutOfRange},
                                           HostileCase{L"ZR1048576", ParseError::kOutOfRange}));

TEST(DesignationParser, RefusesNullText) {
    // The null check does not depend on the range check, and null has an error of its own, apart
    // from that of an empty text.
    EXPECT_EQ(ParseDesignation(nullptr, RangeCheck::kNo).Error, ParseError::kNullText);
}

// The length limit: 99 characters are read whole, 100 are too long, and a
// buffer without a zero is not read beyond its 100th character (the
// sanitizer build checks the reads).
TEST(DesignationParser, ReadsAtMostTheLengthLimit) {
    // One letter, the zeros and the final 7 add up to exactly kMaxDesignationChars. The zeros add
    // length without value, so the number stays 7 and neither the overflow check nor the range
    // check can interfere.
    const std::wstring longest = L"D" + std::wstring(kMaxDesignationChars - 2, L'0') + L"7";
    // Guards the arithmetic above: if the length were off by one, the test would no longer touch
    // the limit.
    ASSERT_EQ(longest.size(), kMaxDesignationChars);
    const ParseResult parsed = ParseDesignation(longest.c_str(), RangeCheck::kYes);
    EXPECT_EQ(parsed.Error, ParseError::kNone) << ErrorName(parsed.Error);
    EXPECT_EQ(parsed.Value.Number, 7u);

    // The extra zero would turn the number into 70, a valid D device, so length is the only ground
    // for refusing this text.
    const std::wstring tooLong = longest + L"0";
    EXPECT_EQ(ParseDesignation(tooLong.c_str(), RangeCheck::kYes).Error, ParseError::kTooLong);

    const std::size_t size = kMaxDesignationChars + 1;
    // Taken from the heap at its exact size, so that a read of one more character leaves the
    // allocation and the sanitizer can report it.
    const std::unique_ptr<wchar_t[]> unterminated(new wchar_t[size]);
    // A row of D without digits would otherwise be a missing number. Expecting kTooLong shows that
    // the length is judged before the name is parsed.
    std::fill(unterminated.get(), unterminated.get() + size, L'D');
    EXPECT_EQ(ParseDesignation(unterminated.get(), RangeCheck::kNo).Error, ParseError::kTooLong);
}

// A text exactly as long as its allocation: nothing past the zero is read.
TEST(DesignationParser, StopsAtTheTerminator) {
    // The first four texts end just where the parser wants more: a digit after D, a name after the
    // backslash, a digit after the device of a J text, and a digit after the colon of LLV:. The
    // last one ends inside a number that could go on, so the zero has to end it without an error.
    const HostileCase cases[] = {{L"D", ParseError::kMissingNumber},
                                 {L"U3\\", ParseError::kUnknownName},
                                 {L"J1\\X", ParseError::kMissingNumber},
                                 {L"LLV:", ParseError::kMissingNumber},
                                 {L"D100", ParseError::kNone}};
    for (const HostileCase& c : cases) {
        // The added 1 counts the terminator, so the copy below brings the zero along as the last
        // element; "D" takes two characters.
        const std::size_t size = std::wcslen(c.text) + 1;
        // The literal itself would not do, since other readable data may follow it in memory and
        // hide a read past the end.
        const std::unique_ptr<wchar_t[]> exact(new wchar_t[size]);
        std::copy(c.text, c.text + size, exact.get());
        EXPECT_EQ(ParseDesignation(exact.get(), RangeCheck::kYes).Error, c.error);
    }
}

// Characters far outside ASCII (negative or above the basic plane where
// wchar_t allows) are stray or unknown, never digits.
TEST(DesignationParser, RefusesCharactersOutsideAscii) {
    // Other scripts have digits too, and a wide character classification could accept this one.
    // The parser must take only ASCII digits, so the number ends at 1 and the character is left
    // over.
    const wchar_t afterNumber[] = {L'D', L'1', static_cast<wchar_t>(0xFF10), 0}; // fullwidth 0
    EXPECT_EQ(ParseDesignation(afterNumber, RangeCheck::kNo).Error, ParseError::kStrayCharacter);
    const wchar_t asName[] = {static_cast<wchar_t>(0xFFFF), L'1', 0};
    EXPECT_EQ(ParseDesignation(asName, RangeCheck::kNo).Error, ParseError::kUnknownName);
    // Becomes 0xFFFF where wchar_t is an unsigned 16-bit type and stays negative where it is
    // signed. A digit test that only compares against an upper bound would let the negative value
    // through.
    const wchar_t asNumber[] = {L'D', static_cast<wchar_t>(-1), 0};
    EXPECT_EQ(ParseDesignation(asNumber, RangeCheck::kNo).Error, ParseError::kMissingNumber);
}

} // namespace
} // namespace ql::refgen
