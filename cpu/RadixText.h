// The root class's RadixConvert on the characters of its text: a text of
// digits to a number in a given radix. Inline, so that the module's own
// callers of a fixed radix (the extended file register rewrite) keep only
// the steps of theirs.
#ifndef QLCPU_CPU_RADIXTEXT_H
#define QLCPU_CPU_RADIXTEXT_H

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

namespace ql::radix {

namespace detail {

// The radices the standard text-to-integer conversion takes without
// guessing one from the text.
constexpr int32_t kMinimumRadix = 2;
constexpr int32_t kMaximumRadix = 36;
constexpr int32_t kDecimalRadix = 10;
constexpr uint32_t kLargestValue = std::numeric_limits<int32_t>::max();

// Only ASCII digits count, whatever the platform's character classes say
// about other scripts' digits.
inline bool IsDecimalDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

inline bool IsHexadecimalDigit(wchar_t c) {
    return IsDecimalDigit(c) || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f');
}

// Value of a character as a digit of any radix up to 36; 36 for none.
// ConvertRadixText calls it only for characters of a digit class (decimal or
// hexadecimal), so the tests beyond 'F' and 'f' and the last return never
// decide there.
inline uint32_t DigitValue(wchar_t c) {
    if (IsDecimalDigit(c)) {
        return static_cast<uint32_t>(c - L'0');
    }
    if (c >= L'A' && c <= L'Z') {
        return static_cast<uint32_t>(c - L'A') + 10;
    }
    if (c >= L'a' && c <= L'z') {
        return static_cast<uint32_t>(c - L'a') + 10;
    }
    return kMaximumRadix;
}

} // namespace detail

// A radix outside 2..36 (0 included, which would make the standard
// conversion guess a radix from the text) is answered with
// ERR_DEVICE_NUMBER once the text has passed the digit tests; the value is
// not written. The characters are only read.
inline uint32_t ConvertRadixText(std::wstring_view text, int32_t radix, int32_t* value) {
    using namespace detail;

    // 1. An empty text is no number.
    if (text.empty()) {
        return ERR_DEVICE_NAME;
    }

    // 2. Decimal digits for radix 10, hexadecimal digits for any other.
    const bool decimal = radix == kDecimalRadix;
    const auto inClass = [decimal](wchar_t c) {
        return decimal ? IsDecimalDigit(c) : IsHexadecimalDigit(c);
    };

    // 3. The text must start like a number.
    if (!inClass(text.front())) {
        return ERR_DEVICE_NAME;
    }

    // 4. Every further character must be a digit of the class; a radix
    // outside 2..36 is refused only after that test, with the same result.
    // 5. The standard conversion's rule: the longest run of leading digits
    // valid in the radix (none gives 0), limited to the largest 32-bit
    // signed value. Both in one pass; the value is written only on
    // success.
    const bool radixValid = radix >= kMinimumRadix && radix <= kMaximumRadix;
    const uint32_t base = radixValid ? static_cast<uint32_t>(radix) : 0;
    uint32_t number = 0;
    bool inRun = true;
    for (const wchar_t c : text) {
        if (!inClass(c)) {
            return ERR_DEVICE_NUMBER;
        }
        const uint32_t digit = DigitValue(c);
        inRun = inRun && digit < base;
        if (inRun) {
            // number <= kLargestValue, so number * base + digit fits in 64
            // bits.
            const uint64_t next = uint64_t{number} * base + digit;
            number = static_cast<uint32_t>(std::min<uint64_t>(next, kLargestValue));
        }
    }
    if (!radixValid) {
        return ERR_DEVICE_NUMBER;
    }
    *value = static_cast<int32_t>(number);
    return QL_OK;
}

} // namespace ql::radix

#endif
