#include "convert/DeviceTextParts.h"

#include <cstddef>
#include <limits>
#include <string>

#include "convert/SplitNumberExtension.h"
#include "convert/TextObject.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

namespace ql::convert {

namespace {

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
DeviceTextParts SplitDeviceText(const wchar_t* text) {
    const std::wstring_view whole(text, std::char_traits<wchar_t>::length(text));
    const std::size_t tab = whole.find(kSplitMark);
    if (tab == std::wstring_view::npos) {
        return DeviceTextParts{false, kNoSplitNumber, whole};
    }
    return DeviceTextParts{true, ReadDecimal(text), whole.substr(tab + 1)};
}

uint32_t StoreDeviceTextParts(const DeviceTextParts& parts, int32_t* splitNumber,
                              QLText* devicePart) {
    if (!ql::text::Assign(*devicePart, parts.devicePart)) {
        return ERR_DEVICE_NAME;
    }
    *splitNumber = parts.splitNumber;
    return QL_OK;
}

} // namespace ql::convert
