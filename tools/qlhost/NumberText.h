// Numbers as the output shows them, written at a place with room for them:
// decimal (to_chars), and 0x with upper-case hexadecimal digits.
#ifndef QLHOST_NUMBERTEXT_H
#define QLHOST_NUMBERTEXT_H

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>

namespace qlhost {

constexpr std::size_t kMostDecimalChars = 20; // -9223372036854775808
constexpr int kMostHexDigits = 8;             // of a 32-bit value
constexpr std::size_t kMostHexChars = 2 + kMostHexDigits;

// Each writes at `out` and gives the end of what it wrote.
inline char* WriteDecimal(char* out, int64_t value) {
    return std::to_chars(out, out + kMostDecimalChars, value).ptr;
}

// 0x and at least `digits` (at most kMostHexDigits) hexadecimal digits, as
// many as the value needs.
inline char* WriteHex(char* out, uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    int count = std::min(digits, kMostHexDigits);
    while (count < kMostHexDigits && (value >> (4 * count)) != 0) ++count;
    out[0] = '0';
    out[1] = 'x';
    // Written from the last digit back.
    uint32_t rest = value;
    for (int i = count - 1; i >= 0; --i, rest >>= 4) out[2 + i] = kDigits[rest & 0xF];
    return out + 2 + count;
}

} // namespace qlhost

#endif
