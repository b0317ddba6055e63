// Numbers as the output shows them, written at a place with room for them:
// decimal (to_chars), and 0x with upper-case hexadecimal digits.
#ifndef QLHOST_NUMBERTEXT_H
#define QLHOST_NUMBERTEXT_H

#include <cstddef>
#include <cstdint>

namespace qlhost {

constexpr std::size_t kMostDecimalChars = 20; // -9223372036854775808
constexpr int kMostHexDigits = 8;             // of a 32-bit value
constexpr std::size_t kMostHexChars = 2 + kMostHexDigits;

// Each writes at `out` and gives the end of what it wrote.
char* WriteDecimal(char* out, int64_t value);
// 0x and at least `digits` (at most kMostHexDigits) hexadecimal digits, as
// many as the value needs.
char* WriteHex(char* out, uint32_t value, int digits);

} // namespace qlhost

#endif
