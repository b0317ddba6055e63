// DeviceTextSplit: separates an optional leading number, written before a
// tab, from the device designation.
#include <cstdint>
#include <limits>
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

// The first tab, or the terminating zero when there is none. The zero and
// the tab are the only characters from 0 to the tab, so most characters
// take one comparison.
const wchar_t* FindSplitMark(const wchar_t* text) {
    for (;; ++text) {
        const wchar_t c = *text;
        if (c <= kSplitMark && (c == L'\0' || c == kSplitMark)) {
            return text;
        }
    }
}

const wchar_t* FindEnd(const wchar_t* text) {
    while (*text != L'\0') {
        ++text;
    }
    return text;
}

} // namespace

// The number is read from the start of the whole text, as the standard
// conversion reads it: white space before it may include the first tab.
// The device part is assigned through its text's own allocator; when that
// fails the result is ERR_DEVICE_NAME and neither output is written.
uint32_t QLCommunicationCPUKTR::DeviceTextSplit(const wchar_t* text, int32_t* splitNumber,
                                                QLText* devicePart) {
    // 1. The first tab, found in the same pass that measures the text.
    const wchar_t* const tab = FindSplitMark(text);

    if (*tab == kSplitMark) {
        // 2. The number before it; the device part is everything behind it,
        // later tabs included. The number is read before the device part is
        // written, as the text may lie in the device part itself.
        const int32_t number = ReadDecimal(text);
        const wchar_t* const behind = tab + 1;
        const wchar_t* const end = FindEnd(behind);
        if (!ql::text::Assign(*devicePart,
                              std::wstring_view(behind, static_cast<std::size_t>(end - behind)))) {
            return ERR_DEVICE_NAME;
        }
        *splitNumber = number;
    } else {
        // 3. No number; the device part is the whole text.
        if (!ql::text::Assign(*devicePart,
                              std::wstring_view(text, static_cast<std::size_t>(tab - text)))) {
            return ERR_DEVICE_NAME;
        }
        *splitNumber = kNoSplitNumber;
    }

    // 4. 0, unless the device part could not be stored.
    return QL_OK;
}
