/*
 * Splits UTF-16 units into bytes, low byte first: L"A" gives 41 00, and empty text gives no bytes.
 */
#include "support/TextEncoding.h"

#include "platform/TextCodec.h"

namespace qltest {

std::vector<uint8_t> ToUtf16Le(const std::wstring& text) {
    std::vector<uint8_t> out;
    for (const char16_t unit : ql::platform::Utf16FromWide(text)) {
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return out;
}

} // namespace qltest
