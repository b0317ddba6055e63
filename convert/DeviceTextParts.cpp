#include "convert/DeviceTextParts.h"

#include <limits>

namespace ql::convert {

namespace {

// White space of the C locale.
bool IsSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

} // namespace

// Reads the zero-terminated text as the standard decimal text-to-integer
// conversion does: leading white space, an optional sign, then digits up to
// the first other character (the terminating zero is neither). No number
// gives 0; a value beyond the 32-bit signed range gives the nearest limit,
// on every platform.
int32_t ReadSplitNumber(const wchar_t* text) {
    const wchar_t* p = text;
    while (IsSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == L'+' || *p == L'-') {
        negative = *p == L'-';
        ++p;
    }
    // The magnitude stops growing past 2^31, the largest one in range.
    constexpr int64_t kMagnitudeLimit = int64_t{1} << 31;
    int64_t magnitude = 0;
    for (; IsDigit(*p); ++p) {
        if (magnitude <= kMagnitudeLimit) {
            magnitude = magnitude * 10 + (*p - L'0');
        }
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

} // namespace ql::convert
