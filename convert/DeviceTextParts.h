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
#include "convert/TextEndAndMark.h"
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
// and its first tab are found in one scan (TextEndAndMark). The number is
// read from the start of the whole text, as the standard conversion reads
// it: white space before it may include the first tab.
inline DeviceTextParts SplitDeviceText(const wchar_t* text) {
    const TextEndAndMark scan = FindEndAndMark<kSplitMark>(text);
    const std::wstring_view whole(text, scan.length);
    const std::size_t tab = scan.mark;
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

// What a second split makes of the device part of these parts (the
// conversion that a check conversion calls splits it again): read as the
// split reads a text, from the device part's start to the text's end.
inline DeviceTextParts SplitAgain(const DeviceTextParts& parts) {
    // Without a tab in the text there is none in its device part.
    if (!parts.hasTab) {
        return parts;
    }
    const std::wstring_view text = parts.devicePart;
    const std::size_t tab = text.find(kSplitMark);
    if (tab == std::wstring_view::npos) {
        return DeviceTextParts{false, kNoSplitNumber, text};
    }
    return DeviceTextParts{true, ReadSplitNumber(text.data()), text.substr(tab + 1)};
}

} // namespace ql::convert

#endif
