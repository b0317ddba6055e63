// Device text to designation: a pure function over zero-terminated wide text.
//
// Accepted text (names and hexadecimal digits in upper case, no blanks):
//   <name><number>                  every device of the device table, the
//                                   number in the device's radix
//   U<module>\G<number>             module buffer; module number hexadecimal
//   J<network>\<name><number>       link direct; network number decimal,
//                                   name one of X, Y, B, W, SB, SW
// Names are matched longest first (SB before S, LLV: before L, ZR before Z).
//
// The parser reads at most kMaxDesignationChars + 1 characters: a text whose
// terminating zero does not come within them is too long, and nothing beyond
// them is read.
#ifndef QLCPU_REFGEN_DESIGNATIONPARSER_H
#define QLCPU_REFGEN_DESIGNATIONPARSER_H

#include <cstddef>
#include <cstdint>

#include "refgen/Designation.h"

namespace ql::refgen {

constexpr std::size_t kMaxDesignationChars = 99;

enum class ParseError : uint8_t {
    kNone,
    kNullText,         // no text at all
    kEmpty,            // the text is empty
    kTooLong,          // more than kMaxDesignationChars characters
    kUnknownName,      // no device name starts the text (or follows the backslash)
    kDeviceNotAllowed, // a device that cannot follow U<module>\ or J<network>\ .
    kMissingSeparator, // U<module> or J<network> without the backslash where one is needed
    kMissingNumber,    // the name is not followed by a number
    kBadDigit,         // a digit that the radix does not have (X8, D1A)
    kNumberTooLarge,   // the number does not fit in 32 bits
    kStrayCharacter,   // something follows the designation
    kBadModuleNumber,  // module number above 3FF
    kBadNetworkNumber, // network number outside 1 to 239
    kOutOfRange,       // the device number lies outside the device's range
};

enum class RangeCheck : uint8_t { kNo, kYes };

struct ParseResult {
    ParseError Error = ParseError::kNone;
    Designation Value; // valid when Error is kNone
};

ParseResult ParseDesignation(const wchar_t* text, RangeCheck rangeCheck);

} // namespace ql::refgen

#endif
