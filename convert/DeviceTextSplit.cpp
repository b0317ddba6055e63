// DeviceTextSplit: separates an optional leading number, written before a
// tab, from the device designation.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "convert/SplitNumberExtension.h"
#include "convert/TextObject.h"

#include "cpu/QLCommunicationCPUKTR.h"

namespace {

using ql::convert::kNoSplitNumber;

constexpr wchar_t kSplitMark = L'\t';

// White space of the C locale.
bool IsSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Reads the zero-terminated text as the standard decimal text-to-integer
// conversion does: leading white space, an optional sign, then digits up to
// the first other character (the terminating zero is neither). No number
// gives 0; a value beyond the 32-bit signed range gives the nearest limit,
// on every platform.
int32_t ReadDecimal(const wchar_t* text) {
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

} // namespace

// The number is read from the start of the whole text, as the standard
// conversion reads it: white space before it may include the first tab.
// The device part is assigned through its text's own allocator; when that
// fails the result is ERR_DEVICE_NAME and neither output is written.
uint32_t QLCommunicationCPUKTR::DeviceTextSplit(const wchar_t* text, int32_t* splitNumber,
                                                QLText* devicePart) {
    // 1. The text's length and its first tab, each found by the C library's
    // (vectorised) search.
    const std::wstring_view whole(text, std::char_traits<wchar_t>::length(text));
    const std::size_t tab = whole.find(kSplitMark);

    if (tab != std::wstring_view::npos) {
        // 2. The number before it; the device part is everything behind it,
        // later tabs included. The number is read before the device part is
        // written, as the text may lie in the device part itself.
        const int32_t number = ReadDecimal(text);
        if (!ql::text::Assign(*devicePart, whole.substr(tab + 1))) {
            return ERR_DEVICE_NAME;
        }
        *splitNumber = number;
    } else {
        // 3. No number; the device part is the whole text.
        if (!ql::text::Assign(*devicePart, whole)) {
            return ERR_DEVICE_NAME;
        }
        *splitNumber = kNoSplitNumber;
    }

    // 4. 0, unless the device part could not be stored.
    return QL_OK;
}
