/*
 * Writes numbers into the caller's buffer and returns the end, adding no terminating null.
 */
#include "NumberText.h"

#include <algorithm>
#include <charconv>

namespace qlhost {

char* WriteDecimal(char* out, int64_t value) {
    return std::to_chars(out, out + kMostDecimalChars, value).ptr;
}

char* WriteHex(char* out, uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // `digits` is a minimum: 0x123 with 2 digits widens to 3. Testing the count first keeps the
    // shift below 32.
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
