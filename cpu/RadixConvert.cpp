// RadixConvert: a text of digits to a number in a given radix.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "convert/TextObject.h"
#include "cpu/QLCommunicationCPU.h"

namespace {

// The radices the standard text-to-integer conversion takes without
// guessing one from the text.
constexpr int32_t kMinimumRadix = 2;
constexpr int32_t kMaximumRadix = 36;
constexpr int32_t kDecimalRadix = 10;
constexpr uint32_t kLargestValue = std::numeric_limits<int32_t>::max();

// Only ASCII digits count, whatever the platform's character classes say
// about other scripts' digits.
bool IsDecimalDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool IsHexadecimalDigit(wchar_t c) {
    return IsDecimalDigit(c) || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f');
}

// Value of a character as a digit of any radix up to 36; 36 for none.
// RadixConvert calls it only for characters of a digit class (decimal or
// hexadecimal), so the tests beyond 'F' and 'f' and the last return never
// decide there.
uint32_t DigitValue(wchar_t c) {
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

// The standard conversion's rule: the longest run of leading digits valid in
// the radix (none gives 0), limited to the largest 32-bit signed value.
int32_t ConvertLeadingDigits(std::wstring_view text, uint32_t radix) {
    uint32_t value = 0;
    for (wchar_t c : text) {
        const uint32_t digit = DigitValue(c);
        if (digit >= radix) {
            break;
        }
        // value <= kLargestValue, so value * radix + digit fits in 64 bits.
        const uint64_t next = uint64_t{value} * radix + digit;
        value = static_cast<uint32_t>(std::min<uint64_t>(next, kLargestValue));
    }
    return static_cast<int32_t>(value);
}

} // namespace

// A radix outside 2..36 (0 included, which would make the standard
// conversion guess a radix from the text) is answered with
// ERR_DEVICE_NUMBER once the text has passed the digit tests; the value is
// not written. The text object arrives by value and stays the caller's: its
// characters are only read, in place, and nothing of it is released.
uint32_t QLCommunicationCPU::RadixConvert(QLText textObject, int32_t radix, int32_t* value) {
    const std::wstring_view text = ql::text::View(textObject);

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

    // 4. Every further character must be a digit of the class.
    if (!std::all_of(text.begin(), text.end(), inClass)) {
        return ERR_DEVICE_NUMBER;
    }

    // 5. Convert; the value is written only on success.
    if (radix < kMinimumRadix || radix > kMaximumRadix) {
        return ERR_DEVICE_NUMBER;
    }
    *value = ConvertLeadingDigits(text, static_cast<uint32_t>(radix));
    return QL_OK;
}
