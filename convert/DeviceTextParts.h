// The two parts of device text as this class's DeviceTextSplit reads them:
// an optional leading number, written before a tab, and the device part.
// Inline: the conversions of an object of this class itself split here.
#ifndef QLCPU_CONVERT_DEVICETEXTPARTS_H
#define QLCPU_CONVERT_DEVICETEXTPARTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/SplitNumberExtension.h"
#include "convert/TextObject.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"
#include "qlcpu_ktr/QLText.h"

namespace ql::convert {

// The end of the leading number.
constexpr wchar_t kSplitMark = L'\t';

struct DeviceTextParts {
    bool hasTab;                  // the text holds a tab
    int32_t splitNumber;          // kNoSplitNumber without a tab
    std::wstring_view devicePart; // behind the first tab, or the whole text
};

// Reads the zero-terminated text as the standard decimal text-to-integer
// conversion does (DeviceTextParts.cpp).
int32_t ReadSplitNumber(const wchar_t* text);

// Reads the zero-terminated text; the device part lies in it. Its length
// and its first tab are each found by the C library's (vectorised) search.
// The number is read from the start of the whole text, as the standard
// conversion reads it: white space before it may include the first tab.
inline DeviceTextParts SplitDeviceText(const wchar_t* text) {
    const std::wstring_view whole(text, std::char_traits<wchar_t>::length(text));
    const std::size_t tab = whole.find(kSplitMark);
    if (tab == std::wstring_view::npos) {
        return DeviceTextParts{false, kNoSplitNumber, whole};
    }
    return DeviceTextParts{true, ReadSplitNumber(text), whole.substr(tab + 1)};
}

// Stores the parts as DeviceTextSplit hands them back: the device part
// assigned through its text's own allocator, then the number. When that
// allocator fails the result is ERR_DEVICE_NAME and neither output is
// written. The device part may lie in the text object itself.
inline uint32_t StoreDeviceTextParts(const DeviceTextParts& parts, int32_t* splitNumber,
                                     QLText* devicePart) {
    if (!ql::text::Assign(*devicePart, parts.devicePart)) {
        return ERR_DEVICE_NAME;
    }
    *splitNumber = parts.splitNumber;
    return QL_OK;
}

// The device part that a second split takes from the device part of these
// parts (the conversion that a check conversion calls splits it again).
inline std::wstring_view DevicePartSplitAgain(const DeviceTextParts& parts) {
    // Without a tab in the text there is none in its device part.
    if (!parts.hasTab) {
        return parts.devicePart;
    }
    const std::size_t tab = parts.devicePart.find(kSplitMark);
    return tab == std::wstring_view::npos ? parts.devicePart : parts.devicePart.substr(tab + 1);
}

} // namespace ql::convert

#endif
