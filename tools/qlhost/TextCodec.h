// UTF-8 (command line, standard input and output) to the module's wide
// text and back into buffers reused from item to item (the codec itself is
// platform/TextCodec.h's).
#ifndef QLHOST_TEXTCODEC_H
#define QLHOST_TEXTCODEC_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "qlcpu_ktr/QLText.h"

namespace qlhost {

// `out` becomes the wide text of `text`, or the UTF-8 of `text` is
// appended to `out`. ASCII, the common
// case, is copied character by character.
void AssignWideFromUtf8(std::wstring& out, std::string_view text);
void AppendUtf8FromWide(std::string& out, std::wstring_view text);

// The module text `out` becomes the wide text of `text`, when `text` is
// ASCII that fits its block: widened straight into it, four bytes judged
// at a time. False for any other text, `out`'s characters perhaps written
// over (its length kept).
inline bool AssignTextFromAscii(QLText& out, std::string_view text) {
    constexpr uint32_t kHighBits = 0x80808080u;
    constexpr std::size_t kStep = sizeof kHighBits;
    wchar_t* const data = out.Data;
    const std::size_t size = text.size();
    if (data == nullptr || size > out.Capacity) return false;
    const char* const bytes = text.data();
    std::size_t i = 0;
    for (; i + kStep <= size; i += kStep) {
        uint32_t word;
        std::memcpy(&word, bytes + i, kStep);
        if ((word & kHighBits) != 0) return false;
        for (std::size_t k = i; k < i + kStep; ++k) data[k] = static_cast<wchar_t>(bytes[k]);
    }
    for (; i < size; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
        data[i] = static_cast<wchar_t>(bytes[i]);
    }
    data[size] = L'\0';
    out.Length = static_cast<uint32_t>(size);
    return true;
}

// Any other text goes through `scratch`. Throws std::bad_alloc when the
// text cannot grow.
void AssignTextBeyondAscii(QLText& out, std::string_view text, std::wstring& scratch);

// The module text `out` becomes the wide text of `text`. The common case,
// ASCII, is widened inline.
inline void AssignTextFromUtf8(QLText& out, std::string_view text, std::wstring& scratch) {
    if (!AssignTextFromAscii(out, text)) AssignTextBeyondAscii(out, text, scratch);
}

} // namespace qlhost

#endif
